// The harpoons' section of the session save: "Harpoon_<id>" each, and the selected kind.
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/data/HarpoonDatabase.h"
#include "game/npc/NpcModule.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/SessionSaveSections.h"

namespace tdw::NpcModule {

namespace {

using PSU = PlayerSaveUtility;
using Session = PlayerSessionSaveOnline;

// Every harpoon of the table, 0 included, so a spent kind does not come back at the next login.
void SaveHarpoons(Session& session, int acc) {
  auto* harpoons = session.GetComponent<PlayerHarpoonOnline>();
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  // Without the component or the table nothing is written, so the values already saved stay as
  // they are.
  if (!harpoons || !table) return;
  for (const auto& def : table->harpoons)
    if (!def.harpoonId.empty())
      PSU::SaveInt(acc, std::string(Session::HarpoonPrefix) + def.harpoonId, harpoons->GetCount(def.harpoonId));
  if (!harpoons->selectedHarpoonId.Value().empty())
    PSU::SaveString(acc, Session::SelectedHarpoonKey, harpoons->selectedHarpoonId.Value());
}

// Reads back the keys SaveHarpoons writes, so both must build them the same way: prefix plus
// harpoon id. It walks the table, so a saved count whose id has left the table is not restored.
void RestoreHarpoons(Session& session, int acc) {
  auto* harpoons = session.GetComponent<PlayerHarpoonOnline>();
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  if (!harpoons || !table) return;
  std::vector<std::pair<std::string, int>> counts;
  for (const auto& def : table->harpoons) {
    if (def.harpoonId.empty()) continue;
    // The default of 0 makes a kind that was never saved look like a spent one: 5 goes into the
    // list as (id, 5), while 0 or a missing key adds nothing.
    if (int n = PSU::LoadInt(acc, std::string(Session::HarpoonPrefix) + def.harpoonId, 0); n > 0)
      counts.emplace_back(def.harpoonId, n);
  }
  harpoons->ServerRestoreSaved(counts, PSU::LoadString(acc, Session::SelectedHarpoonKey, ""));
}

}  // namespace

// Assigning the whole section replaces both functions together, so saving and restoring stay a
// matching pair.
void ListenToSessionSave(engine::World& world) {
  world.Service<SessionSaveSections>().harpoons = {.restoreSaved = RestoreHarpoons, .save = SaveHarpoons};
}

}  // namespace tdw::NpcModule
