/*
 * Turns the catalogue's JSON into data and answers which tier, missions, bonus and title apply.
 * Parse reads the fields and Check tests ids and rewards, both adding to the caller's error list.
 * The static tier and pick functions work on plain Data, without a world object. Get and
 * PickForDay return pointers into the pool, which hold only while that catalogue lives and its
 * pool is unchanged.
 */
#include "game/daily_missions/DailyMissionDefinition.h"

#include <set>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "game/data/LocalizationManager.h"
#include "game/data/ShippedTable.h"
#include "game/level/QuestDatabase.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using Mission = DailyMissionDefinition::Mission;

bool ContainsIgnoringCase(const std::vector<std::string>& set, std::string_view key) {
  for (const auto& s : set)
    if (util::EqualsOrdinalIgnoreCase(s, key)) return true;
  return false;
}

}  // namespace

const Mission* DailyMissionDefinition::Get(std::string_view id) const {
  if (util::IsNullOrWhiteSpace(id)) return nullptr;
  for (const auto& m : data.pool)
    if (m.id == id) return &m;
  return nullptr;
}

// Tiers count from 1 and each limit is the last level of its tier, so the limits must rise. With
// 5, 10, 15, level 5 gives tier 1, level 6 tier 2, and level 40 stays in tier 3. Zero means there
// are no tiers.
int DailyMissionDefinition::TierForLevel(const Data& data, int level) {
  const auto& limits = data.tierMaxLevels;
  if (limits.empty()) return 0;
  for (size_t i = 0; i < limits.size(); ++i)
    if (limits[i] >= level) return static_cast<int>(i) + 1;
  return static_cast<int>(limits.size());
}

// The low end is one past the previous tier's limit: with limits 5, 10, 15, tier 2 gives "6-10". A
// tier outside the list gives empty text.
std::string DailyMissionDefinition::TierRangeText(const Data& data, int tier) {
  const auto& limits = data.tierMaxLevels;
  if (tier < 1 || static_cast<size_t>(tier) > limits.size()) return {};
  const int low = tier == 1 ? 1 : limits[static_cast<size_t>(tier - 2)] + 1;
  return std::to_string(low) + "-" + std::to_string(limits[static_cast<size_t>(tier - 1)]);
}

// An empty list for tier 2 or 3 means it has no bonus of its own, so the general one is paid, as
// for any other tier.
const std::vector<QuestReward>& DailyMissionDefinition::AllCompleteBonus(int tier) const {
  if (tier == 2 && !data.allCompleteBonusTier2.empty()) return data.allCompleteBonusTier2;
  if (tier == 3 && !data.allCompleteBonusTier3.empty()) return data.allCompleteBonusTier3;
  return data.allCompleteBonus;
}

// The result is non-negative, so widening it to a 64-bit seed does not sign-extend. Hashing bytes
// instead of UTF-16 units would change the seed for non-ASCII text.
int32_t DailyMissionDefinition::StableHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (char16_t unit : util::ToUtf16(text)) {
    h ^= static_cast<uint32_t>(unit);
    h *= 16777619u;
  }
  return static_cast<int32_t>(h & 0x7FFFFFFFu);
}

// Draws by weight without putting picks back. The same data, day key and tier give the same list,
// so pool order, weights and the number of draws all shape the result. The list is shorter than
// missionsPerDay when the allowed candidates run out.
std::vector<const Mission*> DailyMissionDefinition::PickForDay(const Data& data, std::string_view dayKey, int tier) {
  std::vector<const Mission*> candidates;
  // A tier below 1 on either side means no restriction: a tier 0 mission suits all players, and
  // asking for tier 0 takes missions of all tiers.
  for (const auto& m : data.pool)
    if (!m.id.empty() && !m.requirementKey.empty() && m.count >= 1 && (tier < 1 || m.tier < 1 || m.tier == tier))
      candidates.push_back(&m);
  // Raised to 1 before the cast, since a negative count would turn into a huge size_t.
  const size_t perDay = static_cast<size_t>(std::max(1, data.missionsPerDay));
  std::vector<const Mission*> result;
  if (!data.randomize) {
    for (size_t i = 0; i < candidates.size() && result.size() < perDay; ++i) result.push_back(candidates[i]);
    return result;
  }
  std::string seedText(dayKey);
  // Tier 2 seeds with the day key followed by "|t2", so tiers draw separately on the same day;
  // without a tier the key stands alone.
  if (tier >= 1) seedText += "|t" + std::to_string(tier);
  engine::Random random(static_cast<uint64_t>(StableHash(seedText)));
  std::vector<std::string> usedKeys, usedCategories;
  auto allowed = [&](const Mission* m) {
    // Written as a negation so that a NaN weight is refused along with zero and negative ones.
    if (!(m->weight > 0)) return false;
    if (data.distinctRequirementKeys && ContainsIgnoringCase(usedKeys, m->requirementKey)) return false;
    return !(data.distinctCategories && !m->category.empty() && ContainsIgnoringCase(usedCategories, m->category));
  };
  while (result.size() < perDay) {
    // Summed anew each round, since the last pick has left the list and may have ruled out others
    // by key or category.
    float sum = 0;
    for (const Mission* m : candidates)
      if (allowed(m)) sum += m->weight;
    if (!(sum > 0)) break;
    // The roll walks down the allowed weights. With weights 1, 2, 1 the sum is 4; a draw of 0.6
    // gives 2.4, which falls to 1.4 after the first and -0.6 after the second, so the second is
    // picked.
    double roll = random.ValueDouble() * static_cast<double>(sum);
    size_t picked = candidates.size(), lastAllowed = candidates.size();
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (!allowed(candidates[i])) continue;
      lastAllowed = i;
      roll -= candidates[i]->weight;
      if (roll <= 0) {
        picked = i;
        break;
      }
    }
    // Rounding between the float sum and the double subtractions can leave a small positive rest;
    // the last allowed entry then takes the pick.
    if (picked == candidates.size()) picked = lastAllowed;
    if (picked == candidates.size()) break;
    const Mission* m = candidates[picked];
    result.push_back(m);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(picked));
    usedKeys.push_back(m->requirementKey);
    if (!m->category.empty()) usedCategories.push_back(m->category);
  }
  return result;
}

std::optional<DailyMissionDefinition::Data> DailyMissionDefinition::Parse(const std::optional<std::string>& text,
                                                                          TableErrors& errors) {
  TableReader reader(kFile, errors);
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  Data d;
  TableReader::Record top(reader, *root, "DailyMissionDefinition");
  d.enabled = top.Bool("enabled", true);
  d.missionsPerDay = top.Int("missionsPerDay", 5, -1000);
  d.randomize = top.Bool("randomize", true);
  d.distinctRequirementKeys = top.Bool("distinctRequirementKeys", true);
  d.distinctCategories = top.Bool("distinctCategories", true);
  d.claimButtonSprite = top.Picture("claimButtonSprite");
  top.OnlyMembers({"enabled", "missionsPerDay", "randomize", "distinctRequirementKeys", "distinctCategories",
                   "tierMaxLevels", "pool", "allCompleteBonus", "allCompleteBonusTier2", "allCompleteBonusTier3",
                   "claimButtonSprite"});
  if (const util::Json* limits = reader.OptionalArray(*root, "tierMaxLevels", "DailyMissionDefinition")) {
    // Only a list in the file replaces the default 5, 10, 15; an empty one leaves no tiers, and
    // TierForLevel then gives 0.
    d.tierMaxLevels.clear();
    for (const auto& v : *limits) {
      if (v.is_number_integer()) d.tierMaxLevels.push_back(v.get<int32_t>());
      else reader.Fail("DailyMissionDefinition.tierMaxLevels", "tam sayı dizisi olmalı");
    }
  }
  if (const util::Json* pool = reader.OptionalArray(*root, "pool", "DailyMissionDefinition")) {
    for (size_t i = 0; i < pool->size(); ++i) {
      TableReader::Record r(reader, (*pool)[i], fmt::format("pool[{}]", i));
      if (!r.IsObject()) continue;
      Mission m;
      m.id = r.Id("id");
      m.requirementKey = r.Text("requirementKey", true);
      m.count = r.Int("count", 1, -1000000);
      m.titleKey = r.Text("titleKey", false);
      m.titleFallback = r.Text("titleFallback", false);
      m.icon = r.Picture("icon");
      m.weight = r.Float("weight", 1, -1000);
      m.tier = r.Int("tier", 0, -1000);
      m.category = r.Text("category", false);
      r.OnlyMembers({"id", "requirementKey", "count", "titleKey", "titleFallback", "icon", "rewards", "weight", "tier",
                     "category"});
      m.rewards = QuestDatabase::ReadRewards(reader, (*pool)[i], "rewards", r.label());
      d.pool.push_back(std::move(m));
    }
  }
  d.allCompleteBonus = QuestDatabase::ReadRewards(reader, *root, "allCompleteBonus", "DailyMissionDefinition");
  d.allCompleteBonusTier2 = QuestDatabase::ReadRewards(reader, *root, "allCompleteBonusTier2", "DailyMissionDefinition");
  d.allCompleteBonusTier3 = QuestDatabase::ReadRewards(reader, *root, "allCompleteBonusTier3", "DailyMissionDefinition");
  // One new error rejects the whole catalogue, not just the faulty mission; errors already in the
  // list beforehand do not count.
  if (reader.ErrorCount() != before) return std::nullopt;
  return d;
}

bool DailyMissionDefinition::Check(const Data& data, std::string_view file, TableErrors& errors) {
  const size_t before = errors.size();
  std::set<std::string, std::less<>> ids;
  auto rewards = [&](const std::vector<QuestReward>& list, const std::string& where) {
    for (size_t r = 0; r < list.size(); ++r) {
      std::string problem;
      if (!QuestDatabase::IsPayableReward(list[r], &problem))
        errors.push_back(fmt::format("{}: {}.rewards[{}]: {}", file, where, r, problem));
    }
  };
  for (const auto& m : data.pool) {
    if (!ids.insert(m.id).second) errors.push_back(fmt::format("{}: görev \"{}\" iki kez tanımlı", file, m.id));
    rewards(m.rewards, "görev \"" + m.id + "\"");
  }
  rewards(data.allCompleteBonus, "allCompleteBonus");
  rewards(data.allCompleteBonusTier2, "allCompleteBonusTier2");
  rewards(data.allCompleteBonusTier3, "allCompleteBonusTier3");
  return errors.size() == before;
}

DailyMissionDefinition* DailyMissionDefinition::Build(engine::World& world, Data data) {
  engine::World::Scope scope(world);
  auto* def = world.CreateObject(kObjectName)->AddComponent<DailyMissionDefinition>();
  // The data arrives only after AddComponent, so Awake must not count on the catalogue's contents.
  def->data = std::move(data);
  return def;
}

bool DailyMissionDefinition::Ensure(engine::World& world) {
  engine::World::Scope scope(world);
  if (Instance()) return true;
  return BuildCheckedTable<DailyMissionDefinition>(world, engine::Resources::LoadText(world, kFile),
                                                   "DailyMissionDefinition", "Günlük görev kataloğu bozuk");
}

std::string DailyMissionText::Safe(std::string_view pattern, const std::string& a0, const std::string& a1) {
  const util::FormatArg args[] = {util::FormatArg(a0), util::FormatArg(a1)};
  auto r = util::TryFormat(pattern, args);
  return r ? *r : std::string(pattern);
}

// A mission without a title key gets its title from the requirement key: "sink:Boat" with count 3
// and the built-in pattern reads "3 adet Boat batır". A null mission gives empty text.
std::string DailyMissionText::Title(const DailyMissionDefinition::Mission* mission) {
  if (!mission) return {};
  const std::string count = util::ToText(int64_t{mission->count}, "N0", LocalizationManager::CurrentNumberCulture());
  if (util::IsNullOrWhiteSpace(mission->titleKey)) {
    const std::string key = util::Trim(mission->requirementKey);
    const size_t colon = key.find(':');
    if (colon != std::string::npos && colon > 0) {
      const std::string prefix = util::ToLowerInvariant(std::string_view(key).substr(0, colon));
      const std::string name = util::Trim(std::string_view(key).substr(colon + 1));
      if (prefix == "hit") return Safe(LocalizationManager::Text("DAILY_REQ_HIT", "{1} hedefine {0} kez isabet et"), count, name);
      if (prefix == "sink") return Safe(LocalizationManager::Text("DAILY_REQ_SINK", "{0} adet {1} batır"), count, name);
      if (prefix == "kill") return Safe(LocalizationManager::Text("DAILY_REQ_KILL", "{0} adet {1} öldür"), count, name);
    }
    // Plain keys and other prefixes end here: "jump" looks up DAILY_REQ_JUMP with "jump x{0}" as
    // its fallback, which count 3 fills as "jump x3".
    return Safe(LocalizationManager::Text("DAILY_REQ_" + util::ToUpperInvariant(key), key + " x{0}"), count);
  }
  // With no fallback text the title key itself serves as one.
  const std::string& fallback = mission->titleFallback.empty() ? mission->titleKey : mission->titleFallback;
  return Safe(LocalizationManager::Text(mission->titleKey, fallback), count);
}

}  // namespace tdw
