#include "game/panels/PanelsModule.h"

#include "engine/World.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/hud/WindowStack.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/maps/MapChangeHud.h"
#include "game/panels/maps/MapTitleUI.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/market/RedeemPanelUI.h"
#include "game/panels/settings/UiScaleManager.h"
#include "game/panels/ship/FavoriteDesignsPanelUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/maps/WorldMapUI.h"
#include "game/ranking/view/RestartWarningUI.h"
#include "game/shell/ServerTextTranslator.h"

namespace tdw::PanelsModule {

void InstallClient(engine::World& world) { UiScaleManager::Boot(world); }

void InstallHud(engine::World& world) {
  if (!world.hasGraphicsDevice()) return;
  // The market window, before the top bar that links its "MarketButton" to it.
  BuildMarketPanel(world);
  BuildGameHud(world);
  // The ship window; the top bar's "ShipPanelButton" opens it.
  LinkShipPanel(world, BuildShipPanel(world));
  BuildFavoriteDesignsPanel(world, BuildShipPanel(world));
  BuildMapTitle(world);
  BuildWorldMap(world);
  // The code window (the ship panel's code button opens it).
  BuildRedeemPanel(world);
}

void InstallOverlays(engine::World& world) {
  if (engine::GameObject* hud = GameSceneHud(world)) BuildMapChangeHud(world, hud);
  BuildTooltip(world);
  // Escape and the one-main-window rule over every window of the table.
  if (world.hasGraphicsDevice()) BuildWindowStack(world);
  // The restart card shows the server's warning in the player's language.
  if (auto* card = world.FindObjectOfType<RestartWarningUI>(true))
    card->translate = [](const std::string& text) { return ServerTextTranslator::Translate(text); };
}

}  // namespace tdw::PanelsModule
