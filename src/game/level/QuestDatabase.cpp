/*
 * Turns the quest catalogue's JSON text into an in-world object that holds the definitions as
 * shared, constant records. Parse judges the shape of the text (value types, unknown members),
 * Check judges its meaning (ids, levels, payable rewards, the place of level tests), and Build
 * installs the result. Ensure runs the three in that order and builds nothing if a single error
 * was found. Faults are gathered in one list instead of stopping at the first, so one run reports
 * as many as it can. The item, ammo, cannon and harpoon tables have to be loaded before Check if
 * reward ids are to be looked up in them.
 */
#include "game/level/QuestDatabase.h"

#include <array>
#include <limits>
#include <map>
#include <set>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/common/SceneNames.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/level/LevelRules.h"
#include "util/NumberFormat.h"
#include "util/Text.h"
#include "util/NameTable.h"

namespace tdw {
namespace {

// These spellings are what the JSON must use. Nothing but its position ties a name to its enum
// value, so the order has to follow the enum. A list shorter than the count still compiles and
// leaves empty names at the end.
constexpr std::array<std::string_view, kQuestGoalTypeCount> kGoalNames = {
    "KillMonster", "KillNPC", "KillPlayer", "CollectGlitter", "ReachCoord", "DamageNPC", "OpenChest"};
constexpr std::array<std::string_view, kQuestRewardTypeCount> kRewardNames = {"Gold",   "Pearl",  "QuestXp", "Item",
                                                                             "Ammo",   "Cannon", "Harpoon"};

// Reads the members of one JSON object, reporting each fault under `where`.
class Members {
 public:
  // Keeps references to the reader and the JSON object, so it must not outlive either; only the
  // label is its own.
  Members(TableReader& reader, const util::Json& obj, std::string where)
      : reader_(reader), obj_(obj), where_(std::move(where)) {}
  // Null means the member is absent. The pointer leads into the JSON object and lasts only as long
  // as that does.
  const util::Json* Find(std::string_view name) const {
    auto it = obj_.find(std::string(name));
    return it == obj_.end() ? nullptr : &*it;
  }
  // An absent member is no fault and reads as empty; one of the wrong type is reported and also
  // reads as empty, so the caller can carry on and collect further faults.
  std::string Text(std::string_view name) {
    const util::Json* v = Find(name);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    Fail(name, "metin olmalı");
    return {};
  }
  // Only a number stored as an integer is taken: 2.0 is reported, not rounded.
  int64_t Long(std::string_view name, int64_t fallback) {
    const util::Json* v = Find(name);
    if (!v) return fallback;
    if (v->is_number_integer()) return v->get<int64_t>();
    Fail(name, "tam sayı olmalı");
    return fallback;
  }
  // Reads at 64 bits first so that a value such as 3000000000 is reported instead of wrapping to a
  // negative number.
  int32_t Int(std::string_view name, int32_t fallback) {
    const int64_t v = Long(name, fallback);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
      Fail(name, "32 bitlik aralığın dışında");
      return fallback;
    }
    return static_cast<int32_t>(v);
  }
  bool Bool(std::string_view name) {
    const util::Json* v = Find(name);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    Fail(name, "true ya da false olmalı");
    return false;
  }
  // Catches misspelt members, which would otherwise be taken as absent: "requiredlevel" would
  // quietly leave the quest at level 1.
  void Only(std::initializer_list<std::string_view> known) {
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
      bool ok = false;
      for (auto k : known) ok = ok || it.key() == k;
      if (!ok) Fail(it.key(), "bilinmeyen alan");
    }
  }
  void Fail(std::string_view member, std::string_view what) { reader_.Fail(where_ + "." + std::string(member), what); }
  const std::string& where() const { return where_; }

 private:
  TableReader& reader_;
  const util::Json& obj_;
  std::string where_;
};

}  // namespace

std::string_view QuestGoalTypeName(QuestGoalType type) { return util::NameOf(kGoalNames, type); }
std::optional<QuestGoalType> QuestGoalTypeFromName(std::string_view name) {
  return util::ValueNamed<QuestGoalType>(kGoalNames, name);
}
std::string_view QuestRewardTypeName(QuestRewardType type) { return util::NameOf(kRewardNames, type); }
std::optional<QuestRewardType> QuestRewardTypeFromName(std::string_view name) {
  return util::ValueNamed<QuestRewardType>(kRewardNames, name);
}

// Adds amounts by type alone, whatever the rewardId: 50 of one ammo and 30 of another give 80. No
// match gives 0.
int64_t RewardTotal(const std::vector<QuestReward>& rewards, QuestRewardType type) {
  int64_t sum = 0;
  for (const auto& r : rewards)
    if (r.rewardType == type) sum += r.amount;
  return sum;
}

// Reads "map/layer:ROW column". "3/1:AB 12" gives map 3, layer 1, row "AB", column 12. A result
// means the text is well formed, not that the cell lies on an existing map.
std::optional<QuestCoord> QuestCoord::Parse(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto head = util::Split(text.substr(0, colon), '/');
  if (head.size() != 2) return std::nullopt;
  auto n = util::ParseInt(head[0]);
  auto l = util::ParseInt(head[1]);
  if (!n || !l) return std::nullopt;
  // Trimmed before the blank is searched for; otherwise the space after the colon in "3/1: B 7"
  // would be taken as the separator and leave the row empty.
  const std::string cell = util::Trim(text.substr(colon + 1));
  const auto blank = cell.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  QuestCoord c;
  c.mapNumber = *n;
  c.mapLayer = *l;
  c.row = util::Trim(std::string_view(cell).substr(0, blank));
  // The second trim lets several blanks stand between row and column.
  auto col = util::ParseInt(util::Trim(std::string_view(cell).substr(blank + 1)));
  if (c.row.empty() || !col) return std::nullopt;
  // Rows are capital A to Z only, so "b 7" is refused, not converted.
  for (char ch : c.row)
    if (ch < 'A' || ch > 'Z') return std::nullopt;
  c.column = *col;
  return c;
}

// Exact, case-sensitive scan in catalogue order. The database keeps ownership of the result; null
// means an unknown id.
const QuestDefinition* QuestDatabase::GetQuest(std::string_view questId) const {
  for (const auto& q : allQuests)
    if (q && q->questId == questId) return q.get();
  return nullptr;
}

// Keeps catalogue order, so in a checked catalogue the level test comes first for each level below
// the highest.
std::vector<const QuestDefinition*> QuestDatabase::GetQuestsForLevel(int level) const {
  std::vector<const QuestDefinition*> out;
  for (const auto& q : allQuests)
    if (q && q->requiredLevel == level) out.push_back(q.get());
  return out;
}

// Goes through the whole list even after a fault, then returns nothing if any was added. An empty
// "quests" array passes here and is caught by Check, which wants a quest for each level.
std::optional<std::vector<QuestDefinition>> QuestDatabase::Parse(const std::optional<std::string>& text,
                                                                 TableErrors& errors) {
  TableReader reader(kFile, errors);
  // The error list may already hold entries from the caller, so only growth past this count makes
  // the parse fail.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  std::vector<QuestDefinition> quests;
  const util::Json* list = reader.Array(*root, "quests");
  if (!list) return std::nullopt;
  for (size_t i = 0; i < list->size(); ++i) {
    const util::Json& obj = (*list)[i];
    if (!obj.is_object()) {
      reader.Fail(fmt::format("quests[{}]", i), "nesne olmalı");
      continue;
    }
    Members m(reader, obj, fmt::format("quests[{}]", i));
    QuestDefinition q;
    q.questId = m.Text("questId");
    // A second reader over the same object, made once the id is known: a bad questId is reported
    // under "quests[4]", later faults under "quests[4] (id)".
    Members named(reader, obj, fmt::format("quests[{}] ({})", i, q.questId));
    q.displayName = named.Text("displayName");
    q.requiredLevel = named.Int("requiredLevel", 1);
    q.description = named.Text("description");
    q.icon = named.Text("icon");
    q.isLevelTest = named.Bool("isLevelTest");
    q.isEventQuest = named.Bool("isEventQuest");
    q.raidEvent = named.Text("raidEvent");
    q.raidStage = named.Int("raidStage", 0);
    // A new field has to be added to this list as well as read, or each quest that uses it is
    // reported as a fault.
    named.Only({"questId", "displayName", "requiredLevel", "description", "icon", "isLevelTest", "isEventQuest",
                "raidEvent", "raidStage", "goals", "rewards"});
    // An absent array gives null without a fault, a value of another type gives null with one.
    // Missing goals are thus left for Check to refuse, while missing rewards are allowed.
    auto array = [&](std::string_view name) -> const util::Json* {
      const util::Json* v = named.Find(name);
      if (v && !v->is_array()) {
        named.Fail(name, "dizi olmalı");
        return nullptr;
      }
      return v;
    };
    if (const util::Json* goals = array("goals")) {
      for (size_t g = 0; g < goals->size(); ++g) {
        const std::string where = named.where() + fmt::format(".goals[{}]", g);
        if (!(*goals)[g].is_object()) {
          reader.Fail(where, "nesne olmalı");
          continue;
        }
        Members gm(reader, (*goals)[g], where);
        QuestGoal goal;
        const std::string type = gm.Text("goalType");
        // An unknown name leaves the goal's default type in place, but the recorded fault makes
        // the whole parse return nothing, so that default never reaches a caller.
        if (auto t = QuestGoalTypeFromName(type)) goal.goalType = *t;
        else gm.Fail("goalType", fmt::format("bilinmeyen hedef türü \"{}\"", type));
        goal.targetName = gm.Text("targetName");
        goal.requiredCount = gm.Int("requiredCount", 1);
        gm.Only({"goalType", "targetName", "requiredCount"});
        q.goals.push_back(std::move(goal));
      }
    }
    if (const util::Json* rewards = array("rewards")) {
      for (size_t r = 0; r < rewards->size(); ++r) {
        const std::string where = named.where() + fmt::format(".rewards[{}]", r);
        if (!(*rewards)[r].is_object()) {
          reader.Fail(where, "nesne olmalı");
          continue;
        }
        Members rm(reader, (*rewards)[r], where);
        QuestReward reward;
        const std::string type = rm.Text("rewardType");
        if (auto t = QuestRewardTypeFromName(type)) reward.rewardType = *t;
        else rm.Fail("rewardType", fmt::format("bilinmeyen ödül türü \"{}\"", type));
        // Leaving out the amount gives 0, which IsPayableReward refuses, so it is in effect
        // required; a goal's requiredCount defaults to a valid 1 instead.
        reward.amount = rm.Long("amount", 0);
        reward.rewardId = rm.Text("rewardId");
        reward.icon = rm.Text("icon");
        rm.Only({"rewardType", "amount", "rewardId", "icon"});
        q.rewards.push_back(std::move(reward));
      }
    }
    quests.push_back(std::move(q));
  }
  if (reader.ErrorCount() != before) return std::nullopt;
  return quests;
}

// Reads a reward list held by another object. The rewards come back even when faults were
// recorded, including one whose type was unknown and kept its default, so the caller must look at
// the reader's errors before using them. An empty result can mean an absent list.
std::vector<QuestReward> QuestDatabase::ReadRewards(TableReader& reader, const util::Json& obj, std::string_view name,
                                                   const std::string& label) {
  std::vector<QuestReward> out;
  const util::Json* list = reader.OptionalArray(obj, name, label);
  if (!list) return out;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("{}.{}[{}]", label, name, i));
    if (!r.IsObject()) continue;
    QuestReward reward;
    const std::string type = r.Text("rewardType", true);
    if (auto t = QuestRewardTypeFromName(type)) reward.rewardType = *t;
    else reader.Fail(r.label() + ".rewardType", fmt::format("bilinmeyen ödül türü \"{}\"", type));
    reward.amount = r.Long("amount", 0);
    reward.icon = r.Text("icon", false);
    reward.rewardId = r.Text("rewardId", false);
    r.OnlyMembers({"rewardType", "amount", "icon", "rewardId"});
    out.push_back(std::move(reward));
  }
  return out;
}

// `problem` may be null and is written only when the answer is false.
bool QuestDatabase::IsPayableReward(const QuestReward& reward, std::string* problem) {
  auto fail = [problem](std::string why) {
    if (problem) *problem = std::move(why);
    return false;
  };
  // An enum variable can hold a number outside its named values, so the range is tested before the
  // type is relied on.
  const int kind = static_cast<int>(reward.rewardType);
  if (kind < 0 || kind >= kQuestRewardTypeCount) return fail(fmt::format("bilinmeyen ödül türü {}", kind));
  if (reward.amount <= 0) return fail(fmt::format("miktar {} (1 veya daha fazla olmalı)", reward.amount));
  // Gold and pearls may use the full 64 bits; the other types stop at 2147483647.
  const bool wide = reward.rewardType == QuestRewardType::Gold || reward.rewardType == QuestRewardType::Pearl;
  if (!wide && reward.amount > std::numeric_limits<int32_t>::max())
    return fail(fmt::format("miktar {} 32 bitlik aralığın dışında", reward.amount));
  if (!RewardNeedsId(reward.rewardType)) return true;
  const std::string& id = reward.rewardId;
  if (util::IsNullOrWhiteSpace(id)) return fail("rewardId boş");
  // Starts as true so that an id is refused only when its table is loaded and lacks it; with no
  // table loaded, a non-blank id passes.
  bool known = true;
  switch (reward.rewardType) {
    case QuestRewardType::Item:
      if (auto* db = ItemDatabase::Instance()) known = db->GetItem(id) != nullptr;
      break;
    case QuestRewardType::Ammo:
      if (auto* db = AmmoDatabase::Instance()) known = db->GetAmmo(id) != nullptr;
      break;
    case QuestRewardType::Cannon:
      if (auto* db = CannonDatabase::Instance()) known = db->GetCannon(id) != nullptr;
      break;
    case QuestRewardType::Harpoon:
      if (auto* db = HarpoonDatabase::Instance()) known = db->Get(id) != nullptr;
      break;
    default:
      break;
  }
  if (!known) return fail(fmt::format("\"{}\" kendi tablosunda yok", id));
  return true;
}

// Adds to `errors` and returns true only if it added nothing itself; entries already there don't
// count against the result.
bool QuestDatabase::Check(const std::vector<QuestDefinition>& quests, std::string_view file, TableErrors& errors) {
  const size_t before = errors.size();
  auto fail = [&](std::string_view questId, std::string_view what) {
    errors.push_back(fmt::format("{}: {}: {}", file, questId.empty() ? std::string_view("(kimliksiz)") : questId, what));
  };
  std::set<std::string, std::less<>> ids;
  std::map<int, std::vector<const QuestDefinition*>> byLevel;
  for (const auto& q : quests) {
    // A blank id never enters the set, so two blank ids are reported as blank twice, not as
    // duplicates.
    if (util::IsNullOrWhiteSpace(q.questId)) fail(q.questId, "questId boş");
    else if (!ids.insert(q.questId).second) fail(q.questId, "aynı questId ikinci kez");
    if (q.requiredLevel < 1 || q.requiredLevel > LevelRules::MaxLevel)
      fail(q.questId, fmt::format("requiredLevel {} 1..{} dışında", q.requiredLevel, LevelRules::MaxLevel));
    // Points into `quests`, in catalogue order. A level outside the range is stored too, but the
    // loop over levels below never reaches it.
    byLevel[q.requiredLevel].push_back(&q);
    if (q.goals.empty()) fail(q.questId, "hedefi yok");
    for (size_t g = 0; g < q.goals.size(); ++g) {
      const QuestGoal& goal = q.goals[g];
      if (goal.requiredCount < 1) fail(q.questId, fmt::format("goals[{}].requiredCount 1'den küçük", g));
      if (goal.goalType == QuestGoalType::ReachCoord && !QuestCoord::Parse(goal.targetName))
        fail(q.questId, fmt::format("goals[{}] \"{}\" bir koordinat değil", g, goal.targetName));
    }
    for (size_t r = 0; r < q.rewards.size(); ++r) {
      std::string problem;
      if (!IsPayableReward(q.rewards[r], &problem)) fail(q.questId, fmt::format("rewards[{}]: {}", r, problem));
    }
    // Empty means no raid; otherwise letter case is ignored, so "Winter" passes.
    if (!q.raidEvent.empty() && !util::EqualsOrdinalIgnoreCase(q.raidEvent, "winter") &&
        !util::EqualsOrdinalIgnoreCase(q.raidEvent, "invaders"))
      fail(q.questId, fmt::format("raidEvent \"{}\" winter ya da invaders olmalı", q.raidEvent));
    if (q.isLevelTest && !q.IsNormalQuest()) fail(q.questId, "seviye testi normal bir görev olmalı");
  }
  for (int level = 1; level <= LevelRules::MaxLevel; ++level) {
    // Indexing creates an empty list for a level that has no quests, which the next test then
    // reports.
    const auto& list = byLevel[level];
    if (list.empty()) {
      errors.push_back(fmt::format("{}: seviye {} için görev yok", file, level));
      continue;
    }
    int tests = 0;
    for (const auto* q : list) tests += q->isLevelTest ? 1 : 0;
    // The highest level has no step above it, so a level test there is a fault, and the rules for
    // the first quest don't apply.
    if (level == LevelRules::MaxLevel) {
      for (const auto* q : list)
        if (q->isLevelTest) fail(q->questId, fmt::format("seviye {} için seviye testi olamaz", level));
      continue;
    }
    if (!list.front()->isLevelTest)
      fail(list.front()->questId, fmt::format("seviye {} için ilk görev seviye testi olmalı", level));
    // With no test at all the loop finds nothing, as the rule above has already reported the first
    // quest. With test, normal, test the count is 2 and only the third quest is named.
    if (tests != 1) {
      for (const auto* q : list)
        if (q->isLevelTest && q != list.front())
          fail(q->questId, fmt::format("seviye {} için ikinci seviye testi", level));
    }
  }
  return errors.size() == before;
}

// Checks nothing itself, so the list should have passed Check. Each definition gets its own shared
// allocation, so pointers handed out stay valid while the vector grows.
QuestDatabase* QuestDatabase::Build(engine::World& world, std::vector<QuestDefinition> quests) {
  engine::World::Scope scope(world);
  auto* db = world.CreateObject(kObjectName)->AddComponent<QuestDatabase>();
  for (auto& q : quests) db->allQuests.push_back(std::make_shared<const QuestDefinition>(std::move(q)));
  return db;
}

// Can be called again: once a database exists it returns true without reading the file. On false,
// no database has been created.
bool QuestDatabase::Ensure(engine::World& world) {
  engine::World::Scope scope(world);
  if (Instance()) return true;
  TableErrors errors;
  auto quests = Parse(engine::Resources::LoadText(world, kFile), errors);
  // Runs only on a catalogue that parsed, so faults of meaning show up only after those of shape
  // are gone. Its return value isn't needed because `errors` started empty.
  if (quests) Check(*quests, kFile, errors);
  if (!quests || !errors.empty()) {
    for (const auto& e : errors) engine::Log::Error("[QuestDatabase] {}", e);
    engine::Log::Error("[QuestDatabase] Görev kataloğu bozuk, {} hata; yüklenmedi.", errors.size());
    return false;
  }
  Build(world, std::move(*quests));
  return true;
}


}  // namespace tdw
