/*
 * Pays one reward to a player through the component that holds its kind, and keeps what could not
 * be paid as a JSON list in the account's save. Grant does the paying; GrantOrKeep calls it first
 * and appends a payable but refused reward to that list. ServerPayPending later reads the list
 * back and tries its entries through Grant again. Whoever writes the list must load it first and
 * give up when it is unreadable, since saving replaces it whole. The icon and label lookups stand
 * apart and change nothing.
 */
#include "game/login_bonus/RewardUtil.h"

#include <limits>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/player/ActivityLog.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/CompositeFormat.h"
#include "util/Json.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Every grant is journalled under the granter, whoever asked for it.
constexpr std::string_view kCaller = "Grant";
constexpr std::string_view kCallerFile = __FILE__;

// Caps at the 32-bit maximum: 3,000,000,000 becomes 2,147,483,647. There is no lower cap, which
// Grant allows for by refusing amounts of 0 or less first.
int32_t Narrow(int64_t amount) {
  return amount > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(amount);
}

// The name of the thing an id-kind reward gives: its definition's localised name, else
// its display name; empty when no table knows the id.
std::string DefinitionName(const QuestReward& r) {
  auto name = [](const std::string& nameKey, const std::string& displayName) {
    if (util::IsNullOrWhiteSpace(nameKey)) return displayName;
    return RewardUtil::L(nameKey, displayName);
  };
  switch (r.rewardType) {
    case QuestRewardType::Item:
      if (auto* db = ItemDatabase::Instance())
        if (auto* d = db->GetItem(r.rewardId)) return name(d->nameKey, d->displayName);
      break;
    case QuestRewardType::Ammo:
      if (auto* db = AmmoDatabase::Instance())
        if (auto* d = db->GetAmmo(r.rewardId)) return name(d->nameKey, d->displayName);
      break;
    case QuestRewardType::Cannon:
      // Cannons give their display name as it stands, without a translation.
      if (auto* db = CannonDatabase::Instance())
        if (auto* d = db->GetCannon(r.rewardId)) return d->displayName;
      break;
    case QuestRewardType::Harpoon:
      if (auto* db = HarpoonDatabase::Instance())
        if (auto* d = db->Get(r.rewardId)) return name(d->nameKey, d->displayName);
      break;
    default:
      break;
  }
  return {};
}

// 0 means no player or no wallet; GrantOrKeep takes anything below 1 as an unknown account.
int AccountOf(const engine::Component* player) {
  auto* wallet = player ? player->GetComponent<PlayerWalletOnline>() : nullptr;
  return wallet ? wallet->accountId.Value() : 0;
}

// LoadPending reads these four keys back, so the two must change together. The type is stored as
// its enum number: renumbering the enum would turn saved rewards into other kinds. The icon is not
// stored and is empty after a reload.
util::Json ToJson(const PendingReward& p) {
  return util::Json{{"type", static_cast<int>(p.reward.rewardType)},
                    {"amount", p.reward.amount},
                    {"id", p.reward.rewardId},
                    {"source", p.source}};
}

// Replaces the stored list as a whole and does not flush; the callers do that once their changes
// are complete. An empty list is stored as empty text, which LoadPending takes as no rewards.
void SavePending(int accountId, const std::vector<PendingReward>& list) {
  util::Json arr = util::Json::array();
  for (const auto& p : list) arr.push_back(ToJson(p));
  PlayerSaveUtility::SaveString(accountId, RewardUtil::PendingKey, list.empty() ? std::string() : arr.dump());
}

std::string Describe(const PendingReward& p) {
  return fmt::format("{} {} {}", QuestRewardTypeName(p.reward.rewardType), p.reward.amount, p.reward.rewardId);
}

}  // namespace

std::string RewardUtil::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

// True means the reward was handed to its component; on false the caller may keep it for another
// try. A missing component counts as false.
bool RewardUtil::Grant(const engine::Component* player, const QuestReward& reward) {
  if (!player || reward.amount <= 0) return false;
  if (RewardNeedsId(reward.rewardType) && reward.rewardId.empty()) return false;
  switch (reward.rewardType) {
    case QuestRewardType::Gold:
      if (auto* w = player->GetComponent<PlayerWalletOnline>()) {
        // The wallet takes the full 64-bit amount, and making the call counts as paid; kinds
        // outside the wallet are narrowed to 32 bits.
        w->ServerAddGold(reward.amount, kCaller, kCallerFile);
        return true;
      }
      return false;
    case QuestRewardType::Pearl:
      if (auto* w = player->GetComponent<PlayerWalletOnline>()) {
        w->ServerAddPearl(reward.amount, kCaller, kCallerFile);
        return true;
      }
      return false;
    case QuestRewardType::QuestXp:
      if (auto* l = player->GetComponent<PlayerLevelOnline>()) {
        l->ServerAddQuestXp(Narrow(reward.amount));
        return true;
      }
      return false;
    case QuestRewardType::Item:
      // For the id kinds the inventory's own answer is the result, so its refusal lets GrantOrKeep
      // keep the reward.
      if (auto* i = player->GetComponent<PlayerItemInventoryOnline>())
        return i->ServerAddItem(reward.rewardId, Narrow(reward.amount), kCaller, kCallerFile);
      return false;
    case QuestRewardType::Ammo:
      if (auto* a = player->GetComponent<PlayerAmmoInventoryOnline>())
        return a->ServerAddAmmo(reward.rewardId, Narrow(reward.amount), kCaller, kCallerFile);
      return false;
    case QuestRewardType::Cannon:
      if (auto* c = player->GetComponent<PlayerCannonInventoryOnline>())
        return c->ServerAddCannonToDepot(reward.rewardId, Narrow(reward.amount), kCaller, kCallerFile);
      return false;
    case QuestRewardType::Harpoon:
      if (auto* h = player->GetComponent<PlayerHarpoonOnline>())
        return h->ServerAddHarpoon(reward.rewardId, Narrow(reward.amount), kCaller, kCallerFile);
      return false;
  }
  // Reached by a type number outside the cases, as a stored entry can carry; ServerPayPending then
  // leaves it on the list.
  return false;
}

std::string RewardUtil::Icon(const QuestReward* reward) {
  if (!reward) return {};
  if (!reward->icon.empty()) return reward->icon;
  auto* world = engine::World::Current();
  // Both the world and its default icons may be absent; gold, pearl and XP then give empty text.
  const RewardDefaultIcons* defaults = world ? world->FindService<RewardDefaultIcons>() : nullptr;
  switch (reward->rewardType) {
    case QuestRewardType::Gold: return defaults ? defaults->gold : std::string();
    case QuestRewardType::Pearl: return defaults ? defaults->pearl : std::string();
    case QuestRewardType::QuestXp: return defaults ? defaults->xp : std::string();
    case QuestRewardType::Item:
      if (auto* db = ItemDatabase::Instance())
        if (auto* d = db->GetItem(reward->rewardId)) return d->GetMainIcon();
      return {};
    case QuestRewardType::Ammo:
      if (auto* db = AmmoDatabase::Instance())
        if (auto* d = db->GetAmmo(reward->rewardId)) return d->icon;
      return {};
    case QuestRewardType::Harpoon:
      if (auto* db = HarpoonDatabase::Instance())
        if (auto* d = db->Get(reward->rewardId)) return d->icon;
      return {};
    case QuestRewardType::Cannon:
      if (auto* db = CannonDatabase::Instance())
        if (auto* d = db->GetCannon(reward->rewardId)) return d->icon;
      return {};
    default:
      return {};
  }
}

std::string RewardUtil::Label(const QuestReward* reward) {
  if (!reward) return {};
  std::string_view key, fallback;
  switch (reward->rewardType) {
    case QuestRewardType::Gold: key = "QUEST_REWARD_GOLD_SUMMARY", fallback = "+{0} Altin  "; break;
    case QuestRewardType::Pearl: key = "QUEST_REWARD_PEARL_SUMMARY", fallback = "+{0} Inci  "; break;
    case QuestRewardType::QuestXp: key = "QUEST_REWARD_XP_SUMMARY", fallback = "+{0} XP  "; break;
    default: break;
  }
  // Only gold, pearl and XP have a summary text; 250 gold with the built-in one gives "+250
  // Altin", its trailing blanks trimmed.
  if (!key.empty()) {
    // The amount as a plain integer; a translation that does not fit falls back.
    const util::FormatArg args[] = {util::FormatArg(util::ToText(reward->amount))};
    auto text = util::TryFormat(L(key, fallback), args);
    if (!text) text = util::TryFormat(fallback, args);
    return util::Trim(text.value_or(std::string()));
  }
  std::string name = DefinitionName(*reward);
  if (name.empty()) name = reward->rewardId;
  // The amount is grouped by the current number culture, so 1500 can read +1.500 or +1,500 before
  // the name.
  return "+" + util::ToText(reward->amount, "N0", LocalizationManager::CurrentNumberCulture()) + " " + name;
}

RewardUtil::Outcome RewardUtil::GrantOrKeep(const engine::Component* player, const QuestReward& reward,
                                            std::string_view source) {
  if (Grant(player, reward)) return Outcome::Paid;
  std::string problem;
  const PendingReward pending{reward, std::string(source)};
  // Keeping is for rewards that could be paid another time; one that breaks the payable rules is
  // refused and never enters the list.
  if (!QuestDatabase::IsPayableReward(reward, &problem)) {
    engine::Log::Warning("[RewardUtil] {} ödülü ({}) ödenemez, verilmedi: {}", source, Describe(pending), problem);
    return Outcome::Refused;
  }
  const int acc = AccountOf(player);
  if (acc < 1) {
    engine::Log::Error("[RewardUtil] {} ödülü ({}) verilemedi ve hesap bilinmediği için bekletilemedi.", source,
                       Describe(pending));
    return Outcome::Refused;
  }
  // An unreadable list comes back empty; saving it with the new reward would wipe what the store
  // still holds, so the new reward is given up instead.
  bool readable = true;
  auto list = LoadPending(acc, &readable);
  if (!readable) {
    engine::Log::Error("[RewardUtil] Hesap {} için bekleyen ödül kaydı okunamıyor; {} ödülü ({}) bekletilemedi.", acc,
                       source, Describe(pending));
    return Outcome::Refused;
  }
  list.push_back(pending);
  SavePending(acc, list);
  // The list is flushed before the log entries and the result say that the reward is kept.
  PlayerSaveUtility::FlushNow(acc);
  engine::Log::Info("[RewardUtil] {} ödülü ({}) verilemedi; pending: hesap {} sonraki girişte alacak.", source,
                    Describe(pending), acc);
  // Named so that the text outlives the view passed to the call below.
  const std::string data = ToJson(pending).dump();
  ActivityLog::Event(player, "reward.pending", "Ödül bekletildi (pending): " + Describe(pending), AuditSeverity::Info,
                     std::string_view(data), acc);
  return Outcome::Pending;
}

// Sets `readable` to false only for stored text that is not a JSON array; nothing stored gives an
// empty list that counts as readable. A caller that means to save must test the flag.
std::vector<PendingReward> RewardUtil::LoadPending(int accountId, bool* readable) {
  if (readable) *readable = true;
  std::vector<PendingReward> out;
  if (accountId < 1) return out;
  const std::string text = PlayerSaveUtility::LoadString(accountId, PendingKey, "");
  if (text.empty()) return out;
  auto json = util::ParseJson(text);
  if (!json || !json->is_array()) {
    if (readable) *readable = false;
    return out;
  }
  for (const auto& e : *json) {
    if (!e.is_object()) continue;
    PendingReward p;
    p.reward.rewardType = static_cast<QuestRewardType>(e.value("type", -1));
    p.reward.amount = e.value("amount", int64_t{0});
    p.reward.rewardId = e.value("id", std::string());
    p.source = e.value("source", std::string());
    out.push_back(std::move(p));
  }
  return out;
}

int RewardUtil::ServerPayPending(const engine::Component* player, int accountId) {
  if (!player || accountId < 1) return 0;
  bool readable = true;
  auto list = LoadPending(accountId, &readable);
  if (!readable) {
    // Never overwrite what cannot be read: the rewards stay in the store for the staff.
    engine::Log::Error("[RewardUtil] Hesap {} için bekleyen ödül kaydı okunamıyor; ödenmedi, olduğu gibi bırakıldı.",
                       accountId);
    return 0;
  }
  if (list.empty()) return 0;
  // Each reward leaves the kept list in the same account store, in the same step, as it is
  // paid, so a save in between never holds it twice; a refused one goes back on the list.
  std::vector<PendingReward> still;
  int paid = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    // For a list A, B, C where only A is refused: before A the store is set to B, C; before B to
    // A, C; before C to A alone. The entry being tried is missing from the store at that moment,
    // while those refused earlier and those still to come are in it.
    std::vector<PendingReward> rest(still);
    rest.insert(rest.end(), list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end());
    SavePending(accountId, rest);
    if (Grant(player, list[i].reward)) {
      ++paid;
      engine::Log::Info("[RewardUtil] Hesap {} bekleyen ödülü aldı (pending): {} ({}).", accountId,
                        Describe(list[i]), list[i].source);
      const std::string data = ToJson(list[i]).dump();
      ActivityLog::Event(player, "reward.pending_paid", "Bekleyen ödül ödendi (pending): " + Describe(list[i]),
                         AuditSeverity::Info, std::string_view(data), accountId);
    } else {
      still.push_back(list[i]);
    }
  }
  // Needed when the last entry is refused: the loop's last write left it out, and this one puts it
  // back before the flush.
  SavePending(accountId, still);
  PlayerSaveUtility::Flush(accountId);
  return paid;
}

}  // namespace tdw
