// The loadout's section of the session save: the cannon stacks go with every session save.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/loadout/LoadoutModule.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/SessionSaveSections.h"

namespace tdw::LoadoutModule {

void ListenToSessionSave(engine::World& world) {
  // The inventory loads itself at the login; the session only saves it.
  world.Service<SessionSaveSections>().cannons.save = [](PlayerSessionSaveOnline& session, int) {
    if (auto* cannons = session.GetComponent<PlayerCannonInventoryOnline>()) cannons->ServerSaveInventory();
  };
}

}  // namespace tdw::LoadoutModule
