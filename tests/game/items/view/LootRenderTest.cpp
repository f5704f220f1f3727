// What a player sees of the loot: a client world drawing a chest of each kind in its idle
// loop, one opening, and the three kinds of glitter over the sea, rendered headless to
// loot_on_sea.png under the test's folder.
#include <gtest/gtest.h>

#include "game/network/GameModules.h"
#include "game/items/LootRig.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Renderer.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tdw {
namespace {

TEST(LootRender, ChestsAndGlitterShowTheirFramesOverTheSea) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.name = "client";
  o.dataPath = engine::SourceDataDir();
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  GameModules::InstallTemplates(w);
  LootTables::Install(w, test::ShippedLootTables());
  auto* g = render::Graphics::Open(w, {.width = 320, .height = 160, .headless = true});
  ASSERT_NE(g, nullptr);
  auto* cam = w.CreateObject("Main Camera")->AddComponent<render::Camera>();
  cam->orthographicSize = 0.8f;
  const auto* t = LootTables::Instance();
  std::vector<ChestOnline*> chests;
  const char* kinds[] = {"chest_wooden", "chest_iron", "chest_golden", "chest_golden"};
  for (int i = 0; i < 4; ++i) {
    auto* go = w.Instantiate(ChestOnline::kPrefabName);
    go->transform().SetPosition({-1.2f + 0.8f * static_cast<float>(i), 0.3f, 0});
    auto* c = go->GetComponent<ChestOnline>();
    c->definition = t->GetChest(kinds[i]);
    chests.push_back(c);
  }
  chests[3]->playingOpenAnim = true;  // the last one opens
  const char* glitters[] = {"gold_coin", "amber", "pearl_shell"};
  for (int i = 0; i < 3; ++i) {
    auto* go = w.Instantiate(GlitterPickupOnline::kPrefabName);
    go->transform().SetPosition({-0.6f + 0.6f * static_cast<float>(i), -0.4f, 0});
    go->GetComponent<GlitterPickupOnline>()->definition = t->GetGlitter(glitters[i]);
  }
  for (int f = 0; f < 20; ++f) w.Step(1.0 / 30);
  // The idle loop turns round; the opening stops on its last frame.
  EXPECT_EQ(chests[0]->shownFrame.rfind("Loot/chest_wooden_idle_", 0), 0u);
  EXPECT_EQ(chests[3]->shownFrame, t->GetChest("chest_golden")->openFrames.back());
  EXPECT_FALSE(chests[3]->playingOpenAnim);
  g->RenderFrame();
  const auto out = dir.path() / "loot_on_sea.png";
  ASSERT_TRUE(g->SaveScreenshot(out));
  EXPECT_TRUE(std::filesystem::exists(out));
  auto frame = g->renderer().Capture();
  // The first chest is drawn around its place (x -1.2: column 40); the left edge is sea.
  const auto sea = cam->backgroundColor.To32();
  auto isSea = [&](int x, int y) {
    const auto p = frame->GetPixel32(x, y);
    return p.r == sea.r && p.g == sea.g && p.b == sea.b;
  };
  int drawn = 0, edge = 0;
  for (int y = 0; y < 160; ++y) {
    for (int x = 30; x < 50; ++x) drawn += isSea(x, y) ? 0 : 1;
    edge += isSea(2, y) ? 0 : 1;
  }
  EXPECT_GT(drawn, 200);
  EXPECT_EQ(edge, 0);
  if (const char* keep = std::getenv("TDW_KEEP_PNG")) std::filesystem::copy_file(out, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace tdw
