// The showcase's server half on the real module list and "Player" template: the command file
// read by raw bytes, the dressing of the hero and the rival, the keep-alive, the stage
// commands and the chase's rules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcShipKinds.h"
#include "util/NumberFormat.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/guild/GuildData.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/load_test/ServerLogger.h"
#include "game/load_test/ShowcaseCommandFile.h"
#include "game/load_test/ShowcaseServer.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/maps/MapBox.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "RunRig.h"

namespace tdw {
namespace {

using test::Part;
using test::RunRig;
namespace fs = std::filesystem;
// Slack allowed above an expected purse, for gold and pearls alike. The upper checks use "less
// than", so an extra of exactly 1000000 already fails.
constexpr int64_t kRewards = 1000000;

// Adds to the end and keeps what is there, so an offset a reader has reached stays valid. Binary
// mode stores "\r\n" unchanged. The stream closes on return, so the bytes are in the file before
// the next poll.
void Append(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::app);
  out << bytes;
}

// The report's rows as (key, value), the time column dropped.
std::vector<std::pair<std::string, std::string>> Rows(const fs::path& file) {
  std::vector<std::pair<std::string, std::string>> out;
  // A report not yet written counts as empty, which lets the tests poll for a row before the
  // server has created the file.
  if (!fs::exists(file)) return out;
  std::string text = test::ReadText(file);
  // A report holding nothing but its byte order mark then gives no rows, instead of one row with
  // the mark as its key.
  if (text.rfind(ReportWriter::ByteOrderMark, 0) == 0) text.erase(0, ReportWriter::ByteOrderMark.size());
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) {
    // For "12.5,cmd,enter:1" a is 4 and b is 8, giving "cmd" and "enter:1". The value is all that
    // follows the second comma, so it may hold commas itself. Without a second comma the count
    // passed to substr is huge and is cut at the line's end: the rest becomes the key and the
    // value is empty.
    const size_t a = line.find(','), b = line.find(',', a + 1);
    out.emplace_back(line.substr(a + 1, b - a - 1), b == std::string::npos ? "" : line.substr(b + 1));
  }
  return out;
}
// Keeps the report's order and its duplicates, so a test can check both the sequence of events and
// how often one was written. An empty result means the key has not been reported.
std::vector<std::string> Values(const fs::path& file, const std::string& key) {
  std::vector<std::string> out;
  for (auto& [k, v] : Rows(file))
    if (k == key) out.push_back(v);
  return out;
}

TEST(ShowcaseCommandFile, ConsumesWholeLinesByRawBytesAndRefusesFilesOthersMayWrite) {
  test::TempDir dir;
  const fs::path p = dir.path() / "showcase_cmd.txt";
  ShowcaseCommandFile file(p);
  using S = ShowcaseCommandFile::Status;
  EXPECT_EQ(file.Read().status, S::Missing);
  struct Step {
    const char* what;
    std::string append;
    std::vector<std::string> lines;
  };
  // The steps share one file and one reader, so their order matters: "cha" yields nothing and only
  // the following "se\n" completes it to "chase".
  const Step steps[] = {
      {"two lines of one interval, in file order", "enter:1\nleave\n", {"enter:1", "leave"}},
      {"a line without its line feed waits", "cha", {}},
      {"and runs once the line feed arrives", "se\n", {"chase"}},
      {"blanks and a carriage return are trimmed", "  fight\r\n", {"fight"}},
      {"an empty line is no command", "\n \r\n", {}},
      {"bytes that are not UTF-8 before a command", "\xff\xfe\x80\nend\n", {"\xff\xfe\x80", "end"}},
      {"nothing new", "", {}},
  };
  // Counts what was appended, not what was returned: trimmed blanks and empty lines are consumed
  // too.
  int64_t bytes = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The first append creates the file with whatever mode the process's umask gives, so the mode
    // is set after it and before the read.
    Append(p, s.append);
    bytes += static_cast<int64_t>(s.append.size());
    ::chmod(p.c_str(), 0600);
    const auto poll = file.Read();
    EXPECT_EQ(poll.status, S::Read);
    EXPECT_EQ(poll.lines, s.lines);
  }
  // The steps add 14 + 3 + 3 + 9 + 4 + 8 + 0 = 41 bytes, and each ends up behind the offset.
  EXPECT_EQ(file.offset(), bytes);

  // A failing read leaves the offset where it was; the next poll gets the line.
  Append(p, "resetruns\n");
  // The hook stands in for the actual read and returns no bytes, which has to show as Error and
  // not as an empty poll.
  file.reader = [](int, int64_t) { return std::optional<std::string>(); };
  EXPECT_EQ(file.Read().status, S::Error);
  EXPECT_EQ(file.offset(), bytes);
  // Clearing the hook brings back the ordinary read of the file.
  file.reader = nullptr;
  EXPECT_EQ(file.Read().lines, std::vector<std::string>{"resetruns"});

  // Writable by nobody else, the group included; a file of another owner is refused too.
  Append(p, "end\n");
  struct Perm {
    mode_t mode;
    bool taken;
  };
  // One "end" is pending when the loop starts. The refused modes come first and must leave it
  // unread, so that 0640 still finds it.
  for (const Perm& c : {Perm{0620, false}, Perm{0602, false}, Perm{0622, false}, Perm{0640, true}, Perm{0644, true}}) {
    ::chmod(p.c_str(), c.mode);
    const auto poll = file.Read();
    EXPECT_EQ(poll.status, c.taken ? S::Read : S::Refused) << std::oct << c.mode;
    EXPECT_TRUE(poll.lines.empty() || c.taken);
    if (c.taken) {
      EXPECT_EQ(poll.lines, std::vector<std::string>{"end"}) << std::oct << c.mode;
      // Puts a new line in place of the one just taken. After the last mode one "end" is left
      // over, which the owner and link checks below rely on.
      Append(p, "end\n");
    }
  }
  ::chmod(p.c_str(), 0600);
  // The mode is 0600 by now and a group id of -1 leaves the group alone, so a refusal can only
  // come from the changed owner.
  if (::geteuid() == 0) {
    // Only a privileged test can give the file away.
    ASSERT_EQ(::chown(p.c_str(), 4242, static_cast<gid_t>(-1)), 0);
    EXPECT_EQ(file.Read().status, S::Refused) << "another owner's file";
    // Ownership goes back to root, or the last read of the pending line would be refused as well.
    ASSERT_EQ(::chown(p.c_str(), 0, static_cast<gid_t>(-1)), 0);
  }
  // The link leads to a file that the direct reader still accepts, so it is the link itself that
  // is refused.
  const fs::path link = dir.path() / "link.txt";
  fs::create_symlink(p, link);
  ShowcaseCommandFile linked(link);
  EXPECT_EQ(linked.Read().status, S::Refused);
  // The pending line outlived the refusals: they returned nothing and did not move this reader's
  // offset.
  EXPECT_EQ(file.Read().lines, std::vector<std::string>{"end"});

  // The offset has to return to 0 together with the deletion; otherwise the start of a new file at
  // the same path would be skipped.
  file.DeleteLeftover();
  EXPECT_FALSE(fs::exists(p));
  EXPECT_EQ(file.offset(), 0);
}

TEST(ShowcaseServer, EnterTakesAWholeIndexWithinTheBonusMaps) {
  // The empty text is what "enter:" without a number would give. 99999999999 does not fit a 32-bit
  // int and must be refused, not wrapped into the range.
  for (const char* bad : {"", "x", "-1", "4", "1.5", "99999999999"}) EXPECT_FALSE(ShowcaseServer::EnterIndex(bad)) << bad;
  for (int i = 0; i < PlayerBonusMapOnline::MaxMaps; ++i) EXPECT_EQ(ShowcaseServer::EnterIndex(std::to_string(i)), i);
}

TEST(ShowcaseServer, TheFleeingRivalAimsThreeInsideTheMapAndTheLowerBoundWinsOnATinyMap) {
  // Centre (100, 50) with half-sizes 20 and 10 spans 80 to 120 by 40 to 60. Keeping 3 from each
  // edge leaves 83 to 117 by 43 to 57, the limits checked below.
  const MapBox box{{100, 50, 0}, {20, 10, 0}};
  const engine::Vec2 dir = engine::Vec2{1, 0.35f}.Normalized();
  for (float t = 0; t < 30; t += 0.6f)
    for (engine::Vec2 rival : {engine::Vec2{118, 58}, engine::Vec2{82, 41}, engine::Vec2{100, 50}, engine::Vec2{119.9f, 40.1f}}) {
      const engine::Vec2 at = ShowcaseServer::FleeTarget(rival, {rival.x - 2, rival.y}, dir, t, box, 3);
      EXPECT_GE(at.x, 83);
      EXPECT_LE(at.x, 117);
      EXPECT_GE(at.y, 43);
      EXPECT_LE(at.y, 57);
    }
  // A map of half-size 2 cannot keep 3 to each edge: the lower bound is taken.
  const MapBox tiny{{0, 0, 0}, {2, 2, 0}};
  // The bounds cross here: the lower is -2 + 3 = 1, the upper 2 - 3 = -1. std::clamp has no
  // defined result for crossed bounds, so the order in which they are applied matters.
  const engine::Vec2 at = ShowcaseServer::FleeTarget({0, 0}, {-1, 0}, dir, 0, tiny, 3);
  EXPECT_FLOAT_EQ(at.x, 1);
  EXPECT_FLOAT_EQ(at.y, 1);
  // The fighting rival aims 3.5 behind the hero on its own side, 1.5 aside.
  const engine::Vec2 f = ShowcaseServer::FightTarget({0, 0}, {10, 0});
  // The rival at the origin looks along +x to the hero at 10: 10 - 3.5 = 6.5, with the 1.5 aside
  // falling on +y.
  EXPECT_FLOAT_EQ(f.x, 6.5f);
  EXPECT_FLOAT_EQ(f.y, 1.5f);
  // It closes in only while the hero is more than 5 away.
  struct Gap {
    engine::Vec2 hero;
    bool closes;
  };
  // The distance is the straight line, not one axis: (3, 4) is exactly 5 and stays, while (-4,
  // -3.1) is about 5.06 and closes in although neither coordinate passes 5. Both ships on one spot
  // must not close in either.
  for (const Gap& g : {Gap{{4.9f, 0}, false}, Gap{{5, 0}, false}, Gap{{3, 4}, false}, Gap{{5.1f, 0}, true},
                       Gap{{-4, -3.1f}, true}, Gap{{0, 0}, false}})
    EXPECT_EQ(ShowcaseServer::FightClosesIn({0, 0}, g.hero), g.closes) << g.hero.x << "," << g.hero.y;
}

TEST(ShowcaseServer, EveryIdItGrantsResolvesToAShippedEntry) {
  RunRig r({});
  engine::World::Scope scope(r.w.world());
  std::vector<std::string> missing;
  // Collects the failures instead of stopping at the first, so one run names every id that does
  // not resolve.
  const auto check = [&](bool ok, const std::string& what) {
    if (!ok) missing.push_back(what);
  };
  auto* ship = r.w.ServerShipOf(r.Bot(1));
  auto* items = Part<PlayerItemInventoryOnline>(ship);
  // Items are tested by really adding one of each to the hero's inventory; the ids further down
  // are only looked up.
  for (const auto& s : ShowcaseServer::HeroItems())
    check(items->ServerAddItem(ServerLogger::Fixture(s.id), 1, "test", __FILE__), s.id);
  // The database pointer is tested first, so a database that is not there reports its ids as
  // missing instead of crashing the test.
  for (const char* id : {"cannon_50", "cannon_55", "cannon_60"})
    check(CannonDatabase::Instance() && CannonDatabase::Instance()->GetCannon(ServerLogger::Fixture(id)), id);
  for (const char* id : {"square_sail", "rig_sail"})
    check(SailDatabase::Instance() && SailDatabase::Instance()->GetSail(ServerLogger::Fixture(id)), id);
  for (const char* id : {"sharapnel", "burning_ice", "flares"})
    check(AmmoDatabase::Instance() && AmmoDatabase::Instance()->GetAmmo(ServerLogger::Fixture(id)), id);
  for (int design : ShowcaseServer::ShowSkins) {
    const std::string name = "skin " + std::to_string(design);
    // Fixture answers with text. If that is not a number, the design number itself serves as the
    // skin id.
    const int id = util::ParseInt(ServerLogger::Fixture(name)).value_or(design);
    const auto* table = ShipSkinDatabase::Instance();
    // The number alone is not enough: a skin of another category counts as missing. Empty table
    // entries are passed over.
    check(table && std::any_of(table->skins.begin(), table->skins.end(),
                               [&](const auto& d) { return d && d->skinId == id && d->skinCategory == ShipSkinCategory::Special; }),
          name);
  }
  for (const auto& p : ShowcaseServer::HeroProgress())
    if (p.npc) {
      const std::string kind = ServerLogger::Fixture(p.npc);
      const auto* ships = NpcShipKinds::Of(r.w.world());
      const auto* monsters = MonsterKinds::Current();
      // A name may belong to a ship kind or to a monster kind; one match in either list is enough.
      const bool known = (ships && std::any_of(ships->kinds.begin(), ships->kinds.end(),
                                               [&](const auto& k) { return k.name == kind; })) ||
                         (monsters && std::any_of(monsters->kinds.begin(), monsters->kinds.end(),
                                                  [&](const auto& k) { return k.name == kind; }));
      check(known, p.npc);
    }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// Hero and rival dressed, kept afloat and staged through the command file.
TEST(ShowcaseServer, DressesTheHeroAndRivalKeepsThemAfloatAndObeysTheCommandFile) {
  RunRig r({"-showcaseserver"}, [](engine::World& w) {
    // A command file of an earlier run, which must not be carried out.
    const fs::path dir = w.args().Value("-loadtestlog").value_or("");
    fs::create_directories(dir);
    Append(dir / "showcase_cmd.txt", "chase\nenter:0\n");
  });
  engine::World::Scope scope(r.w.world());
  const fs::path report = r.reports.path() / "showcase_server.csv";
  const fs::path cmd = r.reports.path() / "showcase_cmd.txt";
  auto* hero = r.w.ServerShipOf(r.Bot(1));
  auto* wallet = Part<PlayerWalletOnline>(hero);
  r.w.StepSeconds(2);  // the logger's starting goods are in
  // From 400000000 the dressing ends at 1250000000, while the next test's 600000000 is left as it
  // is. The limit for topping up therefore lies between the two.
  wallet->gold = 400000000;
  // A new account may enter a friend's code (its window opens by itself); the dressed level-14
  // captain, stored as such, no longer may.
  auto* invite = Part<PlayerInviteOnline>(hero);
  EXPECT_TRUE(invite->CanEnterCode());
  // The row marks the end of the dressing, so the checks that follow must wait for it.
  ASSERT_TRUE(r.Until([&] { return !Values(report, "hero_prepped").empty(); }, 30));
  EXPECT_FALSE(invite->CanEnterCode());
  EXPECT_EQ(PlayerSaveUtility::LoadInt(990000001, "Level", 1), 14);
  // The dressing's level and trophy rewards add a little gold of their own.
  EXPECT_GE(wallet->gold.Value(), 1250000000);
  EXPECT_LT(wallet->gold.Value(), 1250000000 + kRewards);
  auto* profile = Part<PlayerShipProfileOnline>(hero);
  EXPECT_EQ(profile->playerName.Value(), "Saltvane");
  EXPECT_EQ(profile->displayAccountId.Value(), 10427);
  auto* skins = Part<PlayerShipSkinOnline>(hero);
  // Resolved the same way as in the id test, because both the selected skin and the report row
  // carry the resolved id, not the design number.
  const int heroDesign = util::ParseInt(ServerLogger::Fixture("skin 182")).value_or(182);
  EXPECT_EQ(skins->selectedSkinId.Value(), heroDesign);
  EXPECT_EQ(Values(report, "hero_prepped"), std::vector<std::string>{"skin=" + std::to_string(heroDesign)});
  EXPECT_EQ(Part<PlayerLevelOnline>(hero)->currentLevel.Value(), 14);
  for (int design : ShowcaseServer::ShowSkins)
    EXPECT_TRUE(skins->HasSpecialSkin(util::ParseInt(ServerLogger::Fixture("skin " + std::to_string(design))).value_or(design)))
        << design;
  auto* items = Part<PlayerItemInventoryOnline>(hero);
  for (const auto& s : ShowcaseServer::HeroItems()) EXPECT_GE(items->GetItemAmount(ServerLogger::Fixture(s.id)), s.amount) << s.id;
  GuildData* guild = GuildManagerOnline::Instance()->ServerGetPlayerGuild(990000001);
  ASSERT_NE(guild, nullptr);
  EXPECT_EQ(guild->guildName, "Saltvane Armada");
  EXPECT_EQ(guild->guildTag, "SVN");
  EXPECT_EQ(guild->members.size(), 17u);
  EXPECT_GE(guild->bankGold, 240000000);
  EXPECT_EQ(guild->taxPercent, 10);
  EXPECT_EQ(Part<PlayerGuildOnline>(hero)->guildTag.Value(), "SVN");

  // The rival comes later; it is dressed and parked on map 6/1.
  auto* rival = r.w.ServerShipOf(r.Bot(2));
  ASSERT_TRUE(r.Until([&] { return !Values(report, "ready").empty(); }, 30));
  EXPECT_EQ(Values(report, "ready"), std::vector<std::string>{"rival=True"});
  EXPECT_EQ(Part<PlayerShipProfileOnline>(rival)->playerName.Value(), "BlackwaterJack");
  EXPECT_EQ(Part<MapLocationOnline>(rival)->mapNumber.Value(), 6);

  // Keep-alive: 44 % is refilled within 0.25 s, 46 % is left alone.
  for (auto [percent, refilled] : {std::pair{44, true}, std::pair{46, false}}) {
    auto* stats = Part<PlayerStatsOnline>(hero);
    const int want = stats->maxHp.Value() * percent / 100;
    stats->currentHp = want;
    r.w.StepSeconds(0.3, 0.05);
    EXPECT_EQ(stats->currentHp.Value() == stats->maxHp.Value(), refilled) << percent;
    // The health must be exactly what was set, so a partial refill would fail here too.
    if (!refilled) {
      EXPECT_EQ(stats->currentHp.Value(), want);
    }
  }
  // A broadside bigger than what is left does not sink either ship: the hit is topped up at once.
  for (auto* ship : {hero, rival}) {
    auto* stats = Part<PlayerStatsOnline>(ship);
    // Half is above the refill limit, so the periodic refill has no cause to act. With 1000 at
    // most, 500 is left and the hit takes 1000. No time is stepped before the checks, so the
    // refill has to happen within the damage call.
    stats->currentHp = stats->maxHp.Value() / 2;
    stats->ServerTakeDamage(stats->maxHp.Value(), nullptr, true);
    EXPECT_FALSE(stats->isDead.Value());
    EXPECT_EQ(stats->currentHp.Value(), stats->maxHp.Value());
  }

  // The day's runs used up: "enter:1" still carries the hero in; bad indexes are refused.
  auto* maps = Part<PlayerBonusMapOnline>(hero);
  maps->runsToday1 = 99;
  ::chmod(cmd.c_str(), 0600);
  Append(cmd, "enter\nenter:x\nenter:9\nenter:1\n");
  ::chmod(cmd.c_str(), 0600);
  // The good index stands last and lines run in file order, so once the hero is in a run the three
  // bad ones have been dealt with.
  ASSERT_TRUE(r.Until([&] { return maps->IsInRun(); }, 10));
  EXPECT_EQ(Values(report, "enter_refused").size(), 3u);
  Append(cmd, "leave\n");
  ASSERT_TRUE(r.Until([&] { return !maps->IsInRun() && !MapRulesOnline::IsSpecialMap(Part<MapLocationOnline>(hero)->mapNumber, Part<MapLocationOnline>(hero)->mapLayer); }, 10));

  // The chase: both on map 5; "fight" makes the rival attack the hero, "end" stops it.
  Append(cmd, "chase\n");
  ASSERT_TRUE(r.Until([&] { return !Values(report, "chase_start").empty(); }, 5));
  EXPECT_EQ(Part<MapLocationOnline>(hero)->mapNumber.Value(), 5);
  EXPECT_EQ(Part<MapLocationOnline>(rival)->mapNumber.Value(), 5);
  Append(cmd, "  fight\r\n");
  auto* guns = Part<PlayerCombatOnline>(rival);
  ASSERT_TRUE(r.Until([&] { return guns->IsAutoAttacking(); }, 5));
  Append(cmd, "end\n");
  ASSERT_TRUE(r.Until([&] { return !guns->IsAutoAttacking(); }, 5));
  const auto cmds = Values(report, "cmd");
  // Compares the whole list, which also shows that the earlier run's "chase" and "enter:0" were
  // not carried out, that refused enters are still logged, and that "fight" arrives trimmed.
  EXPECT_EQ(cmds, (std::vector<std::string>{"enter", "enter:x", "enter:9", "enter:1", "leave", "chase", "fight", "end"}));

  // A file others may write is refused once, and nothing of it runs.
  ::chmod(cmd.c_str(), 0666);
  Append(cmd, "chase\n");
  // One second in steps of 0.05 leaves room for repeated polls, so the single row below shows that
  // the refusal is not logged each time.
  r.w.StepSeconds(1, 0.05);
  EXPECT_EQ(Values(report, "cmd_refused").size(), 1u);
  EXPECT_EQ(Values(report, "cmd").size(), cmds.size());
}

TEST(ShowcaseServer, ASecondRunAddsNoMoneyItemsOrMembersAndARichHeroKeepsItsGold) {
  RunRig r({"-showcaseserver"});
  // Held in an optional so that it can be ended before the restart and opened again on the world
  // that follows.
  std::optional<engine::World::Scope> scope(std::in_place, r.w.world());
  const fs::path report = r.reports.path() / "showcase_server.csv";
  auto* hero = r.w.ServerShipOf(r.Bot(1));
  r.w.StepSeconds(2);
  Part<PlayerWalletOnline>(hero)->gold = 600000000;
  ASSERT_TRUE(r.Until([&] { return !Values(report, "hero_prepped").empty(); }, 30));
  EXPECT_GE(Part<PlayerWalletOnline>(hero)->gold.Value(), 600000000);
  EXPECT_LT(Part<PlayerWalletOnline>(hero)->gold.Value(), 600000000 + kRewards);
  // Without a rival "chase" says so.
  Append(r.reports.path() / "showcase_cmd.txt", "chase\n");
  ASSERT_TRUE(r.Until([&] { return !Values(report, "chase_error").empty(); }, 5));
  EXPECT_EQ(Values(report, "chase_error"), std::vector<std::string>{"no rival"});

  // The order matters to the comparisons at the end: gold, pearls, the hero's items, then the
  // number of guild members.
  const auto take = [&](engine::GameObject* g) {
    std::vector<int64_t> v{Part<PlayerWalletOnline>(g)->gold.Value(), Part<PlayerWalletOnline>(g)->pearl.Value()};
    for (const auto& s : ShowcaseServer::HeroItems())
      v.push_back(Part<PlayerItemInventoryOnline>(g)->GetItemAmount(ServerLogger::Fixture(s.id)));
    v.push_back(static_cast<int64_t>(GuildManagerOnline::Instance()->ServerGetPlayerGuild(990000001)->members.size()));
    return v;
  };
  const auto first = take(hero);
  scope.reset();
  r.w.Restart();
  scope.emplace(r.w.world());
  // The ship is fetched anew, since the earlier pointer belongs to the world before the restart.
  hero = r.w.ServerShipOf(r.Bot(1));
  // The report carries on across the restart, so the second dressing shows as a second row.
  ASSERT_TRUE(r.Until([&] { return Values(report, "hero_prepped").size() == 2; }, 30));
  // Only the logger's starting goods of the new server start and small rewards come on top.
  const auto second = take(hero);
  EXPECT_LT(second[0] - first[0], ServerLogger::StartGold + kRewards);
  EXPECT_LT(second[1] - first[1], ServerLogger::StartPearls + kRewards);
  // From index 2 on the values must match exactly: a second dressing may not add a single item or
  // member.
  EXPECT_EQ(std::vector<int64_t>(second.begin() + 2, second.end()), std::vector<int64_t>(first.begin() + 2, first.end()));
}

TEST(ShowcaseServer, AHeroThatNeverJoinsGivesOneErrorRowAndNothingElse) {
  RunRig r({"-showcaseserver"});
  engine::World::Scope scope(r.w.world());
  const fs::path report = r.reports.path() / "showcase_server.csv";
  Append(r.reports.path() / "showcase_cmd.txt", "chase\n");
  // No bot is asked for in this test, so the hero stays away. Whole-second steps keep the long
  // wait of up to 700 s short to run.
  ASSERT_TRUE(r.Until([&] { return !Values(report, "error").empty(); }, 700, 1.0));
  // Goes on after the error, so that a repeated row or a late reaction to the waiting "chase"
  // would be seen.
  r.w.StepSeconds(5, 0.1);
  const auto rows = Rows(report);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"error", "hero never joined"}));
}

}  // namespace
}  // namespace tdw
