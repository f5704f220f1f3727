#pragma once
// The rules of the timed buffs and supports, apart from their component so tests call them
// directly: the extension rule, Repairman John beside premium, the lookout tiers, the winter
// buffs' cap and lock, the hit-point bonus step and the HUD's time texts.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tdw {

inline constexpr int64_t SecondsPerDay = 86400;

// Added time starts from the later of now and the current end; days below 1 leave the end.
int64_t ExtendTimedEnd(int64_t end, int64_t now, int days);
// The same by minutes (the gain boosts); minutes at or below 0 leave the end.
int64_t ExtendTimedEndMinutes(int64_t end, int64_t now, int minutes);

// Repairman John's end after buying `days` of him. While premium runs John never ends before
// the premium expiry, and a purchase never shortens the time he already had.
int64_t RepairmanJohnEndAfterPurchase(int64_t johnEnd, int64_t premiumExpire, bool premiumActive, int64_t now,
                                      int days);

// Lookout tiers: "lookout_gold" 1, "lookout_pearl" 2; 1 sees 1.5 sea cells further, 2 and
// above 3.0, anything else 0.
int LookoutTierForItem(std::string_view itemId);
float LookoutCellsForTier(int tier);

// "x" and the value with at most two decimals, invariant: 1.5 gives "x1.5".
std::string FormatMultiplier(float value);
// M:SS under an hour, H:MM:SS from an hour on (the leading number unpadded).
std::string FormatBoostClock(int64_t seconds);
// H:MM:SS at any length (hours unpadded).
std::string FormatHoursClock(int64_t seconds);
// Whole numbers with dots between thousands (20000 gives "20.000").
std::string FormatGroupedAmount(int64_t value);

// --- winter buffs ---

enum class WinterBuff : int { None = -1, PolishedMuzzles = 0, BarricadedDeck = 1, FogWall = 2 };
inline constexpr int WinterBuffCount = 3;
inline constexpr int MaxStackDays = 14;
inline constexpr std::array<const char*, WinterBuffCount> WinterBuffIds{"polished_muzzles", "barricaded_deck",
                                                                       "fog_wall"};
inline constexpr std::array<const char*, WinterBuffCount> WinterBuffSaveKeys{
    "Buff_PolishedMuzzles", "Buff_BarricadedDeck", "Buff_FogWall"};

// The first buff whose id equals the item id or, followed by "_", begins it; None for an empty
// or unknown id.
WinterBuff WinterBuffForItem(std::string_view itemId);
// 0 while locked; otherwise 14 minus the whole days already ahead (a started day counts).
int WinterBuffBuyableDays(int64_t end, int64_t lock, int64_t now);

// The HUD slot of a running winter buff: the short text and the time of its body.
struct WinterSlotTexts {
  std::string shortText, time;
};
// Day, hour and "days" words come from the localisation table (their Turkish fallbacks here).
struct WinterTimeWords {
  std::string daysUnit = "gün", dayShort = "g", hourShort = "sa";
};
WinterSlotTexts WinterSlotTextsFor(int64_t secondsLeft, const WinterTimeWords& words);

// --- hit-point bonus ---

// The hit points after a maximum-hit-point bonus changes from `applied` to `newBonus`: the new
// maximum is at least 1; a living ship at (or above) its old maximum is set to the new one, a
// damaged one keeps its hit points within 1..new maximum; a dead ship's hit points stay.
struct HitPointBonusResult {
  int maxHp = 1;
  int currentHp = 0;
};
HitPointBonusResult ApplyHitPointBonus(int maxHp, int currentHp, bool dead, int applied, int newBonus);

}  // namespace tdw
