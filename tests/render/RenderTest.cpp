// Sprites, cameras and frames rendered headless and read back.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "engine/World.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "render/SpriteRenderer.h"
#include "support/TempDir.h"

using namespace tdw;
using render::Color;
using render::Color32;

namespace {

// A world with a 400 x 300 headless frame and a camera showing 1 unit as 100 pixels.
struct Scene {
  // The world comes first because everything else is made through it. Scene never deletes gfx or
  // cam, which are plain pointers and must not be used once the world is gone.
  engine::World world;
  render::Graphics* gfx = nullptr;
  render::Camera* cam = nullptr;
  Scene() {
    render::GraphicsOptions o;
    o.width = 400;
    o.height = 300;
    o.headless = true;
    gfx = render::Graphics::Open(world, o);
    auto* go = world.CreateObject("Main Camera");
    go->tag = "MainCamera";
    cam = go->AddComponent<render::Camera>();
    // The size is half the height of the view in units: 300 pixels / (2 x 1.5) gives 100 pixels
    // per unit, with the origin at pixel (200, 150). The pixel positions probed in the tests rest
    // on this.
    cam->orthographicSize = 1.5f;
    cam->backgroundColor = Color::Black();
  }
  // The step runs before the drawing, so changes a test has just made to objects are in the
  // picture. Each call also moves the world's time on by 1/60 second. The result is a picture read
  // back from the renderer, and later frames need a new call.
  std::shared_ptr<render::Texture> Frame() {
    world.Step(1.0 / 60);
    gfx->RenderFrame();
    return gfx->renderer().Capture();
  }
};

// A 100 x 100 texture, left half red and right half blue; bottom row green.
std::shared_ptr<render::Texture> HalfTexture() {
  // Point filtering keeps the colour borders at column 50 and row 5 hard, so a probe a few pixels
  // away from them reads a pure colour.
  auto t = render::Texture::Create(100, 100, render::FilterMode::Point);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) t->SetPixel(x, y, y < 5 ? Color::Green() : x < 50 ? Color::Red() : Color::Blue());
  t->Apply();
  return t;
}

// The world owns the object and its renderer. The returned pointer is for changing the sprite
// later and ends with the object.
render::SpriteRenderer* AddSprite(engine::World& w, std::shared_ptr<render::Sprite> s, engine::Vec3 pos) {
  auto* go = w.CreateObject("Sprite");
  go->transform().localPosition = pos;
  auto* r = go->AddComponent<render::SpriteRenderer>();
  r->sprite = std::move(s);
  return r;
}

// Compares red, green and blue only; alpha is ignored, so {255, 0, 0, 0} is near {255, 0, 0, 255}.
// The tolerance is per channel and leaves room for rounding in drawing and blending.
bool Near(Color32 a, Color32 b, int tol = 8) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace

TEST(RenderTest, NoDeviceOnWorldsWithoutGraphics) {
  engine::WorldOptions o;
  o.noGraphics = true;
  engine::World w(o);
  EXPECT_EQ(render::Graphics::Open(w), nullptr);
  EXPECT_EQ(render::Graphics::Of(w), nullptr);
}

// Pixels lie row by row from the bottom, so (2, 1) in a texture 3 wide is index 1 x 3 + 2 = 5. An
// alpha of 0.5 is 127.5 of 255 and is stored rounded up, as 128.
TEST(RenderTest, TextureRowsStartAtTheBottomAndPixelsRoundTrip) {
  auto t = render::Texture::Create(3, 2);
  t->SetPixel(0, 0, Color::Red());
  t->SetPixel(2, 1, Color(0, 0, 1, 0.5f));
  t->SetPixel(5, 5, Color::Green());  // outside: ignored
  EXPECT_EQ(t->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(t->GetPixel32(2, 1), (Color32{0, 0, 255, 128}));
  EXPECT_EQ(t->pixels()[0], (Color32{255, 0, 0, 255}));
  EXPECT_EQ(t->pixels()[5], (Color32{0, 0, 255, 128}));
}

TEST(RenderTest, SpriteIsDrawnAtItsPositionWithRowZeroAtTheBottom) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  EXPECT_TRUE(s.gfx->headless());
  EXPECT_EQ(render::Screen::Of(s.world).width, 400);
  AddSprite(s.world, render::Sprite::Whole(HalfTexture()), {0, 0, 0});
  auto f = s.Frame();
  ASSERT_TRUE(f);
  // The sprite covers pixels 150..249 x 100..199 (1 unit = 100 px, centred).
  EXPECT_TRUE(Near(f->GetPixel32(170, 150), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(230, 150), {0, 0, 255, 255}));
  // Frame row 101 is row 1 of the texture, inside the five green rows; row 197 below is texture
  // row 97. A picture drawn upside down would fail both probes.
  EXPECT_TRUE(Near(f->GetPixel32(200, 101), {0, 255, 0, 255}));   // bottom rows are green
  EXPECT_TRUE(Near(f->GetPixel32(230, 197), {0, 0, 255, 255}));   // top is not
  EXPECT_TRUE(Near(f->GetPixel32(140, 150), {0, 0, 0, 255}));     // outside: background
  EXPECT_TRUE(Near(f->GetPixel32(200, 210), {0, 0, 0, 255}));
}

TEST(RenderTest, FlipTintAndSortingOrder) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  auto sprite = render::Sprite::Whole(HalfTexture());
  auto* a = AddSprite(s.world, sprite, {0, 0, 0});
  // Frame column 170 is texture column 20, which is red. Mirrored, it shows column 79, which is
  // blue.
  a->flipX = true;
  // A white square half a unit wide over the right part, tinted; sorting decides.
  auto white = render::Texture::Create(50, 50);
  white->Fill(Color::White());
  // The centre falls on pixel 250, so this square covers columns 225..274 while the first sprite
  // covers 150..249. Column 230 therefore lies under both and shows the order, and column 260
  // belongs to this one alone.
  auto* b = AddSprite(s.world, render::Sprite::Whole(white), {0.5f, 0, 0});
  b->color = Color(1, 1, 0, 1);
  b->sortingOrder = -1;  // below a
  auto f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(170, 150), {0, 0, 255, 255}));   // mirrored: blue on the left
  EXPECT_TRUE(Near(f->GetPixel32(230, 150), {255, 0, 0, 255}));   // a covers b
  EXPECT_TRUE(Near(f->GetPixel32(260, 150), {255, 255, 0, 255})); // b sticks out, tinted yellow
  b->sortingOrder = 1;
  f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(230, 150), {255, 255, 0, 255}));
}

// Drawables of equal layer, order and depth draw in the world's order (the later one on
// top) however often they were switched off and on, and one switched off or on an inactive
// object is not drawn.
TEST(RenderTest, EqualSortingKeepsTheWorldsOrderThroughSwitching) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  auto square = [&](Color c) {
    auto t = render::Texture::Create(50, 50);
    t->Fill(c);
    return AddSprite(s.world, render::Sprite::Whole(t), {0, 0, 0});
  };
  auto* red = square(Color::Red());
  auto* green = square(Color::Green());
  auto* blue = square(Color::Blue());
  // Each call renders a new frame, so it sees the switches made just before it. All three squares
  // cover pixel (200, 150), and the colour there tells which one was drawn last.
  auto centre = [&] { return s.Frame()->GetPixel32(200, 150); };
  EXPECT_TRUE(Near(centre(), {0, 0, 255, 255}));
  blue->SetEnabled(false);
  EXPECT_TRUE(Near(centre(), {0, 255, 0, 255}));
  // Off and on again with no frame in between. A renderer that put a re-enabled drawable at the
  // end of its list would now show red over green.
  red->SetEnabled(false);
  red->SetEnabled(true);
  EXPECT_TRUE(Near(centre(), {0, 255, 0, 255})) << "re-enabled, red stays below the later green";
  // Here the object is switched off and not the component. Blue is still disabled, so red is the
  // only square left.
  green->gameObject().SetActive(false);
  EXPECT_TRUE(Near(centre(), {255, 0, 0, 255}));
  blue->SetEnabled(true);
  green->gameObject().SetActive(true);
  EXPECT_TRUE(Near(centre(), {0, 0, 255, 255}));
  s.world.Destroy(&blue->gameObject());
  s.world.Step(1.0 / 60);
  EXPECT_TRUE(Near(centre(), {0, 255, 0, 255}));
}

// A picture read twice is decoded once but every caller gets pixels of its own; a file
// written anew is read anew.
TEST(RenderTest, SharedPicturesAreCopiesAndFollowTheirFile) {
  test::TempDir dir;
  const auto path = dir / "pic.png";
  {
    // The scene exists only to make the picture file and is gone before the file is read, so the
    // loads below work with no world open.
    Scene s;
    AddSprite(s.world, render::Sprite::Whole(HalfTexture()), {0, 0, 0});
    s.Frame();
    ASSERT_TRUE(s.gfx->SaveScreenshot(path));
  }
  auto a = render::Texture::LoadShared(path), b = render::Texture::LoadShared(path);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  // Two texture objects share one block of pixels until one of them is written to. The SetPixel
  // below has to give its texture a block of its own first, which the differing data pointers then
  // show.
  EXPECT_EQ(a->pixels().data(), b->pixels().data()) << "one picture's pixels held once, however many load it";
  EXPECT_TRUE(Near(b->GetPixel32(170, 150), {255, 0, 0, 255}));
  a->SetPixel(170, 150, Color::Green());
  EXPECT_NE(a->pixels().data(), b->pixels().data());
  EXPECT_TRUE(Near(a->GetPixel32(170, 150), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(b->GetPixel32(170, 150), {255, 0, 0, 255})) << "a change to one copy reaches no other";
  // Writing through the list must part from the shared pixels just as SetPixel does. The fresh
  // load after it still finds the black background at pixel 0.
  b->mutablePixels()[0] = Color32{1, 2, 3, 4};
  EXPECT_TRUE(Near(render::Texture::LoadShared(path)->GetPixel32(0, 0), {0, 0, 0, 255}))
      << "nor does a write through the pixel list";
  EXPECT_TRUE(Near(render::Texture::LoadShared(path)->GetPixel32(170, 150), {255, 0, 0, 255}))
      << "a change to one copy reaches no other";
  {
    Scene s;
    s.Frame();  // black
    ASSERT_TRUE(s.gfx->SaveScreenshot(dir / "black.png"));
  }
  // The rename puts another file under a path that was already loaded, so an answer kept by path
  // alone would still show the red pixel.
  std::filesystem::rename(dir / "black.png", path);
  auto c = render::Texture::LoadShared(path);
  ASSERT_TRUE(c);
  EXPECT_TRUE(Near(c->GetPixel32(170, 150), {0, 0, 0, 255})) << "the new file's pixels";
  EXPECT_FALSE(render::Texture::LoadShared(dir / "missing.png"));
}

TEST(RenderTest, SlicedSpriteKeepsItsBorders) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  // 10 x 10: a 2-pixel red frame around white.
  auto t = render::Texture::Create(10, 10, render::FilterMode::Point);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // The distance to the nearest edge: (1, 5) gives min(1, 5, 8, 4) = 1 and is red, (2, 5)
      // gives 2 and is white.
      int d = std::min({x, y, 9 - x, 9 - y});
      t->SetPixel(x, y, d < 2 ? Color::Red() : Color::White());
    }
  // At 10 pixels per unit the picture is naturally 1 x 1 unit, so the size set below doubles its
  // width only.
  auto* r = AddSprite(s.world, render::Sprite::Create(t, {0, 0, 10, 10}, {0.5f, 0.5f}, 10, {2, 2, 2, 2}), {0, 0, 0});
  r->drawMode = render::SpriteDrawMode::Sliced;
  r->size = {2, 1};  // 200 x 100 pixels; borders stay 2/10 unit = 20 pixels
  auto f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(105, 150), {255, 0, 0, 255}));   // left border
  // 25 pixels in from the left edge at 100, just past the 20-pixel border. Plain stretching would
  // widen the border to 2/10 of 200 = 40 pixels and leave this pixel red.
  EXPECT_TRUE(Near(f->GetPixel32(125, 150), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(200, 105), {255, 0, 0, 255}));   // bottom border
  EXPECT_TRUE(Near(f->GetPixel32(200, 125), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(f->GetPixel32(290, 150), {255, 0, 0, 255}));   // right border
}

TEST(RenderTest, StretchedPicturesKeepTheirEdgesAndTint) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  // 4 x 4: the right column blue, the top row green, the rest red.
  auto t = render::Texture::Create(4, 4, render::FilterMode::Point);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, y == 3 ? Color::Green() : x == 3 ? Color::Blue() : Color::Red());
  t->Apply();
  // This test draws straight through the renderer, with no world step and no camera, so positions
  // are frame pixels and it has to clear the frame itself.
  auto& r = s.gfx->renderer();
  r.Clear(Color::Black());
  // Corners run bottom left, top left, top right, bottom right. Four texels over 200 pixels make
  // 50 pixels each, so the blue column covers 250..299 and the green row 200..249.
  const engine::Vec2 quad[4] = {{100, 50}, {100, 250}, {300, 250}, {300, 50}};
  r.DrawQuad(t.get(), quad, {0, 0, 1, 1}, Color::White());
  // A whole-frame quad, half-transparent white: it must cover every pixel once, with no seam.
  const engine::Vec2 all[4] = {{0, 0}, {0, 300}, {400, 300}, {400, 0}};
  // With no texture the quad is filled with the plain colour. Half white over black gives 127 and
  // over a full channel stays 255, so red becomes (255, 127, 127). A pixel covered twice would
  // lift a black channel to about 191.
  r.DrawQuad(nullptr, all, {0, 0, 1, 1}, Color(1, 1, 1, 0.5f));
  auto f = r.Capture();
  EXPECT_TRUE(Near(f->GetPixel32(299, 150), {127, 127, 255, 255})) << "last column";
  EXPECT_TRUE(Near(f->GetPixel32(150, 249), {127, 255, 127, 255})) << "last row";
  EXPECT_TRUE(Near(f->GetPixel32(100, 50), {255, 127, 127, 255})) << "first texel";
  EXPECT_TRUE(Near(f->GetPixel32(300, 150), {127, 127, 127, 255})) << "nothing past the quad";
  // The half-white quad lifts every channel it covers to about 127 or more, so a pixel with both
  // red and green under 100 was not covered.
  int uncovered = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (f->GetPixel32(x, y).r < 100 && f->GetPixel32(x, y).g < 100) ++uncovered;
  EXPECT_EQ(uncovered, 0);
}

TEST(RenderTest, ARepeatedTextureShowsNoSeamsBetweenItsRepeats) {
  Scene s;
  ASSERT_NE(s.gfx, nullptr);
  // An opaque, smooth texture: any darker pixel inside the quad is background showing through.
  auto t = render::Texture::Create(16, 16, render::FilterMode::Bilinear, render::WrapMode::Repeat);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) t->SetPixel(x, y, Color(0.2f, 0.5f, 0.8f, 1));
  t->Apply();
  auto& r = s.gfx->renderer();
  for (float scale : {0.5f, 1.0f, 3.3f, 7.9f}) {
    r.Clear(Color::Black());
    // The fractional corners put the quad's edges between pixels. The scan below runs over columns
    // 12..388 and rows 12..288, which keeps clear of the blended edge.
    const engine::Vec2 quad[4] = {{10.3f, 10.7f}, {10.3f, 290.2f}, {390.6f, 290.2f}, {390.6f, 10.7f}};
    // The texture area starts inside a repeat and spans scale repeats across and 0.7 x scale up.
    // At 7.9 that is 7.9 by 5.53 repeats, so joins fall at uneven pixel positions.
    r.DrawQuad(t.get(), quad, {0.25f, 0.5f, scale, scale * 0.7f}, Color::White());
    auto f = r.Capture();
    int dark = 0;
    for (int y = 12; y < 289; ++y)
      for (int x = 12; x < 389; ++x)
        if (!Near(f->GetPixel32(x, y), {51, 127, 204, 255}, 6)) ++dark;
    EXPECT_EQ(dark, 0) << "repeats " << scale;
  }
}

TEST(RenderTest, CameraFollowsAndZoomsAndConvertsPoints) {
  Scene s;
  auto* target = s.world.CreateObject("Ship");
  target->transform().localPosition = {3, 4, 0};
  s.cam->followTarget = target;
  // With the follow sharpness left as it is, a single step puts the camera right on the target.
  s.world.Step(0.1);
  EXPECT_FLOAT_EQ(s.cam->transform().position().x, 3);
  EXPECT_FLOAT_EQ(s.cam->transform().position().y, 4);
  // The camera is at (3, 4), so the point is one unit to its right: 200 + 100 = 300, at the middle
  // height of 150.
  render::Vec2 sp = s.cam->WorldToScreenPoint({4, 4, 0});
  EXPECT_FLOAT_EQ(sp.x, 300);
  EXPECT_FLOAT_EQ(sp.y, 150);
  auto back = s.cam->ScreenToWorldPoint(sp);
  EXPECT_FLOAT_EQ(back.x, 4);
  s.cam->SetZoom(3);  // twice the view: 50 px per unit
  EXPECT_FLOAT_EQ(s.cam->WorldToScreenPoint({4, 4, 0}).x, 250);
  // A size beyond the limit is cut to maxOrthographicSize.
  s.cam->SetZoom(1000);
  EXPECT_FLOAT_EQ(s.cam->orthographicSize, s.cam->maxOrthographicSize);
  // Smooth follow approaches without jumping.
  s.cam->followSharpness = 5;
  // The target jumps 10 units, and one step must cover part of that way but not all of it.
  target->transform().localPosition = {13, 4, 0};
  s.world.Step(0.1);
  float x = s.cam->transform().position().x;
  EXPECT_GT(x, 3);
  EXPECT_LT(x, 13);
  target->SetActive(false);
  s.world.DestroyImmediate(target);
  s.world.Step(0.1);  // a lost target leaves the camera where it is
  EXPECT_FLOAT_EQ(s.cam->transform().position().x, x);
}

TEST(RenderTest, ScreenshotIsWrittenAsPngAndReadsBack) {
  Scene s;
  test::TempDir dir;
  AddSprite(s.world, render::Sprite::Whole(HalfTexture()), {0, 0, 0});
  s.Frame();
  // The test makes no "shots" folder, so saving has to create it.
  auto path = dir / "shots/frame.png";
  ASSERT_TRUE(s.gfx->SaveScreenshot(path));
  auto back = render::Texture::Load(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 400);
  EXPECT_EQ(back->height(), 300);
  EXPECT_TRUE(Near(back->GetPixel32(170, 150), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(back->GetPixel32(200, 101), {0, 255, 0, 255}));
  EXPECT_FALSE(render::Texture::Load(dir / "missing.png"));
}

TEST(RenderTest, UploadedTexturesFollowChangesAndAreReleased) {
  Scene s;
  auto t = render::Texture::Create(10, 10, render::FilterMode::Point);
  t->Fill(Color::Red());
  auto* r = AddSprite(s.world, render::Sprite::Whole(t), {0, 0, 0});
  auto f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {255, 0, 0, 255}));
  // The texture was already uploaded for the first frame, so the renderer has to notice the change
  // and send the pixels again.
  t->Fill(Color::Green());
  t->Apply();
  f = s.Frame();
  EXPECT_TRUE(Near(f->GetPixel32(200, 150), {0, 255, 0, 255}));
  size_t cached = s.gfx->renderer().cachedTextureCount();
  // The sprite and the local pointer both hold the texture, so both must let go. The renderer
  // drops its uploaded copy by the end of the next frame, which is why a frame is drawn before
  // counting.
  r->sprite.reset();
  t.reset();
  s.Frame();
  EXPECT_EQ(s.gfx->renderer().cachedTextureCount(), cached - 1);
}

TEST(RenderTest, DrawCountsTellLayersSpritesTextsAndFillsApartByWhatShows) {
  Scene s;
  auto tex = render::Texture::Create(100, 100, render::FilterMode::Point);
  tex->Fill(Color::Red());
  tex->Apply();
  AddSprite(s.world, render::Sprite::Whole(tex), {0, 0, 0});     // 100 x 100 inside the frame
  // Centred on pixel 400, it spans columns 350..449, of which 50 are inside the frame. It adds 50
  // x 100 to the sprite pixels.
  AddSprite(s.world, render::Sprite::Whole(tex), {2, 0, 0});     // half of it past the right edge
  AddSprite(s.world, render::Sprite::Whole(tex), {0, 5, 0});     // wholly outside: not counted
  AddSprite(s.world, render::Sprite::Whole(tex), {0, 0, 1})->transform().localScale = {5, 5, 1};  // covers all
  // The pass runs within each frame and captures tex by reference, so tex must outlive every frame
  // rendered here.
  s.gfx->AddOverlayPass(0, [&](render::Renderer& r) {
    r.FillRect({10, 10, 10, 20}, Color::White());
    r.DrawLine({0, 0}, {50, 50}, Color::White());
    // While this object lives, what is drawn counts as one text of 7 glyphs and not as sprites.
    // The fill and the line come before it so that they are counted as their own kinds.
    render::Renderer::TextDraw text(r, 7);
    r.DrawQuad(tex.get(), std::array<engine::Vec2, 4>{{{0, 0}, {0, 30}, {60, 30}, {60, 0}}}.data(), {0, 0, 1, 1},
               Color::White());
  });
  s.Frame();
  const render::DrawCounts& c = s.gfx->renderer().lastFrameCounts();
  EXPECT_EQ(c.layers, 2);  // the camera's background and the sprite over the whole frame
  EXPECT_EQ(c.sprites, 2);
  EXPECT_DOUBLE_EQ(c.spritePixels, 100 * 100 + 50 * 100);
  EXPECT_EQ(c.fills, 1);
  EXPECT_DOUBLE_EQ(c.fillPixels, 200);
  EXPECT_EQ(c.lines, 1);
  EXPECT_EQ(c.texts, 1);
  EXPECT_EQ(c.glyphs, 7);
  EXPECT_DOUBLE_EQ(c.textPixels, 60 * 30);
  EXPECT_EQ(c.uploads, 1);  // the one texture, once
  // Seven draws show: the background, the covering sprite, two sprites, the fill, the line and the
  // text quad. It is a lower bound, as the renderer may make more calls.
  EXPECT_GE(c.sdlCalls, 7);
  // Another frame counts afresh.
  s.Frame();
  EXPECT_EQ(s.gfx->renderer().lastFrameCounts().sprites, 2);
  // The texture is unchanged and still uploaded from the frame before.
  EXPECT_EQ(s.gfx->renderer().lastFrameCounts().uploads, 0);
  // The running tally is back at zero once a frame is finished; its result stays in
  // lastFrameCounts().
  EXPECT_EQ(s.gfx->renderer().counts().sprites, 0);
}

TEST(InputTest, QueuedEventsTakeEffectInTheNextFrame) {
  engine::World w;
  using render::Key;
  auto& in = render::Input::Of(w);
  in.QueueKey(Key::W, true);
  in.QueueMouseMove({10, 20});
  in.QueueMouseButton(0, true);
  in.QueueText("ş");
  EXPECT_FALSE(render::Input::Of(w).GetKey(Key::W));  // not before the frame
  w.Step(0.016);
  auto& i1 = render::Input::Of(w);
  EXPECT_TRUE(i1.GetKey(Key::W));
  EXPECT_TRUE(i1.GetKeyDown(Key::W));
  EXPECT_TRUE(i1.GetMouseButtonDown(0));
  EXPECT_EQ(i1.mousePosition(), (render::Vec2{10, 20}));
  EXPECT_EQ(i1.inputString(), "ş");
  // With nothing new queued, the key and button stay held, while the "down" mark and the typed
  // text last one frame only.
  w.Step(0.016);
  auto& i2 = render::Input::Of(w);
  EXPECT_TRUE(i2.GetKey(Key::W));
  EXPECT_FALSE(i2.GetKeyDown(Key::W));
  EXPECT_TRUE(i2.GetMouseButton(0));
  EXPECT_TRUE(i2.inputString().empty());
  i2.QueueKey(Key::W, false);
  i2.QueueMouseButton(0, false);
  w.Step(0.016);
  auto& i3 = render::Input::Of(w);
  EXPECT_TRUE(i3.GetKeyUp(Key::W));
  EXPECT_FALSE(i3.GetKey(Key::W));
  EXPECT_TRUE(i3.GetMouseButtonUp(0));
  EXPECT_EQ(render::KeyFromName("LeftShift"), Key::LeftShift);
  EXPECT_EQ(render::KeyName(Key::Alpha1), "Alpha1");
  EXPECT_EQ(render::KeyFromName("NoSuchKey"), Key::None);
}

// Bindings may name a mouse button, so a button going down is a key going down, the side
// buttons included.
TEST(InputTest, MouseButtonsGoDownAsKeys) {
  using render::Key;
  struct Case {
    int button;
    Key key;
  };
  for (const Case c : {Case{0, Key::Mouse0}, Case{1, Key::Mouse1}, Case{2, Key::Mouse2}, Case{3, Key::Mouse3},
                       Case{4, Key::Mouse4}, Case{6, Key::Mouse6}}) {
    // A new world for each button, so no held button from the case before can make anyKeyDown()
    // true.
    engine::World w;
    render::Input::Of(w).QueueMouseButton(c.button, true);
    w.Step(0.016);
    auto& down = render::Input::Of(w);
    EXPECT_TRUE(down.anyKeyDown()) << c.button;
    EXPECT_TRUE(down.anyKey()) << c.button;
    EXPECT_TRUE(down.GetKeyDown(c.key)) << c.button;
    w.Step(0.016);
    auto& held = render::Input::Of(w);
    EXPECT_FALSE(held.anyKeyDown()) << "held, not pressed again: " << c.button;
    EXPECT_TRUE(held.GetKey(c.key)) << c.button;
    held.QueueMouseButton(c.button, false);
    w.Step(0.016);
    EXPECT_TRUE(render::Input::Of(w).GetKeyUp(c.key)) << c.button;
  }
  engine::World w;
  // Buttons count from 0, so kMouseButtons is one past the last and the event has no effect.
  render::Input::Of(w).QueueMouseButton(render::Input::kMouseButtons, true);  // no such button
  w.Step(0.016);
  EXPECT_FALSE(render::Input::Of(w).anyKeyDown());
}

TEST(InputTest, TouchesBeginMoveAndEnd) {
  engine::World w;
  auto& in = render::Input::Of(w);
  in.QueueTouch(7, {5, 5}, render::TouchPhase::Began);
  w.Step(0.016);
  ASSERT_EQ(render::Input::Of(w).touchCount(), 1);
  EXPECT_EQ(render::Input::Of(w).touches()[0].phase, render::TouchPhase::Began);
  render::Input::Of(w).QueueTouch(7, {9, 5}, render::TouchPhase::Moved);
  w.Step(0.016);
  auto t = render::Input::Of(w).touches()[0];
  EXPECT_EQ(t.phase, render::TouchPhase::Moved);
  // The movement since the last frame: (9, 5) - (5, 5) = (4, 0).
  EXPECT_EQ(t.deltaPosition, (render::Vec2{4, 0}));
  render::Input::Of(w).QueueTouch(7, {9, 5}, render::TouchPhase::Ended);
  w.Step(0.016);
  EXPECT_EQ(render::Input::Of(w).touches()[0].phase, render::TouchPhase::Ended);
  // An ended touch stays listed for the one frame that reports the end, and this step removes it.
  w.Step(0.016);
  EXPECT_EQ(render::Input::Of(w).touchCount(), 0);
}
