// The island towers' objects: the tower template and one template per tier look, and the
// registry's spawning of an island's slot table as tower objects through the networking
// layer (1 s after the start, 0.02 s per tower and 0.15 s between islands).
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/guild/IslandTowerLooks.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/TargetableEntity.h"
#include "game/npc/NpcLooks.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "physics/CircleCollider2D.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {
// Builds tower objects in two stages, a bare template and named variants that add sprites, and
// then keeps an island's objects in step with its slot table. The bare template must be installed
// before a variant is instantiated, and the variants registered before an island spawns.
// SpawnIslandRoutine removes the old objects, empties destroyed slots, copies the table to the
// island and makes one object per standing tower. Passes over the same island can overlap because
// they pause between towers; spawnGeneration_ decides which one goes on.
constexpr const char* kBaseTemplate = "IslandTower";
constexpr float kTargetRadius = 1.0f;

engine::GameObject* MakeIslandTower(engine::World& world) {
  auto* g = world.CreateObject(kBaseTemplate);
  g->AddComponent<net::NetworkIdentity>()->SetPrefabId(kBaseTemplate);
  g->AddComponent<MapLocationOnline>();
  auto* marker = g->AddComponent<TargetableEntity>();
  if (auto* looks = NpcLooks::Of(world)) looks->AddShipRings(*marker);
  // The click target is left out in batch mode. It sits on a child object so that it can have its
  // own layer, and as a trigger it does not push other bodies.
  if (!world.isBatchMode()) {
    auto* hit = world.CreateObject("TargetCollider", g);
    hit->layer = TargetableEntity::Layer;
    auto* circle = hit->AddComponent<physics::CircleCollider2D>();
    circle->isTrigger = true;
    circle->SetRadius(kTargetRadius);
  }
  g->AddComponent<IslandTowerIdentity>();
  return g;
}
}  // namespace

void IslandManager::InstallTowerTemplate(engine::World& world) { world.RegisterPrefab(kBaseTemplate, MakeIslandTower); }

// Names already registered are skipped, so a repeated call adds nothing and the first look with a
// given name wins.
void IslandManager::RegisterTowerTemplates() {
  for (const IslandDefinition& def : towerDefinitions)
    for (const IslandTowerLook& look : def.looks) {
      if (look.templateName.empty() || world().HasPrefab(look.templateName)) continue;
      // The look is captured by value because the maker runs later, when the loop's reference no
      // longer exists.
      world().RegisterPrefab(look.templateName, [look](engine::World& w) -> engine::GameObject* {
        engine::GameObject* g = w.Instantiate(kBaseTemplate);
        if (!g) return nullptr;
        g->SetName(look.templateName);
        // The copy still carries the base template's id; without this line all looks would share
        // it on the network.
        if (auto* identity = g->GetComponent<net::NetworkIdentity>()) identity->SetPrefabId(look.templateName);
        if (auto* tower = g->GetComponent<IslandTowerIdentity>()) {
          // Both sprites are set before DressTower receives the tower.
          tower->normalSprite = look.sprite;
          tower->wreckSprite = look.wreckSprite;
          if (auto* looks = IslandTowerLooks::Of(w)) looks->DressTower(*tower);
        }
        return g;
      });
    }
}

// Raising the generation makes a pass still running for this island stop after its current wait.
// The new pass clears away what that one had spawned.
void IslandManager::SpawnIsland(int islandId) {
  if (!Server("SpawnIsland") || !FindIslandRuntime(islandId)) return;
  StartRoutine(SpawnIslandRoutine(islandId, ++spawnGeneration_[islandId]));
}

engine::Routine IslandManager::SpawnAllIslandRuntimes() {
  // Asked once before the wait: the world's list of a type is made by one walk of the whole
  // scene at its first request, short now and long once the first players are in.
  (void)world().FindObjectsOfType<IslandRuntime>(true);
  co_await engine::WaitSeconds(SpawnStartDelaySeconds);
  std::vector<IslandRuntime*> islands = world().FindObjectsOfType<IslandRuntime>(true);
  // Handles instead of pointers, because an island object may be destroyed during the waits of
  // this loop.
  std::vector<engine::Handle<IslandRuntime>> handles(islands.begin(), islands.end());
  for (const auto& h : handles) {
    IslandRuntime* island = h.Get();
    if (!island) continue;
    if (island->islandId <= 0) {
      engine::Log::Warning("[IslandManager] IslandRuntime islandId hatalı: {}", island->gameObject().name());
      continue;
    }
    const int id = island->islandId;
    // Awaited, so islands fill one after another. With 12 standing towers an island takes at least
    // 12 × 0.02 + 0.15 = 0.39 s.
    co_await SpawnIslandRoutine(id, ++spawnGeneration_[id]);
    co_await engine::WaitSeconds(SpawnIslandGapSeconds);
  }
}

engine::Routine IslandManager::SpawnIslandRoutine(int islandId, uint64_t generation) {
  IslandRuntime* island = FindIslandRuntime(islandId);
  if (!island) co_return;
  auto& server = net::NetworkServer::For(world());
  auto& towers = spawnedTowers[islandId];
  for (const auto& h : towers)
    if (IslandTowerIdentity* t = h.Get(); t && !t->gameObject().Destroyed()) server.Destroy(&t->gameObject());
  towers.clear();
  // Owner and tag are read once, so the towers of one pass agree. A change of owner shows on the
  // towers after a new pass.
  const int ownerId = GetOwnerGuildId(islandId);
  const std::string ownerTag = GetOwnerTag(islandId);
  const bool owned = ownerId > 0;

  EnsureIslandSlotData(islandId);
  island->slotData.clear();
  bool cleared = false;
  for (IslandSlotData& s : islandSlotData[islandId]) {
    // A destroyed tower turns into an empty slot here, with its repair timer removed. A slot under
    // construction also has 0 hp but keeps its tier thanks to isBuilding.
    if (s.towerTier >= 0 && s.currentHp < 1 && !s.isBuilding) {
      s.towerTier = -1;
      s.isRepairing = false;
      s.buildFinishTime = 0;
      repairNextTick.erase(IslandRules::SlotKey(islandId, s.slotIndex));
      cleared = true;
    }
    island->slotData.push_back(s);
  }
  if (cleared) ServerSaveSlotData();

  int counter = 0;
  for (size_t i = 0; i < island->slotData.size(); ++i) {
    const IslandSlotData slot = island->slotData[i];
    if (slot.towerTier < 0 || slot.isBuilding) continue;
    IslandTowerSlot* anchor = island->GetSlot(slot.slotIndex);
    if (!anchor) {
      engine::Log::Warning("[IslandManager] Ada:{} Slot bulunamadı: {}", islandId, slot.slotIndex);
      continue;
    }
    // The look is required, since it names the templates. The stats may be missing; the template's
    // own values then stay.
    const IslandDefinition* look = GetTowerDefinition(slot.towerTier);
    const IslandTowerDefinition* stats = GetTowerDataDefinition(slot.towerTier);
    if (!look) {
      engine::Log::Error("[IslandManager] TowerDefinition bulunamadı. islandId:{} tier:{}", islandId, slot.towerTier);
      continue;
    }
    const auto& templates = owned ? look->ownedTowerTemplates : look->neutralTowerTemplates;
    if (templates.empty() || templates.front().empty()) {
      engine::Log::Warning("[IslandManager] Ada {}: {} kule şablonu yok.", islandId, look->towerName);
      continue;
    }
    // Templates take turns by towers made, not by slot: with two templates the order is first,
    // second, first. A skipped slot does not use up a turn, and the same counter numbers the
    // names.
    const std::string& templateName = templates[static_cast<size_t>(counter) % templates.size()];
    engine::GameObject* g = world().Instantiate(templateName);
    if (!g) {
      engine::Log::Error("[IslandManager] Kule şablonu bulunamadı: {}", templateName);
      continue;
    }
    auto* tower = g->GetComponent<IslandTowerIdentity>();
    if (!tower) {
      // The object has not been spawned on the network yet, so the world removes it directly.
      world().Destroy(g);
      engine::Log::Error("[IslandManager] {} şablonunda kule bileşeni yok.", templateName);
      continue;
    }
    g->transform().SetPosition(anchor->transform().position());
    ++counter;
    std::string base;
    if (stats && !util::IsNullOrWhiteSpace(stats->towerName)) base = stats->towerName;
    else if (!util::IsNullOrWhiteSpace(look->towerName)) base = look->towerName;
    else base = util::ReplaceAll(templateName, "_Tower", "");
    const std::string name = util::IsNullOrWhiteSpace(ownerTag)
                                 ? util::Format("{0} ({1})", base, counter)
                                 : IslandTowerIdentity::NamePrefix(ownerTag) + util::Format("{0} ({1})", base, counter);
    int maxHp = tower->maxHp;
    if (stats) {
      maxHp = std::max(stats->maxHp, 1);
      tower->fallbackDamage = stats->damage;
      tower->attackCooldown = stats->reloadTime;
    }
    tower->towerSlotIndex = slot.slotIndex;
    tower->maxHp = maxHp;
    tower->ServerInitializeTower(islandId, ownerId, ownerTag, !owned, name, island->mapNumber, island->mapLayer);
    // Set again so that the slot's maximum holds after ServerInitializeTower, whatever that call
    // leaves in the field.
    tower->maxHp = maxHp;
    // Hp below 1 starts full, and hp above the maximum is cut, so 1200 of 1000 becomes 1000.
    tower->currentHp = std::clamp(slot.currentHp < 1 ? maxHp : slot.currentHp, 1, maxHp);
    server.Spawn(g);
    ++serverTowersSpawned;
    // Recorded before the wait, so that a newer pass starting during it finds this tower and
    // destroys it.
    towers.emplace_back(tower);
    island->slotData[i].currentHp = tower->currentHp;
    co_await engine::WaitSeconds(SpawnTowerGapSeconds);
    // A newer respawn of the island took over; it destroys what this one made.
    if (spawnGeneration_[islandId] != generation) co_return;
    // Looked up again after the wait, as the island object may have gone in the meantime.
    island = FindIslandRuntime(islandId);
    if (!island) co_return;
  }
  // Reached by a pass that was not replaced, even if it had no tower to spawn, so an island with
  // empty slots still announces its owner.
  RpcUpdateIslandOwnerUI(islandId, ownerId, ownerTag);
}

}  // namespace tdw
