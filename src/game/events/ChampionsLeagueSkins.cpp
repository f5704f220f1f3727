/*
 * Hands out the event's designs on the server: a random missing team design for sinking an
 * admiral, and the Champion Ship design once all team designs are owned. Both work on the ids from
 * GalaSkinId to LastTeamSkinId, and completed collections are announced through the event manager.
 */
#include "game/events/ChampionsLeagueSkins.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "util/Text.h"

namespace tdw {

namespace {
constexpr const char* kClass = "ChampionsLeagueSkins";
}

std::vector<int> ChampionsLeagueSkins::TeamSkinIds() {
  std::vector<int> ids;
  ids.reserve(TeamSkinCount);
  for (int id = GalaSkinId; id <= LastTeamSkinId; ++id) ids.push_back(id);
  return ids;
}

int ChampionsLeagueSkins::ServerGiveRandomTeamSkin(PlayerShipSkinOnline* skins) {
  if (!skins) return 0;
  if (!RequireServer(*skins, kClass, "ServerGiveRandomTeamSkin")) return 0;
  std::vector<int> candidates;
  // A candidate must be both missing and defined. An empty list returns 0, which the caller takes
  // as no reward.
  for (int id : TeamSkinIds())
    if (!skins->HasSpecialSkin(id) && skins->GetSkinById(id)) candidates.push_back(id);
  if (candidates.empty()) return 0;
  const int id = candidates[static_cast<size_t>(skins->world().random().Range(0, static_cast<int>(candidates.size())))];
  skins->ServerUnlockSpecialSkin(id);
  return id;
}

void ChampionsLeagueSkins::ServerCheckCollection(PlayerShipSkinOnline* skins) {
  if (!skins) return;
  if (!RequireServer(*skins, kClass, "ServerCheckCollection")) return;
  // Stopping when the design is already owned keeps it from being given and announced again.
  if (skins->HasSpecialSkin(ChampionShipSkinId) || !skins->GetSkinById(ChampionShipSkinId)) return;
  for (int id = GalaSkinId; id <= LastTeamSkinId; ++id)
    if (!skins->HasSpecialSkin(id)) return;
  // The design is unlocked first, so the player gets it even when no manager exists to announce
  // it.
  skins->ServerUnlockSpecialSkin(ChampionShipSkinId);
  engine::Log::Info("[Champions] 36 takım tamamlandı → Champion Ship tasarımı verildi: {}", skins->gameObject().name());
  if (auto* manager = ChampionsLeagueEventManager::Instance())
    manager->ServerAnnounceCollection(PlayerName(skins), SkinName(skins, ChampionShipSkinId));
}

std::string ChampionsLeagueSkins::PlayerName(const engine::Component* component) {
  const auto* profile = component ? component->GetComponent<PlayerShipProfileOnline>() : nullptr;
  if (!profile || util::IsNullOrWhiteSpace(profile->playerName.Value())) return "?";
  return profile->playerName.Value();
}

// Without a definition the id stands in for the name, so 12 reads "#12".
std::string ChampionsLeagueSkins::SkinName(const PlayerShipSkinOnline* skins, int id) {
  const ShipSkinDefinition* def = skins ? skins->GetSkinById(id) : nullptr;
  return def ? def->skinName : "#" + std::to_string(id);
}

}  // namespace tdw
