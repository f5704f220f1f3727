// A small panel rendered headless to PNG: a framed button with a label.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "render/Graphics.h"
#include "ui/Font.h"
#include "ui/Mask.h"
#include "ui/Shadow.h"
#include "ui/UiSystem.h"
#include "UiFixture.h"

using namespace tdw;
using render::Color;
using render::Color32;

namespace {

const Color kGold = Color::FromBytes(200, 160, 60);
const Color kInside = Color::FromBytes(20, 24, 36);

// 16 x 16 frame: a 3-pixel gold ring around a dark middle, border 4 on every side.
std::shared_ptr<render::Sprite> FrameSprite() {
  auto t = render::Texture::Create(16, 16, render::FilterMode::Point);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int d = std::min({x, y, 15 - x, 15 - y});
      t->SetPixel(x, y, d < 3 ? kGold : kInside);
    }
  t->Apply();
  return render::Sprite::Whole(t, {4, 4, 4, 4});
}

int Diff(Color32 a, Color32 b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

}  // namespace

TEST(PanelRenderTest, FramedButtonWithTextRendersToPng) {
  test::UiWorld u(240, 120);
  render::GraphicsOptions o;
  o.width = 240;
  o.height = 120;
  o.headless = true;
  render::Graphics* g = render::Graphics::Open(u.world, o);
  ASSERT_NE(g, nullptr);

  // The button: 200 x 80 in the middle (20..220 x 20..100), label filling it.
  auto* frame = u.ImageBox("OkButton", nullptr, {0, 0}, {200, 80});
  frame->sprite = FrameSprite();
  frame->type = ui::ImageType::Sliced;
  frame->gameObject().AddComponent<ui::Button>();
  auto* labelGo = ui::CreateUiObject(u.world, "Label", &frame->gameObject());
  ui::RectTransform::Of(labelGo)->Stretch();
  auto* label = labelGo->AddComponent<ui::Text>();
  label->text = "OK";
  label->fontSize = 36;
  label->fontStyle = ui::FontStyle::Bold;
  label->alignment = ui::TextAnchor::MiddleCenter;
  label->color = Color::White();

  u.Step();
  g->RenderFrame();
  // The renderer counts the label as one text of its two characters, the frame as a sprite.
  EXPECT_EQ(g->renderer().lastFrameCounts().texts, 1);
  EXPECT_EQ(g->renderer().lastFrameCounts().glyphs, 2);
  EXPECT_EQ(g->renderer().lastFrameCounts().sprites, 1);
  auto dir = std::filesystem::temp_directory_path() / "tidewatch-render-tests";
  auto png = dir / "framed_button.png";
  ASSERT_TRUE(g->SaveScreenshot(png));
  auto shot = render::Texture::Load(png);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), 240);

  // The expected picture, drawn directly: black around, the 3-pixel gold ring (the
  // sprite's border is shown 1:1), dark inside. Edges may land one pixel off, as
  // rasterisers differ. The label's box is left out here and checked on its own.
  auto expected = [](int x, int y) {
    if (x < 20 || x >= 220 || y < 20 || y >= 100) return Color::Black().To32();
    int d = std::min({x - 20, y - 20, 219 - x, 99 - y});
    return (d < 3 ? kGold : kInside).To32();
  };
  const ui::Rect textBox = ui::Rect::MinMax(70, 35, 170, 85);
  int mismatches = 0, compared = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 240; ++x) {
      if (textBox.Contains({x + 0.5f, y + 0.5f})) continue;
      ++compared;
      bool ok = false;
      for (int dy = -1; dy <= 1 && !ok; ++dy)
        for (int dx = -1; dx <= 1 && !ok; ++dx) ok = Diff(shot->GetPixel32(x, y), expected(x + dx, y + dy)) <= 24;
      if (!ok) ++mismatches;
    }
  EXPECT_LT(mismatches, compared / 500) << mismatches << " of " << compared << " pixels differ; see " << png;
  // The ring is there on all four sides, the inside is dark.
  for (auto [x, y] : {std::pair{21, 60}, {218, 60}, {120, 21}, {120, 98}})
    EXPECT_LE(Diff(shot->GetPixel32(x, y), kGold.To32()), 24) << x << "," << y;
  EXPECT_LE(Diff(shot->GetPixel32(40, 60), kInside.To32()), 24);

  // The label: bright pixels in the middle of the button, and nowhere else.
  int bright = 0, brightOutside = 0;
  int minX = 999, maxX = -1;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 240; ++x) {
      Color32 c = shot->GetPixel32(x, y);
      if (c.r > 200 && c.g > 200 && c.b > 200) {
        if (textBox.Contains({x + 0.5f, y + 0.5f})) {
          ++bright;
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
        } else {
          ++brightOutside;
        }
      }
    }
  EXPECT_GT(bright, 150);
  EXPECT_EQ(brightOutside, 0);
  // Centred: as much room on the left as on the right.
  EXPECT_NEAR((minX + maxX) / 2.0, 120, 3);
}

TEST(PanelRenderTest, MasksGroupsAndFillsChangeWhatIsDrawn) {
  test::UiWorld u(100, 100);
  render::GraphicsOptions o;
  o.width = 100;
  o.height = 100;
  o.headless = true;
  render::Graphics* g = render::Graphics::Open(u.world, o);
  ASSERT_NE(g, nullptr);
  // A red 60 x 60 square clipped by a 20 x 20 mask at the centre.
  auto* maskImg = u.ImageBox("Mask", nullptr, {0, 0}, {20, 20});
  maskImg->gameObject().AddComponent<ui::Mask>()->showMaskGraphic = false;
  auto* red = u.ImageBox("Red", &maskImg->gameObject(), {0, 0}, {60, 60});
  red->color = Color::Red();
  // A green bar filled to a quarter from the left, bottom-left corner 0..80 x 0..10.
  auto* bar = u.ImageBox("Bar", nullptr, {-10, -45}, {80, 10});
  bar->color = Color::Green();
  bar->type = ui::ImageType::Filled;
  bar->fillMethod = ui::FillMethod::Horizontal;
  bar->fillAmount = 0.25f;
  // A blue disc area filled radially half way, clockwise from the top: the right half.
  auto* rad = u.ImageBox("Radial", nullptr, {-35, 35}, {20, 20});  // 5..25 x 75..95
  rad->color = Color::Blue();
  rad->type = ui::ImageType::Filled;
  rad->fillMethod = ui::FillMethod::Radial360;
  rad->fillOrigin = ui::FillOrigin::Top360;
  rad->fillAmount = 0.5f;
  // A faded element.
  auto* faded = u.ImageBox("Faded", nullptr, {40, 40}, {10, 10});  // 85..95 x 85..95
  faded->gameObject().AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
  // A white box with a blue outline 2 pixels out: 60..70 x 60..70.
  auto* boxed = u.ImageBox("Outlined", nullptr, {15, 15}, {10, 10});
  auto* outline = boxed->gameObject().AddComponent<ui::Outline>();
  outline->effectColor = Color::Blue();
  outline->effectDistance = {2, 2};

  u.Step();
  g->RenderFrame();
  auto f = g->renderer().Capture();
  auto at = [&](int x, int y) { return f->GetPixel32(x, y); };
  EXPECT_EQ(at(50, 50).r, 255);                  // red inside the mask
  EXPECT_EQ(at(50, 50).g, 0);                    // the mask's white graphic is hidden
  EXPECT_EQ(at(30, 50), (Color32{0, 0, 0, 255}));  // red clipped outside the mask
  EXPECT_GT(at(12, 5).g, 200);                   // bar: filled quarter 0..20
  EXPECT_LT(at(40, 5).g, 50);                    // the rest empty
  EXPECT_GT(at(20, 85).b, 200);                  // right half of the radial fill
  EXPECT_LT(at(10, 85).b, 50);                   // left half empty
  EXPECT_NEAR(at(90, 90).r, 128, 3);             // white at half alpha over black
  EXPECT_EQ(at(65, 65), (Color32{255, 255, 255, 255}));  // the box itself on top
  EXPECT_GT(at(71, 65).b, 200);                   // its outline beside it
  EXPECT_LT(at(71, 65).r, 50);
}

// A label on a world-space canvas scaled to a hundredth of a world unit per canvas unit, the
// way numbers float over ships: its glyphs must show where the camera sees them.
TEST(PanelRenderTest, WorldSpaceTextDrawsAtItsScaledPlace) {
  engine::World world;
  render::GraphicsOptions o;
  o.width = 400;
  o.height = 240;
  o.headless = true;
  render::Graphics* g = render::Graphics::Open(world, o);
  ASSERT_NE(g, nullptr);
  auto* camGo = world.CreateObject("Main Camera");
  camGo->tag = "MainCamera";
  auto* cam = camGo->AddComponent<render::Camera>();
  cam->orthographicSize = 2.2f;
  cam->backgroundColor = Color::Black();
  camGo->transform().SetPosition({10, 5, -10});

  struct Case {
    engine::Vec3 at;
    float unit;
  };
  for (const Case& c : {Case{{10, 5, 0}, 0.01f}, Case{{9, 5.5f, 0}, 0.01f}, Case{{11, 4.5f, 0}, 0.02f}}) {
    auto* popup = world.CreateObject("Popup");
    popup->transform().SetPosition(c.at);
    popup->transform().localScale = {c.unit, c.unit, 1};
    ui::RectTransform::Ensure(popup)->sizeDelta = {320, 90};
    popup->AddComponent<ui::Canvas>()->renderMode = ui::RenderMode::WorldSpace;
    auto* label = world.CreateObject("Text", popup);
    ui::RectTransform::Ensure(label)->sizeDelta = {320, 90};
    auto* text = label->AddComponent<ui::Text>();
    text->text = "888";
    text->fontSize = 36;
    text->fontStyle = ui::FontStyle::Bold;
    text->alignment = ui::TextAnchor::MiddleCenter;
    text->color = Color::White();

    world.Step(1.0 / 60);
    g->RenderFrame();
    auto f = g->renderer().Capture();
    ASSERT_TRUE(f);
    // "888" is about 1.2 x 0.4 world units at 36 canvas units: bright pixels around the
    // label's place, none far from it.
    const engine::Vec2 p = cam->WorldToScreenPoint(c.at);
    const float halfW = 0.9f * c.unit / 0.01f * cam->pixelRect().height / (2 * cam->orthographicSize);
    int near = 0, far = 0;
    for (int y = 0; y < f->height(); ++y)
      for (int x = 0; x < f->width(); ++x) {
        if (f->GetPixel32(x, y).r < 128) continue;
        const bool inside = std::abs(x - p.x) < halfW && std::abs(y - p.y) < halfW;
        (inside ? near : far)++;
      }
    EXPECT_GT(near, 150) << "glyphs at " << c.at.x << "," << c.at.y;
    EXPECT_EQ(far, 0);
    std::filesystem::create_directories(std::filesystem::temp_directory_path() / "tidewatch-ui");
    EXPECT_TRUE(g->SaveScreenshot(std::filesystem::temp_directory_path() / "tidewatch-ui" / "world-space-text.png"));
    world.Destroy(popup);
    world.Step(1.0 / 60);
  }
}

// The red rim left of a white "I" of that size, in pixels.
int OutlineRim(float fontSize, float share, float pixels) {
  test::UiWorld u(200, 200);
  render::Graphics* g = render::Graphics::Open(u.world, {.width = 200, .height = 200, .headless = true});
  if (!g) return -1;
  auto* label = u.Box("Label", nullptr, {0, 0}, {180, 180})->AddComponent<ui::Text>();
  label->text = "I";
  label->fontSize = fontSize;
  label->alignment = ui::TextAnchor::MiddleCenter;
  label->color = Color::White();
  label->outlineColor = Color::Red();
  label->outlineShare = share;
  label->outlineWidth = pixels;
  u.Step();
  g->RenderFrame();
  auto f = g->renderer().Capture();
  if (!f) return -1;
  // Per row: from the first lit pixel (the rim) to the first white one (the glyph); the
  // middle value of all rows that have both.
  std::vector<int> rims;
  for (int y = 0; y < 200; ++y) {
    int x = 0;
    while (x < 200 && f->GetPixel32(x, y).r < 128) ++x;
    const int rimStart = x;
    while (x < 200 && f->GetPixel32(x, y).g < 200) ++x;
    if (x < 200 && x > rimStart) rims.push_back(x - rimStart);
  }
  if (rims.empty()) return 0;
  std::sort(rims.begin(), rims.end());
  return rims[rims.size() / 2];
}

TEST(PanelRenderTest, AnOutlineGivenAsAShareOfTheGlyphGrowsWithTheGlyph) {
  // A share of 0.4 grows the glyph by a tenth of its size: about 2.4 and 4.8 pixels.
  const int small = OutlineRim(24, 0.4f, 0), large = OutlineRim(48, 0.4f, 0);
  EXPECT_NEAR(small, 2.4, 1);
  EXPECT_NEAR(large, 4.8, 1);
  // An outline in pixels stays as wide at every size.
  EXPECT_NEAR(OutlineRim(24, 0, 2), 2, 1);
  EXPECT_NEAR(OutlineRim(48, 0, 2), 2, 1);
}

// The width of the lit pixels of one white text on black, 48 units high, saved for a look.
int LitWidth(const std::string& text, const std::string& picture) {
  test::UiWorld u(240, 120);
  render::Graphics* g = render::Graphics::Open(u.world, {.width = 240, .height = 120, .headless = true});
  if (!g) return -1;
  auto* label = u.Box("Label", nullptr, {0, 0}, {220, 100})->AddComponent<ui::Text>();
  label->text = text;
  label->fontSize = 48;
  label->alignment = ui::TextAnchor::MiddleCenter;
  label->color = Color::White();
  u.Step();
  g->RenderFrame();
  auto f = g->renderer().Capture();
  if (!f) return -1;
  std::filesystem::create_directories(std::filesystem::temp_directory_path() / "tidewatch-ui");
  g->SaveScreenshot(std::filesystem::temp_directory_path() / "tidewatch-ui" / picture);
  int left = f->width(), right = -1;
  for (int y = 0; y < f->height(); ++y)
    for (int x = 0; x < f->width(); ++x)
      if (f->GetPixel32(x, y).r >= 128) left = std::min(left, x), right = std::max(right, x);
  return right < left ? 0 : right - left + 1;
}

// Emoji and signs the game's notices begin with ("🔒 ... anahtarınız yok!") come from the
// symbol face where the main face has none: a padlock, not the missing-glyph box.
TEST(PanelRenderTest, ASignTheMainFaceLacksIsDrawnFromTheSymbolFace) {
  ASSERT_TRUE(std::filesystem::exists(ui::FontLibrary::SymbolFontPath)) << "the symbol font is installed";
  test::UiWorld u(10, 10);
  auto& lib = ui::FontLibrary::Of(u.world);
  TTF_Font* main = lib.Get(*ui::Font::Default(), false, false, 24);
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(ui::FontLibrary::HasGlyph(main, U'\U0001F512')) << "the main face has no padlock";
  EXPECT_NE(lib.FaceFor(main, U'\U0001F512'), main);
  EXPECT_EQ(lib.FaceFor(main, U'A'), main) << "letters stay in the main face";
  EXPECT_EQ(lib.FaceFor(main, U'\uE000'), main) << "a character no face has keeps the main face's box";
  const int padlock = LitWidth("\xF0\x9F\x94\x92", "symbol-padlock.png");
  const int box = LitWidth("\xEE\x80\x80", "symbol-missing-box.png");
  ASSERT_GT(box, 0);
  EXPECT_GT(padlock * 10, box * 13) << "a padlock (wider than tall), not the narrow missing-glyph box";
}
