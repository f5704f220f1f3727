#pragma once
// What the server remembers of one account's behaviour in its session: the last 512 move
// orders, counters and running sums. The move ring starts with room for 16 moves and doubles
// up to its 512 (a short session's few moves cost little); the list of active minutes grows
// with the session (by doubling, from an hour's room). A report on a warm profile allocates
// nothing but those lists' rare doublings.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/bot_detection/BotFeatures.h"

namespace tdw {

// The destination cells of a profile: open addressing over 64-bit keys, grown by doubling
// up to the room of 4096 cells, so a repeated cell costs one probe and no allocation.
class BotCellSet {
 public:
  static constexpr size_t MaxCells = 4096;
  bool Contains(uint64_t key) const;
  // Adds a key that is not in the set.
  void Insert(uint64_t key);
  size_t size() const { return count_; }

 private:
  size_t Slot(uint64_t key) const;
  void Grow();
  std::vector<uint64_t> keys_;
  std::vector<uint8_t> used_;
  size_t count_ = 0;
};

class BotBehaviorProfile {
 public:
  static constexpr int Cap = 512;
  static constexpr double GridStep = 0.365;

  static constexpr size_t FirstMoveRoom = 16;

  // One move order: when, and where to.
  struct Move {
    double time = 0;
    float x = 0;
    float y = 0;
  };

  int accountId = 0;
  std::string playerName;
  // The last min(moveCount, Cap) moves: in order while fewer than Cap arrived, then a ring
  // whose oldest entry is at moveHead.
  std::vector<Move> moves;
  int moveCount = 0;
  int moveHead = 0;
  int attackCount = 0;
  double lastEventTime = 0;
  double longestIdle = 0;
  double sessionStart = 0;
  int chatCount = 0;
  int throttleTrips = 0;
  std::vector<int64_t> activeMinutes;  // sorted, no repeats
  BotCellSet visitedCells;
  int destTotal = 0;
  int destRepeats = 0;
  double sumX = 0, sumY = 0, sumXX = 0, sumYY = 0;
  int gridAligned = 0;

  BotBehaviorProfile(int account, std::string_view name, double now);

  // The activity mark of every report but the throttle.
  void Mark(double now);
  void RecordMove(double now, float x, float y);
  void RecordAttack(double now);
  void RecordChat(double now);
  void RecordItem(double now) { Mark(now); }
  void RecordThrottle() { ++throttleTrips; }

  double SessionSeconds(double now) const;
  BotFeatures ExtractFeatures(double now) const;
  float ComputeRouteCycle() const;

  // Key of the cell of a destination: floored x high, floored y low.
  static uint64_t CellKey(float x, float y);
  static bool OnGrid(float x, float y);
};

}  // namespace tdw
