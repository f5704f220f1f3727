// The design editor's theme: the three plates and the ring pixel by pixel against values
// worked out by hand from their formulas, the generated sprites' settings, how Apply puts a
// sprite on an image, the round buttons' label sizes, and the confirmation's tick and cross.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/design_editor/DesignSkin.h"
#include "game/panels/design_editor/ShipDesignPanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Shadow.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;

void ExpectColor(Color got, Color want, float tolerance = 2e-4f) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

TEST(DesignSkin, ThePlatesAndTheRingMatchTheirGoldenPixels) {
  using Rule = Color (*)(int, int);
  // The wanted colour is the rule's float result before any rounding to bytes. Row 0 is the bottom
  // of the picture, and picture serves only to name a failing case.
  struct Case {
    const char* picture;
    Rule rule;
    int x, y;
    Color want;
  };
  // A mixed row can be recomputed from its neighbours. Row 2 of the empty plate is 0.3 band and
  // 0.7 fill: 0.3 * 0.30588 + 0.7 * 0.03137 = 0.11373 for red, and 0.3 + 0.7 * 0.84314 = 0.89020
  // for alpha. The filled plate's fill grows evenly by about 0.00278 red a row, so its clear
  // corner still carries the row 0 fill colour and only alpha cuts it off. The ring's rows 4 and
  // 251 mirror each other across the middle: equal alpha, with the lower one shaded to 0.66 of the
  // upper.
  const Case cases[] = {
      // The filled plate: a 1.6-pixel bronze band at the bottom (rows 0..2, fading in row 2),
      // the fill from row 3, lighter at the top than at the bottom; the corner pixel is clear.
      {"filled", &DesignSkin::SlotFilledPixel, 24, 0, {0.55294f, 0.42745f, 0.19910f, 1}},
      {"filled", &DesignSkin::SlotFilledPixel, 24, 2, {0.51638f, 0.40288f, 0.19308f, 0.99618f}},
      {"filled", &DesignSkin::SlotFilledPixel, 24, 3, {0.04894f, 0.04273f, 0.03117f, 0.96221f}},
      {"filled", &DesignSkin::SlotFilledPixel, 24, 24, {0.10727f, 0.08734f, 0.05347f, 0.97079f}},
      {"filled", &DesignSkin::SlotFilledPixel, 24, 44, {0.16283f, 0.12982f, 0.07471f, 0.97896f}},
      {"filled", &DesignSkin::SlotFilledPixel, 24, 47, {0.92157f, 0.79608f, 0.48325f, 1}},
      {"filled", &DesignSkin::SlotFilledPixel, 0, 0, {0.04060f, 0.03636f, 0.02798f, 0}},
      {"filled", &DesignSkin::SlotFilledPixel, 2, 2, {0.56863f, 0.44314f, 0.21119f, 1}},
      // The empty plate: a 1.2-pixel band, so row 2 is mostly fill already.
      {"empty", &DesignSkin::SlotEmptyPixel, 24, 0, {0.30588f, 0.28235f, 0.23529f, 1}},
      {"empty", &DesignSkin::SlotEmptyPixel, 24, 2, {0.11373f, 0.10667f, 0.09255f, 0.89020f}},
      {"empty", &DesignSkin::SlotEmptyPixel, 24, 24, {0.03137f, 0.03137f, 0.03137f, 0.84314f}},
      {"empty", &DesignSkin::SlotEmptyPixel, 47, 24, {0.30588f, 0.28235f, 0.23529f, 1}},
      {"stash ok", &DesignSkin::StashOkPixel, 24, 1, {0.28431f, 0.48211f, 0.20343f, 1}},
      {"stash ok", &DesignSkin::StashOkPixel, 24, 24, {0.05556f, 0.11895f, 0.04755f, 0.97079f}},
      {"stash ok", &DesignSkin::StashOkPixel, 24, 46, {0.57843f, 0.82770f, 0.42402f, 1}},
      // The ring: faint glow at the centre, the rim shaded lighter at the top, the inner line.
      {"ring", &DesignSkin::RingPixel, 128, 128, {0.86f, 0.66f, 0.3f, 0.18804f}},
      {"ring", &DesignSkin::RingPixel, 200, 128, {0.86f, 0.66f, 0.3f, 0.05198f}},
      {"ring", &DesignSkin::RingPixel, 128, 251, {0.85660f, 0.72860f, 0.43322f, 0.99137f}},
      {"ring", &DesignSkin::RingPixel, 128, 4, {0.56534f, 0.48086f, 0.28592f, 0.99137f}},
      {"ring", &DesignSkin::RingPixel, 128, 250, {0.46321f, 0.39399f, 0.23427f, 0.53683f}},
      {"ring", &DesignSkin::RingPixel, 128, 243, {0.38440f, 0.30053f, 0.15376f, 0.62903f}},
      {"ring", &DesignSkin::RingPixel, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
    ExpectColor(c.rule(c.x, c.y), c.want);
  }

  // The sprites hold exactly those pixels, with their sizes and borders, made once.
  struct Sprite {
    // The getter is kept as a pointer, not its result, because the loop calls it twice to compare
    // the two answers.
    std::shared_ptr<render::Sprite> (*get)();
    Rule rule;
    int size;
    float border;
  };
  // A border of 12 on a 48-pixel plate leaves the middle 24 pixels to stretch while the corners
  // keep their shape. The ring has no border and is scaled whole.
  for (const Sprite& s : {Sprite{&DesignSkin::SlotFilled, &DesignSkin::SlotFilledPixel, 48, 12},
                          Sprite{&DesignSkin::SlotEmpty, &DesignSkin::SlotEmptyPixel, 48, 12},
                          Sprite{&DesignSkin::StashOk, &DesignSkin::StashOkPixel, 48, 12},
                          Sprite{&DesignSkin::Ring, &DesignSkin::RingPixel, 256, 0}}) {
    auto sprite = s.get();
    ASSERT_TRUE(sprite);
    // Shared pointers compare by address, so a getter that built an equal sprite on every call
    // would fail here.
    EXPECT_EQ(sprite, s.get()) << "made once";
    EXPECT_EQ(sprite->texture()->width(), s.size);
    EXPECT_EQ(sprite->border(), (render::Border{s.border, s.border, s.border, s.border}));
    // Down the middle column: the bottom edge, the row where a plate's band meets its fill, the
    // middle and the top edge. Both sides go through To32, which allows an exact comparison of
    // bytes without a tolerance.
    for (int y : {0, 2, s.size / 2, s.size - 1}) {
      const auto got = sprite->texture()->GetPixel(s.size / 2, y).To32(), want = s.rule(s.size / 2, y).To32();
      EXPECT_EQ(got.r, want.r);
      EXPECT_EQ(got.a, want.a);
    }
  }
}

TEST(DesignSkin, TheTickAndCrossMarksByPixel) {
  using M = ShipDesignPanelUI::Mark;
  struct Case {
    M mark;
    int x, y, alpha;
  };
  // The tick runs from (10, 32) down to its corner at (26, 15) and up to (54, 50). Those first two
  // points must be clear in the cross, and (14, 50), on an arm of the cross, must be clear in the
  // tick, so swapped marks cannot pass. The 36 at (32, 32) is a partly covered pixel and pins the
  // soft edge.
  const Case cases[] = {
      {M::Tick, 26, 15, 255}, {M::Tick, 10, 32, 255}, {M::Tick, 54, 50, 255}, {M::Tick, 32, 32, 36},
      {M::Tick, 14, 50, 0},   {M::Tick, 0, 63, 0},    {M::Cross, 32, 32, 255}, {M::Cross, 14, 50, 255},
      {M::Cross, 26, 15, 0},  {M::Cross, 31, 21, 0},  {M::Cross, 10, 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(ShipDesignPanelUI::MarkAlpha(c.mark, c.x, c.y), c.alpha);
  }
  auto check = ShipDesignPanelUI::CheckSprite();
  ASSERT_TRUE(check);
  EXPECT_EQ(check, ShipDesignPanelUI::CheckSprite());
  EXPECT_EQ(check->texture()->GetPixel(32, 32).To32().a, 36);
  // Even at alpha 36 the red stays 255: coverage goes into alpha alone, so soft edges do not
  // darken.
  EXPECT_EQ(check->texture()->GetPixel(32, 32).To32().r, 255) << "white";
  EXPECT_EQ(ShipDesignPanelUI::CrossSprite()->texture()->GetPixel(31, 21).To32().a, 0);
}

TEST(DesignSkin, ApplyAndTheRoundButtons) {
  engine::WorldOptions o;
  o.name = "design-skin";
  engine::World w(o);
  // Declared after the world, so it ends before the world is destroyed.
  engine::World::Scope scope(w);
  ui::Canvas* canvas = ui::CreateCanvas(w, "Canvas");
  auto* parent = ui::RectTransform::Of(canvas->Owner());

  // A bordered sprite is sliced, a simple one drawn simple; both white, the outline off.
  engine::GameObject* go = ui::CreateUiObject(w, "Plate", canvas->Owner());
  auto* img = go->AddComponent<ui::Image>();
  // A tinted, half-transparent start makes the reset to white visible; an image that was already
  // white would prove nothing.
  img->color = {0.2f, 0.3f, 0.4f, 0.5f};
  // Apply is handed only the image, so it has to find the outline through the object they share.
  auto* outline = go->AddComponent<ui::Outline>();
  EXPECT_EQ(DesignSkin::Apply(img, DesignSkin::SlotFilled()), img);
  EXPECT_EQ(img->type, ui::ImageType::Sliced);
  ExpectColor(img->color, Color::White());
  EXPECT_FALSE(outline->enabled());
  // Tinted again so that the second Apply must do its own reset. The same image also has to go
  // back from sliced to simple, as happens when one image changes its sprite.
  img->color = {0.2f, 0.3f, 0.4f, 0.5f};
  DesignSkin::Apply(img, DesignSkin::Ring());
  EXPECT_EQ(img->type, ui::ImageType::Simple);
  ExpectColor(img->color, Color::White());
  EXPECT_EQ(img->sprite, DesignSkin::Ring());
  EXPECT_EQ(DesignSkin::Apply(nullptr, DesignSkin::Ring()), nullptr);

  struct Case {
    float size, labelSize;
  };
  // The label size changes between 31 and 32: buttons smaller than 32 get 16, those from 32 up get
  // 15.
  for (const Case c : {Case{30, 16}, Case{31, 16}, Case{32, 15}, Case{40, 15}}) {
    SCOPED_TRACE(c.size);
    int clicks = 0;
    // The handler refers to this round's counter, which ends with the loop body, so the button
    // must not be clicked after the round.
    ui::Button* b = DesignSkin::RoundButton(nullptr, parent, "Round", {0, 0}, "<", [&] { ++clicks; }, c.size);
    ASSERT_TRUE(b);
    auto* label = b->Owner()->FindChild("Label")->GetComponent<ui::Text>();
    EXPECT_EQ(label->fontSize, c.labelSize);
    EXPECT_EQ(label->text, "<");
    ExpectColor(label->color, DesignSkin::Gold);
    EXPECT_EQ(label->fontStyle, ui::FontStyle::Bold);
    auto* face = b->Owner()->GetComponent<ui::Image>();
    EXPECT_EQ(face->sprite, SettingsPanelSkin::CircleSprite());
    EXPECT_TRUE(face->preserveAspect);
    // Channels above 1 have to survive; clamping the tint to 0..1 would fail here.
    ExpectColor(b->colors.highlightedColor, {1.25f, 1.2f, 1.1f, 1});
    ExpectColor(b->colors.pressedColor, {0.75f, 0.75f, 0.75f, 1});
    b->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    w.Destroy(b->Owner());
  }
  // A close button without a handler must still be built. Its side of 32 falls on the upper side
  // of the label rule above, hence the 15 below.
  ui::Button* close = DesignSkin::CloseButton(nullptr, parent, {10, 10}, nullptr);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->Owner()->name(), "Close");
  EXPECT_EQ(ui::RectTransform::Of(close->Owner())->sizeDelta, (engine::Vec2{32, 32}));
  auto* x = close->Owner()->FindChild("Label")->GetComponent<ui::Text>();
  EXPECT_EQ(x->text, "X");
  EXPECT_EQ(x->fontSize, 15);

  auto* diamond = DesignSkin::Diamond(parent, {5, 6});
  EXPECT_EQ(diamond->Owner()->name(), "Ornament");
  EXPECT_EQ(ui::RectTransform::Of(diamond->Owner())->sizeDelta, (engine::Vec2{30, 26}));
  // An ornament must let the pointer through to whatever lies beneath it.
  EXPECT_FALSE(diamond->raycastTarget);
  // The caller gives only the length; the thickness of 1 is the line's own.
  auto* line = DesignSkin::TitleLine(parent, {0, 3}, 220);
  EXPECT_EQ(ui::RectTransform::Of(line->Owner())->sizeDelta, (engine::Vec2{220, 1}));
  ExpectColor(line->color, Color::FromBytes(120, 98, 52, 200));
}

}  // namespace
}  // namespace tdw
