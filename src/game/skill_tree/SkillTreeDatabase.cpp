/*
 * Reads the skill table from JSON and answers questions about its skills: values per level,
 * whether requirements are met, and the texts shown to the player. Parsing gathers errors over the
 * whole table and yields a table only when it added none. Lookups keep no player state; the caller
 * passes in the levels to judge. Texts go through the localisation lookup with keys built from
 * ids, and the table's own wording serves as fallback.
 */
#include "game/skill_tree/SkillTreeDatabase.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/ShippedTable.h"
#include "game/data/GameLanguage.h"
#include "game/data/LocalizationManager.h"
#include "util/NumberFormat.h"
#include "util/Text.h"
#include "util/NameTable.h"

namespace tdw {
namespace {

// The position of a name is the numeric value of its SkillStat, so the order must follow the enum.
// The ending matters as well: IsPercent looks for "Percent", so renaming an entry can change the
// unit shown.
constexpr std::array<std::string_view, kSkillStatCount> kStatNames{
    "None",
    "CritChancePercent",
    "ExperiencePercent",
    "BoardingDefensePercent",
    "RocketDamagePercent",
    "PowderDamagePercent",
    "DamagePercent",
    "HarpoonRangeFlat",
    "HarpoonReloadSeconds",
    "RocketReloadSeconds",
    "PlayerDamagePercent",
    "RocketDamageTakenReductionPercent",
    "ShieldEffectPercent",
    "RepairSpeedPercent",
    "HarpoonDamagePercent",
    "MaxHpFlat",
    "HitChancePercent",
    "CannonRangeFlat",
    "MonsterGoldPercent",
    "NpcGoldPercent",
    "BoardingGoldPercent",
    "GlitterChestBootyPercent",
    "SpeedFlat",
    "ElitePointPercent",
    "GlitterChestPearlPercent",
    "RidersFireReloadSeconds"};
// Used both as the spelling accepted in the table and, in upper case, as part of the localisation
// key, for example SKILLTREE_TAB_OGOUN. kTabFallbacks shares the same index, so both arrays must
// keep the same order.
constexpr std::array<std::string_view, kSkillTreeTabCount> kTabNames{"Basic", "Ogoun", "Agwe", "Legba"};
constexpr std::array<std::string_view, kSkillTreeTabCount> kTabFallbacks{"Basic Skills", "Straits of Ogoun",
                                                                         "Agwe's Passageway", "Legba's Waterway"};

}  // namespace

// Gives no value for an unknown name, which Parse reports as an error.
std::optional<SkillStat> SkillStatNamed(std::string_view name) { return util::ValueNamed<SkillStat>(kStatNames, name); }
std::string_view SkillStatName(SkillStat stat) { return util::NameOf(kStatNames, stat); }
std::optional<SkillTreeTab> SkillTreeTabNamed(std::string_view name) {
  return util::ValueNamed<SkillTreeTab>(kTabNames, name);
}
std::string_view SkillTreeTabName(SkillTreeTab tab) { return util::NameOf(kTabNames, tab); }

// ---- the table ----

float SkillTreeDatabase::Skill::ValueIn(const std::vector<float>& values, int level) {
  // Level 1 is the first entry and levels past the end use the last one: with {2, 4, 6}, level 2
  // gives 4, level 5 gives 6 and level 0 gives 0.
  if (values.empty() || level <= 0) return 0.0f;
  return values[static_cast<size_t>(std::min<int>(level, static_cast<int>(values.size())) - 1)];
}

std::string SkillTreeDatabase::Skill::ValueAt(int level) const {
  // Unlike ValueIn, level 0 is raised to 1 here, so an unlearned skill returns its first text.
  // Only an empty list gives an empty result.
  if (levelValues.empty()) return {};
  const int n = static_cast<int>(levelValues.size());
  return levelValues[static_cast<size_t>(std::clamp(level, 1, n) - 1)];
}

// Keeps reading after a bad entry so that one run reports as many errors as possible, then
// discards the table if there were any.
std::optional<SkillTreeDatabase> SkillTreeDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors) {
  TableReader reader(kFile, errors);
  // The error list comes from the caller and may already hold entries; only those added from here
  // on decide the result.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  SkillTreeDatabase db;
  TableReader::Record top(reader, *root, "root");
  db.active = top.Bool("active", true);
  db.resetCrystalCost = top.Long("resetCrystalCost", 1000);
  db.pointCrystalCosts = reader.Prices(*root, "pointCrystalCosts", 0, "root", true);
  top.OnlyMembers({"active", "resetCrystalCost", "pointCrystalCosts", "skills"});
  std::unordered_set<std::string> ids;
  const util::Json* list = reader.Array(*root, "skills");
  // An absent name reads as None without an error, since stat2 is optional. A name that is given
  // but unknown is an error.
  auto stat = [&](TableReader::Record& r, std::string_view member) {
    const std::string name = r.Text(member, false);
    if (name.empty()) return SkillStat::None;
    auto s = SkillStatNamed(name);
    if (!s) reader.Fail(r.label() + "." + std::string(member), fmt::format("bilinmeyen stat: {}", name));
    return s.value_or(SkillStat::None);
  };
  // An absent tab name means Basic, while an unknown one is reported. It serves both the skill's
  // own tab and the tab its requirement refers to.
  auto tab = [&](TableReader::Record& r, std::string_view member) {
    const std::string name = r.Text(member, false);
    if (name.empty()) return SkillTreeTab::Basic;
    auto t = SkillTreeTabNamed(name);
    if (!t) reader.Fail(r.label() + "." + std::string(member), fmt::format("bilinmeyen sekme: {}", name));
    return t.value_or(SkillTreeTab::Basic);
  };
  // The null test covers a missing "skills" array, which leaves nothing to walk.
  for (size_t i = 0; list && i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("skills[{}]", i));
    if (!r.IsObject()) {
      reader.Fail(fmt::format("skills[{}]", i), "nesne olmalı");
      continue;
    }
    Skill s;
    s.id = r.Id("id");
    // Ids must be unique because saved levels and requirements refer to skills by id. The set
    // filled here also serves the requirement check after the loop, which has to wait for all ids
    // because a skill may name one that comes later.
    if (!s.id.empty() && !ids.insert(s.id).second) reader.Fail(r.label() + ".id", "aynı id ikinci kez");
    s.displayName = r.Text("displayName", false);
    s.tab = tab(r, "tab");
    s.icon = r.Picture("icon");
    s.description = r.Text("description", false);
    s.levelValues = r.TextList("levelValues");
    s.stat = stat(r, "stat");
    // The stat lambda lets an absent name through, so the main stat needs its own check.
    if (s.stat == SkillStat::None) reader.Fail(r.label() + ".stat", "bir stat olmalı");
    s.statValues = r.Numbers("statValues", std::vector<float>(5, 0.0f));
    // The five zeros above are only a default; this check makes the member compulsory, so a
    // forgotten array is not taken for a skill worth nothing.
    if (!util::FindMember((*list)[i], "statValues")) reader.Fail(r.label() + ".statValues", "5 sayılık bir dizi olmalı");
    s.stat2 = stat(r, "stat2");
    // The second values are read only with a second stat. Values given without one are reported,
    // because no sum would use them.
    if (s.stat2 != SkillStat::None) s.stat2Values = r.Numbers("stat2Values", std::vector<float>(5, 0.0f));
    else if (util::FindMember((*list)[i], "stat2Values")) reader.Fail(r.label() + ".stat2Values", "stat2 olmadan");
    if (util::FindMember((*list)[i], "requirementText")) s.requirementText = r.Text("requirementText", false);
    s.requiredTabPoints = r.Int("requiredTabPoints", 0, 0);
    s.requiredTab = tab(r, "requiredTab");
    s.requireEachInTab = r.Bool("requireEachInTab", false);
    s.requiredSkills = r.TextList("requiredSkills");
    r.OnlyMembers({"id", "displayName", "tab", "icon", "description", "levelValues", "stat", "statValues", "stat2",
                   "stat2Values", "requirementText", "requiredTabPoints", "requiredTab", "requireEachInTab",
                   "requiredSkills"});
    db.skills.push_back(std::move(s));
  }
  // A requirement naming a skill the table does not hold is a typing fault of the designer.
  for (const Skill& s : db.skills)
    for (const std::string& req : s.requiredSkills)
      if (!req.empty() && !ids.count(req))
        reader.Fail(fmt::format("skills ({}).requiredSkills", s.id), fmt::format("bilinmeyen yetenek: {}", req));
  // Any error added during this parse rejects the whole table, so callers do not see a partly read
  // one.
  if (reader.ErrorCount() != before) return std::nullopt;
  return db;
}

bool SkillTreeDatabase::Ensure(engine::World& world) {
  return EnsureShippedTable<SkillTreeDatabase>(world, "SkillTreeDatabase", "Yetenek ağacı tablosu bozuk; yüklenmedi.");
}

// ---- lookups ----

int SkillTreeDatabase::Level(const Levels* levels, std::string_view id) {
  // A null map, an empty id and an id not in the map all read as level 0, so callers need no
  // separate test for unlearned skills.
  if (!levels || id.empty()) return 0;
  auto it = levels->find(std::string(id));
  return it == levels->end() ? 0 : it->second;
}

// The returned pointer refers into the skills vector, so it holds only as long as the table lives
// and the vector is not changed. An unknown id gives null, which the text methods and
// RequirementsMet accept.
const SkillTreeDatabase::Skill* SkillTreeDatabase::Get(std::string_view id) const {
  for (const Skill& s : skills)
    if (s.id == id) return &s;
  return nullptr;
}

// Adds up levels, not the number of learned skills: levels 3 and 2 in a tab make 5 points.
int SkillTreeDatabase::PointsInTab(SkillTreeTab tab, const Levels& levels) const {
  int sum = 0;
  for (const Skill& s : skills)
    if (s.tab == tab) sum += Level(&levels, s.id);
  return sum;
}

// Up to three conditions apply together: enough points in the required tab, at least level 1 in
// each skill of that tab, and at least level 1 in each named skill. Conditions left at their
// defaults are skipped, so a skill without requirements passes. A null skill fails.
bool SkillTreeDatabase::RequirementsMet(const Skill* skill, const Levels& levels) const {
  if (!skill) return false;
  if (skill->requiredTabPoints > 0 && PointsInTab(skill->requiredTab, levels) < skill->requiredTabPoints) return false;
  if (skill->requireEachInTab)
    for (const Skill& s : skills)
      if (s.tab == skill->requiredTab && Level(&levels, s.id) < 1) return false;
  for (const std::string& id : skill->requiredSkills)
    if (!id.empty() && Level(&levels, id) < 1) return false;
  return true;
}

// ---- texts ----

std::string SkillTreeDatabase::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string SkillTreeDatabase::L(std::string_view key, std::string_view fallback,
                                 std::initializer_list<util::FormatArg> args) {
  const std::span<const util::FormatArg> list(args.begin(), args.size());
  // A translated pattern that cannot be formatted falls back to the built-in pattern, and if that
  // fails too the pattern is returned unfilled, so a faulty translation still leaves something to
  // show.
  if (auto r = util::TryFormat(L(key, fallback), list)) return *r;
  if (auto r = util::TryFormat(fallback, list)) return *r;
  return std::string(fallback);
}

std::string SkillTreeDatabase::TabName(SkillTreeTab tab) {
  const auto i = static_cast<size_t>(tab);
  // Guards both array reads below against a tab value outside the table.
  if (i >= kTabNames.size()) return {};
  return L("SKILLTREE_TAB_" + util::ToUpperInvariant(kTabNames[i]), kTabFallbacks[i]);
}

std::string SkillTreeDatabase::NameOf(const Skill* skill) {
  if (!skill) return {};
  // The id is put in upper case for the key, so an id "swift" looks up SKILL_SWIFT_NAME.
  return L("SKILL_" + util::ToUpperInvariant(skill->id) + "_NAME", skill->displayName);
}

std::string SkillTreeDatabase::DescriptionOf(const Skill* skill, int level) {
  if (!skill) return {};
  // Level 0 is described as level 1, so an unlearned skill shows what its first point would give.
  const int at = std::max(level, 1);
  const std::string first = FormatStat(skill->stat, Skill::ValueIn(skill->statValues, at));
  const std::string second =
      skill->stat2 == SkillStat::None ? std::string() : FormatStat(skill->stat2, Skill::ValueIn(skill->stat2Values, at));
  // {0} stands for the main stat's value and {1} for the second one's. A skill without a
  // description shows just the main value.
  const std::string fallback = skill->description.empty() ? std::string("{0}") : skill->description;
  return L("SKILL_" + util::ToUpperInvariant(skill->id) + "_DESC", fallback, {first, second});
}

std::string SkillTreeDatabase::ValueOf(const Skill* skill, int level) {
  if (!skill) return {};
  // Here level 0 is not raised to 1 as in DescriptionOf, so an unlearned skill shows a value of 0.
  return FormatStat(skill->stat, Skill::ValueIn(skill->statValues, level));
}

// Chooses a sentence by the points needed (p) and the number of named skills (n), and the order of
// the tests matters. With p = 10 and n = 1 the result names the points, the tab and the one skill.
std::string SkillTreeDatabase::RequirementOf(const Skill* skill) const {
  if (!skill) return {};
  std::vector<std::string> names;
  for (const std::string& id : skill->requiredSkills) names.push_back(NameOf(Get(id)));
  const size_t n = names.size();
  const int p = skill->requiredTabPoints;
  const std::string t = TabName(skill->requiredTab);
  if (p < 1 && n == 0) return L("SKILLTREE_REQ_NONE", "None");
  if (p < 1 && n == 1) return L("SKILLTREE_REQ_SKILL", "1 point in {0}.", {names[0]});
  if (skill->requireEachInTab)
    return L("SKILLTREE_REQ_TAB_EACH", "{0} points in {1} (at least one in each).", {p, t});
  if (n == 2)
    return L("SKILLTREE_REQ_TAB_TWO", "{0} points in {1}, at least one in {2} and one in {3}.",
             {p, t, names[0], names[1]});
  if (n == 1) return L("SKILLTREE_REQ_TAB_SKILL", "{0} points in {1} and at least one in {2}.", {p, t, names[0]});
  // Reached when no pattern above fits, such as points alone or three or more named skills; the
  // table's own wording is then used without translation.
  return skill->requirementText;
}

bool SkillTreeDatabase::IsSeconds(SkillStat stat) {
  return stat == SkillStat::HarpoonReloadSeconds || stat == SkillStat::RocketReloadSeconds ||
         stat == SkillStat::RidersFireReloadSeconds;
}

bool SkillTreeDatabase::IsPercent(SkillStat stat) {
  const int v = static_cast<int>(stat);
  // 25 is the last index in kStatNames, so values beyond the named stats count as percentages
  // without a name lookup.
  if (v > 25) return true;
  return v > 0 && SkillStatName(stat).ends_with("Percent");
}

std::string SkillTreeDatabase::FormatStat(SkillStat stat, float value) {
  if (stat == SkillStat::None) return {};
  const std::string number = FormatNumber(value);
  // Seconds and percentages get a localised unit pattern, while flat stats such as MaxHpFlat
  // return the bare number.
  if (IsSeconds(stat)) return L("SKILLTREE_UNIT_SECONDS", "{0}s", {number});
  if (IsPercent(stat)) return L("SKILLTREE_UNIT_PERCENT", "{0}%", {number});
  return number;
}

std::string SkillTreeDatabase::FormatNumberIn(double value, std::string_view culture) {
  const util::NumberCulture* c = util::NumberCulture::Find(culture);
  // Groups thousands and shows at most two decimals, dropping trailing zeros: 1234.5 becomes
  // 1,234.5 in the invariant culture, which also stands in for an unknown culture.
  std::string text = util::ToText(value, "#,0.##", c ? *c : util::NumberCulture::Invariant());
  // Some cultures group digits with a narrow no-break space (U+202F) or a no-break space (U+00A0);
  // both are turned into plain spaces.
  text = util::ReplaceAll(text, "\xE2\x80\xAF", " ");
  return util::ReplaceAll(text, "\xC2\xA0", " ");
}

std::string SkillTreeDatabase::FormatNumber(double value) {
  auto* m = LocalizationManager::Instance();
  // Without a localisation manager, language 0 is assumed. The range test that follows guards the
  // index into the culture list.
  const int lang = m ? static_cast<int>(m->CurrentLanguage()) : 0;
  const std::string_view culture = IsGameLanguage(lang) ? kLanguageCultures[static_cast<size_t>(lang)] : "";
  return FormatNumberIn(value, culture);
}

}  // namespace tdw
