/*
 * Manages the ship designs of a player: which are owned, selected and marked as favourites, and
 * which features sit on each design or in the stash. Loading reads the account's save, runs two
 * one-time conversions, applies look and bonus, and then replays the unlocks and the selection
 * that were held back until skinsLoaded became true. Later operations check, change the synced
 * fields and save at once, and the change hooks update the clients. The synced designFeatures text
 * is the stored form, featureMap its parsed form, and parsedFeatures remembers the text the map
 * belongs to.
 */
#include "game/loadout/PlayerShipSkinOnline.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/SafeHavens.h"
#include "game/maps/ShipMovement.h"
#include "game/player/ActivityLog.h"
#include "game/player/GrantCaller.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/LoadoutEvents.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/loadout/SkinViewEvents.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

using PSU = PlayerSaveUtility;

constexpr std::string_view kClass = "PlayerShipSkinOnline";
constexpr const char* kNewSkinKey = "MSG_NEW_SKIN_WON";
constexpr const char* kNewSkinHostFallback =
    "🚢 Yeni gemi tasarımı kazandın! Gemiler > Tasarım Değiştir'den görebilirsin.";
constexpr const char* kNewSkinClientFallback =
    "Yeni gemi tasarımı kazandın! Gemiler > Tasarım Değiştir'den görebilirsin.";

// Hands over empty pieces as well: "1,,2" gives "1", "" and "2", and an empty text gives one empty
// piece. The callers rely on PositiveId to drop them. The pieces are views into the text, and fn
// cannot stop the walk early.
template <class Fn>
void ForEachPiece(std::string_view text, char sep, Fn&& fn) {
  size_t start = 0;
  while (true) {
    const size_t end = text.find(sep, start);
    fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// Ids start at 1: " 7 " gives 7, while "0", "-3" and text that is not a number give no value.
std::optional<int32_t> PositiveId(std::string_view piece) {
  auto v = util::ParseInt(util::Trim(piece));
  if (!v || *v <= 0) return std::nullopt;
  return v;
}

// No value means the file is absent or could not be opened. An empty file gives an empty string,
// so the caller can still tell that it was there and set it aside.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Moves an older file aside once read; a failure leaves it where it is.
void SetAside(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path moved = file;
  // Appends to the full name instead of replacing the extension: "a.dat" becomes "a.dat.migrated".
  // The error_code overload of rename reports a failure without throwing, so the load goes on.
  moved += ".migrated";
  std::filesystem::rename(file, moved, ec);
  if (ec)
    engine::Log::Warning("[PlayerShipSkinOnline] Eski tasarım dosyası taşınamadı: {} ({})", file.string(),
                         ec.message());
}

// The search text must not be empty: find would match it at the same place again and the loop
// would not end.
void RemoveAll(std::string& text, std::string_view what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

}  // namespace

// --- rules ---

std::vector<int32_t> PlayerShipSkinOnline::ParseFavorites(std::string_view text) {
  // Keeps the first occurrence of each id in stored order, so "5,x,5,8" gives 5 and 8. Every
  // reader of the favourites text goes through this, which holds the cap and the uniqueness even
  // for a text that breaks them.
  std::vector<int32_t> ids;
  ForEachPiece(text, ',', [&](std::string_view piece) {
    // Leaves just the lambda; the remaining pieces are still visited and ignored.
    if (ids.size() >= static_cast<size_t>(MaxFavoriteSkins)) return;
    auto id = PositiveId(piece);
    if (id && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
  });
  return ids;
}

// Counterpart of the two parsers: 5 and 8 become "5,8", and an empty list becomes an empty string.
std::string PlayerShipSkinOnline::JoinIds(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) {
    if (!out.empty()) out += ',';
    out += util::ToText(id);
  }
  return out;
}

// Unlike the favourites there is no cap and no check for duplicates, since dropping an id here
// would take away an owned design.
std::vector<int32_t> PlayerShipSkinOnline::ParseSpecialSkins(std::string_view text) {
  std::vector<int32_t> ids;
  ForEachPiece(text, ',', [&](std::string_view piece) {
    if (auto id = PositiveId(piece)) ids.push_back(*id);
  });
  return ids;
}

// --- life cycle ---

void PlayerShipSkinOnline::Awake() {
  movement_ = GetComponent<ShipMovement>();
  profile_ = GetComponent<PlayerShipProfileOnline>();
}

void PlayerShipSkinOnline::OnStartServer() {
  // The login loads as soon as the account id is known; this only catches a login path that
  // never called.
  Invoke(
      [this] {
        // Tested when the timer fires, not when it is set, because the login may have loaded in
        // the meantime.
        if (!skinsLoaded) ServerLoadSkinDelayed();
      },
      SafetyNetLoadSeconds);
}

void PlayerShipSkinOnline::OnStartClient() {
  // Builds the map and the look from the values held at the start, without waiting for a change
  // hook.
  ReparseFeatures();
  ApplySkin(selectedSkinId);
}

bool PlayerShipSkinOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

// Gives 0 when there is no profile, which callers treat like an account that is not known yet. The
// lookup is repeated when Awake found no profile.
int PlayerShipSkinOnline::AccountId() const {
  auto* p = profile_ ? profile_.Get() : GetComponent<PlayerShipProfileOnline>();
  return p ? p->accountId.Value() : 0;
}

bool PlayerShipSkinOnline::OnOwningClient() const { return isClient() && isOwned(); }

// --- loading and saving ---

void PlayerShipSkinOnline::ServerLoadSkinNow() {
  if (!Server("ServerLoadSkinNow")) return;
  if (skinsLoaded) return;
  ServerLoadSkinDelayed();
}

// Loads at once if the account id is known; otherwise it tries again every LoadRetrySeconds until
// it is. A repeated call after a finished load does nothing, so the login, the retry and the
// safety net can all end up here.
void PlayerShipSkinOnline::ServerLoadSkinDelayed() {
  if (!isServer() || skinsLoaded) return;
  const int account = AccountId();
  if (account <= 0) {
    // One retry chain at a time, however many callers asked.
    if (retryInvoke_ == 0)
      retryInvoke_ = Invoke(
          [this] {
            // Cleared before the next attempt, which would otherwise take this finished timer for
            // a pending one and not schedule another.
            retryInvoke_ = 0;
            ServerLoadSkinDelayed();
          },
          LoadRetrySeconds);
    return;
  }
  // A direct call may have found the account while a retry was still waiting; that timer is no
  // longer needed.
  if (retryInvoke_) {
    CancelInvoke(retryInvoke_);
    retryInvoke_ = 0;
  }
  // The present selection is the default, so an account without a stored one keeps it.
  int32_t selected = PSU::LoadInt(account, SelectedSkinKey, selectedSkinId);
  // Parsing and writing back brings the stored text into the form Serialize produces, which is
  // also the form later compared with parsedFeatures.
  designFeatures = ShipDesignFeatures::Serialize(ShipDesignFeatures::Parse(PSU::LoadString(account, DesignFeaturesKey, "")));
  designStash =
      ShipDesignFeatures::SerializeStash(ShipDesignFeatures::ParseStash(PSU::LoadString(account, DesignStashKey, "")));
  ReparseFeatures();
  // Both one-time steps work on featureMap, which is why it is rebuilt just before. The grant must
  // run ahead of the migration: afterwards it could put back the damage features that the
  // migration takes off the elite designs.
  ServerGrantEliteDamageFeaturesOnce(account);
  ServerMigrateEliteDesignsOnce(account);
  favoriteSkins = JoinIds(ParseFavorites(PSU::LoadString(account, FavoriteSkinsKey, "")));
  std::string special = PSU::LoadString(account, SpecialSkinsKey, "");
  // The older storage is consulted when the save holds no special designs. A selection found there
  // replaces the one just read.
  if (special.empty()) {
    std::optional<int32_t> migratedSelection;
    special = MigrateOldSkinFiles(account, migratedSelection);
    if (migratedSelection) selected = *migratedSelection;
  }
  selectedSkinId = selected;
  // An empty text leaves the unlocked list as it is instead of clearing it.
  if (!special.empty()) {
    unlockedSpecialSkins.Clear();
    for (int32_t id : ParseSpecialSkins(special)) unlockedSpecialSkins.Add(id);
  }
  ApplySkin(selectedSkinId);
  if (auto* bonus = GetComponent<ShipSkinBonusManager>()) bonus->ServerApplySkinBonus(GetSelectedSkin());
  // Must be set before the held requests are replayed, or ServerUnlockSpecialSkin and
  // ServerSelectSkin would put them on hold again.
  skinsLoaded = true;
  engine::Log::Info("[PlayerShipSkinOnline] Tasarımlar yüklendi: accountId={} seçili={} özel={}", account,
                    selectedSkinId.Value(), unlockedSpecialSkins.size());
  // Unlocks are replayed ahead of the selection, because ServerSelectSkin demands ownership: a
  // special design both granted and chosen during the wait would be refused in the other order.
  if (!pendingSkinUnlocks.empty()) {
    const std::vector<int32_t> held = std::move(pendingSkinUnlocks);
    pendingSkinUnlocks.clear();
    for (int32_t id : held) ServerUnlockSpecialSkin(id);
  }
  // Raised for the list as a whole, with 0 in the place where a single unlock passes its design
  // id.
  GameEvent<SpecialSkinsChanged>::Raise(world(), {this, 0});
  // 0 means that no selection is waiting. The field is reset before the call, so the request is
  // used once.
  if (pendingSelectedSkin != 0) {
    const int32_t held = pendingSelectedSkin;
    pendingSelectedSkin = 0;
    ServerSelectSkin(held);
  }
}

std::string PlayerShipSkinOnline::MigrateOldSkinFiles(int accountId, std::optional<int32_t>& selected) {
  // Names come from the integer id alone, so nothing outside the data folder is reached.
  const std::filesystem::path folder = world().persistentDataPath();
  const std::string id = util::ToText(accountId);
  std::string special;
  const auto specialFile = folder / ("specialskins_" + id + ".dat");
  if (auto text = ReadWholeFile(specialFile)) {
    special = util::Trim(*text);
    SetAside(specialFile);
  }
  const auto selectedFile = folder / ("selectedskin_" + id + ".dat");
  if (auto text = ReadWholeFile(selectedFile)) {
    // The selection is stored right away, since the file it came from is about to be moved aside.
    // A text that is not a number sets nothing, but the file is moved all the same.
    if (auto v = util::ParseInt(util::Trim(*text))) {
      PSU::SaveInt(accountId, SelectedSkinKey, *v);
      selected = *v;
    }
    SetAside(selectedFile);
  }
  // The old preferences entry is the last resort, read when the file was absent or held just white
  // space.
  if (!special.empty()) return special;
  return world().prefs().GetString(LegacyPrefsKeyPrefix + id, "");
}

// Writes the selection, unlocks, features, stash and favourites together, whichever of them
// changed. It does not test skinsLoaded, so it must not run earlier: the fields would not hold the
// account's data yet and would replace it in the save.
void PlayerShipSkinOnline::ServerSaveSkins(int accountId) {
  if (!Server("ServerSaveSkins")) return;
  if (accountId <= 0) return;
  PSU::SaveInt(accountId, SelectedSkinKey, selectedSkinId);
  PSU::SaveString(accountId, SpecialSkinsKey, JoinIds(unlockedSpecialSkins.items()));
  PSU::SaveString(accountId, DesignFeaturesKey, designFeatures.Value());
  PSU::SaveString(accountId, DesignStashKey, designStash.Value());
  PSU::SaveString(accountId, FavoriteSkinsKey, favoriteSkins.Value());
  PSU::Flush(accountId);
}

// Tests for an account id above 0 and not for skinsLoaded; the operations below that use it check
// the load beforehand.
void PlayerShipSkinOnline::ServerSaveIfLoaded() {
  if (const int account = AccountId(); account > 0) ServerSaveSkins(account);
}

void PlayerShipSkinOnline::ServerForceSaveNow() {
  if (!Server("ServerForceSaveNow")) return;
  const int account = AccountId();
  if (account > 0) {
    // Before the load nothing of the account is held here: saving would overwrite it.
    if (skinsLoaded) ServerSaveSkins(account);
    return;
  }
  engine::Log::Warning("[SkinForceSave] accountId <= 0, KAYDEDİLEMEDİ! gameObject={}", gameObject().name());
}

// --- grants, selection, favourites ---

void PlayerShipSkinOnline::ServerUnlockSpecialSkin(int32_t skinId) {
  if (!Server("ServerUnlockSpecialSkin")) return;
  // Grants arriving before the load wait here, each id once, and are replayed by the load.
  if (!skinsLoaded) {
    if (std::find(pendingSkinUnlocks.begin(), pendingSkinUnlocks.end(), skinId) == pendingSkinUnlocks.end())
      pendingSkinUnlocks.push_back(skinId);
    return;
  }
  // A design already held ends the call before the save, so a repeated grant brings no second
  // notice.
  if (HasSpecialSkin(skinId)) return;
  unlockedSpecialSkins.Add(skinId);
  ServerSaveIfLoaded();
  engine::Log::Info("[PlayerShipSkinOnline] Özel tasarım verildi: accountId={} skinId={}", AccountId(), skinId);
  // A player with a client connection is told through a targeted call. The other branch serves a
  // player who is local to the server without such a connection, and raises the same two view
  // events directly.
  if (connectionToClient()) {
    TargetOnSpecialSkinUnlocked(connectionToClient(), skinId);
  } else if (isLocalPlayer()) {
    ViewEvent<DesignPageRefresh>::Raise(world(), {skinId});
    ViewEvent<ShortNotice>::Raise(world(), {ShipDesignFeatures::L(kNewSkinKey, kNewSkinHostFallback)});
  }
  GameEvent<SpecialSkinsChanged>::Raise(world(), {this, skinId});
}

void PlayerShipSkinOnline::TargetOnSpecialSkinUnlockedBody(net::NetworkConnection*, int32_t skinId) {
  NotifySkinWon(skinId);
}

void PlayerShipSkinOnline::NotifySkinWon(int32_t skinId) {
  ViewEvent<DesignPageRefresh>::Raise(world(), {skinId});
  std::string text = ShipDesignFeatures::L(kNewSkinKey, kNewSkinClientFallback);
  // Removing the ship emoji can leave a space at the front of the text, which the Trim below takes
  // off.
  RemoveAll(text, "🚢");
  ViewEvent<ShortNotice>::Raise(world(), {util::Trim(text)});
}

void PlayerShipSkinOnline::ServerSelectSkin(int32_t skinId) {
  if (!Server("ServerSelectSkin")) return;
  // Before the load just the latest request is kept; an earlier one is overwritten.
  if (!skinsLoaded) {
    pendingSelectedSkin = skinId;
    return;
  }
  // The client's command arrives here unchecked, so this line is what keeps unknown designs and
  // those the player does not own from being selected.
  if (!GetSkin(skinId) || !OwnsDesign(skinId)) return;
  selectedSkinId = skinId;
  ServerSaveIfLoaded();
  ApplySkin(skinId);
  RpcApplySkinNow(skinId);
  ServerApplyBonus();
}

void PlayerShipSkinOnline::ServerApplyBonus() {
  if (auto* bonus = GetComponent<ShipSkinBonusManager>()) bonus->ServerApplySkinBonus(GetSelectedSkin());
}

void PlayerShipSkinOnline::CmdSelectSkinBody(int32_t skinId) { ServerSelectSkin(skinId); }

void PlayerShipSkinOnline::CmdToggleFavoriteSkinBody(int32_t skinId) { ServerToggleFavoriteSkin(skinId); }

// Switches a favourite on or off. Taking one off works even if the design is no longer owned;
// adding one needs ownership and a free place, and is otherwise ignored without an answer.
void PlayerShipSkinOnline::ServerToggleFavoriteSkin(int32_t skinId) {
  if (!Server("CmdToggleFavoriteSkin")) return;
  if (!skinsLoaded || !GetSkin(skinId)) return;
  std::vector<int32_t> ids = ParseFavorites(favoriteSkins.Value());
  if (auto it = std::find(ids.begin(), ids.end(), skinId); it != ids.end()) {
    ids.erase(it);
  } else {
    if (!OwnsDesign(skinId) || ids.size() >= static_cast<size_t>(MaxFavoriteSkins)) return;
    ids.push_back(skinId);
  }
  favoriteSkins = JoinIds(ids);
  ServerSaveIfLoaded();
}

// --- queries ---

const ShipSkinDefinition* PlayerShipSkinOnline::GetSkin(int32_t skinId) const {
  // Empty entries in the list are skipped, and with a repeated id the first definition wins.
  // Callers must expect null for an id that has none.
  for (const auto& s : skins)
    if (s && s->skinId == skinId) return s.get();
  return nullptr;
}

bool PlayerShipSkinOnline::HasSpecialSkin(int32_t skinId) const {
  const auto& ids = unlockedSpecialSkins.items();
  return std::find(ids.begin(), ids.end(), skinId) != ids.end();
}

// Special designs count as owned when they are in the unlocked list. The others depend on the
// current elite level and are not stored: level 4 does not own a design that requires 5, and does
// as soon as the level reaches 5.
bool PlayerShipSkinOnline::OwnsDesign(int32_t skinId) const {
  const ShipSkinDefinition* def = GetSkin(skinId);
  if (!def) return false;
  if (def->skinCategory == ShipSkinCategory::Special) return HasSpecialSkin(skinId);
  auto* stats = GetComponent<PlayerStatsOnline>();
  return !stats || stats->eliteLevel.Value() >= def->requiredEliteLevel;
}

bool PlayerShipSkinOnline::IsFavoriteSkin(int32_t skinId) const {
  const auto ids = ParseFavorites(favoriteSkins.Value());
  return std::find(ids.begin(), ids.end(), skinId) != ids.end();
}

std::vector<const ShipSkinDefinition*> PlayerShipSkinOnline::GetFavoriteSkinDefs() const {
  std::vector<const ShipSkinDefinition*> defs;
  for (int32_t id : ParseFavorites(favoriteSkins.Value()))
    if (const auto* d = GetSkin(id)) defs.push_back(d);
  return defs;
}

// An entry in featureMap replaces the built-in features completely, even if its list is empty.
// That is how a design whose features were all removed stays bare instead of showing the built-in
// ones again.
ShipDesignFeatures::FeatureList PlayerShipSkinOnline::GetFeatures(int32_t skinId) const {
  if (auto it = featureMap.find(skinId); it != featureMap.end()) return it->second;
  return ShipDesignFeatures::Native(GetSkin(skinId));
}

ShipDesignFeatures::FeatureList PlayerShipSkinOnline::GetFeatures(const ShipSkinDefinition& def) const {
  if (auto it = featureMap.find(def.skinId); it != featureMap.end()) return it->second;
  return ShipDesignFeatures::Native(&def);
}

// --- the look ---

void PlayerShipSkinOnline::RefreshDamageState() {
  ++damageStateRefreshes;
  ApplySkin(selectedSkinId);
}

void PlayerShipSkinOnline::ApplySkin(int32_t skinId) {
  const ShipSkinDefinition* def = GetSkin(skinId);
  if (!movement_ || !def) return;
  // Stays false without stats or with a maximum of 0, which also avoids dividing by zero. A ratio
  // exactly equal to DamagedHpRatio already counts as damaged.
  bool damaged = false;
  if (auto* stats = GetComponent<PlayerStatsOnline>(); stats && stats->maxHp.Value() > 0)
    damaged = static_cast<float>(stats->currentHp.Value()) / static_cast<float>(stats->maxHp.Value()) <= DamagedHpRatio;
  if (auto* look = GetComponent<ShipSkinLook>()) look->ShowSkin(skinId, *def, damaged, isClient());
}

// --- design editing ---

namespace {
using ShipDesignFeatures::Feature;
using ShipDesignFeatures::FeatureList;
using ShipDesignFeatures::Type;

// Doubled braces are how fmt writes a literal brace: design 7, kind 2 and price 50 give
// {"skin":7,"type":2,"pearl":50}.
std::string EditEventData(int32_t skinId, Type kind, int pearl) {
  return fmt::format("{{\"skin\":{},\"type\":{},\"pearl\":{}}}", skinId, static_cast<int>(kind), pearl);
}

// Index of the first feature of the kind, or -1.
int FirstOfKind(const FeatureList& list, Type kind) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].type == kind) return static_cast<int>(i);
  return -1;
}

// Removes the first feature of the list that is Same as m; false when none is.
bool RemoveSame(FeatureList& list, const Feature& m) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (ShipDesignFeatures::Same(*it, m)) {
      // The erase invalidates the iterator, so the function returns at once and removes one
      // feature at most.
      list.erase(it);
      return true;
    }
  return false;
}
}  // namespace

void PlayerShipSkinOnline::CmdRemoveDesignFeatureBody(int32_t skinId, int32_t kind) {
  AnswerDesignMove(ServerRemoveDesignFeature(skinId, kind), "DESIGN_REMOVED");
}

void PlayerShipSkinOnline::CmdInstallDesignFeatureBody(int32_t stashIndex, int32_t kind, float value, int32_t skinId) {
  AnswerDesignMove(ServerInstallDesignFeature(stashIndex, kind, value, skinId), "DESIGN_INSTALLED");
}

// The result key doubles as the success flag: it is a success when it equals the key the caller
// expects. Without a client connection nobody is told.
void PlayerShipSkinOnline::AnswerDesignMove(const std::string& key, std::string_view success) {
  if (auto* conn = connectionToClient()) TargetDesignMoveResult(conn, key, key == success);
}

void PlayerShipSkinOnline::TargetDesignMoveResultBody(net::NetworkConnection*, std::string key, bool success) {
  // Copied before the key is moved into the event below.
  lastDesignResultKey = key;
  ViewEvent<DesignMoveResult>::Raise(world(), {std::move(key), success});
}

// Common gate of both design edits. Gives null when the edit may go on, otherwise the key that is
// sent to the client as the reason.
const char* PlayerShipSkinOnline::ServerCheckDesignEdit(int32_t skinId) {
  if (!Server("ServerCheckDesignEdit")) return "DESIGN_NOT_READY";
  const double now = world().time().unscaledTime;
  if (now - lastDesignMoveTime < DesignMoveIntervalSeconds) return "DESIGN_SLOW_DOWN";
  // Noted before the remaining checks, so an attempt refused for one of them also starts the
  // waiting time. An attempt that came too soon does not extend it.
  lastDesignMoveTime = now;
  if (!skinsLoaded) return "DESIGN_NOT_READY";
  if (auto* map = GetComponent<MapLocationOnline>(); map && !SafeHavens::IsHaven(map->mapNumber))
    return "DESIGN_ONLY_IN_HAVEN";
  if (!OwnsDesign(skinId)) return "DESIGN_NOT_OWNED";
  return nullptr;
}

std::string PlayerShipSkinOnline::ServerRemoveDesignFeature(int32_t skinId, int32_t kind) {
  if (const char* refused = ServerCheckDesignEdit(skinId)) return refused;
  // The number comes from the client and is checked before it is cast to Type.
  if (kind < 0 || kind >= ShipDesignFeatures::TypeCount) return "DESIGN_NO_FEATURE";
  const Type type = static_cast<Type>(kind);
  EnsureFeaturesParsed();
  FeatureList features = GetFeatures(skinId);
  const int at = FirstOfKind(features, type);
  if (at < 0) return "DESIGN_NO_FEATURE";
  FeatureList stash = GetStash();
  // Everything that can refuse the move is tested before the pearls are spent, so payment is the
  // last condition and a refused move costs nothing.
  if (stash.size() >= static_cast<size_t>(ShipDesignFeatures::MaxStash)) return "DESIGN_STASH_FULL";
  auto* wallet = GetComponent<PlayerWalletOnline>();
  if (!wallet || !wallet->ServerSpendPearl(RemoveCostPearl, CallerMember(), CallerFile())) return "DESIGN_NO_PEARL";
  // A copy, because the erase in the next step destroys the original.
  const Feature moved = features[static_cast<size_t>(at)];
  features.erase(features.begin() + at);
  stash.push_back(moved);
  ServerCommitDesign(skinId, std::move(features), stash);
  ActivityLog::Event(this, "design.remove",
                     fmt::format("Tasarım özelliği söküldü: {} ({}), -{} inci", ShipDesignFeatures::Describe(moved),
                                 skinId, RemoveCostPearl),
                     AuditSeverity::Info, EditEventData(skinId, type, RemoveCostPearl), AccountId());
  return "DESIGN_REMOVED";
}

std::string PlayerShipSkinOnline::ServerInstallDesignFeature(int32_t stashIndex, int32_t kind, float value,
                                                             int32_t skinId) {
  if (const char* refused = ServerCheckDesignEdit(skinId)) return refused;
  FeatureList stash = GetStash();
  if (stashIndex < 0 || static_cast<size_t>(stashIndex) >= stash.size()) return "DESIGN_NO_FEATURE";
  // The client names the entry it saw: a stash that changed since is refused.
  const Feature entry = stash[static_cast<size_t>(stashIndex)];
  // Kind and value must both match the entry at that index. If the stash shifted and index 2 now
  // holds another feature, the request is refused instead of installing the wrong one.
  if (kind < 0 || kind >= ShipDesignFeatures::TypeCount || entry.type != static_cast<Type>(kind) ||
      !ShipDesignFeatures::Same(entry, Feature(static_cast<Type>(kind), value)))
    return "DESIGN_NO_FEATURE";
  EnsureFeaturesParsed();
  FeatureList features = GetFeatures(skinId);
  // A design holds a kind once at most and no more than MaxSlots features. As with removal, these
  // limits come before the payment.
  if (ShipDesignFeatures::Has(features, entry.type)) return "DESIGN_DUPLICATE";
  if (features.size() >= static_cast<size_t>(ShipDesignFeatures::MaxSlots)) return "DESIGN_FULL";
  auto* wallet = GetComponent<PlayerWalletOnline>();
  if (!wallet || !wallet->ServerSpendPearl(InstallCostPearl, CallerMember(), CallerFile())) return "DESIGN_NO_PEARL";
  stash.erase(stash.begin() + stashIndex);
  features.push_back(entry);  // the stored value, not the one the client sent
  ServerCommitDesign(skinId, std::move(features), stash);
  ActivityLog::Event(this, "design.install",
                     fmt::format("Tasarım özelliği takıldı: {} ({}), -{} inci", ShipDesignFeatures::Describe(entry),
                                 skinId, InstallCostPearl),
                     AuditSeverity::Info, EditEventData(skinId, entry.type, InstallCostPearl), AccountId());
  return "DESIGN_INSTALLED";
}

// Comparing the texts avoids parsing again while the map still belongs to the current text.
void PlayerShipSkinOnline::EnsureFeaturesParsed() {
  if (parsedFeatures != designFeatures.Value()) ReparseFeatures();
}

void PlayerShipSkinOnline::ServerCommitDesign(int32_t skinId, FeatureList features, const FeatureList& stash) {
  if (!Server("ServerCommitDesign")) return;
  // The whole map is written out below, so an outdated one would overwrite the features of the
  // other designs.
  EnsureFeaturesParsed();
  featureMap[skinId] = std::move(features);
  const std::string text = ShipDesignFeatures::Serialize(featureMap);
  // Set before the synced field, so that OnDesignFeaturesChanged finds both texts equal and does
  // not parse the map again.
  parsedFeatures = text;
  designFeatures = text;
  designStash = ShipDesignFeatures::SerializeStash(stash);
  ServerSaveIfLoaded();
  // Features affect the ship through the selected design, so an edit of another one needs no
  // refresh of the bonus.
  if (skinId == selectedSkinId.Value())
    if (auto* bonus = GetComponent<ShipSkinBonusManager>()) bonus->ServerRefreshFeatures(GetFeatures(skinId));
}

// Picks the designs the one-time steps deal with: ids 1 to 15 that are also of the Elite category.
// Gives the definition itself, or null for the rest.
const ShipSkinDefinition* PlayerShipSkinOnline::IsMigratedElite(int32_t skinId) const {
  if (skinId < 1 || skinId > 15) return nullptr;
  const ShipSkinDefinition* def = GetSkin(skinId);
  return def && def->skinCategory == ShipSkinCategory::Elite ? def : nullptr;
}

// The values the migration looks for. Number 6 had 5 for both NPC and player damage and 0 for
// cannon damage; number 15 had 14, 14 and 5. A result of 0, as for number 1, means there was no
// such feature.
float PlayerShipSkinOnline::OldEliteValue(int eliteNumber, Type kind) {
  switch (kind) {
    case Type::NpcDamage:
    case Type::PlayerDamage:
      return static_cast<float>(eliteNumber - 1);
    case Type::CannonDamage:
      return eliteNumber == 15 ? 5.0f : 0.0f;
    default:
      return 0.0f;
  }
}

void PlayerShipSkinOnline::ServerGrantEliteDamageFeaturesOnce(int accountId) {
  if (!Server("ServerGrantEliteDamageFeaturesOnce")) return;
  if (accountId < 1 || PSU::LoadInt(accountId, EliteDamageGrantKey, 0) != 0) return;
  EnsureFeaturesParsed();
  bool changed = false;
  // Only designs with an entry of their own are visited. One without an entry already takes its
  // features from the definition through GetFeatures.
  for (auto& [skinId, list] : featureMap) {
    const ShipSkinDefinition* def = IsMigratedElite(skinId);
    if (!def) continue;
    const std::pair<float, Type> grants[] = {{def->bonusNpcDamagePercent, Type::NpcDamage},
                                             {def->bonusPlayerDamagePercent, Type::PlayerDamage}};
    // A design that already has the kind, or has no slot left, is passed over, so existing
    // features are not replaced.
    for (const auto& [value, type] : grants)
      if (value > 0 && list.size() < static_cast<size_t>(ShipDesignFeatures::MaxSlots) &&
          !ShipDesignFeatures::Has(list, type)) {
        list.emplace_back(type, value);
        changed = true;
      }
  }
  if (changed) {
    const std::string text = ShipDesignFeatures::Serialize(featureMap);
    parsedFeatures = text;
    designFeatures = text;
    // Just this key is written. ServerSaveSkins would also store the selection and the unlocks,
    // which the load has not read yet at this point.
    PSU::SaveString(accountId, DesignFeaturesKey, text);
  }
  // Marked as done even if nothing changed, so later loads skip the step.
  PSU::SaveInt(accountId, EliteDamageGrantKey, 1);
  PSU::Flush(accountId);
}

// Replaces the old damage values of the elite designs, in three passes. The first goes through the
// elite designs and sorts out what is missing from them and what does not belong there. The second
// takes the missing old features back from where they were moved, and the third finds a place for
// the foreign ones.
void PlayerShipSkinOnline::ServerMigrateEliteDesignsOnce(int accountId) {
  if (!Server("ServerMigrateEliteDesignsOnce")) return;
  if (accountId < 1 || PSU::LoadInt(accountId, EliteDesignMigrateKey, 0) != 0) return;
  EnsureFeaturesParsed();
  FeatureList stash = GetStash();
  FeatureList missing;
  // Features of other kinds' values found on elite skins, with the skin they came from.
  std::vector<std::pair<Feature, int32_t>> foreign;
  int renewed = 0, removed = 0;
  bool changed = false;
  const Type kinds[] = {Type::NpcDamage, Type::PlayerDamage, Type::CannonDamage};
  for (auto& [skinId, list] : featureMap) {
    const ShipSkinDefinition* def = IsMigratedElite(skinId);
    if (!def) continue;
    for (Type k : kinds) {
      const float oldValue = OldEliteValue(skinId, k);
      // Cannon damage is the one kind that can have a new value; for the other two 0 means that
      // the feature goes away.
      const float newValue = k == Type::CannonDamage ? def->bonusCannonDamagePercent : 0.0f;
      const int at = FirstOfKind(list, k);
      if (at < 0) {
        // The design should have had this old value but lacks the kind, so the player must have
        // taken it off. It is noted for the search below.
        if (oldValue > 0) {
          missing.emplace_back(k, oldValue);
          changed = true;
        }
        if (newValue > 0 && list.size() < static_cast<size_t>(ShipDesignFeatures::MaxSlots)) {
          list.emplace_back(k, newValue);
          changed = true;
        }
        continue;
      }
      const Feature f = list[static_cast<size_t>(at)];
      // The old feature is still in its place. On design 15 the cannon value 5 turns into the one
      // from the definition, or is erased if that is 0, and the NPC value 14 is erased.
      if (oldValue > 0 && ShipDesignFeatures::Same(f, Feature(k, oldValue))) {
        if (newValue > 0) list[static_cast<size_t>(at)] = Feature(k, newValue);
        else list.erase(list.begin() + at);
        ++renewed;
        changed = true;
        continue;
      }
      // The kind is present with a different value, so the old one is noted as missing. The NPC or
      // player damage found instead is lifted out as foreign, while a cannon feature stays on the
      // design.
      if (oldValue > 0) missing.emplace_back(k, oldValue);
      if (k != Type::CannonDamage) {
        foreign.emplace_back(f, skinId);
        list.erase(list.begin() + at);
      }
      changed = true;
    }
  }
  // The old values the player had moved elsewhere are taken back from where they went.
  for (const Feature& m : missing) {
    // Searched in order: the foreign features, the stash, then the other designs. One missing
    // entry removes one feature at most, so equal features beyond that are kept.
    bool found = false;
    for (auto it = foreign.begin(); it != foreign.end() && !found; ++it)
      if (ShipDesignFeatures::Same(it->first, m)) {
        foreign.erase(it);
        found = true;
      }
    if (!found) found = RemoveSame(stash, m);
    if (!found)
      for (auto& [skinId, list] : featureMap) {
        // The elite designs were already sorted out in the first pass.
        if (IsMigratedElite(skinId)) continue;
        const float builtIn = ShipDesignFeatures::ValueOf(ShipDesignFeatures::Native(GetSkin(skinId)), m.type);
        // If the design has this very value built in, the feature there counts as its own and not
        // as the moved one, and stays.
        if (ShipDesignFeatures::Same(Feature(m.type, builtIn), m)) continue;
        if (RemoveSame(list, m)) {
          found = true;
          break;
        }
      }
    // Adds 1 for a hit and 0 otherwise.
    removed += found;
  }
  // Foreign features go to the stash while it has room; the rest stay on their own skin,
  // so the update never drops anything a player moved.
  int stayed = 0;
  for (const auto& [f, from] : foreign) {
    if (stash.size() < static_cast<size_t>(ShipDesignFeatures::MaxStash)) {
      stash.push_back(f);
    } else {
      featureMap[from].push_back(f);
      ++stayed;
    }
  }
  // With 4 foreign features of which 1 stayed, 3 went to the stash.
  const int toStash = static_cast<int>(foreign.size()) - stayed;
  if (stayed > 0)
    engine::Log::Warning("[DesignMigrate] hesap {}: depo {}/{} dolu, {} özellik kendi tasarımında kaldı.", accountId,
                         stash.size(), ShipDesignFeatures::MaxStash, stayed);
  if (changed || !foreign.empty()) {
    const std::string text = ShipDesignFeatures::Serialize(featureMap);
    // As in ServerCommitDesign, the remembered text is set first so the change hook does not parse
    // again.
    parsedFeatures = text;
    designFeatures = text;
    designStash = ShipDesignFeatures::SerializeStash(stash);
    PSU::SaveString(accountId, DesignFeaturesKey, designFeatures.Value());
    PSU::SaveString(accountId, DesignStashKey, designStash.Value());
    ActivityLog::Event(this, "design.migrate_elite",
                       fmt::format("Elite tasarım özellikleri güncellendi: {} eski özellik yenilendi/silindi, {}/{} "
                                   "sökülmüş eski özellik silindi, {} yabancı özellik depoya kondu",
                                   renewed, removed, missing.size(), toStash),
                       AuditSeverity::Info,
                       fmt::format("{{\"renewed\":{},\"removedMoved\":{},\"missing\":{},\"toStash\":{}}}", renewed,
                                   removed, missing.size(), toStash),
                       accountId);
  }
  // Written after the converted data and also when nothing changed; from then on the check at the
  // top ends the step at once.
  PSU::SaveInt(accountId, EliteDesignMigrateKey, 1);
  PSU::Flush(accountId);
}

// --- change hooks ---

void PlayerShipSkinOnline::ReparseFeatures() {
  featureMap = ShipDesignFeatures::Parse(designFeatures.Value());
  parsedFeatures = designFeatures.Value();
}

void PlayerShipSkinOnline::OnSkinChanged(const int32_t&, const int32_t& now) {
  // A server without a client does nothing here; ServerSelectSkin and the load apply the look
  // there themselves.
  if (!isClient()) return;
  ApplySkin(now);
  if (OnOwningClient()) ViewEvent<SelectedSkinChanged>::Raise(world(), {});
}

void PlayerShipSkinOnline::OnDesignFeaturesChanged(const std::string&, const std::string&) {
  // Equal texts mean that this side wrote the change itself and its map is already current. A
  // client that receives a new text parses it before its panels are told to redraw.
  if (designFeatures.Value() != parsedFeatures) ReparseFeatures();
  if (OnOwningClient()) ViewEvent<DesignFeaturesChanged>::Raise(world(), {});
}

void PlayerShipSkinOnline::OnFavoriteSkinsChanged(const std::string&, const std::string&) {
  // There is no parsed copy to renew, as the favourites are read from the text each time.
  if (OnOwningClient()) ViewEvent<FavoriteSkinsChanged>::Raise(world(), {});
}

}  // namespace tdw
