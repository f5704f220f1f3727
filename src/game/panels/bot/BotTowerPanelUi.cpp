// The tower panel test: for seven minutes the guild tower panel is opened for island 1, slot 1
// every pass, and each new combination of hit points, repair cost and repair button is kept as
// a row and a picture.
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotPanelSteps.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "net/NetworkIdentity.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace tdw {

using Bot = LoadTestMode::Bot;
namespace steps = BotPanelSteps;

std::string Bot::TowerPanelText(const GuildTowerManagePanelUI& panel) {
  auto* hp = panel.hpText.Get();
  auto* cost = panel.repairCostText.Get();
  return (hp ? hp->text : std::string()) + " | " + (cost ? cost->text : std::string()) +
         " | button=" + (steps::Interactable(panel.repairButton.Get()) ? "on" : "off");
}

engine::Routine Bot::TowerPanelUiTest(net::NetworkIdentity& me, std::string) {
  const auto E = this->E("towerpanel_");
  const engine::Handle<PlayerGuildOnline> guild(me.GetComponent<PlayerGuildOnline>());
  std::string last;
  int states = 0;
  const double end = steps::Now() + 420;
  while (steps::Now() < end) {
    co_await engine::WaitSeconds(2);
    steps::HideLoginBonus();
    if (!guild.Get() || guild->guildId.Value() < 1) continue;
    engine::Handle<GuildTowerManagePanelUI> panel(world().FindObjectOfType<GuildTowerManagePanelUI>(true));
    if (!panel.Get()) continue;
    if (auto* root = panel->panelRoot.Get())
      for (auto* up = root->parent(); up; up = up->parent())
        if (!up->activeSelf()) up->SetActive(true);
    // Each opening asks the server for the slot's state afresh.
    panel->Open(1, 1);
    co_await engine::WaitSeconds(1);
    if (!panel.Get()) continue;
    const std::string text = TowerPanelText(*panel);
    if (text == last || text.find('-') != std::string::npos) continue;
    last = text;
    ++states;
    E("state_" + std::to_string(states), text);
    co_await Shot("towerpanel_" + std::to_string(states) + ".png");
  }
  E("done", states);
}

}  // namespace tdw
