/*
 * Checks how frame times are condensed into mean, 99th percentile and maximum, and how a
 * statistics sample survives being written as text. The summary is tried on tiny lists and on long
 * ones with spikes. A sample is then formatted, parsed back from within a log line and compared
 * field by field. The memory reading is taken from the running test process.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "game/load_test/ServerLoadStats.h"

namespace tdw {
namespace {

TEST(ServerLoadStats, FrameSummaryTakesMeanNearestRankP99AndMax) {
  struct Case {
    std::vector<double> ms;
    double mean, p99, max;
  } cases[] = {
      {{}, 0, 0, 0},
      {{4}, 4, 4, 4},
      {{1, 2, 3, 4}, 2.5, 4, 4},
  };
  // Nearest rank picks a frame that occurred and never interpolates: for four frames the rank is
  // 3.96 rounded up, so p99 is 4.
  for (const auto& c : cases) {
    auto s = FrameTimeSummary::Of(c.ms);
    EXPECT_DOUBLE_EQ(s.meanMs, c.mean);
    EXPECT_DOUBLE_EQ(s.p99Ms, c.p99);
    EXPECT_DOUBLE_EQ(s.maxMs, c.max);
  }
  // 200 frames, two slow ones: the 99th percentile is the 198th smallest, below both spikes.
  std::vector<double> ms(200);
  std::iota(ms.begin(), ms.end(), 1.0);
  // The spikes overwrite 11 and 21, leaving 198 ordinary values whose largest is 200.
  ms[10] = 500;
  ms[20] = 900;
  auto s = FrameTimeSummary::Of(ms);
  EXPECT_DOUBLE_EQ(s.maxMs, 900);
  EXPECT_DOUBLE_EQ(s.p99Ms, 200);
  std::vector<double> flat(300, 2.0);
  flat[0] = 40;  // one spike in 300 frames stays out of the 99th percentile
  EXPECT_DOUBLE_EQ(FrameTimeSummary::Of(flat).p99Ms, 2.0);
}

TEST(ServerLoadStats, LineReadsBackInsideALogLine) {
  LoadStatsSample s;
  s.seconds = 5.01;
  s.frames = 301;
  s.meanMs = 2.125;
  s.p99Ms = 7.5;
  s.maxMs = 30.25;
  s.connections = 250;
  s.online = 249;
  s.connects = 251;
  s.peerDisconnects = 1;
  s.sentBytesPerClientSecond = 67000;
  s.residentKb = 123456;
  s.queuedKb = 4321;
  LoadStatsSample back;
  ASSERT_TRUE(LoadStatsSample::Parse("[2024-01-01 10:00:00.000] [info] " + s.Line(), back));
  EXPECT_EQ(back.frames, 301);
  EXPECT_DOUBLE_EQ(back.p99Ms, 7.5);
  EXPECT_DOUBLE_EQ(back.maxMs, 30.25);
  EXPECT_EQ(back.connections, 250);
  EXPECT_EQ(back.online, 249);
  EXPECT_EQ(back.connects, 251u);
  EXPECT_EQ(back.peerDisconnects, 1u);
  EXPECT_DOUBLE_EQ(back.sentBytesPerClientSecond, 67000);
  EXPECT_EQ(back.residentKb, 123456u);
  EXPECT_EQ(back.queuedKb, 4321u);

  // Lines without a complete, numeric set of figures must be refused.
  for (const char* other : {"[info] [LoadTest] something else", "[LoadTest] figures seconds=1 frames=x", ""})
    EXPECT_FALSE(LoadStatsSample::Parse(other, back)) << other;
}

TEST(ServerLoadStats, ResidentMemoryIsReadForThisProcess) { EXPECT_GT(ServerLoadStats::ResidentKb(), 0u); }

}  // namespace
}  // namespace tdw
