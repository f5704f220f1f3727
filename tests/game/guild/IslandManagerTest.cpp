// The island registry on the server world the module list builds: the slot table's default
// layout, both island files (forms, rescale, ".bak", failed writes), the delayed and forced
// slot saves, and building, completion and repair with the test's clocks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/guild/GuildIslands.h"
#include "game/guild/IslandRuntime.h"
#include "game/maps/WorldBlocker.h"
#include "physics/PolygonCollider2D.h"
#include "game/common/GameEvent.h"
#include "game/guild/GuildWorld.h"
#include "game/guild/IslandFixture.h"
#include "game/guild/IslandManager.h"

namespace tdw {
namespace {

// Tests the registry through its own tables and its two files. File() gives a real path for
// renaming or deleting, while Read and Write name a file relative to the guild world's mirror
// helpers. M() is fetched again at every use, so no reference to the registry is kept across a
// restart.
class Islands : public test::IslandFixture {
 protected:
  std::filesystem::path Folder() { return gw.w.dir().path() / "data" / IslandManager::FolderName; }
  std::filesystem::path File(const char* name) { return Folder() / name; }
  std::string Read(const char* name) { return gw.Mirror(std::string(IslandManager::FolderName) + "/" + name); }
  void Write(const char* name, const std::string& text) {
    gw.WriteMirror(std::string(IslandManager::FolderName) + "/" + name, text);
  }
  // Renders an island's slots as "slot:tier:hp", with "b" while building and "r" while repairing,
  // and a space after every slot, so expected strings must end with a space too. An empty slot 2
  // reads "2:-1:0 ". The lookup uses operator[], so it does not create the default layout;
  // EnsureIslandSlotData or a load has to come first.
  std::string Slots(int island) {
    std::string out;
    for (const auto& s : M().islandSlotData[island])
      out += std::to_string(s.slotIndex) + ":" + std::to_string(s.towerTier) + ":" + std::to_string(s.currentHp) +
             (s.isBuilding ? "b" : "") + (s.isRepairing ? "r" : "") + " ";
    return out;
  }
  // Looks the maximum up at call time, so expectations follow the shipped balance values. The
  // result is dereferenced unchecked: pass a defined tier, 0 to 2.
  int32_t MaxHp(int tier) { return M().GetTowerDataDefinition(tier)->maxHp; }
};

TEST_F(Islands, ShippedTiersRiseAndTheRepairStartStaysBelowTheirCost) {
  const auto& tiers = M().towerDataDefinitions;
  ASSERT_EQ(tiers.size(), 3u);
  // Position must equal tier: other tests here edit towerDataDefinitions[1] and [2] directly as
  // tiers 1 and 2.
  for (size_t i = 0; i < tiers.size(); ++i) EXPECT_EQ(tiers[i].towerTier, static_cast<int>(i));
  for (size_t i = 1; i < tiers.size(); ++i) {
    EXPECT_GT(tiers[i].maxHp, tiers[i - 1].maxHp);
    EXPECT_GT(tiers[i].damage, tiers[i - 1].damage);
    EXPECT_GT(tiers[i].goldCost, tiers[i - 1].goldCost);
    EXPECT_GT(tiers[i].buildMinutes, tiers[i - 1].buildMinutes);
    // The loop starts at 1, so the repair start is compared with the costs of tiers 1 and 2; tier
    // 0 is not held to this rule.
    EXPECT_LT(M().repairStartGoldCost, tiers[i].goldCost);
  }
  EXPECT_EQ(M().GetMaxTowerTier(), 2);
}

TEST_F(Islands, DefaultLayoutMissingSlotsAndTheDelayedAndForcedSaves) {
  const int full0 = MaxHp(0);
  M().EnsureIslandSlotData(5);
  const std::string z = std::to_string(full0);
  // Odd slots start with a full tier 0 tower and even slots start empty, which is tier -1 with 0
  // HP. The build tests rely on this: slot 1 is occupied and slot 2 is free.
  EXPECT_EQ(Slots(5), "1:0:" + z + " 2:-1:0 3:0:" + z + " 4:-1:0 5:0:" + z + " 6:-1:0 7:0:" + z + " 8:-1:0 9:0:" + z +
                          " 10:-1:0 11:0:" + z + " 12:-1:0 ");
  // Held by reference, so the checks below see the registry's own list after it is repaired in
  // place. Erasing entry 3 removes slot 4, and the new slot 4 must return to that entry rather
  // than to the end.
  auto& list = M().islandSlotData[5];
  list.erase(list.begin() + 3);
  M().EnsureIslandSlotData(5);
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list[3].slotIndex, 4) << "inserted in order";

  // A hit-point change reaches the file within 10 s, not at once.
  M().ServerUpdateSlotHp(5, 1, 1234);
  gw.w.StepSeconds(5);
  EXPECT_EQ(Read(IslandManager::SlotsFile).find("5\t1\t0\t1234\t"), std::string::npos);
  // 5 s and 5.5 s make 10.5 s since the change, just past the 10 s limit.
  gw.w.StepSeconds(5.5);
  // The full row has eight tab-separated columns: island, slot, tier, HP, building, finish time,
  // repairing, and the maximum HP the row was written against.
  EXPECT_NE(Read(IslandManager::SlotsFile).find("5\t1\t0\t1234\tFalse\t0\tFalse\t" + z + "\n"), std::string::npos);
  // A forced save writes at once and starts the 10 s again.
  M().ServerUpdateSlotHp(5, 1, 999);
  // Only 4 s have passed, so the delayed save is not due and the row with 999 must come from the
  // forced one.
  gw.w.StepSeconds(4);
  M().ServerForceSaveNow();
  EXPECT_NE(Read(IslandManager::SlotsFile).find("5\t1\t0\t999\t"), std::string::npos);
  EXPECT_FALSE(M().hpSaveDirty);
  EXPECT_EQ(M().hpSaveTimer, 0.0f);
  // The server's quit writes a pending change.
  M().ServerUpdateSlotHp(5, 1, 777);
  // No frame runs between the change to 777 and the quit, so the delayed save has no chance to
  // write it first.
  gw.w.world().RunQuit();
  EXPECT_NE(Read(IslandManager::SlotsFile).find("5\t1\t0\t777\t"), std::string::npos);
}

TEST_F(Islands, FilesLoadTheirFormsRescaleAndFallBackToTheBackup) {
  // Three row forms in one file: five columns ending in a capture time, three columns with a tag,
  // and two columns without one. The blank line and the row whose island is not a number must be
  // skipped without losing the rows after them, and the carriage return must not end up in the tag
  // "XY".
  Write(IslandManager::OwnersFile, "3\t12\t1\tABC\t1700000000\n\n7\t12\tXY\r\n8\t5\nx\t9\n");
  const int full1 = MaxHp(1);
  // Rows of four, seven and eight columns, with the booleans in mixed case. Slot 4 is half of its
  // recorded maximum, 2,500,000 of 5,000,000, and is still under construction, so it must come out
  // rescaled from that recorded maximum and keep its "b".
  Write(IslandManager::SlotsFile,
        "3\t1\t1\t2500000\n3\t2\t1\t4000000\tfalse\t0\tfalse\t" + std::to_string(full1) +
            "\n3\t3\t1\t0\tFALSE\t0\tFALSE\n\n3\t4\t0\t2500000\tTrUe\t1800000300\tfalse\t5000000\r\n");
  M().ServerLoadOwners();
  M().ServerLoadSlotData();
  EXPECT_EQ(M().islandOwners, (std::map<int32_t, int32_t>{{3, 12}, {7, 12}, {8, 5}}));
  EXPECT_EQ(M().islandOwnerTags[7], "XY");
  EXPECT_EQ(M().islandOwnerTags[8], "");
  EXPECT_EQ(M().islandCaptureTimestamps[3], 1700000000);
  EXPECT_EQ(M().GetIslandTowerTier(3), 1);
  // Island 7 has an owner row but no slot rows, and it reports the default tier.
  EXPECT_EQ(M().GetIslandTowerTier(7), M().defaultTowerTier);
  // Tier 1 against the legacy 10,000,000: 2,500,000 becomes a quarter of today's maximum;
  // a line written against today's maximum and a slot at 0 HP stay.
  EXPECT_EQ(Slots(3), "1:1:" + std::to_string(full1 / 4) + " 2:1:4000000 3:1:0 4:0:" +
                          std::to_string(IslandRules::RescaledHp(2500000, 5000000, MaxHp(0))) + "b ");
  // Nothing is saved explicitly after the load, so the load itself has rewritten the file. The new
  // row carries today's maximum in its last column, which is what keeps a row from being rescaled
  // again, as slot 2 shows.
  EXPECT_NE(Read(IslandManager::SlotsFile).find("3\t1\t1\t" + std::to_string(full1 / 4) + "\tFalse\t0\tFalse\t" +
                                                std::to_string(full1) + "\n"),
            std::string::npos)
      << "rewritten with eight columns";

  // A missing file is read from its backup.
  std::filesystem::rename(File(IslandManager::OwnersFile), AtomicFileUtility::BakPath(File(IslandManager::OwnersFile).string()));
  M().ServerLoadOwners();
  EXPECT_EQ(M().islandOwners.size(), 3u);

  // A failed write is logged, the table kept, and the next save writes it again.
  std::filesystem::remove_all(Folder());
  // A plain file at the folder's path makes it impossible to create the slot file beneath it, so
  // the save has to fail.
  test::WriteText(Folder(), "a file where the folder belongs");
  const int failures = M().slotSaveFailures;
  M().ServerSaveSlotData();
  EXPECT_EQ(M().slotSaveFailures, failures + 1);
  std::filesystem::remove(Folder());
  M().ServerSaveSlotData();
  // The folder was deleted along with its files, so slot 2's 4,000,000 can only have come from the
  // table in memory.
  EXPECT_NE(Read(IslandManager::SlotsFile).find("3\t2\t1\t4000000\t"), std::string::npos);
}

TEST_F(Islands, BuildingRefusalsInOrderAndCompletion) {
  // Ownership is set directly in the table; no guild 12 is founded, as the registry calls below
  // take just the guild's id.
  M().islandOwners[5] = 12;
  std::string error;
  // Gives an empty string on success and the refusal text otherwise, so text left in `error` by an
  // earlier refusal cannot be mistaken for a new one.
  auto build = [&](int slot, int tier) { return M().ServerBuildOrChangeTower(12, 5, slot, tier, error) ? "" : error; };
  const std::string empty = "Önce adadaki boş kule slotlarını doldurmalısın. Tüm slotlar dolmadan mevcut kuleler geliştirilemez.";
  EXPECT_EQ(M().ServerBuildOrChangeTower(13, 5, 2, 1, error), false);
  EXPECT_EQ(error, "Bu ada filona ait değil.");
  EXPECT_EQ(build(2, 9), "Kule verisi bulunamadı.");
  // Slot 1 already holds tier 0 from the default layout. The same-tier answer comes before the
  // empty-slot rule: the even slots are still empty here, yet that is not the text given.
  EXPECT_EQ(build(1, 0), "Bu kule zaten seçili.");
  EXPECT_EQ(build(1, 1), empty) << "a built tower waits for the empty slots";
  // Every empty slot is built; a construction also blocks changes until it finishes.
  for (int slot : {2, 4, 6, 8, 10, 12}) EXPECT_EQ(build(slot, 0), "") << slot;
  EXPECT_EQ(build(1, 1), empty);
  // The finish time is absolute, in Unix seconds: the clock's start plus 60 for every build
  // minute. That is why it can be stored in the file and still hold after a restart.
  EXPECT_EQ(M().GetIslandSlotData(5, 2)->buildFinishTime, static_cast<double>(test::PlayerWorld::kStartUnix + 60 * M().GetTowerDataDefinition(0)->buildMinutes));
  // The wall clock is moved by hand, apart from the frames. Completion also needs a periodic check
  // to run, and 5.2 s of frames is enough to reach one.
  gw.w.world().utc().Advance(std::chrono::minutes(M().GetTowerDataDefinition(0)->buildMinutes));
  gw.w.StepSeconds(5.2);
  EXPECT_TRUE(M().AreAllIslandSlotsBuilt(5));
  EXPECT_EQ(M().GetIslandSlotData(5, 2)->currentHp, MaxHp(0));
  // One hit point short of the maximum, no change; at full HP a change starts.
  M().ServerUpdateSlotHp(5, 1, MaxHp(0) - 1);
  EXPECT_EQ(build(1, 1), "Kulenin canı tam dolu olmadan geliştirilemez. Önce tamir et.");
  // The price is flat: a single missing hit point costs the same 1,000,000 to start repairing as
  // 250,000 missing ones do elsewhere in this file.
  EXPECT_EQ(M().GetTowerSlotSnapshot(5, 1).repairGoldCost, 1'000'000);
  M().ServerUpdateSlotHp(5, 1, MaxHp(0));
  // Changes the registry's own definition, so the next construction is due the moment it starts
  // and the clock need not be moved.
  M().towerDataDefinitions[1].buildMinutes = 0;
  EXPECT_EQ(build(1, 1), "");
  // Entry 0 is slot 1. While it is being rebuilt it counts as having no tower, whatever tier was
  // ordered.
  EXPECT_EQ(M().BuildSlotTiers(5)[0], -1) << "under construction";
  gw.w.StepSeconds(5.2);
  EXPECT_EQ(M().GetIslandSlotData(5, 1)->currentHp, MaxHp(1)) << "zero minutes finish at the next check";
  // The top tier can be neither raised nor lowered.
  M().towerDataDefinitions[2].buildMinutes = 0;
  EXPECT_EQ(build(1, 2), "");
  gw.w.StepSeconds(5.2);
  const std::string top = "Bu kule en üst seviyede — geliştirilemez veya düşürülemez, sadece tamir edilebilir.";
  // Slot 1 now holds tier 2, the highest. Both requests are for lower tiers, and they get the
  // top-tier refusal.
  EXPECT_EQ(build(1, 1), top);
  EXPECT_EQ(build(1, 0), top);
}

TEST_F(Islands, AConstructionFinishesAfterARestartAndARepairResumesOneTickLater) {
  const int64_t past = test::PlayerWorld::kStartUnix - 10;
  // Slot 2's construction was due 10 s before the clock's start. Slot 3 is 250,000 HP short with
  // its repair marked as running.
  Write(IslandManager::SlotsFile, "5\t2\t1\t0\tTrue\t" + std::to_string(past) + "\tFalse\t0\n5\t3\t1\t" +
                                      std::to_string(MaxHp(1) - 250000) + "\tFalse\t0\tTrue\t" + std::to_string(MaxHp(1)) + "\n");
  gw.w.Restart();
  // Loading does not complete an overdue construction; the next periodic check does, and it also
  // saves the result.
  EXPECT_TRUE(M().GetIslandSlotData(5, 2)->isBuilding);
  gw.w.StepSeconds(5.2);
  EXPECT_FALSE(M().GetIslandSlotData(5, 2)->isBuilding);
  EXPECT_EQ(M().GetIslandSlotData(5, 2)->currentHp, MaxHp(1));
  EXPECT_NE(Read(IslandManager::SlotsFile).find("5\t2\t1\t" + std::to_string(MaxHp(1)) + "\tFalse\t0\tFalse\t"),
            std::string::npos);
  // The repair loaded as running gets its first tick a full 60 s after the start.
  EXPECT_EQ(M().GetIslandSlotData(5, 3)->currentHp, MaxHp(1) - 250000);
  // 5.2 s and 54 s make 59.2 s, just short of the first tick. The 2 s after that reach 61.2 s, and
  // one tick of 100,000 cuts the missing HP from 250,000 to 150,000.
  gw.w.StepSeconds(54);
  EXPECT_EQ(M().GetIslandSlotData(5, 3)->currentHp, MaxHp(1) - 250000);
  gw.w.StepSeconds(2);
  EXPECT_EQ(M().GetIslandSlotData(5, 3)->currentHp, MaxHp(1) - 150000);
}

TEST_F(Islands, RepairTicksFinishNotifyAndAHitStopsThem) {
  M().islandOwners[5] = 12;
  GameEvent<IslandOwnerNotice>::Subscribe(gw.w.world(), [this](const IslandOwnerNotice& n) { notices.push_back(n); });
  M().EnsureIslandSlotData(5);
  const int full = MaxHp(0);
  std::string error;
  int64_t cost = 0;
  EXPECT_FALSE(M().ServerRepairTower(12, 5, 2, cost, error));
  EXPECT_EQ(error, "Bu slotta kule yok.");
  // The cost is filled in even when the repair is refused, so a caller must go by the return value
  // and not by a cost above zero.
  EXPECT_EQ(cost, 1'000'000);
  EXPECT_FALSE(M().ServerRepairTower(12, 5, 1, cost, error));
  EXPECT_EQ(error, "Kule zaten tamirli.");
  M().ServerUpdateSlotHp(5, 1, full - 250000);
  ASSERT_TRUE(M().ServerRepairTower(12, 5, 1, cost, error)) << error;
  EXPECT_FALSE(M().ServerRepairTower(12, 5, 1, cost, error));
  EXPECT_EQ(error, "Bu kule zaten tamir ediliyor.");
  const GuildTowerSlotSnapshot s = M().GetTowerSlotSnapshot(5, 1);
  EXPECT_TRUE(s.isRepairing);
  EXPECT_EQ(s.repairSecondsToNext, 60);
  std::vector<int32_t> seen;
  // Every round of 61.5 s crosses one 60 s tick: the rounds end at 61.5, 123, 184.5 and 246 s. The
  // missing HP goes 250,000, 150,000, 50,000, 0; the third tick is cut to the 50,000 left, and the
  // fourth round changes nothing.
  for (int t = 0; t < 4; ++t) {
    gw.w.StepSeconds(61.5);
    seen.push_back(M().GetIslandSlotData(5, 1)->currentHp);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{full - 150000, full - 50000, full, full}));
  // Reaching full HP raises one notice, and the idle fourth round does not repeat it.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].guildId, 12);
  EXPECT_FALSE(M().GetIslandSlotData(5, 1)->isRepairing);

  // A hit stops a running repair and a new one waits for the attack to end.
  M().ServerUpdateSlotHp(5, 3, full - 10);
  ASSERT_TRUE(M().ServerRepairTower(12, 5, 3, cost, error)) << error;
  // The stop and its notice happen inside this call, since both are checked before another frame
  // runs.
  M().ServerOnTowerHit(5, 3);
  EXPECT_FALSE(M().GetIslandSlotData(5, 3)->isRepairing);
  EXPECT_EQ(notices.size(), 2u);
  // 30 s after the hit the slot still counts as under attack; at 61 s a repair may start again.
  // The stopped repair does not resume by itself and has to be ordered anew.
  gw.w.StepSeconds(30);
  EXPECT_FALSE(M().ServerRepairTower(12, 5, 3, cost, error));
  EXPECT_EQ(error, "Kule saldırı altında — saldırı bitmeden tamir başlatılamaz.");
  gw.w.StepSeconds(31);
  EXPECT_TRUE(M().ServerRepairTower(12, 5, 3, cost, error)) << error;
}

TEST_F(Islands, SnapshotOfAnEmptySlot) {
  const GuildTowerSlotSnapshot s = M().GetTowerSlotSnapshot(6, 2);
  EXPECT_FALSE(s.hasTower);
  EXPECT_EQ(s.towerTier, -1);
  EXPECT_EQ(s.currentHp, 0);
  EXPECT_EQ(s.maxHp, 0);
  // A snapshot shows no repair price for an empty slot, unlike ServerRepairTower, which reports
  // its flat cost even when it refuses one.
  EXPECT_EQ(s.repairGoldCost, 0);
  EXPECT_FALSE(s.underAttack);
  EXPECT_EQ(s.towerName, "Boş Slot");
  EXPECT_EQ(s.availableTiers, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(s.selectedTier, 0);
  EXPECT_EQ(s.selectedGoldCost, M().GetTowerDataDefinition(0)->goldCost);
  EXPECT_EQ(s.repairTickSeconds, 60);
  // Choosing a tier fills the selected fields for that tier; without a choice the empty slot
  // offers tier 0.
  const GuildTowerSlotSnapshot sel = M().GetTowerSlotSnapshotWithSelection(6, 2, 2);
  EXPECT_EQ(sel.selectedTier, 2);
  EXPECT_EQ(sel.selectedMaxHp, MaxHp(2));
}

TEST_F(Islands, TheShippedIslandsStandUnderTheirMapsWithTwelveAnchors) {
  const auto islands = gw.w.world().FindObjectsOfType<IslandRuntime>(true);
  ASSERT_EQ(islands.size(), 24u);
  std::set<int> ids;
  std::vector<GuildIslandRecord> records;
  ASSERT_TRUE(GuildIslands::Parse(*engine::Resources::LoadText(gw.w.world(), GuildIslands::File), records));
  int channelled = 0;
  for (IslandRuntime* r : islands) {
    const std::string parent = r->gameObject().parent()->name();
    EXPECT_EQ(parent, "Map_" + std::to_string(r->mapNumber) + "_" + std::to_string(r->mapLayer));
    EXPECT_EQ(r->gameObject().parent()->parent()->name(),
              "SeaMap " + std::to_string(r->mapNumber) + "/" + std::to_string(r->mapLayer));
    // The id is derived from the map's number and layer: map 5, layer 1 is island 3. Saved rows
    // are keyed by this id, so a change to the mapping would attach them to other islands.
    EXPECT_EQ(r->islandId, IslandRules::IslandIdOf(r->mapNumber, r->mapLayer)) << parent;
    ids.insert(r->islandId);
    for (int i = 1; i <= 12; ++i) {
      IslandTowerSlot* slot = r->GetSlot(i);
      ASSERT_NE(slot, nullptr) << parent << " slot " << i;
      // Towers must stand where the sea map is blocked, that is on the island itself and not in
      // open water.
      EXPECT_TRUE(WorldBlocker::IsBlocked(slot->gameObject().transform().position().xy())) << parent << " slot " << i << " on land";
    }
    EXPECT_EQ(M().FindIslandRuntime(r->islandId), r);
    if (!r->spriteName.starts_with(IslandRuntime::ChannelSpritePrefix)) continue;
    // The channel moved some of the authored outline's points.
    for (const auto& rec : records)
      if (IslandRules::IslandIdOf(rec.mapNumber, rec.mapLayer) == r->islandId)
        channelled += r->GetComponent<physics::PolygonCollider2D>()->GetPath(0) != rec.outline;
  }
  EXPECT_EQ(ids.size(), 24u);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 24);
  EXPECT_EQ(channelled, 3);

  // The start-up check names the file and the island.
  const std::string twelve = "[[1,1],[1,1],[1,1],[1,1],[1,1],[1,1],[1,1],[1,1],[1,1],[1,1],[1,1],[1,1]]";
  // Each text is paired with whether it must be accepted: one complete island, the same map and
  // layer twice, a single slot point instead of twelve, a map and layer pair that is refused even
  // with twelve points, and no island list at all.
  const std::pair<std::string, bool> files[] = {
      {R"({"islands":[{"map":5,"layer":1,"position":[1,1],"slots":)" + twelve + "}]}", true},
      {R"({"islands":[{"map":5,"layer":1,"position":[1,1],"slots":)" + twelve + R"(},{"map":5,"layer":1,"position":[2,2],"slots":)" +
           twelve + "}]}", false},
      {R"({"islands":[{"map":5,"layer":1,"position":[1,1],"slots":[[1,1]]}]})", false},
      {R"({"islands":[{"map":3,"layer":1,"position":[1,1],"slots":)" + twelve + "}]}", false},
      {R"({"nothing":1})", false},
  };
  for (const auto& [text, ok] : files) {
    std::vector<GuildIslandRecord> out;
    EXPECT_EQ(GuildIslands::Parse(text, out), ok) << text;
  }
  EXPECT_TRUE(gw.w.world().LogContains("ada 3 iki kez tanımlı"));
  EXPECT_TRUE(gw.w.world().LogContains("ada 3 için 12 kule yuvası gerekli"));
  // A copy, so the duplicate tier added below does not reach the registry's own definitions.
  std::vector<IslandTowerDefinition> tiers = M().towerDataDefinitions;
  EXPECT_TRUE(GuildIslands::CheckTiers(tiers));
  tiers.push_back(tiers[1]);
  EXPECT_FALSE(GuildIslands::CheckTiers(tiers));
}

TEST_F(Islands, OwnedIslandsAreSortedAndShowConstructionsAsEmpty) {
  // The ids go in unsorted, and island 30 must drop out of the result, which leaves 3 and 9.
  for (int id : {9, 3, 30}) M().islandOwners[id] = 12;  // island 30 has no island object
  M().islandOwners[4] = 13;
  M().islandOwnerTags[3] = "HRB";
  M().EnsureIslandSlotData(3);
  std::string error;
  ASSERT_TRUE(M().ServerBuildOrChangeTower(12, 3, 2, 1, error)) << error;  // slot 2 (entry 1) building
  M().ServerUpdateSlotHp(3, 3, MaxHp(0) / 2);
  const auto owned = M().GetOwnedIslands(12);
  ASSERT_EQ(owned.size(), 2u);
  EXPECT_EQ(owned[0].islandId, 3);
  EXPECT_EQ(owned[0].mapNumber, 5);
  EXPECT_EQ(owned[0].mapLayer, 1);
  EXPECT_EQ(owned[1].islandId, 9);
  EXPECT_EQ(owned[0].ownerGuildTag, "HRB");
  EXPECT_EQ(owned[0].maxTowerCount, 12);
  EXPECT_EQ(owned[0].activeSlotIndices, (std::vector<int32_t>{1, 3, 5, 7, 9, 11}));
  // These lists start at entry 0 for slot 1, while activeSlotIndices holds the slot numbers
  // themselves. Slot 2 is under construction at entry 1 and reads -1 with 0 percent; slot 3, at
  // half HP, is entry 2 and reads 50.
  EXPECT_EQ(owned[0].slotTiers, (std::vector<int32_t>{0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1}));
  EXPECT_EQ(owned[0].slotHpPercents, (std::vector<int32_t>{100, 0, 50, 0, 100, 0, 100, 0, 100, 0, 100, 0}));
  // Guild id 0 stands for no guild and must not match an island.
  EXPECT_TRUE(M().GetOwnedIslands(0).empty());
}

TEST_F(Islands, OwnerNoticesReachTheGuildsConnectedMembers) {
  GuildData* g = gw.Found(61, "Harbor", "HRB", "Cap");
  auto& member = gw.w.AddClient(61, {}, "Cap");
  auto& stranger = gw.w.AddClient(62, {}, "Other");
  std::vector<std::string> seen[2];
  // Every client has its own world, so each subscription hears just what reached that player. They
  // are declared after `seen` and so end before the lists they write to.
  ViewSubscription subs[2] = {
      ViewEvent<ShortNotice>::Subscribe(*member.world, [&](const ShortNotice& n) { seen[0].push_back(n.text); }),
      ViewEvent<ShortNotice>::Subscribe(*stranger.world, [&](const ShortNotice& n) { seen[1].push_back(n.text); })};
  // Gives both clients time to join and the leader's guild record time to be applied before a
  // notice is raised.
  gw.w.StepSeconds(1.5);
  M().islandOwners[3] = g->guildId;
  M().ServerUpdateSlotHp(3, 1, 10);
  std::string error;
  int64_t cost = 0;
  ASSERT_TRUE(M().ServerRepairTower(g->guildId, 3, 1, cost, error)) << error;
  M().ServerOnTowerHit(3, 1);
  // The notice is raised on the server; these frames and the sync carry it to the clients' worlds
  // before the lists are read.
  gw.w.Step(3);
  gw.w.Sync();
  // Exactly one: starting the repair directly on the registry sends the member nothing, and the
  // hit sends the text. Its "5/1" is the map and layer of island 3, not the island's id.
  ASSERT_EQ(seen[0].size(), 1u);
  EXPECT_EQ(seen[0][0], "5/1 adasındaki kuleniz saldırı altında — tamir durdu. Saldırı bitince tekrar başlatın.");
  EXPECT_TRUE(seen[1].empty());
}

}  // namespace
}  // namespace tdw
