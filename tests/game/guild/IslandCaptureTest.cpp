// Islands changing hands on the server world the module list builds, with client worlds of
// the client scene: the capture when the last tower falls, the discount of the owners'
// online members, attack warnings, tag changes and the world map's owner lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/guild/GuildModule.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/GuildWorld.h"
#include "game/guild/IslandFixture.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/guild/PlayerGuildOnline.h"

namespace tdw {
namespace {

using test::Part;

constexpr int kIsland = 3;

class IslandCapture : public test::IslandFixture {
 protected:
  // Resolves the handles on each call and passes over towers that are gone, so an empty result
  // means that all have fallen. Towers are replaced after a capture, so ask again instead of
  // keeping the pointers.
  std::vector<IslandTowerIdentity*> Towers(int island = kIsland) {
    std::vector<IslandTowerIdentity*> out;
    for (const auto& h : M().spawnedTowers[island])
      if (auto* t = h.Get()) out.push_back(t);
    return out;
  }
  void WaitForTowers(int island = kIsland) {
    gw.w.StepUntil([&] { return Towers(island).size() == M().activeTowerSlots.size(); });
  }
  // Every tower of the island falls to `by`'s hits.
  void Sink(engine::GameObject* by, int island = kIsland) {
    engine::World::Scope s(gw.w.world());
    // Towers returns its own vector, so the loop isn't disturbed when a fall changes the island's
    // list. A hit of the tower's whole currentHp is just enough to sink it.
    for (IslandTowerIdentity* t : Towers(island)) t->ServerTakeHit(t->currentHp, by);
  }
};

// The cases run in a row on one island, each from the owner the last one left: nobody, Alpha,
// Beta, then nobody again. That is how the discount is seen both given and taken back.
TEST_F(IslandCapture, TheTopDamageGuildTakesTheIslandOrNoneWithOnlyGuildlessDamage) {
  GuildData* a = gw.Found(81, "Alpha", "AA", "Al");
  GuildData* b = gw.Found(82, "Beta", "BB", "Be");
  auto& ca = gw.w.AddClient(81, Scene, "Al");
  auto& cb = gw.w.AddClient(82, Scene, "Be");
  auto& loner = gw.w.AddClient(83, Scene, "Lone");
  engine::GameObject* shipA = Member(ca, a);
  engine::GameObject* shipB = Member(cb, b);
  engine::GameObject* lone = Member(loner, nullptr);
  std::vector<std::string> notices;
  auto sub = ViewEvent<ShortNotice>::Subscribe(*loner.world, [&](const ShortNotice& n) { notices.push_back(n.text); });
  WaitForTowers();
  struct Case {
    const char* what;
    int64_t damageA, damageB;
    engine::GameObject* lastHit;  // its own damage is credited too: a guildless ship
    int winner;
    std::string notice;
    int discountA, discountB;
  };
  // Damage is added for Alpha first, so Alpha wins the tie at 40,000; a single point more, 40,001,
  // gives the island to Beta. In the third case neither guild has damage, and the guildless hits
  // that sink the towers win it for nobody.
  const std::vector<Case> cases = {
      {"equal totals: the first to deal damage", 40000, 40000, lone, a->guildId,
       "5/1 Filo Adası [AA] tarafından ele geçirildi.", 3, 0},
      {"one more", 40000, 40001, lone, b->guildId, "5/1 Filo Adası [BB] tarafından ele geçirildi.", 0, 3},
      {"only guildless damage", 0, 0, lone, 0, "5/1 Filo Adası sahipsiz kaldı.", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    notices.clear();
    {
      engine::World::Scope s(gw.w.world());
      M().ServerAddDamage(kIsland, a->guildId, k.damageA);
      M().ServerAddDamage(kIsland, b->guildId, k.damageB);
    }
    const int previous = M().GetOwnerGuildId(kIsland);
    Sink(k.lastHit);
    EXPECT_TRUE(Towers().empty());
    const double fell = NetworkTimeNow();
    // The fall doesn't decide at once: 0.2 s later the old owner is still recorded, 0.4 s later
    // the winner is.
    gw.w.StepSeconds(0.2, 0.05);
    EXPECT_EQ(M().GetOwnerGuildId(kIsland), previous) << "not decided yet";
    gw.w.StepSeconds(0.2, 0.05);
    EXPECT_EQ(M().GetOwnerGuildId(kIsland), k.winner) << "decided 0.3 s after the fall";
    EXPECT_EQ(M().islandCaptureTimestamps[kIsland] > 0, k.winner > 0);
    // The table has to be emptied at the decision. Beta's 40,001 from the second case would
    // otherwise win the third, where no guild does damage.
    EXPECT_TRUE(M().GetDamageTable(kIsland).empty());
    std::string slots;
    for (const auto& s : M().islandSlotData[kIsland]) slots += std::to_string(s.towerTier) + " ";
    EXPECT_EQ(slots, "0 -1 0 -1 0 -1 0 -1 0 -1 0 -1 ") << "the default layout again";
    EXPECT_NE(gw.Mirror(std::string(IslandManager::FolderName) + "/" + IslandManager::OwnersFile)
                  .find("3\t" + std::to_string(k.winner)),
              std::string::npos);
    gw.w.Sync();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), k.notice) << "every client hears the capture";
    gw.w.StepUntil([&] { return Towers().size() == M().activeTowerSlots.size(); });
    EXPECT_NEAR(NetworkTimeNow() - fell, 4.8, 0.35) << "new towers stand about 4.8 s after the fall";
    for (IslandTowerIdentity* t : Towers()) EXPECT_EQ(t->ownerGuildId, k.winner);
    gw.w.StepSeconds(0.1, 0.02);  // the respawn ends, and the island's evaluation with it
    // The online members of the old and the new owner have their discount changed.
    EXPECT_EQ(Part<PlayerGuildOnline>(shipA)->guildMarketDiscountPercent.Value(), k.discountA);
    EXPECT_EQ(Part<PlayerGuildOnline>(shipB)->guildMarketDiscountPercent.Value(), k.discountB);
  }
}

TEST_F(IslandCapture, DiscountGrowsByThreePercentPerIslandUpToNine) {
  GuildData* g = gw.Found(84, "Owners", "OW", "Own");
  for (int islands = 0; islands <= 4; ++islands) {
    // Owners are set straight in the map, one more island per round: three give 9 %, and the
    // fourth adds nothing.
    for (int id = 1; id <= islands; ++id) M().islandOwners[id] = g->guildId;
    const float expected[] = {0.0f, 0.03f, 0.06f, 0.09f, 0.09f};
    EXPECT_FLOAT_EQ(M().GetGuildMarketDiscount(g->guildId), expected[islands]) << islands << " islands";
  }
  // An island without an owner can be recorded with 0, so 0 must not count as a guild that owns
  // it.
  EXPECT_EQ(M().GetOwnedIslandCount(0), 0);
  EXPECT_FLOAT_EQ(M().GetGuildMarketDiscount(0), 0.0f);
}

TEST_F(IslandCapture, WarningsRepeatEveryFiveMinutesAndEndTwoMinutesAfterTheLastAttack) {
  GuildData* owner = gw.Found(85, "Keepers", "KP", "Keep");
  GuildData* raiders = gw.Found(86, "Raiders", "RD", "Raid");
  auto& keeper = gw.w.AddClient(85, Scene, "Keep");
  Member(keeper, owner);
  M().islandOwners[kIsland] = owner->guildId;
  std::vector<double> warned;
  auto sub = ViewEvent<ShortNotice>::Subscribe(*keeper.world, [&](const ShortNotice& n) {
    if (n.text == "⚠ 5/1 filo adanız saldırı altında.") warned.push_back(NetworkTimeNow());
  });
  const double start = NetworkTimeNow();
  auto attack = [&](int guild, int island = kIsland) {
    engine::World::Scope s(gw.w.world());
    M().ReportIslandAttack(island, guild);
  };
  // Attacks every 60 s for 11 minutes: warned at the first, then at 300 and 600 s.
  for (int minute = 0; minute <= 11; ++minute) {
    // Twelve attacks, at 0 to 660 s. Those at 0, 300 and 600 s warn; the ones between fall into
    // the five minutes after a warning and stay silent.
    attack(raiders->guildId);
    gw.w.StepSeconds(60, 0.5);
  }
  ASSERT_EQ(warned.size(), 3u);
  EXPECT_NEAR(warned[1] - warned[0], 300, 1.5);
  EXPECT_NEAR(warned[2] - warned[0], 600, 1.5);
  EXPECT_NEAR(warned[0] - start, 0, 1.5);
  // 121 s without an attack: the next hit warns at once.
  gw.w.StepSeconds(121 - 60, 0.5);
  // The loop already waited 60 s after its last attack, so 61 more make 121. This hit comes at 781
  // s, just 181 s after the warning at 600 s: it warns because the attack had ended, not because
  // five minutes had gone by.
  attack(raiders->guildId);
  gw.w.Sync();
  EXPECT_EQ(warned.size(), 4u);
  // Nobody is warned for an unowned island, a guildless attacker or the owner itself.
  gw.w.StepSeconds(125, 0.5);
  // The pause before these calls is over two minutes again, so an attack that counted would warn
  // at once. The silence is thus down to the island or the attacker, not to the repeat interval.
  attack(raiders->guildId, 4);
  attack(0);
  attack(owner->guildId);
  gw.w.Sync();
  EXPECT_EQ(warned.size(), 4u);
}

TEST_F(IslandCapture, ATagChangeRewritesTheTowersPrefixesAndTheOwnersFile) {
  GuildData* g = gw.Found(87, "Crew", "AB", "Crew");
  M().islandOwners[kIsland] = g->guildId;
  M().islandOwnerTags[kIsland] = "AB";
  WaitForTowers();
  // Spawned again with the owner and tag in place, so that the towers start with the [AB] prefix
  // which the refresh then has to replace.
  M().SpawnIsland(kIsland);
  gw.w.StepSeconds(0.5, 0.05);
  ASSERT_EQ(Towers().front()->towerName.Value(), "<color=yellow>[AB]</color> Gözcü Kulesi (1)");
  struct Case {
    std::string tag, name;
  };
  for (const Case& k : std::vector<Case>{{"CD", "<color=yellow>[CD]</color> Gözcü Kulesi (1)"}, {"", "Gözcü Kulesi (1)"}}) {
    SCOPED_TRACE(k.tag);
    {
      engine::World::Scope s(gw.w.world());
      M().ServerRefreshOwnerTagForGuild(g->guildId, k.tag);
    }
    EXPECT_EQ(Towers().front()->towerName.Value(), k.name);
    EXPECT_EQ(Towers().front()->ownerGuildTag.Value(), k.tag);
    EXPECT_EQ(M().GetOwnerTag(kIsland), k.tag);
    // The old tag has to be gone from the stored owners too, or a later load could bring it back.
    const std::string owners = gw.Mirror(std::string(IslandManager::FolderName) + "/" + IslandManager::OwnersFile);
    EXPECT_EQ(owners.find("AB"), std::string::npos) << owners;
  }
}

TEST_F(IslandCapture, TheWorldMapListsOwnedIslandsOneToTwentyFourWithTheirTags) {
  GuildData* g = gw.Found(88, "Mappers", "MP", "Map");
  // One entry per rule: 1 has its tag trimmed, 2 is owned by nobody and left out despite its tag,
  // 5 takes the guild's own tag, and 30 is past the last mapped island, 24.
  M().islandOwners = {{1, g->guildId}, {2, 0}, {5, g->guildId}, {30, g->guildId}};
  M().islandOwnerTags = {{1, " XY "}, {2, "NO"}, {5, ""}, {30, "ZZ"}};
  std::vector<int32_t> ids;
  std::vector<std::string> tags;
  M().GetWorldMapOwnerArrays(ids, tags);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(tags, (std::vector<std::string>{"XY", "MP"})) << "a blank stored tag takes the guild's";
  // A guildless player's request gets them; its client keeps them for the map.
  auto& c = gw.w.AddClient(89, Scene, "Guest");
  std::vector<int32_t> shown;
  auto sub = ViewEvent<WorldMapOwnersShown>::Subscribe(*c.world, [&](const WorldMapOwnersShown& e) {
    if (e.islandIds) shown = *e.islandIds;
  });
  Part<PlayerGuildOnline>(c.localPlayer())->CmdRequestWorldMapOwners();
  gw.w.Sync();
  EXPECT_EQ(shown, (std::vector<int32_t>{1, 5}));
}

TEST_F(IslandCapture, RequestsNamingNoIslandOrABadSlotMakeNoRecord) {
  GuildData* g = gw.Found(90, "Owners", "OW", "Own");
  M().islandOwners[kIsland] = g->guildId;
  // Island 99 is given to the guild on purpose: with ownership in order, the refusal has to come
  // from the island not existing.
  M().islandOwners[99] = g->guildId;
  WaitForTowers();
  // Saves first, so that changes still waiting to be written don't show up later as a difference
  // from `before`.
  M().ServerForceSaveNow();
  const std::string slotsFile = std::string(IslandManager::FolderName) + "/" + IslandManager::SlotsFile;
  const std::string before = gw.Mirror(slotsFile);
  struct Case {
    const char* what;
    int island, slot;
    const char* refusal;
  };
  // Slots run from 1 to 12, so 0 and 13 are the nearest values outside.
  for (const Case& k : std::vector<Case>{{"no such island", 99, 1, "Bu ada filona ait değil."},
                                         {"slot 0", kIsland, 0, "Kule verisi bulunamadı."},
                                         {"slot 13", kIsland, 13, "Kule verisi bulunamadı."}}) {
    SCOPED_TRACE(k.what);
    engine::World::Scope s(gw.w.world());
    std::string error;
    int64_t cost = 0;
    EXPECT_FALSE(M().ServerBuildOrChangeTower(g->guildId, k.island, k.slot, 0, error));
    EXPECT_EQ(error, k.refusal);
    EXPECT_FALSE(M().ServerRepairTower(g->guildId, k.island, k.slot, cost, error));
    EXPECT_EQ(error, k.refusal);
    EXPECT_FALSE(M().GetTowerSlotSnapshot(k.island, k.slot).hasTower);
  }
  // Indexing a map creates a missing entry; contains doesn't, so the check can't make the very
  // record it looks for.
  EXPECT_FALSE(M().islandSlotData.contains(99)) << "no table for an island that does not exist";
  for (const auto& s : M().islandSlotData[kIsland]) EXPECT_TRUE(s.slotIndex >= 1 && s.slotIndex <= 12);
  // Waits past the interval of the periodic save: a record made by a refused request would have
  // had its chance to reach the file by then.
  gw.w.StepSeconds(IslandManager::HpSaveInterval + 1);
  EXPECT_EQ(gw.Mirror(slotsFile), before);
}

}  // namespace
}  // namespace tdw
