// Cannon combat's section of the session save: the ammunition, "Ammo_<id>" each, and the
// selected kind.
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatModule.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/data/AmmoDatabase.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/SessionSaveSections.h"

namespace tdw::CombatModule {

namespace {

using PSU = PlayerSaveUtility;
using Session = PlayerSessionSaveOnline;

// Every ammunition of the table is stored, 0 included (a spent kind must not come back at
// the next login); without a table, the kinds held.
void SaveAmmo(Session& session, int acc) {
  auto* ammo = session.GetComponent<PlayerAmmoInventoryOnline>();
  if (!ammo) return;
  if (const AmmoDatabase* table = AmmoDatabase::Instance()) {
    for (const auto& def : table->allAmmos) {
      const std::string id = PSU::CleanKey(def.ammoId);
      if (!id.empty()) PSU::SaveInt(acc, std::string(Session::AmmoPrefix) + id, ammo->GetAmmoAmount(id));
    }
  } else {
    for (const auto& e : ammo->ammoAmounts)
      PSU::SaveInt(acc, std::string(Session::AmmoPrefix) + PSU::CleanKey(e.id), e.count);
  }
  if (!ammo->selectedAmmoId.Value().empty())
    PSU::SaveString(acc, Session::SelectedAmmoKey, ammo->selectedAmmoId.Value());
}

// A save that knows any ammunition of the table replaces the starting stock with exactly
// its counts; a new account keeps the starting ammunition.
void RestoreAmmo(Session& session, int acc) {
  auto* ammo = session.GetComponent<PlayerAmmoInventoryOnline>();
  const AmmoDatabase* table = AmmoDatabase::Instance();
  if (!ammo || !table) return;
  std::vector<std::pair<std::string, int>> counts;
  bool any = false;
  for (const auto& def : table->allAmmos) {
    const std::string id = PSU::CleanKey(def.ammoId);
    if (id.empty()) continue;
    const std::string key = std::string(Session::AmmoPrefix) + id;
    if (!PSU::HasKey(acc, key)) continue;
    any = true;
    if (int n = PSU::LoadInt(acc, key, 0); n > 0) counts.emplace_back(id, n);
  }
  if (!any) return;
  ammo->ServerRestoreSaved(counts, PSU::LoadString(acc, Session::SelectedAmmoKey, ""));
}

}  // namespace

void ListenToSessionSave(engine::World& world) {
  world.Service<SessionSaveSections>().ammo = {.restoreSaved = RestoreAmmo, .save = SaveAmmo};
}

}  // namespace tdw::CombatModule
