#pragma once
// An island tower as cannon fire sees it: hit points, the damage of shots in flight and the
// owning guild. The towers themselves (building, repair, the fall) come with the islands.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/common/HitPoints.h"
#include "game/common/SmokeCloudHolder.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/SmokeBomb.h"
#include "game/items/SmokeEndHolder.h"
#include "game/npc/NpcLooks.h"

namespace tdw {

class IslandTowerIdentity : public engine::Component, public HitPoints, public SmokeEndHolder, public SmokeCloudHolder {
 public:
  std::string towerName = "Tower";
  int32_t currentHp = 5000;
  int32_t maxHp = 5000;
  int32_t pendingDamage = 0;
  // 0 or below: no owner.
  int32_t ownerGuildId = 0;
  // The island and slot the tower stands on (0: none).
  int32_t islandId = 0, slotIndex = 0;
  double smokeEndTime = 0;
  double SmokeEndTime() const override { return smokeEndTime; }
  void SetSmokeEndTime(double end) override { smokeEndTime = end; }
  bool TargetSmoked() const override { return SmokeBomb::IsSmoked(&gameObject()); }
  int EffectiveRemainingHp() const override { return currentHp - pendingDamage; }
  HitPointKind HpKind() const override { return HitPointKind::Tower; }
  int HpCurrent() const override { return currentHp; }
  int HpMax() const override { return maxHp; }
  int HpPending() const override { return pendingDamage; }
  void ServerAddHpPending(int delta) override { pendingDamage = ClampPending(0LL + pendingDamage + delta); }
  int ServerTakeHit(int amount, engine::GameObject* attacker) override {
    const int dealt = std::min(amount, static_cast<int>(currentHp));
    ServerTakeDamage(amount, attacker);
    return dealt;
  }
  int ServerHealHit(int amount) override { return ServerHeal(amount); }
  // A guild's cannons never fire at its own towers.
  bool RefusesAttacker(const engine::GameObject* attacker) const override {
    auto* g = attacker ? attacker->GetComponent<PlayerGuildOnline>() : nullptr;
    return ownerGuildId > 0 && g && g->guildId == ownerGuildId;
  }

  // Its rings sit on the tower picture's visual centre, as a computer ship's do.
  void Awake() override {
    if (auto* looks = NpcLooks::Of(world())) looks->CentreRings(gameObject());
  }
  // A tower that starts smoked on a client shows its cloud at once. The towers are not
  // networked yet, so no change of the end time reaches a client to call it again.
  void Start() override { SmokeBomb::ShowCloud(&gameObject()); }

  // Server: lowers the hit points (never below 0); ignores amounts below 1, a fallen tower
  // and attackers of the owning guild.
  void ServerTakeDamage(int amount, engine::GameObject* attacker) {
    if (amount < 1 || currentHp < 1) return;
    if (RefusesAttacker(attacker)) return;
    currentHp = amount >= currentHp ? 0 : currentHp - amount;
  }
  // Server: raises a standing tower's hit points, never above the maximum; the gain.
  int ServerHeal(int amount) {
    if (amount <= 0 || currentHp <= 0) return 0;
    const int before = currentHp;
    currentHp = static_cast<int32_t>(std::min<int64_t>(maxHp, int64_t{currentHp} + amount));
    return currentHp > before ? currentHp - before : 0;
  }
};

}  // namespace tdw
