// The real "Player" template: what the server and the client find on every player object,
// and the order in which its saved components write on each occasion.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/World.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/network/GameModules.h"
#include "game/admin/AdminSystem.h"
#include "game/shell/PlayerStatsTestInput.h"
#include "game/common/SavedComponent.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/panels/hud/PlayerHotkeyInput.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerLoginDeadline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/loadout/PlayerPirateInventoryOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/ShipDistanceFade.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/ranking/PlayerRankOnline.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Builds one "Player" from the installed templates in a fresh world for each test, without
// starting a server or a client. One test counts components through a table of function pointers;
// the other asks for the saved components on each save occasion and compares their type names, in
// order, with a written list. The members depend on their order of declaration: the world's
// options read the directory's path, and the scope needs the world. They are destroyed in reverse,
// so the directory outlives the world that was given its path.
class PlayerTemplate : public ::testing::Test {
 protected:
  PlayerTemplate() : world_(Options()), scope_(world_) {
    // The templates must be installed before Instantiate can find "Player" by name.
    GameModules::InstallTemplates(world_);
    player_ = world_.Instantiate("Player");
  }
  // Runs while the members are still being initialised, so it may use only dir_, the one member
  // that already exists at that point.
  engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.batchMode = true;
    o.noGraphics = true;
    o.persistentDataPath = dir_.path();
    return o;
  }
  test::TempDir dir_;
  engine::World world_;
  engine::World::Scope scope_;
  // Stays null if the template could not be built, so each test asserts on it before using it.
  engine::GameObject* player_ = nullptr;
};

// Counts instead of merely finding: a component added twice would satisfy a null check but gives 2
// here.
template <typename T>
size_t Count(const engine::GameObject& g) {
  return g.GetComponents<T>().size();
}

// Looks at the hull child alone, so sprites on other children do not disturb the count. A missing
// hull gives 0, which the table reports as an ordinary mismatch.
size_t HullSprites(const engine::GameObject& g) {
  engine::GameObject* hull = g.FindChild("Hull");
  return hull ? Count<render::SpriteRenderer>(*hull) : 0;
}

// The parts that draw are expected too, although the world is in batch mode without graphics:
// those two options alone do not strip the template.
TEST_F(PlayerTemplate, CarriesWhatTheServerAndTheClientNeedOnceEach) {
  ASSERT_NE(player_, nullptr);
  // Both the component rows and the hull's sprite fit this one signature, so a new requirement is
  // one more row.
  struct Need {
    const char* what;
    size_t (*count)(const engine::GameObject&);
  };
  const Need needs[] = {
      {"the networking layer's identity", &Count<net::NetworkIdentity>},
      // The account: login, profile, currencies, hit points and experience, premium time.
      {"PlayerIdentityOnline", &Count<PlayerIdentityOnline>},
      {"PlayerLoginDeadline", &Count<PlayerLoginDeadline>},
      {"PlayerShipProfileOnline", &Count<PlayerShipProfileOnline>},
      {"PlayerWalletOnline", &Count<PlayerWalletOnline>},
      {"PlayerStatsOnline", &Count<PlayerStatsOnline>},
      {"PlayerPremiumOnline", &Count<PlayerPremiumOnline>},
      {"AdminSystem", &Count<AdminSystem>},
      {"PlayerStatsTestInput", &Count<PlayerStatsTestInput>},
      // The session: its save, the offline ship, what the login loads one frame each.
      {"PlayerSessionSaveOnline", &Count<PlayerSessionSaveOnline>},
      {"PlayerOfflineKeeper", &Count<PlayerOfflineKeeper>},
      {"PlayerRankingStatsOnline", &Count<PlayerRankingStatsOnline>},
      {"PlayerRankOnline", &Count<PlayerRankOnline>},
      {"PlayerBattleRankOnline", &Count<PlayerBattleRankOnline>},
      {"PlayerShipSkinOnline", &Count<PlayerShipSkinOnline>},
      {"ShipSkinBonusManager", &Count<ShipSkinBonusManager>},
      {"PlayerCannonInventoryOnline", &Count<PlayerCannonInventoryOnline>},
      {"PlayerPirateInventoryOnline", &Count<PlayerPirateInventoryOnline>},
      {"PlayerShipInventoryOnline", &Count<PlayerShipInventoryOnline>},
      {"PlayerDeckOnline", &Count<PlayerDeckOnline>},
      {"PlayerLevelOnline", &Count<PlayerLevelOnline>},
      {"PlayerItemInventoryOnline", &Count<PlayerItemInventoryOnline>},
      // The ship at sea and what its mover and map change ask.
      {"MapLocationOnline", &Count<MapLocationOnline>},
      {"ShipNetworkSync", &Count<ShipNetworkSync>},
      {"ShipMovementInput", &Count<ShipMovementInput>},
      {"ShipMovement", &Count<ShipMovement>},
      {"MapTransitionOnline", &Count<MapTransitionOnline>},
      {"PlayerFreezeEffectOnline", &Count<PlayerFreezeEffectOnline>},
      {"PlayerDizzyEffectOnline", &Count<PlayerDizzyEffectOnline>},
      {"PlayerRepairOnline", &Count<PlayerRepairOnline>},
      // What a client shows and takes from its player.
      {"ShipLocalPrediction", &Count<ShipLocalPrediction>},
      {"ShipRemoteFollower", &Count<ShipRemoteFollower>},
      {"ShipSpriteController", &Count<ShipSpriteController>},
      {"ShipDistanceFade", &Count<ShipDistanceFade>},
      {"the hull's sprite", &HullSprites},
      {"PlayerHotkeyInput", &Count<PlayerHotkeyInput>},
  };
  // A non-fatal check, so one run names each row whose count is not exactly one, whether the part
  // is missing or doubled.
  for (const Need& n : needs) EXPECT_EQ(n.count(*player_), 1u) << n.what;
}

// The pointer is dereferenced so that typeid gives the component's real class; typeid of the
// pointer itself would give the same name for each entry.
std::vector<std::string> Names(const std::vector<SavedComponent*>& saved) {
  std::vector<std::string> out;
  for (const SavedComponent* c : saved) out.push_back(typeid(*c).name());
  return out;
}

// The names are produced by typeid, as in Names, because their spelling depends on the compiler;
// written-out strings would tie the test to one. The pack expands in the order of the arguments,
// so the list reads as the save order.
template <typename... T>
std::vector<std::string> NamesOf() {
  return {typeid(T).name()...};
}

TEST_F(PlayerTemplate, SavedComponentsWriteInTheOrderOfEachOccasion) {
  ASSERT_NE(player_, nullptr);
  using Session = PlayerSessionSaveOnline;
  using Ranking = PlayerRankingStatsOnline;
  using Skin = PlayerShipSkinOnline;
  using Wallet = PlayerWalletOnline;
  using Cannons = PlayerCannonInventoryOnline;
  using Sails = PlayerShipInventoryOnline;
  using Decks = PlayerDeckOnline;
  using Stats = PlayerStatsOnline;
  using Level = PlayerLevelOnline;
  using Castles = PlayerCastleOnline;
  using Skills = PlayerSkillTreeOnline;
  // A bonus-map run's wave and pause, saved between the stats and the level.
  using BonusMap = PlayerBonusMapOnline;
  // One save occasion with the full list of components that write on it, first writer first.
  struct Case {
    const char* occasion;
    SaveReason reason;
    std::vector<std::string> order;
  };
  // The occasions differ in content as well as order. A disconnect writes six components; an
  // offline release writes the same six and then the wallet, sails and decks. A takeover writes
  // ten, with the wallet fourth, straight after the skin. A restart writes twelve and is the only
  // one to include castles and skills. The session comes first on all four. A component that
  // starts or stops saving on an occasion needs its row changed here.
  const Case cases[] = {
      {"disconnect", SaveReason::Disconnect, NamesOf<Session, Ranking, Skin, Stats, BonusMap, Level>()},
      {"takeover", SaveReason::Takeover, NamesOf<Session, Ranking, Skin, Wallet, Cannons, BonusMap, Sails, Decks, Stats, Level>()},
      {"offline release", SaveReason::OfflineRelease, NamesOf<Session, Ranking, Skin, Stats, BonusMap, Level, Wallet, Sails, Decks>()},
      {"restart", SaveReason::Restart,
       NamesOf<Session, Cannons, Sails, Decks, Wallet, BonusMap, Ranking, Skin, Stats, Level, Castles, Skills>()},
  };
  // The whole list is compared, so a missing, extra or swapped writer fails, and the message names
  // the occasion.
  for (const Case& c : cases) EXPECT_EQ(Names(SavedComponentsOf(*player_, c.reason)), c.order) << c.occasion;
}

}  // namespace
}  // namespace tdw
