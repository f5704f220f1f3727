// What reports read off the toolkit: printable names of its modes, whether masks clip an
// element away, the alpha its groups hand down, a rect mask's screen rectangle.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/Mask.h"

namespace tdw {
namespace {

TEST(ScreenReport, ModesHavePrintableNames) {
  EXPECT_EQ(ui::Name(ui::RenderMode::ScreenSpaceOverlay), "ScreenSpaceOverlay");
  EXPECT_EQ(ui::Name(ui::RenderMode::WorldSpace), "WorldSpace");
  EXPECT_EQ(ui::Name(ui::ScaleMode::ScaleWithScreenSize), "ScaleWithScreenSize");
  EXPECT_EQ(ui::Name(ui::ScreenMatchMode::Expand), "Expand");
  EXPECT_EQ(render::Name(render::FullScreenMode::Windowed), "Windowed");
  // The fixture sets only the screen's width and height, so this reads the mode a world has when
  // nobody chose one.
  test::UiWorld ui;
  EXPECT_EQ(render::Screen::Of(ui.world).fullScreenMode, render::FullScreenMode::Windowed)
      << "a frame drawn in memory is a window";
}

TEST(ScreenReport, MasksCullWhatLiesWhollyOutsideThem) {
  test::UiWorld ui;
  // A 200 x 100 viewport in the middle of the 800 x 600 screen: x 300..500, y 250..350.
  auto* viewport = ui.Box("Viewport", nullptr, {0, 0}, {200, 100});
  auto* mask = viewport->AddComponent<ui::RectMask2D>();
  auto* inside = ui.ImageBox("Inside", viewport, {0, 0}, {50, 50});
  // Its centre sits on the viewport's right edge: x 475..525, of which 475..500 is inside.
  auto* straddling = ui.ImageBox("Straddling", viewport, {100, 0}, {50, 50});
  // 200 under the viewport's centre gives y 75..125, wholly below the lower edge at 250.
  auto* below = ui.ImageBox("Below", viewport, {0, -200}, {50, 50});
  // The same place and size as Below, so the missing mask among its parents is the only
  // difference.
  auto* free = ui.ImageBox("Free", nullptr, {0, -200}, {50, 50});
  ui.Step();
  const auto r = mask->canvasRect();
  EXPECT_FLOAT_EQ(r.xMin(), 300);
  EXPECT_FLOAT_EQ(r.yMin(), 250);
  EXPECT_FLOAT_EQ(r.width, 200);
  EXPECT_FLOAT_EQ(r.height, 100);
  EXPECT_FALSE(inside->culled());
  EXPECT_FALSE(straddling->culled()) << "half of it is drawn";
  EXPECT_TRUE(below->culled());
  EXPECT_FALSE(free->culled()) << "no mask above";
  // No frame runs before the next check: culled() has to follow the mask's present state.
  mask->SetEnabled(false);
  EXPECT_FALSE(below->culled()) << "a switched-off mask clips nothing";
}

TEST(ScreenReport, InheritedAlphaMultipliesTheGroupsAbove) {
  test::UiWorld ui;
  auto* outer = ui.Box("Outer", nullptr, {0, 0}, {100, 100});
  auto* inner = ui.Box("Inner", outer, {0, 0}, {100, 100});
  auto* image = ui.ImageBox("Image", inner, {0, 0}, {10, 10});
  // Would halve each result below if it were counted: 0.1 in place of 0.2, for instance.
  image->color.a = 0.5f;
  EXPECT_FLOAT_EQ(image->inheritedAlpha(), 1);
  outer->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
  auto* innerGroup = inner->AddComponent<ui::CanvasGroup>();
  innerGroup->alpha = 0.4f;
  // 0.5 from the outer group times 0.4 from the inner one.
  EXPECT_FLOAT_EQ(image->inheritedAlpha(), 0.2f) << "the element's own colour is not part of it";
  // Cuts the chain at the inner group, whose own 0.4 still counts while the outer 0.5 drops out.
  innerGroup->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(image->inheritedAlpha(), 0.4f);
}

}  // namespace
}  // namespace tdw
