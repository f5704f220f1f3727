// The combat calls as the clients take them, over the in-memory transport: who hears the
// shot, impact and explosion sounds with the default scene settings, heal ammunition without
// the cannon sound, sound effects switched off, the heal number of a ship not spawned here,
// the frost visual off screen, an attacker that vanished and the heal target's full notice.
#include <gtest/gtest.h>

#include <filesystem>

#include "CombatRig.h"
#include "audio/AudioSystem.h"
#include "engine/Preferences.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/common/SettingsSoundUI.h"
#include "game/common/ShortNotice.h"
#include "net/NetworkClient.h"
#include "render/Camera.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using test::CombatRig;
using test::CombatShip;
using Client = test::PlayerWorld::Client;

using test::On;

int Played(const Client& c, std::string_view clip) {
  int n = 0;
  for (const auto& r : audio::AudioSystem::Of(*c.world).History()) n += r.clip == clip;
  return n;
}

class CombatClientCalls : public ::testing::Test {
 protected:
  CombatClientCalls() {
    // The clients read sounds from their resource folder.
    std::filesystem::create_directories(rig.w.dir().path() / "res");
    std::filesystem::copy(engine::SourceDataDir() / "Sounds", rig.w.dir().path() / "res" / "Sounds",
                          std::filesystem::copy_options::recursive);
    auto scene = [this](engine::World& cw) {
      rig.Scene()(cw);
      cw.CreateObject("DamagePopupSpawner")->AddComponent<DamagePopupSpawner>();
    };
    a = &rig.w.AddClient(301, scene, "Gunner");
    b = &rig.w.AddClient(302, scene, "Target");
    c = &rig.w.AddClient(303, scene, "Watcher");
    sa = test::CombatOf(rig.w.ServerShipOf(*a));
    sb = test::CombatOf(rig.w.ServerShipOf(*b));
    sc = test::CombatOf(rig.w.ServerShipOf(*c));
    for (auto* s : {&sa, &sb, &sc}) rig.Veteran(s->go);
    rig.Place(sa, {0, 0});
    rig.Place(sb, {4, 0});
    rig.Place(sc, {-3, 0});
    rig.w.Sync();
  }
  CombatRig rig;
  Client *a, *b, *c;
  CombatShip sa, sb, sc;
};

TEST_F(CombatClientCalls, TheShooterAloneHearsItsShotAndImpact) {
  rig.Equip(sa, "cannon_long", 3);
  rig.Attack(sa, sb);
  rig.w.StepSeconds(1.7, 1.0 / 60);
  EXPECT_EQ(Played(*a, "cannon_fire"), 1);
  EXPECT_EQ(Played(*a, "cannon_impact"), 2) << "the impact call and the damage number's sound";
  for (const Client* other : {b, c}) {
    EXPECT_EQ(Played(*other, "cannon_fire"), 0);
    EXPECT_EQ(Played(*other, "cannon_impact"), 0);
  }
  // The explosion goes through the source those sounds made; a ship without one stays silent.
  auto* watcherOwn = On<PlayerCombatOnline>(*c, sc.go);
  {
    engine::World::Scope s(*c->world);
    watcherOwn->ClientExplosionSound();
  }
  EXPECT_EQ(Played(*c, "ship_explosion"), 0);
  auto* gunnerOwn = On<PlayerCombatOnline>(*a, sa.go);
  {
    engine::World::Scope s(*a->world);
    gunnerOwn->ClientExplosionSound();
  }
  EXPECT_EQ(Played(*a, "ship_explosion"), 1);
}

TEST_F(CombatClientCalls, HealAmmunitionSkipsTheCannonSoundAndTheHealerHearsTheLanding) {
  rig.Equip(sa, "cannon_heal_light", 2);
  int fullNotices = 0;
  ViewSubscription sub;
  {
    engine::World::Scope s(*a->world);
    sub = ViewEvent<ShortNotice>::Subscribe(*a->world, [&](const ShortNotice& n) {
      fullNotices += n.text == "Oyuncunun canı full!" || n.text == "The player's health is full!";
    });
  }
  {
    engine::World::Scope s(rig.w.world());
    sa.ammo->ServerAddAmmo("heal_light", 20);
    sa.ammo->selectedAmmoId = "heal_light";
    sb.stats->currentHp = sb.stats->maxHp - 5;
  }
  rig.w.Sync();
  rig.Attack(sa, sb);
  rig.w.StepSeconds(1.7, 1.0 / 60);
  EXPECT_EQ(Played(*a, "cannon_fire"), 0) << "no cannon sound for heal ammunition";
  EXPECT_EQ(Played(*a, "cannon_impact"), 1) << "the heal's landing without a hit sound of its own";
  EXPECT_EQ(Played(*c, "cannon_impact"), 0);
  EXPECT_EQ(sb.stats->currentHp, sb.stats->maxHp);
  rig.w.StepSeconds(0.3, 1.0 / 60);
  EXPECT_FALSE(sa.combat->IsAutoAttacking()) << "a full target ends the heal";
  EXPECT_EQ(fullNotices, 1);
}

TEST_F(CombatClientCalls, SoundEffectsOffSilenceEverythingButTheNumbersStay) {
  {
    engine::World::Scope s(*a->world);
    a->world->prefs().SetInt(SettingsSoundUI::EffectsOnKey, 0);
  }
  int numbers = 0;
  ViewSubscription sub;
  {
    engine::World::Scope s(*a->world);
    sub = ViewEvent<PopupShown>::Subscribe(*a->world, [&](const PopupShown&) { ++numbers; });
  }
  rig.Equip(sa, "cannon_long", 3);
  rig.Attack(sa, sb);
  rig.w.StepSeconds(1.7, 1.0 / 60);
  EXPECT_TRUE(audio::AudioSystem::Of(*a->world).History().empty());
  EXPECT_EQ(numbers, 1);
}

TEST_F(CombatClientCalls, CallsForThingsThisClientDoesNotSeeDoLittle) {
  auto* mine = On<PlayerCombatOnline>(*a, sa.go);
  auto* spawner = [&] {
    engine::World::Scope s(*a->world);
    return DamagePopupSpawner::Instance();
  }();
  ASSERT_NE(spawner, nullptr);
  int attackers = 0, frosts = 0;
  ViewSubscription s1, s2;
  engine::World::Scope s(*a->world);
  s1 = ViewEvent<CombatAttackerShown>::Subscribe(*a->world, [&](const CombatAttackerShown&) { ++attackers; });
  s2 = ViewEvent<FrostFxShown>::Subscribe(*a->world, [&](const FrostFxShown&) { ++frosts; });
  // A heal on a ship not spawned here: the number shows at the given position.
  mine->RpcHealHitBody({1, 2, 0}, 40, 999999, "heal_light");
  bool shown = false;
  for (auto* p : a->world->FindObjectsOfType<DamagePopup>(false))
    shown |= p->damageText && p->damageText->text == "+40" && p->transform().position().x == 1;
  EXPECT_TRUE(shown);
  // An attacker gone from this client adds nothing to the panel; one that is here does.
  mine->TargetAddAttackerToPanelBody(nullptr, 999999);
  EXPECT_EQ(attackers, 0);
  const uint32_t targetId = sb.go->GetComponent<net::NetworkIdentity>()->netId();
  mine->TargetAddAttackerToPanelBody(nullptr, targetId);
  EXPECT_EQ(attackers, 1);
  // Frost on a target off screen shows nothing; in view it does.
  // The scene's camera (the HUD's scene brings one), else one made here.
  render::Camera* cam = render::Camera::Main(*a->world);
  if (!cam) cam = a->world->CreateObject("Main Camera")->AddComponent<render::Camera>();
  engine::GameObject* camObject = cam->Owner();
  camObject->transform().SetPosition({10000, 10000, -10});
  mine->RpcFrostFxBody(targetId, 12);
  EXPECT_EQ(frosts, 0);
  camObject->transform().SetPosition(On<net::NetworkIdentity>(*a, sb.go)->Owner()->transform().position());
  mine->RpcFrostFxBody(targetId, 12);
  EXPECT_EQ(frosts, 1);
}

}  // namespace
}  // namespace tdw
