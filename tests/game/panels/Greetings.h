#pragma once
// The windows that greet a sailor after the login (the day's bonus calendar, then the referral
// code's prompt), closed by their close buttons as a player closes them, so that a test can use
// the sea behind them. The prompt's wait is bounded by the world's clock.
#include <string>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "ui/Button.h"

namespace tdw::test {

inline void CloseGreetings(clientdriver::ClientDriver& d) {
  auto closeIfShown = [&](const char* name) {
    engine::GameObject* win = d.Find(name);
    if (!win || !win->activeInHierarchy()) return;
    for (auto* b : win->GetComponentsInChildren<ui::Button>()) {
      const std::string& n = b->Owner()->name();
      if (n != "CloseButton" && n != "Close") continue;
      if (auto r = d.RectOf(b->Owner())) d.ClickAt({r->x + r->width / 2, r->y + r->height / 2});
      break;
    }
    d.Frames(2);
  };
  d.Frames(2);
  const double until = d.world().time().unscaledTime + 8;
  while (d.world().time().unscaledTime < until) {
    d.Frame();
    closeIfShown("LoginBonusPanel");
    engine::World::Scope s(d.world());
    if (!InvitePanelUI::Instance() || InvitePanelUI::Instance()->prompted) break;
  }
  closeIfShown("LoginBonusPanel");
  closeIfShown("InviteWindow");
}

}  // namespace tdw::test
