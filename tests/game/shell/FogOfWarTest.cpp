/*
 * Checks the fog drawn around the player's ship in two layers. The plain rules come first (clear
 * radius, noise picture, mask pixels) and are called directly with numbers, mostly without a
 * world. The live fog follows: the server world moves or destroys the ship, stepping the rig
 * carries that to the client, and the fog there updates its quad and material, which the tests
 * read back. Calls that name no world act on the current one, so they sit inside a World::Scope,
 * and a change shows only after a later Step.
 */
#include "game/shell/FogOfWar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/maps/ShipMovement.h"
#include "game/shell/FogOfWarEffect.h"
#include "game/shell/LookoutVision.h"
#include "game/shell/VisionRangeCuller.h"
#include "game/shell/VisionRig.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Material.h"
#include "render/QuadRenderer.h"
#include "render/Screen.h"
#include "render/Texture.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// With matching on, the radius is base + bonus - softness - noise, held at 0.1 or more: 1 + 0 -
// 1.5 - 0 gives -0.5, so 0.1. With matching off, base, softness and noise drop out and the fixed
// 14 plus the bonus remains: 14 + 6.6 = 20.6.
TEST(FogOfWarRules, ClearRadius) {
  struct Case {
    bool matching;
    float base, bonus, noise, expected;
  };
  const Case cases[] = {
      {true, 10, 0, 0, 8.5f},       // 10 - 1.5
      {true, 10, 0, 0.6f, 7.9f},    // the edge noise comes off too
      {true, 10, 6.6f, 0, 15.1f},   // 3 lookout cells
      {true, 1, 0, 0, 0.1f},        // never below 0.1
      {true, 1.5f, 0, 0.5f, 0.1f},
      {false, 10, 0, 0.6f, 14.0f},  // not matching: the fixed radius
      {false, 10, 6.6f, 0, 20.6f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(FogOfWar::ClearRadiusFor(c.matching, 14, c.base, c.bonus, 1.5f, c.noise), c.expected, 1e-4f)
        << c.matching << " " << c.base << " " << c.bonus << " " << c.noise;
}

TEST(FogOfWarRules, NoiseOctavesWeightsAndSeamlessTiling) {
  constexpr int n = 256;
  // The bytes are one value per pixel, row after row, so pixel (x, y) is at y * n + x.
  const auto bytes = FogOfWar::NoiseBytes(n);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(n * n));
  EXPECT_EQ(bytes, FogOfWar::NoiseBytes(n)) << "seeded: the same every time";

  // A pinned sample of the picture (rows 0, 1, 128 and 255 at a few columns): a change of
  // generator, seed, octaves or weights shows here.
  const std::vector<int> sample = {155, 155, 166, 186, 96,  155, 154, 154, 167, 187, 97,  154,
                                   117, 116, 104, 73,  101, 118, 154, 154, 167, 188, 97,  154};
  std::vector<int> got;
  for (int y : {0, 1, 128, 255})
    for (int x : {0, 1, 37, 128, 200, 255}) got.push_back(bytes[static_cast<size_t>(y) * n + x]);
  EXPECT_EQ(got, sample);

  // Across the wrap the picture changes no more than between any two neighbours inside.
  auto at = [&](int x, int y) { return static_cast<int>(bytes[static_cast<size_t>(y) * n + x]); };
  // The bound for the seam is taken from the picture itself: the largest step between inside
  // neighbours. Comparing the two keeps the check valid if the noise gets rougher or smoother
  // overall.
  int inner = 0, seam = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x + 1 < n; ++x) {
      // The second pair swaps the roles of x and y, so one loop covers neighbours along rows and
      // along columns without running off the last index.
      inner = std::max({inner, std::abs(at(x, y) - at(x + 1, y)), std::abs(at(y, x) - at(y, x + 1))});
    }
  for (int i = 0; i < n; ++i) seam = std::max({seam, std::abs(at(n - 1, i) - at(0, i)), std::abs(at(i, n - 1) - at(i, 0))});
  EXPECT_LE(seam, inner);
  EXPECT_LE(inner, 24) << "smooth noise";

  // Repeat wrapping puts column n - 1 next to column 0 when the texture tiles, so the seam
  // measured above would be visible. Equal bytes carry that result over to the texture.
  auto tex = FogOfWar::CreateNoiseTexture(n);
  EXPECT_EQ(tex->name, "FogOfWarNoise");
  EXPECT_EQ(tex->format(), render::TextureFormat::R8);
  EXPECT_EQ(tex->wrapMode, render::WrapMode::Repeat);
  EXPECT_EQ(tex->filterMode, render::FilterMode::Bilinear);
  EXPECT_EQ(tex->bytes(), bytes);
}

TEST(FogOfWarRules, MaskIsRecomputedOnlyWhenItsInputChanges) {
  auto noise = FogOfWar::CreateNoiseTexture(64);
  FogMaskInput in;
  in.screenRect = {0, 0, 320, 180};
  in.worldRect = {-16, -9, 32, 18};
  in.center = {0, 0};
  in.radius = 5;
  in.softness = 1.5f;
  in.edgeNoise = 0.5f;
  in.noiseScale = 0.1f;
  in.color = {0, 0, 0, 0.8f};
  in.noise = noise.get();
  FogMask mask;
  // The first Update has no earlier input to compare with and must build. The second gets the same
  // values and must report false and leave the rebuild counter alone.
  EXPECT_TRUE(mask.Update(in));
  EXPECT_FALSE(mask.Update(in));
  EXPECT_EQ(mask.rebuilds(), 1u);
  const auto& tex = *mask.texture();
  EXPECT_EQ(tex.width(), 320 / FogMask::kCellPixels);
  // The height is rounded up so that a partial cell at the edge still gets a mask row.
  EXPECT_EQ(tex.height(), (180 + FogMask::kCellPixels - 1) / FogMask::kCellPixels);
  const int cx = tex.width() / 2, cy = tex.height() / 2;
  EXPECT_EQ(tex.GetPixel32(cx, cy).a, 0) << "clear around the centre";
  // The corner lies about 18 units from the centre, far beyond 5 + 1.5, so it carries the colour's
  // whole alpha: 0.8 * 255 = 204.
  EXPECT_EQ(tex.GetPixel32(0, 0).a, 204) << "full fog in the corner";
  // Between the circle and the full fog the edge is soft.
  int soft = 0;
  for (int x = 0; x < tex.width(); ++x) {
    uint8_t a = tex.GetPixel32(x, cy).a;
    if (a > 0 && a < 204) ++soft;
  }
  EXPECT_GE(soft, 2);
  // The circle's centre and the view rectangle each count as input, so moving either one alone
  // forces a rebuild. With the first build that makes three.
  in.center = {1, 0};
  EXPECT_TRUE(mask.Update(in));
  in.worldRect.x += 1;
  EXPECT_TRUE(mask.Update(in));
  EXPECT_EQ(mask.rebuilds(), 3u);
}

TEST(FogOfWarRules, MaskMatchesTheEdgeRuleAtEveryPixel) {
  // Whole runs of columns are filled at once; every pixel must still follow the rule.
  FogMaskInput in;
  in.screenRect = {0, 0, 400, 240};
  in.worldRect = {-25, -15, 50, 30};
  in.softness = 1.5f;
  in.color = {0.1f, 0.2f, 0.3f, 1};
  // The view spans -25 to 25 by -15 to 15, so these centres lie in the middle, off the grid, near
  // a corner and outside it. Combined with the radii they give views that are wholly clear (the
  // corner is 29.2 away, inside 30), wholly fogged, or only touched by the edge: from (-30, 0)
  // with radius 4.7, the left border is 5 away, so t = 0.2 there.
  const engine::Vec2 centres[] = {{0, 0}, {3.3f, -2.1f}, {24, 14}, {-30, 0}, {0, 40}};
  const float radii[] = {0.1f, 4.7f, 8.5f, 30};
  for (engine::Vec2 c : centres)
    for (float r : radii) {
      in.center = c;
      in.radius = r;
      // A new mask for each pair, so no result can come from an earlier build.
      FogMask mask;
      mask.Update(in);
      const auto& tex = *mask.texture();
      int wrong = 0;
      for (int j = 0; j < tex.height(); ++j)
        for (int i = 0; i < tex.width(); ++i) {
          // The rule is sampled at the pixel's centre, hence the half.
          const float wx = in.worldRect.x + (i + 0.5f) * in.worldRect.width / tex.width();
          const float wy = in.worldRect.y + (j + 0.5f) * in.worldRect.height / tex.height();
          // t runs from 0 at the radius to 1 at radius + softness, then is eased. Halfway out,
          // 0.75 past the radius, t = 0.5 eases to 0.5 and gives alpha 128. A difference of 1 is
          // allowed for float rounding.
          const float t = std::clamp((std::hypot(wx - c.x, wy - c.y) - r) / in.softness, 0.0f, 1.0f);
          const int expected = static_cast<int>(t * t * (3 - 2 * t) * 255 + 0.5f);
          if (std::abs(tex.GetPixel32(i, j).a - expected) > 1) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << "centre " << c.x << "," << c.y << " radius " << r;
    }
}

// A client of the rig with the fog booted, a camera over the own ship.
struct FogWorld : ::testing::Test {
  test::VisionRig rig;
  render::Camera* camera = nullptr;
  FogOfWar* fog = nullptr;

  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use these pointers
    // without checking them again.
    ASSERT_NE(rig.ClientShip(), nullptr);
    engine::World::Scope s(rig.client);
    // The screen size fixes the 16:9 aspect that the quad's width is checked against.
    render::Screen::Of(rig.client).width = 1600;
    render::Screen::Of(rig.client).height = 900;
    auto* camGo = rig.client.CreateObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().SetPosition({2, 3, -10});
    camera = camGo->AddComponent<render::Camera>();
    camera->orthographicSize = 15;
    FogOfWar::Bootstrap(rig.client);
    fog = FogOfWar::Instance();
    ASSERT_NE(fog, nullptr);
    ASSERT_NE(fog->meshRenderer(), nullptr);
  }
};

TEST_F(FogWorld, CoversTheViewWithTheClearCircleOnTheShip) {
  EXPECT_FALSE(fog->meshRenderer()->enabled()) << "starts off";
  EXPECT_EQ(fog->gameObject().name(), "FogOfWar");
  rig.Place(rig.ServerShip(), {4, 1});
  // The ship is moved on the server, and the fog follows the client's copy, so the move needs
  // steps to arrive.
  rig.Step(3);
  auto* quad = fog->meshRenderer();
  EXPECT_TRUE(quad->enabled());
  EXPECT_EQ(quad->sortingOrder, 32000);
  const auto p = fog->transform().position();
  EXPECT_FLOAT_EQ(p.x, 2);
  EXPECT_FLOAT_EQ(p.y, 3);
  EXPECT_FLOAT_EQ(p.z, -10 + 0.3f + 1);
  // The view is 2 * 15 = 30 units high and the quad 31. The width is 31 * 16 / 9 + 1, about 56.1,
  // so the quad overlaps the view on every side.
  EXPECT_NEAR(fog->transform().localScale.x, 31 * (1600.0f / 900.0f) + 1, 1e-3f);
  EXPECT_FLOAT_EQ(fog->transform().localScale.y, 31);
  const auto& m = *fog->material();
  EXPECT_EQ(m.GetVector("_Center"), (render::Vec4{4, 1, 0, 0}));
  // The noise amount comes from the material's data, so it is read here and not written as a
  // number. The radius below must shrink by that same amount.
  const float edgeNoise = m.GetFloat("_EdgeNoise");
  EXPECT_GT(edgeNoise, 0) << "the shipped material roughens its edge";
  EXPECT_NEAR(m.GetFloat("_Radius"), 10 - 1.5f - edgeNoise, 1e-5f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Softness"), 1.5f);
  ASSERT_NE(m.GetTexture("_NoiseTex"), nullptr);
  EXPECT_EQ(m.GetTexture("_NoiseTex")->name, "FogOfWarNoise");

  // The vision bonus widens the circle; without matching the fixed radius holds.
  {
    engine::World::Scope s(rig.client);
    // Three lookout cells add 6.6 to the base of 10, which gives the 16.6 expected next.
    LookoutVision::Apply(3);
  }
  rig.Step();
  EXPECT_NEAR(m.GetFloat("_Radius"), 16.6f - 1.5f - edgeNoise, 1e-4f);
  fog->matchEntityVisibility = false;
  rig.Step();
  EXPECT_NEAR(m.GetFloat("_Radius"), 14 + 6.6f, 1e-4f);
  fog->matchEntityVisibility = true;
  // Matching is on again here, so the fixed radius can only come from the ship's own fade flag.
  rig.ClientShip()->GetComponent<ShipMovement>()->enableDistanceFade = false;
  rig.Step();
  EXPECT_NEAR(m.GetFloat("_Radius"), 14 + 6.6f, 1e-4f) << "a ship that does not fade keeps the fixed circle";
}

TEST_F(FogWorld, SettingOffHidesAtTheNextFrameAndPerspectiveShowsNoFog) {
  rig.Step(2);
  ASSERT_TRUE(fog->meshRenderer()->enabled());
  {
    engine::World::Scope s(rig.client);
    FogOfWar::SetEnabled(false);
  }
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(rig.client.prefs().GetInt(FogOfWar::PrefKey, -1), 0);
  rig.Step();
  EXPECT_FALSE(fog->meshRenderer()->enabled());
  {
    engine::World::Scope s(rig.client);
    FogOfWar::SetEnabled(true);
  }
  rig.Step();
  EXPECT_TRUE(fog->meshRenderer()->enabled());

  camera->orthographic = false;
  rig.Step();
  EXPECT_FALSE(fog->meshRenderer()->enabled());
  camera->orthographic = true;
  rig.Step();
  EXPECT_TRUE(fog->meshRenderer()->enabled());

  // Without a camera, or without a local ship, nothing to cover.
  camera->SetEnabled(false);
  rig.Step();
  EXPECT_FALSE(fog->meshRenderer()->enabled());
  camera->SetEnabled(true);
  rig.Step();
  EXPECT_TRUE(fog->meshRenderer()->enabled());
  {
    engine::World::Scope s(rig.server);
    // The client's ship goes away only once the server's removal reaches it, hence several steps
    // before the check.
    rig.S().Destroy(rig.ServerShip());
  }
  rig.Step(3);
  EXPECT_FALSE(fog->meshRenderer()->enabled());
}

TEST(FogOfWarSetting, ReadOncePerWorld) {
  test::TempDir dir;
  engine::World w({.name = "client", .persistentDataPath = dir.path()});
  EXPECT_TRUE(FogOfWar::EnabledIn(w)) << "absent means on";
  // Writing the preference directly does not reach the value already read. SetEnabled, used in the
  // test above, does take effect in a running world.
  w.prefs().SetInt(FogOfWar::PrefKey, 0);
  EXPECT_TRUE(FogOfWar::EnabledIn(w)) << "read once";
  engine::World other({.name = "other", .persistentDataPath = dir.path()});
  // The value is written before this world's first read, so it is the one that counts.
  other.prefs().SetInt(FogOfWar::PrefKey, 2);
  EXPECT_FALSE(FogOfWar::EnabledIn(other)) << "only 1 is on";
}

TEST(FogOfWarMaterial, MissingMaterialWarnsOnceAndTheFogStaysOff) {
  test::TempDir data;
  // The data folder is empty, so the material cannot be found.
  test::VisionRig rig({.name = "client", .dataPath = data.path()});
  engine::World& w = rig.client;
  {
    engine::World::Scope s(w);
    w.CreateObject("Main Camera")->AddComponent<render::Camera>();
  }
  FogOfWar::Bootstrap(w);
  FogOfWar::Bootstrap(w);
  rig.Step(5);
  // Counts matching log entries, since a plain contains check could not tell one warning from two
  // after the repeated Bootstrap and five steps.
  auto count = [&] {
    return std::count_if(w.CapturedLogs().begin(), w.CapturedLogs().end(), [](const engine::LogEntry& e) {
      return e.message.find("[FogOfWar] Sis materyali yok ya da bu cihazda desteklenmiyor") != std::string::npos;
    });
  };
  EXPECT_EQ(count(), 1);
  auto* fog = w.GetSingleton<FogOfWar>();
  ASSERT_NE(fog, nullptr);
  EXPECT_FALSE(fog->enabled());
  EXPECT_EQ(fog->meshRenderer(), nullptr);
  EXPECT_EQ(w.Find(FogOfWar::kObjectName)->GetComponent<render::QuadRenderer>(), nullptr);

  // A material naming an effect this device cannot draw counts as missing too.
  test::WriteText(data / "FogOfWar/FogOfWar.material", R"({"effect": "NoSuchEffect"})");
  // A fresh rig looks for the material anew, this time with the file in place.
  test::VisionRig rig2({.name = "client2", .dataPath = data.path()});
  FogOfWar::Bootstrap(rig2.client);
  rig2.Step(2);
  EXPECT_FALSE(rig2.client.GetSingleton<FogOfWar>()->enabled());
  EXPECT_TRUE(rig2.client.LogContains("[FogOfWar] Sis materyali yok"));
}

TEST(FogOfWarDedicated, SwitchesItselfOffWhereTheDedicatedServerRuns) {
  // Started without graphics but not in batch mode the fog exists; the running server
  // without a client makes it switch itself off.
  engine::World lone({.name = "lone", .noGraphics = true});
  FogOfWar::Bootstrap(lone);
  VisionRangeCuller::Manager::Bootstrap(lone);
  auto* fog = lone.GetSingleton<FogOfWar>();
  auto* culling = lone.GetSingleton<VisionRangeCuller::Manager>();
  ASSERT_NE(fog, nullptr);
  ASSERT_NE(culling, nullptr);
  {
    engine::World::Scope s(lone);
    auto* m = lone.CreateObject("NetworkManager")->AddComponent<net::NetworkManager>();
    // The in-memory transport lets the server start without opening a socket, and it has to be set
    // before StartServer.
    m->transport = std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
    m->StartServer();
  }
  lone.Step(0.02);
  EXPECT_FALSE(fog->enabled());
  EXPECT_FALSE(culling->enabled());
}

TEST_F(FogWorld, RenderedFogIsClearAtTheShipAndDarkFarAway) {
  // A bright blue background separates the outcomes: its blue of 240 stays above 220 where the fog
  // is clear and falls below 80 under it.
  camera->backgroundColor = render::Color::FromBytes(200, 220, 240);
  rig.Place(rig.ServerShip(), {2, 3});  // under the camera's centre
  // Large frames too: the mask's stretch must stay within what the software renderer draws.
  for (auto [w, h] : {std::pair{480, 270}, std::pair{1920, 1080}, std::pair{2560, 1440}}) {
    render::Graphics* g;
    {
      engine::World::Scope s(rig.client);
      // From the second pass on, the world already has its graphics, which are resized to the new
      // frame. In the first pass there are none and Open creates them.
      if (auto* old = render::Graphics::Of(rig.client)) old->Resize(w, h);
      g = render::Graphics::Open(rig.client, {.width = w, .height = h, .headless = true});
    }
    ASSERT_NE(g, nullptr);
    // Stepping after the resize lets the fog fit the new frame size before it is drawn.
    rig.Step(3);
    {
      engine::World::Scope s(rig.client);
      g->RenderFrame();
    }
    auto frame = g->renderer().Capture();
    ASSERT_EQ(frame->width(), w);
    const auto centre = frame->GetPixel32(w / 2, h / 2);
    const auto corner = frame->GetPixel32(5, 5);
    EXPECT_GT(centre.b, 220) << "the clear circle shows the sea, " << w;
    EXPECT_LT(corner.b, 80) << "the fog darkens the rest, " << w;
  }
  // Both calls stretch the mask about four times, yet only the large target is split into bands,
  // so the count follows the drawn size and not just the ratio.
  EXPECT_GT(FogOfWarEffect::BandCount(480, 270, {0, 0, 1920, 1080}), 1);
  EXPECT_EQ(FogOfWarEffect::BandCount(120, 68, {0, 0, 480, 270}), 1);
}

}  // namespace
}  // namespace tdw
