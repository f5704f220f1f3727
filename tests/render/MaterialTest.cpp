// Materials and effects, renderers forced off, single-channel repeating textures,
// viewports, lines after a camera render and the frame-phase timings of rendering.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Material.h"
#include "render/QuadRenderer.h"
#include "render/Screen.h"
#include "render/SpriteRenderer.h"
#include "support/TempDir.h"

using namespace tdw;
using render::Color;
using render::Color32;

namespace {

engine::WorldOptions WithData(const std::filesystem::path& data) {
  engine::WorldOptions o;
  o.dataPath = data;
  return o;
}

// The camera's half height of 1.5 units makes the 300-pixel frame 3 units high, so one unit is 100
// pixels and the world origin lands on pixel (200, 150), the one most tests sample. Pixel rows
// count upwards from the bottom. Open can give null, which is why the tests assert gfx before
// drawing with it; Scene keeps plain pointers and deletes neither gfx nor cam.
struct Scene {
  engine::World world;
  render::Graphics* gfx = nullptr;
  render::Camera* cam = nullptr;
  explicit Scene(engine::WorldOptions o = {}) : world(std::move(o)) {
    render::GraphicsOptions g;
    g.width = 400;
    g.height = 300;
    g.headless = true;
    gfx = render::Graphics::Open(world, g);
    auto* go = world.CreateObject("Main Camera");
    go->tag = "MainCamera";
    cam = go->AddComponent<render::Camera>();
    cam->orthographicSize = 1.5f;  // 100 px per unit
    cam->backgroundColor = Color::Black();
  }
  // Each call steps the world once and renders once, so counts of effect draws and hook calls can
  // be read as counts of Frame calls. A captured texture shows the frame it was taken in; a change
  // to the scene needs another call to be seen.
  std::shared_ptr<render::Texture> Frame() {
    world.Step(1.0 / 60);
    gfx->RenderFrame();
    return gfx->renderer().Capture();
  }
};

// At the sprites' 100 pixels per unit the default side of 100 gives a 1-unit square, which a Scene
// shows at pixels 150 to 250 across and 100 to 200 up.
std::shared_ptr<render::Texture> Solid(Color c, int n = 100) {
  auto t = render::Texture::Create(n, n, render::FilterMode::Point);
  t->Fill(c);
  return t;
}

render::SpriteRenderer* AddSprite(engine::World& w, std::shared_ptr<render::Texture> t, engine::Vec3 pos = {}) {
  auto* go = w.CreateObject("Sprite");
  go->transform().localPosition = pos;
  auto* r = go->AddComponent<render::SpriteRenderer>();
  r->sprite = render::Sprite::Whole(std::move(t));
  return r;
}

// Compares red, green and blue, each within tol. Alpha is left out, so the fourth number of an
// expected colour has no influence.
bool Near(Color32 a, Color32 b, int tol = 8) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Draws the geometry in a fixed colour and counts its calls, remembering what it was given.
struct FlatEffect : render::Effect {
  Color color;
  int draws = 0;
  // Kept for comparing addresses; the effect does not hold the texture alive through it.
  const render::Texture* lastTexture = nullptr;
  // -1 means nothing has been drawn yet, or that the material drawn had no "_Strength".
  float lastStrength = -1;
  explicit FlatEffect(Color c) : color(c) {}
  void Draw(const render::EffectDraw& d) override {
    ++draws;
    lastTexture = d.texture;
    lastStrength = d.material.GetFloat("_Strength", -1);
    // Only the copy is recoloured; positions and indices stay as the renderer gave them, so the
    // pixels tested show where the geometry lies. The null texture leaves the vertex colour as the
    // sole source of colour.
    std::vector<render::Vertex> v(d.vertices.begin(), d.vertices.end());
    for (auto& x : v) x.color = color;
    d.renderer.DrawTriangles(nullptr, v, d.indices);
  }
};

}  // namespace

TEST(MaterialTest, ParametersCopiesAndVersions) {
  render::Material m("Glow");
  EXPECT_FALSE(m.HasFloat("_Radius"));
  // The second argument is the answer for a name that was never set, and asking does not create
  // the parameter.
  EXPECT_EQ(m.GetFloat("_Radius", 3), 3);
  uint64_t v0 = m.version();
  m.SetFloat("_Radius", 2.5f);
  m.SetVector("_Center", {1, 2, 0, 0});
  auto tex = render::Texture::Create(2, 2);
  m.SetTexture("_NoiseTex", tex);
  EXPECT_TRUE(m.HasFloat("_Radius"));
  EXPECT_EQ(m.GetFloat("_Radius"), 2.5f);
  EXPECT_EQ(m.GetVector("_Center"), (render::Vec4{1, 2, 0, 0}));
  EXPECT_EQ(m.GetTexture("_NoiseTex"), tex);
  uint64_t v1 = m.version();
  EXPECT_GT(v1, v0);
  m.SetFloat("_Radius", 2.5f);  // same value: nothing changed
  EXPECT_EQ(m.version(), v1);

  // A clone has its own id and its own values, so setting 9 on it leaves 2.5 in the source.
  // Textures are shared: both materials hold the same pointer.
  auto copy = m.Clone();
  EXPECT_NE(copy->id(), m.id());
  copy->SetFloat("_Radius", 9);
  EXPECT_EQ(m.GetFloat("_Radius"), 2.5f);
  EXPECT_EQ(copy->GetTexture("_NoiseTex"), tex);
  EXPECT_EQ(copy->effect(), "Glow");
}

TEST(MaterialTest, LoadedByResourcePathAndSupportedOnlyWhereItsEffectIsRegistered) {
  test::TempDir dir;
  test::WriteText(dir / "Fx/Glow.material",
                  R"({"effect": "Glow", "floats": {"_EdgeNoise": 0.25}, "vectors": {"_Color": [0, 0, 0, 0.5]}})");
  // The bad files fail in different ways: an effect that is a number, a float given as text, and a
  // texture that is not in the folder.
  test::WriteText(dir / "Fx/Broken.material", R"({"effect": 3})");
  test::WriteText(dir / "Fx/BadValue.material", R"({"effect": "Glow", "floats": {"_A": "x"}})");
  test::WriteText(dir / "Fx/BadTexture.material", R"({"textures": {"_MainTex": "nope.png"}})");
  engine::World w(WithData(dir.path()));
  engine::World::Scope scope(w);
  // Capture has to be on before the loads below, or LogContains at the end would have no messages
  // to look through.
  w.EnableLogCapture(true);

  auto m = render::Material::Load(w, "Fx/Glow");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "Glow");
  EXPECT_EQ(m->effect(), "Glow");
  EXPECT_FLOAT_EQ(m->GetFloat("_EdgeNoise"), 0.25f);
  EXPECT_EQ(m->GetVector("_Color"), (render::Vec4{0, 0, 0, 0.5f}));
  // Support is looked up in the world's effects at each call, not fixed at loading, so the same
  // material changes its answer as "Glow" is registered and unregistered.
  EXPECT_FALSE(m->IsSupported(w));
  render::Effects::Of(w).Register("Glow", std::make_shared<FlatEffect>(Color::Red()));
  EXPECT_TRUE(m->IsSupported(w));
  render::Effects::Of(w).Unregister("Glow");
  EXPECT_FALSE(m->IsSupported(w));
  EXPECT_TRUE(render::Material().IsSupported(w));  // plain drawing needs no effect

  // A missing file and a path climbing out of the data folder must give null just as the malformed
  // files do.
  for (const char* bad : {"Fx/Missing", "Fx/Broken", "Fx/BadValue", "Fx/BadTexture", "../outside"})
    EXPECT_FALSE(render::Material::Load(w, bad)) << bad;
  EXPECT_TRUE(w.LogContains("[Material]"));
}

TEST(MaterialTest, SpritesDrawThroughTheirEffectAndPlainlyWhereItIsNotRegistered) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  auto* sprite = AddSprite(s.world, Solid(Color::Blue()));
  auto mat = std::make_shared<render::Material>("Tint");
  mat->SetFloat("_Strength", 0.75f);
  sprite->material = mat;
  auto f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {0, 0, 255, 255}));  // not registered: plain sprite

  auto fx = std::make_shared<FlatEffect>(Color::Green());
  render::Effects::Of(s.world).Register("Tint", fx);
  f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {0, 255, 0, 255}));
  // The earlier frame was drawn plainly before registration, so this is the effect's first call.
  EXPECT_EQ(fx->draws, 1);
  EXPECT_EQ(fx->lastTexture, sprite->sprite->texture().get());
  EXPECT_EQ(fx->lastStrength, 0.75f);

  // Sliced sprites go through the effect too.
  sprite->sprite = render::Sprite::Whole(Solid(Color::Blue()), {10, 10, 10, 10});
  sprite->drawMode = render::SpriteDrawMode::Sliced;
  // Two units wide means pixels 100 to 300. Column 110 lies outside the 150 to 250 of the unsliced
  // sprite, so green there shows that the stretched geometry reached the effect.
  sprite->size = {2, 1};
  f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(110, 150), {0, 255, 0, 255}));
  // One more frame adds one draw: all the slices arrive in a single call.
  EXPECT_EQ(fx->draws, 2);
}

TEST(MaterialTest, QuadRendererCoversItsScaledUnitQuad) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  auto* go = s.world.CreateObject("Quad");
  go->transform().localScale = {2, 1, 1};
  auto* q = go->AddComponent<render::QuadRenderer>();
  auto f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {0, 0, 0, 255}));  // no material: nothing

  auto plain = std::make_shared<render::Material>();
  plain->SetVector("_Color", {1, 0, 0, 1});
  q->material = plain;
  f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(110, 150), {255, 0, 0, 255}));  // 2 units wide: 100..299
  EXPECT_TRUE(Near(f->GetPixel32(90, 150), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(200, 95), {0, 0, 0, 255}));     // 1 unit high: 100..199
  plain->SetTexture("_MainTex", Solid(Color::White()));
  q->color = Color(0, 1, 1, 1);
  f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {0, 0, 0, 255}));    // white x cyan x red = black
  plain->SetVector("_Color", {1, 1, 1, 1});
  f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {0, 255, 255, 255}));

  // A quad whose effect is not registered draws nothing, unlike a sprite, which falls back to
  // plain drawing.
  q->material = std::make_shared<render::Material>("Fog");  // effect not on this device
  f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {0, 0, 0, 255}));
  render::Effects::Of(s.world).Register("Fog", std::make_shared<FlatEffect>(Color::Yellow()));
  f = s.Frame();
  // Yellow() is (255, 235, 4) in bytes; a pure (255, 255, 0) would miss the tolerance of 8 in
  // green.
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {255, 235, 4, 255}));
}

TEST(MaterialTest, RenderingForcedOffLeavesTheObjectAlone) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  auto* sprite = AddSprite(s.world, Solid(Color::Red()));
  sprite->forceRenderingOff = true;
  auto f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {0, 0, 0, 255}));
  // The flag is separate from the component's enabled state and the object's active state, and
  // neither may change with it.
  EXPECT_TRUE(sprite->enabled());
  EXPECT_TRUE(sprite->gameObject().activeSelf());
  sprite->forceRenderingOff = false;
  f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {255, 0, 0, 255}));
}

TEST(MaterialTest, SingleChannelTexturesSampleWrapAndTile) {
  auto t = render::Texture::CreateR8(4, 2);
  EXPECT_EQ(t->format(), render::TextureFormat::R8);
  EXPECT_EQ(t->wrapMode, render::WrapMode::Repeat);
  EXPECT_TRUE(t->pixels().empty());
  // One byte per texel, row after row: (1, 0) is byte 1 and (3, 1) is byte 1 x 4 + 3 = 7. The
  // four-channel pixels() stay empty.
  ASSERT_EQ(t->bytes().size(), 8u);
  // Only red is stored. Reading back repeats it in green and blue with full alpha, so the 10s are
  // lost.
  t->SetPixel32(1, 0, {200, 10, 10, 10});
  t->SetPixel32(3, 1, {50, 0, 0, 0});
  EXPECT_EQ(t->bytes()[1], 200);
  EXPECT_EQ(t->GetPixel32(1, 0), (Color32{200, 200, 200, 255}));
  EXPECT_EQ(t->bytes()[7], 50);

  // Point sampling wraps: u = 1.25 + 0.0625 is column 1 again, v = -0.25 is row 1.
  t->filterMode = render::FilterMode::Point;
  EXPECT_FLOAT_EQ(t->SampleRed(0.3125f, 0.25f), 200 / 255.0f);
  EXPECT_FLOAT_EQ(t->SampleRed(1.3125f, 0.25f), 200 / 255.0f);
  // -0.125 wraps to 0.875, and 0.875 x 4 = 3.5 falls in column 3; -0.25 wraps to 0.75, and 0.75 x
  // 2 = 1.5 falls in row 1.
  EXPECT_FLOAT_EQ(t->SampleRed(-0.125f, -0.25f), 50 / 255.0f);  // column 3, row 1
  // Bilinear sampling blends across the wrap: halfway between column 3 and column 0 of row 1.
  t->filterMode = render::FilterMode::Bilinear;
  // Texel centres sit at half steps: 1.0 x 4 - 0.5 = 3.5, midway between column 3 (50) and the
  // wrapped column 0 (0), giving 25. Row 0.75 x 2 - 0.5 = 1 is hit exactly.
  EXPECT_NEAR(t->SampleRed(1.0f, 0.75f), 25 / 255.0f, 1e-5);
  EXPECT_NEAR(t->SampleRed(0.0f, 0.75f), 25 / 255.0f, 1e-5);
  // Clamped textures hold the edge instead.
  t->wrapMode = render::WrapMode::Clamp;
  // Both neighbours are now column 3, so the blend is 50 with 50.
  EXPECT_NEAR(t->SampleRed(1.0f, 0.75f), 50 / 255.0f, 1e-5);
  EXPECT_NEAR(t->Sample(0.375f, 0.25f).g, 200 / 255.0f, 1e-5);
  // Column position 0.3125 x 4 - 0.5 = 0.75, so the value is 0.25 x 0 + 0.75 x 200 = 150.
  EXPECT_NEAR(t->Sample(0.3125f, 0.25f).g, 150 / 255.0f, 1e-5);  // a quarter of the way from column 0

  // Drawn with coordinates over two repeats, a half-black, half-white mask shows twice.
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  // (SDL's software triangles place tiny textures' texels roughly; 16 columns keep it exact.)
  auto m = render::Texture::CreateR8(16, 4, render::FilterMode::Point);
  for (int y = 0; y < 4; ++y)
    for (int x = 8; x < 16; ++x) m->SetPixel32(x, y, {255, 0, 0, 0});
  render::Vec2 c[4] = {{0, 0}, {0, 100}, {200, 100}, {200, 0}};
  // Red differs from both halves of the mask, so an undrawn pixel cannot pass for a black or white
  // one.
  s.gfx->renderer().Clear(Color::Red());
  // Two repeats over 200 pixels make each 100 wide, with black in its first 50 and white in the
  // rest: 25 and 125 are black, 75 and 175 white. Column 250 is past the quad.
  s.gfx->renderer().DrawQuad(m.get(), c, {0, 0, 2, 1}, Color::White());
  auto f = s.gfx->renderer().Capture();
  EXPECT_TRUE(Near(f->GetPixel32(25, 50), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(75, 50), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(125, 50), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(175, 50), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(250, 50), {255, 0, 0, 255}));
  // A clamped texture is not tiled: the second repeat does not start black again.
  m->wrapMode = render::WrapMode::Clamp;
  s.gfx->renderer().Clear(Color::Red());
  s.gfx->renderer().DrawQuad(m.get(), c, {0, 0, 2, 1}, Color::White());
  f = s.gfx->renderer().Capture();
  // Here u is 1.25, beyond the edge, where the last column is white.
  EXPECT_FALSE(Near(f->GetPixel32(125, 50), {0, 0, 0, 255}));
}

TEST(MaterialTest, CamerasDrawOnlyInsideTheirViewport) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  AddSprite(s.world, Solid(Color::Red(), 1000));  // 10 units: covers every view
  s.cam->rect = {0.25f, 0.5f, 0.5f, 0.25f};      // 100..300 x 150..225
  s.cam->backgroundColor = Color::Blue();
  EXPECT_EQ(s.cam->pixelRect(), (render::Rect{100, 150, 200, 75}));
  EXPECT_FLOAT_EQ(s.cam->aspect(), 200.0f / 75.0f);
  // The view keeps its orthographic size over the viewport's height.
  EXPECT_FLOAT_EQ(s.cam->pixelsPerUnit(), 75 / 3.0f);
  // The origin is the viewport's centre, not the screen's: 100 + 200 / 2 = 200 and 150 + 75 / 2 =
  // 187.5. At 75 / 3 = 25 pixels per unit, column 225 is one unit to its right.
  auto centre = s.cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_FLOAT_EQ(centre.x, 200);
  EXPECT_FLOAT_EQ(centre.y, 187.5f);
  auto back = s.cam->ScreenToWorldPoint({225, 187.5f});
  EXPECT_NEAR(back.x, 1.0f, 1e-5);
  EXPECT_NEAR(s.cam->ViewRect().width, 3.0f * 200 / 75, 1e-4);

  auto f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 187), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(101, 151), {255, 0, 0, 255}));
  // Points two or three pixels beyond each edge, and one in the corner. Neither the sprite nor the
  // blue background may spill there.
  for (auto [x, y] : {std::pair{98, 187}, {302, 187}, {200, 148}, {200, 227}, {5, 5}})
    EXPECT_TRUE(Near(f->GetPixel32(x, y), {0, 0, 0, 255})) << x << "," << y;

  // A second camera over the lower half clears and draws its own part only.
  auto* go = s.world.CreateObject("Second");
  auto* cam2 = go->AddComponent<render::Camera>();
  cam2->rect = {0, 0, 1, 0.5f};
  // The higher depth draws later, so the upper half staying red shows that this camera's clear
  // left the first one's picture alone.
  cam2->depth = 1;
  cam2->backgroundColor = Color::Green();
  cam2->cullingMask = 0;  // draws nothing but its background
  f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 100), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(200, 187), {255, 0, 0, 255}));
  // Fractions outside 0..1 are cut to the screen.
  s.cam->rect = {-1, -1, 3, 3};
  // The rect runs from -1 to 2 both ways; cut to 0..1 it is the whole 400 x 300 screen.
  EXPECT_EQ(s.cam->pixelRect(), (render::Rect{0, 0, 400, 300}));
}

TEST(MaterialTest, LinesAfterEachCameraRenderAreDrawnInItsViewportAndRecorded) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  AddSprite(s.world, Solid(Color::Blue(), 1000));
  s.cam->rect = {0, 0, 0.5f, 1};  // left half: 200 x 300, 100 px per unit, centre (100, 150)
  int calls = 0;
  int id = s.gfx->AddPostRenderHook([&](render::CameraPostRender& p) {
    ++calls;
    EXPECT_EQ(&p.camera(), s.cam);
    // With the centre at column 100, the ends fall at columns -100 and 300, past both sides of the
    // 200-pixel view.
    p.DrawLine({-2, 0, 0}, {2, 0, 0}, Color::White());  // runs past the viewport's edge
  });
  s.gfx->SetLineRecording(true);
  auto f = s.Frame();
  EXPECT_EQ(calls, 1);
  // Height 0 lies on the border between rows 149 and 150, so the line may land in either.
  EXPECT_TRUE(Near(f->GetPixel32(50, 149), {255, 255, 255, 255}) || Near(f->GetPixel32(50, 150), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(50, 170), {0, 0, 255, 255}));   // line drawn over the sprite
  EXPECT_TRUE(Near(f->GetPixel32(250, 149), {0, 0, 0, 255}));     // clipped to the viewport
  EXPECT_TRUE(Near(f->GetPixel32(250, 150), {0, 0, 0, 255}));
  ASSERT_EQ(s.gfx->recordedLines().size(), 1u);
  // Lines are recorded with the world positions passed in, before any clipping.
  EXPECT_EQ(s.gfx->recordedLines()[0].a, (engine::Vec3{-2, 0, 0}));
  EXPECT_EQ(s.gfx->recordedLines()[0].color, Color::White());
  s.gfx->ClearRecordedLines();
  s.gfx->SetLineRecording(false);
  s.Frame();
  EXPECT_TRUE(s.gfx->recordedLines().empty());
  s.gfx->RemovePostRenderHook(id);
  s.Frame();
  // The hook ran in the first two frames, as switching recording off does not stop it; the third
  // frame came after its removal.
  EXPECT_EQ(calls, 2);
}

TEST(MaterialTest, RenderingAndInterfaceTimesCountWithTheFrame) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  using engine::TimedPhase;
  s.gfx->AddOverlayPass(0, [](render::Renderer&) {});
  s.world.Step(0.016);
  s.gfx->RenderFrame();
  // The step after a render sees that frame's values.
  s.world.Step(0.016);
  // Held by reference, so the checks after the next step read that step's values without fetching
  // it again.
  const auto& t = s.world.frameTimings();
  EXPECT_TRUE(t.LastMs(TimedPhase::Render).has_value());
  EXPECT_TRUE(t.LastMs(TimedPhase::Interface).has_value());
  EXPECT_GE(*t.LastMs(TimedPhase::Render), 0.0);
  // No render since: the next frame has no rendering time.
  s.world.Step(0.016);
  // A phase that was not timed has no value, which LastMs keeps apart from a measured zero;
  // LastMsOrZero turns both into 0.
  EXPECT_FALSE(t.LastMs(TimedPhase::Render).has_value());
  EXPECT_EQ(t.LastMsOrZero(TimedPhase::Render), 0.0);
  EXPECT_FALSE(t.LastMs(TimedPhase::Physics).has_value());
}
