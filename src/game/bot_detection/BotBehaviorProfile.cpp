/*
 * Collects one account's timed reports into running counters and reduces them on request to the
 * numbers the score model reads. Every report that carries a time passes through Mark first, which
 * keeps the idle span and the active minutes; RecordMove then feeds both the move ring and the
 * session-wide sums. ExtractFeatures takes timing and route features from the last 512 moves at
 * most, and the other features from totals over the whole session. It changes nothing in the
 * profile, so it can run any number of times while reports go on.
 */
#include "game/bot_detection/BotBehaviorProfile.h"

#include <algorithm>
#include <cmath>

namespace tdw {

// ---- cells ------------------------------------------------------------------------------------

size_t BotCellSet::Slot(uint64_t key) const {
  // Fibonacci hashing spreads neighbouring cells over the table.
  const size_t mask = keys_.size() - 1;
  // Masking works only because the table size is a power of two (64, then doubled). The probe
  // needs a table that is not empty, and it ends because Insert keeps at least half of the slots
  // free.
  size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  while (used_[i] && keys_[i] != key) i = (i + 1) & mask;
  return i;
}

// The empty test must come first: with no slots, the mask in Slot would wrap round to the largest
// size_t and the probe would read outside the vectors.
bool BotCellSet::Contains(uint64_t key) const { return !keys_.empty() && used_[Slot(key)] && keys_[Slot(key)] == key; }

void BotCellSet::Grow() {
  std::vector<uint64_t> oldKeys = std::move(keys_);
  std::vector<uint8_t> oldUsed = std::move(used_);
  const size_t room = oldKeys.empty() ? 64 : oldKeys.size() * 2;
  keys_.assign(room, 0);
  used_.assign(room, 0);
  // A key's slot depends on the mask, so after doubling each key has to be placed again; copying
  // the slots across would make keys unfindable.
  for (size_t i = 0; i < oldKeys.size(); ++i) {
    if (!oldUsed[i]) continue;
    const size_t s = Slot(oldKeys[i]);
    keys_[s] = oldKeys[i];
    used_[s] = 1;
  }
}

// The first key gives 2 > 0 and allocates 64 slots; the 33rd gives 66 > 64 and doubles them to
// 128. Growing comes before Slot, since a slot found earlier would be stale after the rehash.
void BotCellSet::Insert(uint64_t key) {
  // At most half full: 4096 cells fit in 8192 slots.
  if ((count_ + 1) * 2 > keys_.size()) Grow();
  const size_t s = Slot(key);
  keys_[s] = key;
  used_[s] = 1;
  // Counted without a test, so a key inserted twice would count twice; RecordMove asks Contains
  // first.
  ++count_;
}

// ---- profile ----------------------------------------------------------------------------------

BotBehaviorProfile::BotBehaviorProfile(int account, std::string_view name, double now)
    : accountId(account), playerName(name), lastEventTime(now), sessionStart(now) {
  // An hour of minutes; a longer session grows the list by doubling, a few times a day.
  // (A day's room up front was 11 KiB for every account that ever moved, most of them in
  // sessions far shorter than a day.)
  activeMinutes.reserve(60);
  moves.reserve(FirstMoveRoom);
}

uint64_t BotBehaviorProfile::CellKey(float x, float y) {
  const auto cx = static_cast<int32_t>(std::floor(x));
  const auto cy = static_cast<int32_t>(std::floor(y));
  // Going through uint32_t stops a negative y from sign-extending over the x half. For example
  // (-0.5, 2.7) floors to (-1, 2) and gives 0xFFFFFFFF00000002.
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

bool BotBehaviorProfile::OnGrid(float x, float y) {
  const double u = x / GridStep;
  const double v = y / GridStep;
  // nearbyint rounds half to even in the default rounding mode.
  return std::fabs(u - std::nearbyint(u)) <= 0.004 && std::fabs(v - std::nearbyint(v)) <= 0.004;
}

void BotBehaviorProfile::Mark(double now) {
  // A time earlier than the last event moves neither the idle span nor lastEventTime, but its
  // minute is still entered below.
  if (now >= lastEventTime) {
    longestIdle = std::max(longestIdle, now - lastEventTime);
    lastEventTime = now;
  }
  const auto minute = static_cast<int64_t>(std::floor(now / 60.0));
  // Time normally moves forward, so a new minute is appended. A further event in the same minute
  // goes to the search, finds its entry and adds nothing.
  if (activeMinutes.empty() || minute > activeMinutes.back()) {
    activeMinutes.push_back(minute);
  } else {
    auto it = std::lower_bound(activeMinutes.begin(), activeMinutes.end(), minute);
    if (it == activeMinutes.end() || *it != minute) activeMinutes.insert(it, minute);
  }
}

void BotBehaviorProfile::RecordMove(double now, float x, float y) {
  Mark(now);
  // The list doubles up to Cap (16, 32, ... 512), then the oldest entry gives way.
  if (moves.size() < static_cast<size_t>(Cap)) moves.push_back({now, x, y});
  else moves[static_cast<size_t>(moveHead)] = {now, x, y};
  // The head advances during filling too, and is back at 0 after 512 moves. The 513th move then
  // overwrites slot 0 and leaves the head at 1, the oldest entry left.
  moveHead = (moveHead + 1) % Cap;
  ++moveCount;
  ++destTotal;
  const uint64_t cell = CellKey(x, y);
  // Once 4096 cells are held, new ones are no longer remembered: returns to them do not count as
  // repeats, while returns to known cells still do.
  if (visitedCells.Contains(cell)) ++destRepeats;
  else if (visitedCells.size() < BotCellSet::MaxCells) visitedCells.Insert(cell);
  sumX += x;
  sumY += y;
  sumXX += static_cast<double>(x) * x;
  sumYY += static_cast<double>(y) * y;
  if (OnGrid(x, y)) ++gridAligned;
}

void BotBehaviorProfile::RecordAttack(double now) {
  Mark(now);
  ++attackCount;
}

void BotBehaviorProfile::RecordChat(double now) {
  Mark(now);
  ++chatCount;
}

double BotBehaviorProfile::SessionSeconds(double now) const { return std::max(1.0, now - sessionStart); }

// Compares each destination with the one a fixed number of moves later. A route that repeats with
// that period gives a mean distance near 0 and a score near 1: A, B, A, B scores 1 at lag 2. A
// best mean of 2 units gives 1 - 2/8 = 0.75, and 8 units or more gives 0.
float BotBehaviorProfile::ComputeRouteCycle() const {
  const int n = std::min(moveCount, Cap);
  if (n < 12) return 0;
  // Oldest first, in contiguous arrays, so the distance loops below vectorise.
  alignas(32) float px[Cap];
  alignas(32) float py[Cap];
  const int oldest = moveCount > Cap ? moveHead : 0;
  for (int i = 0; i < n; ++i) {
    const int s = (oldest + i) % Cap;
    px[i] = moves[static_cast<size_t>(s)].x;
    py[i] = moves[static_cast<size_t>(s)].y;
  }
  double best = 1;
  // Capping the lag at half the moves leaves at least n/2 pairs in each mean: 12 moves try lags 2
  // to 6, 48 or more try up to 24.
  const int maxLag = std::min(24, n / 2);
  for (int lag = 2; lag <= maxLag; ++lag) {
    const int pairs = n - lag;
    float sum = 0;
    for (int k = 0; k < pairs; ++k) {
      const float dx = px[k + lag] - px[k];
      const float dy = py[k + lag] - py[k];
      sum += std::sqrt(dx * dx + dy * dy);
    }
    const double mean = static_cast<double>(sum) / pairs;
    best = std::min(best, std::min(1.0, mean / 8.0));
  }
  return static_cast<float>(1 - best);
}

BotFeatures BotBehaviorProfile::ExtractFeatures(double now) const {
  BotFeatures f;
  const double S = SessionSeconds(now);
  const double M = S / 60;
  const double H = S / 3600;
  const int n = std::min(moveCount, Cap);
  if (n >= 5) {
    std::array<double, Cap> d;
    int k = 0;
    const int oldest = moveCount > Cap ? moveHead : 0;
    for (int i = 1; i < n; ++i) {
      const double gap = moves[static_cast<size_t>((oldest + i) % Cap)].time -
                         moves[static_cast<size_t>((oldest + i - 1) % Cap)].time;
      // Gaps of zero or less and pauses of ten minutes or longer are left out, so that a break
      // does not swamp the rhythm of the other moves.
      if (gap > 0 && gap < 600) d[static_cast<size_t>(k++)] = gap;
    }
    if (k >= 4) {
      double sum = 0;
      for (int i = 0; i < k; ++i) sum += d[static_cast<size_t>(i)];
      const double mu = sum / k;
      if (mu > 0.0001) {
        double var = 0;
        for (int i = 0; i < k; ++i) var += (d[static_cast<size_t>(i)] - mu) * (d[static_cast<size_t>(i)] - mu);
        f[BotFeatures::MoveIntervalCv] = static_cast<float>(std::sqrt(var / k) / mu);
      }
      // The median alone: no full sort.
      std::nth_element(d.begin(), d.begin() + k / 2, d.begin() + k);
      // For an even count this is the upper of the two middle gaps (k = 4 takes the third
      // smallest). The selection reorders d, which does no harm because the loop below only
      // counts.
      const double m = d[static_cast<size_t>(k / 2)];
      if (m > 0.0001) {
        int close = 0;
        for (int i = 0; i < k; ++i)
          if (std::fabs(d[static_cast<size_t>(i)] - m) <= 0.1 * m) ++close;
        f[BotFeatures::MoveIntervalRegularity] = static_cast<float>(static_cast<double>(close) / k);
      }
    }
  }
  f[BotFeatures::MovesPerMinute] = static_cast<float>(moveCount / std::max(1.0, M));
  f[BotFeatures::AttacksPerMinute] = static_cast<float>(attackCount / std::max(1.0, M));
  f[BotFeatures::ActiveMinuteRatio] =
      static_cast<float>(std::min(1.0, static_cast<double>(activeMinutes.size()) / std::max(1.0, std::floor(M))));
  // longestIdle is updated only when the next event arrives, so the silence still running is
  // compared here as well.
  f[BotFeatures::LongestIdleRatio] = static_cast<float>(std::min(1.0, std::max(longestIdle, now - lastEventTime) / S));
  if (destTotal > 0) {
    const double N = destTotal;
    f[BotFeatures::DestRepeatRatio] = static_cast<float>(destRepeats / N);
    // Variance as the mean of squares less the square of the mean; rounding can push it slightly
    // below zero, which would make the square root NaN.
    const double varX = std::max(0.0, sumXX / N - (sumX / N) * (sumX / N));
    const double varY = std::max(0.0, sumYY / N - (sumY / N) * (sumY / N));
    f[BotFeatures::DestSpreadNorm] = static_cast<float>(std::min(1.0, std::sqrt(varX + varY) / 40));
    f[BotFeatures::GridAlignRatio] = static_cast<float>(gridAligned / N);
  }
  f[BotFeatures::SessionHours] = static_cast<float>(H);
  // The floor of 0.02 hours (72 seconds) keeps one early message from becoming a huge hourly rate.
  f[BotFeatures::ChatPerHour] = static_cast<float>(chatCount / std::max(0.02, H));
  f[BotFeatures::ThrottlePerHour] = static_cast<float>(throttleTrips / std::max(0.02, H));
  f[BotFeatures::RouteCycleScore] = ComputeRouteCycle();
  return f;
}

}  // namespace tdw
