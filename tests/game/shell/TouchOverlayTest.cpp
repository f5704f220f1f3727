// The touch overlay: its build on the bottom action panel in a logged-in client, the round
// buttons and what they mirror, the report of the connection, the joystick, pinch zoom, the
// round hotbar and its return, the screen frame below the overlay, and a picture of it.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>

#include "game/player/MobileSession.h"
#include "support/PlayerWorld.h"
#include "game/shell/ScreenFrameManager.h"
#include "game/shell/SeaCameraController.h"
#include "render/Input.h"
#include "render/PixelSprite.h"
#include "TouchRig.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;
using Mode = MobileControls::ControlMode;
using ui::RectTransform;

// A point on a circle around the attack button, in the same coordinates as an anchoredPosition.
// Degrees run counter-clockwise from the right: Arc(135, 90) lies straight above the button at
// (-280, 405).
Vec2 Arc(float radius, float degrees) {
  const float r = degrees * std::numbers::pi_v<float> / 180;
  return MobileControls::AttackCentre + Vec2{std::cos(r), std::sin(r)} * radius;
}

// Allows 0.01 per axis, because positions that come from sine and cosine do not match to the last
// bit.
void ExpectNear(Vec2 a, Vec2 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 0.01f) << what;
  EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}

// Walks one overlay through its life in a real client session. The steps build on each other: each
// change to a source button is undone or accounted for before the next one, and the destroyed
// source comes last.
TEST(TouchOverlay, BuildsOnTheBottomPanelOfALoggedInClientAndMirrorsItsButtons) {
  test::PlayerWorld pw;
  auto& c = pw.AddClient(11, [](engine::World& w) {
    w.args().Add("-mobiletest");
    render::Screen::Of(w).width = 1920;
    render::Screen::Of(w).height = 1080;
    BuildGameHud(w);
    auto& session = MobileSession::StateOf(w);
    // These values have to stand before Boot, so that the attempts count is seen to drop from 2 to
    // 0 when the overlay appears.
    session.mobilePlatform = true;
    session.attempts = 2;
    MobileControls::Boot(w);
  });
  engine::World& w = *c.world;
  engine::World::Scope s(w);
  EXPECT_EQ(MobileSession::StateOf(w).attempts, 0) << "the overlay reports the connection";
  // Setting the count again shows that the report is not repeated each frame: a second report
  // would clear the 2 within the five steps.
  MobileSession::StateOf(w).attempts = 2;
  pw.Step(5);
  EXPECT_EQ(MobileSession::StateOf(w).attempts, 2) << "once per overlay";

  engine::GameObject* overlay = w.Find(MobileControls::CanvasName);
  ASSERT_NE(overlay, nullptr);
  auto* attack = RectTransform::Of(overlay->FindInChildren("M_AttackButton"));
  ASSERT_NE(attack, nullptr);
  ExpectNear(attack->anchoredPosition, {-280, 270}, "attack");
  EXPECT_EQ(attack->anchorMin, (Vec2{1, 0}));
  EXPECT_EQ(attack->sizeDelta, (Vec2{160, 160}));
  // The nine buttons sit 24 degrees apart, from 232 down to 40. At radius 234 neighbouring centres
  // are about 97 apart, so buttons 88 wide leave a gap of about 9.
  const std::pair<const char*, float> arc[] = {
      {"M_RepairButton", 232},    {"M_StopAttackButton", 208}, {"M_BoardButton", 184},
      {"M_CannonballPanelButton", 160}, {"M_ItemPanelButton", 136},  {"M_BuffPanelButton", 112},
      {"M_CenterShipButton", 88}, {"M_HarpoonPanelButton", 64}, {"M_MapsPanelButton", 40}};
  for (const auto& [name, angle] : arc) {
    auto* rt = RectTransform::Of(overlay->FindInChildren(name));
    ASSERT_NE(rt, nullptr) << name;
    ExpectNear(rt->anchoredPosition, Arc(234, angle), name);
    EXPECT_EQ(rt->sizeDelta, (Vec2{88, 88})) << name;
  }

  BottomPanelUI* panel = w.FindObjectOfType<BottomPanelUI>(true);
  // The HUD's group is made invisible and lets touches through but is not deactivated, because the
  // round buttons mirror the activity of the sources inside it.
  auto* attackGroup = panel->attackButton->gameObject().parent()->GetComponent<ui::CanvasGroup>();
  ASSERT_NE(attackGroup, nullptr);
  EXPECT_EQ(attackGroup->alpha, 0) << "the HUD's own attack group is hidden";
  EXPECT_FALSE(attackGroup->blocksRaycasts);

  // A tap forwards only while the source is interactable and active (the item bag button:
  // the bar itself drives the repair button's state).
  int clicks = 0;
  panel->itemPanelButton->onClick.AddListener([&] { ++clicks; });
  auto* round = overlay->FindInChildren("M_ItemPanelButton")->GetComponent<ui::Button>();
  round->Press();
  EXPECT_EQ(clicks, 1);
  panel->itemPanelButton->interactable = false;
  // The round button picks up its source's state during a frame, so a step is needed between
  // changing the source and checking the mirror.
  pw.Step();
  EXPECT_FLOAT_EQ(round->GetComponent<ui::CanvasGroup>()->alpha, 0.45f);
  round->Press();
  EXPECT_EQ(clicks, 1) << "a source that is not interactable";
  panel->itemPanelButton->interactable = true;
  panel->itemPanelButton->gameObject().SetActive(false);
  pw.Step();
  EXPECT_FALSE(round->gameObject().activeSelf()) << "follows its source's activity";
  panel->itemPanelButton->gameObject().SetActive(true);
  pw.Step();
  EXPECT_TRUE(round->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(round->GetComponent<ui::CanvasGroup>()->alpha, 1);

  // Live icon, count and cooldown.
  auto sprite = render::PixelSprite::Draw(4, 4, [](int, int, int, int) { return render::Color::White(); });
  // From here the HUD's own widgets are changed by hand, and the round buttons have to show the
  // same values one frame later.
  panel->selectedAmmoIcon->sprite = sprite;
  panel->selectedAmmoAmountText->text = "37";
  panel->attackCooldownImage->SetEnabled(true);
  panel->attackCooldownImage->fillAmount = 0.3f;
  pw.Step();
  auto* cannon = overlay->FindInChildren("M_CannonballPanelButton");
  EXPECT_EQ(cannon->FindInChildren("Icon")->GetComponent<ui::Image>()->sprite, sprite);
  EXPECT_EQ(cannon->FindInChildren("Count")->GetComponent<ui::Text>()->text, "37");
  auto* cd = overlay->FindInChildren("M_AttackButton")->FindInChildren("Cooldown")->GetComponent<ui::Image>();
  EXPECT_TRUE(cd->enabled());
  EXPECT_FLOAT_EQ(cd->fillAmount, 0.3f);
  panel->attackCooldownImage->SetEnabled(false);
  panel->selectedAmmoAmountText->gameObject().SetActive(false);
  pw.Step();
  EXPECT_FALSE(cd->enabled());
  // An inactive amount label counts as no amount: the text of the source still reads 37, yet the
  // mirror goes blank.
  EXPECT_EQ(cannon->FindInChildren("Count")->GetComponent<ui::Text>()->text, "");

  // A source destroyed under the overlay hides its round button and touches nothing.
  w.DestroyImmediate(&panel->boardButton->gameObject());
  pw.Step();
  EXPECT_FALSE(overlay->FindInChildren("M_BoardButton")->activeSelf());
}

// The dead zone is 0.15 of the stick's length, and the rest is stretched back to the full range:
// 0.575 gives (0.575 - 0.15) / 0.85 = 0.5. The diagonal (0.1, -0.1) has length 0.141 and stays
// inside. A full push keeps its direction and length.
TEST(TouchOverlay, JoystickPanTable) {
  struct Row {
    Vec2 value;
    Vec2 pan;
  };
  const Row rows[] = {{{0, 0}, {0, 0}},     {{0.15f, 0}, {0, 0}},  {{0.1f, -0.1f}, {0, 0}},
                      {{0.575f, 0}, {0.5f, 0}}, {{0, 1}, {0, 1}},  {{-0.6f, 0.8f}, {-0.6f, 0.8f}}};
  for (const Row& r : rows) {
    const Vec2 p = MobileControls::JoystickPan(r.value);
    EXPECT_NEAR(p.x, r.pan.x, 1e-5f) << r.value.x << "," << r.value.y;
    EXPECT_NEAR(p.y, r.pan.y, 1e-5f) << r.value.x << "," << r.value.y;
  }
}

// One rig carries the joystick and pinch checks in sequence, so fingers 1 and 2 stay down from the
// first pinch to the end and each step starts from the zoom the last one left.
TEST(TouchOverlay, JoystickAndPinchFeedTheCamera) {
  test::TouchRig r;
  r.BuildHud();
  MobileControls* mc = r.Boot();
  r.Step(2);
  auto* stick = mc->joystickControl();
  ASSERT_NE(stick, nullptr);
  EXPECT_FLOAT_EQ(stick->radius, 100.8f);
  stick->Held = true;
  // 500 is almost five times the radius of 100.8, so the value has to be cut to length 1.
  stick->PushTo({500, 0});  // beyond the base
  EXPECT_NEAR(stick->Value.Magnitude(), 1, 1e-5f);
  r.Step();
  EXPECT_NEAR(SeaCameraController::ExternalPanInputOf(r.w).x, 1, 1e-5f) << "full speed";
  // 15 / 100.8 is 0.149, just under the dead zone's 0.15.
  stick->PushTo({15, 0});
  r.Step();
  EXPECT_EQ(SeaCameraController::ExternalPanInputOf(r.w), (Vec2{0, 0})) << "inside the dead zone";
  // A full push to the left would pan at full speed, so a pan of zero can only come from arrange
  // mode.
  stick->PushTo({-100.8f, 0});
  mc->ToggleArrange();
  r.Step();
  EXPECT_EQ(SeaCameraController::ExternalPanInputOf(r.w), (Vec2{0, 0})) << "not while arranging";
  mc->ToggleArrange();
  stick->Release();

  auto& in = render::Input::Of(r.w);
  const float start = mc->zoom();
  in.QueueTouch(1, {800, 500}, render::TouchPhase::Began);
  in.QueueTouch(2, {900, 500}, render::TouchPhase::Began);
  r.Step();
  EXPECT_FLOAT_EQ(mc->zoom(), start) << "the first frame only records the distance";
  in.QueueTouch(2, {980, 500}, render::TouchPhase::Moved);  // half an inch at 160 dpi
  r.Step();
  // The distance grew from 100 to 180 pixels. 80 pixels at 160 dpi are half an inch, and zoom
  // changes by 0.6 per inch, hence 0.3.
  EXPECT_NEAR(mc->zoom(), start + 0.3f, 1e-4f);
  // Another 320 pixels are two inches, or 1.2 of zoom, which is more than the range has left.
  in.QueueTouch(2, {1300, 500}, render::TouchPhase::Moved);
  r.Step();
  EXPECT_FLOAT_EQ(mc->zoom(), 1) << "clamped";
  const float held = mc->zoom();
  in.QueueTouch(3, {100, 100}, render::TouchPhase::Began);
  r.Step();
  // This shrinks the distance from 500 to 100 pixels and would zoom far out if the third finger
  // did not suspend the pinch.
  in.QueueTouch(2, {900, 500}, render::TouchPhase::Moved);
  r.Step();
  EXPECT_FLOAT_EQ(mc->zoom(), held) << "three fingers";
  in.QueueTouch(3, {100, 100}, render::TouchPhase::Ended);
  // Finger 3 is lifted first, so that two fingers remain and the held joystick is the only reason
  // left for ignoring the pinch.
  stick->Held = true;
  r.Step();
  in.QueueTouch(2, {850, 500}, render::TouchPhase::Moved);
  r.Step(2);
  EXPECT_FLOAT_EQ(mc->zoom(), held) << "while the joystick is held";
  EXPECT_FLOAT_EQ(MobileControls::PinchZoom(0.5f, 260, 100, 0), 1.0f);
  // The fingers are 80 pixels closer than before. At 320 dpi that is a quarter of an inch, so 0.5
  // - 0.25 * 0.6 = 0.35.
  EXPECT_FLOAT_EQ(MobileControls::PinchZoom(0.5f, 100, 180, 320), 0.35f);
}

// Follows assignments in both directions: from the hotbar's slots to the ring when the overlay
// appears, and from the ring back when it goes, including a slot that was cleared meanwhile.
TEST(TouchOverlay, HotbarRingTakesTheSlotsAndGivesThemBack) {
  test::TouchRig r;
  r.BuildHud();
  HotbarPanelUI* bar = r.Hotbar();
  // A copy of the list, because the overlay replaces the entries of bar->slots in place and the
  // originals are compared later.
  const auto own = bar->slots;
  own[4]->AssignFromDrag(HotbarSlot::ActionType::Item, "healing_potion", nullptr);
  MobileControls* mc = r.Boot();
  r.Step(3);
  ASSERT_TRUE(mc->ringAttempted());
  ASSERT_EQ(bar->slots.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    HotbarSlot* s = bar->slots[static_cast<size_t>(i)].Get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject().name(), "M_HotbarSlot" + std::to_string(i + 1));
    // Nine slots 40 degrees apart fill the circle, starting above the attack button and going
    // clockwise: the third one, i = 2, is at 90 - 80 = 10 degrees.
    ExpectNear(RectTransform::Of(s->Owner())->anchoredPosition, Arc(135, 90.0f - 40.0f * i), s->gameObject().name());
    EXPECT_EQ(s->keyLabelText->text, std::to_string(i + 1));
  }
  EXPECT_EQ(bar->slots[4]->assignedId, "healing_potion") << "the hotbar's assignment is copied";
  EXPECT_EQ(bar->GetComponent<ui::CanvasGroup>()->alpha, 0);

  // One slot is filled and another emptied on the ring only, so the checks on the original slots
  // below prove that both kinds of change are carried back.
  bar->slots[1]->AssignFromDrag(HotbarSlot::ActionType::Ammo, "chain_shot", nullptr);
  bar->slots[4]->ClearSlot();
  MobileControls::SetModeIn(r.w, Mode::Pointer);
  r.Step();
  EXPECT_EQ(r.Overlay(), nullptr);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(bar->slots[i], own[i]) << "the hotbar's own slots are back";
  EXPECT_EQ(own[1]->assignedId, "chain_shot");
  EXPECT_FALSE(own[4]->HasAssignment());
  EXPECT_EQ(bar->GetComponent<ui::CanvasGroup>()->alpha, 1);

  MobileControls::SetModeIn(r.w, Mode::Touch);
  // 45 frames are 0.75 seconds, longer than the half second between two searches for the bottom
  // panel.
  r.Step(45);
  ASSERT_NE(r.Overlay(), nullptr);
  EXPECT_EQ(bar->slots[1]->assignedId, "chain_shot") << "kept over Pointer and back";
  EXPECT_EQ(bar->slots[1]->gameObject().name(), "M_HotbarSlot2");
}

// The ring takes at most nine slots. With 12 the first nine entries are replaced and the last
// three stay the hotbar's own; with 1 the single slot sits at the top of the circle.
TEST(TouchOverlay, RingSizesFollowTheHotbar) {
  for (int count : {12, 1}) {
    test::TouchRig r;
    r.BuildHud();
    HotbarPanelUI* bar = r.Hotbar();
    while (static_cast<int>(bar->slots.size()) < count) {
      auto* extra = r.w.CreateObject("Extra", bar->Owner())->AddComponent<HotbarSlot>();
      // The size before push_back is the index the new slot is about to get.
      extra->InitSlot(bar, static_cast<int>(bar->slots.size()));
      bar->slots.push_back(extra);
    }
    bar->slots.resize(static_cast<size_t>(count));
    const auto own = bar->slots;
    r.Boot();
    r.Step(3);
    const int round = std::min(count, 9);
    for (int i = 0; i < count; ++i) {
      const bool taken = i < round;
      EXPECT_EQ(bar->slots[static_cast<size_t>(i)] == own[static_cast<size_t>(i)], !taken) << count << " " << i;
    }
    ExpectNear(RectTransform::Of(bar->slots[0]->Owner())->anchoredPosition, Arc(135, 90), "straight above");
  }
}

// Putting the frame below the overlay needs a canvas and a raycaster on the picture. Leaving touch
// mode removes what was added, while a canvas the picture already had stays and only loses its
// sorting override.
TEST(TouchOverlay, ScreenFrameLiesBelowAndKeepsItsOwnCanvas) {
  for (bool ownCanvas : {true, false}) {
    test::TouchRig r;
    r.BuildHud();
    ScreenFrameManager* frames = BuildScreenFrames(r.w, {});
    ui::Image* picture = frames->frameOverlayImage.Get();
    ASSERT_NE(picture, nullptr);
    if (ownCanvas) picture->gameObject().AddComponent<ui::Canvas>();
    r.Boot();
    r.Step(2);
    auto* canvas = picture->GetComponent<ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, -20);
    EXPECT_NE(picture->GetComponent<ui::GraphicRaycaster>(), nullptr);
    MobileControls::SetModeIn(r.w, Mode::Pointer);
    r.Step(2);
    auto* after = picture->GetComponent<ui::Canvas>();
    EXPECT_EQ(after != nullptr, ownCanvas);
    if (after) {
      EXPECT_FALSE(after->overrideSorting);
    }
    EXPECT_EQ(picture->GetComponent<ui::GraphicRaycaster>(), nullptr);
  }
}

// A frame is 1/60 s, so the second search comes about 30 frames after the first. 3 + 20 = 23
// frames are too few, and 12 more make 35, which is past it.
TEST(TouchOverlay, SearchesForTheBottomPanelEveryHalfSecond) {
  test::TouchRig r;
  MobileControls* mc = r.Boot();
  ASSERT_NE(mc, nullptr);
  r.Step(3);  // the first search finds nothing
  EXPECT_EQ(r.Overlay(), nullptr);
  r.BuildHud();
  r.Step(20);  // a third of a second: the next search is not due yet
  EXPECT_EQ(r.Overlay(), nullptr);
  r.Step(12);
  EXPECT_NE(r.Overlay(), nullptr) << "found by the search half a second after the first";
}

TEST(TouchOverlay, HudObjectsGoneUnderTheOverlayAreSkipped) {
  {
    // The panel goes while the hotbar stays: the hotbar gets its own slots back.
    test::TouchRig r;
    r.BuildHud();
    HotbarPanelUI* bar = r.Hotbar();
    const auto own = bar->slots;
    r.Boot();
    r.Step(3);
    // Makes sure the ring really replaced the slots, otherwise the comparison after the panel's
    // removal would hold without anything having been given back.
    ASSERT_NE(bar->slots[0], own[0]);
    // Assigned on the ring, so it has to reach the original slot although the overlay goes because
    // of a lost panel and not a change of mode.
    bar->slots[3]->AssignFromDrag(HotbarSlot::ActionType::Item, "candle", nullptr);
    r.w.DestroyImmediate(r.Panel()->Owner());
    r.Step(2);
    EXPECT_EQ(r.Overlay(), nullptr);
    for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(bar->slots[i], own[i]);
    EXPECT_EQ(own[3]->assignedId, "candle");
    EXPECT_EQ(bar->GetComponent<ui::CanvasGroup>()->alpha, 1);
  }
  {
    // Hotbar and panel both gone: nothing is touched on the way back to Pointer.
    test::TouchRig r;
    r.BuildHud();
    r.Boot();
    r.Step(3);
    // Both go before the next step, so the overlay finds neither when it next runs and has no
    // hotbar to hand slots back to.
    r.w.DestroyImmediate(r.Hotbar()->Owner());
    r.w.DestroyImmediate(r.Panel()->Owner());
    r.Step(2);
    EXPECT_EQ(r.Overlay(), nullptr);
    MobileControls::SetModeIn(r.w, Mode::Pointer);
    r.Step(2);
    EXPECT_EQ(r.Overlay(), nullptr);
  }
}

TEST(TouchOverlay, RendersOverTheHud) {
  test::TouchRig r(true);
  r.BuildHud();
  r.Boot();
  r.Step(3);
  BottomPanelUI* p = r.Panel();
  // Gives the picture varied states to show: a count, a partly run cooldown, a dimmed button and a
  // ring slot with an icon.
  p->selectedAmmoAmountText->text = "120";
  p->repairCooldownImage->SetEnabled(true);
  p->repairCooldownImage->fillAmount = 0.4f;
  p->boardButton->interactable = false;
  r.Hotbar()->slots[0]->AssignFromDrag(HotbarSlot::ActionType::Item, "healing_potion",
                                      render::PixelSprite::LoadPicture("Items/Icons/healing_potion"));
  // The mirrors copy the HUD during a step, so rendering straight away would show the old states.
  r.Step(2);
  auto* g = render::Graphics::Of(r.w);
  ASSERT_NE(g, nullptr);
  g->RenderFrame();
  const auto png = test::TouchPictureDir() / "touch_overlay.png";
  ASSERT_TRUE(g->SaveScreenshot(png));
  std::cout << "touch overlay: " << png.string() << "\n";
  auto shot = render::Texture::Load(png);
  ASSERT_NE(shot, nullptr);
  // The attack button's disc at (1640, 270) covers what lies empty beside it.
  const render::Color disc = shot->GetPixel(1640 + 60, 270), empty = shot->GetPixel(1000, 700);
  // The first sample lies 60 from the centre, inside the disc's radius of 80. The three channel
  // differences are summed, so a disc that was not drawn over the background fails here.
  EXPECT_GT(std::abs(disc.r - empty.r) + std::abs(disc.g - empty.g) + std::abs(disc.b - empty.b), 0.1f);
}

}  // namespace
}  // namespace tdw
