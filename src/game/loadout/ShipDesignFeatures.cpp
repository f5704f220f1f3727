/*
 * Converts ship design features between compact save text, lists and display text. Parse and
 * Serialize handle the worn features per skin ("skin:kind=value,kind=value;..."), ParseStash and
 * SerializeStash one flat list, and all four share the same item reader and writer. Parsing never
 * reports an error: bad pieces are skipped and the rest is kept. Native builds the same kind of
 * list from a skin definition, so ValueOf, Has and Describe work on either source. There is no
 * state beyond a constant table of text keys.
 */
#include "game/loadout/ShipDesignFeatures.h"

#include <cmath>
#include <limits>
#include <optional>

#include "game/data/LocalizationManager.h"
#include "util/NumberFormat.h"

namespace tdw::ShipDesignFeatures {
namespace {

// Calls fn(piece) for every piece of text between separators (empty pieces included).
template <class Fn>
void ForEachPiece(std::string_view text, char sep, Fn&& fn) {
  // Empty text still gives one empty piece, and "a;" gives "a" and "". After a trailing separator
  // start equals the text size, which substr accepts.
  size_t start = 0;
  while (true) {
    const size_t end = text.find(sep, start);
    fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// One "kind=value" item: kind 0..9, finite value above 0.
std::optional<Feature> ParseItem(std::string_view item) {
  const size_t eq = item.find('=');
  if (eq == std::string_view::npos || eq == 0) return std::nullopt;
  const auto kind = util::ParseInt(item.substr(0, eq));
  if (!kind || *kind < 0 || *kind >= TypeCount) return std::nullopt;
  const auto value = util::ParseFloat(item.substr(eq + 1));
  if (!value || !std::isfinite(*value) || !(*value > 0.0f)) return std::nullopt;
  return Feature(static_cast<Type>(*kind), *value);
}

// The kind is saved as its enum number, so renumbering Type would change the meaning of stored
// text. Values keep at most three decimals.
void AppendItem(std::string& out, const Feature& f) {
  out += util::ToText(static_cast<int32_t>(f.type));
  out += '=';
  out += util::ToText(f.value, "0.###");
}

struct KindText {
  const char* key;
  const char* fallback;
};
// Indexed by the numeric value of Type, so the rows must stay in enum order. A missing row would
// compile but leave null pointers for Name to pass on.
constexpr KindText kKindTexts[TypeCount] = {
    {"DESIGN_F_HP", "Can"},
    {"DESIGN_F_NPC", "NPC hasar bonusu"},
    {"DESIGN_F_PLAYER", "Oyuncu hasar bonusu"},
    {"DESIGN_F_REDUCTION", "Hasar azaltma"},
    {"DESIGN_F_CHEST", "Sandık ödül bonusu"},
    {"DESIGN_F_BP", "BP bonusu"},
    {"DESIGN_F_SPEED", "Hız bonusu"},
    {"DESIGN_F_BOARDING", "Ele geçirme bonusu"},
    {"DESIGN_F_HARPOON", "Zıpkın hasarı"},
    {"DESIGN_F_CANNON", "Top hasarı"},
};

}  // namespace

FeatureMap Parse(std::string_view text) {
  FeatureMap map;
  if (text.empty()) return map;
  ForEachPiece(text, ';', [&](std::string_view piece) {
    const size_t colon = piece.find(':');
    // "7" is dropped, while "7:" is kept as skin 7 with an empty list.
    if (colon == std::string_view::npos || colon == 0) return;
    const auto skinId = util::ParseInt(piece.substr(0, colon));
    if (!skinId || *skinId <= 0) return;
    FeatureList list;
    ForEachPiece(piece.substr(colon + 1), ',', [&](std::string_view item) {
      const auto f = ParseItem(item);
      // The first item of a kind wins: "5:1=10,1=20" gives skin 5 the value 10 for kind 1.
      if (!f || Has(list, f->type) || static_cast<int>(list.size()) >= MaxSlots) return;
      list.push_back(*f);
    });
    map[*skinId] = std::move(list);  // a later entry of the same skin replaces the earlier one
  });
  return map;
}

std::string Serialize(const FeatureMap& map) {
  std::string out;
  bool firstEntry = true;
  for (const auto& [skinId, list] : map) {
    if (!firstEntry) out += ';';
    firstEntry = false;
    out += util::ToText(skinId);
    out += ':';
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      AppendItem(out, list[i]);
    }
  }
  return out;
}

// Unlike Parse, this keeps repeated kinds, since a stash may hold several features of one type.
// Invalid items do not count toward MaxStash.
FeatureList ParseStash(std::string_view text) {
  FeatureList list;
  if (text.empty()) return list;
  size_t start = 0;
  while (static_cast<int>(list.size()) < MaxStash && start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    if (const auto f = ParseItem(text.substr(start, end - start))) list.push_back(*f);
    start = end + 1;
  }
  return list;
}

std::string SerializeStash(const FeatureList& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    AppendItem(out, list[i]);
  }
  return out;
}

FeatureList Native(const ShipSkinDefinition* def) {
  FeatureList list;
  if (!def) return list;
  if (def->bonusHp > 0) list.emplace_back(Type::Hp, static_cast<float>(def->bonusHp));
  const std::pair<Type, float> percents[] = {
      {Type::NpcDamage, def->bonusNpcDamagePercent},
      {Type::PlayerDamage, def->bonusPlayerDamagePercent},
      {Type::DamageReduction, def->bonusDamageReductionPercent},
      {Type::ChestReward, def->bonusChestRewardPercent},
      {Type::Bp, def->bonusBpPercent},
      {Type::Speed, def->bonusSpeedPercent},
      {Type::Boarding, def->bonusBoardingPercent},
      {Type::HarpoonDamage, def->bonusHarpoonDamagePercent},
      {Type::CannonDamage, def->bonusCannonDamagePercent},
  };
  for (const auto& [type, value] : percents)
    if (value > 0.0f) list.emplace_back(type, value);
  // The cut drops from the end, so hit points, added first, survive, and later percentages go
  // first.
  if (list.size() > static_cast<size_t>(MaxSlots)) list.resize(MaxSlots);
  return list;
}

// Returns the first match, not a sum; a null list and an absent type both give 0.
float ValueOf(const FeatureList* list, Type type) {
  if (!list) return 0.0f;
  for (const auto& f : *list)
    if (f.type == type) return f.value;
  return 0.0f;
}

bool Has(const FeatureList* list, Type type) {
  if (!list) return false;
  for (const auto& f : *list)
    if (f.type == type) return true;
  return false;
}

bool Same(const Feature& a, const Feature& b) {
  // The tolerance is half of the third saved decimal: 2.5 and 2.5004 match, 2.5 and 2.501 do not.
  return a.type == b.type && std::fabs(a.value - b.value) < 0.0005f;
}

std::string L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string Name(Type type) {
  int index = static_cast<int>(type);
  if (index < 0 || index >= TypeCount) index = static_cast<int>(Type::Bp);
  return L(kKindTexts[index].key, kKindTexts[index].fallback);
}

std::string Describe(const Feature& feature) {
  if (feature.type == Type::Hp) {
    // Fraction cut toward zero; out-of-range values saturate rather than overflow.
    const double v = std::isfinite(feature.value) ? std::trunc(static_cast<double>(feature.value)) : 0.0;
    // As a double this limit rounds up to 2^63, which int64_t cannot hold, so the test below must
    // be >= to keep the cast defined.
    const double lim = static_cast<double>(std::numeric_limits<int64_t>::max());
    const int64_t whole = v >= lim ? std::numeric_limits<int64_t>::max()
                          : v <= -lim ? std::numeric_limits<int64_t>::min()
                                      : static_cast<int64_t>(v);
    std::string number = util::ToText(whole, "N0");
    for (char& c : number)
      if (c == ',') c = '.';
    return "+" + number + " " + Name(feature.type);
  }
  // The translation decides where the percent sign goes: with the fallback pattern, 7.5 becomes
  // "%7.5". A pattern without {0} is shown unchanged, without the number.
  std::string pattern = L("DESIGN_PCT", "%{0}");
  const std::string value = util::ToText(feature.value, "0.#");
  const size_t at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, value);
  return pattern + " " + Name(feature.type);
}

}  // namespace tdw::ShipDesignFeatures
