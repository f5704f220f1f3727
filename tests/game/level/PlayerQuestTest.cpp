// The player's quests on the real "Player" template and the shipped catalogue: the stored
// keys and their lenient reads, the acceptance rules and slots, the progress sinks, the
// completion with its rewards and level step, the event-day and raid-run bookkeeping and the
// coordinate goals, and what the owner's client hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/events/EventQuestManager.h"
#include "game/events/EventsModule.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/LevelModule.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapsModule.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/level/QuestViewEvents.h"
#include "game/level/view/QuestCoordMarker.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "game/trophy_room/TrophyTestKit.h"

namespace tdw {
namespace {
using test::Part;
using test::PlayerWorld;

// A template-built ship on the server, bound to its account as the login binds it.
engine::GameObject* QuestShip(PlayerWorld& w, int accountId, int questXp = 0, int level = 0) {
  // Zero stores nothing, so a test can write its own keys first, or log the same account in again
  // after a restart, without this helper overwriting them.
  if (questXp > 0) PlayerSaveUtility::SaveInt(accountId, "QuestXp", questXp);
  if (level > 0) PlayerSaveUtility::SaveInt(accountId, "Level", level);
  auto* g = w.NewShip();
  w.Spawn(g, accountId);
  // The load reads the stored values, so the saves above have to come first. A ship that skips
  // this call refuses quest commands, as `early` in the acceptance test shows.
  Part<PlayerWalletOnline>(g)->ServerSetAccountIdAndLoad(accountId);
  return g;
}

// The limit of 100 is far above the number of quests these tests activate, so the list comes back
// uncut.
std::vector<std::string> Active(const PlayerQuestOnline* q) { return q->GetActiveQuestIds(100); }

// The goal count passed in, not the text, fixes the length of the result. Missing or unreadable
// counts become 0 and surplus ones are dropped: "1,2,3,4" for two goals gives {1, 2}, and ",7"
// gives {0, 7}.
TEST(QuestProgressText, ReadsLeniently) {
  struct Row {
    const char* text;
    size_t goals;
    std::vector<int32_t> counts;
  };
  const Row rows[] = {
      {"3,word", 2, {3, 0}}, {"5", 2, {5, 0}},   {"", 3, {0, 0, 0}},
      {"1,2,3,4", 2, {1, 2}}, {",7", 2, {0, 7}}, {"0,0,0", 3, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(PlayerQuestOnline::ParseProgress(r.text, r.goals), r.counts);
  }
  // Writing is strict where reading is lenient: each count is written out, zeros included, so a
  // stored text lines up with its goals by position.
  EXPECT_EQ(PlayerQuestOnline::FormatProgress({4, 0, 12}), "4,0,12");
}

// The event text holds one day and its ids, "day|id;id". The raid text holds one such block per
// run, joined by "#". These helpers work on plain strings, so the test needs no world.
TEST(QuestBookkeeping, DayAndRunTextsFollowTheirKeys) {
  using P = PlayerQuestOnline;
  // Event days.
  EXPECT_FALSE(P::EventTextHolds("2024-05-01|a;b", "2024-05-02", "a")) << "yesterday's ids count for nothing";
  EXPECT_TRUE(P::EventTextHolds("2024-05-02|a;b", "2024-05-02", "b"));
  // Marking on a new day starts the list again: a and b belong to 05-01 and go, which leaves c
  // alone under 05-02.
  EXPECT_EQ(P::MarkedEventText("2024-05-01|a;b", "2024-05-02", "c"), "2024-05-02|c");
  // Marking the same id twice on one day adds no duplicate.
  EXPECT_EQ(P::MarkedEventText("2024-05-02|a", "2024-05-02", "a"), "2024-05-02|a");
  EXPECT_TRUE(P::EventTextHolds("a", "2024-05-02", "a")) << "a bare id is done every day";
  EXPECT_TRUE(P::EventTextHolds("a", "", "a"));
  EXPECT_FALSE(P::EventTextHolds("a", "2024-05-02", "b"));
  EXPECT_FALSE(P::EventTextHolds("", "", "a"));
  // Raid runs.
  EXPECT_EQ(P::MarkedRaidText("w5d1|x#777|y", "w5d2", "777", "w5d2", "z"), "777|y#w5d2|z");
  // The third and fourth arguments name the runs whose blocks may stay. In the case above, w5d1
  // matches neither and is dropped, 777 is kept and w5d2 gains z. Here y is already listed under
  // 777, so the text stays as it was.
  EXPECT_EQ(P::MarkedRaidText("777|y", "777", "777", "", "y"), "777|y");
  EXPECT_EQ(P::MarkedRaidText("garbage#w1d1|q", "888", "888", "", "n"), "888|n") << "finished runs drop out";
  EXPECT_TRUE(P::RaidTextHolds("777|y#w5d2|z", "w5d2", "z"));
  EXPECT_FALSE(P::RaidTextHolds("777|y#w5d2|z", "w5d3", "z"));
  EXPECT_FALSE(P::RaidTextHolds("777|y", "", "y")) << "no run, nothing done";
}

// The four keys are stored before the ship is built, because the load is what parses and prunes
// them. The second half then checks that what was understood is also what gets written back.
TEST(PlayerQuests, KeysRoundTripThroughARestartAndReadLeniently) {
  PlayerWorld w;
  PlayerSaveUtility::SaveString(41, "Quest_Active", "l01_hunt=1;broken;l01_voyage=0,3,word;l01_hunt=2;unknown_q=1;");
  PlayerSaveUtility::SaveString(41, "Quest_Completed", "l01_test;;l02_hunt;");
  PlayerSaveUtility::SaveString(41, "Quest_EventCompleted", "2024-05-01|event_glitter_rush");
  PlayerSaveUtility::SaveString(41, "Quest_RaidDone", "777|inv_a");
  auto* q = Part<PlayerQuestOnline>(QuestShip(w, 41));
  // A later duplicate wins; a piece without "=" goes; an id missing from the catalogue is pruned.
  EXPECT_EQ(Active(q), (std::vector<std::string>{"l01_hunt", "l01_voyage"}));
  EXPECT_EQ(q->GetProgress("l01_hunt", 1), std::vector<int32_t>{2});
  // The stored "0,3,word" has an unreadable third count, which reads as 0 while the first two
  // survive.
  EXPECT_EQ(q->GetProgress("l01_voyage", 3), (std::vector<int32_t>{0, 3, 0}));
  // The empty piece between the two semicolons of "l01_test;;l02_hunt;" is not counted as a quest.
  EXPECT_EQ(q->CompletedQuestCount(), 2);
  EXPECT_TRUE(w.world().LogContains("[Quest] Hesap 41"));
  EXPECT_TRUE(w.world().LogContains("unknown_q"));
  // One coin moves the voyage's second goal from 3 to 4. The test asks for no save, so the 4 found
  // after the restart shows that progress reaches the store without one.
  q->ServerNotifyGlitter("gold_coin");
  w.Restart();
  auto* again = Part<PlayerQuestOnline>(QuestShip(w, 41));
  EXPECT_EQ(Active(again), (std::vector<std::string>{"l01_hunt", "l01_voyage"}));
  EXPECT_EQ(again->GetProgress("l01_voyage", 3), (std::vector<int32_t>{0, 4, 0}));
  EXPECT_TRUE(again->IsQuestCompleted("l02_hunt"));
  EXPECT_EQ(again->eventQuestCompletedId.Value(), "2024-05-01|event_glitter_rush");
  EXPECT_EQ(again->raidQuestDone.Value(), "777|inv_a");
  // The text is rewritten in clean form: the duplicate, the broken piece and the unknown id are
  // gone, and "word" has become 0.
  EXPECT_EQ(PlayerSaveUtility::LoadString(41, "Quest_Active", ""), "l01_hunt=2;l01_voyage=0,4,0;");
}

TEST(PlayerQuests, AcceptanceRefusesSilentlyAndKeepsTheSlots) {
  PlayerWorld w;
  // Nothing is stored for this account, so it starts at level 1 without quest XP. The rows for
  // l02_hunt and l01_test depend on that.
  auto* g = QuestShip(w, 42);
  auto* q = Part<PlayerQuestOnline>(g);
  // Before the load every command is refused.
  auto* early = Part<PlayerQuestOnline>(w.NewShip());
  EXPECT_FALSE(early->ServerAccept("l01_hunt"));
  // Set directly in the completed list, which avoids the rewards and level step that a real
  // completion can bring.
  q->completedQuests.Set("l01_voyage", true);
  struct Row {
    const char* id;
    bool accepted;
    const char* why;
  };
  const Row rows[] = {
      {"l01_hunt", true, "a normal quest of the level"},
      {"l01_hunt", false, "already active"},
      {"no_such_quest", false, "unknown"},
      {"l01_voyage", false, "a completed normal quest"},
      {"l02_hunt", false, "above the level"},
      {"l01_test", false, "level test below the threshold"},
      {"event_bounty", false, "not today's event quest"},
      {"winter_snowman", false, "the winter raid is closed"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // A copy taken before the attempt, so that a refusal can be shown to leave the active quests
    // exactly as they were.
    const auto before = q->activeQuests.items();
    EXPECT_EQ(q->ServerAccept(r.id), r.accepted);
    if (!r.accepted) {
      EXPECT_EQ(q->activeQuests.items(), before);
    }
  }
  // Two normal quests fill the shared slots; event quests share them while the picker keeps
  // no slots of its own.
  auto* events = EventQuestManager::Instance();
  ASSERT_NE(events, nullptr) << "the server has the event-quest picker";
  // The day and its quests are set by hand, so the result does not depend on what the picker would
  // have chosen.
  events->eventDayKey = "2026-01-15";
  events->todaysEventQuestIds = "event_glitter_rush;event_chest_hunter";
  // The level is set directly and l01_hunt stays active, so the next acceptance fills the second
  // normal slot.
  Part<PlayerLevelOnline>(g)->currentLevel = 2;
  EXPECT_TRUE(q->ServerAccept("l02_hunt"));
  EXPECT_FALSE(q->ServerAccept("l02_voyage")) << "two normal quests";
  EXPECT_FALSE(q->ServerAccept("event_glitter_rush")) << "shared slots full";
  events->eventQuestsUseOwnSlots = true;
  events->maxActiveEventQuests = 1;
  EXPECT_TRUE(q->ServerAccept("event_glitter_rush"));
  EXPECT_FALSE(q->ServerAccept("event_chest_hunter")) << "one event slot";
  // Two normal slots, one event slot and the four raid slots tested below make 7. The event part
  // follows maxActiveEventQuests, which was just set to 1.
  EXPECT_EQ(q->MaxActiveTotal(), 7);
  EXPECT_FALSE(q->ServerAccept("l02_voyage")) << "still two normal quests";
  // An event quest done today is refused; a new day opens it again and prunes the old one.
  q->ServerCompleteQuest("event_glitter_rush");
  EXPECT_TRUE(q->IsEventQuestDoneToday("event_glitter_rush"));
  EXPECT_FALSE(q->ServerAccept("event_glitter_rush"));
  events->eventDayKey = "2026-01-16";
  EXPECT_FALSE(q->IsEventQuestDoneToday("event_glitter_rush"));
  EXPECT_TRUE(q->ServerAccept("event_glitter_rush"));
}

TEST(PlayerQuests, RaidQuestsTakeFourSlotsCountPerRunAndDropWhenTheRunCloses) {
  PlayerWorld w;
  auto* db = QuestDatabase::Instance();
  ASSERT_NE(db, nullptr);
  // Five quests, one more than the raid slots. Each wants a single kill of any NPC, so one kill
  // finishes every one that is active.
  for (int i = 0; i < 5; ++i) {
    QuestDefinition r;
    r.questId = "inv_" + std::to_string(i);
    r.displayName = r.questId;
    r.raidEvent = "invaders";
    r.goals = {{QuestGoalType::KillNPC, "", 1}};
    db->allQuests.push_back(std::make_shared<const QuestDefinition>(r));
  }
  auto* q = Part<PlayerQuestOnline>(QuestShip(w, 43));
  auto* raid = InvadersRaidEventManager::Instance();
  ASSERT_NE(raid, nullptr) << "the server has the idle invaders raid";
  EXPECT_FALSE(q->ServerAccept("inv_0")) << "no raid runs";
  raid->eventActive = true;
  // The run id becomes the key in front of the finished quests, as in "777|inv_0;...", which ties
  // them to this run.
  raid->runId = 777;
  // Both normal slots are filled first, to show that raid quests do not share them.
  ASSERT_TRUE(q->ServerAccept("l01_hunt"));
  ASSERT_TRUE(q->ServerAccept("l01_voyage"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(q->ServerAccept("inv_" + std::to_string(i))) << i;
  EXPECT_FALSE(q->ServerAccept("inv_4")) << "four raid quests at most";
  q->ServerNotifyKill("Korsan Brigi", false);
  EXPECT_TRUE(q->IsRaidQuestDone("inv_0"));
  EXPECT_EQ(q->raidQuestDone.Value(), "777|inv_0;inv_1;inv_2;inv_3");
  EXPECT_FALSE(q->ServerAccept("inv_0")) << "done in this run";
  // The four finished quests have left their slots, so the fifth, refused a moment ago, now fits.
  ASSERT_TRUE(q->ServerAccept("inv_4"));
  // The raid stops: nothing counts as done, the kill does not progress, and within 5 s the
  // stale check drops the quest with a save.
  raid->eventActive = false;
  EXPECT_FALSE(q->IsRaidQuestDone("inv_0"));
  q->ServerNotifyKill("Korsan Brigi", false);
  EXPECT_TRUE(q->IsQuestActive("inv_4"));
  // Slightly more than the check's 5 s interval, so at least one check falls inside the wait.
  w.StepSeconds(5.2);
  EXPECT_FALSE(q->IsQuestActive("inv_4"));
  // The normal quests survive the pruning. The hunt still stands at 0 after the reported kills
  // because its goal does not count a Korsan Brigi.
  EXPECT_EQ(PlayerSaveUtility::LoadString(43, "Quest_Active", ""), "l01_hunt=0;l01_voyage=0,0,0;");
}

TEST(PlayerQuests, SinksAdvanceTheGoalsTheyMatch) {
  PlayerWorld w;
  auto* db = QuestDatabase::Instance();
  struct Goal {
    QuestGoalType type;
    const char* target;
  };
  // Each sink is covered by an empty target, which matches any name, and most also by a named one.
  // The names differ in letter case from the reported ones on purpose. The order matters: the
  // checks below read the counts by position, with the damage goals at 8 and 9.
  const Goal goals[] = {
      {QuestGoalType::KillNPC, ""},          {QuestGoalType::KillNPC, "korsan filikası"},
      {QuestGoalType::KillMonster, ""},      {QuestGoalType::KillPlayer, ""},
      {QuestGoalType::CollectGlitter, ""},   {QuestGoalType::CollectGlitter, "GLITTER:Amber"},
      {QuestGoalType::OpenChest, ""},        {QuestGoalType::OpenChest, "chest_wooden"},
      {QuestGoalType::DamageNPC, ""},        {QuestGoalType::DamageNPC, "Korsan Filikası"},
  };
  QuestDefinition probe;
  probe.questId = "sinks";
  probe.displayName = "sinks";
  // A required count of 100000 is out of reach here, so the quest cannot complete and vanish while
  // its counts are being read.
  for (const Goal& g : goals) probe.goals.push_back({g.type, g.target, 100000});
  db->allQuests.push_back(std::make_shared<const QuestDefinition>(probe));
  auto* q = Part<PlayerQuestOnline>(QuestShip(w, 44));
  // Set directly, without the acceptance rules. The single "0" is enough, because missing counts
  // read as 0 for the other nine goals.
  q->activeQuests.Set("sinks", "0");
  auto counts = [&] { return q->GetProgress("sinks", probe.goals.size()); };
  q->ServerNotifyKill("Korsan Filikası", false);
  q->ServerNotifyKill("Korsan Brigi", false);
  // The flag marks the victim as a player, so this kill advances the KillPlayer goal alone. The
  // two NPC kills before it count for the KillMonster goal as well, which is why that one reaches
  // 2.
  q->ServerNotifyKill("Somebody", true);
  // Matches the target "GLITTER:Amber": neither the prefix nor the letter case stands in the way.
  q->ServerNotifyGlitter("amber");
  q->ServerNotifyGlitter("gold_coin");
  q->ServerNotifyChestOpened("CHEST_WOODEN");
  q->ServerNotifyChestOpened("chest_iron");
  EXPECT_EQ(counts(), (std::vector<int32_t>{2, 1, 2, 1, 2, 1, 2, 1, 0, 0}));
  // Three hits within the batch advance the damage goals in one step; the flush waits 2 s.
  q->ServerNotifyNpcDamage("Korsan Filikası", 300);
  q->ServerNotifyNpcDamage("Korsan Filikası", 200);
  q->ServerNotifyNpcDamage("Korsan Brigi", 100);
  q->ServerNotifyNpcDamage("Korsan Brigi", 0);
  q->ServerNotifyNpcDamage("", 50);
  // Damage is gathered per ship name: 300 + 200 under Korsan Filikası and 100 under Korsan Brigi.
  // The hit of 0 and the hit without a name add no entry.
  EXPECT_EQ(q->pendingNpcDamage.size(), 2u);
  EXPECT_EQ(counts()[8], 0);
  w.StepSeconds(2.2);
  // The goal without a target takes both names, 500 + 100 = 600, while the named one takes 500.
  EXPECT_EQ(counts()[8], 600);
  EXPECT_EQ(counts()[9], 500);
  // What is pending when the component stops is counted then.
  q->ServerNotifyNpcDamage("Korsan Filikası", 40);
  {
    engine::World::Scope s(w.world());
    // No time is stepped between the hit and the destruction, so the 2 s flush cannot have counted
    // the 40. The stored text shows it was added on the way out: 600 + 40 = 640 and 500 + 40 =
    // 540.
    w.server().Destroy(&q->gameObject());
  }
  EXPECT_EQ(PlayerSaveUtility::LoadString(44, "Quest_Active", ""), "sinks=2,1,2,1,2,1,2,1,640,540;");
}

TEST(PlayerQuests, ALevelTestCompletedInPlayPaysAndRaisesTheLevel) {
  PlayerWorld w;
  std::vector<std::string> notices;
  ViewSubscription listen;
  // Counts the day's login bonus as already given, which keeps its notice out of the ones
  // collected here.
  test::CountedToday(w.world(), 45);
  auto& c = w.AddClient(45, [&](engine::World& cw) {
    listen = ViewEvent<ShortNotice>::Subscribe(cw, [&](const ShortNotice& n) { notices.push_back(n.text); });
  });
  auto* ship = w.ServerShipOf(c);
  test::CountDaily(ship);
  auto* q = Part<PlayerQuestOnline>(ship);
  auto* level = Part<PlayerLevelOnline>(ship);
  auto* wallet = Part<PlayerWalletOnline>(ship);
  // Quest XP at the threshold: the level test can be taken.
  level->ServerAddQuestXp(10000);
  auto* clientQuests = Part<PlayerQuestOnline>(c.localPlayer());
  {
    // The command is sent from the client's world and has to travel to the server, so the test
    // steps until the quest is active there instead of checking at once.
    engine::World::Scope s(*c.world);
    clientQuests->CmdAcceptQuest("l01_test");
  }
  w.StepUntil([&] { return q->IsQuestActive("l01_test"); });
  ASSERT_TRUE(q->IsQuestActive("l01_test"));
  // Both balances are read after the acceptance and before the first kill, so the differences
  // below cover the completion alone.
  const int64_t gold = wallet->gold;
  const int32_t xp = level->questXp;
  // A full stack refuses the two chest keys of the reward: they wait for the next login.
  auto* items = Part<PlayerItemInventoryOnline>(ship);
  items->maxItemPerType = 5;
  {
    engine::World::Scope s(w.world());
    // Tops the stack up to the lowered cap of 5, whatever the account started with, so that
    // further keys have no room.
    ASSERT_TRUE(items->ServerAddItem("chest_key", 5 - items->GetItemAmount("chest_key")));
  }
  const int keys = items->GetItemAmount("chest_key");
  {
    engine::World::Scope s(w.world());
    // Five kills and 500 damage meet the goals of the level test. The damage is the last part to
    // count, because it is batched.
    for (int i = 0; i < 5; ++i) q->ServerNotifyKill("Korsan Filikası", false);
    q->ServerNotifyNpcDamage("Korsan Filikası", 500);
  }
  // The first wait lets the 2 s damage batch flush, which completes the quest. The three extra
  // steps let the result reach the client.
  w.StepSeconds(2.2);
  w.Step(3);
  EXPECT_FALSE(q->IsQuestActive("l01_test"));
  EXPECT_TRUE(q->IsQuestCompleted("l01_test"));
  EXPECT_EQ(wallet->gold - gold, 2000);
  // A lower bound, unlike the exact gold check, so XP that arrives from elsewhere in the same
  // moment does not fail the test.
  EXPECT_GE(level->questXp - xp, 1000);
  // At least 11000 XP is past level 1's threshold of 10000, and one completed test gives one step.
  EXPECT_EQ(level->currentLevel, 2);
  EXPECT_EQ(test::Forwarded(ship, "quest_complete"), 1);
  // The stack is still at 5. The refused keys are found in the pending list instead, filed under
  // the quest that paid them.
  EXPECT_EQ(items->GetItemAmount("chest_key"), keys);
  ASSERT_EQ(RewardUtil::LoadPending(45).size(), 1u);
  EXPECT_EQ(RewardUtil::LoadPending(45)[0].source, "quest:l01_test");
  EXPECT_TRUE(w.world().LogContains("[PlayerQuestOnline] l01_test"));
  EXPECT_TRUE(clientQuests->IsQuestCompleted("l01_test")) << "synchronised";
  auto has = [&](const std::string& text) { return std::find(notices.begin(), notices.end(), text) != notices.end(); };
  EXPECT_TRUE(has("Tebrikler! Seviye 2 oldun!"));
  bool completed = false;
  // Either spelling of the notice is accepted, with or without Turkish letters. Comparing at
  // position 0 checks the beginning alone, so the quest's display name does not matter.
  for (const auto& n : notices) completed = completed || n.rfind("Görev tamamlandı: ", 0) == 0 || n.rfind("Gorev tamamlandi: ", 0) == 0;
  EXPECT_TRUE(completed);
  // A non-owner's command is refused: another client cannot accept on this player.
  auto& other = w.AddClient(46);
  {
    engine::World::Scope s(*other.world);
    auto* seen = net::NetworkClient::For(*other.world).FindSpawned(Part<net::NetworkIdentity>(ship)->netId());
    // The ship is now at level 2 and its level test has left the active list, so neither level nor
    // slots would stop l02_hunt.
    if (seen) seen->Owner()->GetComponent<PlayerQuestOnline>()->CmdAcceptQuest("l02_hunt");
  }
  w.Step(5);
  EXPECT_FALSE(q->IsQuestActive("l02_hunt"));
}

TEST(PlayerQuests, TheLoginRepairClimbsOnlyThroughCompletedTestsWithTheirXp) {
  PlayerWorld w;
  // Stored before the login because the repair runs during the load. Level 3's test is left out on
  // purpose.
  PlayerSaveUtility::SaveString(47, "Quest_Completed", "l01_test;l02_test;l04_test;");
  // Enough for level 2 and 3 thresholds? 50000 leaves level 2; level 3 needs its own test.
  auto* level = Part<PlayerLevelOnline>(QuestShip(w, 47, 60000));
  EXPECT_EQ(level->currentLevel, 3) << "l03_test is not completed";
  PlayerSaveUtility::SaveString(48, "Quest_Completed", "l01_test;l02_test;");
  // Two tests are completed, but 20000 XP covers only the 10000 of level 1 and not the 50000 of
  // level 2, so the climb ends at 2.
  auto* low = Part<PlayerLevelOnline>(QuestShip(w, 48, 20000));
  EXPECT_EQ(low->currentLevel, 2) << "below level 2's threshold";
  // A level test completed below the threshold gives no step.
  auto* g = QuestShip(w, 49);
  // The account has no stored XP, so the completion is recorded while the level step is refused.
  Part<PlayerQuestOnline>(g)->ServerCompleteQuest("l01_test");
  EXPECT_EQ(Part<PlayerLevelOnline>(g)->currentLevel, 1);
}

TEST(PlayerQuests, CoordinateTextsTurnIntoCellCentres) {
  PlayerWorld w;
  // Instance() and the static parser work on the world in scope, so the scope has to stay open for
  // the whole test.
  engine::World::Scope s(w.world());
  auto* layout = MapGridLayout::Instance();
  ASSERT_NE(layout, nullptr);
  OnlineSeaMap* map = layout->GetMap(1, 1);
  ASSERT_NE(map, nullptr);
  auto point = PlayerQuestOnline::TryParseCoordToWorld(" 1/1 : BF  04 ");
  ASSERT_TRUE(point);
  // The column's x is the cell's left edge, so half a width is added. The row's y is its upper
  // edge, with y growing upwards, so half a height is taken off on the next line.
  EXPECT_FLOAT_EQ(point->x, map->GetWorldXForColumn(4) + map->grid.cellWidth / 2);
  EXPECT_FLOAT_EQ(point->y, map->GetWorldYForRowIndex(OnlineSeaMap::RowToIndex("BF")) - map->grid.cellHeight / 2);
  // In order: empty, blank, no colon after the map, no column, and a column that is not a number.
  // Each gives no point at all, not a default one.
  for (const char* bad : {"", "   ", "1/1 BF 04", "1/1:BF", "1/1:BF x4"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(PlayerQuestOnline::TryParseCoordToWorld(bad));
  }
  EXPECT_FALSE(PlayerQuestOnline::TryParseCoordToWorld("99/9:BF 04", false)) << "the server never guesses the map";
  EXPECT_TRUE(PlayerQuestOnline::IsCoordOnMap("1/2:BF 04", 1, 2));
  EXPECT_FALSE(PlayerQuestOnline::IsCoordOnMap("1/2:BF 04", 1, 1));
  // A map part that cannot be read matches no map, even when its other half agrees.
  EXPECT_FALSE(PlayerQuestOnline::IsCoordOnMap("x/2:BF 04", 1, 2));
  EXPECT_TRUE(w.world().LogContains("[Quest]"));
}

TEST(PlayerQuests, CoordinateReportsAreCheckedOnTheServer) {
  PlayerWorld w;
  auto* db = QuestDatabase::Instance();
  QuestDefinition twice;
  twice.questId = "coord_twice";
  twice.displayName = "coord_twice";
  // The first goal needs two visits, which lets the rows below tell a repeat that counts from one
  // that comes too late. The second names a map that does not exist.
  twice.goals = {{QuestGoalType::ReachCoord, "1/1:BF 04", 2}, {QuestGoalType::ReachCoord, "99/1:BF 04", 1}};
  db->allQuests.push_back(std::make_shared<const QuestDefinition>(twice));
  auto* g = QuestShip(w, 50);
  auto* q = Part<PlayerQuestOnline>(g);
  q->activeQuests.Set("coord_twice", "0,0");
  engine::Vec2 target;
  {
    engine::World::Scope s(w.world());
    target = *PlayerQuestOnline::TryParseCoordToWorld("1/1:BF 04");
  }
  auto* mover = Part<ShipMovement>(g);
  struct Row {
    float dx;
    bool accepted;
  };
  // The order of the rows matters. 15.1 is too far; 15.0 is just within reach and makes the count
  // 1; standing on the point makes it 2. The last row repeats that position and is refused because
  // the goal is already full.
  for (const Row& r : {Row{15.1f, false}, Row{15.0f, true}, Row{0, true}, Row{0, false}}) {
    SCOPED_TRACE(r.dx);
    // The server measures from basePos, not from anything the report carries. The offset runs
    // along x alone, so dx is the whole distance.
    mover->basePos = engine::Vec2{target.x + r.dx, target.y};
    EXPECT_EQ(q->ServerCoordReached("coord_twice", 0), r.accepted);
  }
  EXPECT_EQ(q->GetProgress("coord_twice", 2), (std::vector<int32_t>{2, 0}));
  EXPECT_FALSE(q->ServerCoordReached("coord_twice", 1)) << "an unknown map is refused";
  // The quest has two goals, 0 and 1, so index 2 is out of range and is refused.
  EXPECT_FALSE(q->ServerCoordReached("coord_twice", 2));
  EXPECT_FALSE(q->ServerCoordReached("l01_hunt", 0)) << "not active";
}

TEST(PlayerQuests, TheClientMarksCoordinateGoalsOfItsMapAndReportsArrival) {
  PlayerWorld w;
  // The catalogue and the sea maps, as the client's game scene loads them.
  auto& c = w.AddClient(51, [](engine::World& cw) {
    MapsModule::InstallShared(cw);
    LevelModule::InstallShared(cw);
  });
  auto* ship = w.ServerShipOf(c);
  auto* q = Part<PlayerQuestOnline>(ship);
  PlayerSaveUtility::SaveInt(51, "Level", 1);
  ASSERT_TRUE(q->ServerAccept("l01_voyage"));
  w.Step(3);
  EXPECT_EQ(QuestCoordMarker::Count(*c.world), 1) << "its goal 1/1:BF 04 is on the client's map";
  {
    engine::World::Scope s(*c.world);
    // The markers were already made after the acceptance. Asking again must find the existing one
    // and not add a second.
    Part<PlayerQuestOnline>(c.localPlayer())->EnsureCoordMarkersForCurrentMap();
  }
  EXPECT_EQ(QuestCoordMarker::Count(*c.world), 1) << "never two for one goal";
  engine::Vec2 target;
  {
    engine::World::Scope s(w.world());
    target = *PlayerQuestOnline::TryParseCoordToWorld("1/1:BF 04");
    // Arrival needs both sides. The server checks its own position for the ship, while the marker
    // watches the client's copy, which is moved separately below.
    Part<ShipMovement>(ship)->basePos = target;
  }
  {
    engine::World::Scope s(*c.world);
    c.localPlayer()->transform().SetPosition({target.x + 2.0f, target.y, 0});
  }
  w.Step(4);
  EXPECT_EQ(q->GetProgress("l01_voyage", 3)[0], 1) << "the marker reported and the server accepted";
  EXPECT_EQ(QuestCoordMarker::Count(*c.world), 0);
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// A marker inside its radius reports once a second while the server refuses; accepted, it
// goes, the periodic check makes it again for the goal's second count, and the second report
// completes the quest.
TEST(PlayerQuests, AMarkerReportsOnceASecondAndComesBackForTheGoalsSecondCount) {
  PlayerWorld w;
  auto& c = w.AddClient(52, [](engine::World& cw) {
    MapsModule::InstallShared(cw);
    LevelModule::InstallShared(cw);
  });
  QuestDefinition twice;
  twice.questId = "coord_two_visits";
  twice.displayName = "coord_two_visits";
  twice.goals = {{QuestGoalType::ReachCoord, "1/1:BF 04", 2}};
  // The quest goes into both catalogues: the server needs it to accept and count, the client to
  // know where to put the marker.
  for (engine::World* world : {&w.world(), c.world.get()}) {
    engine::World::Scope s(*world);
    QuestDatabase::Instance()->allQuests.push_back(std::make_shared<const QuestDefinition>(twice));
  }
  auto* ship = w.ServerShipOf(c);
  auto* q = Part<PlayerQuestOnline>(ship);
  ASSERT_TRUE(q->ServerAccept(twice.questId));
  w.Step(3);
  ASSERT_EQ(QuestCoordMarker::Count(*c.world), 1);
  engine::Vec2 target;
  {
    engine::World::Scope s(w.world());
    target = *PlayerQuestOnline::TryParseCoordToWorld(twice.goals[0].targetName);
    Part<ShipMovement>(ship)->basePos = engine::Vec2{target.x + 40, target.y};  // the server sees it far off
  }
  // Repeated before each step, so the client's ship starts every frame 1.5 units from the point
  // even though the server places it elsewhere.
  auto place = [&] {
    engine::World::Scope s(*c.world);
    c.localPlayer()->transform().SetPosition({target.x + 1.5f, target.y, 0});
  };
  w.world().EnableLogCapture(true);
  auto refusals = [&] {
    int n = 0;
    // Each refusal leaves one line in the server's log, so counting the lines that contain this
    // phrase counts the reports that arrived.
    for (const auto& e : w.world().CapturedLogs()) n += e.message.find("çok uzak") != std::string::npos;
    return n;
  };
  for (int frame = 0; frame < 210; ++frame) {  // 3.5 s, the ship held inside the radius
    place();
    w.Step(1);
  }
  // At one report a second, 3.5 s has room for reports near 0, 1, 2 and 3 s, which makes four, or
  // three if the first comes a little late.
  EXPECT_GE(refusals(), 3);
  EXPECT_LE(refusals(), 4) << "one report a second at most";
  EXPECT_EQ(QuestCoordMarker::Count(*c.world), 1) << "kept while unanswered";

  {
    engine::World::Scope s(w.world());
    Part<ShipMovement>(ship)->basePos = target;
  }
  bool wentAway = false;
  // Runs for up to 8 s at 60 steps a second and stops as soon as the quest completes. The time has
  // to cover the first report, the periodic check that makes the marker again, and the second
  // report.
  for (int frame = 0; frame < 60 * 8 && q->IsQuestActive(twice.questId); ++frame) {
    place();
    w.Step(1);
    // This has to be caught inside the loop, because the gap between the first accepted report and
    // the new marker is short and has passed by the time the loop ends.
    if (q->GetProgress(twice.questId, 1)[0] == 1 && QuestCoordMarker::Count(*c.world) == 0) wentAway = true;
  }
  EXPECT_TRUE(wentAway) << "the first accepted report takes the marker away";
  EXPECT_FALSE(q->IsQuestActive(twice.questId)) << "the periodic check made it again and the second report completed it";
  EXPECT_TRUE(q->IsQuestCompleted(twice.questId));
  w.Step(3);
  EXPECT_EQ(QuestCoordMarker::Count(*c.world), 0);
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// The server's event-quest day reaches the client, whose slot rules and quest window read it.
TEST(PlayerQuests, TodaysEventQuestsAndTheirSlotsReachTheClient) {
  PlayerWorld w;
  auto& c = w.AddClient(53, [](engine::World& cw) {
    LevelModule::InstallShared(cw);
    EventsModule::InstallNeighbours(cw);
  });
  int refreshes = 0;
  ViewSubscription refresh = ViewEvent<QuestPanelRefreshAsked>::Subscribe(
      *c.world, [&](const QuestPanelRefreshAsked&) { ++refreshes; });
  {
    engine::World::Scope s(w.world());
    auto* events = EventQuestManager::Instance();
    ASSERT_TRUE(events) << "the server's module list makes it";
    events->eventDayKey = "2026-12-29";
    events->todaysEventQuestIds = "event_glitter_rush;event_chest_hunter";
    events->eventQuestsUseOwnSlots = true;
    events->maxActiveEventQuests = 3;
  }
  w.Sync();
  // From here on, Instance() and the static quest rules answer for the client's world. The
  // server's scope above was closed before the sync.
  engine::World::Scope s(*c.world);
  auto* mirror = EventQuestManager::Instance();
  ASSERT_TRUE(mirror);
  EXPECT_EQ(mirror->eventDayKey.Value(), "2026-12-29");
  EXPECT_EQ(mirror->TodaysEventQuestIds(), (std::vector<std::string>{"event_glitter_rush", "event_chest_hunter"}));
  EXPECT_TRUE(mirror->eventQuestsUseOwnSlots.Value());
  EXPECT_EQ(mirror->maxActiveEventQuests.Value(), 3);
  EXPECT_TRUE(PlayerQuestOnline::IsTodaysEvent("event_chest_hunter"));
  EXPECT_FALSE(PlayerQuestOnline::IsTodaysEvent("l01_hunt"));
  EXPECT_GT(refreshes, 0) << "the quest window lists the day's quests again";
  // The client's own slot test reads the same rule as the server's.
  auto* q = Part<PlayerQuestOnline>(c.localPlayer());
  // No quest is active on this client and the three event slots came over from the server, so one
  // is free.
  EXPECT_TRUE(q->HasFreeSlotFor(QuestDatabase::Instance()->GetQuest("event_glitter_rush")));
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// A quest with goals on two maps: the client marks only the goal of the map it is on, and on
// arriving at the other map its markers are made again for that map.
TEST(PlayerQuests, MarkersStandOnlyOnTheClientsMapAndFollowItsMapChange) {
  PlayerWorld w;
  auto& c = w.AddClient(54, [](engine::World& cw) {
    MapsModule::InstallShared(cw);
    LevelModule::InstallShared(cw);
  });
  QuestDefinition two;
  two.questId = "coord_two_maps";
  two.displayName = "coord_two_maps";
  // The goal for the starting map is listed second, so the index on a marker tells which goal it
  // stands for and is not mistaken for a mere count.
  two.goals = {{QuestGoalType::ReachCoord, "2/1:BF 04", 1}, {QuestGoalType::ReachCoord, "1/1:BF 04", 1}};
  for (engine::World* world : {&w.world(), c.world.get()}) {
    engine::World::Scope s(*world);
    QuestDatabase::Instance()->allQuests.push_back(std::make_shared<const QuestDefinition>(two));
  }
  auto* ship = w.ServerShipOf(c);
  auto goalsMarked = [&] {
    std::vector<int32_t> goals;
    for (auto* m : c.world->FindObjectsOfType<QuestCoordMarker>()) goals.push_back(m->GoalIndex());
    return goals;
  };
  {
    engine::World::Scope s(w.world());
    // The map is set and synchronised before the acceptance, so the client already knows where it
    // is when it makes its first markers.
    Part<MapLocationOnline>(ship)->ServerSetMap(1, 1);
  }
  w.Sync();
  ASSERT_TRUE(Part<PlayerQuestOnline>(ship)->ServerAccept(two.questId));
  w.Step(3);
  EXPECT_EQ(goalsMarked(), (std::vector<int32_t>{1})) << "only the goal on map 1/1";
  {
    engine::World::Scope s(w.world());
    Part<MapLocationOnline>(ship)->ServerSetMap(2, 1);
  }
  w.Sync();
  w.Step(3);
  // The result is goal 0 alone, so the marker for map 1/1 was removed as well as the new one made.
  EXPECT_EQ(goalsMarked(), (std::vector<int32_t>{0})) << "made again for map 2/1";
}

}  // namespace
}  // namespace tdw
