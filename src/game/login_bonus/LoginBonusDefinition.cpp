/*
 * Reads the login calendar from its JSON text, checks that its rewards can be paid and answers
 * lookups by day and stage. Ensure is the entry point: it loads the text and passes it to the
 * shared table builder, for which Parse, Check and Build are the separate steps. Parse and Check
 * append to the caller's error list and judge success by whether it grew during their own call, so
 * earlier entries do not count against them.
 */
#include "game/login_bonus/LoginBonusDefinition.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/data/ShippedTable.h"
#include "game/level/QuestDatabase.h"

namespace tdw {
namespace {

using Bundle = LoginBonusDefinition::RewardBundle;

std::vector<Bundle> ReadBundles(TableReader& reader, const util::Json& root, std::string_view name) {
  std::vector<Bundle> out;
  // An absent array gives an empty list, so the calendar may leave out days or stageRewards.
  const util::Json* it = reader.OptionalArray(root, name, "LoginBonusDefinition");
  if (!it) return out;
  for (size_t i = 0; i < it->size(); ++i) {
    TableReader::Record r(reader, (*it)[i], fmt::format("{}[{}]", name, i));
    if (!r.IsObject()) continue;
    r.OnlyMembers({"rewards"});
    // The label, such as days[2], goes along so that a problem in a reward can name its entry.
    out.push_back({QuestDatabase::ReadRewards(reader, (*it)[i], "rewards", r.label())});
  }
  return out;
}

}  // namespace

const Bundle* LoginBonusDefinition::Day(int index) const {
  // Days do not repeat: an index past the end gives null, unlike in Stage. The negative test must
  // come before the cast, which would turn -1 into a huge number.
  if (index < 0 || static_cast<size_t>(index) >= data.days.size()) return nullptr;
  return &data.days[static_cast<size_t>(index)];
}

const Bundle* LoginBonusDefinition::Stage(int index) const {
  const int n = static_cast<int>(data.stageRewards.size());
  if (n == 0) return nullptr;
  // Stages repeat in both directions. With n = 4, index 5 gives 1, and index -1 gives -1 % 4 = -1,
  // then 3 after adding n, since % keeps the sign in C++.
  return &data.stageRewards[static_cast<size_t>(((index % n) + n) % n)];
}

int LoginBonusDefinition::StageSize(const LoginBonusDefinition* def) {
  // Never below 1, even when the table holds zero or a negative number; without a definition the
  // default applies.
  return def ? std::max(1, def->data.loginsPerStage) : DefaultLoginsPerStage;
}

std::optional<LoginBonusDefinition::Data> LoginBonusDefinition::Parse(const std::optional<std::string>& text,
                                                                      TableErrors& errors) {
  TableReader reader(kFile, errors);
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  Data d;
  TableReader::Record top(reader, *root, "LoginBonusDefinition");
  d.enabled = top.Bool("enabled", true);
  d.loginsPerStage = top.Int("loginsPerStage", DefaultLoginsPerStage, -1000000);
  d.panelBackground = top.Picture("panelBackground");
  d.stageChestImage = top.Picture("stageChestImage");
  d.buttonIcon = top.Picture("buttonIcon");
  d.claimButtonSprite = top.Picture("claimButtonSprite");
  d.autoOpenOnNewDay = top.Bool("autoOpenOnNewDay", true);
  // The two arrays are read separately below but must be named here too, as must any member added
  // later.
  top.OnlyMembers({"enabled", "days", "loginsPerStage", "stageRewards", "panelBackground", "stageChestImage",
                   "buttonIcon", "claimButtonSprite", "autoOpenOnNewDay"});
  d.days = ReadBundles(reader, *root, "days");
  d.stageRewards = ReadBundles(reader, *root, "stageRewards");
  // Tested only at the end, so one run collects the problems of all fields instead of stopping at
  // the first.
  if (reader.ErrorCount() != before) return std::nullopt;
  return d;
}

bool LoginBonusDefinition::Check(const Data& data, std::string_view file, TableErrors& errors) {
  const size_t before = errors.size();
  auto bundles = [&](const std::vector<Bundle>& list, std::string_view name) {
    for (size_t b = 0; b < list.size(); ++b)
      for (size_t r = 0; r < list[b].rewards.size(); ++r) {
        std::string problem;
        // Goes on after a bad reward, so each one gets its own entry with its position, such as
        // days[2].rewards[0].
        if (!QuestDatabase::IsPayableReward(list[b].rewards[r], &problem))
          errors.push_back(fmt::format("{}: {}[{}].rewards[{}]: {}", file, name, b, r, problem));
      }
  };
  bundles(data.days, "days");
  bundles(data.stageRewards, "stageRewards");
  return errors.size() == before;
}

LoginBonusDefinition* LoginBonusDefinition::Build(engine::World& world, Data data) {
  engine::World::Scope scope(world);
  auto* def = world.CreateObject(kObjectName)->AddComponent<LoginBonusDefinition>();
  def->data = std::move(data);
  return def;
}

bool LoginBonusDefinition::Ensure(engine::World& world) {
  engine::World::Scope scope(world);
  if (Instance()) return true;
  const auto text = engine::Resources::LoadText(world, kFile);
  // A missing file counts as success and creates no definition; only text that is present goes
  // through the checks.
  if (!text) return true;
  return BuildCheckedTable<LoginBonusDefinition>(world, text, "LoginBonusDefinition", "Giriş takvimi bozuk");
}

}  // namespace tdw
