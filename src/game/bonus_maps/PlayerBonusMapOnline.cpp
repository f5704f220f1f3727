#include "game/bonus_maps/PlayerBonusMapOnline.h"

#include <cctype>

#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"

namespace tdw {

std::string PlayerBonusMapOnline::MapTitle(int /*mapNumber*/) {
  // No bonus map table is loaded yet, so every number takes the generic title.
  constexpr const char* kFallback = "Bonus Harita";
  if (auto* loc = LocalizationManager::Instance()) return loc->Get("BONUSMAP_TITLE", kFallback);
  return kFallback;
}

std::string PlayerBonusMapOnline::MapName(int index) {
  const auto* db = BonusMapDatabase::Load();
  const auto* def = db ? db->Get(index) : nullptr;
  if (!def) return "?";
  std::string key = "BONUSMAP_NAME_";
  for (char c : def->id) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return LocalizationManager::Text(key, def->displayName);
}

std::optional<std::string> PlayerBonusMapOnline::ServerCanEnter(int index) const {
  const auto* db = BonusMapDatabase::Load();
  const auto* def = db ? db->Get(index) : nullptr;
  if (!def) return std::string("BONUSMAP_NO_MAP");
  auto* inv = GetComponent<PlayerItemInventoryOnline>();
  if (!inv || inv->GetItemAmount(def->mapItemId) < 1) return std::string("BONUSMAP_NO_MAP");
  return std::nullopt;
}

void PlayerBonusMapOnline::ServerEnter(int index) {
  if (ServerCanEnter(index)) return;
  entriesRequested.push_back(index);
}

std::string PlayerBonusMapOnline::Message(std::string_view code) {
  if (code == "BONUSMAP_NO_MAP") return LocalizationManager::Text(code, "Bu haritaya sahip değilsin.");
  return LocalizationManager::Text(code, std::string(code));
}

int64_t PlayerBonusMapOnline::UnixNow() {
  auto* w = engine::World::Current();
  return w ? w->utc().UnixSeconds() : 0;
}

}  // namespace tdw
