#pragma once
// The admin console's actions on players and on the server: currencies, battle points,
// experience and items given and taken, kick, ban and mute, heal, respawn, the maximum level,
// invisibility, teleport, buffs, staff roles and the manual restart. Main thread only (the
// console hands its requests there); the load-test runs call Teleport with their own actor.
//
// Every action checks its input against the caps below before it changes anything, acts
// through the owning component's server operations, writes one "admin.*" audit event with
// the actor, and answers a Result with a Turkish and an English text. Money and item changes
// run inside an activity-log context with the source "admin_console" and the actor, so their
// journal entries name both.
#include <cstdint>
#include <string>
#include <string_view>

namespace tdw::AdminConsoleOps {

struct Result {
  bool ok = false;
  std::string message;    // Turkish
  std::string messageEn;  // English
};
Result Ok(std::string message, std::string messageEn);
Result Fail(std::string message, std::string messageEn);

inline constexpr int64_t MaxCurrencyPerAction = 1000000000;
inline constexpr int32_t MaxItemsPerAction = 10000;
inline constexpr int32_t MaxPunishMinutes = 525600;
inline constexpr int32_t MaxBuffDays = 3650;
inline constexpr double MaxTeleportCoord = 100000.0;
inline constexpr int32_t MaxTakePerAction = 1000000000;

// Missing or empty gives ""; line breaks become spaces, hidden and control characters go
// (the player-text gate), then trimmed and cut to `max` characters.
std::string Trim(std::string_view text, size_t max);
// The unit a currency code names ("gold", "pearl", "coin", "crystal", "xp", "questxp",
// "elite", "bp"), trimmed and compared in lower case; "" for any other code.
std::string CleanCurrency(std::string_view code);
bool IsWalletCurrency(std::string_view unit);

Result GiveCurrency(int accountId, std::string_view currency, int64_t amount, std::string_view actor);
Result TakeCurrency(int accountId, std::string_view currency, int64_t amount, std::string_view actor);
Result MoveCurrency(int accountId, std::string_view currency, int64_t amount, std::string_view actor, bool give);
// Online, from a ship kept after a disconnect, or on the save file of an offline account.
Result MoveBattlePoint(int accountId, int64_t amount, std::string_view actor, bool give);

Result GiveItem(int accountId, std::string_view itemId, int32_t amount, std::string_view actor);
Result TakeItem(int accountId, std::string_view itemId, int32_t amount, std::string_view actor);
Result MoveItem(int accountId, std::string_view itemId, int32_t amount, std::string_view actor, bool give);

Result Kick(int accountId, std::string_view reason, std::string_view actor);
Result Ban(int accountId, int32_t minutes, std::string_view reason, std::string_view actor);
Result Mute(int accountId, int32_t minutes, std::string_view reason, std::string_view actor);
Result Unban(int accountId, std::string_view actor);
Result Unmute(int accountId, std::string_view actor);

Result HealFull(int accountId, std::string_view actor);
Result Respawn(int accountId, std::string_view actor);
Result MaxLevel(int accountId, std::string_view actor);
Result SetInvisible(int accountId, bool state, std::string_view actor);
// The target map (its layer as the map location adjusts it) and its bounds are settled
// before anything moves: a refused teleport leaves the ship on its old map and position.
Result Teleport(int accountId, float x, float y, int32_t mapNumber, int32_t mapLayer, std::string_view actor);
Result ApplyBuff(int accountId, std::string_view buffId, int32_t days, std::string_view actor);
Result ClearBuffs(int accountId, std::string_view actor);

Result SetStaffRole(int accountId, int32_t role, std::string_view actor);
// The restart manager's one manual countdown, the staff commands' own.
Result RestartServer(int32_t seconds, std::string_view actor);
Result CancelRestart(std::string_view actor);

}  // namespace tdw::AdminConsoleOps
