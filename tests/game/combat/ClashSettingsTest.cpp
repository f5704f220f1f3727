// The clash event's settings on a server: defaults without a file, the battle-point factor,
// clamped and legacy file values, the approximate-one rule, the damage factors by target,
// the end of the clash board, the console's JSON, and the file through saves, restarts, the
// writer's queue and an unreadable file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CombatRig.h"
#include "game/combat/ClashEventSettings.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/ranking/RankingManagerOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;
using test::CombatRig;

// Exercises ClashEventSettings through its static functions and through the JSON file behind them.
// The settings live in one object reached by Current(), which reads the file when first needed, so
// Forget resets that object to make the next access read again. Saves pass through the queue of
// AtomicFileUtility, and for that reason the tests flush it before they look at the disk. The
// values then show up in battle-point and damage factors, in the ranking archive and in the
// console's JSON, where the tests compare them.
class ClashSettings : public ::testing::Test {
 protected:
  fs::path File() const { return rig.w.dir().path() / "data" / "clash" / "clash_event.json"; }
  void WriteFile(const std::string& text) {
    // An ofstream creates no directories, so without this the write would fail silently.
    fs::create_directories(File().parent_path());
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before the settings are read again.
    std::ofstream(File()) << text;
    // The server read its settings when it started; read again as at the next start.
    Forget();
  }
  std::string FileText() {
    // A save may still be waiting in the queue; without the flush this could return the previous
    // text or nothing.
    AtomicFileUtility::FlushPendingWrites(15000);
    std::ifstream in(File());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Forgets what was read, as a new process would.
  void Forget() { *ClashEventSettings::Current() = ClashEventSettings{}; }

  // gtest builds the fixture anew for each test, so settings changed in one do not reach the next.
  CombatRig rig;
};

TEST_F(ClashSettings, WithoutAFileTheDefaultsHoldAndTheBonusNeedsTheEvent) {
  engine::World::Scope s(rig.w.world());
  EXPECT_FALSE(ClashEventSettings::Enabled());
  EXPECT_EQ(ClashEventSettings::BpBonusPercent(), 20);
  EXPECT_EQ(ClashEventSettings::SwordBpBonusPercent(), 50);
  EXPECT_EQ(ClashEventSettings::SwordDamageMultiplier(), 1.25f);
  EXPECT_EQ(ClashEventSettings::SwordCount(), 2);
  EXPECT_TRUE(ClashEventSettings::Table(ClashTarget::Npc).empty());
  // The percentages have defaults, but the factor stays 1 while the event is off, even for a sword
  // holder.
  EXPECT_EQ(ClashEventSettings::GetBpMultiplier(true), 1.0f);
  EXPECT_FALSE(fs::exists(File())) << "reading writes nothing";
  ClashEventSettings::SetEnabled(true);
  // 1 + 20/100 = 1.2. For a holder the two percentages are added before the factor is formed, 1 +
  // (20 + 50)/100 = 1.7, and not multiplied, which would give 1.2 x 1.5 = 1.8.
  EXPECT_FLOAT_EQ(ClashEventSettings::GetBpMultiplier(false), 1.2f);
  EXPECT_FLOAT_EQ(ClashEventSettings::GetBpMultiplier(true), 1.7f);
  // Battle points earned while it runs carry the bonus.
  test::CombatShip a = rig.MakeShip(101);
  auto* ranking = a.go->GetComponent<PlayerRankingStatsOnline>();
  // This ship holds no sword, so the factor is 1.2 and 20 points become 24.
  EXPECT_EQ(ranking->ServerAddBattlePoint(20, "Test", "ClashSettingsTest.cpp"), 24);
}

TEST_F(ClashSettings, FileValuesAreClampedAndMultipliersNearOneAreNotStored) {
  WriteFile(R"({"enabled": true, "bpBonusPercent": 5000, "swordBpBonusPercent": -3, "swordDamageMultiplier": 250,
               "swordCount": 25, "ammo": [
                 {"id": "ball", "mult": 2, "npc": 5},
                 {"id": "chain", "npc": 1.0000001, "player": 3},
                 {"id": "bloodyammo", "npc": 150},
                 {"id": "", "npc": 4},
                 {"id": "grape", "unknown": 1}]})");
  engine::World::Scope s(rig.w.world());
  EXPECT_TRUE(ClashEventSettings::Enabled());
  // Out-of-range values are moved to the nearest limit and not replaced by defaults: 5000 becomes
  // 1000, -3 becomes 0, 250 becomes 100 and 25 becomes 10.
  EXPECT_EQ(ClashEventSettings::BpBonusPercent(), 1000);
  EXPECT_EQ(ClashEventSettings::SwordBpBonusPercent(), 0);
  EXPECT_EQ(ClashEventSettings::SwordDamageMultiplier(), 100);
  EXPECT_EQ(ClashEventSettings::SwordCount(), 10);
  struct Case {
    const char* id;
    ClashTarget target;
    // stored is what the table answers, damage is what a hit uses. The two part where a player is
    // the target: ball keeps 2 and chain 3, yet both hit with 1.
    float stored, damage;
  };
  // The legacy "mult" of ball fills both tables and wins over the "npc" of 5 beside it. For chain
  // 1.0000001 counts as 1, bloodyammo's 150 is cut to 100, and a factor the file does not give is
  // 1.
  const Case cases[] = {
      {"ball", ClashTarget::Npc, 2, 2},          {"ball", ClashTarget::Player, 2, 1},
      {"chain", ClashTarget::Npc, 1, 1},         {"chain", ClashTarget::Player, 3, 1},
      {"bloodyammo", ClashTarget::Npc, 100, 100}, {"bloodyammo", ClashTarget::Player, 1, 1},
      {"grape", ClashTarget::Npc, 1, 1},         {"", ClashTarget::Npc, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClashEventSettings::GetStoredMultiplier(c.id, c.target), c.stored) << c.id;
    EXPECT_EQ(ClashEventSettings::GetDamageMultiplier(c.id, c.target), c.damage) << c.id;
  }
  // Only ball and bloodyammo are left. The entry near 1, the one without a known factor and the
  // one with an empty id take no room in the table.
  EXPECT_EQ(ClashEventSettings::Table(ClashTarget::Npc).size(), 2u);
  ClashEventSettings::SetMultiplier("bloodyammo", ClashTarget::Player, 4);
  EXPECT_EQ(ClashEventSettings::GetDamageMultiplier("bloodyammo", ClashTarget::Player), 4) << "the one against players";
  ClashEventSettings::SetEnabled(false);
  EXPECT_EQ(ClashEventSettings::GetDamageMultiplier("ball", ClashTarget::Npc), 1) << "off";
  EXPECT_EQ(ClashEventSettings::GetStoredMultiplier("ball", ClashTarget::Npc), 2) << "stored answers anyway";
}

TEST_F(ClashSettings, SettingOneRemovesTheEntryAndTheFileFollows) {
  engine::World::Scope s(rig.w.world());
  ClashEventSettings::SetMultiplier("ball", ClashTarget::Npc, 3);
  ClashEventSettings::SetMultiplier("ball", ClashTarget::Player, 2);
  ClashEventSettings::SetMultiplier("ball", ClashTarget::Npc, 1.0000001f);
  // 1.0000001 counts as 1, so it erases the 3 set before instead of being stored as a factor
  // without effect.
  EXPECT_EQ(ClashEventSettings::Table(ClashTarget::Npc).count("ball"), 0u);
  std::string error;
  auto data = ClashEventSettings::ParseFile(FileText(), error);
  ASSERT_TRUE(data) << error;
  // One row carries both factors of an id. It is written as long as either table has the id, with
  // 1 for the table that does not.
  ASSERT_EQ(data->ammo.size(), 1u) << "listed while the player table holds it";
  EXPECT_EQ(data->ammo[0].id, "ball");
  EXPECT_EQ(data->ammo[0].npc, 1);
  EXPECT_EQ(data->ammo[0].player, 2);
  // -1 marks a row without the legacy single factor, so that npc and player are taken each for
  // itself.
  EXPECT_EQ(data->ammo[0].mult, -1);
  // With this the player table loses ball as well, and its row disappears from the file.
  ClashEventSettings::SetMultiplier("ball", ClashTarget::Player, 1);
  data = ClashEventSettings::ParseFile(FileText(), error);
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->ammo.empty());
  ClashEventSettings::SetMultiplier("", ClashTarget::Npc, 5);
  EXPECT_TRUE(ClashEventSettings::Table(ClashTarget::Npc).empty());
  // The setter keeps the same limits as the file reader: -5 becomes 0, 2000 becomes 1000, 500
  // becomes 100 and 11 becomes 10.
  ClashEventSettings::SetBonuses(-5, 2000, 500, 11);
  EXPECT_EQ(ClashEventSettings::BpBonusPercent(), 0);
  EXPECT_EQ(ClashEventSettings::SwordBpBonusPercent(), 1000);
  EXPECT_EQ(ClashEventSettings::SwordDamageMultiplier(), 100);
  EXPECT_EQ(ClashEventSettings::SwordCount(), 10);
}

TEST_F(ClashSettings, SwitchingOffArchivesTheClashBoardOnce) {
  engine::World::Scope s(rig.w.world());
  auto* ranking = RankingManagerOnline::Instance();
  ASSERT_NE(ranking, nullptr) << "the server's module list makes the ranking store";
  const auto archives = [&] {
    // The archive is written through the same queue as the settings, so it is flushed before the
    // directory is counted.
    AtomicFileUtility::FlushPendingWrites(15000);
    int n = 0;
    for (const auto& e : fs::directory_iterator(rig.w.dir().path() / "data" / "ranking"))
      if (e.path().filename().string().rfind("clash_bp_ended_", 0) == 0) ++n;
    return n;
  };
  const auto signals = [] {
    ServerAuditLog::Filter f;
    f.kind = "clash.ranking";
    return ServerAuditLog::Latest(10, &f);
  };
  ClashEventSettings::SetEnabled(true);
  ranking->ServerAddClashBp(101, "Anne", 30);
  ranking->ServerAddClashBp(102, "Bonny", 50);
  ASSERT_EQ(ranking->ServerGetTopClash(10).size(), 2u);
  // Switching off is what ends the board: with two rows present it writes one archive file, adds
  // one audit entry and empties the rows.
  ClashEventSettings::SetEnabled(false);
  EXPECT_EQ(archives(), 1);
  auto audit = signals();
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(audit[0].severity, AuditSeverity::Notice);
  // rfind with position 0 compares only the start of the message, so the player count is checked
  // while the rest of the archive's name stays open.
  EXPECT_EQ(audit[0].message.value_or("").rfind("Clash Sıralaması bitti: 2 oyuncu, sonuç ranking/clash_bp_ended_", 0), 0u);
  EXPECT_TRUE(ranking->clashRows.rows.empty());
  // Switching off again, or on and off with an empty board, archives nothing.
  ClashEventSettings::SetEnabled(false);
  ClashEventSettings::SetEnabled(true);
  ClashEventSettings::SetEnabled(false);
  EXPECT_EQ(archives(), 1);
  EXPECT_EQ(signals().size(), 1u);
}

TEST_F(ClashSettings, TheConsoleViewListsEveryAttackAmmunition) {
  engine::World::Scope s(rig.w.world());
  ClashEventSettings::SetMultiplier("ball", ClashTarget::Npc, 1.5f);
  ClashEventSettings::SetMultiplier("ball", ClashTarget::Player, 0.3333f);
  const std::string json = ClashEventSettings::Json();
  EXPECT_EQ(json.rfind(R"({"enabled":false,"bpBonus":20,"swordBpBonus":50,"swordDamage":1.25,"swordCount":2,"swords":[],"ammo":[)", 0), 0u)
      << json;
  // Factors are written with at most three decimals, 0.3333 as 0.333, and the brace in the pattern
  // requires player to be the last field of the row.
  EXPECT_NE(json.find(R"("npc":1.5,"player":0.333})"), std::string::npos) << json;
  for (const auto& a : AmmoDatabase::Instance()->allAmmos) {
    const bool listed = json.find("\"id\":\"" + a.ammoId + "\"") != std::string::npos;
    // Compared for equality, so that both a missing attack kind and a listed healing kind fail.
    EXPECT_EQ(listed, !a.isHealAmmo) << a.ammoId;
  }
  EXPECT_EQ(ClashEventSettings::F(2.0f), "2");
  EXPECT_EQ(ClashEventSettings::F(0.12345f), "0.123");
  EXPECT_EQ(ClashEventSettings::F(1000), "1000");
}

TEST_F(ClashSettings, TheSettingsSurviveARestartAndAReadSeesQueuedText) {
  {
    engine::World::Scope s(rig.w.world());
    ClashEventSettings::SetBonuses(30, 60, 2, 3);
    ClashEventSettings::SetEnabled(true);
    // A fresh read while the text may still wait in the writer's queue.
    Forget();
    // After Forget the object holds the defaults, off and 2 swords. Answers of true and 3 can
    // therefore only come from the saved text.
    EXPECT_TRUE(ClashEventSettings::Enabled());
    EXPECT_EQ(ClashEventSettings::SwordCount(), 3);
  }
  rig.w.Restart();
  engine::World::Scope s(rig.w.world());
  EXPECT_TRUE(ClashEventSettings::Enabled());
  EXPECT_EQ(ClashEventSettings::BpBonusPercent(), 30);
  EXPECT_EQ(ClashEventSettings::SwordBpBonusPercent(), 60);
  EXPECT_EQ(ClashEventSettings::SwordDamageMultiplier(), 2);
}

TEST_F(ClashSettings, AnUnreadableFileFallsBackToItsBackupAndIsKeptAsideBeforeTheNextSave) {
  WriteFile("{ this is not json");
  // WriteFile has already reset the settings, but nothing reads them before Enabled() below, so
  // the backup is in place in time.
  std::ofstream(File().string() + ".bak") << R"({"enabled": true, "swordCount": 4})";
  engine::World::Scope s(rig.w.world());
  EXPECT_TRUE(ClashEventSettings::Enabled()) << "a file that does not parse: its backup";
  EXPECT_EQ(ClashEventSettings::SwordCount(), 4);
  // The event is already on through the backup. The call is made for the save it causes, which
  // first has to put the unreadable file aside.
  ClashEventSettings::SetEnabled(true);
  AtomicFileUtility::FlushPendingWrites(15000);
  int kept = 0;
  for (const auto& e : fs::directory_iterator(File().parent_path()))
    if (e.path().filename().string().starts_with("clash_event.json.unreadable-")) {
      ++kept;
      std::ifstream in(e.path());
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{ this is not json");
    }
  EXPECT_EQ(kept, 1) << "the operator's text is kept";

  // A file that cannot be read at all: its backup is used.
  Forget();
  fs::remove(File());
  // A directory under the file's name exists but cannot be read as a file, which is a different
  // case from text that does not parse.
  fs::create_directories(File());
  // Written afresh, so that the result does not depend on what the save above did to the backup.
  std::ofstream(File().string() + ".bak", std::ios::trunc) << R"({"enabled": true, "swordCount": 4})";
  EXPECT_EQ(ClashEventSettings::SwordCount(), 4);
}

}  // namespace
}  // namespace tdw
