/*
 * Holds the arithmetic and text handling behind player-kill rewards, with no state of its own. Key
 * functions pack two account numbers into one 64-bit table key, GameDay stamps entries with a day,
 * and the counter functions turn a daily table into text and back, keeping just the entries of the
 * day passed in. The refusal builders feed DecideKill, and their text ends up in BlockedMessage.
 */
#include "game/combat/PvpKillRules.h"

#include <charconv>
#include <cmath>

namespace tdw::PvpKillRules {

namespace {
// Both halves pass through uint32_t so a negative lower number cannot sign-extend over the upper
// half: (1, -1) gives 8589934591, with the upper half still 1.
int64_t Compose(int upper, int lower) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(upper)) << 32) |
                              static_cast<uint64_t>(static_cast<uint32_t>(lower)));
}

// Succeeds only when the number uses up the entire field: "12x", an empty field or a value too
// large for T all fail.
template <typename T>
bool ParseWhole(std::string_view s, T& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

int64_t FarmGuardPairKey(int a, int b) { return a <= b ? Compose(a, b) : Compose(b, a); }

int64_t FarmGuardDirectionalKey(int killer, int victim) { return Compose(killer, victim); }

int GameDay(std::chrono::system_clock::time_point utc, int restartHour, int restartMinute) {
  using namespace std::chrono;
  // Moving the clock back makes the day change at the restart time: with a restart at 05:00, 04:59
  // UTC still belongs to the previous game day.
  const auto shifted = utc - hours(restartHour) - minutes(restartMinute);
  const auto day = floor<days>(shifted);
  constexpr sys_days origin = year(1) / January / 1;
  return static_cast<int>((day - origin).count());
}

int KillShare(int sharers) {
  if (sharers <= 1) return KillBattlePoints;
  // Rounds up, so three sharers get 7 each (20 / 3 = 6.67) and the sum may pass KillBattlePoints.
  return static_cast<int>(std::ceil(static_cast<float>(KillBattlePoints) / static_cast<float>(sharers)));
}

Refusal SameGuildRefusal() { return {"same_guild", "aynı filo", AuditSeverity::Notice}; }
Refusal SameIpRefusal() { return {"same_ip", "aynı IP adresi", AuditSeverity::Alert}; }
Refusal SameGroupRefusal() { return {"same_group", "aynı grup", AuditSeverity::Notice}; }
Refusal DailyLimitRefusal() {
  return {"daily_pair_limit", "bu oyuncu bugün " + std::to_string(FarmGuardBpKillsPerPairPerDay) + " kezden fazla batırıldı",
          AuditSeverity::Notice};
}

std::string VictimLabel(std::string_view name, std::optional<int> accountId) {
  std::string s(name);
  s += " · ";
  s += accountId ? std::to_string(*accountId) : std::string("?");
  return s;
}

std::string BlockedMessage(std::string_view victimLabel, const Refusal& r) {
  std::string s = "+0 BP · ";
  s += victimLabel;
  s += " · ";
  s += r.text;
  return s;
}

std::string BlockedData(int victimAccountId, std::string_view reason) {
  return "{\"victimAcc\":" + std::to_string(victimAccountId) + ",\"reason\":" + ServerAuditLog::JsonString(reason) + "}";
}

void ParseCounterText(std::string_view text, int today, bool wideCount, DailyTable& into) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view fields[3];
    int n = 0;
    size_t start = 0;
    bool tooMany = false;
    // Empty fields count, so a doubled or trailing space shifts or adds a field and the line is
    // dropped.
    for (;;) {
      const size_t sp = line.find(' ', start);
      const std::string_view f = line.substr(start, sp == std::string_view::npos ? std::string_view::npos : sp - start);
      if (n == 3) {
        tooMany = true;
        break;
      }
      fields[n++] = f;
      if (sp == std::string_view::npos) break;
      start = sp + 1;
    }
    if (tooMany || n != 3) continue;
    int64_t key = 0;
    int32_t day = 0;
    int64_t count = 0;
    if (!ParseWhole(fields[0], key) || !ParseWhole(fields[1], day)) continue;
    if (wideCount) {
      if (!ParseWhole(fields[2], count)) continue;
    } else {
      // Parsing into 32 bits rejects the line when the count is above 2147483647, rather than
      // cutting it down.
      int32_t narrow = 0;
      if (!ParseWhole(fields[2], narrow)) continue;
      count = narrow;
    }
    if (day != today) continue;
    // A key that is already in the table is overwritten, so the last of several lines with one key
    // wins.
    into[key] = {today, count};
  }
}

std::string FormatCounterText(const DailyTable& table, int today, size_t charsPerEntry) {
  std::string out;
  out.reserve(table.size() * charsPerEntry);
  // The longest 64-bit value takes 20 characters with its sign, so to_chars always has room.
  char buf[24];
  for (const auto& [key, v] : table) {
    if (v.day != today) continue;
    auto put = [&](auto value) {
      auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
      (void)ec;
      out.append(buf, p);
    };
    put(key);
    out += ' ';
    put(v.day);
    out += ' ';
    put(v.count);
    out += '\n';
  }
  return out;
}

}  // namespace tdw::PvpKillRules
