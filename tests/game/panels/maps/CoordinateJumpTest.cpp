// The coordinate drawer and the sea-map overlay on the game scene's HUD: the drawer's layout,
// arrow picture, slide, typing rules and refusals; the overlay's recomputation, edge margin
// and corner overlap; the ship's coordinate text without a ship.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "audio/AudioSystem.h"
#include "game/maps/OnlineMapBounds.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/panels/maps/MinimapCoordinateInput.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/maps/SeaMapCoordinateOverlay.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/SceneAudio.h"
#include "game/panels/HudRigs.h"
#include "game/panels/login/LoginScene.h"
#include "render/Camera.h"
#include "render/Input.h"
#include "render/PixelSprite.h"
#include "render/Texture.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;
using MCI = MinimapCoordinateInput;
using ui::RectTransform;

// A HUD with a sea map of the default grid (60 columns, rows AA to CI) centred on the origin.
struct DrawerWorld {
  test::HudWorld hud{true};
  // Both pointers refer to components living in hud's world, so they are valid only as long as hud
  // is.
  OnlineSeaMap* map = nullptr;
  MCI* drawer = nullptr;
  // The HUD is built first because the panel is parented to it. The scope ends with the
  // constructor, which is why the tests open their own before calling the drawer directly.
  DrawerWorld() {
    hud.Build();
    engine::World& w = hud.w();
    engine::World::Scope s(w);
    map = w.CreateObject("SeaMap")->AddComponent<OnlineSeaMap>();
    OnlineSeaMap::SetActiveInstance(map);
    auto* panel = RectTransform::Of(ui::CreateUiObject(w, "MinimapPanel", GameSceneHud(w)));
    panel->Place({1, 1}, {-170, -200}, {300, 260});
    drawer = MCI::Build(panel, {-176, -6}, -73.9f, render::PixelSprite::LoadPicture("MinimapUI/minimap_coord_plate"),
                        render::PixelSprite::LoadPicture("MinimapUI/minimap_ok"), nullptr);
  }
  engine::World& w() { return hud.w(); }
  Vec2 PlatePos() { return drawer->plateRect->anchoredPosition; }
  // Queued text is taken in by the next step, so the field has it when this returns. Moving the
  // keyboard to the other field can need further steps.
  void Type(std::string_view s) {
    render::Input::Of(w()).QueueText(s);
    hud.Step();
  }
  // Gives an empty string both without a notice panel and before the first notice, so a comparison
  // fails instead of reading a missing entry.
  std::string LastNotice() {
    auto* n = w().FindObjectOfType<RewardMessageUI>(true);
    return n && !n->shown.empty() ? n->shown.back() : std::string();
  }
};

TEST(CoordinateDrawer, PlatePartsSitWhereThePlatePictureHasThem) {
  DrawerWorld d;
  RectTransform* root = d.drawer->Root.Get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->gameObject().name(), "CoordinateDrawer");
  // The -73.9 handed to Build is the right edge: half of the 226.73 width to its left is about
  // -187.26. The y of -6 is Build's own.
  EXPECT_NEAR(root->anchoredPosition.x, -187.26f, 0.01f);
  EXPECT_NEAR(root->anchoredPosition.y, -6, 1e-4);
  EXPECT_NEAR(root->sizeDelta.x, 226.73f, 0.01f);
  EXPECT_NEAR(root->sizeDelta.y, 116.75f, 1e-4);
  struct Case {
    const char* name;
    Vec2 pos, size;
  };
  // The two boxes are 38.75 wide with centres 43.75 apart, which leaves a gap of 5 between them.
  for (const Case& c : {Case{"Number", {-40, -10}, {38.75f, 21.25f}}, Case{"Letters", {3.75f, -10}, {38.75f, 21.25f}},
                        Case{"OkButton", {63.125f, -10}, {57.5f, 33.75f}},
                        Case{"ToggleArrow", {-89.375f, -0.625f}, {20, 27.5f}}}) {
    engine::GameObject* g = d.drawer->gameObject().FindChild(c.name);
    ASSERT_NE(g, nullptr) << c.name;
    auto* rt = RectTransform::Of(g);
    EXPECT_NEAR(rt->anchoredPosition.x, c.pos.x, 1e-3) << c.name;
    EXPECT_NEAR(rt->anchoredPosition.y, c.pos.y, 1e-3) << c.name;
    EXPECT_NEAR(rt->sizeDelta.x, c.size.x, 1e-3) << c.name;
    EXPECT_NEAR(rt->sizeDelta.y, c.size.y, 1e-3) << c.name;
  }
  // Built closed: the plate lies under the frame and the arrow points left.
  EXPECT_FALSE(d.drawer->IsOpen());
  EXPECT_NEAR(d.PlatePos().x, d.drawer->openPos.x + 163.5f, 1e-4);
  // The picture is drawn with its tip on the right, so a horizontal scale of -1 turns it to the
  // left.
  EXPECT_FLOAT_EQ(d.drawer->arrowRect->gameObject().transform().localScale.x, -1);
  EXPECT_FALSE(d.drawer->numberInput->interactable);
}

TEST(CoordinateDrawer, ArrowPictureFollowsItsPixelRule) {
  struct Case {
    const char* what;
    int x, y;
    render::Color c;
  };
  // Inside: full fill at mid height; the tip: a third covered, over the rim; above the
  // triangle: the dark rim; far out and left of the base: nothing.
  const float g = 22.5f / 44;
  // A vertical gradient, from (0.5882, 0.4392, 0.1569) at g = 0 to (1, 0.8784, 0.5294) at g = 1.
  // Pixel row 22 has its centre at 22.5 of 44, so g is about 0.511.
  const render::Color fill{0.5882f + 0.4118f * g, 0.4392f + 0.4392f * g, 0.1569f + 0.3725f * g, 1};
  const render::Color outline{0.12f, 0.08f, 0.02f, 1};
  // The triangle starts at x 5 and is 22 long. Pixel 26 has its centre 21.5 along it, where the
  // half height is 16 * (1 - 21.5 / 22), about 0.364. The pixel's centre is 0.5 off the middle
  // line, so 0.136 outside, and 0.5 minus that gives a coverage of 0.364.
  const float tipF = 0.5f - (0.5f - 16 * (1 - 21.5f / 22));
  const render::Color tip{outline.r + (fill.r - outline.r) * tipF, outline.g + (fill.g - outline.g) * tipF,
                          outline.b + (fill.b - outline.b) * tipF, 0.9f};
  // At x 10 the half height is 16 * (1 - 5.5 / 22) = 12. Row 35 is 13.5 from the middle, 1.5
  // beyond the edge and still in the rim; row 40 is 6.5 beyond and empty. Pixel 4 has its centre
  // at 4.5, before the base at 5.
  for (const Case& c : {Case{"inside", 10, 22, fill}, Case{"tip", 26, 22, tip},
                        Case{"rim", 10, 35, {outline.r, outline.g, outline.b, 0.9f}},
                        Case{"outside", 10, 40, {0, 0, 0, 0}}, Case{"left of the base", 4, 22, {0, 0, 0, 0}}}) {
    const render::Color p = MCI::ArrowPixel(c.x, c.y);
    EXPECT_NEAR(p.a, c.c.a, 2e-3) << c.what;
    // A fully transparent pixel has no visible colour, so its channels are left unchecked.
    if (c.c.a > 0) {
      EXPECT_NEAR(p.r, c.c.r, 2e-3) << c.what;
      EXPECT_NEAR(p.g, c.c.g, 2e-3) << c.what;
      EXPECT_NEAR(p.b, c.c.b, 2e-3) << c.what;
    }
  }
  // The picture holds the rule's pixels.
  auto arrow = MCI::ArrowSprite();
  ASSERT_TRUE(arrow && arrow->texture());
  EXPECT_EQ(arrow->texture()->width(), 32);
  EXPECT_EQ(arrow->texture()->height(), 44);
  EXPECT_EQ(arrow, MCI::ArrowSprite()) << "drawn once";
  for (auto [x, y] : {std::pair{10, 22}, std::pair{26, 22}, std::pair{10, 35}}) {
    const render::Color drawn = arrow->texture()->GetPixel(x, y), rule = MCI::ArrowPixel(x, y);
    // The tolerance is one step of an 8-bit channel plus a little for float rounding.
    EXPECT_NEAR(drawn.a, rule.a, 1.0 / 255 + 1e-4);
    EXPECT_NEAR(drawn.r, rule.r, 1.0 / 255 + 1e-4);
  }
}

TEST(CoordinateDrawer, SlideEasesOutAndReversesFromWhereThePlateIs) {
  DrawerWorld d;
  {
    engine::World::Scope s(d.w());
    BuildSceneAudio(d.w());
  }
  d.hud.Step();
  // Counts over the whole history, so the number grows from 1 to 2 when closing plays the clip
  // again.
  auto openSounds = [&] {
    int n = 0;
    for (const auto& r : audio::AudioSystem::Of(d.w()).History()) n += r.clip == "menu_open";
    return n;
  };
  const Vec2 open = d.drawer->openPos, closed = d.drawer->closedPos;
  {
    engine::World::Scope s(d.w());
    d.drawer->Toggle();
  }
  EXPECT_EQ(openSounds(), 1) << "the open sound, opening";
  EXPECT_TRUE(d.drawer->IsOpen());
  d.hud.Step(1, 0.09);  // halfway: three quarters of the way
  EXPECT_NEAR(d.PlatePos().x, closed.x + (open.x - closed.x) * 0.75f, 0.01f);
  // Kept because the way back is measured from here and not from openPos.
  const Vec2 turn = d.PlatePos();
  {
    engine::World::Scope s(d.w());
    d.drawer->Toggle();
  }
  EXPECT_EQ(openSounds(), 2) << "the same sound, closing";
  // Halfway was 0.09 s, so a slide takes 0.18 s and this is a quarter of it. The reversal uses the
  // full time although the plate has only three quarters of the distance to cover.
  d.hud.Step(1, 0.045);
  const float expected = turn.x + (closed.x - turn.x) * MCI::SlideEase(0.25f);
  EXPECT_NEAR(d.PlatePos().x, expected, 0.01f) << "the reversal starts where the plate was";
  // 0.27 s more is past the remaining 0.135 s, so the plate must rest exactly at its closed place
  // without overshooting.
  d.hud.Step(3, 0.09);
  EXPECT_FLOAT_EQ(d.PlatePos().x, closed.x);
  EXPECT_FLOAT_EQ(d.drawer->arrowRect->gameObject().transform().localScale.x, -1);
}

TEST(CoordinateDrawer, TypedCoordinatesGiveACellCentreOrTheirRefusal) {
  DrawerWorld d;
  engine::World::Scope s(d.w());
  const MapBox b = d.map->MapBounds();
  // AA to AZ and BA to BZ are 26 rows each and CA to CI are 9, which makes 61.
  const float cw = b.size().x / 60, ch = b.size().y / 61;
  struct Case {
    const char* column;
    const char* row;
    const char* refusal;  // null: the centre of column c, row r
    // Columns count from 1 and rows from 0, as "aa" is row 0 and "Bc" is 26 + 2 = 28. In the
    // refused cases both stay 0 and are not read.
    int c, r;
  };
  // Spaces around the number and lower-case letters are accepted. A well-formed cell beyond the
  // grid (column 0 or 61, row CJ) is refused as out of the map; an empty, one-letter or mixed
  // entry is refused as invalid.
  for (const Case& c : {Case{"5", "aa", nullptr, 5, 0}, Case{" 60 ", "CI", nullptr, 60, 60},
                        Case{"12", "Bc", nullptr, 12, 28}, Case{"0", "AA", "MINIMAP_COORD_OUT_OF_MAP"},
                        Case{"61", "AA", "MINIMAP_COORD_OUT_OF_MAP"}, Case{"5", "CJ", "MINIMAP_COORD_OUT_OF_MAP"},
                        Case{"5", "A", "MINIMAP_COORD_INVALID"}, Case{"", "AA", "MINIMAP_COORD_INVALID"},
                        Case{"x", "AA", "MINIMAP_COORD_INVALID"}, Case{"5", "A1", "MINIMAP_COORD_INVALID"}}) {
    const auto got = MCI::CellCentre(d.map, c.column, c.row);
    const std::string what = std::string(c.column) + "/" + c.row;
    if (c.refusal) {
      ASSERT_TRUE(std::holds_alternative<MCI::Refusal>(got)) << what;
      EXPECT_EQ(std::get<MCI::Refusal>(got).key, c.refusal) << what;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Vec2>(got)) << what;
    const Vec2 p = std::get<Vec2>(got);
    // The column is 1-based, so half a cell is taken off: column 5 has its centre 4.5 cell widths
    // from the left side. Rows run downward from the top, so row 0 has its centre half a cell
    // below it.
    EXPECT_NEAR(p.x, b.min().x + (static_cast<float>(c.c) - 0.5f) * cw, 1e-3) << what;
    EXPECT_NEAR(p.y, b.max().y - (static_cast<float>(c.r) + 0.5f) * ch, 1e-3) << what;
    // The way back: the map must name the computed point with the same column and row.
    EXPECT_EQ(d.map->GetCoordText({p.x, p.y, 0}), std::to_string(c.c) + "/" + OnlineSeaMap::IndexToRow(c.r)) << what;
  }
  EXPECT_EQ(std::get<MCI::Refusal>(MCI::CellCentre(nullptr, "5", "AA")).key, "MINIMAP_COORD_INVALID")
      << "no sea map";
}

TEST(CoordinateDrawer, FieldsTakeDigitsThenLettersAndRefusalsFlash) {
  DrawerWorld d;
  {
    engine::World::Scope s(d.w());
    d.drawer->SetOpen(true, false);
  }
  d.hud.Step(15);
  ASSERT_TRUE(d.drawer->numberInput->isFocused()) << "an opened drawer gives the column field the keyboard";
  EXPECT_TRUE(InputBlocker::IsTypingIn(d.w()));
  d.Type("4x-");
  // The column field drops everything but digits.
  EXPECT_EQ(d.drawer->numberInput->text(), "4");
  d.Type("7");
  d.hud.Step(2);
  EXPECT_EQ(d.drawer->numberInput->text(), "47");
  EXPECT_TRUE(d.drawer->lettersInput->isFocused()) << "a second digit moves the keyboard to the row field";
  d.Type("i3.");
  // The row field keeps letters and makes them capitals; the digit and the dot are dropped.
  EXPECT_EQ(d.drawer->lettersInput->text(), "I");
  d.Type("\xc4\xb0");  // the dotted capital I
  EXPECT_EQ(d.drawer->lettersInput->text(), "II");

  // No local ship: refused with the notice, and both boxes flash red twice.
  {
    engine::World::Scope s(d.w());
    // The fields now hold 47 and AB, a cell inside the grid, so the refusal below comes from the
    // missing ship and not from the coordinate.
    d.drawer->lettersInput->SetText("AB");
    d.drawer->Submit();
  }
  EXPECT_EQ(d.LastNotice(), "Şu an hareket edemezsin.");
  EXPECT_FLOAT_EQ(d.drawer->numberBox->color.r, MCI::FlashColor.r);
  EXPECT_FLOAT_EQ(d.drawer->lettersBox->color.a, MCI::FlashColor.a);
  d.hud.Step(1, 0.13);
  // 0.15 s after the refusal the box is back in its own colour, between the two flashes.
  d.hud.Step(1, 0.02);
  EXPECT_FLOAT_EQ(d.drawer->numberBox->color.a, MCI::BoxColor.a);
  d.hud.Step(10, 0.05);
  EXPECT_FLOAT_EQ(d.drawer->numberBox->color.a, MCI::BoxColor.a);
  // Zero means that no flash is left running.
  EXPECT_EQ(d.drawer->flash, 0u);

  // Out of the grid and malformed rows get their own notices.
  {
    engine::World::Scope s(d.w());
    d.drawer->numberInput->SetText("0");
    d.drawer->Submit();
    // There is still no ship, yet the notice is about the map: the coordinate is checked before
    // the ship.
    EXPECT_EQ(d.LastNotice(), "Bu koordinat haritada yok.");
    d.drawer->numberInput->SetText("5");
    d.drawer->lettersInput->SetText("A");
    d.drawer->Submit();
    EXPECT_EQ(d.LastNotice(), "Geçersiz koordinat.");
    d.drawer->SetOpen(false, true);
  }
  EXPECT_FALSE(InputBlocker::IsTypingIn(d.w())) << "closing releases the keyboard";
  EXPECT_EQ(ui::EventSystem::Of(d.w()).currentSelectedGameObject(), nullptr);
}

// --- the overlay ---

struct OverlayWorld {
  test::HudWorld hud{false};
  OnlineSeaMap* map = nullptr;
  render::Camera* cam = nullptr;
  SeaMapCoordinateOverlay* overlay = nullptr;
  OverlayWorld() {
    // The overlay is made by the HUD's build, so it can be looked up only afterwards.
    hud.Build();
    engine::World& w = hud.w();
    engine::World::Scope s(w);
    map = w.CreateObject("SeaMap")->AddComponent<OnlineSeaMap>();
    OnlineSeaMap::SetActiveInstance(map);
    cam = render::Camera::Main(w);
    cam->orthographicSize = 10;
    overlay = w.FindObjectOfType<SeaMapCoordinateOverlay>(true);
  }
  // The labels are pooled and the unused ones are switched off, so a label counts as shown only
  // while its object is active. A switched-off label may still hold an old text.
  std::vector<ui::Text*> Shown(const std::vector<engine::Handle<ui::Text>>& pool) {
    std::vector<ui::Text*> out;
    for (auto& h : pool)
      if (h && h->gameObject().activeSelf()) out.push_back(h.Get());
    return out;
  }
  bool TopShows(const std::string& text) {
    for (ui::Text* t : Shown(overlay->topLabels))
      if (t->text == text) return true;
    return false;
  }
  float Ppu() { return cam->pixelsPerUnit(); }
  // The orthographic size is half the view's height in world units; times the aspect it is half
  // the width.
  float HalfW() { return cam->orthographicSize * cam->aspect(); }
  float HalfH() { return cam->orthographicSize; }
};

TEST(SeaMapOverlay, AChangeIsFollowedByTwoMoreComputationsThenNone) {
  OverlayWorld o;
  ASSERT_TRUE(o.overlay && o.cam) << "the HUD builds the overlay";
  EXPECT_EQ(o.overlay->topLabels.size(), 30u);
  EXPECT_EQ(o.overlay->leftLabels.size(), 25u);
  // Six steps are more than the three computations need, so a fourth one would show up in the
  // count.
  o.hud.Step(6);
  EXPECT_EQ(o.overlay->computations, 3);
  EXPECT_FALSE(o.Shown(o.overlay->topLabels).empty());
  EXPECT_FALSE(o.Shown(o.overlay->leftLabels).empty());
  o.cam->transform().SetPosition({3, -2, -10});
  o.hud.Step(6);
  EXPECT_EQ(o.overlay->computations, 6);
  o.overlay->ForceRefresh();
  o.hud.Step(6);
  EXPECT_EQ(o.overlay->computations, 9);
  o.cam->orthographicSize = 6;
  // A single step gives just the first computation after the change; the two that follow it would
  // need more steps.
  o.hud.Step(1);
  EXPECT_EQ(o.overlay->computations, 10) << "a zoom is a change";
}

TEST(SeaMapOverlay, EdgeColumnsGetNoLabelAndTheCornerKeepsTheRowLabel) {
  OverlayWorld o;
  engine::World::Scope s(o.hud.w());
  // Column 20's line 5 pixels inside the view's left side: no label for it.
  const float col20 = o.map->GetWorldXForColumn(20);
  // Places the view by its left side: that side goes 5 pixels, turned into world units, left of
  // the column's line, and the camera's centre is half a width to the right of it.
  o.cam->transform().SetPosition({col20 - 5 / o.Ppu() + o.HalfW(), 0, -10});
  o.hud.Step(3);
  EXPECT_FALSE(o.TopShows("20"));
  EXPECT_TRUE(o.TopShows("21"));
  EXPECT_TRUE(o.TopShows("22"));

  // Column 20's line 16 pixels in and row AK's line 12 pixels below the top of the column
  // labels: the column's label would cover the row's, so only the row label shows.
  const float rowY = o.map->GetWorldYForRowIndex(10);
  // The row's distance in pixels under the view's top edge. topY is the column labels' offset from
  // that edge, negative downward, so subtracting it adds their distance to the 12.
  const float below = 12 - o.overlay->topY;
  // Both axes work from an edge to the centre: x from the left side plus half the width, y from
  // the top side minus half the height.
  o.cam->transform().SetPosition({col20 - 16 / o.Ppu() + o.HalfW(), rowY + below / o.Ppu() - o.HalfH(), -10});
  o.hud.Step(3);
  bool rowShown = false;
  for (ui::Text* t : o.Shown(o.overlay->leftLabels)) rowShown = rowShown || t->text == "AK";
  EXPECT_TRUE(rowShown);
  EXPECT_FALSE(o.TopShows("20")) << "the overlapping column label is hidden";
  EXPECT_TRUE(o.TopShows("21"));
}

TEST(SeaMapOverlay, CoordinateTextWithoutAShip) {
  test::HudWorld hud{false};
  engine::World::Scope s(hud.w());
  // The map's bounds are present, so the missing ship is what leaves the text at its placeholder.
  hud.w().CreateObject("Bounds")->AddComponent<OnlineMapBounds>();
  auto* ui = hud.w().CreateObject("Coordinate")->AddComponent<PlayerCoordinateUI>();
  auto* text = hud.w().CreateObject("CoordinateText")->AddComponent<ui::Text>();
  ui->coordinateText = text;
  hud.Step();
  EXPECT_EQ(text->text, "--/--");
}

}  // namespace
}  // namespace tdw
