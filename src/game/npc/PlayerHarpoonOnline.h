#pragma once
// The ship's harpoons, the only weapon that hurts sea monsters: a synchronised stock (id to
// count), the kind the ship fires, and the server's auto-fire loop that, once started on a
// monster, shoots one harpoon per cooldown until the monster is doomed, the harpoons run out
// or the monster leaves range. Each shot reserves its base damage on the monster at once and
// applies the boosted damage when it lands. Clients only send requests, play two sounds,
// show the damage number and refresh their combat panel. The account save stores the stock
// and the selection; every grant goes through ServerAddHarpoon.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/player/GrantCaller.h"
#include "game/player/ShipHarpoon.h"
#include "game/loadout/SyncItemCounts.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

struct HarpoonDefinition;
class MonsterIdentityOnline;

// The harpoon rules that hold no engine state.
struct HarpoonRules {
  // range x (1 + castle percent / 100) + skill flat bonus.
  static float Range(float baseRange, float castleRangePercent, float skillRangeFlat) {
    return baseRange * (1 + castleRangePercent / 100.0f) + skillRangeFlat;
  }
  // Seconds taken off the cooldown; never shorter than 0.4 x the base, never longer.
  static float Cooldown(float baseSeconds, float castleReloadSeconds, float skillReloadSeconds);
  // The landing's damage chain, each product half to even: trophy percent, castle percent,
  // skill percent, skin multiplier.
  static int Damage(int base, float trophyPercent, float castlePercent, float skillPercent, float skinMultiplier);
};

class PlayerHarpoonOnline : public net::NetworkBehaviour, public ShipHarpoon {
  TDW_NETWORK_BEHAVIOUR(PlayerHarpoonOnline);

 public:
  static constexpr double DefaultSelectDelaySeconds = 1.5;

  struct PendingHarpoonReservation {
    engine::Handle<MonsterIdentityOnline> monster;
    int32_t amount = 0;
  };

  // Launch point of the projectile (the ship itself when unset).
  engine::Handle<engine::GameObject> firePoint;

  // Synchronised, in this order; the stock is a synchronised dictionary of its own.
  SyncItemCounts inventory{this};
  SyncVar<std::string> selectedHarpoonId{this, ""};
  SyncVar<double> nextFireTime{this, 0};
  SyncVar<bool> autoFiring{this, false};
  SyncVar<uint32_t> autoTarget{this, 0};

  std::vector<PendingHarpoonReservation> pendingHarpoonReservations;

  // --- client (the local player's copy only) ---
  // Asks the server to fire this kind from now on (the hotbar's harpoon slots).
  void SelectHarpoon(std::string_view harpoonId);
  // The choices asked for on this copy, sent or not (only the local player's are sent).
  int selectRequests = 0;
  // Fires at the current target when it is a sea monster.
  void RequestFire();
  // The fire requests made on this copy, sent or not.
  int fireRequests = 0;
  void RequestStop();

  TDW_COMMAND(CmdSelectHarpoon)(std::string harpoonId);
  TDW_COMMAND(CmdFireHarpoon)(uint32_t targetNetId);
  TDW_COMMAND(CmdStopHarpoon)();

  // --- server ---
  void ServerFireHarpoon(engine::GameObject* target);
  void StopHarpoonServer();
  void ServerStopHarpoon() override { StopHarpoonServer(); }
  bool ServerAddHarpoon(std::string_view harpoonId, int amount, std::string_view caller = CallerMember(),
                        std::string_view callerFile = CallerFile());
  bool ServerRemoveHarpoon(std::string_view harpoonId, int amount, std::string_view caller = CallerMember(),
                           std::string_view callerFile = CallerFile());
  void ServerEnsureDefaultHarpoonSelected();
  // The account load: the saved counts (granted unjournaled) and the saved selection, or the
  // table's first harpoon when none was saved.
  void ServerRestoreSaved(const std::vector<std::pair<std::string, int>>& counts, std::string_view selected);
  void ServerSpawnHarpoonProjectile(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 targetPos,
                                    const std::string& harpoonId, float duration);

  // --- queries (any copy) ---
  int GetCount(std::string_view harpoonId) const;
  double GetNextFireTime() const { return nextFireTime; }
  float GetCooldownRemaining() const;
  float GetCooldownFill01() const;
  float HarpoonRange(const HarpoonDefinition& def) const;
  float HarpoonCooldown(const HarpoonDefinition& def) const;

  TDW_CLIENT_RPC(RpcPlayFireSound)();
  TDW_CLIENT_RPC(RpcPlayImpactEffect)();
  TDW_CLIENT_RPC(RpcDamagePopup)(engine::Vec3 worldPos, int32_t damage);
  TDW_TARGET_RPC(TargetUpdateCombatHealth)(net::NetworkConnection*, uint32_t targetNetId, int32_t hp, int32_t maxHp);

  // What the shooter's own client played (the sounds are the selected harpoon's).
  int clientFireSounds = 0;
  int clientImpactSounds = 0;
  int clientPopups = 0;

 protected:
  void OnStartServer() override;
  void OnStopServer() override;

 private:
  engine::Routine FireLoop();
  // False (and the loop stopped) when the pass may not shoot.
  bool FirePass();
  engine::Routine ApplyHarpoonDamage(engine::Handle<engine::GameObject> target, HarpoonDefinition def,
                                     engine::Handle<MonsterIdentityOnline> monster);
  void ReleaseReservation(const engine::Handle<MonsterIdentityOnline>& monster, int amount);
  void PlaySound(const std::string& clip);
  engine::GameObject* AutoTargetObject() const;
  void Journal(std::string_view id, int64_t delta, int64_t after, std::string_view caller,
               std::string_view callerFile) const;
  uint64_t fireLoopRoutine_ = 0;
  uint64_t defaultSelect_ = 0;
};

}  // namespace tdw
