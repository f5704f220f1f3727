// The boot object's trimmer works on the interface toolkit of its world.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/network/DedicatedServerTrim.h"
#include "ui/Canvas.h"
#include "ui/UiSystem.h"

namespace tdw {
namespace {

// Boots the trimmer in a batch-mode world, adds a canvas, then calls one tick by hand to show that
// the rebuild hook has left the registry for the trimmer and that the canvas is disabled.
TEST(DedicatedServerUi, TrimmerTakesTheToolkitsRebuildHookAndSwitchesCanvasesOff) {
  engine::WorldOptions o;
  o.batchMode = true;
  engine::World server(o);
  engine::World::Scope scope(server);
  BootDedicatedServerTrim(server);
  auto* trim = server.Find(DedicatedServer::kBootObjectName)->GetComponent<CanvasTrimmer>();
  ASSERT_NE(trim, nullptr);
  ui::Canvas* canvas = ui::CreateCanvas(server, "Hud");
  // Without a hook here, the emptiness check after the tick would prove nothing.
  ASSERT_FALSE(ui::CanvasUpdateRegistry::Of(server).willRenderCanvases.empty());
  trim->Tick(0);
  EXPECT_FALSE(trim->uiFieldMissing);
  EXPECT_TRUE(ui::CanvasUpdateRegistry::Of(server).willRenderCanvases.empty());
  EXPECT_FALSE(trim->uiUpdate.empty());
  EXPECT_FALSE(canvas->enabled());
}

}  // namespace
}  // namespace tdw
