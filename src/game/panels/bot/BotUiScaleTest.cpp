// The interface scale test: the settings slider driven as a player drags it, at 100, 150 and
// 75 %, with what the settings window and the trophy room look like at each, and the scale
// left at 100 afterwards.
#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/World.h"
#include "game/panels/bot/ScreenChecks.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/panels/settings/UiScaleManager.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

namespace {

// The scaler above the panel, on an active object or not.
ui::CanvasScaler* ScalerAbove(engine::GameObject* go) {
  // The search starts at the object itself, so a scaler on go wins over one on an ancestor. A null
  // go skips the loop and gives null.
  for (engine::GameObject* g = go; g; g = g->parent())
    if (auto* s = g->GetComponent<ui::CanvasScaler>()) return s;
  return nullptr;
}

// Gives "-" when the object or its rectangle is gone, so a row is still written for a window that
// vanished during a wait. SyncChain has to run before the corners are read, because a scale change
// moves the parents too and the corners are world positions. Corners 0 and 2 are the ends of one
// diagonal, which is enough to give the size.
std::string PanelPx(engine::GameObject* go) {
  auto* rt = go ? ui::RectTransform::Of(go) : nullptr;
  if (!rt) return "-";
  rt->SyncChain();
  engine::Vec3 corners[4];
  rt->GetWorldCorners(corners);
  return ScreenChecks::PanelPx(corners[0], corners[2]);
}

}  // namespace

engine::Routine Bot::UiScaleTest(net::NetworkIdentity&, std::string) {
  auto E = this->E("uiscale_");
  engine::World& w = world();

  // The wait is bounded at 60 s of real time. The lambda asks for the instance again at each poll,
  // since the manager or its slider may appear at any point during the wait.
  const double deadline = w.time().realtimeSinceStartup() + 60;
  const auto sliderMissing = [] {
    auto* m = UiScaleManager::Instance();
    return !m || !m->slider;
  };
  while (sliderMissing() && w.time().realtimeSinceStartup() < deadline) co_await engine::WaitSeconds(0.5);
  if (sliderMissing()) {
    E("error", "slider not created");
    co_return;
  }
  // The 100 % rows are the baseline for the later ones, so a scale saved by an earlier run must
  // not leak into them.
  UiScaleManager::SetPercent(100);
  co_await engine::WaitSeconds(6);

  if (auto* lb = LoginBonusPanelUI::Instance()) lb->Hide();
  engine::Handle<SettingsPanelUI> settings(w.FindObjectOfType<SettingsPanelUI>(true));
  engine::Handle<TrophyRoomPanelUI> trophy(TrophyRoomPanelUI::Instance() ? TrophyRoomPanelUI::Instance()
                                                                         : w.FindObjectOfType<TrophyRoomPanelUI>(true));
  engine::Handle<TopPanelUI> topBar(w.FindObjectOfType<TopPanelUI>(true));
  // The scaler is searched upward from the trophy room, so without that window there is none
  // either. The chain below tests the window first and therefore names the real cause.
  engine::Handle<ui::CanvasScaler> scaler(trophy ? ScalerAbove(&trophy->gameObject()) : nullptr);
  // The rows compare these four; without one of them the run would measure nothing.
  const std::string_view missing = !settings                     ? "SettingsPanelUI"
                                   : !trophy || !trophy->root    ? "TrophyRoomPanelUI"
                                   : !topBar || !topBar->trophyButton ? "TopPanelUI"
                                   : !scaler                     ? "CanvasScaler"
                                                                 : "";
  if (!missing.empty()) {
    E("error", fmt::format("no {}", missing));
    co_return;
  }
  const auto Ref = [&] { return scaler ? ScreenChecks::Pair(scaler->referenceResolution) : std::string("-"); };
  // -1 stands for "no key saved", which keeps a setting that was never written apart from a stored
  // percentage.
  const auto Saved = [&] { return w.prefs().HasKey(UiScaleManager::PrefKey) ? w.prefs().GetInt(UiScaleManager::PrefKey) : -1; };
  const auto OpenSettings = [&] {
    if (auto* s = settings.Get()) {
      s->Show();
      s->ShowGraphics();
    }
  };
  const auto OpenTrophies = [&] {
    if (auto* t = topBar.Get(); t && t->trophyButton) ClickUi(&t->trophyButton->gameObject());
  };
  // Asks the handle anew for each row, because the routine sleeps between opening the window and
  // measuring it.
  const auto TrophyRoot = [&] { return trophy ? trophy->root.Get() : nullptr; };

  {
    const auto& s = render::Screen::Of(w);
    auto* manager = UiScaleManager::Instance();
    const float value = manager && manager->slider ? manager->slider->value() : 0;
    E("0_start", fmt::format("screen={}x{} percent={} ref={} slider={}", s.width, s.height, UiScaleManager::Percent(),
                             Ref(), ReportValue(value).text));
  }
  OpenSettings();
  co_await engine::WaitSeconds(1);
  co_await Shot("ui_1_settings_100.png");
  // Settings are hidden before the trophy room is opened, so that the two windows do not share a
  // screenshot.
  if (auto* s = settings.Get()) s->Hide();
  OpenTrophies();
  co_await engine::WaitSeconds(1);
  co_await Shot("ui_2_trophy_100.png");
  E("1_trophy_100", PanelPx(TrophyRoot()));
  if (auto* t = trophy.Get()) t->Hide();

  for (int p : {150, 75}) {
    OpenSettings();
    co_await engine::WaitSeconds(0.5);
    // The slider counts steps of 5 % starting at 50 %: 150 gives (150 - 50) / 5 = 20 and 75 gives
    // 5. The division is on integers, so a percentage added to the list has to be a multiple of 5.
    if (auto* m = UiScaleManager::Instance(); m && m->slider) m->slider->SetValue(static_cast<float>((p - 50) / 5));
    co_await engine::WaitSeconds(1);
    co_await Shot(fmt::format("ui_3_settings_{}.png", p));
    // Puts the percentage in force, the stored one and the scaler's reference resolution side by
    // side, so a change that reached just one of them shows up in a single row.
    E(fmt::format("2_applied_{}", p), fmt::format("percent={} saved={} ref={}", UiScaleManager::Percent(), Saved(), Ref()));
    if (auto* s = settings.Get()) s->Hide();
    OpenTrophies();
    co_await engine::WaitSeconds(1);
    co_await Shot(fmt::format("ui_4_trophy_{}.png", p));
    E(fmt::format("3_trophy_{}", p), PanelPx(TrophyRoot()));
    if (auto* t = trophy.Get()) t->Hide();
  }

  // The reset goes straight to the manager and needs no open settings window.
  UiScaleManager::SetPercent(100);
  co_await engine::WaitSeconds(1);
  E("4_reset", fmt::format("percent={} ref={}", UiScaleManager::Percent(), Ref()));
  E("done", true);
}

}  // namespace tdw
