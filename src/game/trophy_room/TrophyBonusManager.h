#pragma once
// The bonuses of the trophies placed in a ship's shelf slots, by stat key: percentages that
// combat, rewards, harpoons and boarding apply through Boost and Reduce, and the maximum hit
// points, speed factor and cannon slots that the server pushes onto the ship itself. Nothing
// is stored: every value follows from the trophy maps, so the owner's client reads the same.
#include <cstdint>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "game/combat/ShooterBonuses.h"
#include "game/npc/HarpoonBonusSource.h"
#include "game/trophy_room/TrophyStat.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerTrophyOnline;

class TrophyBonusManager : public net::NetworkBehaviour, public HarpoonBonusSource, public CombatBonusSource {
  TDW_NETWORK_BEHAVIOUR(TrophyBonusManager);

 public:
  // The hit points this manager last added to the ship's maximum (never saved).
  int32_t appliedHpBonus = 0;

  float GetBonusPercent(std::string_view statKey) const;
  float GetBonusMultiplier(std::string_view statKey) const { return 1.0f + GetBonusPercent(statKey) / 100.0f; }
  // 1 for a negative bonus; otherwise 1 - min(bonus, 50) / 100.
  float GetReductionMultiplier(std::string_view statKey) const;

  // Amounts below 1, ships without the manager and bonuses that are not positive pass
  // unchanged; otherwise (1 + percent / 100) x amount in double precision, halves to even.
  static int64_t Boost(const engine::Component* player, std::string_view statKey, int64_t amount);
  static int32_t Boost(const engine::Component* player, std::string_view statKey, int32_t amount);
  static int64_t Boost(const engine::GameObject& ship, std::string_view statKey, int64_t amount);
  static int32_t Boost(const engine::GameObject& ship, std::string_view statKey, int32_t amount);
  // The amount times the reduction multiplier in single precision, halves to even, at least 0.
  static int32_t Reduce(const engine::Component* player, std::string_view statKey, int32_t amount);
  static int32_t Reduce(const engine::GameObject& ship, std::string_view statKey, int32_t amount);
  // The ship's summed bonus for the key; 0 without the manager.
  static float GetBonusPercent(const engine::GameObject& ship, std::string_view statKey);

  // Pushes the maximum hit points (as a remembered difference), the speed factor and the
  // cannon slots onto the ship's components.
  void ServerRecalculateStatBonuses();

  void AddHarpoonBonuses(HarpoonBonuses& b) const override { b.trophyDamagePercent += GetBonusPercent(TrophyStat::MonsterDamage); }
  void AddCombatBonuses(ShooterBonuses& b) const override {
    b.trophyNpcDamagePercent += GetBonusPercent(TrophyStat::NpcDamage);
    b.trophyPlayerDamagePercent += GetBonusPercent(TrophyStat::PlayerDamage);
  }

 protected:
  void Awake() override;

 private:
  const PlayerTrophyOnline* Trophy() const;
  mutable engine::Handle<PlayerTrophyOnline> trophy_;
};

}  // namespace tdw
