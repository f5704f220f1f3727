// Buffs, status effects and repair between a server and two clients, the owner and an
// observer, over the in-memory transport: what each client shows, and the end times kept
// across a restart of the server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/Resources.h"

#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/hud/CrystalBlessingBuffUI.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/common/TooltipUI.h"
#include "render/Sprite.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "game/loadout/view/PlayerRepairVisual.h"
#include "game/loadout/view/ShipStatusLooks.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "support/PlayerWorld.h"
#include "net/NetworkClient.h"
#include "render/SpriteRenderer.h"
#include "net/NetworkIdentity.h"

namespace tdw {
namespace {

using test::PlayerWorld;
constexpr int64_t kDay = 86400;

// The clients read the template's pictures and the repair sound from the shipped data.
void UseShippedPictures(PlayerWorld& w) {
  std::filesystem::create_directories(w.dir() / "res");
  for (const char* dir : {"Effects", "BuffIcons", "WinterBuffs", "Sounds"})
    std::filesystem::copy(engine::SourceDataDir() / dir, w.dir() / "res" / dir,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
}

// The owner's HUD as the game scene builds it: the active-buff strip and the crystal timer.
struct Hud {
  ActiveBuffUI* buffs = nullptr;
  CrystalBlessingBuffUI* crystal = nullptr;
};

struct Sea {
  PlayerWorld w;
  Hud hud;
  PlayerWorld::Client* owner = nullptr;
  PlayerWorld::Client* observer = nullptr;
  engine::GameObject* ship = nullptr;  // the owner's ship on the server

  Sea() {
    UseShippedPictures(w);
    owner = &w.AddClient(31, [this](engine::World& cw) {
      BuildGameHud(cw);
      hud.buffs = ActiveBuffUI::Instance();
      hud.crystal = cw.FindObjectOfType<CrystalBlessingBuffUI>(true);
    });
    observer = &w.AddClient(32);
    ship = w.ServerShipOf(*owner);
    w.BringInSight(*observer, ship);
    w.Sync();
  }
  // The owner's ship as the observer's client has it.
  engine::GameObject* Seen() {
    auto* id = net::NetworkClient::For(*observer->world)
                   .FindSpawned(ship->GetComponent<net::NetworkIdentity>()->netId());
    return id ? id->Owner() : nullptr;
  }
  // A dynamic slot of the strip that shows now.
  const ActiveBuffUI::DynSlot* Slot(const std::string& key) const {
    auto it = hud.buffs->dynSlots.find(key);
    return it != hud.buffs->dynSlots.end() && it->second.root && it->second.root->activeSelf() ? &it->second : nullptr;
  }
  static bool Shown(engine::GameObject* ship, const char* child) {
    auto* g = ship ? ship->FindInChildren(child) : nullptr;
    return g && g->activeSelf();
  }
};

TEST(BuffWorld, GrantsReachTheOwnersHudAndTheObserversVisuals) {
  Sea sea;
  auto* buffs = test::Part<PlayerTimedBuffOnline>(sea.ship);
  ASSERT_TRUE(buffs->ServerAddCrystalBlessingDays(2));
  ASSERT_TRUE(buffs->ServerAddMojoDeckDays(1));
  ASSERT_TRUE(buffs->ServerAddGainBoostMinutes(false, 90));
  ASSERT_TRUE(buffs->ServerAddWinterBuffDays(WinterBuff::FogWall, 3));
  sea.w.StepSeconds(1.2, 1.0 / 30);

  ASSERT_NE(sea.hud.buffs, nullptr);
  const auto* xp = sea.Slot("chestboost_xp");
  ASSERT_NE(xp, nullptr);
  EXPECT_EQ(xp->text->text, "1:30:00");
  EXPECT_EQ(xp->tooltip->title, "XP Takviyesi");
  EXPECT_NE(xp->tooltip->body.find("x1.5"), std::string::npos) << xp->tooltip->body;
  EXPECT_NE(xp->image->sprite, nullptr);
  const auto* fog = sea.Slot("winterbuff_fog_wall");
  ASSERT_NE(fog, nullptr);
  EXPECT_EQ(fog->text->text, "3 gün");
  EXPECT_EQ(fog->tooltip->title, "Sis Duvarı");
  EXPECT_EQ(sea.Slot("chestboost_elite"), nullptr);
  ASSERT_NE(sea.hud.crystal, nullptr);
  EXPECT_TRUE(sea.hud.crystal->root->activeSelf());
  const std::string crystalText = sea.hud.crystal->timerText->text;
  EXPECT_TRUE(crystalText == "2g 0s" || crystalText == "1g 23s") << crystalText;

  engine::GameObject* seen = sea.Seen();
  ASSERT_NE(seen, nullptr) << "the observer sees the owner's ship";
  EXPECT_TRUE(Sea::Shown(seen, "CrystalFx"));
  EXPECT_TRUE(Sea::Shown(seen, "MojoDeckFx"));
  EXPECT_TRUE(Sea::Shown(sea.owner->localPlayer(), "CrystalFx"));

  // The shimmer of invisibility shows on the owner's own ship only.
  test::Part<PlayerItemInventoryOnline>(sea.ship)->ServerSetInvisible(true);
  sea.w.Sync();
  EXPECT_TRUE(Sea::Shown(sea.owner->localPlayer(), "InvisibleFx"));
  EXPECT_FALSE(Sea::Shown(seen, "InvisibleFx"));
  test::Part<PlayerItemInventoryOnline>(sea.ship)->ServerSetInvisible(false);
  sea.w.Sync();
  EXPECT_FALSE(Sea::Shown(sea.owner->localPlayer(), "InvisibleFx"));

  // The frost slot follows the frost debuff on the owner's HUD, with the frost icon.
  auto* frost = test::Part<PlayerFreezeEffectOnline>(sea.ship);
  frost->ServerSetFrostDebuff(4.5f);
  sea.w.Sync();
  const auto* slot = sea.Slot("frost");
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->text->text == "5s" || slot->text->text == "4s") << slot->text->text;
  EXPECT_EQ(slot->tooltip->title, "Kırağı");
  ASSERT_NE(slot->image->sprite, nullptr);
  frost->ServerClearFrostDebuff();
  sea.w.Sync();
  EXPECT_EQ(sea.Slot("frost"), nullptr);

  // The crystal blessing ends everywhere; the mojo deck's day runs out on its own.
  buffs->ServerClearCrystalBlessing();
  sea.w.StepSeconds(1.2, 1.0 / 30);
  EXPECT_FALSE(sea.hud.crystal->root->activeSelf());
  EXPECT_FALSE(Sea::Shown(seen, "CrystalFx"));
  for (auto* world : {&sea.w.world(), sea.owner->world.get(), sea.observer->world.get()})
    world->utc().Advance(std::chrono::seconds(kDay));
  sea.w.StepSeconds(1.2, 1.0 / 30);
  EXPECT_FALSE(Sea::Shown(seen, "MojoDeckFx"));
  EXPECT_FALSE(Sea::Shown(sea.owner->localPlayer(), "MojoDeckFx"));
}

TEST(BuffWorld, EndTimesComeBackAfterARestartAndEndedBuffsDoNothing) {
  // The template's 1000 and the default skin's 250, before the buffs add theirs.
  constexpr int kShipHp = 1250;
  PlayerWorld w;
  {
    auto& c = w.AddClient(33);
    auto* buffs = test::Part<PlayerTimedBuffOnline>(w.ServerShipOf(c));
    ASSERT_TRUE(buffs->ServerAddCrystalBlessingDays(1));
    ASSERT_TRUE(buffs->ServerAddRepairmanJohnDays(5));
    ASSERT_TRUE(buffs->ServerAddWinterBuffDays(WinterBuff::BarricadedDeck, 14));
    ASSERT_TRUE(buffs->ServerGrantLookout(1));
    EXPECT_EQ(test::Part<PlayerStatsOnline>(w.ServerShipOf(c))->maxHp, kShipHp + 30000);
  }
  w.Restart();
  // Two days later: the crystal blessing has ended, John and the barricade still run.
  w.world().utc().Advance(std::chrono::seconds(2 * kDay));
  auto& c = w.AddClient(33);
  auto* ship = w.ServerShipOf(c);
  auto* buffs = test::Part<PlayerTimedBuffOnline>(ship);
  EXPECT_EQ(buffs->CrystalEndUnix(), PlayerWorld::kStartUnix + kDay);
  EXPECT_EQ(buffs->RepairmanEndUnix(), PlayerWorld::kStartUnix + 5 * kDay);
  EXPECT_EQ(buffs->barricadedDeckLockUntil, PlayerWorld::kStartUnix + 14 * kDay);
  EXPECT_EQ(buffs->lookoutTier, 1);
  EXPECT_FALSE(buffs->IsCrystalBlessingActive());
  EXPECT_TRUE(buffs->HasRepairmanJohn());
  EXPECT_EQ(test::Part<PlayerStatsOnline>(ship)->maxHp, kShipHp + 20000) << "the barricade counts, the ended crystal does not";
  EXPECT_FLOAT_EQ(test::Part<ShipMovement>(ship)->timedBuffSpeedMultiplier, 1.0f);
}

TEST(BuffWorld, FreezeAndRepairShowOnBothClients) {
  Sea sea;
  engine::GameObject* seen = sea.Seen();
  ASSERT_NE(seen, nullptr);
  engine::GameObject* mine = sea.owner->localPlayer();

  // Ice on both clients; the server holds the ship against the owner's move command.
  test::Part<PlayerFreezeEffectOnline>(sea.ship)->ServerApplyFreeze(2);
  sea.w.Sync();
  EXPECT_TRUE(Sea::Shown(mine, "FreezeFx"));
  EXPECT_TRUE(Sea::Shown(seen, "FreezeFx"));
  {
    engine::World::Scope scope(*sea.owner->world);
    test::Part<ShipMovement>(mine)->CmdMoveToWorld(engine::Vec3{60, 60, 0}, engine::Vec2{0, 0}, uint16_t{7});
  }
  sea.w.Step(3);
  EXPECT_FALSE(test::Part<ShipMovement>(sea.ship)->DebugHasWaypoint());
  // A second freeze sends no second visual; after one pass the ice swings between frame 6
  // and the last.
  test::Part<PlayerFreezeEffectOnline>(sea.ship)->ServerApplyFreeze(2);
  sea.w.StepSeconds(0.8, 1.0 / 60);
  auto* myIce = test::Part<PlayerFreezeVisual>(mine);
  EXPECT_EQ(myIce->clientFreezeVisualStarts, 1);
  const auto& iceFrames = test::Part<PlayerFreezeEffectOnline>(mine)->freezeFrames;
  ASSERT_GE(iceFrames.size(), 7u);
  const int last = static_cast<int>(iceFrames.size()) - 1;
  for (int i = 0; i < 12; ++i) {
    sea.w.Step(1, 0.035);
    EXPECT_GE(myIce->clientFrame, 6);
    EXPECT_LE(myIce->clientFrame, last);
  }
  sea.w.StepSeconds(2.2);
  EXPECT_FALSE(Sea::Shown(mine, "FreezeFx"));
  EXPECT_FALSE(Sea::Shown(seen, "FreezeFx"));

  // Repair: the effect on both, the status icon, the slot and the sound on the owner's only.
  auto* stats = test::Part<PlayerStatsOnline>(sea.ship);
  stats->currentHp = 200;
  {
    engine::World::Scope scope(*sea.owner->world);
    test::Part<PlayerRepairOnline>(mine)->CmdStartRepair();
  }
  sea.w.Sync();
  ASSERT_TRUE(test::Part<PlayerRepairOnline>(sea.ship)->isRepairing);
  auto* myRepair = test::Part<PlayerRepairLook>(mine);
  auto* seenRepair = test::Part<PlayerRepairLook>(seen);
  ASSERT_TRUE(myRepair->spawnedRepairEffect);
  ASSERT_TRUE(seenRepair->spawnedRepairEffect);
  EXPECT_TRUE(myRepair->spawnedRepairEffect->activeSelf());
  EXPECT_EQ(myRepair->spawnedRepairEffect->parent(), mine);
  EXPECT_TRUE(seenRepair->spawnedRepairEffect->activeSelf());
  EXPECT_TRUE(Sea::Shown(mine, "RepairStatusIcon"));
  EXPECT_FALSE(Sea::Shown(seen, "RepairStatusIcon"));
  EXPECT_TRUE(sea.hud.buffs->repairIcon->activeSelf());
  EXPECT_EQ(sea.hud.buffs->repairTooltip->body, "Gemin şu an tamir ediliyor.") << "no count, no uses line";
  EXPECT_EQ(myRepair->clientRepairSoundsPlayed, 1);
  EXPECT_EQ(seenRepair->clientRepairSoundsPlayed, 0);

  stats->ServerTakeDamage(10);
  sea.w.Sync();
  EXPECT_FALSE(myRepair->spawnedRepairEffect->activeSelf());
  EXPECT_FALSE(seenRepair->spawnedRepairEffect->activeSelf());
  EXPECT_FALSE(Sea::Shown(mine, "RepairStatusIcon"));
  EXPECT_FALSE(sea.hud.buffs->repairIcon->activeSelf());

  // Dizziness: the circling stars on both clients while it lasts.
  sea.w.StepSeconds(0.5);
  test::Part<PlayerDizzyEffectOnline>(sea.ship)->ServerApplyDizzy(1.5f);
  sea.w.Sync();
  EXPECT_TRUE(Sea::Shown(mine, "DizzyFx"));
  EXPECT_TRUE(Sea::Shown(seen, "DizzyFx"));
  auto* stars = test::Part<PlayerDizzyVisual>(seen);
  ASSERT_EQ(stars->dizzyRenderers.size(), 4u);
  EXPECT_NE(stars->dizzyRenderers[0]->gameObject().transform().localPosition,
            stars->dizzyRenderers[2]->gameObject().transform().localPosition);
  sea.w.StepSeconds(1.6);
  EXPECT_FALSE(Sea::Shown(mine, "DizzyFx"));
  EXPECT_FALSE(Sea::Shown(seen, "DizzyFx"));
}

}  // namespace
}  // namespace tdw
