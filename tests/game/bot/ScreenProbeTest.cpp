// The click check and the bounds of what is drawn, on a small interface of their own.
#include <gtest/gtest.h>

#include "game/panels/bot/BotScreenProbe.h"
#include "ui/Mask.h"
#include "ui/UiFixture.h"

namespace tdw {
namespace {

ui::Button* MakeButton(test::UiWorld& ui, const std::string& name, engine::GameObject* parent, engine::Vec2 pos) {
  auto* image = ui.ImageBox(name, parent, pos, {60, 30});
  auto* button = image->gameObject().AddComponent<ui::Button>();
  button->targetGraphic = engine::Handle<ui::Graphic>(image);
  return button;
}

TEST(ScreenProbe, ClickCheckJudgesWhereAClickOnEachControlLands) {
  test::UiWorld ui;
  MakeButton(ui, "Free", nullptr, {-300, 200});
  MakeButton(ui, "Covered", nullptr, {0, 200});
  ui.ImageBox("Cover", nullptr, {0, 200}, {80, 40});  // drawn later, so on top
  MakeButton(ui, "OffScreen", nullptr, {420, 0});     // centre at x 820 of an 800-px screen
  // A scroll view's viewport shows y 250..350; its second row is scrolled out below it.
  auto* viewport = ui.Box("Viewport", nullptr, {0, 0}, {200, 100});
  viewport->AddComponent<ui::RectMask2D>();
  MakeButton(ui, "RowShown", viewport, {0, 0});
  MakeButton(ui, "RowScrolledOut", viewport, {0, -60});
  ui.Step();

  const auto result = BotScreen::ClickCheck(ui.world, nullptr);
  EXPECT_EQ(result.ok, 2) << "Free and RowShown";
  EXPECT_EQ(result.miss, 2) << "Covered and OffScreen; the scrolled-out row is neither";
  ASSERT_EQ(result.misses.size(), 2u);
  EXPECT_EQ(result.misses[0].path, "Canvas/Covered");
  EXPECT_FALSE(result.misses[0].offscreen);
  EXPECT_EQ(result.misses[0].hit, "Canvas/Cover");
  EXPECT_EQ(result.misses[1].path, "Canvas/OffScreen");
  EXPECT_TRUE(result.misses[1].offscreen);

  const auto scoped = BotScreen::ClickCheck(ui.world, viewport);
  EXPECT_EQ(scoped.ok, 1);
  EXPECT_EQ(scoped.miss, 0);
}

TEST(ScreenProbe, BoundsCoverOnlyWhatIsDrawn) {
  test::UiWorld ui;
  auto* panel = ui.Box("Panel", nullptr, {0, 0}, {400, 400});  // draws nothing itself
  ui.ImageBox("Shown", panel, {-50, 0}, {100, 100});
  ui.ImageBox("Faded", panel, {150, 0}, {100, 100})->color.a = 0.01f;
  ui.ImageBox("Hair", panel, {0, 150}, {300, 0.5f});
  auto* hidden = ui.ImageBox("Hidden", panel, {0, -150}, {100, 100});
  hidden->gameObject().SetActive(false);
  ui.Step();
  ScreenChecks::Box b;
  ASSERT_TRUE(BotScreen::BoundsOf(panel, b));
  EXPECT_EQ(ScreenChecks::R(b), "(300;250)-(400;350)");
  hidden->gameObject().SetActive(true);
  ASSERT_TRUE(BotScreen::BoundsOf(panel, b));
  EXPECT_EQ(ScreenChecks::R(b), "(300;100)-(450;350)");
  ScreenChecks::Box none;
  EXPECT_FALSE(BotScreen::BoundsOf(ui.Box("Empty", nullptr, {0, 0}, {10, 10}), none));
}

}  // namespace
}  // namespace tdw
