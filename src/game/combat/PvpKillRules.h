#pragma once
// The numbers of player kills and of the anti-farming counters, apart from the component
// that calls them: pair keys, the game day, the kill's battle-point share, the refusal table
// of a kill and the text form of the two daily counter files.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/common/ServerAuditLog.h"

namespace tdw::PvpKillRules {

inline constexpr double FarmGuardWindowSeconds = 900.0;
inline constexpr int FarmGuardHitThreshold = 15;
inline constexpr int FarmGuardBpKillsPerPairPerDay = 3;
inline constexpr int64_t PlayerDamageRankCapPerPairPerDay = 1000000;
inline constexpr int KillBattlePoints = 20;
inline constexpr size_t FarmGuardPruneAbove = 4000;
inline constexpr size_t DailyKillPruneAbove = 20000;
inline constexpr double RankDamageSaveSeconds = 10.0;
// Seconds added to the killer's flight time while an early claim stands.
inline constexpr double LateCreditExtraSeconds = 3.0;

// Symmetric: the smaller account in the upper half, the larger as unsigned in the lower.
int64_t FarmGuardPairKey(int a, int b);
// The killer in the upper half, the victim as unsigned in the lower: (5, 7) -> 21474836487.
int64_t FarmGuardDirectionalKey(int killer, int victim);

// Whole days from 0001-01-01 00:00 to the UTC time less the daily restart time.
int GameDay(std::chrono::system_clock::time_point utc, int restartHour, int restartMinute);

// A paid kill's battle points per head for n sharers (the killer and its mates on the map).
int KillShare(int sharers);

// What a kill decision looks at, in the order of its table.
struct KillFacts {
  bool sameGuild = false;  // both guild components, killer's guild 1 or more and equal
  bool sameIp = false;     // both profiles and one address
  bool sameGroup = false;  // both profiles and one group
  bool profileMissing = false;
};
struct Refusal {
  std::string_view reason;  // "same_guild", "same_ip", "same_group", "daily_pair_limit"
  std::string text;
  AuditSeverity severity = AuditSeverity::Notice;
};
enum class KillPay { Refused, PaidUncounted, Paid };
struct KillVerdict {
  KillPay pay = KillPay::Paid;
  std::optional<Refusal> refusal;
};
// First match wins; `dailyAllows` is asked (and counts the kill) only when every earlier test
// passed and both profiles exist.
template <typename DailyCheck>
KillVerdict DecideKill(const KillFacts& f, DailyCheck&& dailyAllows);
Refusal SameGuildRefusal();
Refusal SameIpRefusal();
Refusal SameGroupRefusal();
Refusal DailyLimitRefusal();

// The victim label of the activity texts: name, " · ", account ("?" without a profile).
std::string VictimLabel(std::string_view name, std::optional<int> accountId);
// The refused kill's activity message and its data object.
std::string BlockedMessage(std::string_view victimLabel, const Refusal& r);
std::string BlockedData(int victimAccountId, std::string_view reason);

// One daily counter: the game day of the entry and what was counted that day.
struct DayCount {
  int day = 0;
  int64_t count = 0;
};
using DailyTable = std::unordered_map<int64_t, DayCount>;

// Reads the lines of a counter file into the table: three fields separated by single spaces,
// a 64-bit key, a 32-bit day equal to today and a count (32-bit unless wideCount). Other
// lines are skipped.
void ParseCounterText(std::string_view text, int today, bool wideCount, DailyTable& into);
// The file text of the entries of today, one "key day count\n" line each.
std::string FormatCounterText(const DailyTable& table, int today, size_t charsPerEntry);

// --- template body ---
template <typename DailyCheck>
KillVerdict DecideKill(const KillFacts& f, DailyCheck&& dailyAllows) {
  if (f.sameGuild) return {KillPay::Refused, SameGuildRefusal()};
  if (!f.profileMissing && f.sameIp) return {KillPay::Refused, SameIpRefusal()};
  if (!f.profileMissing && f.sameGroup) return {KillPay::Refused, SameGroupRefusal()};
  if (f.profileMissing) return {KillPay::PaidUncounted, std::nullopt};
  if (!dailyAllows()) return {KillPay::Refused, DailyLimitRefusal()};
  return {KillPay::Paid, std::nullopt};
}

}  // namespace tdw::PvpKillRules
