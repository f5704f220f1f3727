// The sea camera's zoom, panning, map clamping and vision bonus, and the zoom slider's skin.
#include "game/shell/SeaCameraController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/ZoomSliderSkin.h"
#include "render/Camera.h"
#include "render/Input.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;
using render::Key;

// A zoom slider built the way the game scene builds it.
ui::Slider* MakeSlider(engine::World& w, engine::GameObject* parent) {
  auto* go = ui::CreateUiObject(w, "ZoomSlider", parent);
  // The width of 180 matters to the badge test, which expects positions measured from half of it.
  ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, {0, 0}, {180, 20});
  auto* slider = go->AddComponent<ui::Slider>();
  auto* bg = ui::CreateUiObject(w, "Background", go);
  ui::RectTransform::Of(bg)->Stretch();
  bg->AddComponent<ui::Image>();
  auto* area = ui::CreateUiObject(w, "Fill Area", go);
  ui::RectTransform::Of(area)->Stretch();
  // The fill sits inside its own area object, so the skin can inset the area while the slider goes
  // on driving the fill's anchors.
  auto* fill = ui::CreateUiObject(w, "Fill", area);
  ui::RectTransform::Of(fill)->Stretch();
  fill->AddComponent<ui::Image>();
  slider->fillRect = ui::RectTransform::Of(fill);
  return slider;
}

// A world with one sea camera, ready after its first frame. The world is declared before the
// scope, so it is built first and outlives it, and stays current for the whole test.
struct CameraWorld {
  engine::World w{{.name = "client"}};
  engine::World::Scope scope{w};
  engine::GameObject* go = nullptr;
  render::Camera* cam = nullptr;
  SeaCameraController* ctl = nullptr;
  ui::Slider* slider = nullptr;
  // At the normal pan speed of 20 units a second, a frame of 0.1 s moves the camera by 2 units.
  float dt = 0.1f;

  // `configure` sets the scene's values before the controller wakes.
  explicit CameraWorld(bool withSlider = false, const std::function<void(SeaCameraController&)>& configure = {}) {
    go = w.CreateObject("Main Camera");
    // The object stays inactive while it is put together. Otherwise the controller would wake
    // before the slider and the configured limits are in place.
    go->SetActive(false);
    cam = go->AddComponent<render::Camera>();
    ctl = go->AddComponent<SeaCameraController>();
    if (withSlider) {
      auto* canvas = ui::CreateCanvas(w, "HUD");
      slider = MakeSlider(w, &canvas->gameObject());
      ctl->zoomSlider = slider;
    }
    if (configure) configure(*ctl);
    go->transform().SetPosition({0, 0, -10});
    go->SetActive(true);
    // Runs the controller's first frame, so tests begin after start-up, with the stored zoom
    // already applied.
    w.Step(dt);
  }
  Vec2 Pos() const { return go->transform().position().xy(); }
  // The keys are queued and not applied here; they count from the next step on.
  void Keys(std::initializer_list<Key> keys, bool down) {
    for (Key k : keys) render::Input::Of(w).QueueKey(k, down);
  }
  // The camera's movement over one frame.
  Vec2 MoveOneFrame() {
    // Measures the difference instead of the position, so a test can chain frames without tracking
    // where the camera stands.
    const Vec2 before = Pos();
    w.Step(dt);
    return Pos() - before;
  }
};

TEST(SeaCameraController, ZoomLimitsAndSliderValues) {
  CameraWorld c;
  EXPECT_EQ(c.ctl->minZoom, 6);
  EXPECT_EQ(c.ctl->maxZoom, 25);
  // The slider runs from far to near: size = 25 - value * 19, so 0.5 gives 15.5. Values outside 0
  // to 1 are clamped first, which is why -1 gives 25 and 2 gives 6.
  const struct {
    float value, size;
  } rows[] = {{0, 25}, {0.5f, 15.5f}, {1, 6}, {-1, 25}, {2, 6}};
  for (const auto& r : rows) {
    c.ctl->SetZoomFromSlider(r.value);
    EXPECT_FLOAT_EQ(c.cam->orthographicSize, r.size) << r.value;
    EXPECT_FLOAT_EQ(c.ctl->lastZoomValue, std::clamp(r.value, 0.0f, 1.0f));
  }
  // The last row asked for 2, and the clamped 1 is what gets stored.
  EXPECT_FLOAT_EQ(c.w.prefs().GetFloat(SeaCameraController::ZoomPrefKey, -1), 1.0f);

  // On waking, the controller raises limits that are too small: a configured 10 becomes 16 and 3
  // becomes 6.
  CameraWorld scene(false, [](SeaCameraController& s) {
    s.maxZoom = 10;
    s.minZoom = 3;
  });
  EXPECT_EQ(scene.ctl->maxZoom, 16);
  EXPECT_EQ(scene.ctl->minZoom, 6);
  CameraWorld far(false, [](SeaCameraController& s) { s.maxZoom = 40; });
  EXPECT_EQ(far.ctl->maxZoom, 40) << "a farther view than 16 is kept";
}

TEST(SeaCameraController, StartTakesTheStoredZoomUnlessSavingIsOff) {
  CameraWorld fresh(true);
  // With nothing stored the slider starts in the middle.
  EXPECT_FLOAT_EQ(fresh.slider->value(), 0.5f);
  EXPECT_FLOAT_EQ(fresh.cam->orthographicSize, 15.5f);
  fresh.slider->SetValue(0.25f);  // a listener applies it
  EXPECT_FLOAT_EQ(fresh.cam->orthographicSize, 25 - 0.25f * 19);

  // The preference is written before the controller wakes. With saving off it is neither read nor
  // overwritten: the slider starts at 0.5, and 0.9 is still stored after the change to 0.1.
  for (bool save : {true, false}) {
    CameraWorld c(true, [save](SeaCameraController& s) {
      s.world().prefs().SetFloat(SeaCameraController::ZoomPrefKey, 0.9f);
      s.saveZoom = save;
    });
    EXPECT_FLOAT_EQ(c.slider->value(), save ? 0.9f : 0.5f);
    c.slider->SetValue(0.1f);
    EXPECT_FLOAT_EQ(c.w.prefs().GetFloat(SeaCameraController::ZoomPrefKey, -1), save ? 0.1f : 0.9f);
    // A second listener would apply and store each change twice.
    EXPECT_EQ(c.slider->onValueChanged.listenerCount(), 1u);
  }
}

// Each row lists the input, the unit direction expected and the speed along it. Multiplied by the
// frame time they give the movement: half a joystick at speed 10 moves 1 unit in 0.1 s.
TEST(SeaCameraController, KeysAndJoystickPanAtOneSpeed) {
  struct Row {
    std::initializer_list<Key> keys;
    Vec2 joystick;
    float panSpeed;  // stored multiplier, 0 = none stored
    Vec2 direction;
    float speed;
  };
  const float diag = std::sqrt(0.5f);
  const Row rows[] = {
      {{Key::D}, {}, 0, {1, 0}, 20},
      {{Key::W}, {}, 0, {0, 1}, 20},
      {{Key::W, Key::D}, {}, 0, {diag, diag}, 20},          // diagonal, not faster
      {{Key::A, Key::D}, {}, 0, {0, 0}, 0},                 // cancelling keys
      {{Key::D}, {1, 0}, 0, {1, 0}, 20},                    // full joystick and a key: speed 1
      {{}, {0, -1}, 0, {0, -1}, 20},
      {{}, {0.5f, 0}, 0, {1, 0}, 10},
      {{}, {0.05f, 0}, 0, {0, 0}, 0},                       // below the dead zone
      {{Key::S}, {}, 3, {0, -1}, 60},
  };
  for (const Row& r : rows) {
    CameraWorld c;
    // The controller has already run a frame by now, so this row also shows that the multiplier is
    // not fixed at start-up.
    if (r.panSpeed > 0) c.w.prefs().SetFloat(SeaCameraController::PanSpeedPrefKey, r.panSpeed);
    c.Keys(r.keys, true);
    // The joystick value is held per world and written through a reference; it stays until
    // something changes it.
    SeaCameraController::ExternalPanInputOf(c.w) = r.joystick;
    const Vec2 d = c.MoveOneFrame();
    EXPECT_NEAR(d.x, r.direction.x * r.speed * c.dt, 1e-4f) << r.joystick.x << " " << r.speed;
    EXPECT_NEAR(d.y, r.direction.y * r.speed * c.dt, 1e-4f) << r.joystick.y << " " << r.speed;
    // Keys that cancel out and a joystick in the dead zone leave follow mode on, although there
    // was input.
    EXPECT_EQ(c.ctl->followPlayer, r.speed == 0) << "panning ends follow mode";
  }
}

TEST(SeaCameraController, TypingBlocksKeysButNotTheJoystick) {
  CameraWorld c;
  c.Keys({Key::D}, true);
  // One pan ends follow mode first; otherwise the centre key would have nothing to change later
  // on.
  c.MoveOneFrame();
  ASSERT_FALSE(c.ctl->followPlayer);

  InputBlocker::SetTypingIn(c.w, true);
  // D is still held down here, so the standstill comes from the typing flag alone.
  EXPECT_EQ(c.MoveOneFrame(), Vec2(0, 0));
  c.Keys({Key::Space}, true);
  c.MoveOneFrame();
  EXPECT_FALSE(c.ctl->followPlayer) << "the centre key is ignored while typing";
  c.Keys({Key::Space}, false);
  SeaCameraController::ExternalPanInputOf(c.w) = {0, 1};
  // The full 2 units upwards show that the joystick is read while typing, even with the keys shut
  // out.
  EXPECT_NEAR(c.MoveOneFrame().y, 20 * c.dt, 1e-4f);

  SeaCameraController::ExternalPanInputOf(c.w) = {};
  c.Keys({Key::D}, false);
  InputBlocker::SetTypingIn(c.w, false);
  // This frame lets the released keys and the resting joystick take effect, so nothing pans
  // against the centre key that follows.
  c.MoveOneFrame();
  c.Keys({Key::Space}, true);
  c.MoveOneFrame();
  EXPECT_TRUE(c.ctl->followPlayer);
}

TEST(SeaCameraController, ViewCentreStaysInsideTheMap) {
  // With a half view of 20 by 10 on this map, the centre may lie from 20 to 80 across and from 10
  // to 50 up.
  const MapBox box = MapBox::FromMinMax({0, 0, 0}, {100, 60, 0});
  const float h = 10, aspect = 2;  // half view 20 x 10
  const Vec2 ship{30, 30};
  struct Row {
    Vec2 center;
    const Vec2* ship;
    float fraction;
    Vec2 want;
  };
  const Row rows[] = {
      {{50, 30}, nullptr, 0.7f, {50, 30}},
      {{5, 5}, nullptr, 0.7f, {20, 10}},       // the view's edge meets the map's
      {{95, 58}, nullptr, 0.7f, {80, 50}},
      {{60, 30}, &ship, 0.7f, {44, 30}},       // the ship lags at most 0.7 of the half view
      {{60, 30}, &ship, 0.05f, {32, 30}},      // the fraction is used as at least 0.1
      {{60, 30}, &ship, 3.0f, {50, 30}},       // and at most 1
      {{0, 0}, &ship, 0.7f, {20, 23}},
  };
  // The ship's limit is a share of the half view: with the ship at 30 and 0.7 * 20 = 14, a centre
  // of 60 is pulled back to 44. In the last row the ship allows no less than 16 across and 23 up;
  // the map then lifts 16 to 20, giving (20, 23).
  for (const Row& r : rows) {
    const Vec2 got = SeaCameraController::ClampViewCenter(r.center, box, h, aspect, r.ship, r.fraction);
    EXPECT_NEAR(got.x, r.want.x, 1e-4f) << r.center.x << "," << r.center.y;
    EXPECT_NEAR(got.y, r.want.y, 1e-4f) << r.center.x << "," << r.center.y;
  }
  // The map edge wins over the ship's lag: near the corner the view stops at the edge.
  const Vec2 nearCorner{15, 5};
  // The ship alone would allow an x of 1, but the map's edge asks for 20. Applying the two limits
  // in the other order would show water beyond the map.
  EXPECT_EQ(SeaCameraController::ClampViewCenter({0, 0}, box, h, aspect, &nearCorner, 0.7f), Vec2(20, 10));
  // Here the ship's limit decides, 15 + 14 = 29 and 5 + 7 = 12, and both lie within the map's
  // range.
  EXPECT_EQ(SeaCameraController::ClampViewCenter({50, 30}, box, h, aspect, &nearCorner, 0.7f), Vec2(29, 12));
  // Narrower than 10 units: nothing is clamped.
  const MapBox tiny = MapBox::FromMinMax({0, 0, 0}, {9, 9, 0});
  EXPECT_EQ(SeaCameraController::ClampViewCenter({70, -3}, tiny, h, aspect, nullptr, 0.7f), Vec2(70, -3));
}

TEST(SeaCameraController, MapNarrowerThanTheViewKeepsItsCentre) {
  CameraWorld c;
  auto* mapGo = c.w.CreateObject("Sea 9/2");
  mapGo->transform().SetPosition({300, 40, 0});
  auto* sea = mapGo->AddComponent<OnlineSeaMap>();
  sea->mapNumber = 9;
  sea->mapLayer = 2;
  // Six columns of 2.2 make 13.2 units, less than the view's width, while the height stays far
  // above the 31 units the view shows. So x and y take different paths through the clamp.
  sea->grid.maxColumn = 6;  // 13.2 wide, 132 high
  // The controller takes its bounds from the active sea map, so the map has to be made active
  // before the next step.
  OnlineSeaMap::SetActiveInstance(sea);
  c.ctl->SetZoomFromSlider(0.5f);
  // Placed well outside the map, so that the clamp has to move the camera on both axes.
  c.go->transform().SetPosition({100, 200, -10});
  c.w.Step(c.dt);
  const MapBox box = sea->MapBounds();
  ASSERT_NEAR(box.size().x, 13.2f, 1e-3f);
  EXPECT_NEAR(c.Pos().x, box.center.x, 1e-4f);
  // The camera came from above, so the view's upper edge stops at the map's: half the view's
  // height is 15.5 at a slider value of 0.5.
  EXPECT_NEAR(c.Pos().y, box.max().y - 15.5f, 1e-3f);
  EXPECT_EQ(c.go->transform().position().z, -10) << "the depth stays";

  // A framed view's own proportions count: in a thin viewport the same map is wider than the view.
  c.cam->rect = {0, 0, 0.05f, 1};
  c.go->transform().SetPosition({400, 60, -10});
  c.w.Step(c.dt);
  // The aspect is read from the camera because it follows the viewport as well as the screen.
  // Using the screen's proportions would keep the map centred here.
  EXPECT_NEAR(c.Pos().x, box.max().x - 15.5f * c.cam->aspect(), 1e-3f);
}

// The bonus scales both limits from their unwidened values: 50 % turns 6 and 25 into 9 and 37.5.
// The slider's value stays, and the size is worked out again between the new limits.
TEST(SeaCameraController, VisionBonusWidensBothLimits) {
  CameraWorld c(true);
  c.slider->SetValue(0.25f);
  EXPECT_EQ(c.ctl->VisionMultiplier(), 1);
  c.ctl->SetVisionBonusPercent(50);
  EXPECT_FLOAT_EQ(c.ctl->minZoom, 9);
  EXPECT_FLOAT_EQ(c.ctl->maxZoom, 37.5f);
  EXPECT_FLOAT_EQ(c.ctl->VisionMultiplier(), 1.5f);
  EXPECT_FLOAT_EQ(c.cam->orthographicSize, 37.5f + 0.25f * (9 - 37.5f)) << "the slider's value is applied again";

  // A size of 1 lies outside the limits and serves as a mark: any new calculation would overwrite
  // it.
  c.cam->orthographicSize = 1;
  c.ctl->SetVisionBonusPercent(50);
  EXPECT_EQ(c.cam->orthographicSize, 1) << "the same bonus again changes nothing";

  // A negative bonus counts as none. The limits return to exactly 6 and 25, so bonuses do not pile
  // up on one another.
  c.ctl->SetVisionBonusPercent(-20);
  EXPECT_FLOAT_EQ(c.ctl->minZoom, 6);
  EXPECT_FLOAT_EQ(c.ctl->maxZoom, 25);
  EXPECT_FLOAT_EQ(c.cam->orthographicSize, 25 - 0.25f * 19);

  // Without a slider the last value applied is used.
  CameraWorld bare;
  bare.ctl->SetZoomFromSlider(1);
  bare.ctl->SetVisionBonusPercent(100);
  // Full zoom was 6, and doubling the near limit makes it 12.
  EXPECT_FLOAT_EQ(bare.cam->orthographicSize, 12);
}

// Nothing here applies the skin by hand; the badges are there once the controller has started with
// a slider.
TEST(ZoomSliderSkin, BadgesStepTheZoomWithinRange) {
  CameraWorld c(true);
  auto* in = c.slider->gameObject().FindChild("ZoomIn");
  auto* out = c.slider->gameObject().FindChild("ZoomOut");
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->FindChild("Glyph")->GetComponent<ui::Text>()->text, "+");
  EXPECT_EQ(out->FindChild("Glyph")->GetComponent<ui::Text>()->text, "\u2212");
  // 90 is half the slider's width and 15 the distance beyond its end; the two badges mirror each
  // other.
  EXPECT_EQ(ui::RectTransform::Of(in)->anchoredPosition, Vec2(90 + 15, 0));
  EXPECT_EQ(ui::RectTransform::Of(out)->anchoredPosition, Vec2(-(90 + 15), 0));
  EXPECT_EQ(ui::RectTransform::Of(in)->sizeDelta, Vec2(24, 24));

  // Starting close to the end makes one step overshoot, so the value has to stop at 1, and at 0
  // for the other badge.
  c.slider->SetValue(0.95f);
  in->GetComponent<ui::Button>()->Press();
  EXPECT_FLOAT_EQ(c.slider->value(), 1);
  EXPECT_FLOAT_EQ(c.cam->orthographicSize, 6) << "the press zooms through the slider's listeners";
  c.slider->SetValue(0.05f);
  out->GetComponent<ui::Button>()->Press();
  EXPECT_FLOAT_EQ(c.slider->value(), 0);
  EXPECT_FLOAT_EQ(c.cam->orthographicSize, 25);
}

// Counts the object itself and everything below it, so that a repeated restyling that adds
// children at any depth is noticed.
int CountObjects(const engine::GameObject* g) {
  int n = 1;
  for (auto* ch : g->children()) n += CountObjects(ch);
  return n;
}

TEST(ZoomSliderSkin, RestylesOnceAndUprightOnATurnedSlider) {
  engine::World w;
  engine::World::Scope scope(w);
  auto* canvas = ui::CreateCanvas(w, "HUD");
  ui::Slider* slider = MakeSlider(w, &canvas->gameObject());
  // A slider turned by 90 degrees turns its children too; the badges are turned by -90 to keep
  // their glyphs upright.
  slider->transform().localEulerAngles.z = 90;
  ZoomSliderSkin::Apply(slider);
  const int objects = CountObjects(slider->Owner());
  auto* bg = slider->gameObject().FindChild("Background");
  auto* bgImage = bg->GetComponent<ui::Image>();
  EXPECT_EQ(bgImage->sprite, ZoomSliderSkin::trackSprite());
  EXPECT_EQ(bgImage->type, ui::ImageType::Sliced);
  EXPECT_EQ(ui::RectTransform::Of(bg)->anchorMin, Vec2(0, 0.2f));
  EXPECT_EQ(ui::RectTransform::Of(bg)->anchorMax, Vec2(1, 0.8f));
  // Ticks stand at a quarter, half and three quarters of the track. They take no pointer hits, so
  // presses there still reach the slider.
  for (int i = 1; i <= 3; ++i) {
    auto* tick = bg->FindChild("Tick" + std::to_string(i));
    ASSERT_TRUE(tick);
    EXPECT_FLOAT_EQ(ui::RectTransform::Of(tick)->anchorMin.x, 0.25f * static_cast<float>(i));
    EXPECT_EQ(ui::RectTransform::Of(tick)->sizeDelta, Vec2(1.5f, 6));
    EXPECT_FALSE(tick->GetComponent<ui::Image>()->raycastTarget);
    EXPECT_FLOAT_EQ(tick->GetComponent<ui::Image>()->color.a, 0.45f);
  }
  auto* fill = slider->fillRect.Get();
  EXPECT_EQ(fill->GetComponent<ui::Image>()->sprite, ZoomSliderSkin::fillSprite());
  EXPECT_FALSE(fill->GetComponent<ui::Image>()->raycastTarget);
  // The inset is on the fill's parent: the slider moves the fill's own anchors, so a margin
  // belongs one level up.
  EXPECT_EQ(fill->parentRect()->offsetMin(), Vec2(2, 2));
  EXPECT_EQ(fill->parentRect()->offsetMax(), Vec2(-2, -2));
  auto* in = slider->gameObject().FindChild("ZoomIn");
  EXPECT_EQ(in->transform().localEulerAngles.z, -90);
  auto* button = in->GetComponent<ui::Button>();
  EXPECT_EQ(button->colors.highlightedColor, render::Color(1, 0.95f, 0.8f, 1));
  EXPECT_EQ(button->colors.pressedColor, render::Color(0.8f, 0.7f, 0.55f, 1));

  // Applying the skin again must find the earlier parts. A second click listener would make one
  // press step the zoom twice.
  ZoomSliderSkin::Apply(slider);
  EXPECT_EQ(CountObjects(slider->Owner()), objects);
  EXPECT_EQ(button->onClick.listenerCount(), 1u);
  // Null is accepted and ignored; the call just has to return.
  ZoomSliderSkin::Apply(nullptr);
}

// The texture holds 8 bits a channel, so each expected value may be off by rounding; the tolerance
// is one and a half steps of 1/255.
void ExpectPixel(const render::Sprite& s, int x, int y, render::Color want) {
  const render::Color got = s.texture()->GetPixel(x, y);
  const float tol = 1.5f / 255;
  EXPECT_NEAR(got.r, want.r, tol) << s.name << " " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tol) << s.name << " " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tol) << s.name << " " << x << "," << y;
  EXPECT_NEAR(got.a, want.a, tol) << s.name << " " << x << "," << y;
}

TEST(ZoomSliderSkin, GeneratedPictures) {
  using render::Color;
  const auto track = ZoomSliderSkin::trackSprite();
  const auto fill = ZoomSliderSkin::fillSprite();
  const auto badge = ZoomSliderSkin::badgeSprite();
  EXPECT_EQ(ZoomSliderSkin::trackSprite(), track) << "made once";
  ASSERT_EQ(track->texture()->width(), 32);
  ASSERT_EQ(track->texture()->height(), 16);
  EXPECT_EQ(fill->texture()->height(), 12);
  EXPECT_EQ(badge->texture()->width(), 48);
  // The borders equal half the height, 8 of 16 and 6 of 12, so the round caps keep their shape
  // when the sliced picture is stretched. The badge is not sliced and has none.
  EXPECT_EQ(track->border().left, 8);
  EXPECT_EQ(track->border().top, 8);
  EXPECT_EQ(fill->border().left, 6);
  EXPECT_EQ(badge->border().left, 0);
  EXPECT_EQ(track->pixelsPerUnit(), 100);
  EXPECT_EQ(track->pivot(), Vec2(0.5f, 0.5f));

  const Color gold = ZoomSliderSkin::Gold, dark = ZoomSliderSkin::GoldDark;
  // Track: navy inside, a rim from dark gold at the bottom to gold at the top, clear corners.
  ExpectPixel(*track, 16, 8, ZoomSliderSkin::Navy);
  // Colours are worked out at pixel centres, half a pixel in: row 0 gives 1.2 * 0.5 / 16 = 0.0375,
  // almost dark gold. In row 15 the factor passes 1 and is held there, which gives plain gold.
  ExpectPixel(*track, 16, 0, Color::Lerp(dark, gold, 1.2f * 0.5f / 16));
  ExpectPixel(*track, 16, 15, gold);
  EXPECT_EQ(track->texture()->GetPixel32(0, 0).a, 0);
  EXPECT_EQ(track->texture()->GetPixel32(31, 15).a, 0);
  // The left cap: edge distance 8 - |(0.5, 8.5) - (8, 8)| = 0.483 gives alpha 0.983.
  ExpectPixel(*track, 0, 8, Color::Lerp(dark, gold, 1.2f * 8.5f / 16).WithAlpha(0.5f + 8 - std::hypot(7.5f, 0.5f)));
  // Fill: dark gold with a light band a little above the middle.
  ExpectPixel(*fill, 16, 7, Color::Lerp(dark, {1, 0.9f, 0.6f, 1}, 1 - 1.9f * std::fabs(7.5f / 12 - 0.62f)));
  // The light band fades away from 0.62 of the height: row 7 lies at 0.625 and is about 0.99
  // light, row 1 at 0.125 and only about 0.06.
  ExpectPixel(*fill, 16, 1, Color::Lerp(dark, {1, 0.9f, 0.6f, 1}, 1 - 1.9f * std::fabs(1.5f / 12 - 0.62f)));
  // Badge: dark blue face brightening upwards, a gold rim, clear outside the circle.
  const float v = 24.5f / 48;
  // The face is lit by height: `v` is the centre of row 24 as a share of 48, about 0.51, so green
  // comes to about 0.14.
  ExpectPixel(*badge, 24, 24, Color{0.04f + 0.08f * v, 0.08f + 0.12f * v, 0.12f + 0.16f * v, 0.92f});
  ExpectPixel(*badge, 24, 46, Color::Lerp(dark, gold, 46.5f / 48));
  ExpectPixel(*badge, 24, 1, Color::Lerp(dark, gold, 1.5f / 48));
  // The centre of this pixel is about 30 from the middle of the badge, well beyond the 24 that
  // half its width allows.
  EXPECT_EQ(badge->texture()->GetPixel32(2, 2).a, 0);
}

}  // namespace
}  // namespace tdw
