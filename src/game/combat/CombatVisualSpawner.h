#pragma once
// The scene's combat visuals: every shot reaches the clients through it. The server sends one
// CombatFxMessage per shot or broadside to the observers of the shooter; each client on the
// shooter's map and layer within `maxVisibleDistance` of the launch point stages it locally
// with pooled projectiles (eight staggered cannons per broadside), one impact and the shot
// sound. The server itself never creates a visual object.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/common/ViewEvent.h"
#include "game/common/GameMessages.h"

namespace tdw {
namespace audio {
class AudioSource;
}
namespace net {
class NetworkIdentity;
}
namespace render {
class SpriteRenderer;
}
class MapLocationOnline;
class ShipSpriteController;

// The hull a shot leaves from: the shooter's sprite controller (may be none) and the renderer
// whose bounds place the muzzle.
struct ShotShooter {
  engine::Handle<ShipSpriteController> controller;
  engine::Handle<render::SpriteRenderer> renderer;
};

class CombatVisualSpawner : public engine::Component {
 public:
  // The client's handler of the message, replacing any earlier one; authenticated connections only.
  static void RegisterClient();
  static void OnCombatFxMessage(const CombatFxMessage& msg);
  // The scene's spawner, or null.
  static CombatVisualSpawner* Instance();
  // The world's spawner: the server's sends the visual messages, a client's plays them.
  static CombatVisualSpawner* Ensure(engine::World& world);

  // Server side; both do nothing without a running server. One message to the ready observers
  // of `source`, its owner included; without a source, or in the load test's comparison runs,
  // the same arguments go to every ready client instead.
  void ServerPlayProjectileToTarget(net::NetworkIdentity* source, engine::Vec3 from, uint32_t targetNetId,
                                    engine::Vec3 fallbackTargetPosition, const std::string& ammoId, float duration,
                                    int fromMapNumber, int fromMapLayer, uint32_t muzzleShooterNetId);
  void ServerPlayPlayerBroadside(net::NetworkIdentity* source, engine::Vec3 from, uint32_t targetNetId,
                                 engine::Vec3 fallbackTargetPosition, const std::string& ammoId, float duration,
                                 int fromMapNumber, int fromMapLayer, uint32_t shooterNetId);

  // Client side.
  void ClientPlayProjectileToTarget(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallbackTargetPosition,
                                    const std::string& ammoId, float duration, int fromMapNumber, int fromMapLayer,
                                    uint32_t muzzleShooterNetId);
  void ClientPlayPlayerBroadside(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallbackTargetPosition,
                                 const std::string& ammoId, float duration, int fromMapNumber, int fromMapLayer,
                                 uint32_t shooterNetId);
  bool IsWithinVisibleRange(engine::Vec3 position, int mapNumber, int mapLayer);
  // The shot sound of an ammunition: its own fire sound when it has one, else `fireSound`.
  void PlayFireSound(const std::string& ammoId);
  void PlayAmmoFireSound(const std::string& ammoId) { PlayFireSound(ammoId); }
  void PlayCustomSound(const std::string& clip);
  // The sound `PlayFireSound` chooses for an ammunition.
  std::string FireSoundFor(const std::string& ammoId) const;

  // Whether flights are shown at all (the scene's projectile template).
  bool hasProjectileTemplate = true;
  // The thrown items' template; their flights are not drawn without it.
  std::string projectileItemPrefab = "ProjectileItem";
  std::string fireSound = "Sounds/cannon_shot.wav";
  float broadsideStaggerDelay = 0.06f;
  float maxVisibleDistance = 16.0f;

  // Shot sounds played here, the last one's clip (what the players hear, for the mixer's tests).
  int shotSoundsPlayed = 0;
  std::string lastShotSound;

  // A thrown item's flight reached this client: its sound, then its visual from the template.
  void PlayProjectileItem(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallback, const std::string& itemId,
                          float duration, bool shooterIsLocal);

  // The view's half of the spawner, run on a client world as it wakes (its sound source and
  // the thrown items' flights) and after each frame (the staged broadsides). The combat view
  // installs it in every world it shows (InstallClientHalf, in the view's own file); without it
  // the spawner only sends.
  struct ClientHalf {
    void (*awake)(CombatVisualSpawner&) = nullptr;
    void (*lateUpdate)(CombatVisualSpawner&) = nullptr;
  };
  static void SetClientHalf(engine::World& world, ClientHalf half);
  static void InstallClientHalf(engine::World& world);

  void Awake() override;
  void LateUpdate() override;
  // Broadsides still launching cannons or waiting for their impact.
  size_t stagingCount() const { return pendingCount_; }

  static constexpr float kMinDuration = 0.05f;
  static constexpr float kMaxDuration = 5.0f;

 private:
  void ClientAwake();
  void ClientLateUpdate();
  // A broadside being staged: its cannons still to launch and its one impact. Kept in a list
  // that reaches its working size and is reused, so staging allocates nothing per salvo.
  struct PendingBroadside {
    engine::Vec3 from{}, fallback{}, perp{};
    ShotShooter shooter;
    bool sparkle = false;  // the shooter's winter light is on
    uint32_t targetNetId = 0;
    std::string ammoId;
    float safeDuration = 0;
    int nextCannon = 0;
    float untilNextCannon = 0;
    float untilImpact = 0;
    bool impactDone = false;
  };
  void StartBroadside(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallback, const std::string& ammoId,
                      float duration, uint32_t shooterNetId);
  void LaunchCannon(PendingBroadside& b);
  void PlaySingleHitEffectForBroadside(const PendingBroadside& b);
  std::vector<PendingBroadside> pending_;
  size_t pendingCount_ = 0;
  void Send(net::NetworkIdentity* source, const CombatFxMessage& msg);

  engine::Handle<engine::GameObject> localPlayer_;
  engine::Handle<MapLocationOnline> localPlayerMapLocation_;
  engine::Handle<audio::AudioSource> audioSource_;
  ViewSubscription itemFlights_;
};

}  // namespace tdw
