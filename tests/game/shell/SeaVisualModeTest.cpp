/*
 * Checks the switch between the flat and the three-dimensional sea, from the stored setting to the
 * pixels drawn. Switching on puts one shared material on the sea renderers of a small map scene,
 * and switching off has to return whatever they held before. That material names an effect, which
 * draws from shaded copies of the sprites' textures. World steps matter here, because a map takes
 * up the current look when it starts. The remaining cases cover a missing material and a server
 * world, where the sprites stay as they were.
 */
#include "game/maps/view/SeaMapPicture.h"
#include "game/shell/SeaVisualMode.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Preferences.h"
#include "engine/World.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/SeaLookEffect.h"
#include "net/MemoryTransport.h"
#include "net/NetworkManager.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Material.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Worlds given the same directory share their saved preferences, which lets a test play a client
// restart.
engine::WorldOptions ClientOptions(const test::TempDir& dir) {
  engine::WorldOptions o;
  o.name = "client";
  o.persistentDataPath = dir.path();
  return o;
}

TEST(SeaVisualMode, SettingIsReadOnceStoredAndSaved) {
  test::TempDir dir;
  {
    engine::World w(ClientOptions(dir));
    EXPECT_FALSE(SeaVisualMode::Is3DIn(w));  // absent means flat
    w.prefs().SetInt(SeaVisualMode::PrefKey, 1);
    // The first query above found nothing stored and fixed the answer as flat for this world, so
    // writing the preference directly no longer has an effect.
    EXPECT_FALSE(SeaVisualMode::Is3DIn(w)) << "the stored value is read only once";
    SeaVisualMode::Set3DIn(w, true);
    EXPECT_TRUE(SeaVisualMode::Is3DIn(w));
  }
  {
    // Read from disk after the first world is gone. The fallback of -1 tells a missing key from a
    // stored 0.
    engine::Preferences saved(dir.path() / "preferences.txt");
    EXPECT_EQ(saved.GetInt(SeaVisualMode::PrefKey, -1), 1);
  }
  {
    engine::World w(ClientOptions(dir));
    engine::World::Scope scope(w);
    EXPECT_TRUE(SeaVisualMode::Is3D());
    SeaVisualMode::Set3D(false);
    EXPECT_FALSE(SeaVisualMode::Is3D());
    EXPECT_EQ(w.prefs().GetInt(SeaVisualMode::PrefKey, -1), 0);
  }
  {
    // Only 1 means three-dimensional.
    engine::World w(ClientOptions(dir));
    // Has to come before this world's first query, since that one settles the answer.
    w.prefs().SetInt(SeaVisualMode::PrefKey, 2);
    EXPECT_FALSE(SeaVisualMode::Is3DIn(w));
  }
}

TEST(SeaVisualMode, SeaSpriteNames) {
  for (const char* name : {"water", "Water_01", "WATER tile", "wAtEr"}) EXPECT_TRUE(SeaVisualMode::IsSeaSpriteName(name)) << name;
  // The match ignores case but needs the whole word at the very start: "wate" is a letter short,
  // and "sea_water" and " water" begin with something else.
  for (const char* name : {"", "wate", "sea_water", " water", "island"})
    EXPECT_FALSE(SeaVisualMode::IsSeaSpriteName(name)) << name;
}

std::shared_ptr<render::Sprite> MakeSprite(std::shared_ptr<render::Texture> tex, const char* name) {
  auto s = render::Sprite::Whole(std::move(tex));
  s->name = name;
  return s;
}

// A sea map drawn by its own sprite renderer and children: a tile with the sea texture, a
// foam strip whose sprite is named as water, and a rock that is not sea.
struct SeaMapScene {
  // The tile can be recognised by sharing this texture with the map's picture. Foam, rock and
  // hidden tile share the other one, so there the sprite's name has to decide.
  std::shared_ptr<render::Texture> seaTex = render::Texture::Create(16, 16);
  std::shared_ptr<render::Texture> otherTex = render::Texture::Create(8, 8);
  std::shared_ptr<render::Material> own = std::make_shared<render::Material>();
  std::shared_ptr<render::Material> rockOwn = std::make_shared<render::Material>();
  OnlineSeaMap* map = nullptr;
  // Tile, foam and hidden tile get no material, so null is also a value that switching off must
  // restore.
  render::SpriteRenderer *sea = nullptr, *tile = nullptr, *foam = nullptr, *rock = nullptr, *hiddenTile = nullptr;

  explicit SeaMapScene(engine::World& w) {
    engine::World::Scope s(w);
    auto* go = w.CreateObject("Sea 1/1");
    sea = go->AddComponent<render::SpriteRenderer>();
    sea->sprite = MakeSprite(seaTex, "sea");
    sea->material = own;
    map = go->AddComponent<OnlineSeaMap>();
    tile = w.CreateObject("Tile", go)->AddComponent<render::SpriteRenderer>();
    tile->sprite = MakeSprite(seaTex, "tile");
    foam = w.CreateObject("Foam", go)->AddComponent<render::SpriteRenderer>();
    foam->sprite = MakeSprite(otherTex, "WaterFoam");
    rock = w.CreateObject("Rock", go)->AddComponent<render::SpriteRenderer>();
    rock->sprite = MakeSprite(otherTex, "rock");
    rock->material = rockOwn;
    auto* off = w.CreateObject("Hidden", go);
    hiddenTile = off->AddComponent<render::SpriteRenderer>();
    hiddenTile->sprite = MakeSprite(otherTex, "water_hidden");
    // Inactive from here on, yet the switch has to reach it too, or it would show the wrong look
    // once activated.
    off->SetActive(false);
  }
};

TEST(SeaVisualMode, SwitchingOnAndOffGivesEveryRendererBackItsOwnMaterial) {
  test::TempDir dir;
  engine::World w(ClientOptions(dir));
  w.EnableLogCapture(true);
  SeaMapScene scene(w);
  w.Step(0.02);  // the map starts: flat, nothing changes
  EXPECT_EQ(SeaMapPicture::Of(*scene.map), scene.sea);
  EXPECT_EQ(scene.sea->material, scene.own);
  EXPECT_EQ(scene.tile->material, nullptr);

  // The second round would fail if the first had remembered the 3D material as a renderer's own.
  for (int round = 0; round < 2; ++round) {
    SeaVisualMode::Set3DIn(w, true);
    auto m3d = SeaVisualMode::Load3DIn(w);
    ASSERT_NE(m3d, nullptr);
    EXPECT_EQ(m3d->effect(), SeaLookEffect::kEffectName);
    for (auto* r : {scene.sea, scene.tile, scene.foam, scene.hiddenTile}) EXPECT_EQ(r->material, m3d) << r->sprite->name;
    EXPECT_EQ(scene.rock->material, scene.rockOwn);
    SeaVisualMode::Set3DIn(w, false);
    EXPECT_EQ(scene.sea->material, scene.own);
    EXPECT_EQ(scene.tile->material, nullptr);
    EXPECT_EQ(scene.foam->material, nullptr);
    EXPECT_EQ(scene.hiddenTile->material, nullptr);
    EXPECT_EQ(scene.rock->material, scene.rockOwn);
  }
  EXPECT_FALSE(w.LogContains("[SeaVisualMode]"));

  // A map that starts while the look is on takes it at its start.
  SeaVisualMode::Set3DIn(w, true);
  SeaMapScene late(w);
  // Building the scene does not start its map, so the look arrives with the next step.
  EXPECT_EQ(late.sea->material, late.own);
  w.Step(0.02);
  EXPECT_EQ(late.sea->material, SeaVisualMode::Load3DIn(w));
}

TEST(SeaVisualMode, WithoutAUsableMaterialTheSeaStaysFlatWarningOnce) {
  test::TempDir dir, data;
  auto o = ClientOptions(dir);
  // An empty data directory, so there is no material to load.
  o.dataPath = data.path();
  engine::World w(o);
  w.EnableLogCapture(true);
  SeaMapScene scene(w);
  w.Step(0.02);
  // Three attempts to apply the look, which together may log one warning.
  SeaVisualMode::Set3DIn(w, true);
  SeaVisualMode::ApplyAllIn(w);
  SeaVisualMode::Set3DIn(w, true);
  // The setting stays on although the sea is drawn flat.
  EXPECT_TRUE(SeaVisualMode::Is3DIn(w));
  EXPECT_EQ(SeaVisualMode::Load3DIn(w), nullptr);
  EXPECT_EQ(scene.sea->material, scene.own);
  EXPECT_EQ(scene.tile->material, nullptr);
  const auto& logs = w.CapturedLogs();
  EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                          [](const engine::LogEntry& e) {
                            return e.message.find("[SeaVisualMode] 3D deniz materyali yok ya da bu cihazda desteklenmiyor") !=
                                   std::string::npos;
                          }),
            1);
}

TEST(SeaVisualMode, NothingChangesOnTheDedicatedServer) {
  engine::World w({.name = "server", .batchMode = true, .noGraphics = true});
  SeaMapScene scene(w);
  {
    engine::World::Scope s(w);
    auto* m = w.CreateObject("NetworkManager")->AddComponent<net::NetworkManager>();
    m->transport = std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
    m->StartServer();
  }
  w.Step(0.02);
  SeaVisualMode::Set3DIn(w, true);
  EXPECT_EQ(scene.sea->material, scene.own);
  EXPECT_EQ(scene.tile->material, nullptr);
}

TEST(SeaLookEffect, ShadedCopyIsMadeOnceAndDrawn) {
  test::TempDir dir;
  engine::World w(ClientOptions(dir));
  SeaMapScene scene(w);
  // A wavy sea picture, so the relief has something to light.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      scene.seaTex->SetPixel32(x, y, {30, static_cast<uint8_t>(90 + (x % 4) * 25), 170, 255});
  scene.seaTex->Apply();
  render::Graphics* g;
  {
    engine::World::Scope s(w);
    g = render::Graphics::Open(w, {.width = 64, .height = 64, .headless = true});
    auto* cam = w.CreateObject("Main Camera")->AddComponent<render::Camera>();
    // Half the view's height: 64 pixels span 0.32 units, close enough for the small sea sprite to
    // cover the centre pixel read below.
    cam->orthographicSize = 0.16f;
  }
  ASSERT_NE(g, nullptr);
  w.Step(0.02);
  SeaVisualMode::Set3DIn(w, true);
  auto* fx = dynamic_cast<SeaLookEffect*>(render::Effects::Of(w).Find(SeaLookEffect::kEffectName));
  ASSERT_NE(fx, nullptr);
  {
    engine::World::Scope s(w);
    // The second frame has to reuse the copies of the first, or the count below would grow.
    g->RenderFrame();
    g->RenderFrame();
  }
  // Sea and tile share a texture and so a copy. The rock keeps its own material and the hidden
  // tile is not drawn, so neither adds one.
  EXPECT_EQ(fx->cachedCount(), 2u) << "one copy for the sea texture, one for the foam's";
  auto shaded = SeaLookEffect::MakeShaded(*scene.seaTex, 1.2f, 0.12f, 0.25f);
  EXPECT_EQ(shaded->width(), 16);
  int differing = 0;
  // The source rows are alike, with green running 90, 115, 140, 165 and starting over, so one row
  // is enough to show the relief.
  for (int x = 0; x < 16; ++x)
    if (shaded->GetPixel32(x, 8).g != scene.seaTex->GetPixel32(x, 8).g) ++differing;
  EXPECT_GT(differing, 4);
  EXPECT_EQ(shaded->GetPixel32(3, 3).a, 255);
  auto frame = g->renderer().Capture();
  const auto mid = frame->GetPixel32(32, 32);
  // The source blue is 170, which leaves the shading room to darken it.
  EXPECT_GT(mid.b, 60) << "the sea is drawn, through its shaded copy";
}

}  // namespace
}  // namespace tdw
