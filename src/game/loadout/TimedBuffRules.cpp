/*
 * Pure calculations for timed buffs: new end times after a purchase, item ids mapped to tiers and
 * buffs, display texts, and the hit-point step. Times are whole seconds, and the caller passes in
 * the present time, so nothing here reads a clock or keeps state.
 */
#include "game/loadout/TimedBuffRules.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "game/common/Saturating.h"
#include "util/NumberFormat.h"

namespace tdw {

int64_t ExtendTimedEnd(int64_t end, int64_t now, int days) {
  if (days < 1) return end;
  // A lapsed buff restarts from now instead of losing the gap: end 400, now 1000 and one day give
  // 87400. The sum saturates rather than overflowing.
  return AddSaturating(std::max(end, now), static_cast<int64_t>(days) * SecondsPerDay);
}

int64_t ExtendTimedEndMinutes(int64_t end, int64_t now, int minutes) {
  if (minutes <= 0) return end;
  return AddSaturating(std::max(end, now), static_cast<int64_t>(minutes) * 60);
}

int64_t RepairmanJohnEndAfterPurchase(int64_t johnEnd, int64_t premiumExpire, bool premiumActive, int64_t now,
                                      int days) {
  if (days < 1) return johnEnd;
  const int64_t extended = ExtendTimedEnd(johnEnd, now, days);
  // With one day of John left, ten of premium and three bought, the extension reaches day four and
  // the result is day ten. Without active premium it stays day four.
  return premiumActive ? std::max(premiumExpire, extended) : extended;
}

int LookoutTierForItem(std::string_view itemId) {
  if (itemId == "lookout_gold") return 1;
  if (itemId == "lookout_pearl") return 2;
  return 0;
}

float LookoutCellsForTier(int tier) {
  if (tier == 1) return 1.5f;
  if (tier >= 2) return 3.0f;
  return 0.0f;
}

std::string FormatMultiplier(float value) { return "x" + util::ToText(value, "0.##"); }

// Negative time shows as 0:00; 65 gives "1:05" and 3725 gives "1:02:05".
std::string FormatBoostClock(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  const int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0) return fmt::format("{}:{:02}:{:02}", h, m, s);
  return fmt::format("{}:{:02}", m, s);
}

std::string FormatHoursClock(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  return fmt::format("{}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string FormatGroupedAmount(int64_t value) {
  util::NumberCulture dots;
  dots.decimalSeparator = ",";
  dots.groupSeparator = ".";
  return util::ToText(value, "#,0", dots);
}

WinterBuff WinterBuffForItem(std::string_view itemId) {
  if (itemId.empty()) return WinterBuff::None;
  for (int i = 0; i < WinterBuffCount; ++i) {
    const std::string_view id = WinterBuffIds[static_cast<size_t>(i)];
    if (itemId == id) return static_cast<WinterBuff>(i);
    // The underscore must follow directly: "fog_wall_3" matches, "fog_wallet" does not. The size
    // test keeps the index inside the id.
    if (itemId.size() > id.size() && itemId.starts_with(id) && itemId[id.size()] == '_')
      return static_cast<WinterBuff>(i);
  }
  return WinterBuff::None;
}

int WinterBuffBuyableDays(int64_t end, int64_t lock, int64_t now) {
  if (now < lock) return 0;
  const int64_t left = std::max<int64_t>(0, SubSaturating<int64_t>(end, now));
  // Rounds up: 86401 seconds left count as two days, so 12 of the 14 can be bought. An expired
  // buff counts as zero days ahead.
  const int64_t ahead = (left + SecondsPerDay - 1) / SecondsPerDay;
  return static_cast<int>(std::clamp<int64_t>(MaxStackDays - ahead, 0, MaxStackDays));
}

WinterSlotTexts WinterSlotTextsFor(int64_t secondsLeft, const WinterTimeWords& words) {
  WinterSlotTexts t;
  if (secondsLeft < SecondsPerDay) {
    t.shortText = t.time = FormatHoursClock(secondsLeft);
    return t;
  }
  // The short text rounds days up while the body splits them exactly: 90000 seconds give 2 days in
  // the short text, but 1 day and 1 hour in the body.
  const int64_t daysUp = (secondsLeft + SecondsPerDay - 1) / SecondsPerDay;
  const int64_t daysDown = secondsLeft / SecondsPerDay;
  const int64_t hours = secondsLeft % SecondsPerDay / 3600;
  t.shortText = fmt::format("{} {}", daysUp, words.daysUnit);
  t.time = fmt::format("{}{} {}{}", daysDown, words.dayShort, hours, words.hourShort);
  return t;
}

HitPointBonusResult ApplyHitPointBonus(int maxHp, int currentHp, bool dead, int applied, int newBonus) {
  // Swaps the bonuses in 64 bits: maximum 1500 with 500 applied and 800 new gives 1800.
  const int64_t raised = static_cast<int64_t>(maxHp) + newBonus - applied;
  HitPointBonusResult r;
  r.maxHp = static_cast<int>(std::clamp<int64_t>(raised, 1, std::numeric_limits<int32_t>::max()));
  r.currentHp = currentHp;
  // Must come before the clamp below, whose lower bound of 1 would bring a dead ship back to life.
  if (dead) return r;
  // Fullness is judged against the old maximum: 1500 of 1500 becomes 1800 of 1800, while 600 stays
  // 600.
  if (currentHp >= maxHp) r.currentHp = r.maxHp;
  else r.currentHp = std::clamp(currentHp, 1, r.maxHp);
  return r;
}

}  // namespace tdw
