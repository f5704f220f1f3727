// The trophy keys of the account store: what a load takes and skips, progress moved from an
// older requirement layout, completed trophies unlocked at load, and the shown texts.
#include <gtest/gtest.h>

#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/trophy_room/TrophyTestKit.h"
#include "game/trophy_room/TrophyText.h"

namespace tdw {
namespace {

using test::PlayerWorld;

// Writes raw strings into the account store, lets a ship load them, and checks both the maps in
// memory and what is written back. Stored entries are "id=value" pairs ended by semicolons;
// progress has a companion key that names the requirement layout its counts belong to, and the
// load uses it to move counts when the table has changed. Text checks for numbers, requirements
// and effects close the set. The function here picks audit entries by kind and account, so the
// tests can tell a silent load from one that changed something.
std::vector<ServerAuditLog::Entry> Audit(std::string_view kind, int accountId) {
  ServerAuditLog::Filter f;
  f.kind = std::string(kind);
  f.accountId = accountId;
  return ServerAuditLog::Latest(100, &f);
}

TEST(TrophyStorage, ALoadTakesTheWellFormedEntriesAndSkipsTheRest) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> stored;
    std::map<std::string, int32_t> slotLevels;
    std::map<std::string, std::string> slots;
    std::map<std::string, int32_t> levels;
    std::map<std::string, std::string> progress;
  };
  // In the first case only sea_hunter_0=2 survives: the others are empty, have level 0, lack a '='
  // or hold no number. In the second, an activated slot counts as level 1 unless a stored level
  // exists, so sea_hunter_0 keeps its 3. Trophy levels differ from slot levels in that an explicit
  // 0 is kept. In the last, "t_gone=4,=x" gives the value "4,=x", "=3" is dropped for its empty
  // id, and t_gone is kept although the table has no such trophy.
  const std::vector<Case> cases = {
      {"slot levels: only the valid entry of level 2",
       {{"Trophy_SlotLevels", "sea_hunter_0=2;;sea_hunter_1=0;sea_hunter_2;deep_hunter_0=x;"}},
       {{"sea_hunter_0", 2}}, {}, {}, {}},
      {"activated slots stand in for missing levels",
       {{"Trophy_ActivatedSlots", "sea_hunter_0;sea_hunter_1;"}, {"Trophy_SlotLevels", "sea_hunter_0=3;"}},
       {{"sea_hunter_0", 3}, {"sea_hunter_1", 1}}, {}, {}, {}},
      {"assignments need a trophy id; a level 0 stays locked",
       {{"Trophy_Slots", "sea_hunter_0=t_first_blood;sea_hunter_1=;x;"}, {"Trophy_Levels", "t_first_blood=2;t_chest_key=0;t_x=q;"}},
       {}, {{"sea_hunter_0", "t_first_blood"}}, {{"t_first_blood", 2}, {"t_chest_key", 0}}, {}},
      {"progress is split at its first '=' and kept as it stands",
       {{"Trophy_Progress", "t_gone=4,=x;=3;t_chest_key=4,,q;"}, {"Trophy_ProgressKeys", "t_chest_key=chest_open|glitter_pickup;"}},
       {}, {}, {}, {{"t_gone", "4,=x"}, {"t_chest_key", "4,,q"}}},
  };
  PlayerWorld w;
  // Two shelves and two trophies, none of which the load's own reports (level, rank) reach.
  test::UseTable(w.world(), {TrophyShelfDefinition{.shelfId = "sea_hunter"}, TrophyShelfDefinition{.shelfId = "deep_hunter"}},
                 {test::Trophy("t_first_blood", "sea_hunter", {test::Req("sink_npc", 3)}),
                  test::Trophy("t_chest_key", "deep_hunter", {test::Req("chest_open", 200), test::Req("glitter_pickup", 300)})});
  // Case n runs on account 800 + n, and the checks after the loop open 802 and 804 by number.
  // Inserting or reordering cases means changing those numbers too.
  int account = 800;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++account;
    {
      engine::World::Scope scope(w.world());
      for (const auto& [key, value] : c.stored) PlayerSaveUtility::SaveString(account, key, value);
    }
    auto* t = test::Part<PlayerTrophyOnline>(test::LoadedShip(w, account));
    EXPECT_EQ(t->slotLevels.items(), c.slotLevels);
    EXPECT_EQ(t->slotAssignments.items(), c.slots);
    EXPECT_EQ(t->trophyLevels.items(), c.levels);
    EXPECT_EQ(t->trophyProgress.items(), c.progress);
    EXPECT_FALSE(t->IsTrophyUnlocked("t_chest_key"));
  }
  // The counts of entries 4, empty and "q" read as 4, 0, 0; the activated slots are written
  // back as levels by the next full save.
  engine::World::Scope scope(w.world());
  auto* t = test::Part<PlayerTrophyOnline>(test::LoadedShip(w, 804));
  // The result has one count for each current requirement: the empty second entry reads as 0, and
  // the stored "q" has no third requirement to belong to, so it does not appear.
  EXPECT_EQ(t->GetRequirementProgress(TrophyDatabase::Instance()->GetTrophy("t_chest_key")), (std::vector<int32_t>{4, 0}));
  auto* activated = test::Part<PlayerTrophyOnline>(test::LoadedShip(w, 802));
  activated->ServerSave();
  EXPECT_EQ(PlayerSaveUtility::LoadString(802, "Trophy_SlotLevels", ""), "sea_hunter_0=3;sea_hunter_1=1;");
  EXPECT_EQ(PlayerSaveUtility::LoadString(802, "Trophy_ActivatedSlots", ""), "sea_hunter_0;sea_hunter_1;");
  t->ServerSave();
  // Entries are written in id order, not in the order they were stored, and the odd counts go back
  // as raw text instead of as 4,0,0. The unknown t_gone keeps its progress but gets no entry in
  // the layout key, as the table has no requirements for it.
  EXPECT_EQ(PlayerSaveUtility::LoadString(804, "Trophy_Progress", ""), "t_chest_key=4,,q;t_gone=4,=x;");
  EXPECT_EQ(PlayerSaveUtility::LoadString(804, "Trophy_ProgressKeys", ""), "t_chest_key=chest_open|glitter_pickup;");
}

TEST(TrophyStorage, ProgressMovesOntoTheCurrentLayout) {
  struct Case {
    const char* what;
    std::vector<TrophyRequirement> now;
    const char* savedKeys;  // "" for none: the legacy layout applies
    const char* trophyId;
    const char* counts;
    const char* countsAfter;
    bool audited;
  };
  // Counts follow their key, not their position. From a|b|c with 3,5,7 to b|d, b brings its 5, d
  // starts at 0, and the counts of a and c are dropped. Moving to c alone brings 7, cut to the
  // need of 4. For t_war_drum the legacy order starts with pvp_kill, boarding_defend, so 2,1,1
  // becomes "1,2" when the table asks for them the other way round. A difference in letter case
  // alone is no move and leaves no audit entry.
  const Case cases[] = {
      {"a, b, c to b, d", {test::Req("b", 10), test::Req("d", 10)}, "t=a|b|c;", "t", "3,5,7", "5,0", true},
      {"a, b, c to c with a need of 4", {test::Req("c", 4)}, "t=a|b|c;", "t", "3,5,7", "4", true},
      {"the same layout in other letters is kept",
       {test::Req("PVP_KILL", 30), test::Req("Boarding_Defend", 10), test::Req("battle_rank", 3)}, "", "t_war_drum",
       "2,1,1", "2,1,1", false},
      {"a legacy layout moves", {test::Req("boarding_defend", 10), test::Req("pvp_kill", 30)}, "", "t_war_drum",
       "2,1,1", "1,2", true},
  };
  PlayerWorld w;
  int account = 850;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++account;
    test::UseTable(w.world(), {TrophyShelfDefinition{.shelfId = "s"}}, {test::Trophy(c.trophyId, "s", c.now)});
    {
      engine::World::Scope scope(w.world());
      PlayerSaveUtility::SaveString(account, "Trophy_Progress", std::string(c.trophyId) + "=" + c.counts + ";");
      PlayerSaveUtility::SaveString(account, "Trophy_ProgressKeys", c.savedKeys);
    }
    auto* t = test::Part<PlayerTrophyOnline>(test::LoadedShip(w, account));
    engine::World::Scope scope(w.world());
    EXPECT_EQ(*t->trophyProgress.Find(c.trophyId), c.countsAfter);
    const auto moved = Audit("trophy.layout", account);
    // An ASSERT, because the message check below reads moved[0].
    ASSERT_EQ(moved.size(), c.audited ? 1u : 0u);
    if (c.audited) {
      EXPECT_EQ(PlayerSaveUtility::LoadString(account, "Trophy_Progress", ""),
                std::string(c.trophyId) + "=" + c.countsAfter + ";")
          << "a moved layout is saved at load";
      if (std::string(c.trophyId) == "t") {
        // The expected end of the message is picked by the number of current requirements: two
        // means the b|d case, one means c.
        EXPECT_EQ(moved[0].message.value_or(""), std::string("Kupa gereksinimleri değişmiş, ilerleme taşındı: t [a|b|c]=3,5,7 -> [") +
                                                     (c.now.size() == 2 ? "b|d]=5,0" : "c]=4"));
      }
    }
  }
}

TEST(TrophyStorage, ACompletedTrophyUnlocksAtLoadWithAnAuditEntryAndNoNotice) {
  PlayerWorld w;
  {
    engine::World::Scope scope(w.world());
    // Stored before the client joins and without any trophy level, so the login's load finds the
    // need of 3 met but the trophy still locked. The saved layout equals the table's, so nothing
    // is moved.
    PlayerSaveUtility::SaveString(870, "Trophy_Progress", "t_first_blood=3;");
    PlayerSaveUtility::SaveString(870, "Trophy_ProgressKeys", "t_first_blood=sink_npc;");
  }
  RewardMessageUI* notice = nullptr;
  auto& c = w.AddClient(870, [&](engine::World& cw) { notice = cw.CreateObject("Notice")->AddComponent<RewardMessageUI>(); });
  // Gives a notice the chance to reach the client; without this step its absence below would prove
  // little.
  w.Sync();
  auto* t = test::Part<PlayerTrophyOnline>(w.ServerShipOf(c));
  EXPECT_EQ(t->GetTrophyLevel("t_first_blood"), 1);
  EXPECT_EQ(Audit("trophy.unlock", 870).size(), 1u);
  EXPECT_EQ(PlayerSaveUtility::LoadString(870, "Trophy_Levels", ""), "t_first_blood=1;");
  // Other notices may appear at login, so each shown line is searched for the unlock text instead
  // of expecting an empty list.
  for (const auto& line : notice->shown) EXPECT_EQ(line.find("Zafer Hatırası açıldı"), std::string::npos) << line;
  EXPECT_EQ(test::On<PlayerTrophyOnline>(c, w.ServerShipOf(c))->GetTrophyLevel("t_first_blood"), 1);
}

TEST(TrophyText, NumbersAndRequirementsReadAsTheirLanguageWrites) {
  const GameLanguage english = GameLanguage::English, turkish = GameLanguage::Turkish, french = GameLanguage::French;
  EXPECT_EQ(TrophyText::FormatValue(0.5, &english), "0.5");
  EXPECT_EQ(TrophyText::FormatValue(2.25, &turkish), "2.25");
  // Small values keep their fraction, with a point even in Turkish. 1234.9 loses it by truncation,
  // as rounding would give 1,235, and its thousands are grouped the way the language does: comma,
  // point or no-break space.
  EXPECT_EQ(TrophyText::FormatValue(1234.9, &english), "1,234");
  EXPECT_EQ(TrophyText::FormatValue(1234.9, &turkish), "1.234");
  EXPECT_EQ(TrophyText::FormatValue(1234.9, &french), "1\u00A0234");
  EXPECT_EQ(TrophyText::FormatValue(12500, nullptr), "12.500") << "without a manager";

  PlayerWorld w;
  engine::World::Scope scope(w.world());
  ASSERT_TRUE(LocalizationManager::Instance() || LocalizationManager::Boot(w.world()));
  // The extra spaces around the name are deliberate input: the expected text has the target
  // trimmed.
  const TrophyRequirement lastHit{"lasthit:  Admiral Lucia ", "fallback", 1};
  EXPECT_EQ(TrophyText::Requirement(&lastHit), "Admiral Lucia hedefine son vuruş");
  const TrophyRequirement sink{"sink:Korsan Filikası", "fallback", 1};
  EXPECT_EQ(TrophyText::Requirement(&sink), "Batırılan Korsan Filikası");
  const TrophyRequirement fixedKey{"chest_open", "fallback", 1};
  EXPECT_EQ(TrophyText::Requirement(&fixedKey), "Açılan sandık");
  // A key with no text of its own falls back to the requirement's own description, the second
  // field.
  const TrophyRequirement unknown{"hit_nothing", "its own text", 1};
  EXPECT_EQ(TrophyText::Requirement(&unknown), "its own text");
  const auto* gold = TrophyDatabase::Instance()->GetTrophy("t_gold_purse");
  EXPECT_EQ(TrophyText::Effect(gold, 1), "Bilgisayar gemilerinden +%1.5 altın");
  // Level 9 lies beyond any trophy's levels, which the shipped table keeps to 5 at most, and gives
  // an empty text instead of reading past the end.
  EXPECT_EQ(TrophyText::Effect(gold, 9), "");
  EXPECT_EQ(TrophyText::Name(gold), "Altın Kese");
  EXPECT_EQ(TrophyText::ShelfName(TrophyDatabase::Instance()->GetShelf("merchant")), "Tüccar Rafı");
}

}  // namespace
}  // namespace tdw
