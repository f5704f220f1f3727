#pragma once
// A world holding the authored world maps, built as the module list builds them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/WorldMapData.h"

namespace tdw::test {

inline std::unique_ptr<engine::World> MakeMapsWorld(engine::WorldOptions o) {
  auto w = std::make_unique<engine::World>(std::move(o));
  w->EnableLogCapture(true);
  EXPECT_TRUE(EnsureWorldMaps(*w));
  return w;
}

inline std::unique_ptr<engine::World> MakeMapsWorld(bool batchMode = true) {
  engine::WorldOptions o;
  o.name = batchMode ? "server" : "client";
  o.batchMode = batchMode;
  o.noGraphics = batchMode;
  return MakeMapsWorld(std::move(o));
}

}  // namespace tdw::test
