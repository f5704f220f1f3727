// The items' section of the session save: the item stacks, "Item_<id>" each.
#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/data/ItemDatabase.h"
#include "game/items/ItemsModule.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/SessionSaveSections.h"

namespace tdw::ItemsModule {

namespace {

using PSU = PlayerSaveUtility;
using Session = PlayerSessionSaveOnline;

// An account with any saved item key gets exactly its saved stacks (as stored, capped by
// the next operation that passes them); one without keeps what the inventory started with.
void RestoreItems(Session& session, int acc) {
  auto* items = session.GetComponent<PlayerItemInventoryOnline>();
  const ItemDatabase* table = ItemDatabase::Instance();
  if (!items || !table) return;
  bool anySaved = false;
  for (const auto& def : table->items) {
    const std::string id = PSU::CleanKey(def.itemId);
    if (!id.empty() && PSU::HasKey(acc, Session::ItemPrefix + id)) {
      anySaved = true;
      break;
    }
  }
  if (!anySaved) return;
  items->itemAmounts.Clear();
  for (const auto& def : table->items) {
    const std::string id = PSU::CleanKey(def.itemId);
    if (id.empty()) continue;
    const std::string key = Session::ItemPrefix + id;
    const int count = PSU::LoadInt(acc, key, 0);
    if (count <= 0) continue;
    if (ItemDatabase::IsDisabled(id)) {
      PSU::SaveInt(acc, key, 0);
      PSU::Flush(acc);
      engine::Log::Info("[PlayerSessionSave] Kapalı eşya silindi: {} x{} (hesap {})", id, count, acc);
      continue;
    }
    items->itemAmounts.Set(id, count);
  }
}

void SaveItems(Session& session, int acc) {
  auto* items = session.GetComponent<PlayerItemInventoryOnline>();
  if (!items) return;
  if (const ItemDatabase* table = ItemDatabase::Instance()) {
    for (const auto& def : table->items) {
      const std::string id = PSU::CleanKey(def.itemId);
      if (!id.empty()) PSU::SaveInt(acc, Session::ItemPrefix + id, std::max(0, items->GetItemAmount(id)));
    }
  }
  for (const auto& [id, count] : items->itemAmounts)
    if (!id.empty()) PSU::SaveInt(acc, Session::ItemPrefix + id, std::max(0, count));
}

}  // namespace

void ListenToSessionSave(engine::World& world) {
  world.Service<SessionSaveSections>().items = {.restoreAnyAccount = RestoreItems, .save = SaveItems};
}

}  // namespace tdw::ItemsModule
