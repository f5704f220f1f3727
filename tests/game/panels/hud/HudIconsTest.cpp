// Icon trimming on synthetic pictures, the countdown text over buttons, and the buff strip's
// column handle: clicks, drags, its visibility in the layout editor and the stored count.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/panels/HudRigs.h"
#include "engine/GameObject.h"
#include "game/panels/hud/ActiveBuffPanelResizer.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/common/CooldownLabel.h"
#include "game/panels/common/IconAutoFit.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;

// A w x h picture whose pixels inside the box (x, y, bw, bh) are opaque, the rest clear.
std::shared_ptr<render::Sprite> Picture(int w, int h, int x, int y, int bw, int bh, float ppu = 64) {
  auto tex = render::Texture::Create(w, h);
  // A zero width or height leaves the loops without a pass, so Picture(32, 32, 0, 0, 0, 0) yields
  // a picture with no opaque pixel at all.
  for (int j = y; j < y + bh; ++j)
    for (int i = x; i < x + bw; ++i) tex->SetPixel(i, j, {0.8f, 0.4f, 0.1f, 1});
  // The pivot (0.2, 0.7) is off centre, so a trimmed sprite that reads 0.5 on both axes cannot
  // have copied it from here.
  auto s = render::Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.2f, 0.7f}, ppu);
  s->name = "test_icon";
  return s;
}

// An entry counts only when it has both the Warning level and the tag, so the trimming messages
// and warnings of other code do not disturb the number.
int Warnings(const engine::World& w) {
  const auto& logs = w.CapturedLogs();
  return static_cast<int>(std::count_if(logs.begin(), logs.end(), [](const engine::LogEntry& e) {
    return e.level == engine::LogLevel::Warning && e.message.find("[IconAutoFit]") != std::string::npos;
  }));
}

TEST(IconAutoFit, TrimsAMarginOnBothSidesAndLeavesFullOrEmptyPicturesWhole) {
  test::HudWorld hud;
  engine::World::Scope scope(hud.w());
  // A 40 x 40 block inside a 64 x 64 picture becomes a picture of the block.
  auto framed = Picture(64, 64, 10, 14, 40, 40, 50);
  // The block fills 40 / 64 = 0.625 of each side. Both sides must stay below 0.97 for a trim; a
  // margin on one axis alone keeps the picture whole, as the two pictures in the loop further down
  // show with 1 by 0.5 and 0.4 by 0.97.
  auto trimmed = IconAutoFit::GetTrimmedSprite(framed);
  ASSERT_NE(trimmed, framed);
  // Trimming makes a new rectangle over the same texture and copies no pixels.
  EXPECT_EQ(trimmed->texture(), framed->texture());
  EXPECT_FLOAT_EQ(trimmed->rect().x, 10);
  EXPECT_FLOAT_EQ(trimmed->rect().y, 14);
  EXPECT_FLOAT_EQ(trimmed->rect().width, 40);
  EXPECT_FLOAT_EQ(trimmed->rect().height, 40);
  EXPECT_FLOAT_EQ(trimmed->pivot().x, 0.5f);
  EXPECT_FLOAT_EQ(trimmed->pivot().y, 0.5f);
  // 50 differs from the helper's default of 64, so this proves that the density is carried over
  // from the source sprite.
  EXPECT_FLOAT_EQ(trimmed->pixelsPerUnit(), 50);
  EXPECT_TRUE(hud.w().LogContains("içindeki gerçek boşluk kırpıldı"));

  // Content over the full width (fill 1) or at least 0.97 of one side stays whole.
  for (auto whole : {Picture(64, 64, 0, 16, 64, 32), Picture(100, 100, 20, 1, 40, 97)})
    EXPECT_EQ(IconAutoFit::GetTrimmedSprite(whole), whole);
  // Pixels at exactly half alpha are not content.
  auto faint = render::Texture::Create(8, 8);
  // Alpha 0.5 lies on the limit itself. The test for content has to be strictly greater, or this
  // picture would count as filled.
  faint->Fill({1, 1, 1, 0.5f});
  auto faintPicture = render::Sprite::Whole(faint);
  EXPECT_EQ(IconAutoFit::GetTrimmedSprite(faintPicture), faintPicture);
  // With no content there is no box to cut out, so the caller gets its own sprite back and not one
  // with an empty rectangle.
  auto empty = Picture(32, 32, 0, 0, 0, 0);
  EXPECT_EQ(IconAutoFit::GetTrimmedSprite(empty), empty);

  // The cache answers a second request without a scan.
  const int scans = IconAutoFit::CurrentCache()->scans;
  // The count was read after the first requests for both pictures, so neither a trimmed result nor
  // a "stays whole" result may cost another scan.
  EXPECT_EQ(IconAutoFit::GetTrimmedSprite(framed), trimmed);
  EXPECT_EQ(IconAutoFit::GetTrimmedSprite(empty), empty);
  EXPECT_EQ(IconAutoFit::CurrentCache()->scans, scans);
}

TEST(IconAutoFit, AnUnreadablePictureIsShownWholeWithOneWarning) {
  test::HudWorld hud;
  engine::World::Scope scope(hud.w());
  // Its rectangle reaches beyond its texture: the pixels cannot be read.
  auto tex = render::Texture::Create(16, 16);
  // The rectangle runs from 8 to 24 on both axes, 8 pixels past the edge of the 16 x 16 texture.
  auto outside = render::Sprite::Create(tex, {8, 8, 16, 16});
  outside->name = "broken_icon";
  EXPECT_EQ(IconAutoFit::GetTrimmedSprite(outside), outside);
  EXPECT_EQ(IconAutoFit::GetTrimmedSprite(outside), outside);
  // Two requests give one warning, so a failed read is remembered like a successful one. Otherwise
  // an icon requested again and again would flood the log.
  EXPECT_EQ(Warnings(hud.w()), 1);
  EXPECT_TRUE(hud.w().LogContains("[IconAutoFit] 'broken_icon'"));
}

TEST(IconAutoFit, ApplyNormalizedShowsTheTrimmedPictureAtScaleOne) {
  test::HudWorld hud;
  engine::World::Scope scope(hud.w());
  auto* go = ui::CreateUiObject(hud.w(), "Icon", nullptr);
  auto* img = go->AddComponent<ui::Image>();
  img->preserveAspect = true;
  // The scale of 2 and preserveAspect are set beforehand to values that ApplyNormalized has to
  // overwrite; with an untouched object the checks below would prove little.
  go->transform().localScale = {2, 2, 1};
  auto framed = Picture(64, 64, 12, 12, 40, 40);
  IconAutoFit::ApplyNormalized(img, framed);
  ASSERT_NE(img->sprite, nullptr);
  EXPECT_FLOAT_EQ(img->sprite->rect().width, 40);
  EXPECT_FALSE(img->preserveAspect);
  EXPECT_FLOAT_EQ(go->transform().localScale.x, 1);
  // A null picture clears the image, so a slot that loses its icon does not keep showing the
  // previous one.
  IconAutoFit::ApplyNormalized(img, nullptr);
  EXPECT_EQ(img->sprite, nullptr);
  IconAutoFit::ApplyNormalized(nullptr, framed);  // nothing to do, nothing breaks
}

TEST(CooldownLabel, FormatsSecondsRoundedUp) {
  // The fraction is rounded up before the split into units: 59.2 becomes 60 and so "1:00", and
  // 3599.5 becomes 3600 and so "1:00:00". The leading unit has no padding while later ones take
  // two digits, negative time reads "0", and 24 hours do not roll over into a day.
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{-3, "0"},        {0, "0"},         {0.2f, "1"},      {59, "59"},          {59.2f, "1:00"},
               {65, "1:05"},     {3599, "59:59"},  {3599.5f, "1:00:00"}, {3725, "1:02:05"}, {86400, "24:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(CooldownLabel::Format(c.seconds), c.text) << c.seconds;
}

TEST(CooldownLabel, CreatesAStretchedTopTextAndOutlinesItOnce) {
  test::HudWorld hud;
  engine::World::Scope scope(hud.w());
  auto* parent = ui::RectTransform::Of(ui::CreateUiObject(hud.w(), "Button", nullptr));
  // This earlier child gives the label something to be placed after; in an empty parent the "last
  // child" check would pass by itself.
  ui::CreateUiObject(hud.w(), "Icon", &parent->gameObject());
  EXPECT_EQ(CooldownLabel::Create(nullptr, nullptr, 20), nullptr);
  // The requested size 6 is below the minimum and is raised to 10. The null second argument is
  // accepted, while a null parent makes Create return null.
  ui::Text* t = CooldownLabel::Create(parent, nullptr, 6);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->gameObject().name(), "CooldownText");
  EXPECT_EQ(parent->gameObject().children().back(), &t->gameObject()) << "drawn on top";
  EXPECT_FLOAT_EQ(t->fontSize, 10) << "at least 10";
  // The label covers the button, so as a raycast target it would take the clicks meant for the
  // button.
  EXPECT_FALSE(t->raycastTarget);
  EXPECT_EQ(t->color, CooldownLabel::TextColor);

  // Zero seconds blank the label, although Format(0) itself returns "0". The decision to show
  // nothing lies in Set.
  CooldownLabel::Set(t, 0, true);
  EXPECT_EQ(t->text, "");
  EXPECT_FLOAT_EQ(t->outlineShare, 0) << "an empty text gets no outline";
  // The last argument decides on its own: with false the text stays empty even though 4.5 seconds
  // remain.
  CooldownLabel::Set(t, 4.5f, false);
  EXPECT_EQ(t->text, "");
  CooldownLabel::Set(t, 4.5f, true);
  EXPECT_EQ(t->text, "5");
  EXPECT_FLOAT_EQ(t->outlineShare, CooldownLabel::OutlineWidth) << "a share of the glyph size";
  // Wiping the share by hand shows whether Set outlines again. It does not, so code that clears
  // the outline of a label cannot count on the next Set to bring it back.
  t->outlineShare = 0;
  CooldownLabel::Set(t, 3.5f, true);
  EXPECT_EQ(t->text, "4");
  EXPECT_FLOAT_EQ(t->outlineShare, 0) << "the outline is added once per text";
  CooldownLabel::Set(nullptr, 3, true);
}

// The strip of the game scene's HUD with n slots shown (premium first, then dynamic ones).
struct Strip {
  // The two pointers below refer to components in this world and own nothing, so they are valid
  // only as long as the rig lives.
  test::HudWorld hud;
  ActiveBuffUI* strip = nullptr;
  ActiveBuffPanelResizer* resizer = nullptr;
  // By default each rig gets its own directory and thus starts without stored values. Passing the
  // same directory to a second rig plays a restart with the first one's preferences.
  explicit Strip(std::shared_ptr<test::TempDir> dir = std::make_shared<test::TempDir>()) : hud(false, std::move(dir)) {
    hud.Build();
    // The strip attaches its resizer when it starts, so the frames must run before the lookup
    // below.
    hud.Step(2);
    engine::World::Scope scope(hud.w());
    strip = ActiveBuffUI::Instance();
    // A missing strip leaves the resizer null instead of crashing here, so a test can report it
    // with ASSERT_NE.
    resizer = strip ? strip->GetComponent<ActiveBuffPanelResizer>() : nullptr;
  }
  void Show(int n) {
    engine::World::Scope scope(hud.w());
    // The ids run from boost0 to boost(n - 1); a second call on the same rig would repeat them.
    for (int i = 0; i < n; ++i) strip->ShowEventBoost("boost" + std::to_string(i), nullptr, "x2", "t", "b");
    hud.Step();
  }
  int Columns() { return strip->GetComponent<ui::GridLayoutGroup>()->constraintCount; }
  ui::PointerEventData At(float x, float y) {
    ui::PointerEventData e;
    e.position = {x, y};
    return e;
  }
  // Only the distance from the start point (500, 500) matters. EndDrag belongs to the gesture
  // because that is where the column count is stored.
  void Drag(float dx, float dy) {
    engine::World::Scope scope(hud.w());
    resizer->BeginDrag(At(500, 500));
    resizer->Drag(At(500 + dx, 500 + dy));
    resizer->EndDrag();
  }
  // One column is a cell plus one gap: with a cell of 42 and a gap of 8, a drag of 50 counts as
  // one column.
  float CellWidth() const { return resizer->cell.x + resizer->colGap; }
};

TEST(ActiveBuffPanelResizer, TheStripBecomesAGridWithAHiddenHandle) {
  Strip s;
  ASSERT_NE(s.resizer, nullptr) << "the strip attaches its resizer when it starts";
  engine::World::Scope scope(s.hud.w());
  EXPECT_EQ(s.strip->GetComponent<ui::HorizontalLayoutGroup>(), nullptr) << "the row group gives way to the grid";
  auto* grid = s.strip->GetComponent<ui::GridLayoutGroup>();
  ASSERT_NE(grid, nullptr);
  EXPECT_FLOAT_EQ(grid->cellSize.x, 42);
  EXPECT_FLOAT_EQ(s.resizer->colGap, 8) << "taken from the row's spacing";
  EXPECT_EQ(s.resizer->ActiveIconCount(), 0) << "every slot starts hidden";
  auto* handle = s.resizer->handle.Get();
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(handle->gameObject().activeSelf());
  s.Show(3);
  EXPECT_EQ(s.resizer->ActiveIconCount(), 3);
  EXPECT_FALSE(handle->gameObject().activeSelf()) << "only in the layout editor";
  auto* manager = HudConfigManager::Instance();
  ASSERT_NE(manager, nullptr);
  // The handle needs edit mode to show; the three visible icons alone did not bring it up.
  manager->StartConfiguring();
  EXPECT_TRUE(handle->gameObject().activeSelf());
  // As the last child the handle is drawn above the slots.
  EXPECT_EQ(s.strip->gameObject().children().back(), &handle->gameObject());
  manager->StopConfiguring(false);
  EXPECT_FALSE(handle->gameObject().activeSelf());
}

TEST(ActiveBuffPanelResizer, AClickSwitchesBetweenOneRowAndTheLastGrid) {
  Strip s;
  s.Show(7);
  engine::World::Scope scope(s.hud.w());
  // SingleRow is a marker and not a real count. The grid receives the number of visible icons
  // instead, here 7.
  EXPECT_EQ(s.resizer->columns, ActiveBuffPanelResizer::SingleRow);
  EXPECT_EQ(s.Columns(), 7);
  s.resizer->Click();
  EXPECT_EQ(s.resizer->columns, 4) << "half of 7, rounded up, without a stored grid";
  EXPECT_EQ(s.Columns(), 4);
  EXPECT_EQ(s.hud.w().prefs().GetInt(ActiveBuffPanelResizer::PrefColumns, 0), 4);
  s.resizer->Click();
  EXPECT_EQ(s.resizer->columns, ActiveBuffPanelResizer::SingleRow);
  // The grid size has its own key, because the main key now holds the single-row marker and could
  // not tell the next click where to return to.
  EXPECT_EQ(s.hud.w().prefs().GetInt(ActiveBuffPanelResizer::PrefLastColumns, 0), 4);
  // The 3 is set without storing it. The first click leaves for one row and remembers 3, the
  // second brings it back in place of the earlier 4.
  s.resizer->SetColumns(3, false);
  s.resizer->Click();
  s.resizer->Click();
  EXPECT_EQ(s.resizer->columns, 3) << "back to the last grid";
}

TEST(ActiveBuffPanelResizer, DraggingSetsColumnsHalvesToEven) {
  // Distances are given in columns and rows so that the cases do not depend on pixel sizes;
  // positive dyRows means up. The 2.5 case tells the rounding apart: half to even gives 2 + 2 = 4,
  // while rounding halves away from zero would give 5.
  const struct {
    int icons, startColumns;
    float dxCells, dyRows;
    int columns;
  } cases[] = {
      {8, 2, 1.5f, 0, 4},   // 2 + round(1.5) = 2 + 2
      {8, 2, 2.5f, 0, 4},   // 2 + round(2.5) = 2 + 2
      {8, 2, 6, 0, 99},     // the candidate reaches the icon count: one row
      {8, 4, -1, 0, 3},     // dragging left takes columns away
      {5, 2, 0, 2, 99},     // 3 rows, two row heights up: one row
      {6, 3, 0, -1, 2},     // 2 rows, one row height down: 3 rows of 2
  };
  for (const auto& c : cases) {
    // A fresh rig for each case keeps the columns stored by one drag from becoming the start of
    // the next.
    Strip s;
    s.Show(c.icons);
    engine::World::Scope scope(s.hud.w());
    // Starting without a save means that the stored value checked below can only come from the
    // drag.
    s.resizer->SetColumns(c.startColumns, false);
    const float rowHeight = s.resizer->cell.y + s.resizer->rowGap;
    s.Drag(c.dxCells * s.CellWidth(), c.dyRows * rowHeight);
    EXPECT_EQ(s.resizer->columns, c.columns) << c.icons << " icons from " << c.startColumns;
    EXPECT_EQ(s.hud.w().prefs().GetInt(ActiveBuffPanelResizer::PrefColumns, 0), c.columns) << "saved at the end";
  }
}

TEST(ActiveBuffPanelResizer, TheHandleForwardsClicksButNotTheClickEndingADrag) {
  Strip s;
  s.Show(7);
  engine::World::Scope scope(s.hud.w());
  auto* handle = s.resizer->handle->GetComponent<ActiveBuffResizeHandle>();
  ASSERT_NE(handle, nullptr);
  ui::PointerEventData e = s.At(500, 500);
  // The handle gets the calls in the order of a real gesture: press, begin, move, end, and then
  // the click that follows the release.
  handle->OnPointerDown(e);
  handle->OnBeginDrag(e);
  ui::PointerEventData moved = s.At(500 + 2 * s.CellWidth(), 500);
  handle->OnDrag(moved);
  handle->OnEndDrag(moved);
  // The count is read here and not written as a number, since this test is about the click that
  // follows and not about the drag arithmetic.
  const int afterDrag = s.resizer->columns;
  handle->OnPointerClick(moved);
  EXPECT_EQ(s.resizer->columns, afterDrag) << "the click that ends a drag only clears the flag";
  // The swallowed click used up the flag, so a new press and click without a drag switches the
  // layout again.
  handle->OnPointerDown(e);
  handle->OnPointerClick(e);
  EXPECT_NE(s.resizer->columns, afterDrag);
}

TEST(ActiveBuffPanelResizer, TheChosenColumnsSurviveARestartAndBadValuesAreClamped) {
  // The directory is held outside the blocks, so it outlives the rigs that come and go on it.
  auto dir = std::make_shared<test::TempDir>();
  {
    // The block ends this rig before the next one opens the same directory, as a restart would.
    Strip s(dir);
    s.Show(8);
    engine::World::Scope scope(s.hud.w());
    s.resizer->SetColumns(3, true);
  }
  {
    Strip s(dir);
    // Checked before any icon is shown: the stored count is loaded while the strip starts.
    EXPECT_EQ(s.resizer->columns, 3);
    s.Show(8);
    EXPECT_EQ(s.Columns(), 3);
    engine::World::Scope scope(s.hud.w());
    // Writing the preference directly goes around SetColumns, as a damaged file would, and Save
    // puts it where the next rig can read it.
    s.hud.w().prefs().SetInt(ActiveBuffPanelResizer::PrefColumns, -4);
    s.hud.w().prefs().Save();
  }
  Strip s(dir);
  // -4 is raised to 1, the smallest usable column count, when it is loaded.
  EXPECT_EQ(s.resizer->columns, 1);
}

}  // namespace
}  // namespace tdw
