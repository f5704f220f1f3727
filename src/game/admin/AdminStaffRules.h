#pragma once
// The rules of the staff grants and tools that need no world: how a typed currency, buff or
// premium id is read, the labels the staff and the players are shown, and the match of a typed
// computer-ship name against the spawner's ship types.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::AdminStaffRules {

// What a cleaned currency name changes.
enum class Currency { None, Gold, Pearl, Coin, Crystal, Xp, Elite, QuestXp, BattlePoint };

// "" for a blank text; otherwise trimmed and lower-cased (invariant).
std::string Clean(std::string_view text);
// The cleaned name's kind; None for a name of no currency.
Currency CurrencyOf(std::string_view cleanedName);
// The names an offline grant may carry, in their table's order.
std::span<const std::string_view> OfflineCurrencies();
bool IsOfflineCurrency(std::string_view cleanedName);
// "npcdamage", "npchasarı" or "npchasari" once cleaned and without blanks and "_".
bool IsNpcDamageType(std::string_view text);
// The label of a currency name ("Altın", "İnci", ...); every other text, the battle-point
// names among them, is "BP".
std::string CurrencyLabel(std::string_view name);

// "premium_7", "premium_30", "premium_60", "premium_90" (any case, blanks around): their days;
// 0 for every other id.
int GetPremiumDaysFromItemId(std::string_view id);
// The canonical id of the many ways staff type a buff; any other text comes back cleaned.
std::string NormalizeBuffId(std::string_view typed);
// The canonical buff ids an offline grant may carry, in their table's order.
std::span<const std::string_view> OfflineBuffs();
bool IsOfflineBuff(std::string_view id);
// The Turkish name of a canonical buff id; any other id is its own label.
std::string BuffLabel(std::string_view id);

inline constexpr std::string_view ShipSkinPrefix = "ship_skin_";
// The design number of a "ship_skin_N" id; none when the rest is no 32-bit integer or the
// prefix is missing.
std::optional<int32_t> ShipSkinNumber(std::string_view id);

// Lower case (invariant), letters and digits only.
std::string NormalizeNpcName(std::string_view name);
struct ShipTypeMatch {
  std::optional<size_t> match;        // index into the ship types
  std::vector<std::string> similar;   // display names containing the query, each once, in order
};
// The first type whose normalised display or object name equals the normalised query; else
// the single type whose display name is the one similar name; similar names are those that
// contain a non-empty normalised query.
ShipTypeMatch MatchShipType(const std::vector<std::string>& types,
                            const std::function<std::string(const std::string&)>& displayName,
                            std::string_view query);

}  // namespace tdw::AdminStaffRules
