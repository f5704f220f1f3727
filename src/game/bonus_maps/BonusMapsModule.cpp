/*
 * Connects the bonus maps to the rest of a world. InstallShared fills the hooks of the
 * BonusMapItems service, so the item code reaches the map table and the player's component through
 * plain functions, and then reports whether the table is usable. InstallServer subscribes to the
 * wallet's loading and to sinking ships, which drive the component on the server.
 */
#include "game/bonus_maps/BonusMapsModule.h"

#include "engine/World.h"
#include "engine/GameObject.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/common/GameEvent.h"
#include "game/items/BonusMapItems.h"
#include "game/maps/MapRulesOnline.h"
#include "game/player/PlayerEvents.h"

namespace tdw::BonusMapsModule {

bool InstallShared(engine::World& world) {
  // The map items and pieces in the items' bag and notices.
  auto& items = world.Service<BonusMapItems>();
  items.indexOfMapItem = [](std::string_view id) {
    // The table is fetched on each call, not captured. Without one the answer is -1, the same as
    // for no match.
    const BonusMapDatabase* maps = BonusMapDatabase::Load();
    return maps ? maps->IndexOfMapItem(id) : -1;
  };
  items.indexOfPieceItem = [](std::string_view id) {
    const BonusMapDatabase* maps = BonusMapDatabase::Load();
    return maps ? maps->IndexOfPieceItem(id) : -1;
  };
  items.map = [](int index) -> std::optional<BonusMapItems::Map> {
    const BonusMapDatabase* maps = BonusMapDatabase::Load();
    const BonusMapDatabase::MapDef* def = maps ? maps->Get(index) : nullptr;
    if (!def) return std::nullopt;
    return BonusMapItems::Map{def->mapItemId, def->pieceItemId, def->piecesRequired};
  };
  items.mapName = [](int index) { return PlayerBonusMapOnline::MapName(index); };
  items.message = [](std::string_view code) { return PlayerBonusMapOnline::Message(code); };
  // Three answers in two layers: an empty outer value means the ship has no bonus-map component,
  // an empty inner value means it may enter, and a text is the code of the refusal.
  items.canEnter = [](engine::GameObject& ship, int index) -> std::optional<std::optional<std::string>> {
    auto* bonus = ship.GetComponent<PlayerBonusMapOnline>();
    if (!bonus) return std::nullopt;
    return std::optional<std::optional<std::string>>(std::in_place, bonus->ServerCanEnter(index));
  };
  items.enter = [](engine::GameObject& ship, int index) {
    // ServerEnter repeats the entry check itself, so a caller need not have asked canEnter first.
    if (auto* bonus = ship.GetComponent<PlayerBonusMapOnline>()) bonus->ServerEnter(index);
  };
  MapRulesOnline::SetBonusMapTitle(world, &PlayerBonusMapOnline::MapTitle);
  return EnsureBonusMapTable(world);
}

void InstallServer(engine::World& world) {
  ListenToWallet(world);
  // The owner sinking stops a running run; its wave is kept.
  GameEvent<PlayerShipSinking>::Subscribe(world, [](const PlayerShipSinking& e) {
    // Sinking ships without the component are passed over.
    if (auto* bonus = e.ship->GetComponent<PlayerBonusMapOnline>()) bonus->ServerOnOwnerDied();
  });
}

}  // namespace tdw::BonusMapsModule
