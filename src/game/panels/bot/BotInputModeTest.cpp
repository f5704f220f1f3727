// The input mode test: the mode rule and a fresh detector fed scripted mouse and finger input,
// then the live client switched between touch and pointer control with what each shows. It
// ends the process.
#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/panels/bot/ScreenChecks.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/load_test/RunFixtures.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/shell/MobileControls.h"
#include "game/shell/ScreenFrameManager.h"
#include "net/NetworkIdentity.h"
#include "render/Graphics.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"

namespace tdw {

using Bot = LoadTestMode::Bot;
using ControlMode = MobileControls::ControlMode;

namespace {

// Writes alpha without decimals and whether the group blocks raycasts: alpha 1 with blocking gives
// "1/rc", alpha 0 without it "0/norc". A fading group is rounded, so 0.3 reads as 0. A null object
// or one without a CanvasGroup gives "none".
std::string GroupText(const engine::GameObject* go) {
  auto* g = go ? go->GetComponent<ui::CanvasGroup>() : nullptr;
  if (!g) return "none";
  return fmt::format("{:.0f}/{}", g->alpha, g->blocksRaycasts ? "rc" : "norc");
}

std::string_view ActionTypeName(HotbarSlot::ActionType t) {
  switch (t) {
    case HotbarSlot::ActionType::None: return "None";
    case HotbarSlot::ActionType::Item: return "Item";
    case HotbarSlot::ActionType::Ammo: return "Ammo";
    case HotbarSlot::ActionType::Harpoon: return "Harpoon";
    case HotbarSlot::ActionType::BuffItem: return "BuffItem";
  }
  return "?";
}

// Gives null for a missing bar, an index past the end or a slot that no longer exists, so callers
// need one check.
HotbarSlot* SlotOf(HotbarPanelUI* bar, size_t i) {
  return bar && i < bar->slots.size() ? bar->slots[i].Get() : nullptr;
}

// Tells the touch layout by the name of the first slot. Searching backwards from position 0 can
// match at the very start alone, which makes this a prefix test for "M_".
bool TouchSlotShown(HotbarPanelUI* bar) {
  auto* slot = SlotOf(bar, 0);
  return slot && slot->gameObject().name().rfind("M_", 0) == 0;
}

}  // namespace

// Each stage of the live part sets a mode, waits for the interface to settle, then writes a State
// row and takes a picture. The rows can be compared field by field: the second touch row should
// show whether the first layout came back. The last stage reads the selected ammunition instead.
engine::Routine Bot::InputModeTest(net::NetworkIdentity& me, std::string) {
  auto E = this->E("inputmode_");
  engine::World& w = world();
  engine::Handle<engine::GameObject> player(me.Owner());
  const auto dir = LoadTestMode::LogDir();
  const auto Row = [&](std::string_view key, std::string_view value) { E(key, value); };
  const auto Screenshot = [&](const char* name) {
    // Without graphics or an open window the picture is skipped and the rows are still written.
    if (auto* g = render::Graphics::Of(w); g && g->isOpen()) g->SaveScreenshot(dir / name);
  };

  // Part one, within this frame: the rule, then the scripted scenarios.
  ScreenChecks::DecideRows(Row);
  ScreenChecks::RunModeScenarios({.step = {}, .row = Row});

  // Part two: the live client.
  MobileControls::SetMode(ControlMode::Touch);
  engine::Handle<HotbarPanelUI> bar;
  {
    // Polls every quarter second for up to 30 seconds and looks the bar up afresh each time,
    // because it may appear late or be replaced. On a timeout the last bar found is kept even
    // without touch slots; the first row then shows its real slot name.
    const double deadline = w.time().realtimeSinceStartup() + 30;
    for (;;) {
      bar = engine::Handle<HotbarPanelUI>(w.FindObjectOfType<HotbarPanelUI>());
      if (TouchSlotShown(bar.Get()) || w.time().realtimeSinceStartup() >= deadline) break;
      co_await engine::WaitSeconds(0.25);
    }
  }
  co_await engine::WaitSeconds(1);
  if (!bar) {
    engine::Log::Warning("[LoadTestMode.Bot] Giriş kipi testi: hotbar yok, test bitti");
    co_return;
  }
  // Looks everything up at the moment of the call, so the same lambda serves before and after a
  // switch. Absent parts get placeholders rather than stopping the test: a missing second slot
  // prints as "slot1=-:None/".
  const auto State = [&] {
    auto* hotbar = bar.Get();
    auto* s0 = SlotOf(hotbar, 0);
    auto* s1 = SlotOf(hotbar, 1);
    auto* canvas = w.Find(MobileControls::CanvasName);
    auto* bottom = w.FindObjectOfType<BottomPanelUI>();
    auto* attack = bottom ? bottom->attackButton.Get() : nullptr;
    // Stays "none" unless the frame manager, its overlay image and a canvas above that image are
    // all found.
    std::string frameCanvas = "none";
    if (auto* frames = ScreenFrameManager::Instance())
      if (auto* image = frames->frameOverlayImage.Get())
        if (auto* c = image->gameObject().GetComponentInParent<ui::Canvas>())
          frameCanvas = fmt::format("override={}", c->overrideSorting ? "True" : "False");
    return fmt::format("enabled={} canvas={} slot0={} slot1={}:{}/{} pcHotbar={} attack={} frameCanvas={}",
                       MobileControls::Enabled() ? "True" : "False", canvas && canvas->activeInHierarchy() ? "True" : "False",
                       s0 ? s0->gameObject().name() : std::string("-"), s1 ? s1->gameObject().name() : std::string("-"),
                       s1 ? ActionTypeName(s1->AssignedType()) : "None", s1 ? s1->AssignedId() : std::string(),
                       GroupText(hotbar ? &hotbar->gameObject() : nullptr),
                       GroupText(attack ? attack->gameObject().parent() : nullptr), frameCanvas);
  };

  // The test names its ammunition by role; the fixture table gives the shipped one.
  RunFixtures::Ensure(w);
  const auto* fixtures = RunFixtures::Instance();
  // Without a fixture table the role name itself is used as the id.
  const std::string ammo = fixtures ? fixtures->Resolve("explosive") : std::string("explosive");
  // Gives the second slot something to carry through the mode switches. The rows show whether the
  // assignment survives, and the last stage activates it.
  if (auto* s1 = SlotOf(bar.Get(), 1)) s1->AssignFromDrag(HotbarSlot::ActionType::Ammo, ammo, nullptr);
  co_await engine::WaitSeconds(0.5);
  E("1_touch", State());
  Screenshot("mode_1_touch.png");
  co_await engine::WaitSeconds(1);

  MobileControls::SetMode(ControlMode::Pointer);
  // At a low frame rate half a second may pass within one frame. Waiting for two frames first
  // makes sure the client has updated after the switch before the time is counted.
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  co_await engine::WaitSeconds(0.5);
  E("2_pc", State());
  Screenshot("mode_2_pc.png");
  co_await engine::WaitSeconds(1);

  MobileControls::SetMode(ControlMode::Touch);
  {
    // Waits at most 10 seconds for the touch slots. Running out of time is no error here; the row
    // below records whatever is shown.
    const double deadline = w.time().realtimeSinceStartup() + 10;
    while (!TouchSlotShown(bar.Get()) && w.time().realtimeSinceStartup() < deadline) co_await engine::WaitSeconds(0.25);
  }
  co_await engine::WaitSeconds(1);
  E("3_touch_again", State());
  Screenshot("mode_3_touch_again.png");
  co_await engine::WaitSeconds(1);

  MobileControls::SetMode(ControlMode::Pointer);
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  co_await engine::WaitSeconds(0.5);
  // The slot is resolved again through the bar, since the switch may have replaced the slot
  // objects.
  if (auto* s1 = SlotOf(bar.Get(), 1)) s1->Activate();
  co_await engine::WaitSeconds(1);
  {
    auto* s1 = SlotOf(bar.Get(), 1);
    // Reads the selection a second after the activation, to give it time to take effect. "?" means
    // that the player or its ammunition component is gone.
    auto* inv = player ? player->GetComponent<PlayerAmmoInventoryOnline>() : nullptr;
    E("4_pc_hotkey_selects_ammo", fmt::format("slot1={} selected={}", s1 ? s1->gameObject().name() : std::string("-"),
                                              inv ? inv->selectedAmmoId.Value() : std::string("?")));
  }
  MobileControls::SetMode(ControlMode::Touch);
  co_await engine::WaitSeconds(1);
  E("done", true);
  w.RequestQuit(ExitDone);
}

}  // namespace tdw
