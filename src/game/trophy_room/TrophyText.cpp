/*
 * Builds the display texts for trophies by asking the localisation table first and falling back on
 * the definition's own words. Effect and Requirement pass Missing as the fallback to learn whether
 * a translation exists, then fill its "{0}" through FormatWith. Null definitions are accepted
 * throughout.
 */
#include "game/trophy_room/TrophyText.h"

#include <array>

#include "game/data/LocalizationManager.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

std::string FormatWith(std::string_view pattern, const std::string& arg) {
  const util::FormatArg args[] = {util::FormatArg(arg)};
  auto r = util::TryFormat(pattern, args);
  // A pattern that cannot be formatted is shown as it stands rather than as an empty text.
  return r ? *r : std::string(pattern);
}

}  // namespace

std::string TrophyText::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string TrophyText::Name(const TrophyDefinition* def) {
  return def ? L("TROPHY_NAME_" + def->trophyId, def->displayName) : std::string();
}

std::string TrophyText::ShelfName(const TrophyShelfDefinition* def) {
  return def ? L("TROPHY_SHELF_" + def->shelfId, def->displayName) : std::string();
}

std::string TrophyText::Description(const TrophyDefinition* def) {
  // The key is the same for all trophies, so a translation under it replaces each trophy's own
  // description.
  return L("TROPHY_DESC_LOCKED", def ? def->description : std::string());
}

std::string TrophyText::Effect(const TrophyDefinition* def, int levelIndex) {
  if (!def || levelIndex < 0 || levelIndex >= def->MaxLevel()) return {};
  const TrophyLevelEffect& level = def->levels[static_cast<size_t>(levelIndex)];
  if (!def->statKey.empty()) {
    const std::string text = L("TROPHY_STAT_" + def->statKey, Missing);
    // A translation without "{0}" would hide the level's value, so the level's own description is
    // used instead.
    if (text != Missing && text.find("{0}") != std::string::npos) return FormatWith(text, FormatValue(level.bonusValue));
  }
  return level.effectDescription;
}

std::string TrophyText::Requirement(const TrophyRequirement* req) {
  if (!req) return {};
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kNamed = {
      {{"hit:", "TROPHY_REQ_HIT"}, {"lasthit:", "TROPHY_REQ_LASTHIT"}, {"damage:", "TROPHY_REQ_DAMAGE"}}};
  const std::string& key = req->requirementKey;
  // The order of the prefixes does not matter, since "lasthit:" does not begin with "hit:". For
  // "hit:Kraken" the 4 prefix characters are cut and "Kraken" fills the pattern. "hit_npc" matches
  // none and is looked up as "TROPHY_REQ_HIT_NPC".
  for (const auto& [prefix, formatKey] : kNamed) {
    if (!util::StartsWithOrdinalIgnoreCase(key, prefix)) continue;
    const std::string text = L(formatKey, Missing);
    if (text == Missing || text.find("{0}") == std::string::npos) return req->displayText;
    return FormatWith(text, util::Trim(std::string_view(key).substr(prefix.size())));
  }
  return L("TROPHY_REQ_" + util::ToUpperInvariant(key), req->displayText);
}

std::string TrophyText::FormatValue(double value) {
  auto* m = LocalizationManager::Instance();
  const GameLanguage language = m ? m->CurrentLanguage() : GameLanguage::Turkish;
  return FormatValue(value, m ? &language : nullptr);
}

std::string TrophyText::FormatValue(double value, const GameLanguage* language) {
  // Negative values always end here, so they are never grouped, however large.
  if (value < 1000) return util::ToText(value, "0.##");
  // The cast drops the fraction: 1234567.8 becomes "1,234,567", and the loop below turns that into
  // "1.234.567" for Turkish.
  std::string text = util::ToText(static_cast<int64_t>(value), "N0");
  if (language && *language == GameLanguage::English) return text;
  const std::string_view separator = language && *language == GameLanguage::French ? "\u00A0" : ".";
  std::string out;
  for (char c : text) {
    if (c == ',') out += separator;
    else out += c;
  }
  return out;
}

}  // namespace tdw
