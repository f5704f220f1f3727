/*
 * Runs the referral programme for one player: entering a code, counting the invited friend once
 * the required level is reached, and paying the tiers. The save store holds the truth, and
 * ServerRefresh copies it into the component's synced summary after each change. Requests return a
 * message key, which TargetResult carries to the client, where Message turns it into text. An
 * invite touches two accounts, so the inviter is looked up among the online components first and
 * otherwise worked on through its store, which is released afterwards. ServerLoadWithAccountId
 * must bind the account before codes or claims are accepted.
 */
#include "game/invite/PlayerInviteOnline.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <source_location>

#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/data/SailDatabase.h"
#include "game/invite/InviteCodes.h"
#include "game/invite/InviteText.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/ActivityLog.h"
#include "game/player/ConnectionIp.h"
#include "game/player/PlayerNameRules.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr std::string_view kClass = "PlayerInviteOnline";
constexpr int kDefaultRequiredLevel = 5;
constexpr int kDefaultEntryHours = 72;

// Every invite component started on this server world.
struct OnlineInvites {
  // Handles, not plain pointers, so an entry whose component is gone reads as null and can be
  // dropped.
  std::vector<engine::Handle<PlayerInviteOnline>> list;
};

std::string File() { return std::source_location::current().file_name(); }

// An offline account's store is read for one request only and released after it, whatever
// the request's outcome.
struct OfflineRelease {
  int32_t account = 0;
  // Set only when the inviter has no online component, because an online player's store is still
  // in use.
  bool armed = false;
  void Now() {
    if (!armed) return;
    // Disarmed before the release, so the destructor does nothing after an early call to Now.
    armed = false;
    PlayerSaveUtility::ReleaseFromMemory(account);
  }
  ~OfflineRelease() { Now(); }
};

std::string Fallback(std::string_view key) {
  static constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
      {"INVITE_OK_ENTERED", "Davet kodu kabul edildi! Hoş geldin hediyen:"},
      {"INVITE_OK_CLAIMED", "Ödül alındı:"},
      {"INVITE_NEW_FRIEND", "Bir arkadaşın davet kodunu girdi! Seviye 5'e ulaşınca davetin sayılacak."},
      {"INVITE_FRIEND_QUALIFIED", "Davet ettiğin bir arkadaşın seviye 5'e ulaştı — davetin sayıldı!"},
      {"INVITE_ERR_NOT_READY", "Bilgilerin yükleniyor, birazdan tekrar dene."},
      {"INVITE_ERR_ALREADY", "Zaten bir davet kodu kullandın."},
      {"INVITE_ERR_NOT_NEW", "Davet kodu sadece yeni açılan hesaplarda girilebilir."},
      {"INVITE_ERR_TOO_LATE", "Davet kodu girme süren doldu (sadece hesabın yeniyken ve seviye 5'ten önce)."},
      {"INVITE_ERR_BAD_CODE", "Geçersiz davet kodu."},
      {"INVITE_ERR_OWN_CODE", "Kendi davet kodunu giremezsin."},
      {"INVITE_ERR_CIRCULAR", "Bu oyuncuyu sen davet ettin — onun kodunu giremezsin."},
      {"INVITE_ERR_CLAIMED", "Bu ödülü zaten aldın."},
      {"INVITE_ERR_LOCKED", "Bu ödül için yeterli sayılan arkadaşın yok."},
  };
  for (const auto& [k, text] : kTexts)
    if (k == key) return std::string(text);
  // A key without an entry comes back as itself, so a message is never blank for lack of a text.
  return std::string(key);
}

// The whole piece must be a positive number: "12" passes, while "12a", "0", "-3" and an empty
// piece are refused.
bool ParseId(std::string_view s, int32_t& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && out > 0;
}

}  // namespace

bool PlayerInviteOnline::ServerOp(std::string_view op) const { return RequireServer(*this, kClass, op); }

// ---- the friend list's stored form ----

std::string PlayerInviteOnline::CleanName(std::string_view name) {
  if (util::IsNullOrWhiteSpace(name)) return "?";
  std::string s(name);
  // These characters are separators elsewhere: ";" between stored friends, ":" between a friend's
  // fields and "|" in the rows sent to the client. A name containing one would break the parsing.
  for (char& c : s)
    if (c == ';' || c == ':' || c == '|' || c == '\n' || c == '\r') c = ' ';
  s = PlayerNameRules::SafeTruncate(util::Trim(s), MaxNameUtf16);
  // Trimmed again because cutting at the length limit can leave a blank at the end.
  s = util::Trim(s);
  return s.empty() ? "?" : s;
}

// Reads "12:1:Alpha;15:0:Beta" as friend 12, counted, and friend 15, still pending. A piece
// without a colon or with a bad id is skipped, and the rest of the list is still read.
std::vector<PlayerInviteOnline::Friend> PlayerInviteOnline::ParseFriends(std::string_view text) {
  std::vector<Friend> out;
  if (text.empty()) return out;
  for (const std::string& piece : util::Split(text, ';')) {
    if (piece.empty()) continue;
    const size_t a = piece.find(':');
    if (a == std::string::npos) continue;
    const size_t b = piece.find(':', a + 1);
    Friend f;
    if (!ParseId(std::string_view(piece).substr(0, a), f.id)) continue;
    const std::string_view second = std::string_view(piece).substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    f.qualified = second == "1";
    // The name is everything after the second colon; an entry without one is kept with an empty
    // name.
    f.name = b == std::string::npos ? std::string() : piece.substr(b + 1);
    out.push_back(std::move(f));
  }
  return out;
}

// Writes the form ParseFriends reads. Names are cleaned here as well, so an empty one is stored as
// "?".
std::string PlayerInviteOnline::FormatFriends(const std::vector<Friend>& list) {
  std::string out;
  for (const Friend& f : list) {
    if (!out.empty()) out += ';';
    out += fmt::format("{}:{}:{}", f.id, f.qualified ? 1 : 0, CleanName(f.name));
  }
  return out;
}

// ---- reads ----

int64_t PlayerInviteOnline::UnixNow() {
  engine::World* w = engine::World::Current();
  return w ? w->utc().UnixSeconds() : 0;
}

// A deadline of 0 means no code can be entered; otherwise entry ends at the very second of the
// deadline.
bool PlayerInviteOnline::CanEnterCode() const { return codeDeadline.Value() > 0 && UnixNow() < codeDeadline.Value(); }

bool PlayerInviteOnline::IsClaimed(int32_t tier) const {
  // The range is checked before the shift, since shifting by a negative count or by 32 and more is
  // undefined. A mask of 5 means tiers 0 and 2 are claimed.
  return tier >= 0 && tier <= 30 && (static_cast<uint32_t>(claimedMask.Value()) >> tier & 1u) != 0;
}

std::string PlayerInviteOnline::SavedName(int32_t account) {
  // The name saved for invites goes first and the general player name second, which lets an
  // offline inviter be named from the store alone.
  std::string name = PlayerSaveUtility::LoadString(account, "Invite_MyName", "");
  if (util::IsNullOrWhiteSpace(name)) name = PlayerSaveUtility::LoadString(account, "PlayerName", "");
  return util::IsNullOrWhiteSpace(name) ? "?" : name;
}

std::string PlayerInviteOnline::GetName() const {
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  // The live profile wins over the saved name, which can lag behind it.
  if (profile && !util::IsNullOrWhiteSpace(profile->playerName.Value())) return CleanName(profile->playerName.Value());
  return CleanName(SavedName(accountId));
}

std::string PlayerInviteOnline::Message(std::string_view key, int32_t tier) {
  // The reward is worked out from the settings of the side that shows the message; only the key
  // and the tier index travel. Without settings the text appears without its reward.
  std::string text = LocalizationManager::Text(key, Fallback(key));
  const InviteDatabase* db = InviteDatabase::Load();
  std::string reward;
  if (db && key == "INVITE_OK_ENTERED") reward = InviteRewardText(&db->welcomeReward);
  if (db && key == "INVITE_OK_CLAIMED") reward = InviteRewardText(db->GetTier(tier) ? &db->GetTier(tier)->reward : nullptr);
  if (!reward.empty()) text += " " + reward;
  return text;
}

// ---- start and stop ----

void PlayerInviteOnline::OnStartServer() {
  auto& online = world().Service<OnlineInvites>().list;
  // Dead handles are cleared at each start, which keeps the list from growing with components that
  // are gone.
  std::erase_if(online, [](const engine::Handle<PlayerInviteOnline>& h) { return !h.Get(); });
  online.emplace_back(this);
}

void PlayerInviteOnline::OnStopServer() {
  std::erase_if(world().Service<OnlineInvites>().list,
                [this](const engine::Handle<PlayerInviteOnline>& h) { return !h.Get() || h.Get() == this; });
}

PlayerInviteOnline* PlayerInviteOnline::Find(int32_t account) {
  engine::World* w = engine::World::Current();
  if (account < 1 || !w) return nullptr;
  auto* online = w->FindService<OnlineInvites>();
  if (!online) return nullptr;
  for (const auto& h : online->list) {
    PlayerInviteOnline* c = h.Get();
    // A component without a connection counts as offline, so callers then take the path through
    // the store.
    if (c && c->accountId == account && c->connectionToClient()) return c;
  }
  return nullptr;
}

// ---- binding ----

void PlayerInviteOnline::ServerLoadWithAccountId(int32_t account) {
  if (!ServerOp("ServerLoadWithAccountId") || account <= 0) return;
  // The account id is set first because the calls below return at once while it is below 1.
  accountId = account;
  myCode = InviteCodes::Encode(account);
  // Checked at each load, so a level reached while the invite could not be counted, for example
  // with the settings unreadable, is caught up here.
  ServerCheckQualification(PlayerSaveUtility::LoadInt(account, "Level", 1));
  ServerRefresh();
  Invoke([this] { ServerSaveMyName(); }, SaveNameDelaySeconds);
}

void PlayerInviteOnline::ServerSaveMyName() {
  if (!ServerOp("ServerSaveMyName") || accountId < 1) return;
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  const std::string name = profile ? CleanName(profile->playerName.Value()) : "?";
  // Placeholder names are not stored, since they would hide the better name SavedName could find.
  // An unchanged name saves a write.
  if (name == "?" || name == "Player" || name == PlayerSaveUtility::LoadString(accountId, "Invite_MyName", "")) return;
  PlayerSaveUtility::SaveString(accountId, "Invite_MyName", name);
  PlayerSaveUtility::Flush(accountId);
}

void PlayerInviteOnline::ServerMarkNewAccount(int32_t account) {
  // The first mark stays. Writing it again would restart the code entry period.
  if (!ServerOp("ServerMarkNewAccount") || account < 1 || PlayerSaveUtility::HasKey(account, "Invite_NewAt")) return;
  PlayerSaveUtility::SaveLong(account, "Invite_NewAt", UnixNow());
  PlayerSaveUtility::Flush(account);
  // If the account is already bound, the summary was built without the mark and has to be rebuilt;
  // otherwise ServerLoadWithAccountId builds it later.
  if (account == accountId) ServerRefresh();
}

// ---- the summary ----

void PlayerInviteOnline::ServerRefresh() {
  // Rebuilds the summary from the store alone, so it can be called after any change and as often
  // as needed.
  if (!ServerOp("ServerRefresh") || accountId < 1) return;
  const int32_t by = PlayerSaveUtility::LoadInt(accountId, "Invite_By", 0);
  const int64_t newAt = PlayerSaveUtility::LoadLong(accountId, "Invite_NewAt", 0);
  const int32_t level = PlayerSaveUtility::LoadInt(accountId, "Level", 1);
  const InviteDatabase* db = InviteDatabase::Load();
  const int required = db ? db->requiredLevel : kDefaultRequiredLevel;
  const int hours = db ? db->codeEntryHours : kDefaultEntryHours;
  // The deadline is 0 once the level is reached, without a new-account mark or after a code was
  // used. Otherwise a mark at second 1000 with 72 hours gives 1000 + 259200 = 260200. The hours
  // are widened to 64 bits before multiplying so that a large setting cannot overflow.
  codeDeadline = level >= required || newAt < 1 || by != 0 ? 0 : newAt + static_cast<int64_t>(hours) * 3600;
  invitedByName = by < 1 ? std::string() : PlayerSaveUtility::LoadString(accountId, "Invite_ByName", "?");
  myInviteQualified = PlayerSaveUtility::LoadInt(accountId, "Invite_Qualified", 0) == 1;
  claimedMask = PlayerSaveUtility::LoadInt(accountId, "Invite_Claimed", 0);
  const std::vector<Friend> list = ParseFriends(PlayerSaveUtility::LoadString(accountId, "Invite_Friends", ""));
  // The rows are rebuilt in two passes, counted friends first and pending ones after them, each as
  // the name with "|1" or "|0".
  friends.Clear();
  int32_t counted = 0;
  for (const Friend& f : list)
    if (f.qualified) {
      friends.Add(f.name + "|1");
      ++counted;
    }
  for (const Friend& f : list)
    if (!f.qualified) friends.Add(f.name + "|0");
  qualifiedCount = counted;
  pendingCount = static_cast<int32_t>(list.size()) - counted;
  // Set last: ServerEnterCode and ServerClaim answer "not ready" until the summary has been filled
  // once.
  loaded = true;
}

// ---- friends ----

void PlayerInviteOnline::ServerUpdateInviterList(int32_t inviter, const Friend& entry, bool markCounted) {
  // Adds a friend to the inviter's stored list or marks a listed one as counted. A friend who
  // qualifies but is missing from the list is added already counted.
  std::vector<Friend> list = ParseFriends(PlayerSaveUtility::LoadString(inviter, "Invite_Friends", ""));
  auto it = std::find_if(list.begin(), list.end(), [&](const Friend& f) { return f.id == entry.id; });
  if (it == list.end()) {
    list.push_back(entry);
    // Taken afresh because push_back may move the list's storage and invalidate the old iterator.
    it = list.end() - 1;
  } else if (!markCounted) {
    return;  // already listed: never twice
  }
  if (markCounted) it->qualified = true;
  PlayerSaveUtility::SaveString(inviter, "Invite_Friends", FormatFriends(list));
  // Written at once, since the caller's OfflineRelease may let go of this store right afterwards.
  PlayerSaveUtility::FlushNow(inviter);
}

// Checks the caller's own account first, then the code, then the inviter's account, and saves
// nothing until all of them pass. The return value is a message key, for success and refusal
// alike.
std::string PlayerInviteOnline::ServerEnterCode(std::string_view raw) {
  if (!ServerOp("ServerEnterCode")) return "INVITE_ERR_NOT_READY";
  const InviteDatabase* db = InviteDatabase::Load();
  if (!db || accountId < 1 || !loaded.Value()) return "INVITE_ERR_NOT_READY";
  if (PlayerSaveUtility::LoadInt(accountId, "Invite_By", 0) > 0) return "INVITE_ERR_ALREADY";
  if (PlayerSaveUtility::LoadLong(accountId, "Invite_NewAt", 0) < 1) return "INVITE_ERR_NOT_NEW";
  // The level is read from the store in addition to the deadline, because the deadline is only as
  // fresh as the last ServerRefresh.
  if (PlayerSaveUtility::LoadInt(accountId, "Level", 1) >= db->requiredLevel || !CanEnterCode()) return "INVITE_ERR_TOO_LATE";
  int32_t inviter = 0;
  if (!InviteCodes::TryDecode(raw, inviter)) return "INVITE_ERR_BAD_CODE";
  if (inviter == accountId) return "INVITE_ERR_OWN_CODE";

  PlayerInviteOnline* online = Find(inviter);
  // Declared before the inviter's store is first read, so the early returns below release it too.
  OfflineRelease release{inviter, online == nullptr};
  // A code can be well formed for an id that was never used. An offline inviter must therefore
  // show a save, a level or a new-account mark, or the code is refused as invalid.
  if (!online && PlayerSaveUtility::LoadInt(inviter, "HasSave", 0) != 1 && PlayerSaveUtility::LoadInt(inviter, "Level", 0) < 1 &&
      !PlayerSaveUtility::HasKey(inviter, "Invite_NewAt"))
    return "INVITE_ERR_BAD_CODE";
  // If account 7 entered the code of account 9, then 9 cannot enter the code of 7.
  if (PlayerSaveUtility::LoadInt(inviter, "Invite_By", 0) == accountId) return "INVITE_ERR_CIRCULAR";

  const std::string myName = GetName();
  const std::string inviterName = online ? online->GetName() : CleanName(SavedName(inviter));
  // Saved before the reward is granted: with Invite_By set, a further attempt ends at "already
  // used" and the welcome gift is not paid again.
  PlayerSaveUtility::SaveInt(accountId, "Invite_By", inviter);
  PlayerSaveUtility::SaveString(accountId, "Invite_ByName", inviterName);
  PlayerSaveUtility::SaveLong(accountId, "Invite_At", UnixNow());
  PlayerSaveUtility::SaveInt(accountId, "Invite_Qualified", 0);
  ServerUpdateInviterList(inviter, {accountId, false, myName}, false);
  GrantReward(&db->welcomeReward, "invite.welcome");
  PlayerSaveUtility::Flush(accountId);
  // The result changes only the log entry's text and severity; the invite is accepted either way.
  const bool sameIp =
      ConnectionIp::SameIp(accountId, connectionToClient(), inviter, online ? online->connectionToClient() : nullptr);
  ActivityLog::Event(this, "invite.entered",
                     fmt::format("Davet kodu girdi: davet eden #{} ({}){}", inviter, inviterName, sameIp ? " — AYNI IP" : ""),
                     sameIp ? AuditSeverity::Notice : AuditSeverity::Info,
                     fmt::format(R"({{"inviter":{},"sameIp":{}}})", inviter, sameIp ? "true" : "false"), accountId);
  // The inviter's store is no longer needed, so it is released here instead of at the end of the
  // function.
  release.Now();
  ServerRefresh();
  // An online inviter gets a fresh summary and a notice; an offline one finds the friend in the
  // store at the next load. The tier is -1 because this message names none.
  if (online) {
    online->ServerRefresh();
    if (auto* conn = online->connectionToClient()) online->TargetResult(conn, "INVITE_NEW_FRIEND", -1);
  }
  return "INVITE_OK_ENTERED";
}

// Called at load and at each level step, so it must be harmless to repeat: the stored
// Invite_Qualified flag lets an invite be counted once.
void PlayerInviteOnline::ServerCheckQualification(int32_t level) {
  if (!ServerOp("ServerCheckQualification") || accountId < 1) return;
  const InviteDatabase* db = InviteDatabase::Load();
  // Without settings the required level is unknown, so nothing is marked and a later call can
  // still count the invite.
  if (!db) return;
  const int32_t inviter = PlayerSaveUtility::LoadInt(accountId, "Invite_By", 0);
  if (level >= db->requiredLevel && inviter > 0 && PlayerSaveUtility::LoadInt(accountId, "Invite_Qualified", 0) != 1) {
    PlayerSaveUtility::SaveInt(accountId, "Invite_Qualified", 1);
    PlayerSaveUtility::Flush(accountId);
    PlayerInviteOnline* online = Find(inviter);
    {
      // The inner block ends the hold on an offline inviter's store as soon as its list is
      // written.
      OfflineRelease release{inviter, online == nullptr};
      ServerUpdateInviterList(inviter, {accountId, true, GetName()}, true);
    }
    ActivityLog::Event(this, "invite.qualified", fmt::format("Davet sayıldı (seviye {}): davet eden #{}", level, inviter),
                       AuditSeverity::Info, fmt::format(R"({{"inviter":{},"level":{}}})", inviter, level), accountId);
    ServerRefresh();
    if (online) {
      online->ServerRefresh();
      if (auto* conn = online->connectionToClient()) online->TargetResult(conn, "INVITE_FRIEND_QUALIFIED", -1);
    }
    return;
  }
  // Nothing was counted, but the entry period was open. The refresh sets the deadline to 0 once
  // the stored level has reached the required one.
  if (codeDeadline.Value() > 0) ServerRefresh();
}

void PlayerInviteOnline::ServerOnLevelUp(const engine::Component* player, int32_t level) {
  // Takes the component from the event and finds the invite component beside it; a null player or
  // a component not running on the server is ignored.
  auto* invite = player ? player->GetComponent<PlayerInviteOnline>() : nullptr;
  if (!invite || !invite->isServer()) return;
  invite->ServerCheckQualification(level);
}

// ---- tiers ----

std::string PlayerInviteOnline::ServerClaim(int32_t tier) {
  if (!ServerOp("ServerClaim")) return "INVITE_ERR_NOT_READY";
  const InviteDatabase* db = InviteDatabase::Load();
  if (!db || accountId < 1 || !loaded.Value()) return "INVITE_ERR_NOT_READY";
  // GetTier accepts only indexes 0 to 29, which also keeps the shifts below within the mask's 32
  // bits.
  const InviteDatabase::Tier* t = db->GetTier(tier);
  if (!t) return "INVITE_ERR_NOT_READY";
  const uint32_t mask = static_cast<uint32_t>(PlayerSaveUtility::LoadInt(accountId, "Invite_Claimed", 0));
  // With a mask of 5, tier 1 is free because 5 >> 1 is 2, an even number; claiming it stores 5 | 2
  // = 7.
  if ((mask >> tier & 1u) != 0) return "INVITE_ERR_CLAIMED";
  const std::vector<Friend> list = ParseFriends(PlayerSaveUtility::LoadString(accountId, "Invite_Friends", ""));
  // Counted from the store, not from the synced number. Friends are not used up by a claim: three
  // counted friends open both a tier of 1 and a tier of 3.
  const auto counted = std::count_if(list.begin(), list.end(), [](const Friend& f) { return f.qualified; });
  if (counted < t->friends) return "INVITE_ERR_LOCKED";
  // The bit reaches the disk before anything is paid: a failing grant never pays twice.
  PlayerSaveUtility::SaveInt(accountId, "Invite_Claimed", static_cast<int32_t>(mask | (1u << tier)));
  PlayerSaveUtility::FlushNow(accountId);
  GrantReward(&t->reward, "invite.claim");
  PlayerSaveUtility::Flush(accountId);
  ActivityLog::Event(this, "invite.claim", fmt::format("Davet ödülü alındı: {} arkadaş", t->friends), AuditSeverity::Info,
                     fmt::format(R"({{"tier":{},"friends":{}}})", tier, t->friends), accountId);
  ServerRefresh();
  return "INVITE_OK_CLAIMED";
}

// ---- rewards ----

void PlayerInviteOnline::GrantReward(const InviteDatabase::Reward* reward, std::string_view reason) {
  // Pays each part through the component that owns it. A part whose component is missing on the
  // ship is passed over, and the remaining parts are still paid.
  if (!reward) return;
  auto scope = ActivityLog::Context("invite", std::string(reason), std::nullopt);
  const std::string file = File();
  if (auto* wallet = GetComponent<PlayerWalletOnline>()) {
    if (reward->gold > 0) wallet->ServerAddGold(reward->gold, "GrantReward", file);
    if (reward->pearl > 0) wallet->ServerAddPearl(reward->pearl, "GrantReward", file);
  }
  // Blank ids and amounts of 0 or below are skipped by the same test as in InviteRewardText, so
  // the text does not promise an item that is skipped here.
  for (const InviteDatabase::ItemAmount& item : reward->items)
    if (!util::IsNullOrWhiteSpace(item.itemId) && item.amount > 0) ServerAddAnyItem(util::Trim(item.itemId), item.amount);
  if (reward->specialSkinId > 0)
    if (auto* skins = GetComponent<PlayerShipSkinOnline>()) skins->ServerUnlockSpecialSkin(reward->specialSkinId);
}

// The first table that knows the id decides where the item goes, in the order ammo, cannons,
// harpoons, sails, general items. An id present in two tables therefore goes to the earlier one,
// even if the player lacks the component for it.
void PlayerInviteOnline::ServerAddAnyItem(std::string_view id, int32_t amount) {
  const std::string file = File();
  constexpr std::string_view member = "ServerAddAnyItem";
  const std::string key(id);
  if (const auto* t = AmmoDatabase::Instance(); t && t->GetAmmo(key)) {
    if (auto* c = GetComponent<PlayerAmmoInventoryOnline>()) c->ServerAddAmmo(key, amount, member, file);
  } else if (const auto* t2 = CannonDatabase::Instance(); t2 && t2->GetCannon(key)) {
    if (auto* c = GetComponent<PlayerCannonInventoryOnline>()) c->ServerAddCannonToDepot(key, amount, member, file);
  } else if (const auto* t3 = HarpoonDatabase::Instance(); t3 && t3->Get(key)) {
    if (auto* c = GetComponent<PlayerHarpoonOnline>()) c->ServerAddHarpoon(key, amount, member, file);
  } else if (const auto* t4 = SailDatabase::Instance(); t4 && t4->GetSail(key)) {
    if (auto* c = GetComponent<PlayerShipInventoryOnline>()) c->ServerAddSail(key, amount, member, file);
  } else if (const auto* t5 = ItemDatabase::Instance(); t5 && t5->GetItem(key)) {
    if (auto* c = GetComponent<PlayerItemInventoryOnline>()) c->ServerAddItem(key, amount, member, file);
  } else {
    // An unknown id is logged and dropped; the rest of the reward goes on.
    engine::Log::Warning("[Invite] ödül eşyası hiçbir veritabanında yok: '{}'", key);
  }
}

// ---- commands ----

void PlayerInviteOnline::CmdEnterCodeBody(std::string code) {
  const double now = world().time().unscaledTime;
  // Both commands share nextCmd, so a claim sent too soon after a code is dropped as well. A
  // dropped command gets no answer.
  if (now < nextCmd) return;
  // Set before the request is handled, so a refused code costs the same wait as an accepted one.
  nextCmd = now + EnterCodeSpacingSeconds;
  const std::string key = ServerEnterCode(code);
  if (auto* conn = connectionToClient()) TargetResult(conn, key, -1);
}

void PlayerInviteOnline::CmdClaimBody(int32_t tier) {
  const double now = world().time().unscaledTime;
  if (now < nextCmd) return;
  nextCmd = now + ClaimSpacingSeconds;
  const std::string key = ServerClaim(tier);
  // The tier goes back with the key so that the client can look up which reward to name.
  if (auto* conn = connectionToClient()) TargetResult(conn, key, tier);
}

// ---- client ----

void PlayerInviteOnline::TargetResultBody(net::NetworkConnection*, std::string key, int32_t tier) {
  // The window is marked dirty for refusals too, before the status text is raised.
  ViewEvent<InviteWindowDirty>::Raise(world(), {});
  const std::string text = Message(key, tier);
  // Marks the text as good news: the two success keys share a prefix, while the two notices to the
  // inviter are matched by name.
  const bool good = key.starts_with("INVITE_OK") || key == "INVITE_NEW_FRIEND" || key == "INVITE_FRIEND_QUALIFIED";
  ViewEvent<InviteStatusShown>::Raise(world(), {text, good});
  if (!text.empty()) ViewEvent<ShortNotice>::Raise(world(), {text});
}

void PlayerInviteOnline::OnStartLocalPlayer() { ViewEvent<InviteLocalPlayerStarted>::Raise(world(), {}); }

void PlayerInviteOnline::Changed() const {
  // Other players' invite components can change on this client too; only the local player's own
  // one concerns the window.
  if (isLocalPlayer()) ViewEvent<InviteWindowDirty>::Raise(world(), {});
}

}  // namespace tdw
