// The nameplates and reload icons of the real player template, seen by two clients of the real
// server: the name, the guild tag with its colour, the icons' rules, and what the distance fade
// leaves to them when a ship goes out of sight and comes back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/combat/CombatRig.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/guild/view/GuildTagWorldUI.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/panels/world_icons/CannonReloadIconUI.h"
#include "game/panels/world_icons/NameplateLayout.h"
#include "game/panels/world_icons/RankIconWorldUI.h"
#include "game/panels/world_icons/WorldNameplateLock.h"
#include "game/maps/WorldBlocker.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/ShipDistanceFade.h"
#include "render/Graphics.h"
#include "render/SpriteRenderer.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using test::CombatShip;
using test::On;
using Client = test::PlayerWorld::Client;

class ShipWorldIcons : public ::testing::Test {
 protected:
  ShipWorldIcons() {
    // The clients read the rank picture from their resource folder.
    const auto icons = rig.w.dir().path() / "res" / "Items" / "Icons";
    std::filesystem::create_directories(icons);
    std::filesystem::copy_file(engine::SourceDataDir() / "Items" / "Icons" / "powder.png", icons / "powder.png");
    // And the reload icons' pictures.
    const auto worldIcons = rig.w.dir().path() / "res" / "WorldIcons";
    std::filesystem::create_directories(worldIcons);
    for (const char* f : {"cannon_icon.png", "harpoon_icon.png", "reload_arrow.png"})
      std::filesystem::copy_file(engine::SourceDataDir() / "WorldIcons" / f, worldIcons / f);
    a = &rig.w.AddClient(301, rig.Scene(), "Gunner");
    b = &rig.w.AddClient(302, rig.Scene(), "Drifter");
    shipA = test::CombatOf(rig.w.ServerShipOf(*a));
    shipB = test::CombatOf(rig.w.ServerShipOf(*b));
    rig.Veteran(shipA.go);
    rig.Veteran(shipB.go);
    rig.Place(shipA, {0, 0});
    rig.Place(shipB, {3, 0});
    // The accounts' guilds (none) are applied first; the tests set their own guild fields.
    rig.w.StepUntil([&] {
      return shipA.go->GetComponent<PlayerGuildOnline>()->guildDataLoaded &&
             shipB.go->GetComponent<PlayerGuildOnline>()->guildDataLoaded;
    });
    rig.w.Sync();
  }
  // The ship as the client sees it.
  static GameObject* Seen(const Client& c, const CombatShip& s) {
    return &On<PlayerStatsOnline>(c, s.go)->gameObject();
  }
  template <typename T>
  static T* Under(GameObject* ship, const char* path) {
    GameObject* g = ship->FindChild(path);
    return g ? g->GetComponent<T>() : nullptr;
  }
  static bool Shown(GameObject* ship, const char* path) {
    auto* r = Under<render::SpriteRenderer>(ship, path);
    return r && r->enabled() && r->gameObject().activeInHierarchy();
  }
  void SetGuild(const CombatShip& s, int id, const std::string& tag, const std::string& enemies = "",
                const std::string& friends = "") {
    engine::World::Scope scope(rig.w.world());
    auto* g = s.go->GetComponent<PlayerGuildOnline>();
    g->guildId = id;
    g->guildTag = tag;
    g->enemyTagsSync = enemies;
    g->friendTagsSync = friends;
  }
  void Move(const CombatShip& s, engine::Vec2 offset) {
    rig.Place(s, offset);
    rig.w.StepSeconds(2, 1.0 / 60);
  }

  test::CombatRig rig;
  Client* a = nullptr;
  Client* b = nullptr;
  CombatShip shipA, shipB;
};

TEST_F(ShipWorldIcons, NameplatesShowNamesAndOnlyTheOwnShipItsReloadIconAfterAFade) {
  GameObject* bOnA = Seen(*a, shipB);
  GameObject* aOnA = a->localPlayer();
  // The template gives every client ship the nameplate and both reload icons.
  auto* layout = Under<NameplateLayout>(bOnA, "Nameplate");
  ASSERT_NE(layout, nullptr);
  ASSERT_NE(Under<WorldNameplateLock>(bOnA, "Nameplate"), nullptr);
  EXPECT_EQ(layout->nameText.Get(), bOnA->FindChild("Nameplate/NameText"));
  ASSERT_NE(Under<CannonReloadIconUI>(aOnA, "CannonReloadIcon"), nullptr);
  ASSERT_NE(Under<HarpoonReloadIconUI>(aOnA, "HarpoonReloadIcon"), nullptr);
  EXPECT_EQ(shipA.go->FindChild("Nameplate"), nullptr) << "the dedicated server builds none of it";
  EXPECT_EQ(Under<ui::Text>(bOnA, "Nameplate/NameText")->text, "Drifter");
  EXPECT_EQ(Under<ui::Text>(bOnA, "Nameplate/IdText")->text, "ID/302");
  EXPECT_FALSE(bOnA->FindChild("Nameplate/GuildTag")->activeSelf()) << "no guild, no tag";

  // B's guild is on A's enemy list; B's tag shows under B's ship in red, A's own in gold.
  SetGuild(shipA, 7, "BLU", "ARX");
  SetGuild(shipB, 9, "ARX");
  rig.w.Sync();
  auto* tagOfB = Under<ui::Text>(bOnA, "Nameplate/GuildTag");
  EXPECT_TRUE(tagOfB->gameObject().activeSelf());
  EXPECT_EQ(tagOfB->text, "[ARX]");
  EXPECT_EQ(tagOfB->color, GuildTagWorldUI::ColorEnemy);
  EXPECT_EQ(Under<ui::Text>(aOnA, "Nameplate/GuildTag")->color, GuildTagWorldUI::ColorNormal);
  rig.w.Step(2);
  EXPECT_LT(tagOfB->transform().localPosition.x, 0) << "the tag stands left of the name";

  // B holds a daily rank as A sees it (its picture is in A's data), no battle rank.
  ASSERT_TRUE(RankDatabase::EnsureLoaded(*a->world)) << "the shipped tier table";
  On<PlayerRankOnline>(*a, shipB.go)->rankId = 19;
  rig.w.StepSeconds(1, 1.0 / 60);
  ASSERT_TRUE(Shown(bOnA, "Nameplate/RankIcon"));
  EXPECT_FALSE(Shown(bOnA, "Nameplate/BattleRankIcon"));

  // Both ships fire at each other: each client shows the reload icon on its own ship only.
  rig.Equip(shipA, "cannon_bronze", 2);
  rig.Equip(shipB, "cannon_bronze", 2);
  On<PlayerTargeting>(*a, shipA.go)->currentTarget = bOnA;
  On<PlayerTargeting>(*b, shipB.go)->currentTarget = Seen(*b, shipA);
  rig.Attack(shipA, shipB);
  rig.Attack(shipB, shipA);
  ASSERT_TRUE(rig.w.StepUntil([&] { return Shown(aOnA, "CannonReloadIcon/CannonIcon"); }));
  ASSERT_TRUE(rig.w.StepUntil([&] { return Shown(b->localPlayer(), "CannonReloadIcon/CannonIcon"); }));
  EXPECT_FALSE(Shown(bOnA, "CannonReloadIcon/CannonIcon"));
  EXPECT_FALSE(Shown(Seen(*b, shipA), "CannonReloadIcon/CannonIcon"));
  {
    engine::World::Scope scope(rig.w.world());
    shipA.combat->ServerForceStopAttack();
    shipB.combat->ServerForceStopAttack();
  }

  // B sails out of A's sight and back: its hull and nameplate go and come back, and what the
  // icons hide by their own rules stays hidden.
  Move(shipB, {14, 0});
  ASSERT_EQ(Seen(*a, shipB), bOnA) << "still spawned on A";
  EXPECT_EQ(bOnA->GetComponent<ShipDistanceFade>()->CurrentDistanceFadeAlpha(), 0);
  EXPECT_FALSE(bOnA->FindChild("Nameplate")->activeSelf());
  EXPECT_FALSE(Shown(bOnA, "Hull"));
  Move(shipB, {3, 0});
  EXPECT_EQ(bOnA->GetComponent<ShipDistanceFade>()->CurrentDistanceFadeAlpha(), 1);
  EXPECT_TRUE(Shown(bOnA, "Hull"));
  EXPECT_TRUE(bOnA->FindChild("Nameplate")->activeSelf());
  for (const char* hidden : {"CannonReloadIcon/CannonIcon", "CannonReloadIcon/ReloadArrow",
                             "HarpoonReloadIcon/HarpoonIcon", "HarpoonReloadIcon/ReloadArrow",
                             "Nameplate/BattleRankIcon"})
    EXPECT_FALSE(Shown(bOnA, hidden)) << hidden;
  EXPECT_TRUE(Shown(bOnA, "Nameplate/RankIcon")) << "the rank it holds shows again";
  EXPECT_TRUE(Under<ui::Text>(bOnA, "Nameplate/GuildTag")->gameObject().activeInHierarchy());

  // The same when B turns invisible and visible again.
  for (bool on : {true, false}) {
    {
      engine::World::Scope scope(rig.w.world());
      shipB.go->GetComponent<PlayerItemInventoryOnline>()->ServerSetInvisible(on);
    }
    rig.w.StepSeconds(1, 1.0 / 60);
    EXPECT_EQ(Shown(bOnA, "Hull"), !on);
  }
  for (const char* hidden : {"CannonReloadIcon/CannonIcon", "CannonReloadIcon/ReloadArrow",
                             "HarpoonReloadIcon/HarpoonIcon", "Nameplate/BattleRankIcon"})
    EXPECT_FALSE(Shown(bOnA, hidden)) << hidden << " after invisibility";
  EXPECT_TRUE(Shown(bOnA, "Nameplate/RankIcon"));
}

TEST_F(ShipWorldIcons, EveryShipOfAClientShowsTheReloadPicturesLoadedOnceByThatClient) {
  GameObject* aOnA = a->localPlayer();
  GameObject* bOnA = Seen(*a, shipB);
  GameObject* bOnB = b->localPlayer();
  auto sprite = [](GameObject* ship, const char* path) { return Under<render::SpriteRenderer>(ship, path)->sprite; };
  for (const auto& [path, picture] : {std::pair{"CannonReloadIcon/CannonIcon", "WorldIcons/cannon_icon"},
                                      std::pair{"HarpoonReloadIcon/HarpoonIcon", "WorldIcons/harpoon_icon"},
                                      std::pair{"CannonReloadIcon/ReloadArrow", "WorldIcons/reload_arrow"},
                                      std::pair{"HarpoonReloadIcon/ReloadArrow", "WorldIcons/reload_arrow"}}) {
    SCOPED_TRACE(path);
    ASSERT_NE(sprite(aOnA, path), nullptr);
    EXPECT_EQ(sprite(aOnA, path)->name, picture);
    EXPECT_EQ(sprite(bOnA, path), sprite(aOnA, path)) << "the second ship of a client takes the picture it loaded";
    ASSERT_NE(sprite(bOnB, path), nullptr);
    EXPECT_EQ(sprite(bOnB, path)->name, picture);
    EXPECT_NE(sprite(bOnB, path), sprite(aOnA, path)) << "each client world loads its own";
  }
  EXPECT_EQ(sprite(aOnA, "CannonReloadIcon/ReloadArrow"), sprite(aOnA, "HarpoonReloadIcon/ReloadArrow"));
  EXPECT_NE(sprite(aOnA, "CannonReloadIcon/CannonIcon")->texture(), sprite(aOnA, "HarpoonReloadIcon/HarpoonIcon")->texture());
}

TEST_F(ShipWorldIcons, GuildTagColoursFollowTheLocalPlayersLists) {
  auto* tagOfB = Under<ui::Text>(Seen(*a, shipB), "Nameplate/GuildTag");
  ASSERT_NE(tagOfB, nullptr);
  struct Case {
    const char* what;
    int ownId;
    const char *ownTag, *enemies, *friends, *theirTag;
    render::Color shown;
  };
  const Case cases[] = {
      {"an enemy, blanks around the entry", 7, "BLU", "XYZ,  ARX ", "", "ARX", GuildTagWorldUI::ColorEnemy},
      {"a friend", 7, "BLU", "", "QQ,ARX", "ARX", GuildTagWorldUI::ColorFriend},
      {"in both lists: the enemy wins", 7, "BLU", "ARX", "ARX", "ARX", GuildTagWorldUI::ColorEnemy},
      {"case counts", 7, "BLU", "arx", "", "ARX", GuildTagWorldUI::ColorNormal},
      {"a guild mate", 7, "ARX", "ARX", "", "ARX", GuildTagWorldUI::ColorNormal},
      {"no own guild: the lists do not count", 0, "", "ARX", "", "ARX", GuildTagWorldUI::ColorNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetGuild(shipA, c.ownId, c.ownTag, c.enemies, c.friends);
    SetGuild(shipB, 9, c.theirTag);
    rig.w.Sync();
    EXPECT_EQ(tagOfB->color, c.shown);
  }
  // Markup in a tag is shown as written.
  SetGuild(shipB, 9, "<b>");
  rig.w.Sync();
  EXPECT_EQ(tagOfB->renderedText(), "[<b>]");
  SetGuild(shipB, 0, "");
  rig.w.Sync();
  EXPECT_FALSE(tagOfB->gameObject().activeSelf()) << "the guild left: the tag hides";
}

// Two ships drawn headless to PNG for a person to look at: each with its nameplate (rank icon,
// guild tag, name, battle-rank icon, account id) and the own ship with its reload icon while it
// fires at the other.
TEST(ShipWorldIconsPicture, TwoShipsWithNameplatesAndTheReloadIcon) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no calendar over the ships
  rig.StartClient(800, 480);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  ASSERT_TRUE(rig.StepUntil(
      [&] { return rig.ServerShip()->GetComponent<PlayerCannonInventoryOnline>()->loadedForAccount(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  engine::GameObject* other = nullptr;
  engine::Vec2 open;
  {
    engine::World::Scope scope(*rig.server);
    // On a map where players fight, both past novice protection.
    rig.ServerShip()->GetComponent<MapLocationOnline>()->ServerSetMap(test::CombatRig::kPvpMap, 1);
    open = WorldBlocker::GetNearestWater(rig.OnMap(test::CombatRig::kPvpMap, 1, {60, 70}));
    rig.ServerShip()->transform().SetPosition({open.x, open.y, 0});
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
    other = rig.SpawnOtherShip(test::CombatRig::kPvpMap, 1, {open.x + 2.6f, open.y + 0.4f});
    ASSERT_TRUE(other);
    other->GetComponent<PlayerShipProfileOnline>()->ServerApplyLoginInfo("Drifter", 302);
  }
  // The accounts' guilds (none) are applied first; the picture's guild fields come after.
  ASSERT_TRUE(rig.StepUntil([&] {
    return rig.ServerShip()->GetComponent<PlayerGuildOnline>()->guildDataLoaded &&
           other->GetComponent<PlayerGuildOnline>()->guildDataLoaded;
  }));
  {
    engine::World::Scope scope(*rig.server);
    auto* mine = rig.ServerShip()->GetComponent<PlayerGuildOnline>();
    mine->guildId = 7;
    mine->guildTag = "BLU";
    mine->enemyTagsSync = "ARX";
    auto* theirs = other->GetComponent<PlayerGuildOnline>();
    theirs->guildId = 9;
    theirs->guildTag = "ARX";
    for (engine::GameObject* ship : {rig.ServerShip(), other})
      ship->GetComponent<PlayerLevelOnline>()->currentLevel = PlayerLevelOnline::NoviceMaxLevel + 1;
    auto* cannons = rig.ServerShip()->GetComponent<PlayerCannonInventoryOnline>();
    ASSERT_TRUE(cannons->ServerAddCannonToDepot("cannon_bronze", 2));
    cannons->ServerEquipCannon("cannon_bronze", 2);
  }
  rig.Step(90);
  {
    engine::World::Scope scope(*rig.server);
    rig.ServerShip()->GetComponent<PlayerCombatOnline>()->ServerStartAutoAttack(other, false);
  }
  rig.Step(10);
  engine::GameObject* otherOnClient = nullptr;
  {
    engine::World::Scope scope(*rig.client);
    auto* id = rig.C().FindSpawned(other->GetComponent<net::NetworkIdentity>()->netId());
    ASSERT_TRUE(id) << "the second ship reaches the client";
    otherOnClient = id->Owner();
    rig.ClientShip()->GetComponent<PlayerTargeting>()->currentTarget = otherOnClient;
    // Ranks as the client knows them.
    ASSERT_TRUE(RankDatabase::EnsureLoaded(*rig.client)) << "the shipped tier table";
    ASSERT_TRUE(BattleRankDatabase::EnsureLoaded(*rig.client)) << "the shipped battle-rank ladder";
    for (engine::GameObject* ship : {rig.ClientShip(), otherOnClient}) {
      ship->GetComponent<PlayerRankOnline>()->rankId = 19;
      ship->GetComponent<PlayerBattleRankOnline>()->battleRankId = 3;
      for (auto* icon : ship->GetComponentsInChildren<RankIconWorldUI>(true)) icon->Refresh();
      for (auto* icon : ship->GetComponentsInChildren<BattleRankWorldIconUI>(true)) icon->Refresh();
    }
  }
  rig.Step(20);
  auto* g = render::Graphics::Of(*rig.client);
  ASSERT_TRUE(g);
  std::shared_ptr<render::Texture> shot;
  {
    engine::World::Scope scope(*rig.client);
    rig.Cam().orthographicSize = 3.2f;
    const engine::Vec3 own = rig.ClientShip()->transform().position();
    rig.Cam().transform().SetPosition({own.x + 1.3f, own.y - 0.2f, rig.Cam().transform().position().z});
    g->RenderFrame();
    auto dir = std::filesystem::temp_directory_path() / "tidewatch-world-icons";
    std::filesystem::create_directories(dir);
    std::printf("picture: %s\n", (dir / "two-ships-nameplates.png").string().c_str());
    EXPECT_TRUE(g->SaveScreenshot(dir / "two-ships-nameplates.png"));
    shot = g->renderer().Capture();
  }
  ASSERT_TRUE(shot);
  auto at = [&](engine::GameObject* ship, const char* path) {
    engine::GameObject* part = ship->FindChild(path);
    const engine::Vec2 p = rig.Cam().WorldToScreenPoint(part->transform().position());
    return shot->GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  auto* ownIcon = rig.ClientShip()->FindChild("CannonReloadIcon/CannonIcon")->GetComponent<render::SpriteRenderer>();
  EXPECT_TRUE(ownIcon->enabled()) << "the own ship fires";
  EXPECT_FALSE(otherOnClient->FindChild("CannonReloadIcon/CannonIcon")->GetComponent<render::SpriteRenderer>()->enabled());
  // The name is drawn in white over the sea under each ship.
  for (engine::GameObject* ship : {rig.ClientShip(), otherOnClient}) {
    engine::GameObject* name = ship->FindChild("Nameplate/NameText");
    const engine::Vec2 c = rig.Cam().WorldToScreenPoint(name->transform().position());
    int white = 0;
    for (int dy = -8; dy <= 8; ++dy)
      for (int dx = -40; dx <= 40; ++dx) {
        const auto px = shot->GetPixel32(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
        white += px.r > 220 && px.g > 220 && px.b > 220;
      }
    EXPECT_GT(white, 20) << ship->name();
  }
  // The enemy guild's tag in red left of its name.
  const engine::Vec2 tagAt =
      rig.Cam().WorldToScreenPoint(otherOnClient->FindChild("Nameplate/GuildTag")->transform().position());
  int red = 0;
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -20; dx <= 20; ++dx) {
      const auto px = shot->GetPixel32(static_cast<int>(tagAt.x) + dx, static_cast<int>(tagAt.y) + dy);
      red += px.r > 200 && px.g < 80 && px.b < 80;
    }
  EXPECT_GT(red, 10);
  // The cannon icon over the end of the own ship's bar: grey iron, not blue sea.
  const auto icon = at(rig.ClientShip(), "CannonReloadIcon/CannonIcon");
  EXPECT_LT(icon.b, icon.r + 30);
}

}  // namespace
}  // namespace tdw
