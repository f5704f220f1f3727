/*
 * Runs an island tower's fight on the server and its display on each peer. CombatLoop calls Tick,
 * which keeps or finds a target and starts ServerAttackRoutine; that waits out the shot's flight
 * before it deals damage. Hits on the tower come in through ServerTakeDamage, which credits the
 * attacker, reports to IslandManager and hands over to ServerDie at 0 HP. The flags combatEnabled
 * and deathHandled gate all of this. On the display side, changes to the synchronised fields lead
 * to RefreshVisual, which works out the values that the looks then draw.
 */
#include "game/guild/IslandTowerIdentity.h"

#include <algorithm>
#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/CombatRange.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandRules.h"
#include "game/guild/IslandTowerLooks.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/SmokeBomb.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcLooks.h"
#include "game/player/PlayerRankingCounters.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyProgressKeys.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

namespace {
constexpr const char* kClass = "IslandTowerIdentity";

bool Gone(const engine::GameObject* g) { return !g || g->Destroyed(); }

bool Afloat(const PlayerStatsOnline* stats) { return stats && !stats->isDead && stats->currentHp >= 1; }

// An owned tower neither aims at nor takes fire from its guild's members, nor ships whose
// guild data has not loaded yet (they might be members).
bool SparedBy(int ownerGuildId, const engine::GameObject& ship) {
  // Owner 0 is neutral and spares nobody. For owner 7, a ship of guild 7 and one still loading are
  // spared, while a loaded ship of guild 3, or one with no guild component, is not.
  if (ownerGuildId < 1) return false;
  auto* g = ship.GetComponent<PlayerGuildOnline>();
  return g && (!g->guildDataLoaded || g->guildId == ownerGuildId);
}
}  // namespace

std::string IslandTowerIdentity::NamePrefix(const std::string& tag) {
  return "<color=yellow>[" + util::EscapeMarkup(tag) + "]</color> ";
}

MapLocationOnline* IslandTowerIdentity::Location() const {
  // The handle is empty until Awake fills it, so an earlier call looks the component up directly.
  if (auto* l = mapLocation_.Get()) return l;
  return GetComponent<MapLocationOnline>();
}

bool IslandTowerIdentity::TargetSmoked() const { return SmokeBomb::IsSmoked(&gameObject()); }

bool IslandTowerIdentity::RefusesAttacker(const engine::GameObject* attacker) const {
  return attacker && SparedBy(ownerGuildId, *attacker);
}

void IslandTowerIdentity::Awake() {
  mapLocation_ = GetComponent<MapLocationOnline>();
  // Its rings sit on the tower picture's visual centre, as a computer ship's do.
  if (auto* looks = NpcLooks::Of(world())) looks->CentreRings(gameObject());
}

// A tower that starts smoked shows its cloud at once.
void IslandTowerIdentity::Start() {
  RefreshVisual();
  SmokeBomb::ShowCloud(&gameObject());
}

void IslandTowerIdentity::OnStartServer() {
  deathHandled = false;
  // Only a tower without hit points is filled up; one that starts damaged keeps its damage.
  if (currentHp < 1) currentHp = maxHp.Value();
  combatEnabled = false;
  // Mixing in the net id gives towers different sequences, so towers started together do not all
  // fire together.
  timing_.Seed(0x15A7D0u ^ netId());
  nextAttackTime = NetworkTimeNow() + timing_.Range(1.0f, 3.0f);
  // Without this a second start would leave two combat loops running on one tower.
  StopAllRoutines();
  StartRoutine(CombatLoop());
  StartRoutine(ServerEnableCombatDelayed(timing_.Range(1.2f, 2.2f)));
}

void IslandTowerIdentity::OnStartClient() {
  RefreshVisual();
  SmokeBomb::ShowCloud(&gameObject());
}

void IslandTowerIdentity::ServerInitializeTower(int island, int ownerId, const std::string& ownerTag, bool neutral,
                                                const std::string& name, int mapNumber, int mapLayer) {
  islandId = island;
  ownerGuildId = ownerId;
  ownerGuildTag = ownerTag;
  isNeutralTower = neutral;
  towerName = name.empty() ? std::string(DefaultName) : name;
  deathHandled = false;
  currentTarget.Reset();
  // Within this class only ServerEnableCombatDelayed turns combat on again, and OnStartServer
  // starts it, so the tower should be initialised before that delay has run out.
  combatEnabled = false;
  // Guards the next line: a maximum below 1 would give the new tower no hit points, and it would
  // count as dead.
  if (maxHp < 1) maxHp = 5000;
  currentHp = maxHp.Value();
  if (auto* loc = Location()) {
    loc->mapNumber = mapNumber;
    loc->mapLayer = mapLayer;
  }
  RefreshVisual();
}

// ---- combat ----

engine::Routine IslandTowerIdentity::ServerEnableCombatDelayed(float delay) {
  co_await engine::WaitSeconds(delay);
  // Checked after the wait, since the tower may have lost its hit points meanwhile.
  if (!deathHandled && currentHp > 0) combatEnabled = true;
}

engine::Routine IslandTowerIdentity::CombatLoop() {
  co_await engine::WaitSeconds(timing_.Range(1.0f, 3.0f));
  for (;;) {
    // An exception that left the loop would end the routine and the tower would stop fighting for
    // good, so a failed tick is logged and the next one runs as usual.
    try {
      Tick();
    } catch (const std::exception& e) {
      engine::Log::Warning("[Tower] {}: {}", towerName.Value(), e.what());
    }
    co_await engine::WaitSeconds(checkInterval);
  }
}

void IslandTowerIdentity::Tick() {
  // The target is dropped as well, so a tower that comes out of smoke searches afresh.
  if (deathHandled || !combatEnabled || currentHp < 1 || TargetSmoked()) {
    currentTarget.Reset();
    return;
  }
  engine::GameObject* target = currentTarget.Get();
  // A target that is still valid is kept even when another ship comes nearer; the nearest ship is
  // looked for only once the old one fails the test.
  if (!IsTargetValid(target)) {
    target = FindTarget();
    currentTarget = target;
    if (!target) {
      currentTarget.Reset();
      return;
    }
  }
  const float d = CombatRange::Distance(transform().position(), target->transform().position());
  if (d > detectionRange) {
    currentTarget.Reset();
    return;
  }
  // With the default ranges a ship at 12 units stays the target, being inside detection range 14,
  // though it is beyond attack range 10.
  CombatRange::AttackWhenDue(d, attackRange, NetworkTimeNow(), nextAttackTime, attackCooldown,
                             [&] { StartRoutine(ServerAttackRoutine(target)); });
}

bool IslandTowerIdentity::IsTargetValid(const engine::GameObject* target) const {
  if (Gone(target)) return false;
  if (!Afloat(target->GetComponent<PlayerStatsOnline>()) || PlayerItemInventoryOnline::HiddenFromSight(*target) ||
      SparedBy(ownerGuildId, *target))
    return false;
  auto* mine = Location();
  auto* theirs = target->GetComponent<MapLocationOnline>();
  // The maps are compared only when both sides have a location; if either lacks one, distance
  // alone decides.
  if (mine && theirs && !mine->IsSameMap(theirs)) return false;
  return CombatRange::Distance(transform().position(), target->transform().position()) <= detectionRange;
}

engine::GameObject* IslandTowerIdentity::FindTarget() const {
  auto* loc = Location();
  const auto& players =
      PlayerMapRegistry::GetPlayersOnMap(loc ? loc->mapNumber.Value() : 0, loc ? loc->mapLayer.Value() : 0);
  const engine::Vec3 me = transform().position();
  float best = detectionRange;
  engine::GameObject* found = nullptr;
  for (const auto& h : players) {
    PlayerStatsOnline* p = h.Get();
    if (!Afloat(p)) continue;
    const float d = CombatRange::Distance(me, p->transform().position());
    // The bound starts at detectionRange and shrinks to the nearest ship accepted so far. The test
    // is strict, so a ship at exactly that range is not picked here, although IsTargetValid keeps
    // one there, and of two equally near ships the first stays.
    if (!(d < best)) continue;
    if (PlayerItemInventoryOnline::HiddenFromSight(p->gameObject()) || !p->netIdentity() ||
        SparedBy(ownerGuildId, p->gameObject()))
      continue;
    // Set only after all the tests, so that a hidden or spared ship cannot shut out a farther one
    // that may be shot at.
    best = d;
    found = p->Owner();
  }
  return found;
}

// Takes a handle because the ship can be destroyed while the routine waits.
engine::Routine IslandTowerIdentity::ServerAttackRoutine(engine::Handle<engine::GameObject> target) {
  {
    engine::GameObject* t = target.Get();
    if (Gone(t) || !Afloat(t->GetComponent<PlayerStatsOnline>())) co_return;
    auto* mine = Location();
    auto* theirs = t->GetComponent<MapLocationOnline>();
    if (mine && theirs && !mine->IsSameMap(theirs)) {
      currentTarget.Reset();
      co_return;
    }
    const float flight = std::max(projectileDuration, 0.05f);
    ++serverShotsFired;
    // The projectile is only a picture: with no spawner or ammo id the shot still waits its flight
    // time and deals its damage.
    if (auto* spawner = CombatVisualSpawner::Instance(); spawner && !ammoId.empty()) {
      auto* id = t->GetComponent<net::NetworkIdentity>();
      spawner->ServerPlayProjectileToTarget(netIdentity(), transform().position(), id ? id->netId() : 0,
                                            t->transform().position(), ammoId, flight,
                                            mine ? mine->mapNumber.Value() : 0, mine ? mine->mapLayer.Value() : 0, 0);
    }
    co_await engine::WaitSeconds(flight);
  }
  // The handle is read again because the pointer from before the wait may no longer be good. Range
  // and map are not checked a second time, so a ship that sails off during the flight is still
  // hit.
  engine::GameObject* t = target.Get();
  auto* stats = Gone(t) ? nullptr : t->GetComponent<PlayerStatsOnline>();
  if (!Afloat(stats)) co_return;
  auto* items = t->GetComponent<PlayerItemInventoryOnline>();
  // Read before the damage is dealt, so the popup shows the shield as it was when the shot struck.
  const bool shield = items && items->shieldEnabled;
  const int lost = stats->ServerTakeDamage(fallbackDamage, &gameObject());
  stats->ServerPlayImpactVisuals();
  const engine::Vec3 at = t->transform().position();
  RpcDamagePopup(at.x, at.y, at.z, lost, shield);
  auto* id = t->GetComponent<net::NetworkIdentity>();
  RpcPlayTargetHit(id ? id->netId() : 0u);
  auto* combat = t->GetComponent<PlayerCombatOnline>();
  if (auto* conn = combat ? combat->connectionToClient() : nullptr) combat->TargetAddAttackerToPanel(conn, netId());
}

// ---- damage ----

int IslandTowerIdentity::ServerTakeDamage(int amount, engine::GameObject* attacker) {
  if (!RequireServer(*this, kClass, "ServerTakeDamage")) return 0;
  if (amount < 1 || currentHp < 1 || deathHandled) return 0;
  if (attacker && SparedBy(ownerGuildId, *attacker)) return 0;
  // Capped at what is left, so the credit given below never exceeds the hit points taken: a hit of
  // 800 on a tower with 300 left counts as 300.
  const int dealt = std::min(amount, currentHp.Value());
  auto* islands = world().GetSingleton<IslandManager>();
  if (attacker) {
    auto* g = attacker->GetComponent<PlayerGuildOnline>();
    if (g && g->guildId > 0) {
      guildDamageTable[g->guildId] += dealt;
      if (islands) {
        islands->ServerAddDamage(islandId, g->guildId, dealt);
        islands->ReportIslandAttack(islandId, g->guildId);
      }
    }
    if (auto* ranking = attacker->GetComponent<PlayerRankingCounters>()) ranking->ServerAddTowerDamage(dealt);
    if (auto* trophy = attacker->GetComponent<PlayerTrophyOnline>()) {
      // Each attacker is listed once however often it hits, because ServerDie gives one
      // destroyed-tower credit per entry.
      if (std::none_of(trophyHitters.begin(), trophyHitters.end(),
                       [attacker](const auto& h) { return h.Get() == attacker; }))
        trophyHitters.emplace_back(attacker);
      trophy->ServerAddProgress(TrophyProgressKeys::HitTower, 1);
      trophy->ServerAddProgress(TrophyProgressKeys::TowerDamage, dealt);
    }
  }
  // The new value is set before the island reports and before the death check, both of which read
  // it.
  currentHp = std::max(currentHp - dealt, 0);
  if (islands) {
    islands->ServerUpdateSlotHp(islandId, towerSlotIndex, currentHp);
    islands->ServerOnTowerHit(islandId, towerSlotIndex);
  }
  RpcPlayHit();
  if (currentHp < 1 && !deathHandled) ServerDie();
  return dealt;
}

int IslandTowerIdentity::ServerHeal(int amount) {
  if (!RequireServer(*this, kClass, "ServerHeal")) return 0;
  if (amount < 1 || currentHp < 1 || deathHandled) return 0;
  const int before = currentHp;
  // The sum is made in 64 bits so that a huge amount cannot overflow. Healing 500 at 4800 of 5000
  // stops at 5000 and returns 200.
  currentHp = static_cast<int32_t>(std::min<int64_t>(maxHp, int64_t{currentHp} + amount));
  const int restored = currentHp - before;
  if (restored >= 1)
    if (auto* islands = world().GetSingleton<IslandManager>()) islands->ServerUpdateSlotHp(islandId, towerSlotIndex, currentHp);
  return restored;
}

void IslandTowerIdentity::ServerDie() {
  if (!RequireServer(*this, kClass, "ServerDie")) return;
  // Set before anything is reported, so damage, healing or a tick that arrives from here on is
  // turned away and the fall is handled once.
  deathHandled = true;
  combatEnabled = false;
  // Has to come before DestroyAfterExplosion is started, or it would stop the removal too. It also
  // ends the routines of shots still in flight, which then deal no damage.
  StopAllRoutines();
  currentTarget.Reset();
  if (auto* islands = world().GetSingleton<IslandManager>()) {
    islands->ServerUpdateSlotHp(islandId, towerSlotIndex, 0);
    islands->ServerOnTowerDestroyed(islandId, this);
  }
  for (const auto& h : trophyHitters)
    if (engine::GameObject* p = h.Get(); !Gone(p))
      if (auto* trophy = p->GetComponent<PlayerTrophyOnline>()) trophy->ServerAddProgress(TrophyProgressKeys::TowerDestroyed, 1);
  trophyHitters.clear();
  RpcPlayExplosion();
  StartRoutine(DestroyAfterExplosion());
}

engine::Routine IslandTowerIdentity::DestroyAfterExplosion() {
  clientHidden = true;
  if (auto* looks = IslandTowerLooks::Of(world())) looks->HideTower(*this);
  co_await engine::WaitSeconds(RemovalDelaySeconds);
  // The server may have stopped during the wait, so it is asked again before the object is
  // destroyed.
  if (auto& server = net::NetworkServer::For(world()); server.active()) server.Destroy(&gameObject());
}

// ---- visuals ----

float IslandTowerIdentity::BarFraction(int current, int pending, int max) {
  if (max < 1) return 0;
  // Subtracted in 64 bits and clamped, so pending damage above the remaining hit points gives an
  // empty bar, not a negative one.
  return std::clamp(static_cast<float>(int64_t{current} - pending) / static_cast<float>(max), 0.0f, 1.0f);
}

NpcColor IslandTowerIdentity::BarColor(float fraction) const {
  // The limits belong to the lower colour: exactly 0.6 is medium and exactly 0.3 is low.
  if (fraction > 0.6f) return highHpColor;
  if (fraction > 0.3f) return mediumHpColor;
  return lowHpColor;
}

void IslandTowerIdentity::RefreshVisual() {
  clientHpRatio = maxHp < 1 ? 0.0f : static_cast<float>(currentHp.Value()) / static_cast<float>(maxHp.Value());
  // The wreck goes by real hit points, the bar by what will remain after shots in flight. At 2500
  // of 5000 with 1000 pending the ratio is 0.5, above the default threshold 0.4, so no wreck
  // shows, while the bar stands at 0.3 in the low colour.
  clientShowsWreck = clientHpRatio <= wreckThreshold && !wreckSprite.empty();
  clientBarFraction = BarFraction(currentHp, pendingDamage, maxHp);
  clientBarColor = BarColor(clientBarFraction);
  if (auto* looks = IslandTowerLooks::Of(world())) looks->ShowTowerStatus(*this);
}

void IslandTowerIdentity::OnPendingChanged(const int32_t&, const int32_t&) {
  RefreshVisual();
  if (isClient()) ViewEvent<CombatPanelRefresh>::Raise(world(), {netId()});
}

void IslandTowerIdentity::OnSmokeChanged(const double&, const double&) { SmokeBomb::ShowCloud(&gameObject()); }

void IslandTowerIdentity::RpcPlayHitBody() {
  ++clientHitsPlayed;
  if (auto* looks = IslandTowerLooks::Of(world())) looks->PlayTowerHit(*this);
}

void IslandTowerIdentity::RpcPlayExplosionBody() {
  ++clientExplosionsPlayed;
  if (auto* looks = IslandTowerLooks::Of(world())) looks->PlayTowerExplosion(*this);
}

void IslandTowerIdentity::RpcDamagePopupBody(float x, float y, float z, int32_t damage, bool shield) {
  ++clientPopups;
  if (auto* looks = IslandTowerLooks::Of(world())) looks->ShowDamagePopup(world(), {x, y, z}, damage, shield);
}

void IslandTowerIdentity::RpcPlayTargetHitBody(uint32_t targetNetId) {
  // 0 is what ServerAttackRoutine sends for a target without a network identity.
  if (targetNetId == 0) return;
  net::NetworkIdentity* id = net::NetworkClient::For(world()).FindSpawned(targetNetId);
  // The target may not be spawned on this client, or may be gone by the time the call arrives;
  // such a hit is neither shown nor counted.
  if (!id || id->Destroyed()) return;
  ++clientTargetHits;
  if (auto* looks = IslandTowerLooks::Of(world())) looks->PlayTargetHit(id->gameObject());
}

}  // namespace tdw
