// A template-built ship's daily missions on the server, with the shipped catalogue and the
// test's UTC clock: counting what the trophy sink forwards, claims and the all-complete
// bonus with their result codes, the saved keys, a reload during the day and the day change.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyTestKit.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

using test::PlayerWorld;
using Clock = PlayerDailyMissionsOnline::TimePoint;
using Missions = PlayerDailyMissionsOnline;

// Throws on a text that does not parse, so a typing error in a test fails it at once instead of
// leaving it on a wrong day.
Clock At(const char* utc) {
  auto t = util::ParseUtc(utc);
  if (!t) throw std::runtime_error(std::string("bad time ") + utc);
  return *t;
}

// A ship of the account whose missions loaded through their start routine, with its session
// restored (an unconnected ship's restore runs after its fallback delay).
Missions* LoadedMissions(PlayerWorld& w, int account) {
  engine::GameObject* g = test::LoadedShip(w, account);
  // The extra half second puts the step clearly past the delay and not exactly on it.
  w.StepSeconds(PlayerSessionSaveOnline::LoadFallbackSeconds + 0.5);
  auto* m = test::Part<Missions>(g);
  // Throws because the ASSERT macros of GoogleTest can only be used in functions that return void.
  if (!m->Loaded()) throw std::logic_error("the daily missions did not load");
  return m;
}

std::string Saved(int account, const char* key) {
  return PlayerSaveUtility::LoadString(account, key, "<none>");
}

// Keeps the order of the list, so a comparison also checks the order in which the missions were
// picked.
std::vector<std::string> Ids(const std::vector<const DailyMissionDefinition::Mission*>& list) {
  std::vector<std::string> out;
  for (auto* m : list) out.push_back(m->id);
  return out;
}

// Compares whole texts with everything shown so far; a notice that merely contains the text does
// not count.
bool Shown(const RewardMessageUI* notice, const std::string& text) {
  return std::find(notice->shown.begin(), notice->shown.end(), text) != notice->shown.end();
}

// Counts the entries of one kind for one account. At most 100 are asked for, far more than the one
// or two a test expects.
size_t AuditCount(std::string_view kind, int account) {
  ServerAuditLog::Filter f;
  f.kind = std::string(kind);
  f.accountId = account;
  return ServerAuditLog::Latest(100, &f).size();
}

TEST(PlayerDailyMissions, ProgressClaimsAndTheBonus) {
  PlayerWorld w;
  Clock now = At("2026-10-03T10:00:00Z");
  // The clock reads now by reference, so assigning to now moves the game's time. It is set before
  // the ship loads, because the load picks the missions of the current day.
  Missions::SetUtcNow(w.world(), [&] { return now; });
  const int account = 701;
  Missions* m = LoadedMissions(w, account);
  engine::World::Scope s(w.world());
  // Tier 1 on 2026-10-03: the shipped pick.
  EXPECT_EQ(m->tier.Value(), 1);
  // 10:00 UTC is past the turn of the game day at 09:00, so the key equals the calendar date.
  EXPECT_EQ(m->dayKey.Value(), "2026-10-03");
  EXPECT_EQ(m->missionIds.Value(), "t1_sink_npc;t1_brig;t1_hit_npc;t1_level;t1_glitter");
  EXPECT_EQ(Saved(account, "DailyMission_Day"), "2026-10-03") << "a new day is saved at once";
  EXPECT_EQ(m->ClaimableCount(), 0);

  // The key ignores case; 7 towards 5 stores 5.
  Missions::ServerForward(m, "SINK_NPC", 7);
  EXPECT_EQ(m->GetProgress("t1_sink_npc"), 5);
  EXPECT_EQ(Saved(account, "DailyMission_Progress"), "t1_sink_npc=5;");
  // The marker stands in for the saved text. A save of the progress would overwrite it, so finding
  // it again proves that none of the three calls below wrote anything.
  PlayerSaveUtility::SaveString(account, "DailyMission_Progress", "marker");
  Missions::ServerForward(m, "sink_npc", 1);
  Missions::ServerForward(m, "sink_npc", 0);
  Missions::ServerForward(m, "", 3);
  EXPECT_EQ(Saved(account, "DailyMission_Progress"), "marker") << "a complete mission changes and saves nothing";
  EXPECT_EQ(m->GetProgress("t1_sink_npc"), 5);
  EXPECT_EQ(AuditCount("daily_mission.complete", account), 0u) << "a ship without a connection gets no notices";

  auto* wallet = test::Part<PlayerWalletOnline>(m->Owner());
  // Pay is checked as a difference from this balance, so the gold a new ship starts with does not
  // matter.
  const int64_t gold = wallet->gold.Value();
  EXPECT_EQ(m->ServerClaim("t1_glitter"), "not_complete");
  EXPECT_EQ(m->ServerClaim("T1_SINK_NPC"), "not_today") << "ids are exact";
  // This id exists in the catalogue but is not among the five of the day, which gives the same
  // answer as an unknown id.
  EXPECT_EQ(m->ServerClaim("t1_chest"), "not_today");
  // The refused claims changed nothing: t1_sink_npc is still complete and unclaimed.
  EXPECT_EQ(m->ClaimableCount(), 1);
  EXPECT_EQ(m->ServerClaim("t1_sink_npc"), "ok");
  EXPECT_EQ(m->ServerClaim("t1_sink_npc"), "already_claimed");
  EXPECT_EQ(wallet->gold.Value(), gold + 400) << "paid once";
  // An id stands between semicolons on both sides, so a search for ";id;" cannot hit part of a
  // longer id.
  EXPECT_EQ(m->claimedIds.Value(), ";t1_sink_npc;");
  EXPECT_EQ(Saved(account, "DailyMission_Claimed"), ";t1_sink_npc;");
  EXPECT_EQ(AuditCount("daily_mission.claim", account), 1u);

  // The bonus needs every mission complete, not claimed.
  EXPECT_EQ(m->ServerClaimBonus(), "not_complete");
  // The keys of the other four missions of the day. 1000 is enough for each of them, and what is
  // over the needed count is cut off, as with the 7 towards 5.
  for (const char* key : {"hit:Korsan Brigi", "hit_npc", "level", "glitter_pickup"}) Missions::ServerForward(m, key, 1000);
  EXPECT_TRUE(m->AllComplete());
  // t1_sink_npc is claimed already, so 4 missions and 1 bonus are left. The bonus can be taken
  // although those four are not yet claimed.
  EXPECT_EQ(m->ClaimableCount(), 5) << "four missions and the bonus";
  const int64_t beforeBonus = wallet->gold.Value();
  EXPECT_EQ(m->ServerClaimBonus(), "ok");
  EXPECT_EQ(m->ServerClaimBonus(), "already_claimed");
  EXPECT_EQ(wallet->gold.Value(), beforeBonus + 300);
  EXPECT_EQ(Saved(account, "DailyMission_Bonus"), "1");
  EXPECT_EQ(AuditCount("daily_mission.bonus", account), 1u);

  // A bonus the inventory refuses (a full stack) is kept for the next login; the claim is
  // recorded and its activity entry names what was kept.
  auto* cat = const_cast<DailyMissionDefinition*>(DailyMissionDefinition::Load());
  ASSERT_TRUE(EnsureItemTable(w.world()));
  auto* items = test::Part<PlayerItemInventoryOnline>(m->Owner());
  // With a limit of 5 and 5 keys already held, the 3 keys of the bonus have no room.
  items->maxItemPerType = 5;
  ASSERT_TRUE(items->ServerAddItem("chest_key", 5));
  cat->data.allCompleteBonus = {QuestReward{QuestRewardType::Item, 3, "", "chest_key"}};
  // Clears the flag directly, so that the bonus can be claimed a second time on the same day.
  m->bonusClaimed = false;
  EXPECT_EQ(m->ServerClaimBonus(), "ok");
  // The stack stays at 5, so nothing was added in part; the whole reward waits as one pending
  // entry.
  EXPECT_EQ(items->GetItemAmount("chest_key"), 5);
  EXPECT_EQ(RewardUtil::LoadPending(account).size(), 1u);
  ServerAuditLog::Filter f;
  f.kind = "daily_mission.bonus";
  f.accountId = account;
  const auto bonusEntries = ServerAuditLog::Latest(100, &f);
  ASSERT_EQ(bonusEntries.size(), 2u);
  // One entry is the gold bonus paid above, the other the kept item. Counting the matches makes
  // the check independent of the order in which the log returns them.
  EXPECT_EQ(std::count_if(bonusEntries.begin(), bonusEntries.end(),
                          [](const ServerAuditLog::Entry& e) {
                            return e.message.value_or("").find("(bekleyen: ") != std::string::npos;
                          }),
            1);

  // A catalogue without a bonus for the tier.
  cat->data.allCompleteBonus.clear();
  // Cleared once more, so that the answer comes from the missing bonus and not from the claim
  // before it.
  m->bonusClaimed = false;
  EXPECT_EQ(m->ServerClaimBonus(), "no_bonus");
}

// The day's missions are the catalogue's own entries, not copies; a catalogue taken away
// while the players stay (a server's stop, a reload) leaves them none to read, and the next
// catalogue's entries are read from then on.
TEST(PlayerDailyMissions, TheDaysMissionsAreTheCataloguesOwnAndOutliveNoCatalogue) {
  PlayerWorld w;
  Clock now = At("2026-10-03T10:00:00Z");
  Missions::SetUtcNow(w.world(), [&] { return now; });
  const int account = 707;
  Missions* m = LoadedMissions(w, account);
  engine::World::Scope s(w.world());
  auto* cat = const_cast<DailyMissionDefinition*>(DailyMissionDefinition::Load());
  ASSERT_NE(cat, nullptr);
  const std::vector<std::string> today = Ids(m->Missions());
  ASSERT_EQ(today, (std::vector<std::string>{"t1_sink_npc", "t1_brig", "t1_hit_npc", "t1_level", "t1_glitter"}));
  // Compares addresses and not contents, so a copy with the same values would fail.
  for (const auto* mission : m->Missions()) EXPECT_EQ(mission, cat->Get(mission->id)) << mission->id;
  // An entry changed in the catalogue is what the player counts against.
  DailyMissionDefinition::Mission* sink = const_cast<DailyMissionDefinition::Mission*>(cat->Get("t1_sink_npc"));
  // The mission asked for 5 as shipped. Lowered to 2, it stores 2 of the 7 forwarded next.
  sink->count = 2;
  Missions::ServerForward(m, "sink_npc", 7);
  EXPECT_EQ(m->GetProgress("t1_sink_npc"), 2);

  // Copied before the owner is destroyed, because cat and its entries, sink among them, are gone
  // after that.
  const DailyMissionDefinition::Data data = cat->data;
  w.world().DestroyImmediate(cat->Owner());
  ASSERT_EQ(DailyMissionDefinition::Load(), nullptr);
  EXPECT_TRUE(m->Missions().empty());
  // Without a catalogue no mission matches the key, so these 3 are lost and not kept for later.
  Missions::ServerForward(m, "hit:Korsan Brigi", 3);
  EXPECT_EQ(m->GetProgress("t1_brig"), 0);
  // The player still has the progress of 2, but the id names no mission of the day while there is
  // no catalogue.
  EXPECT_EQ(m->ServerClaim("t1_sink_npc"), "not_today");
  EXPECT_EQ(m->ClaimableCount(), 0);

  // Built from the copy, which includes the lowered count of 2. The player's progress of 2
  // therefore still completes t1_sink_npc, and the claim at the end succeeds.
  auto* next = DailyMissionDefinition::Build(w.world(), data);
  ASSERT_EQ(Ids(m->Missions()), today);
  for (const auto* mission : m->Missions()) EXPECT_EQ(mission, next->Get(mission->id)) << mission->id;
  Missions::ServerForward(m, "hit:Korsan Brigi", 3);
  EXPECT_GT(m->GetProgress("t1_brig"), 0);
  EXPECT_EQ(m->ServerClaim("t1_sink_npc"), "ok");
}

TEST(PlayerDailyMissions, AReloadDuringTheDayAndTheDayChange) {
  PlayerWorld w;
  Clock now = At("2026-10-03T10:00:00Z");
  Missions::SetUtcNow(w.world(), [&] { return now; });
  const int account = 702;
  {
    // Written before LoadedMissions makes the ship, so that its load finds them.
    engine::World::Scope s(w.world());
    // Stored by an earlier session of the day: bad entries are ignored, ids not picked dropped.
    PlayerSaveUtility::SaveString(account, "DailyMission_Day", "2026-10-03");
    // Of these only t1_glitter=2 and t1_sink_npc=4 survive. The values 0, -4 and x are no positive
    // numbers, one entry has no id, one has no value, and t9_gone is not a mission of the day.
    PlayerSaveUtility::SaveString(account, "DailyMission_Progress",
                                  "t1_glitter=2;t1_level=0;t1_brig=-4;t1_hit_npc=x;=3;t1_sink_npc;t9_gone=2;t1_sink_npc=4;");
    PlayerSaveUtility::SaveString(account, "DailyMission_Claimed", ";t1_glitter;");
    PlayerSaveUtility::SaveInt(account, "DailyMission_Bonus", 0);
    PlayerSaveUtility::SaveInt(account, "DailyMission_Tier", 1);
    PlayerSaveUtility::SaveInt(account, "Level", 6);  // tier 2 by level, yet the day stays tier 1
  }
  Missions* m = LoadedMissions(w, account);
  engine::World::Scope s(w.world());
  // The tier is the one the day was picked with, while CurrentTier follows the level. A player who
  // gains a level therefore keeps the day's list until the next day.
  EXPECT_EQ(m->tier.Value(), 1);
  EXPECT_EQ(m->CurrentTier(), 2);
  EXPECT_EQ(m->missionIds.Value(), "t1_sink_npc;t1_brig;t1_hit_npc;t1_level;t1_glitter");
  // Copied into a std::map, so the comparison does not depend on the order in which progress holds
  // its entries.
  EXPECT_EQ((std::map<std::string, int32_t>(m->progress.begin(), m->progress.end())),
            (std::map<std::string, int32_t>{{"t1_glitter", 2}, {"t1_sink_npc", 4}}));
  EXPECT_TRUE(m->IsClaimed("t1_glitter"));
  // The clock still stands on the saved day, so there is no new day to start.
  EXPECT_FALSE(m->ServerCheckNewDay());

  // The game day turns at 09:00 UTC; before the tick, a claim moves the day first. Progress
  // reported in the gap still counts for yesterday's list and is then dropped.
  Missions::ServerForward(m, "sink_npc", 1);
  Missions::ServerForward(m, "glitter_pickup", 5);
  // Thirty seconds past the turn. No step follows, so the tick gets no chance to move the day
  // before the claim does.
  now = At("2026-10-04T09:00:30Z");
  EXPECT_EQ(m->dayKey.Value(), "2026-10-03") << "not before the tick or a claim";
  // The claim starts the new day first and only then looks for the id, which is not in the new
  // list of tier 2.
  EXPECT_EQ(m->ServerClaim("t1_sink_npc"), "not_today");
  EXPECT_EQ(m->tier.Value(), 2) << "the new day takes the level of now";
  const auto tier2 = Ids(m->Missions());
  ASSERT_FALSE(tier2.empty());
  EXPECT_EQ(tier2, Ids(DailyMissionDefinition::Load()->PickForDay("2026-10-04", 2)));
  for (const std::string& id : tier2) EXPECT_EQ(id.substr(0, 3), "t2_");
  EXPECT_TRUE(m->progress.empty());
  EXPECT_EQ(m->claimedIds.Value(), "");
  EXPECT_EQ(Saved(account, "DailyMission_Day"), "2026-10-04");
  // The tier is saved with the day, so that a later load can pick the same list even if the level
  // has changed since.
  EXPECT_EQ(Saved(account, "DailyMission_Tier"), "2");
}

TEST(PlayerDailyMissions, YesterdaysRepickedMissionStartsAgainAndTheTickMovesTheDay) {
  PlayerWorld w;
  Clock now = At("2026-10-03T10:00:00Z");
  Missions::SetUtcNow(w.world(), [&] { return now; });
  const int account = 703;
  Missions* m = LoadedMissions(w, account);
  {
    engine::World::Scope s(w.world());
    // Completed but left unclaimed: the reward is not carried over into the next day.
    Missions::ServerForward(m, "sink_npc", 5);
    EXPECT_TRUE(m->IsComplete(DailyMissionDefinition::Load()->Get("t1_sink_npc")));
    // The answer "not_complete" and not "not_today" shows that the id is in the new list while its
    // progress of 5 is gone.
    now = At("2026-10-04T09:00:30Z");
    // 2026-10-04 tier 1 picks t1_sink_npc again, from nothing.
    EXPECT_EQ(m->ServerClaim("t1_sink_npc"), "not_complete");
    EXPECT_EQ(m->missionIds.Value(), "t1_hit_npc;t1_sink_npc;t1_gold;t1_kill_monster;t1_chest");
    now = At("2026-10-05T09:00:30Z");
  }
  // One second more than the interval of the tick, so at least one tick falls into it. No claim is
  // made here that could move the day instead.
  w.StepSeconds(31);
  engine::World::Scope s(w.world());
  EXPECT_EQ(m->dayKey.Value(), "2026-10-05") << "the 30 s tick moves the day";
}

TEST(PlayerDailyMissions, NothingLoadsWithoutAnAccountAndClaimsWaitForIt) {
  PlayerWorld w;
  // Spawned without an account, so there is no record to load and the missions stay unloaded.
  engine::GameObject* g = w.NewShip();
  w.Spawn(g);
  auto* m = test::Part<Missions>(g);
  engine::World::Scope s(w.world());
  // The load is checked before the id and before completeness, so both kinds of claim give the
  // same answer.
  EXPECT_EQ(m->ServerClaim("t1_sink_npc"), "not_loaded");
  EXPECT_EQ(m->ServerClaimBonus(), "not_loaded");
  // Progress reported before the load is not recorded.
  Missions::ServerForward(m, "sink_npc", 1);
  EXPECT_TRUE(m->progress.empty());
}

TEST(PlayerDailyMissions, TheOwnersClientSeesProgressAndClaimsAndTheStateOutlivesARestart) {
  PlayerWorld w;
  const Clock now = At("2026-10-03T10:00:00Z");
  Missions::SetUtcNow(w.world(), [&] { return now; });
  RewardMessageUI* notice = nullptr;
  // The notice panel is made in the setup callback, so that it is in the client's world before the
  // first message can arrive.
  auto& c = w.AddClient(901, [&](engine::World& cw) { notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>(); });
  engine::GameObject* ship = w.ServerShipOf(c);
  auto* m = test::Part<Missions>(ship);
  // The missions and the session become ready separately, so the wait covers both.
  ASSERT_TRUE(w.StepUntil([&] { return m->Loaded() && m->SessionReady(); }));
  auto& other = w.AddClient(902);
  w.Sync();
  {
    // The trophy sink forwards the sinkings to the missions.
    engine::World::Scope s(w.world());
    PlayerTrophyOnline::ServerAdd(test::Part<PlayerTrophyOnline>(ship), "sink_npc", 5);
  }
  w.Sync();
  // Filled in the client's world, since the notices are worded there; paid is needed again after
  // that scope has ended.
  const DailyMissionDefinition::Mission* sink = nullptr;
  std::string title, paid;
  {
    engine::World::Scope s(*c.world);
    auto* mine = test::On<Missions>(c, ship);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetProgress("t1_sink_npc"), 5);
    EXPECT_EQ(mine->ClaimableCount(), 1);
    sink = DailyMissionDefinition::Load()->Get("t1_sink_npc");
    title = DailyMissionText::Title(sink);
    // Joins the labels with ", " as the notice does: two rewards give "first, second".
    for (const QuestReward& r : sink->rewards) paid += (paid.empty() ? "" : ", ") + RewardUtil::Label(&r);
    EXPECT_TRUE(Shown(notice, "Günlük görev tamamlandı: " + title + " — ödülünü Kupa Odası'ndan al!"));
  }
  auto* wallet = test::Part<PlayerWalletOnline>(ship);
  const int64_t gold = wallet->gold.Value();
  // Sends the claim through the given client's own copy of the ship, then syncs so that the server
  // has handled it before the next check.
  auto send = [&](const PlayerWorld::Client& from) {
    {
      engine::World::Scope s(*from.world);
      if (auto* copy = test::On<Missions>(from, ship)) copy->CmdClaim("t1_sink_npc");
    }
    w.Sync();
  };
  send(other);
  EXPECT_FALSE(m->IsClaimed("t1_sink_npc")) << "another player's client cannot claim";
  {
    // The owner is told once the claim and its pay are on disk.
    test::WriterStall stall(AtomicFileUtility::For(w.world()));
    send(c);
    // The second claim arrives while the first is still unwritten. It must neither pay again nor
    // lead to a second notice, which the count after the stall checks.
    send(c);
    EXPECT_TRUE(m->IsClaimed("t1_sink_npc"));
    EXPECT_EQ(wallet->gold.Value(), gold + 400) << "paid once";
    EXPECT_FALSE(Shown(notice, "Günlük görev ödülü: " + paid)) << "told before the claim was on disk";
  }
  // The stall has ended with its scope, so the writer catches up and the notice may come.
  ASSERT_TRUE(w.StepUntil([&] { return Shown(notice, "Günlük görev ödülü: " + paid); }));
  EXPECT_EQ(std::count(notice->shown.begin(), notice->shown.end(), "Günlük görev ödülü: " + paid), 1);
  {
    engine::World::Scope s(w.world());
    // Read once the writer is idle: a later session save may be replacing the record.
    ASSERT_TRUE(AtomicFileUtility::For(w.world()).FlushPendingWrites(60000));
    // Reads the file itself and not a loaded value, because the point is that the claim and the
    // gold stand together on the disk.
    const std::string record = test::ReadText(PlayerSaveUtility::FilePath(901));
    EXPECT_NE(record.find("DailyMission_Claimed\t;t1_sink_npc;\n"), std::string::npos);
    EXPECT_NE(record.find("Wallet_Gold\t" + std::to_string(gold + 400) + "\n"), std::string::npos);
  }

  // The ships and clients are new after this, so the pointers taken before must not be used again.
  // The clock is set anew before the client joins, or its load could start a different day.
  w.Restart();
  Missions::SetUtcNow(w.world(), [&] { return now; });
  auto& again = w.AddClient(901);
  auto* reloaded = test::Part<Missions>(w.ServerShipOf(again));
  ASSERT_TRUE(w.StepUntil([&] { return reloaded->Loaded(); }));
  engine::World::Scope s(w.world());
  // The clock stands at the same moment as before, so the stored state is read back and no new day
  // begins.
  EXPECT_EQ(reloaded->GetProgress("t1_sink_npc"), 5);
  EXPECT_TRUE(reloaded->IsClaimed("t1_sink_npc"));
  EXPECT_EQ(reloaded->tier.Value(), 1);
  EXPECT_EQ(reloaded->missionIds.Value(), "t1_sink_npc;t1_brig;t1_hit_npc;t1_level;t1_glitter");
}

}  // namespace
}  // namespace tdw
