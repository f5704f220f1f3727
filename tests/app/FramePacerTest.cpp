// The main loop's pacing: the world's target when game code set one; "no limit" (-1) runs a
// client unpaced and leaves a server at its start-up rate.
#include <gtest/gtest.h>

#include "app/FramePacer.h"
#include "engine/World.h"

namespace tdw::app {
namespace {

TEST(FramePacer, FollowsTheTargetAndNoLimitMeansNone) {
  struct Case {
    int target, startUp;
    bool client;
    int paced;
  };
  const Case cases[] = {
      {240, 60, true, 240}, {30, 60, true, 30},  {75, 60, false, 75},  {5000, 60, true, FramePacer::kMaxFps},
      {-1, 60, true, 0},    {0, 60, true, 0},    {-1, 60, false, 60}, {-1, 30, false, 30},
  };
  for (const Case& c : cases) {
    engine::World w;
    w.SetTargetFrameRate(c.target);
    FramePacer pacer(c.startUp);
    pacer.Follow(w, c.startUp, c.client);
    EXPECT_EQ(pacer.fps(), c.paced) << c.target << (c.client ? " client" : " server");
    EXPECT_EQ(FramePacer::PacedRate(c.target, c.startUp, c.client), c.paced);
    EXPECT_GE(pacer.WaitNextFrame(), 0.0);
  }
}

}  // namespace
}  // namespace tdw::app
