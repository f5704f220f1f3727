// The zoom slider as a player meets it, through the headless client driver: on top of the
// HUD at the common screen sizes, its badges step the zoom, and the closest view shows the own
// ship large enough to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "CameraRig.h"
#include "ClientDriver.h"
#include "render/SpriteRenderer.h"
#include "ui/Slider.h"

namespace tdw {
namespace {

TEST(ZoomSliderDriven, TheBadgesReachTheSliderAndTheClosestViewShowsTheShipLarge) {
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    test::CameraRig rig;
    rig.StartClient(w, h);
    ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    clientdriver::ClientDriver driver(*rig.client, {.width = w, .height = h,
                                                    .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-zoom"});
    driver.beside = [&](double dt) { rig.server->Step(dt); };
    driver.Seconds(1);

    SeaCameraController* controller = rig.Camera();
    ASSERT_TRUE(controller && controller->zoomSlider.Get());
    ui::Slider* slider = controller->zoomSlider.Get();
    slider->SetValue(0.5f);
    driver.Frames(2);
    const float start = rig.Cam().orthographicSize;

    // Every part of the slider is what the pointer reaches (nothing lies over it).
    for (const char* part : {"ZoomSlider", "ZoomIn", "ZoomOut"}) {
      auto* g = driver.Find(part);
      ASSERT_TRUE(g) << part;
      auto rect = driver.RectOf(g);
      ASSERT_TRUE(rect) << part;
      EXPECT_GE(rect->x, 0) << part;
      EXPECT_LE(rect->x + rect->width, w) << part;
      // Nor does it lie over the minimap or any of its texts and buttons.
      std::vector<engine::GameObject*> others{driver.Find("MinimapPanel"), driver.Find("TopPanel")};
      for (size_t i = 0; i < others.size(); ++i)
        if (others[i])
          for (auto* c : others[i]->children())
            if (c->activeInHierarchy()) others.push_back(c);
      for (auto* o : others) {
        auto orect = o ? driver.RectOf(o) : std::nullopt;
        if (orect && orect->width > 0) {
          EXPECT_FALSE(rect->Overlaps(*orect)) << part << " overlaps " << o->name();
        }
      }
    }
    ASSERT_TRUE(driver.Click("ZoomIn")) << driver.lastError();
    driver.Frames(2);
    EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
    EXPECT_LT(rig.Cam().orthographicSize, start) << "\"+\" brings the view closer";
    ASSERT_TRUE(driver.Click("ZoomOut")) << driver.lastError();
    ASSERT_TRUE(driver.Click("ZoomOut")) << driver.lastError();
    driver.Frames(2);
    EXPECT_NEAR(slider->value(), 0.4f, 1e-4f);
    EXPECT_GT(rig.Cam().orthographicSize, start);

    for (int i = 0; i < 8; ++i) ASSERT_TRUE(driver.Click("ZoomIn")) << driver.lastError();
    driver.Seconds(1);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_FLOAT_EQ(rig.Cam().orthographicSize, SeaCameraController::ClosestZoom);
    // The hull across at the closest view, in pixels.
    float hull = 0;
    for (auto* r : rig.ClientShip()->GetComponentsInChildren<render::SpriteRenderer>())
      if (r->isActiveAndEnabled()) hull = std::max(hull, std::max(r->WorldBounds().width, r->WorldBounds().height));
    const float pixelsPerUnit = static_cast<float>(h) / (2 * rig.Cam().orthographicSize);
    EXPECT_GE(hull * pixelsPerUnit, 0.06f * static_cast<float>(h)) << "the ship fills a readable part of the view";
    auto shot = driver.Shot("zoom-closest-" + std::to_string(w) + ".png");
    ASSERT_FALSE(shot.empty());
    std::printf("picture: %s\n", shot.string().c_str());
  }
}

}  // namespace
}  // namespace tdw
