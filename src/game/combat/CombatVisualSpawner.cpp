/*
 * Sends shot visuals from the server and hands the drawing side to callbacks installed per world.
 * Both ServerPlay methods pack their arguments with Message and pass them to Send, which picks the
 * audience. Awake and LateUpdate look up the world's client half and call its hooks where they are
 * set, so a world without one runs the same component with nothing to draw.
 */
#include "game/combat/CombatVisualSpawner.h"

#include "engine/World.h"
#include "game/common/CachedFind.h"
#include "game/common/PerfCompat.h"
#include "game/data/AmmoDatabase.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {
namespace {

// The braces fill CombatFxMessage by position, so this order has to follow its fields; swapping
// two of the same type there would still compile and send wrong values.
CombatFxMessage Message(CombatFxKind kind, engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallback,
                        const std::string& ammoId, float duration, int mapNumber, int mapLayer, uint32_t shooter) {
  return {static_cast<uint8_t>(kind), from, targetNetId, fallback, ammoId, duration, mapNumber, mapLayer, shooter};
}

}  // namespace

namespace {
// The view's half installed in a world.
struct SpawnerClientHalf {
  CombatVisualSpawner::ClientHalf half;
};
}  // namespace

// Install the half before the spawner wakes: Awake looks for it at that moment, so a later one
// misses its awake hook, while lateUpdate is looked up anew on each call.
void CombatVisualSpawner::SetClientHalf(engine::World& world, ClientHalf half) {
  world.Service<SpawnerClientHalf>().half = half;
}

void CombatVisualSpawner::Awake() {
  if (const auto* s = world().FindService<SpawnerClientHalf>(); s && s->half.awake) s->half.awake(*this);
}

void CombatVisualSpawner::LateUpdate() {
  if (const auto* s = world().FindService<SpawnerClientHalf>(); s && s->half.lateUpdate) s->half.lateUpdate(*this);
}

CombatVisualSpawner* CombatVisualSpawner::Instance() { return CachedFind<CombatVisualSpawner>::Get(); }

void CombatVisualSpawner::Send(net::NetworkIdentity* source, const CombatFxMessage& msg) {
  auto& server = net::NetworkServer::For(world());
  if (!server.active()) return;
  // The return inside this branch keeps observers from getting the message twice, as the send
  // below goes to ready clients in general.
  if (source && !PerfCompat::Legacy(world())) {
    server.SendToObservers(*source, msg, true);
    return;
  }
  // Shots without a shooter object (and the comparison runs) reach every ready client.
  server.SendToReady(msg);
}

// Differs from the broadside call only in the kind it sends. The duration goes out as given, with
// no clamping on this side.
void CombatVisualSpawner::ServerPlayProjectileToTarget(net::NetworkIdentity* source, engine::Vec3 from,
                                                       uint32_t targetNetId, engine::Vec3 fallback,
                                                       const std::string& ammoId, float duration, int fromMapNumber,
                                                       int fromMapLayer, uint32_t muzzleShooterNetId) {
  Send(source, Message(CombatFxKind::Shot, from, targetNetId, fallback, ammoId, duration, fromMapNumber, fromMapLayer,
                       muzzleShooterNetId));
}

void CombatVisualSpawner::ServerPlayPlayerBroadside(net::NetworkIdentity* source, engine::Vec3 from,
                                                    uint32_t targetNetId, engine::Vec3 fallback,
                                                    const std::string& ammoId, float duration, int fromMapNumber,
                                                    int fromMapLayer, uint32_t shooterNetId) {
  Send(source, Message(CombatFxKind::Broadside, from, targetNetId, fallback, ammoId, duration, fromMapNumber,
                       fromMapLayer, shooterNetId));
}

// Starts from the default clip and replaces it only if the whole chain of lookups succeeds; an
// empty id, no table, an unknown ammunition or one without its own sound all keep `fireSound`.
std::string CombatVisualSpawner::FireSoundFor(const std::string& ammoId) const {
  std::string clip = fireSound;
  if (!ammoId.empty())
    if (const AmmoDatabase* table = AmmoDatabase::Instance())
      if (const AmmoDefinition* ammo = table->GetAmmo(ammoId); ammo && !ammo->customFireSound.empty())
        clip = ammo->customFireSound;
  return clip;
}

// One spawner in the game scene, on the server (it sends) and on every client (it stages).
CombatVisualSpawner* CombatVisualSpawner::Ensure(engine::World& w) {
  engine::World::Scope scope(w);
  // An existing spawner is returned as it is, so calling this repeatedly does not add a second
  // one.
  if (auto* s = w.FindObjectOfType<CombatVisualSpawner>(true)) return s;
  return w.CreateObject("CombatVisualSpawner")->AddComponent<CombatVisualSpawner>();
}
}  // namespace tdw
