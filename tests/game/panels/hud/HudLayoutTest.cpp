// The movable HUD: edit mode on the edit canvas and back, the stored places and orientations,
// run-time panels, panels stored off screen, resets, the touch save button, the click-through
// of transparent pixels, and a picture of edit mode.
#include <gtest/gtest.h>

#include <iostream>

#include "engine/World.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/common/DraggablePanel.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/hud/HudConfigManager.h"
#include "game/shell/TouchRig.h"
#include "render/Input.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;
using ui::RectTransform;

// The member order matters: the directory must exist before the world that stores its data there,
// and the scope needs the finished world. Destruction runs the other way round, so the directory
// goes last.
struct HudRig {
  test::TempDir dir;
  engine::World w;
  engine::World::Scope scope{w};
  static engine::WorldOptions Options(const test::TempDir& d, std::vector<std::string> args, bool graphics) {
    engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = !graphics;
    o.persistentDataPath = d.path();
    o.args = engine::CommandLine(std::move(args));
    return o;
  }
  explicit HudRig(std::vector<std::string> args = {}, bool graphics = false) : w(Options(dir, std::move(args), graphics)) {
    if (graphics) render::Graphics::Open(w, {.width = 1920, .height = 1080, .headless = true});
    // The size is set with and without graphics, because the check for panels off screen needs a
    // screen to compare with.
    render::Screen::Of(w).width = 1920;
    render::Screen::Of(w).height = 1080;
  }
  HudConfigManager* Build() {
    // Building runs no frame. Tests that depend on a panel having started must call Step
    // themselves.
    BuildGameHud(w);
    return w.GetSingleton<HudConfigManager>();
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) w.Step(1.0 / 60);
  }
  RectTransform* Bar() { return RectTransform::Of(w.FindObjectOfType<BottomPanelUI>(true)->Owner()); }
  RectTransform* Hotbar() { return RectTransform::Of(w.FindObjectOfType<HotbarPanelUI>(true)->Owner()); }
  // Key joins prefix, id and suffix, so "hotbar" with "_x" is looked up as HudPanelPos_hotbar_x.
  bool Has(const std::string& id, const char* suffix) { return w.prefs().HasKey(HudConfigManager::Key(id, suffix)); }
};

// The chain is synced first, since a corner read right after a panel was moved or given a new
// parent could still show its old place. One corner is enough to notice a shift.
Vec3 Corner(RectTransform* rt) {
  rt->SyncChain();
  Vec3 c[4];
  rt->GetWorldCorners(c);
  return c[0];
}

TEST(HudLayout, EditModeCarriesPanelsOntoTheEditCanvasAndBack) {
  HudRig r;
  HudConfigManager* m = r.Build();
  ASSERT_NE(m, nullptr);
  r.Step();  // the bar lays itself out when it starts
  RectTransform* bar = r.Bar();
  // Parent and sibling index are noted before editing, because leaving edit mode has to restore
  // both; the index also decides the drawing order among the siblings.
  engine::GameObject* home = bar->gameObject().parent();
  const int index = bar->gameObject().GetSiblingIndex();
  const Vec3 before = Corner(bar);
  int changes = 0;
  // The counter rises once when edit mode starts and once when it ends, so one full round makes 2.
  auto sub = HudConfigManager::SubscribeConfigModeChanged(r.w, [&](const auto&) { ++changes; });

  render::Input::Of(r.w).QueueKey(render::Key::Return, true);
  // A queued key takes effect in the next step. The release is queued afterwards so that Return
  // does not stay held into the later checks.
  r.Step();
  render::Input::Of(r.w).QueueKey(render::Key::Return, false);
  EXPECT_FALSE(m->isConfiguring) << "Return outside edit mode does nothing";
  EXPECT_FALSE(r.Has("bottom_action_panel", "_x"));

  m->StartConfiguring();
  EXPECT_TRUE(m->isConfiguring);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(bar->gameObject().parent(), m->configModeCanvas->Owner());
  EXPECT_EQ(m->GetHomeParent(bar), home);
  // World corners are compared, not anchored positions, because the parent changes and only the
  // place on screen has to stay the same.
  const Vec3 during = Corner(bar);
  EXPECT_NEAR(during.x, before.x, 0.01f);
  EXPECT_NEAR(during.y, before.y, 0.01f);
  EXPECT_TRUE(bar->GetComponent<DraggablePanel>()->enabled());
  EXPECT_TRUE(m->configModeBlocker->gameObject().activeSelf());
  EXPECT_EQ(m->configHintText->text, "Kaydetmek için ENTER'a basın");
  auto hotbar = m->FindEntry("hotbar");
  ASSERT_TRUE(hotbar && hotbar->ghostRoot.Alive());
  EXPECT_TRUE(hotbar->ghostRoot->gameObject().activeSelf()) << "the hotbar moves through its ghost";
  EXPECT_EQ(m->mobileSaveButton.Get(), nullptr) << "no touch save button for keyboard play";

  bar->anchoredPosition += Vec2{-300, 120};
  hotbar->ghostRoot->anchoredPosition = {200, 400};
  // False skips the storing but does not undo the moves: the hotbar still takes over the place of
  // its ghost.
  m->StopConfiguring(false);
  EXPECT_EQ(bar->gameObject().parent(), home);
  EXPECT_EQ(bar->gameObject().GetSiblingIndex(), index);
  EXPECT_EQ(r.Hotbar()->anchoredPosition, (Vec2{200, 400}));
  EXPECT_FALSE(r.Has("bottom_action_panel", "_x")) << "ending without saving stores nothing";
  EXPECT_EQ(changes, 2);

  m->StartConfiguring();
  bar->anchoredPosition += Vec2{10, 0};
  const Vec2 place = bar->anchoredPosition;
  // The keypad key is tried here so that both Enter keys are covered, one outside edit mode and
  // one inside.
  render::Input::Of(r.w).QueueKey(render::Key::KeypadEnter, true);
  r.Step();
  EXPECT_FALSE(m->isConfiguring) << "keypad Enter saves and ends";
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat("HudPanelPos_bottom_action_panel_x"), place.x);
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat("HudPanelPos_bottom_action_panel_y"), place.y);
  // The hotbar was not moved in this round; its 400 comes from the round that ended without
  // saving. A save writes the current place of panels that were not touched as well.
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat("HudPanelPos_hotbar_y"), 400);
}

TEST(HudLayout, OrientationsResetsAndQueries) {
  HudRig r;
  HudConfigManager* m = r.Build();
  RectTransform* bar = r.Bar();
  const Vec2 home = bar->anchoredPosition;
  // The toggle is called outside edit mode, so no later save could store it; it has to write the
  // preference itself.
  m->ToggleOrientation("bottom_action_panel");
  // The default of -1 keeps a missing key apart from a stored 0.
  EXPECT_EQ(r.w.prefs().GetInt("HudPanelPos_bottom_action_panel_vertical", -1), 1) << "stored at once";
  EXPECT_TRUE(m->IsPanelVertical(bar));
  EXPECT_FLOAT_EQ(bar->transform().localEulerAngles.z, -90);
  m->StartConfiguring();
  bar->anchoredPosition = {50, 60};
  m->StopConfiguring(true);
  // The reset brings back the place and the orientation and deletes the keys of both, but leaves
  // the other panels' keys alone.
  m->ResetOne("bottom_action_panel");
  EXPECT_EQ(bar->anchoredPosition, home);
  EXPECT_FALSE(m->IsPanelVertical(bar));
  EXPECT_FALSE(r.Has("bottom_action_panel", "_x"));
  EXPECT_FALSE(r.Has("bottom_action_panel", "_vertical"));
  EXPECT_TRUE(r.Has("hotbar", "_x"));
  m->ResetAll();
  EXPECT_FALSE(r.Has("hotbar", "_x"));
  // An unknown id is ignored and does not fail.
  m->ResetOne("no_such_panel");

  // This object was never registered. The queries then fall back to "not vertical" and to the
  // parent it has at the moment.
  auto* loose = RectTransform::Of(ui::CreateUiObject(r.w, "Loose", r.Bar()->gameObject().parent()));
  EXPECT_FALSE(m->IsPanelVertical(loose));
  EXPECT_EQ(m->GetHomeParent(loose), loose->gameObject().parent());
}

TEST(HudLayout, RuntimePanels) {
  HudRig r;
  r.w.prefs().SetFloat("HudPanelPos_elp_bar_x", 500);  // an x without a y
  HudConfigManager* m = r.Build();
  engine::GameObject* hud = r.Bar()->gameObject().parent();
  auto* elp = RectTransform::Of(ui::CreateUiObject(r.w, "ElpBar", hud));
  auto entry = m->RegisterRuntimePanel("elp_bar", "ELP", elp, {10, 20});
  ASSERT_TRUE(entry);
  EXPECT_EQ(elp->anchoredPosition, (Vec2{10, 20})) << "a stored x without y is ignored";
  elp->anchoredPosition = {33, 44};
  // The id decides: the existing entry comes back, and the new name and the default place (0, 0)
  // are dropped. Calling it again therefore does not throw away a place the player has chosen.
  EXPECT_EQ(m->RegisterRuntimePanel("elp_bar", "other", elp, {0, 0}), entry);
  EXPECT_EQ(elp->anchoredPosition, (Vec2{33, 44})) << "registering again changes nothing";
  EXPECT_EQ(entry->displayName, "ELP");

  m->StartConfiguring();
  auto* extra = RectTransform::Of(ui::CreateUiObject(r.w, "Hotbar2", hud));
  // Registration during edit mode must do at once what StartConfiguring did for the others: move
  // the panel to the edit canvas, enable dragging and show its orientation button.
  auto second = m->RegisterRuntimePanel("hotbar_2", "Hotbar 2", extra, {100, 300});
  EXPECT_EQ(extra->gameObject().parent(), m->configModeCanvas->Owner()) << "joins edit mode at once";
  EXPECT_TRUE(second->orientationButtonInstance->activeSelf());
  EXPECT_TRUE(extra->GetComponent<DraggablePanel>()->enabled());
  // The home is the parent from before the move to the edit canvas; recording it any later would
  // leave the panel there for good.
  EXPECT_EQ(m->GetHomeParent(extra), hud);
  elp->anchoredPosition = {70, 80};
  m->ToggleOrientation("hotbar_2");
  m->StopConfiguring(true);
  EXPECT_TRUE(r.Has("elp_bar", "_y"));
  EXPECT_TRUE(r.Has("hotbar_2", "_vertical"));

  // Removing a panel also deletes its stored place, so the same id starts afresh, at (10, 20) and
  // not at the saved (70, 80).
  m->UnregisterRuntimePanel("elp_bar");
  EXPECT_FALSE(r.Has("elp_bar", "_x"));
  EXPECT_FALSE(r.Has("elp_bar", "_y"));
  EXPECT_EQ(m->FindEntry("elp_bar"), nullptr);
  m->RegisterRuntimePanel("elp_bar", "ELP", elp, {10, 20});
  EXPECT_EQ(elp->anchoredPosition, (Vec2{10, 20})) << "starts from its default place";
  EXPECT_EQ(m->RegisterRuntimePanel("none", "x", nullptr, {0, 0}), nullptr);
}

TEST(HudLayout, APanelStoredOffScreenIsBackAtItsDefaultAfterThreeFrames) {
  HudRig r;
  // The places are stored before Build, since they are applied while the HUD is being built; the
  // check right after Build sees (5000, 5000) before a single frame has run.
  r.w.prefs().SetFloat("HudPanelPos_bottom_action_panel_x", 5000);
  r.w.prefs().SetFloat("HudPanelPos_bottom_action_panel_y", 5000);
  r.w.prefs().SetFloat("HudPanelPos_hotbar_x", 30);
  r.w.prefs().SetFloat("HudPanelPos_hotbar_y", 500);
  r.Build();
  EXPECT_EQ(r.Bar()->anchoredPosition, (Vec2{5000, 5000}));
  // Five steps leave some room beyond the three frames after which the panel is brought back.
  r.Step(5);
  EXPECT_EQ(r.Bar()->anchoredPosition, (Vec2{0, 60}));
  EXPECT_EQ(r.Hotbar()->anchoredPosition, (Vec2{30, 500})) << "a panel on screen stays";
  // Only the panel on screen is corrected. The stored 5000 remains, so the next start would apply
  // it and correct it again.
  EXPECT_FLOAT_EQ(r.w.prefs().GetFloat("HudPanelPos_bottom_action_panel_x"), 5000) << "keys unchanged";
}

TEST(HudLayout, TouchPlayGetsASaveButtonUnderTheHint) {
  HudRig r({"-mobiletest"});
  HudConfigManager* m = r.Build();
  // Touch controls are booted before edit mode starts, because the hint text and the save button
  // are chosen at that point.
  MobileControls::Boot(r.w);
  m->StartConfiguring();
  EXPECT_EQ(m->configHintText->text, "Kaydetmek için KAYDET'e dokunun");
  engine::GameObject* button = m->mobileSaveButton.Get();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->name(), "MobileSaveButton");
  EXPECT_EQ(button->parent(), &m->configHintText->gameObject());
  auto* rt = RectTransform::Of(button);
  // All sizes follow from this base of 57.6: the button is 207.36 wide and 57.6 high and sits
  // 20.16 below the hint.
  const float a = 24 * 2.4f;
  EXPECT_EQ(rt->anchorMin, (Vec2{0.5f, 0}));
  // The top centre of the button hangs from the bottom centre of the hint, so it stays below the
  // text whatever the size of the hint.
  EXPECT_EQ(rt->pivot, (Vec2{0.5f, 1}));
  EXPECT_NEAR(rt->anchoredPosition.y, -0.35f * a, 1e-3f);
  EXPECT_NEAR(rt->sizeDelta.x, 3.6f * a, 1e-3f);
  EXPECT_NEAR(rt->sizeDelta.y, a, 1e-3f);
  EXPECT_EQ(button->FindChild("Label")->GetComponent<ui::Text>()->text, "KAYDET");
  button->GetComponent<ui::Button>()->Press();
  EXPECT_FALSE(m->isConfiguring);
  // The button is hidden, not destroyed; the pointer taken above is still valid here.
  EXPECT_FALSE(button->activeSelf());
  EXPECT_TRUE(r.Has("hotbar", "_x")) << "the button saves";
}

TEST(HudLayout, AlphaMaskLetsClicksThroughTransparentPixels) {
  HudRig r;
  ui::Canvas* canvas = ui::CreateCanvas(r.w, "Probe");
  auto* go = ui::CreateUiObject(r.w, "Shape", &canvas->gameObject());
  RectTransform::Of(go)->Place({0, 0}, {100, 100}, {100, 100});
  RectTransform::Of(go)->pivot = {0, 0};  // covers 100..200 on both axes
  auto* img = go->AddComponent<ui::Image>();
  // The left half has alpha 0.05, not 0, so nearly clear pixels must let clicks through too. The
  // 16 columns spread over 100 units: x = 120 falls on column 3, which is faint, and x = 180 on
  // column 12, which is opaque.
  img->sprite = render::PixelSprite::Draw(16, 16, [](int x, int, int, int) {
    return render::Color{1, 1, 1, x < 8 ? 0.05f : 1.0f};
  });
  auto* filter = go->AddComponent<AlphaMaskRaycastFilter>();
  // The rectangle was placed without running a frame, so its chain is synced by hand before the
  // filter maps screen points onto it.
  RectTransform::Of(go)->SyncChain();
  EXPECT_FALSE(filter->IsRaycastLocationValid({120, 150}, nullptr)) << "transparent, inside the rectangle";
  EXPECT_TRUE(filter->IsRaycastLocationValid({180, 150}, nullptr));
  EXPECT_FALSE(filter->IsRaycastLocationValid({250, 150}, nullptr)) << "outside";
  img->sprite = nullptr;
  // The same point was accepted a moment ago; without a sprite there is no pixel to ask, and the
  // filter refuses it.
  EXPECT_FALSE(filter->IsRaycastLocationValid({180, 150}, nullptr));
}

TEST(HudLayout, EditModeRendersWithGhostsAndToggles) {
  HudRig r({}, true);
  HudConfigManager* m = r.Build();
  r.Step(2);
  m->StartConfiguring();
  // One more frame after the switch lets the edit canvas settle before the picture is rendered.
  r.Step();
  auto* g = render::Graphics::Of(r.w);
  ASSERT_NE(g, nullptr);
  g->RenderFrame();
  const auto png = test::TouchPictureDir() / "hud_edit_mode.png";
  // The picture is for looking at and is not compared with a stored one; the test only demands
  // that it can be written and that the orientation button is active together with its parents.
  ASSERT_TRUE(g->SaveScreenshot(png));
  std::cout << "hud edit mode: " << png.string() << "\n";
  EXPECT_TRUE(m->FindEntry("bottom_action_panel")->orientationButtonInstance->activeInHierarchy());
}

}  // namespace
}  // namespace tdw
