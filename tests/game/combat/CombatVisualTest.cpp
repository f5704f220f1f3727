// Shots on the clients: the combat visual message's bytes in field order, the spawner's staging
// of broadsides and single shots (stagger, variants, the one impact, durations, the spread
// along the hull, single-stream ammunition, sounds), the projectile pool's capacity, and over
// the in-memory transport the message reaching the shooter's observers, the visibility rules
// and a server that creates no visual object.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CombatRig.h"
#include "engine/Preferences.h"
#include "game/combat/CombatModule.h"
#include "game/combat/CombatSoundSettings.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/view/ShotStaging.h"
#include "game/combat/view/FlameBreathFx.h"
#include "game/combat/view/MuzzleFlashFx.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/common/PerfCompat.h"
#include "game/common/SettingsSoundUI.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/ParticleSystem.h"

namespace tdw {
namespace {

using Client = test::PlayerWorld::Client;
using B = std::vector<uint8_t>;

std::vector<ProjectileVisual*> Flying(engine::World& w) {
  std::vector<ProjectileVisual*> out;
  for (auto* p : w.FindObjectsOfType<ProjectileVisual>(false))
    if (p->flying()) out.push_back(p);
  return out;
}
size_t Impacts(engine::World& w) { return w.FindObjectsOfType<AmmoHitEffect>(true).size(); }

TEST(CombatFxMessageWire, FieldsGoInTheirOrderAndTruncatedInputIsRejected) {
  struct Case {
    CombatFxMessage m;
  };
  const Case cases[] = {
      {{1, {1.5f, -2, 0.25f}, 4000, {-1, -2, 0}, "ammo_fire", 0.75f, 3, 1, 12}},
      {{0, {0, 0, 0}, 0, {0, 0, 0}, "", 0, -7, -1, 0}},
      {{2, {1e6f, -1e-6f, 3}, 70000, {5, 5, 5}, "harpoon_iron", 12, 120, 121, 2288}},
  };
  for (const auto& c : cases) {
    net::NetworkWriter w;
    w.WriteByte(c.m.kind);
    w.WriteVector3(c.m.from);
    w.WriteVarUInt(c.m.targetNetId);
    w.WriteVector3(c.m.fallbackTargetPosition);
    net::Write(w, c.m.ammoId);
    w.WriteFloat(c.m.duration);
    w.WriteVarInt(c.m.fromMapNumber);
    w.WriteVarInt(c.m.fromMapLayer);
    w.WriteVarUInt(c.m.shooterNetId);
    const B expected(w.data().begin(), w.data().end());
    net::NetworkWriter mine;
    net::Write(mine, c.m);
    EXPECT_EQ(B(mine.data().begin(), mine.data().end()), expected);
    net::NetworkReader r(expected);
    CombatFxMessage back{};
    net::Read(r, back);
    ASSERT_TRUE(r.ok());
    net::NetworkWriter again;
    net::Write(again, back);
    EXPECT_EQ(B(again.data().begin(), again.data().end()), expected);
    for (size_t n = 0; n < expected.size(); ++n) {
      B cut(expected.begin(), expected.begin() + static_cast<long>(n));
      net::NetworkReader rc(cut);
      CombatFxMessage m{};
      net::Read(rc, m);
      EXPECT_FALSE(rc.ok() && rc.remaining() == 0) << "cut at " << n;
    }
  }
}

// A client world of its own with the shipped tables and a spawner, made here because the
// spawner is tested alone, without a game scene; no local ship, so every shot is visible.
class SpawnerStage : public ::testing::Test {
 protected:
  SpawnerStage() : scope(w) {
    test::InstallShippedCombatTables(w);
    CombatVisualSpawner::InstallClientHalf(w);
    spawner = w.CreateObject("Spawner")->AddComponent<CombatVisualSpawner>();
    w.Step(0.01);
  }
  void Step(double seconds, double dt = 0.01) {
    for (double t = 0; t < seconds - 1e-9; t += dt) w.Step(dt);
  }
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
  CombatVisualSpawner* spawner = nullptr;
};

TEST_F(SpawnerStage, ABroadsideLeavesEightStaggeredCannonsAndOneImpactAfterTheFlight) {
  spawner->ClientPlayPlayerBroadside({0, 0, 0}, 0, {6, 0, 0}, "ice", 1.5f, 3, 1, 0);
  EXPECT_EQ(Flying(w).size(), 1u);
  std::vector<int> counts;
  for (int f = 0; f < 7; ++f) {
    w.Step(0.06);
    counts.push_back(static_cast<int>(Flying(w).size()));
  }
  EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  std::set<int> variants;
  for (auto* p : Flying(w)) {
    variants.insert(p->variantIndex());
    EXPECT_FLOAT_EQ(p->duration(), 1.5f);
    EXPECT_NEAR(p->launchPoint().x, 0, 1e-6);  // spread across the line of fire only
  }
  EXPECT_EQ(variants, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // 0.42 s have passed; the impact comes 1.5 s after the first launch, once.
  Step(1.07);
  EXPECT_EQ(Impacts(w), 0u);
  Step(0.03);
  EXPECT_EQ(Impacts(w), 1u);
  Step(0.7);
  EXPECT_TRUE(Flying(w).empty());
  EXPECT_EQ(ProjectileVisual::PooledCount(), 8u);
  EXPECT_EQ(Impacts(w), 0u);  // the impact went by itself; the cannons brought none
}

TEST_F(SpawnerStage, StaggerDurationsSpreadAndSingleShots) {
  spawner->broadsideStaggerDelay = 0;
  spawner->ClientPlayPlayerBroadside({2, 2, 0}, 0, {2, 2, 0}, "ice", 0, 3, 1, 0);
  auto all = Flying(w);
  ASSERT_EQ(all.size(), 8u);
  for (auto* p : all) {
    EXPECT_FLOAT_EQ(p->duration(), CombatVisualSpawner::kMinDuration);
    // The fallback equals the launch point: the line of fire is x, so the cannons spread along y.
    EXPECT_FLOAT_EQ(p->launchPoint().x, 2);
    EXPECT_LE(std::abs(p->launchPoint().y - 2), 0.9f * 0.55f + 1e-5f);
  }
  const auto [lo, hi] = std::minmax_element(all.begin(), all.end(), [](auto* a, auto* b) {
    return a->launchPoint().y < b->launchPoint().y;
  });
  EXPECT_GT((*hi)->launchPoint().y - (*lo)->launchPoint().y, 0.01f);
  Step(0.2);
  EXPECT_TRUE(Flying(w).empty());

  // Kind 2 is a single shot; a long flight is held to 5 s.
  Step(0.1);  // the broadside's own impact has gone
  ASSERT_EQ(Impacts(w), 0u);
  CombatVisualSpawner::OnCombatFxMessage({2, {0, 0, 0}, 0, {3, 0, 0}, "ice", 12, 3, 1, 0});
  all = Flying(w);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->variantIndex(), -1);
  EXPECT_FLOAT_EQ(all[0]->duration(), CombatVisualSpawner::kMaxDuration);
  Step(4.5);
  EXPECT_EQ(Flying(w).size(), 1u);
  for (int i = 0; i < 150 && !Flying(w).empty(); ++i) w.Step(0.01);
  EXPECT_TRUE(Flying(w).empty());
  EXPECT_EQ(Impacts(w), 1u);  // a single shot brings its own impact
}

TEST_F(SpawnerStage, SingleStreamAmmunitionFiresOneProjectileFromTheCentreLine) {
  AmmoDefinition stream;
  stream.ammoId = "ammo_stream";
  stream.singleStreamBroadside = true;
  stream.hitEffectFrames = {"Combat/Ammo/ice_hit.png"};
  AmmoDatabase::Install(w, AmmoDatabase::FromDefinitions({stream}));
  spawner->ClientPlayPlayerBroadside({1, 1, 0}, 0, {7, 1, 0}, "ammo_stream", 1.5f, 3, 1, 0);
  Step(0.6);
  auto all = Flying(w);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->variantIndex(), 0);
  EXPECT_FLOAT_EQ(all[0]->launchPoint().y, 1);
  // No start delay and no speed factor: it lands after exactly 1.5 s, with the one impact.
  EXPECT_FLOAT_EQ(all[0]->flightTime(), 1.5f);
  Step(0.89);
  EXPECT_EQ(Flying(w).size(), 1u);
  Step(0.02);
  EXPECT_TRUE(Flying(w).empty());
  EXPECT_EQ(Impacts(w), 1u);
}

TEST_F(SpawnerStage, ReceivedShotsAreSilentUnlessOtherShotsSoundAndTheAmmunitionsOwnSoundWins) {
  AmmoDefinition own;
  own.ammoId = "ammo_own";
  own.customFireSound = "sounds/combat/own_shot.wav";
  AmmoDefinition plain;
  plain.ammoId = "ammo_plain";
  AmmoDatabase::Install(w, AmmoDatabase::FromDefinitions({own, plain}));
  spawner->ClientPlayPlayerBroadside({0, 0, 0}, 0, {3, 0, 0}, "ammo_own", 1, 3, 1, 0);
  spawner->ClientPlayProjectileToTarget({0, 0, 0}, 0, {3, 0, 0}, "ammo_own", 1, 3, 1, 0);
  EXPECT_EQ(spawner->shotSoundsPlayed, 0);
  CombatSoundSettings::For(w).othersHearShots = true;
  struct Row {
    std::string ammo;
    std::string clip;
  };
  for (const Row& r : {Row{"ammo_own", "sounds/combat/own_shot.wav"}, Row{"ammo_plain", spawner->fireSound},
                       Row{"harpoon_iron", spawner->fireSound}, Row{"", spawner->fireSound}}) {
    const int before = spawner->shotSoundsPlayed;
    spawner->ClientPlayPlayerBroadside({0, 0, 0}, 0, {3, 0, 0}, r.ammo, 1, 3, 1, 0);
    EXPECT_EQ(spawner->shotSoundsPlayed, before + 1) << r.ammo;  // once for the whole broadside
    EXPECT_EQ(spawner->lastShotSound, r.clip) << r.ammo;
  }
  w.prefs().SetInt(SettingsSoundUI::EffectsOnKey, 0);
  const int before = spawner->shotSoundsPlayed;
  spawner->ClientPlayProjectileToTarget({0, 0, 0}, 0, {3, 0, 0}, "ammo_own", 1, 3, 1, 0);
  EXPECT_EQ(spawner->shotSoundsPlayed, before);
}

TEST_F(SpawnerStage, AReleaseIntoAFullPoolDestroys) {
  std::vector<ProjectileVisual*> rented;
  for (size_t i = 0; i < ProjectileVisual::kPoolCapacity + 1; ++i) rented.push_back(ProjectileVisual::Rent({0, 0, 0}));
  for (size_t i = 0; i < ProjectileVisual::kPoolCapacity; ++i) rented[i]->Release();
  EXPECT_EQ(ProjectileVisual::PooledCount(), ProjectileVisual::kPoolCapacity);
  rented.back()->Release();
  w.Step(0.01);
  EXPECT_EQ(ProjectileVisual::PooledCount(), ProjectileVisual::kPoolCapacity);
  EXPECT_EQ(w.FindObjectsOfType<ProjectileVisual>(true).size(), ProjectileVisual::kPoolCapacity);
  // A rent takes a pooled one back instead of making another.
  auto* again = ProjectileVisual::Rent({1, 2, 0});
  EXPECT_EQ(ProjectileVisual::PooledCount(), ProjectileVisual::kPoolCapacity - 1);
  EXPECT_TRUE(again->gameObject().activeInHierarchy());
  EXPECT_EQ(again->transform().position().y, 2);
}

// Over the in-memory transport: a shooter and a watcher on 3/1, a third client on 3/2.
class CombatVisualWorld : public ::testing::Test {
 protected:
  // The part of the client's game scene these tests look at (the tables every client loads).
  static auto Scene() {
    return [](engine::World& cw) { CombatModule::InstallClientScene(cw); };
  }
  CombatVisualWorld()
      : a(rig.w.AddClient(311, Scene())), b(rig.w.AddClient(312, Scene())), c(rig.w.AddClient(313, Scene())) {
    sa = test::CombatOf(rig.w.ServerShipOf(a));
    sb = test::CombatOf(rig.w.ServerShipOf(b));
    sc = test::CombatOf(rig.w.ServerShipOf(c));
    rig.Place(sa, {0, 0});
    rig.Place(sb, {3, 0});
    rig.Place(sc, {0, 0}, test::CombatRig::kPvpMap);
    {
      engine::World::Scope s(rig.w.world());
      test::Part<MapLocationOnline>(sc.go)->ServerSetMap(test::CombatRig::kPvpMap, 2);
    }
    rig.w.Sync();
  }
  // The server's shooter (a's ship unless told) fires a broadside launched at `from`.
  void Fire(engine::Vec3 from, const std::string& ammo, int layer = 1, engine::GameObject* shooter = nullptr) {
    engine::World::Scope s(rig.w.world());
    auto* id = (shooter ? shooter : sa.go)->GetComponent<net::NetworkIdentity>();
    CombatVisualSpawner::Instance()->ServerPlayPlayerBroadside(id, from, sb.go->GetComponent<net::NetworkIdentity>()->netId(),
                                                              sb.go->transform().position(), ammo, 1.5f,
                                                              test::CombatRig::kPvpMap, layer, id->netId());
  }
  size_t FlyingOn(const Client& cl) {
    engine::World::Scope s(*cl.world);
    return Flying(*cl.world).size();
  }
  engine::Vec3 ClientShip(const Client& cl) { return cl.localPlayer()->transform().position(); }

  test::CombatRig rig;
  Client& a;
  Client& b;
  Client& c;
  test::CombatShip sa, sb, sc;
};

TEST_F(CombatVisualWorld, TheShootersObserversOnItsMapAndLayerWithinSixteenUnitsStageTheBroadside) {
  // A shot on layer 2 is for those on layer 2 only: the shooter's observers on layer 1 drop
  // it, and c, on layer 2, observes no ship of layer 1.
  Fire(ClientShip(a), "ammo_iron", 2);
  rig.w.Step(2);
  EXPECT_EQ(FlyingOn(a), 0u);
  EXPECT_EQ(FlyingOn(b), 0u);
  EXPECT_EQ(FlyingOn(c), 0u);
  rig.w.StepSeconds(2.5, 0.05);
  // c's own shot on layer 2 is shown on layer 2 alone.
  Fire(ClientShip(c), "ammo_iron", 2, sc.go);
  rig.w.Step(2);
  EXPECT_EQ(FlyingOn(a), 0u);
  EXPECT_EQ(FlyingOn(b), 0u);
  EXPECT_EQ(FlyingOn(c), 1u);
  rig.w.StepSeconds(2.5, 0.05);

  const engine::Vec3 atB = ClientShip(b);
  Fire({atB.x - 16, atB.y, 0}, "ammo_iron");
  rig.w.Step(2);
  EXPECT_EQ(FlyingOn(b), 1u);  // exactly 16 units from b: shown, the first cannon at once
  EXPECT_EQ(FlyingOn(c), 0u);  // c sails on layer 2
  rig.w.StepSeconds(2.5, 0.05);
  EXPECT_EQ(FlyingOn(b), 0u);

  Fire({atB.x - 16.01f, atB.y, 0}, "ammo_iron");
  rig.w.Step(2);
  EXPECT_EQ(FlyingOn(b), 0u);
  rig.w.StepSeconds(2.5, 0.05);

  // The owner sees its own broadside; the server makes no visual object for any of them.
  Fire(ClientShip(a), "ammo_iron");
  rig.w.StepSeconds(0.6, 0.01);
  EXPECT_EQ(FlyingOn(a), 8u);
  EXPECT_EQ(FlyingOn(b), 8u);
  engine::World::Scope s(rig.w.world());
  EXPECT_TRUE(rig.w.world().FindObjectsOfType<ProjectileVisual>(true).empty());
  EXPECT_TRUE(rig.w.world().FindObjectsOfType<AmmoHitEffect>(true).empty());
}

TEST_F(CombatVisualWorld, ABreathingShooterBreathesInsteadOfFiringAndOtherwiseFlashesFromItsHull) {
  // b's distance fade hid the shooter while it was still far off; its tick (every 0.2 to
  // 0.4 s, staggered by instance) brings the hull back now that the two lie side by side.
  rig.w.StepSeconds(1.0, 1.0 / 60);
  const uint32_t shooterId = sa.go->GetComponent<net::NetworkIdentity>()->netId();
  const uint32_t targetId = sb.go->GetComponent<net::NetworkIdentity>()->netId();
  engine::World& bw = *b.world;
  engine::World::Scope s(bw);
  engine::GameObject* copy = net::NetworkClient::For(bw).FindSpawned(shooterId)->Owner();
  auto* breath = copy->AddComponent<FlameBreathSource>();
  // b watches the shooter through a camera over it, so its hull can flash.
  auto* cam = bw.CreateObject("Camera")->AddComponent<render::Camera>();
  cam->transform().SetPosition({copy->transform().position().x, copy->transform().position().y, -10});
  const engine::Vec3 from = copy->transform().position();
  const engine::Vec3 to = ClientShip(b);
  // Without a graphics device the hull shows no picture; give it one to be seen by.
  ResolveShooter(bw, shooterId).renderer->sprite = FlameBreathFx::PuffSprite();
  auto* spawner = CombatVisualSpawner::Instance();

  spawner->ClientPlayProjectileToTarget(from, targetId, to, "ammo_iron", 1, test::CombatRig::kPvpMap, 1, shooterId);
  EXPECT_TRUE(Flying(bw).empty()) << "a breath shows no projectile";
  EXPECT_EQ(bw.FindObjectsOfType<FlameBreathFx>(false).size(), 1u);
  EXPECT_EQ(MuzzleFlashFx::Smoke(bw), nullptr) << "nor a muzzle flash";
  bw.Step(0.1);
  ASSERT_EQ(bw.FindObjectsOfType<FlameBreathFx>(false).size(), 1u);
  EXPECT_FALSE(bw.FindObjectsOfType<FlameBreathFx>(false).front()->flames().empty());

  breath->SetEnabled(false);
  spawner->ClientPlayProjectileToTarget(from, targetId, to, "ammo_iron", 1, test::CombatRig::kPvpMap, 1, shooterId);
  auto flying = Flying(bw);
  ASSERT_EQ(flying.size(), 1u) << "a disabled breath leaves the projectile";
  ASSERT_TRUE(MuzzleFlashFx::Smoke(bw));
  EXPECT_EQ(MuzzleFlashFx::Smoke(bw)->particleCount(), 4) << "one full flash";
  const engine::Vec3 launch = flying.front()->launchPoint();
  EXPECT_GT((launch - from).Magnitude(), 0.01f) << "launched from the gun deck";
  EXPECT_LT((launch - from).Magnitude(), 0.6f);

  // Out of the camera's sight the hull cannot be read: the shot starts at `from`, unflashed.
  cam->transform().SetPosition({from.x + 100, from.y, -10});
  bw.Step(0.01);
  const int smoke = MuzzleFlashFx::Smoke(bw)->particleCount();
  spawner->ClientPlayProjectileToTarget(from, targetId, to, "ammo_iron", 1, test::CombatRig::kPvpMap, 1, shooterId);
  EXPECT_EQ(MuzzleFlashFx::Smoke(bw)->particleCount(), smoke);
  bool fromCentre = false;
  for (auto* p : Flying(bw)) fromCentre = fromCentre || (p->launchPoint() - from).Magnitude() < 1e-5f;
  EXPECT_TRUE(fromCentre);
}

TEST_F(CombatVisualWorld, WithoutASourceOrInComparisonRunsEveryReadyClientHearsTheShot) {
  {
    engine::World::Scope s(rig.w.world());
    CombatVisualSpawner::Instance()->ServerPlayProjectileToTarget(nullptr, ClientShip(a), 0, ClientShip(b),
                                                                 "ammo_iron", 1, test::CombatRig::kPvpMap, 1, 0);
    PerfCompat::SetLegacy(rig.w.world(), true);
    CombatVisualSpawner::Instance()->ServerPlayProjectileToTarget(sa.go->GetComponent<net::NetworkIdentity>(),
                                                                 ClientShip(a), 0, ClientShip(b), "ammo_iron", 1,
                                                                 test::CombatRig::kPvpMap, 1, 0);
  }
  rig.w.Step(2);
  EXPECT_EQ(FlyingOn(a), 2u);
  EXPECT_EQ(FlyingOn(b), 2u);
}

TEST(PerfCompatSwitch, TheComparisonSwitchIsReadIgnoringCase) {
  for (const auto& [arg, on] : std::vector<std::pair<std::string, bool>>{
           {"-legacyperf", true}, {"-LegacyPerf", true}, {"-legacy", false}, {"legacyperf", false}}) {
    engine::WorldOptions o;
    o.name = "probe";
    o.batchMode = true;
    o.args = engine::CommandLine({"tidewatch", arg});
    engine::World w(o);
    EXPECT_EQ(PerfCompat::Legacy(w), on) << arg;
  }
}

}  // namespace
}  // namespace tdw
