/*
 * Turns the names staff type for currencies, buffs, premium items, ship skins and computer ships
 * into ids, numbers or list positions, and gives the Turkish labels to show for them. It works
 * from constant tables and keeps no state between calls. The plain lookups compare exactly, so
 * their input must already be cleaned or in canonical form, while the label, premium and
 * normalising functions clean what they need themselves. A typed buff goes through NormalizeBuffId
 * first, and its result can then be tested with IsOfflineBuff and shown with BuffLabel.
 */
#include "game/admin/AdminStaffRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw::AdminStaffRules {

namespace {

// Several spellings share one currency. Keys must be lower case and trimmed, as Clean leaves them,
// or they can never match. Clean does not fold Turkish letters, which is why both "altin" and
// "altın" are listed. A new row also means raising the size here and in kCurrencyNames.
constexpr std::array<std::pair<std::string_view, Currency>, 18> kCurrencies{{
    {"gold", Currency::Gold},          {"altin", Currency::Gold},          {"altın", Currency::Gold},
    {"pearl", Currency::Pearl},        {"inci", Currency::Pearl},          {"coin", Currency::Coin},
    {"coins", Currency::Coin},         {"crystal", Currency::Crystal},     {"kristal", Currency::Crystal},
    {"xp", Currency::Xp},              {"exp", Currency::Xp},              {"elite", Currency::Elite},
    {"ep", Currency::Elite},           {"elitepoint", Currency::Elite},    {"questxp", Currency::QuestXp},
    {"bp", Currency::BattlePoint},     {"battlepoint", Currency::BattlePoint},
    {"battle_point", Currency::BattlePoint},
}};
// Copied from the first column at compile time, so the list of names cannot drift from the table.
constexpr std::array<std::string_view, 18> kCurrencyNames = [] {
  std::array<std::string_view, 18> names{};
  for (size_t i = 0; i < kCurrencies.size(); ++i) names[i] = kCurrencies[i].first;
  return names;
}();

// Canonical ids, compared exactly. Each has a row in kBuffLabels as well; an id added here without
// one is shown as the raw id.
constexpr std::array<std::string_view, 18> kOfflineBuffs{
    "crystal_blessing", "repairman_john", "fuse_boy",   "gun_loader", "mojo_deck",        "gunner_support",
    "xp_boost",         "elite_boost",    "map_hull_0", "map_dmg_0",  "map_hull_1",       "map_dmg_1",
    "map_hull_2",       "map_dmg_2",      "map_all",    "polished_muzzles", "barricaded_deck", "fog_wall"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kBuffLabels{{
    {"crystal_blessing", "Kristal Nimeti"},
    {"repairman_john", "Tamirci John"},
    {"fuse_boy", "Sigortalı Çocuk"},
    {"gun_loader", "Top Doldurucu"},
    {"mojo_deck", "Mojo Güverte"},
    {"gunner_support", "Topçu"},
    {"xp_boost", "XP Takviyesi"},
    {"elite_boost", "Elit Takviyesi"},
    {"barricaded_deck", "Barikatlı Üst Güverte"},
    {"map_hull_0", "Yeşil Harita Canı"},
    {"map_dmg_0", "Yeşil Harita Hasarı"},
    {"map_hull_1", "Kırmızı Harita Canı"},
    {"map_dmg_1", "Kırmızı Harita Hasarı"},
    {"map_hull_2", "Mavi Harita Canı"},
    {"map_dmg_2", "Mavi Harita Hasarı"},
    {"map_all", "Tüm Harita Ödülleri"},
    {"polished_muzzles", "Cilalı Tüfek Ağızları"},
    {"fog_wall", "Sis Duvarı"},
}};

// Folded spellings of each canonical buff id.
constexpr std::array<std::pair<std::string_view, std::string_view>, 41> kBuffForms{{
    {"repairman", "repairman_john"},
    {"repairmanjohn", "repairman_john"},
    {"tamircijohn", "repairman_john"},
    {"fuseboy", "fuse_boy"},
    {"sigortalicocuk", "fuse_boy"},
    {"gunloader", "gun_loader"},
    {"topdoldurucu", "gun_loader"},
    {"crystal", "crystal_blessing"},
    {"crystalblessing", "crystal_blessing"},
    {"kristalnimeti", "crystal_blessing"},
    {"mojodeck", "mojo_deck"},
    {"mojoguverte", "mojo_deck"},
    {"mojoguvertesi", "mojo_deck"},
    {"gunner", "gunner_support"},
    {"gunnersupport", "gunner_support"},
    {"topcu", "gunner_support"},
    {"topcudestegi", "gunner_support"},
    {"xpboost", "xp_boost"},
    {"xptakviyesi", "xp_boost"},
    {"xpdestegi", "xp_boost"},
    {"tptakviyesi", "xp_boost"},
    {"tpdestegi", "xp_boost"},
    {"eliteboost", "elite_boost"},
    {"elittakviyesi", "elite_boost"},
    {"elitpuantakviyesi", "elite_boost"},
    {"eptakviyesi", "elite_boost"},
    {"epdestegi", "elite_boost"},
    {"tumharitaodulleri", "map_all"},
    {"tumharitabufflari", "map_all"},
    {"yesilharitacani", "map_hull_0"},
    {"kirmiziharitacani", "map_hull_1"},
    {"maviharitacani", "map_hull_2"},
    {"yesilharitahasari", "map_dmg_0"},
    {"kirmiziharitahasari", "map_dmg_1"},
    {"maviharitahasari", "map_dmg_2"},
    {"polishedmuzzles", "polished_muzzles"},
    {"cilalitufekagizlari", "polished_muzzles"},
    {"barricadeddeck", "barricaded_deck"},
    {"barikatliustguverte", "barricaded_deck"},
    {"fogwall", "fog_wall"},
    {"sisduvari", "fog_wall"},
}};

// Blanks, apostrophes, hyphens and underscores dropped; the Turkish letters folded to ASCII.
std::string FoldBuff(std::string_view cleaned) {
  // Takes text that Clean has already lowered: "sigortalı çocuk" becomes "sigortalicocuk", which
  // kBuffForms maps to fuse_boy. Keys in that table must be in this folded form.
  std::string out;
  for (char32_t c : util::DecodeUtf8(cleaned)) {
    switch (c) {
      // U+0307 is the combining dot that can remain when a capital İ is lowered to i. Dropping it
      // here, and folding an unlowered İ below, makes both outcomes a plain i.
      case U' ': case U'\t': case U'\'': case U'\u2019': case U'-': case U'_': case U'\u0307':
        continue;
      case U'ç': c = U'c'; break;
      case U'ı': case U'İ': c = U'i'; break;
      case U'ö': c = U'o'; break;
      case U'ü': c = U'u'; break;
      case U'ğ': c = U'g'; break;
      case U'ş': c = U's'; break;
      default: break;
    }
    util::AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

std::string Clean(std::string_view text) {
  if (util::IsNullOrWhiteSpace(text)) return "";
  return util::ToLowerInvariant(util::Trim(text));
}

// Expects a name from Clean; "Gold" with a capital gives None, as does any name not in the table.
Currency CurrencyOf(std::string_view cleanedName) {
  for (const auto& [name, kind] : kCurrencies)
    if (name == cleanedName) return kind;
  return Currency::None;
}

// The span points at a constant table, so it stays valid for the whole run.
std::span<const std::string_view> OfflineCurrencies() { return kCurrencyNames; }

bool IsOfflineCurrency(std::string_view cleanedName) {
  return std::find(kCurrencyNames.begin(), kCurrencyNames.end(), cleanedName) != kCurrencyNames.end();
}

bool IsNpcDamageType(std::string_view text) {
  std::string squeezed;
  // Drops blanks, tabs and underscores, so "NPC_Damage" becomes "npcdamage". Going byte by byte
  // cannot split a Turkish letter, since these characters never occur inside a longer UTF-8
  // sequence.
  for (char c : Clean(text))
    if (c != ' ' && c != '\t' && c != '_') squeezed.push_back(c);
  return squeezed == "npcdamage" || squeezed == "npchasarı" || squeezed == "npchasari";
}

std::string CurrencyLabel(std::string_view name) {
  switch (CurrencyOf(Clean(name))) {
    case Currency::Gold: return "Altın";
    case Currency::Pearl: return "İnci";
    case Currency::Coin: return "Coin";
    case Currency::Crystal: return "Kristal";
    case Currency::Xp: return "XP";
    case Currency::Elite: return "Elit Puan";
    case Currency::QuestXp: return "Görev XP";
    // Covers unknown names as well as battle points, so a caller that must tell them apart has to
    // ask CurrencyOf first.
    default: return "BP";
  }
}

// 0 means that the id is not one of the four premium items; "premium_14" gives 0 and is not read
// as a number.
int GetPremiumDaysFromItemId(std::string_view id) {
  const std::string c = Clean(id);
  if (c == "premium_7") return 7;
  if (c == "premium_30") return 30;
  if (c == "premium_60") return 60;
  if (c == "premium_90") return 90;
  return 0;
}

std::string NormalizeBuffId(std::string_view typed) {
  const std::string cleaned = Clean(typed);
  const std::string folded = FoldBuff(cleaned);
  for (const auto& [form, id] : kBuffForms)
    if (form == folded) return std::string(id);
  // An unlisted spelling comes back cleaned but not folded. That keeps the underscores of ids
  // without a form: "map_hull_0" folds to "maphull0", finds nothing and returns intact. The result
  // may thus be an unknown buff.
  return cleaned;
}

std::span<const std::string_view> OfflineBuffs() { return kOfflineBuffs; }

bool IsOfflineBuff(std::string_view id) {
  return std::find(kOfflineBuffs.begin(), kOfflineBuffs.end(), id) != kOfflineBuffs.end();
}

std::string BuffLabel(std::string_view id) {
  for (const auto& [key, label] : kBuffLabels)
    if (key == id) return std::string(label);
  return std::string(id);
}

std::optional<int32_t> ShipSkinNumber(std::string_view id) {
  if (!id.starts_with(ShipSkinPrefix)) return std::nullopt;
  const std::string_view rest = id.substr(ShipSkinPrefix.size());
  int32_t n = 0;
  auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  // The whole remainder must be a number: after the prefix, "12" gives 12, while "12a", an empty
  // rest and a value too large for 32 bits give nothing. A minus sign is accepted, so the number
  // can be negative.
  if (rest.empty() || ec != std::errc() || p != rest.data() + rest.size()) return std::nullopt;
  return n;
}

// Keeps only letters and digits, so "Kara-Korsan 2" becomes "karakorsan2". Unlike FoldBuff it
// leaves Turkish letters alone, and ı and i stay different.
std::string NormalizeNpcName(std::string_view name) {
  std::string out;
  for (char32_t c : util::DecodeUtf8(util::ToLowerInvariant(name)))
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || (c >= 0x80 && util::IsLetterOrDigit(c)))
      util::AppendUtf8(out, c);
  return out;
}

// Looks for an exact match on the shown or the prefab name and collects partial matches on the
// way. An empty match with several similar names means that the query was ambiguous.
ShipTypeMatch MatchShipType(const std::vector<std::string>& types,
                            const std::function<std::string(const std::string&)>& displayName,
                            std::string_view query) {
  ShipTypeMatch out;
  const std::string wanted = NormalizeNpcName(query);
  for (size_t i = 0; i < types.size(); ++i) {
    const std::string shownName = displayName(types[i]);
    const std::string shown = NormalizeNpcName(shownName), object = NormalizeNpcName(types[i]);
    // An exact match ends the search even after partial ones: with "Frigate Elite" before
    // "Frigate", the query "frigate" first notes the former as similar, then returns index 1.
    if (shown == wanted || object == wanted) {
      out.match = i;
      return out;
    }
    // An empty query is kept out because find reports an empty string inside every name. Names
    // shown alike are listed once.
    if (!wanted.empty() && (shown.find(wanted) != std::string::npos || object.find(wanted) != std::string::npos) &&
        std::find(out.similar.begin(), out.similar.end(), shownName) == out.similar.end())
      out.similar.push_back(shownName);
  }
  // A single similar name is clear enough to count as the match. Types that share that shown name
  // were merged above, so the first of them is taken.
  if (out.similar.size() == 1)
    for (size_t i = 0; i < types.size(); ++i)
      if (displayName(types[i]) == out.similar[0]) {
        out.match = i;
        break;
      }
  return out;
}

}  // namespace tdw::AdminStaffRules
