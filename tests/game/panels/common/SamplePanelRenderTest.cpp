// A sample panel built with both theme kits (frame, header line, tabs, pills, check boxes,
// cart button, a scrolling list of rows, a tooltip over it), rendered headless to
// sample_panel.png in the test's working folder (the build tree) for a person to look at.
// The checks below only catch a panel that did not draw at all or drew in the wrong place.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/common/TooltipUI.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "support/TempDir.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace tdw {
namespace {

using engine::Vec2;
using render::Color;
using render::Color32;
using ui::RectTransform;

// Builds a sample market window from small helpers, hovers one of its list rows, and saves the
// rendered frame as a picture. BuildSamplePanel creates the whole tree and hands back the few
// elements the test needs for measuring. The test then lays out, scrolls and hovers in that order,
// because each step relies on positions settled by the one before. The checks read the saved file
// rather than the live frame, so writing and loading the picture are covered too.
constexpr int kScreenW = 900, kScreenH = 600;
// Centred on the screen, the window leaves 70 pixels free at each side and 40 above and below. The
// background check relies on that margin.
constexpr float kWinW = 760, kWinH = 520;

RectTransform* Rt(ui::Graphic* g) { return RectTransform::Of(&g->gameObject()); }
RectTransform* Rt(engine::GameObject* g) { return RectTransform::Of(g); }

// Anchored at the parent's top-left corner: x right, y down to the element's top-left.
void TopLeft(RectTransform* r, float x, float y, float w, float h) {
  r->anchorMin = r->anchorMax = {0, 1};
  r->pivot = {0, 1};
  // Canvas y grows upwards, so a distance down from the top is stored negated: 58 becomes -58.
  r->anchoredPosition = {x, -y};
  r->sizeDelta = {w, h};
}

ui::Image* Sliced(const char* name, RectTransform* parent, std::shared_ptr<render::Sprite> sprite) {
  auto* img = MarketSkin::MakeImage(name, parent, std::move(sprite));
  // Slicing keeps the sprite's corners at their own size while the middle stretches, so borders
  // stay even on boxes of any shape.
  img->type = ui::ImageType::Sliced;
  return img;
}

ui::Text* Label(const char* name, RectTransform* parent, const std::string& text, float size, Color colour,
                ui::TextAnchor align = ui::TextAnchor::MiddleLeft) {
  auto* t = MarketSkin::MakeText(name, parent, nullptr, size, colour, align);
  t->text = text;
  return t;
}

ui::Image* Pill(const char* name, RectTransform* parent, const std::string& text, float x, float y) {
  auto* pill = Sliced(name, parent, SettingsPanelSkin::PillSprite());
  TopLeft(Rt(pill), x, y, 130, 34);
  auto* label = Label("Text", Rt(pill), text, 15, SettingsPanelSkin::LabelColor, ui::TextAnchor::MiddleCenter);
  // The label fills the pill with no margin, so its middle alignment centres the text on the
  // button.
  SettingsPanelSkin::Stretch(Rt(label), 0);
  return pill;
}

void CheckBox(const char* name, RectTransform* parent, const std::string& text, bool on, float x, float y) {
  auto* row = ui::CreateUiObject(parent->world(), name, &parent->gameObject());
  TopLeft(Rt(row), x, y, 260, 26);
  row->AddComponent<ui::Image>()->color = Color::Clear();  // the whole line takes the click
  auto* off = SettingsPanelSkin::MakeImage("Background", Rt(row), SettingsPanelSkin::CheckOffSprite(), {0, 0.5f},
                                           {0, 0}, {24, 24});
  auto* tick = SettingsPanelSkin::MakeImage("Checkmark", Rt(off), SettingsPanelSkin::CheckOnSprite(), {0.5f, 0.5f},
                                            {0, 0}, {24, 24});
  auto* label = Label("Label", Rt(row), text, 15, SettingsPanelSkin::LabelColor);
  SettingsPanelSkin::Stretch(Rt(label), 0);
  // This must follow Stretch, which sets the offsets as well. It starts the text at 34, clear of
  // the 24 wide box.
  Rt(label)->SetOffsetMin({34, 0});
  auto* toggle = row->AddComponent<ui::Toggle>();
  // The box is the part that reacts to the pointer, and the tick is the part shown or hidden by
  // the state.
  toggle->targetGraphic = off;
  toggle->graphic = tick;
  // The state is set last, once the tick is attached, and without telling listeners.
  toggle->SetIsOnWithoutNotify(on);
}

// Plain pointers to elements owned by the world; they are valid only while it lives.
struct Built {
  ui::Image* window = nullptr;
  ui::Image* listRow = nullptr;  // a row the pointer hovers for the tooltip
  RectTransform* viewport = nullptr;
};

Built BuildSamplePanel(engine::World& w, ui::Canvas* canvas) {
  Built out;
  auto* root = RectTransform::Of(&canvas->gameObject());
  auto* window = Sliced("SampleWindow", root, SettingsPanelSkin::FrameSprite());
  Rt(window)->Place({0.5f, 0.5f}, {0, 0}, {kWinW, kWinH});
  out.window = window;
  auto* win = Rt(window);

  // Header line: bar, diamonds around the title, round close button.
  auto* header = Sliced("Header", win, MarketSkin::Header());
  // The width leaves 14 units on each side of the window, the same margin as the tabs and the list
  // below.
  MarketSkin::PlaceTop(Rt(header), 0, 14, kWinW - 28, 36, 0.5f);
  SettingsPanelSkin::MakeImage("DiamondL", Rt(header), SettingsPanelSkin::DiamondSprite(), {0, 0.5f}, {10, 0},
                               {22, 22});
  auto* title = Label("Title", Rt(header), "Harbour Market", 17, SettingsPanelSkin::Gold);
  SettingsPanelSkin::HeaderStyle(title);
  SettingsPanelSkin::Stretch(Rt(title), 0);
  // Keeps the title out of the left 42 units, where the diamond sits.
  Rt(title)->SetOffsetMin({42, 0});
  auto* close = SettingsPanelSkin::MakeImage("CloseButton", Rt(header), SettingsPanelSkin::CircleSprite(), {1, 0.5f},
                                             {-4, 0}, {30, 30});
  auto* x = Label("X", Rt(close), "x", 18, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleCenter);
  SettingsPanelSkin::Stretch(Rt(x), 0);

  // Tabs, the first one active.
  const char* tabs[] = {"Ships", "Cannons", "Sails"};
  for (int i = 0; i < 3; ++i) {
    const bool active = i == 0;
    auto* tab = Sliced("Tab", win, active ? SettingsPanelSkin::TabActiveSprite() : SettingsPanelSkin::TabSprite());
    // Tabs step by their width plus the gap, so the first starts at 14 and lines up with the list.
    // They start at 58, 8 below the header's end at 14 + 36 = 50.
    TopLeft(Rt(tab), 14 + i * (SettingsPanelSkin::TabW + SettingsPanelSkin::TabGap), 58, SettingsPanelSkin::TabW,
            SettingsPanelSkin::TabH);
    auto* label = Label("Text", Rt(tab), tabs[i], 15, active ? SettingsPanelSkin::Gold : SettingsPanelSkin::MutedColor,
                        ui::TextAnchor::MiddleCenter);
    SettingsPanelSkin::Stretch(Rt(label), 0);
  }

  // The scrolling list of goods on the left.
  auto* listBg = Sliced("List", win, MarketSkin::Panel());
  TopLeft(Rt(listBg), 14, 100, 440, 400);
  auto* viewport = ui::CreateUiObject(w, "Viewport", &listBg->gameObject());
  // The inset of 6 leaves a viewport of 428 x 388 inside the 440 x 400 list. The clipping check at
  // the end samples this strip.
  Rt(viewport)->Stretch(6, 6, 6, 6);
  viewport->AddComponent<ui::RectMask2D>();
  // An invisible image gives the viewport an area the pointer can hit, also in the gaps between
  // rows.
  viewport->AddComponent<ui::Image>()->color = Color::Clear();
  out.viewport = Rt(viewport);
  auto* content = ui::CreateUiObject(w, "Content", viewport);
  auto* contentRt = Rt(content);
  // The content hangs from the viewport's top edge and takes its width. With the pivot at the top,
  // added height extends downwards and the first row stays in place.
  contentRt->anchorMin = {0, 1};
  contentRt->anchorMax = {1, 1};
  contentRt->pivot = {0.5f, 1};
  contentRt->sizeDelta = {0, 0};
  auto* column = content->AddComponent<ui::VerticalLayoutGroup>();
  column->spacing = 4;
  column->childControlWidth = true;
  column->childControlHeight = true;
  // Without this the rows would share out spare height instead of keeping their preferred 48.
  column->childForceExpandHeight = false;
  struct Good {
    const char* name;
    int64_t price;
    Color icon;
  };
  const Good goods[] = {
      {"Sloop", 1200, Color::FromBytes(80, 140, 200)},      {"Brigantine", 45000, Color::FromBytes(200, 120, 60)},
      {"Frigate", 1250000, Color::FromBytes(120, 180, 90)}, {"Galleon", 2500000, Color::FromBytes(180, 80, 160)},
      {"Corvette", 99999, Color::FromBytes(210, 190, 80)},  {"Schooner", 8400, Color::FromBytes(90, 200, 190)},
      {"Xebec", 16500, Color::FromBytes(220, 90, 90)},      {"Junk", 640, Color::FromBytes(150, 150, 220)},
      {"Carrack", 310000, Color::FromBytes(120, 100, 80)},  {"Man-o'-war", 9800000, Color::FromBytes(240, 240, 240)},
  };
  int index = 0;
  for (const auto& g : goods) {
    auto* row = Sliced("Row", contentRt, SettingsPanelSkin::BarSprite());
    row->raycastTarget = true;  // hover target of its tooltip
    auto* le = row->gameObject().AddComponent<ui::LayoutElement>();
    // The column controls the heights of its children, so the row's height comes from this
    // preferred value and not from its own size.
    le->preferredHeightValue = 48;
    auto* frame = Sliced("Frame", Rt(row), MarketSkin::ImageFrame());
    TopLeft(Rt(frame), 6, 4, 40, 40);
    auto* icon = MarketSkin::MakeImage("Icon", Rt(frame), nullptr);
    SettingsPanelSkin::Stretch(Rt(icon), 7);
    icon->color = g.icon;
    auto* name = Label("Name", Rt(row), g.name, 16, MarketSkin::TextColor);
    // The name starts 10 past the icon frame, which ends at 6 + 40 = 46, and ends at 276, before
    // the price column at 280.
    TopLeft(Rt(name), 56, 0, 220, 48);
    auto* price = Label("Price", Rt(row), MarketSkin::Short(g.price), 16, MarketSkin::GoldText,
                        ui::TextAnchor::MiddleRight);
    TopLeft(Rt(price), 280, 0, 130, 48);
    auto* tip = row->gameObject().AddComponent<ItemTooltipTrigger>();
    tip->SetContent(g.name, "Price: " + MarketSkin::Full(g.price) + " gold\nA sturdy hull for the open sea.");
    // Counting from 0, this keeps the third row, the Frigate. The tooltip check expects that name,
    // and the details on the right show the same ship.
    if (index++ == 2) out.listRow = row;
  }
  // Adds the fitter that gives the content its height, and a bottom padding of at least 8. Ten
  // rows of 48 with nine gaps of 4 make 516 before padding, more than the 388 of the viewport, so
  // the list really scrolls.
  ScrollListFix::Ensure(contentRt, 8);
  auto* scroll = listBg->gameObject().AddComponent<ui::ScrollRect>();
  scroll->content = contentRt;
  scroll->viewport = Rt(viewport);
  scroll->horizontal = false;
  // Clamped movement without inertia leaves the list still once its position is set, so a row
  // rectangle measured afterwards stays true while the pointer hovers.
  scroll->movementType = ui::MovementType::Clamped;
  scroll->inertia = false;

  // The details on the right: picture, amount box, check boxes, pills and the cart button.
  auto* bigFrame = Sliced("PictureFrame", win, MarketSkin::ImageFrame());
  TopLeft(Rt(bigFrame), 474, 100, 96, 96);
  auto* bigIcon = MarketSkin::MakeImage("Picture", Rt(bigFrame), nullptr);
  SettingsPanelSkin::Stretch(Rt(bigIcon), 10);
  bigIcon->color = goods[2].icon;
  auto* detailTitle = Label("DetailTitle", win, "Frigate", 20, MarketSkin::GoldText);
  TopLeft(Rt(detailTitle), 582, 104, 170, 28);
  auto* detailMuted = Label("DetailHint", win, "Fast and well armed", 14, MarketSkin::MutedColor);
  TopLeft(Rt(detailMuted), 582, 134, 170, 22);
  auto* amount = Sliced("AmountBox", win, MarketSkin::InputBox());
  TopLeft(Rt(amount), 582, 162, 80, 30);
  auto* amountText = Label("Text", Rt(amount), "1", 16, MarketSkin::TextColor, ui::TextAnchor::MiddleCenter);
  SettingsPanelSkin::Stretch(Rt(amountText), 0);

  CheckBox("RepairToggle", win, "Repair on arrival", true, 474, 222);
  CheckBox("MapToggle", win, "Show on the map", false, 474, 256);
  auto* balance = Label("Balance", win, "Balance: " + MarketSkin::Full(1234567), 15, MarketSkin::TextColor);
  TopLeft(Rt(balance), 474, 296, 270, 24);
  auto* shortfall = Label("Shortfall", win, "Not enough pearls", 15, MarketSkin::ErrorColor);
  TopLeft(Rt(shortfall), 474, 322, 270, 24);

  Pill("DetailsButton", win, "Details", 474, 366);
  // 474 + 130 + 8 = 612 leaves a gap of 8 between the pills. The second ends at 742, where the
  // cart button's right edge also falls.
  Pill("CancelButton", win, "Cancel", 612, 366);

  auto* cart = Sliced("CartButton", win, MarketSkin::CartButton());
  TopLeft(Rt(cart), 474, 420, 268, 50);
  auto* cartIcon = MarketSkin::MakeImage("CartIcon", Rt(cart), MarketSkin::CartIcon());
  TopLeft(Rt(cartIcon), 14, 9, 32, 32);
  cartIcon->color = MarketSkin::GoldText;
  auto* cartText = Label("Price", Rt(cart), MarketSkin::Full(1250000), 18, MarketSkin::GoldText,
                         ui::TextAnchor::MiddleCenter);
  SettingsPanelSkin::Stretch(Rt(cartText), 0);
  // The icon ends at 14 + 32 = 46, so the price is centred in the space from 50 onwards.
  Rt(cartText)->SetOffsetMin({50, 0});
  return out;
}

// The largest difference in a single colour channel; alpha is ignored. Colours (25, 62, 96) and
// (27, 61, 96) differ by 2.
int Diff(Color32 a, Color32 b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// The on-screen rectangle of an element (the canvas is a 1:1 overlay).
ui::Rect OnScreen(RectTransform* rt) {
  engine::Vec3 c[4];
  rt->GetWorldCorners(c);
  // Corner 0 is the lower left and corner 2 the upper right. The 1:1 overlay makes these
  // coordinates screen pixels as well.
  return ui::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}

TEST(SamplePanelRender, BothKitsAndATooltipRenderToPng) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  render::Graphics* g = render::Graphics::Open(w, {.width = kScreenW, .height = kScreenH, .headless = true});
  ASSERT_NE(g, nullptr);
  // The window does not cover the whole screen, so this colour shows around it and is looked for
  // again at pixel (10, 10).
  w.CreateObject("Main Camera")->AddComponent<render::Camera>()->backgroundColor = Color::FromBytes(25, 62, 96);
  auto* canvas = ui::CreateCanvas(w, "Canvas");
  const Built panel = BuildSamplePanel(w, canvas);
  ASSERT_TRUE(panel.listRow);
  auto* tipObj = ui::CreateUiObject(w, "Tooltip", &canvas->gameObject());
  // The object is off while the tooltip is added, so that it wakes only after its canvas group is
  // assigned.
  tipObj->SetActive(false);
  auto* group = tipObj->AddComponent<ui::CanvasGroup>();
  auto* tip = tipObj->AddComponent<TooltipUI>();
  tip->canvasGroup = group;
  tipObj->SetActive(true);

  // Scroll the list a little, then hover the third row until its tooltip has faded in.
  w.Step(1.0 / 60);
  if (auto* scroll = panel.window->gameObject().FindInChildren("List")->GetComponent<ui::ScrollRect>())
    scroll->SetVerticalNormalizedPosition(0.8f);
  w.Step(1.0 / 60);
  // Measured after the second frame, when the scroll has taken effect; an earlier rectangle would
  // put the pointer at the wrong height.
  const ui::Rect row = OnScreen(Rt(panel.listRow));
  const Vec2 pointer{row.xMin() + 180, row.yMin() + row.height / 2};
  render::Input::Of(w).QueueMouseMove(pointer);
  // Thirty frames are half a second, enough for the tooltip to appear and reach full opacity.
  for (int i = 0; i < 30; ++i) w.Step(1.0 / 60);
  ASSERT_TRUE(tip->isVisible());
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(tip->newTitle()->text, "Frigate");

  g->RenderFrame();
  const auto png = std::filesystem::current_path() / "sample_panel.png";
  ASSERT_TRUE(g->SaveScreenshot(png));
  std::cout << "sample panel: " << png.string() << "\n";
  auto shot = render::Texture::Load(png);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), kScreenW);
  ASSERT_EQ(shot->height(), kScreenH);

  // Screenshot rows are counted from the bottom, like screen points.
  auto at = [&](float x, float y) { return shot->GetPixel32(static_cast<int>(x), static_cast<int>(y)); };
  const ui::Rect win = OnScreen(Rt(panel.window));
  // Halfway up the left edge, away from the corners, where the outline runs straight.
  EXPECT_LE(Diff(at(win.xMin() + 0.5f, win.yMin() + win.height / 2), {20, 14, 6, 255}), 6) << "frame's outer line";
  // 15 above the window's bottom is clear of the list, which ends 20 above it, so this point shows
  // bare frame.
  EXPECT_LE(Diff(at(win.xMin() + 30, win.yMin() + 15), {9, 9, 9, 255}), 20) << "frame's inside";
  EXPECT_LE(Diff(at(10, 10), {25, 62, 96, 255}), 2) << "the sea around the window";
  const ui::Rect box = OnScreen(RectTransform::Of(&tip->box()->gameObject()));
  // The box opens 18 to the right of the pointer. Equality also shows that it was not shifted
  // sideways to fit the screen.
  EXPECT_FLOAT_EQ(box.xMin(), pointer.x + 18);
  // 40 below the top keeps the sample on the straight part of the left edge.
  EXPECT_LE(Diff(at(box.xMin() + 0.5f, box.yMax() - 40), {170, 142, 84, 255}), 12) << "tooltip's outer ring";
  // The rows reach below the viewport but are clipped to it: the strip between the viewport
  // and the list's outline shows only the list's dark inside.
  const ui::Rect view = OnScreen(panel.viewport);
  int brightest = 0;
  // Takes 4 of the 6 pixels between viewport and list edge, leaving out the outermost 2 and so the
  // list's own outline.
  for (float y = view.yMin() - 4; y < view.yMin(); ++y)
    for (float x = view.xMin() + 2; x < view.xMax() - 2; ++x) {
      const Color32 c = at(x, y);
      // Tracks the brightest single channel, so a strongly coloured pixel counts even if its other
      // channels are dark.
      brightest = std::max({brightest, int(c.r), int(c.g), int(c.b)});
    }
  // Every icon colour has a channel of 120 or more, so an icon spilling into the strip would
  // exceed this limit.
  EXPECT_LT(brightest, 40) << "rows stay inside the viewport";
}

}  // namespace
}  // namespace tdw
