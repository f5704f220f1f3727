// The guild store's records: the loader's rules for stored and mirrored forms, the lookups,
// and records that survive a restart of the server world, hostile texts included.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/common/PlayerSaveUtility.h"
#include "game/guild/GuildManagerOnline.h"
#include "util/DateFormat.h"
#include "GuildWorld.h"

using namespace tdw;
using test::GuildWorld;

namespace {
// The loader tests share one preference store across their cases, so a suffix missing here would
// let a value of one case leak into the next.
const std::vector<std::string> kSuffixes = {"Name",    "Tag",     "LeaderId", "LeaderName", "Date",
                                            "BankGold", "BankPearl", "Tax",   "Description", "Members",
                                            "Enemies", "Friends", "Logs",     "Applications"};

// Drops the guild's own keys but leaves the guild list, the player keys and the mirror files
// alone. With Name gone the guild is still listed, which is what sends the loader to its mirror
// file.
void ClearGuildKeys(engine::Preferences& p, int id) {
  for (const auto& s : kSuffixes) p.DeleteKey(GuildWorld::Key(id, s));
}
}  // namespace

// The cases run one after another on the same store with guild id 7, so each load has to replace
// what the last one left: the second case expects no guild although the first has just loaded one.
TEST(GuildStore, LoaderKeepsTheStoredRulesAndFallsBackOnTheMirrorFile) {
  GuildWorld t;
  auto& store = t.store();
  auto& p = t.prefs();
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> keys;  // LeaderId as text is set as an integer
    std::string mirror;                                     // guild_7.dat, none when empty
    bool loads;
    std::string members, applications;
  };
  // Seven lines in the mirror's order: name, tag, leader id, leader name, date, gold, pearls. The
  // 5 appended in two places is the eighth line, the tax. Seven lines are refused and eight are
  // enough.
  const std::string base = "Harbor\nHB\n5\nAnn\n01.05.2026\n100\n7\n";
  // Members read id:name:rank:level. In the third case 5:Ann:1:7 followed by 5:Ann:0:9 gives
  // 5:Ann:0:7, and the leader keeps the stored rank 0, as being the leader doesn't raise the rank
  // of a listed member. Applications read id:name:level: 6:Bo has no level and gets 1, and the
  // later 6:Bo:3 is dropped instead of updating it, unlike a repeated member.
  const Case cases[] = {
      {"a blank name, the mirror's 8 lines restore the keys", {}, base + "5\n", true, "5:Ann:2:1", ""},
      {"a blank name, a mirror of 7 lines drops the guild", {}, base, false, "", ""},
      {"a repeated member keeps its first level and takes the later rank",
       {{"Name", "Reef"}, {"Tag", "RF"}, {"LeaderId", "5"}, {"Members", "5:Ann:1:7;5:Ann:0:9"}}, "", true, "5:Ann:0:7",
       ""},
      {"two fields are skipped, three load at level 1",
       {{"Name", "Reef"}, {"Tag", "RF"}, {"LeaderId", "6"}, {"Members", "5:Ann;6:Bo:1"}}, "", true, "6:Bo:1:1", ""},
      {"a missing leader is appended as Leader at level 1",
       {{"Name", "Reef"}, {"Tag", "RF"}, {"LeaderId", "9"}, {"LeaderName", "Cap"}, {"Members", "5:Ann:0:4"}}, "", true,
       "5:Ann:0:4 9:Cap:2:1", ""},
      {"applications of members, repeats, bad ids and ids below 1 are skipped",
       {{"Name", "Reef"}, {"Tag", "RF"}, {"LeaderId", "5"}, {"Members", "5:Ann:2:4"},
        {"Applications", "5:Ann:4;6:Bo;x:Cy:2;0:Zed:1;6:Bo:3"}},
       "", true, "5:Ann:2:4", "6:Bo:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearGuildKeys(p, 7);
    std::filesystem::remove(t.Data("guild_7.dat"));
    // The list holds a padded id and a word. The id has to be trimmed to 7 and the word passed
    // over, as the size check below allows one guild at most.
    p.SetString(GuildManagerOnline::GuildListKey, " 7 ,junk");
    for (const auto& [suffix, value] : c.keys)
      if (suffix == "LeaderId") p.SetInt(GuildWorld::Key(7, suffix), std::stoi(value));
      else p.SetString(GuildWorld::Key(7, suffix), value);
    if (!c.mirror.empty()) t.WriteMirror("guild_7.dat", c.mirror);
    store.ServerLoadGuilds();
    GuildData* g = store.ServerGetGuildById(7);
    ASSERT_EQ(g != nullptr, c.loads);
    EXPECT_EQ(store.guilds.size(), c.loads ? 1u : 0u);
    if (!g) continue;
    EXPECT_EQ(test::Members(*g), c.members);
    EXPECT_EQ(test::Applications(*g), c.applications);
  }
  // The first case's restore wrote the keys back; the defaults of what the mirror lacked.
  ClearGuildKeys(p, 7);
  t.WriteMirror("guild_7.dat", base + "5\n");
  store.ServerLoadGuilds();
  EXPECT_EQ(p.GetString(GuildWorld::Key(7, "Name")), "Harbor");
  EXPECT_EQ(p.GetInt(GuildWorld::Key(7, "Tax")), 5);
  const GuildData& g = *store.ServerGetGuildById(7);
  EXPECT_EQ(g.bankGold, 100);
  EXPECT_EQ(g.bankPearl, 7);
  EXPECT_EQ(g.createDate, "01.05.2026");
  EXPECT_EQ(g.description, "");
}

TEST(GuildStore, LogsNextIdsPlayerFilesAndTheFormerGuild) {
  GuildWorld t;
  auto& store = t.store();
  auto& p = t.prefs();
  const int64_t now = t.w.world().utc().UnixSeconds();
  // Builds one stored log entry: date text, member name, action and, for a timestamp of 0 or more,
  // the timestamp, split by \x1F. A negative one leaves the fourth field out, which gives the
  // three-field form.
  auto entry = [](int i, int64_t ts) {
    // The literals are broken after the escape because a hex escape takes in the hex digits that
    // follow it: "\x1Fa" would be read as one larger number, not as a separator and an a.
    return "01.01 10:00\x1F" "M" + std::to_string(i) + "\x1F" "a" + (ts >= 0 ? "\x1F" + std::to_string(ts) : "");
  };
  // Guild 3: three fields per entry (timestamp 0) kept whatever their age; guild 8: 70 lines
  // keep their 60 newest, and a line older than six days goes.
  std::string old3, many;
  for (int i = 0; i < 2; ++i) old3 += (i ? "\x1E" : "") + entry(i, -1);
  // Entries run from newest to oldest, joined by \x1E. Number 5 is 518,401 s old, one second past
  // six days. The cap counts it: M0 to M59 are kept and M5 then falls out, leaving 59 with M59
  // last. Dropping by age first would let M60 move up and leave 60.
  for (int i = 0; i < 70; ++i) many += (i ? "\x1E" : "") + entry(i, i == 5 ? now - 6 * 86400 - 1 : now - i);
  p.SetString(GuildManagerOnline::GuildListKey, "3,8");
  for (int id : {3, 8}) {
    p.SetString(GuildWorld::Key(id, "Name"), "G" + std::to_string(id) + "xx");
    p.SetString(GuildWorld::Key(id, "Tag"), "T" + std::to_string(id));
    p.SetInt(GuildWorld::Key(id, "LeaderId"), id * 10);
  }
  p.SetString(GuildWorld::Key(3, "Logs"), old3);
  p.SetString(GuildWorld::Key(8, "Logs"), many);
  // Account 41's key names guild 8, which lists it: its application to guild 3 goes.
  p.SetString(GuildWorld::Key(8, "Members"), "41:Eve:0:2");
  p.SetInt("Season_1_Player_Guild_41", 8);
  // Guild 3 comes before guild 8 in the list, so Eve's application can't be judged from guild 3's
  // keys alone; the loader has to take guild 8's members into account as well. Fay has no player
  // key and stays.
  p.SetString(GuildWorld::Key(3, "Applications"), "41:Eve:2;42:Fay:2");
  store.ServerLoadGuilds();
  const GuildData* g3 = store.ServerGetGuildById(3);
  const GuildData* g8 = store.ServerGetGuildById(8);
  ASSERT_TRUE(g3 && g8);
  ASSERT_EQ(g3->logs.size(), 2u);
  EXPECT_EQ(g3->logs[0].timestampUtc, 0);
  EXPECT_EQ(g8->logs.size(), 59u) << "60 newest, less the one past six days";
  EXPECT_EQ(g8->logs.front().memberName, "M0");
  EXPECT_EQ(g8->logs.back().memberName, "M59");
  EXPECT_EQ(test::Applications(*g3), "42:Fay:2");

  // Next ids: the highest guild plus one; a larger stored id; 1 with nothing at all.
  EXPECT_EQ(store.ServerGetNextGuildId(), 9);
  p.SetInt(GuildManagerOnline::NextGuildIdKey, 12);
  EXPECT_EQ(store.ServerGetNextGuildId(), 12);
  p.DeleteKey(GuildManagerOnline::NextGuildIdKey);
  p.DeleteKey(GuildManagerOnline::GuildListKey);
  store.ServerLoadGuilds();
  EXPECT_EQ(store.ServerGetNextGuildId(), 1);

  // The player file answers while the key is missing, only while the guild lists the account.
  p.SetString(GuildManagerOnline::GuildListKey, "3,8");
  store.ServerLoadGuilds();
  t.WriteMirror("player_guild_77.dat", " 8 ");
  EXPECT_EQ(store.ServerGetPlayerGuild(77), nullptr) << "guild 8 does not list account 77";
  // Adds the member straight to the record, not through an application, so that no player key is
  // written and the file, padded with blanks, is what has to name guild 8.
  store.ServerGetGuildById(8)->members.emplace_back(77, "Gil", 1, GuildRank::Member);
  EXPECT_EQ(store.ServerGetPlayerGuild(77), store.ServerGetGuildById(8));
  EXPECT_FALSE(p.HasKey("Season_1_Player_Guild_77")) << "the file is not copied into the key";

  // The former guild counts for 86,399 s after the leave and no longer at 86,400 s.
  GuildManagerOnline::ServerRecordGuildLeave(77, 8);
  auto& clock = t.w.world().utc();
  // The two advances add up to 86,399 s and then 86,400 s after the leave, so the limit itself is
  // already outside. The answer 0 means no former guild.
  clock.Advance(std::chrono::seconds(86399));
  EXPECT_EQ(GuildManagerOnline::ServerRecentFormerGuildId(77), 8);
  clock.Advance(std::chrono::seconds(1));
  EXPECT_EQ(GuildManagerOnline::ServerRecentFormerGuildId(77), 0);
}

// Compares keys and mirror files literally after a few operations, then loads the record twice in
// a new world: first from the keys, then from the mirror. A change of a stored form shows up here
// before it can make saved guilds unreadable.
TEST(GuildStore, RecordsSurviveARestartWithTheExactKeysAndTheMirrorFile) {
  GuildWorld t;
  GuildData* g = t.Found(1, "Harbor", "hb", "Ann");
  ASSERT_NE(g, nullptr);
  const int id = g->guildId;
  t.Join(g, 2, "Bo");
  std::string error;
  ASSERT_TRUE(t.store().ServerChangeRank(1, 2, GuildRank::Officer, error)) << error;
  ASSERT_TRUE(t.store().ServerDonate(2, 1500, 3, error)) << error;
  ASSERT_TRUE(t.store().ServerSetRelation(1, " abc ", true, error)) << error;
  ASSERT_TRUE(t.store().ServerChangeDescription(2, "Sea\r\nfolk", error)) << error;
  const auto& clock = t.w.world().utc();  // this world's only: the restarts below make new ones
  const int64_t written = clock.UnixSeconds();
  const std::string day = util::FormatLocal(clock.Now(), "dd.MM.yyyy");
  const std::string stamp = util::FormatLocal(clock.Now(), "dd.MM HH:mm");
  const std::string ts = std::to_string(clock.UnixSeconds());
  // The four lines share one stamp and one timestamp, so the operations above have to finish
  // without the world's clock moving on. A donation of gold and pearls gives two of them; the
  // relation change gives none.
  auto line = [&](const std::string& who, const std::string& what) {
    return stamp + "\x1F" + who + "\x1F" + what + "\x1F" + ts;
  };
  const std::string logs = line("Bo", "Filo açıklaması güncellendi") + "\x1E" +
                           line("Bo", "+3 İnci") + "\x1E" + line("Bo", "+1.500 Altın") + "\x1E" +
                           line("Bo", "Yardımcı'ya yükseltildi");

  auto& p = t.prefs();
  EXPECT_EQ(p.GetString(GuildManagerOnline::GuildListKey), std::to_string(id));
  EXPECT_EQ(p.GetInt(GuildManagerOnline::NextGuildIdKey), id + 1);
  EXPECT_EQ(p.GetInt("Season_1_Player_Guild_1"), id);
  EXPECT_EQ(p.GetInt("Season_1_Player_Guild_2"), id);
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"Name", "Harbor"},     {"Tag", "HB"},         {"LeaderName", "Ann"},  {"Date", day},
      {"BankGold", "1500"},   {"BankPearl", "3"},    {"Description", "Sea\nfolk"},
      {"Members", "1:Ann:2:5;2:Bo:1:3"},             {"Enemies", ""},        {"Friends", "ABC"},
      {"Logs", logs},         {"Applications", ""}};
  // The default "?" tells a missing key from one stored without text, which a plain read couldn't.
  for (const auto& [suffix, value] : texts) EXPECT_EQ(p.GetString(GuildWorld::Key(id, suffix), "?"), value) << suffix;
  EXPECT_EQ(p.GetInt(GuildWorld::Key(id, "LeaderId")), 1);
  EXPECT_EQ(p.GetInt(GuildWorld::Key(id, "Tax")), 5);
  // Fourteen lines: name, tag, leader id, leader name, date, gold, pearls, tax, members, enemies,
  // friends, log, applications, description. The description's line break is stored as \x1D, so
  // that it takes one line and the count holds.
  const std::string mirror = "Harbor\nHB\n1\nAnn\n" + day + "\n1500\n3\n5\n1:Ann:2:5;2:Bo:1:3\n\nABC\n" + logs +
                             "\n\nSea\x1D" "folk\n";
  EXPECT_EQ(t.Mirror("guild_" + std::to_string(id) + ".dat"), mirror);
  EXPECT_EQ(t.Mirror("player_guild_2.dat"), std::to_string(id));
  EXPECT_EQ(t.Mirror("guild_list.dat"), std::to_string(id));
  EXPECT_EQ(t.Mirror("next_guild_id.dat"), std::to_string(id + 1));

  auto same = [&](const GuildData& r) {
    EXPECT_EQ(r.guildName, "Harbor");
    EXPECT_EQ(r.guildTag, "HB");
    EXPECT_EQ(test::Members(r), "1:Ann:2:5 2:Bo:1:3");
    EXPECT_EQ(test::Actions(r), "Bo=Filo açıklaması güncellendi|Bo=+3 İnci|Bo=+1.500 Altın|Bo=Yardımcı'ya yükseltildi");
    EXPECT_EQ(r.logs[0].timestampUtc, written);
    EXPECT_EQ(r.bankGold, 1500);
    EXPECT_EQ(r.description, "Sea\nfolk");
    EXPECT_EQ(r.friendTags, std::vector<std::string>{"ABC"});
  };
  t.w.Restart();
  ASSERT_NE(t.store().ServerGetPlayerGuild(2), nullptr);
  same(*t.store().ServerGetPlayerGuild(2));

  // Without its keys the guild comes back from its 14-line mirror file, the same record.
  ClearGuildKeys(t.prefs(), id);
  // The removal has to be saved, or the next world could load the guild from its old keys and the
  // mirror would go untested. The list key is still there and names the guild.
  ASSERT_TRUE(t.prefs().Save());
  t.w.Restart();
  ASSERT_NE(t.store().ServerGetGuildById(id), nullptr);
  same(*t.store().ServerGetGuildById(id));
  EXPECT_EQ(t.prefs().GetString(GuildWorld::Key(id, "Members")), "1:Ann:2:5;2:Bo:1:3");
}

// The stored forms have no escaping: texts with their separators are cleaned when recorded,
// so that members, ranks and log read back after a restart.
TEST(GuildStore, HostileTextsReadBackAfterARestart) {
  GuildWorld t;
  // What is dropped depends on where the text is stored. The guild name keeps its colon, semicolon
  // and comma and loses the line break and \x1E; the tag loses its comma too; the player name
  // loses colon and semicolon, which separate the fields and entries of the member list.
  GuildData* g = t.Found(1, "Ha:2;r,\nbor\x1E", "a,\nb", "Ann:2;\x1E\x1F\n");
  ASSERT_NE(g, nullptr);
  const int id = g->guildId;
  EXPECT_EQ(g->guildName, "Ha:2;r,bor");
  EXPECT_EQ(g->guildTag, "AB");
  EXPECT_EQ(g->leaderName, "Ann2");
  t.Join(g, 2, "Bo;3:1\n");
  std::string error;
  ASSERT_TRUE(t.store().ServerChangeName(1, "N:1;\x1E" "ew\x1F", error)) << error;
  ASSERT_TRUE(t.store().ServerChangeTag(1, "z,\tq", error)) << error;
  ASSERT_TRUE(t.store().ServerSetRelation(1, "x,y\x1F", false, error)) << error;
  ASSERT_TRUE(t.store().ServerChangeDescription(1, "a\x1E" "b\x1F" "c\nd", error)) << error;
  ASSERT_TRUE(t.store().ServerSpendGuildBank(id, 0, 0, "pay\x1E" "day\x1F\nnow", error)) << error;
  EXPECT_EQ(test::Members(*g), "1:Ann2:2:5 2:Bo31:0:3");
  const std::string actions = test::Actions(*g);
  EXPECT_EQ(g->guildTag, "ZQ");
  EXPECT_EQ(g->enemyTags, std::vector<std::string>{"XY"});
  EXPECT_EQ(g->description, "abc\nd");

  t.w.Restart();
  const GuildData* back = t.store().ServerGetGuildById(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->guildName, "N:1;ew");
  EXPECT_EQ(test::Members(*back), "1:Ann2:2:5 2:Bo31:0:3");
  EXPECT_EQ(test::Actions(*back), actions);
  EXPECT_EQ(test::Actions(*back), "Filo Bankası=paydaynow|Ann2=Filo açıklaması güncellendi|Ann2=Filo adı değişti: "
                                  "Ha:2;r,bor → N:1;ew");
  EXPECT_EQ(back->enemyTags, std::vector<std::string>{"XY"});
  EXPECT_EQ(back->description, "abc\nd");
  const std::string mirror = t.Mirror("guild_" + std::to_string(id) + ".dat");
  // A line break left in a text would add a line and shift the fields after it. The description
  // does hold one, so 14 also shows that it was stored in its one-line form.
  EXPECT_EQ(std::count(mirror.begin(), mirror.end(), '\n'), 14);
}

// A mirror folder that takes no file: every write is logged, every operation completes, and
// the preference copy stays current.
TEST(GuildStore, AnUnwritableMirrorLogsAndTheOperationsComplete) {
  GuildWorld t;
  // A folder stands where each .tmp file would be written, so that file can't be opened and the
  // write can't finish. The folders have to be there before the guild is founded, because founding
  // already writes. The name guild_1.dat relies on the first guild getting id 1, asserted below.
  for (const char* f : {"guild_list.dat", "next_guild_id.dat", "guild_1.dat", "player_guild_1.dat", "player_guild_2.dat"})
    std::filesystem::create_directories(t.Data(std::string(f) + ".tmp"));
  GuildData* g = t.Found(1, "Harbor", "HB", "Ann");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->guildId, 1);
  t.Join(g, 2, "Bo");
  std::string error;
  ASSERT_TRUE(t.store().ServerDonate(2, 40, 0, error)) << error;
  EXPECT_TRUE(t.w.world().LogContains("[GuildManager] NextGuildId dosyaya yazılamadı: "));
  EXPECT_TRUE(t.w.world().LogContains("[GuildManager] Filo 1 dosyaya yazılamadı: "));
  EXPECT_TRUE(t.w.world().LogContains("[GuildManager] GuildList dosyaya yazılamadı: "));
  EXPECT_FALSE(std::filesystem::exists(t.Data("guild_1.dat")));
  auto& p = t.prefs();
  EXPECT_EQ(p.GetString(GuildWorld::Key(1, "BankGold")), "40");
  EXPECT_EQ(p.GetString(GuildWorld::Key(1, "Members")), "1:Ann:2:5;2:Bo:0:3");
  t.w.Restart();
  ASSERT_NE(t.store().ServerGetPlayerGuild(2), nullptr);
  EXPECT_EQ(t.store().ServerGetPlayerGuild(2)->bankGold, 40);
}
