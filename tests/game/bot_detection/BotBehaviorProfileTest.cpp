// The behaviour numbers of synthetic move streams: destination cells and their cap, the 0.365
// lattice, the move intervals that count, the route cycle of a repeated loop, activity and the
// throttle, and the rates over the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/bot_detection/BotBehaviorProfile.h"

namespace tdw {
namespace {

TEST(BotProfile, CellsRepeatsAndTheLattice) {
  BotBehaviorProfile p(7, "Kaptan", 0);
  p.RecordMove(1, 3.2f, 4.7f);
  p.RecordMove(2, 3.9f, 4.1f);  // the same cell (3, 4)
  EXPECT_EQ(p.destRepeats, 1);
  EXPECT_EQ(p.visitedCells.size(), 1u);
  EXPECT_EQ(BotBehaviorProfile::CellKey(-0.5f, 2.0f), BotBehaviorProfile::CellKey(-1.0f, 2.99f));
  EXPECT_EQ(BotBehaviorProfile::CellKey(-0.5f, 2.0f), (uint64_t{0xFFFFFFFFu} << 32) | 2u);
  const struct {
    float x, y;
    bool aligned;
  } lattice[] = {{0.73f, -1.095f, true}, {0.74f, 0.0f, false}, {0.0f, 0.0f, true}, {0.365f * 7, 0.3664f, true},
                 {0.365f * 7, 0.3666f, false}};
  for (const auto& c : lattice) EXPECT_EQ(BotBehaviorProfile::OnGrid(c.x, c.y), c.aligned) << c.x << "," << c.y;
}

TEST(BotProfile, NewCellsStopAtTheCapWithoutCountingAsRepeats) {
  BotBehaviorProfile p(7, "", 0);
  for (int i = 0; i < 4096; ++i) p.RecordMove(i, static_cast<float>(i % 64) * 2, static_cast<float>(i / 64) * 2);
  ASSERT_EQ(p.visitedCells.size(), 4096u);
  EXPECT_EQ(p.destRepeats, 0);
  p.RecordMove(5000, 1000.5f, 1000.5f);  // a new cell past the cap
  p.RecordMove(5001, 1000.5f, 1000.5f);  // again: still not recorded, so no repeat
  EXPECT_EQ(p.visitedCells.size(), 4096u);
  EXPECT_EQ(p.destRepeats, 0);
  p.RecordMove(5002, 0.5f, 0.5f);  // an old cell still repeats
  EXPECT_EQ(p.destRepeats, 1);
  EXPECT_EQ(p.destTotal, 4099);
}

TEST(BotProfile, OnlyIntervalsBetweenZeroAndTenMinutesCount) {
  BotBehaviorProfile p(7, "", 0);
  // Kept: 10, 10, 10, 10, 20; left out: 600, 0 and -5.
  const double times[] = {0, 10, 20, 620, 630, 630, 625, 635, 655};
  for (double t : times) p.RecordMove(t, 0, 0);
  const BotFeatures f = p.ExtractFeatures(700);
  // Mean 12, deviation 4.
  EXPECT_NEAR(f[BotFeatures::MoveIntervalCv], 4.0 / 12.0, 1e-6);
  // The median is 10 and four lie within 1 of it.
  EXPECT_NEAR(f[BotFeatures::MoveIntervalRegularity], 0.8, 1e-6);
  // Four moves are too few for the interval features.
  BotBehaviorProfile q(8, "", 0);
  for (double t : {0.0, 1.0, 2.0, 3.0}) q.RecordMove(t, 0, 0);
  EXPECT_EQ(q.ExtractFeatures(10)[BotFeatures::MoveIntervalCv], 0.0f);
  EXPECT_EQ(q.ExtractFeatures(10)[BotFeatures::MoveIntervalRegularity], 0.0f);
}

TEST(BotProfile, ARepeatedLoopScoresARouteCycleNearOne) {
  BotBehaviorProfile loop(7, "", 0), wander(8, "", 0), few(9, "", 0);
  const float corners[][2] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
  for (int i = 0; i < 600; ++i) loop.RecordMove(i, corners[i % 4][0] + 0.01f * (i % 3), corners[i % 4][1]);
  EXPECT_GT(loop.ComputeRouteCycle(), 0.99f);
  for (int i = 0; i < 100; ++i) wander.RecordMove(i, static_cast<float>(i * 13 % 97), static_cast<float>(i * 29 % 89));
  EXPECT_LT(wander.ComputeRouteCycle(), 0.1f);
  for (int i = 0; i < 11; ++i) few.RecordMove(i, 0, 0);
  EXPECT_EQ(few.ComputeRouteCycle(), 0.0f) << "fewer than 12 moves";
  few.RecordMove(11, 0, 0);
  EXPECT_EQ(few.ComputeRouteCycle(), 1.0f);
}

// The interval and route numbers read the last 512 moves in the order they came, however many
// came: the same as a profile that was only ever given those moves.
TEST(BotProfile, TheMoveNumbersReadTheLastMovesInOrderWhateverTheirCount) {
  auto move = [](int i) {
    const double t = i * 2.5 + (i * 37 % 11) * 0.3;
    return BotBehaviorProfile::Move{t, static_cast<float>(i * 13 % 97), static_cast<float>(i * 29 % 89)};
  };
  for (int n : {5, 16, 17, 100, 511, 512, 513, 700, 1024, 1300}) {
    BotBehaviorProfile all(7, "", 0), last(8, "", 0);
    for (int i = 0; i < n; ++i) all.RecordMove(move(i).time, move(i).x, move(i).y);
    for (int i = std::max(0, n - BotBehaviorProfile::Cap); i < n; ++i) last.RecordMove(move(i).time, move(i).x, move(i).y);
    ASSERT_EQ(all.moves.size(), static_cast<size_t>(std::min(n, BotBehaviorProfile::Cap))) << n;
    const double now = move(n).time;
    const BotFeatures a = all.ExtractFeatures(now), b = last.ExtractFeatures(now);
    for (int f : {BotFeatures::MoveIntervalCv, BotFeatures::MoveIntervalRegularity, BotFeatures::RouteCycleScore})
      EXPECT_EQ(a[f], b[f]) << n << " moves, number " << f;
    EXPECT_GT(a[BotFeatures::MoveIntervalCv], 0.0f) << n;
  }
}

TEST(BotProfile, ThrottleTripsAreNoActivityAndRatesFollowTheSession) {
  BotBehaviorProfile p(7, "", 100);
  p.RecordAttack(130);
  for (int i = 0; i < 40; ++i) p.RecordThrottle();
  BotFeatures f = p.ExtractFeatures(400);  // 300 s: 5 minutes
  EXPECT_FLOAT_EQ(f[BotFeatures::LongestIdleRatio], 270.0f / 300.0f) << "the idle time keeps growing";
  EXPECT_FLOAT_EQ(f[BotFeatures::ActiveMinuteRatio], 1.0f / 5.0f);
  EXPECT_FLOAT_EQ(f[BotFeatures::AttacksPerMinute], 1.0f / 5.0f);
  EXPECT_FLOAT_EQ(f[BotFeatures::ThrottlePerHour], static_cast<float>(40 / (300.0 / 3600)));
  EXPECT_FLOAT_EQ(f[BotFeatures::SessionHours], static_cast<float>(300.0 / 3600));
  EXPECT_FLOAT_EQ(f[BotFeatures::ChatPerHour], 0.0f);
  p.RecordChat(140);
  p.RecordItem(150);
  f = p.ExtractFeatures(400);
  EXPECT_FLOAT_EQ(f[BotFeatures::LongestIdleRatio], 250.0f / 300.0f);
  EXPECT_FLOAT_EQ(f[BotFeatures::ChatPerHour], static_cast<float>(1 / (300.0 / 3600)));
  // A short session counts its chat over at least 0.02 hours.
  EXPECT_FLOAT_EQ(p.ExtractFeatures(110)[BotFeatures::ChatPerHour], 1 / 0.02f);
  // Spread of destinations: a square of side 40 around the origin.
  BotBehaviorProfile s(8, "", 0);
  for (auto [x, y] : {std::pair{-20.f, -20.f}, {20.f, -20.f}, {20.f, 20.f}, {-20.f, 20.f}}) s.RecordMove(1, x, y);
  EXPECT_FLOAT_EQ(s.ExtractFeatures(10)[BotFeatures::DestSpreadNorm], static_cast<float>(std::sqrt(800.0) / 40));
  EXPECT_FLOAT_EQ(s.ExtractFeatures(10)[BotFeatures::GridAlignRatio], 0.0f);
}

}  // namespace
}  // namespace tdw
