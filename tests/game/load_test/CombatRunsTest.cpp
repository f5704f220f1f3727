// The load-test runs that check combat and staff fixes, each started by its switch on the
// real module list and "Player" template, with test bots logged in over the in-memory
// transport and the shipped tables; the test's client worlds play the bot clients' part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/load_test/RunReportRows.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/Rounding.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/load_test/ServerLogger.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipPrefab.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using Rows = std::multimap<std::string, std::string>;

struct RunServer {
  explicit RunServer(std::vector<std::string> extra)
      : w(test::PlayerWorld::Sea::Quiet, {}, Args(reports.path(), std::move(extra))) {}
  static std::vector<std::string> Args(const std::filesystem::path& dir, std::vector<std::string> extra) {
    std::vector<std::string> a{"-loadtest", "-loadtestlog", dir.string()};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  test::ReportLineList Report(const std::string& file) const { return test::ReportLines(reports.path() / file); }
  std::string Row(const std::string& file, const std::string& key) const {
    for (auto& [k, v] : Report(file))
      if (k == key) return v;
    return "<no row " + key + ">";
  }
  bool Has(const std::string& file, const std::string& key) const {
    for (auto& [k, v] : Report(file))
      if (k == key) return true;
    return false;
  }
  // Steps 0.1 s frames until the report has the row or `seconds` of world time have passed.
  bool StepUntilRow(const std::string& file, const std::string& key, double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      if (Has(file, key)) return true;
      w.Step(1, 0.1);
    }
    return Has(file, key);
  }
  // A computer ship of the real template on a map, at an offset from its centre.
  engine::GameObject* SpawnNpc(int map, int layer, engine::Vec2 offset, const char* prefab = NpcShipPrefab::kName) {
    engine::World::Scope s(w.world());
    engine::GameObject* g = w.world().Instantiate(prefab);
    if (!g) throw std::logic_error(std::string("no template ") + prefab);
    test::Part<net::NetworkIdentity>(g)->SetPrefabId(prefab);
    test::Part<MapLocationOnline>(g)->mapNumber = map;
    test::Part<MapLocationOnline>(g)->mapLayer = layer;
    const auto c = MapGridLayout::Instance()->GetMapBounds(map, layer).center;
    g->transform().SetPosition({c.x + offset.x, c.y + offset.y, 0});
    w.server().Spawn(g);
    w.Step();
    return g;
  }
  test::TempDir reports;
  test::PlayerWorld w;
};

// A value's piece after "name=" up to the next blank.
std::string Field(const std::string& value, const std::string& name) {
  const size_t at = value.find(name + "=");
  if (at == std::string::npos) return "<no " + name + ">";
  const size_t from = at + name.size() + 1;
  return value.substr(from, value.find(' ', from) - from);
}

TEST(CombatRuns, SkinBonusesAreAppliedOnceAndTheNpcBonusScalesTheHit) {
  RunServer s({"-skintest"});
  engine::World::Scope scope(s.w.world());
  auto& bot = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(bot, 990000001);
  s.SpawnNpc(1, 1, {6, 0});
  ASSERT_TRUE(s.StepUntilRow("skin_server.csv", "done", 120)) << test::ReadText(s.reports.path() / "skin_server.csv");

  const auto* table = ShipSkinDatabase::Instance();
  ASSERT_NE(table, nullptr);
  auto skin = [&](int id) {
    for (const auto& d : table->skins)
      if (d->skinId == id) return d;
    throw std::logic_error("no skin " + std::to_string(id));
  };
  const int hpSkin = std::stoi(ServerLogger::Fixture("skin 109"));
  const int npcSkin = std::stoi(ServerLogger::Fixture("skin 126"));
  const std::string bonus = std::to_string(skin(hpSkin)->bonusHp - skin(1)->bonusHp);
  const std::string hp = s.Row("skin_server.csv", "1_hp_bonus");
  EXPECT_EQ(Field(hp, "diff"), bonus) << hp;
  EXPECT_NE(hp.find("(expect +" + bonus + ")"), std::string::npos) << hp;
  // The labels name the skins the run used.
  const std::string hpLabel = skin(hpSkin)->skinName + "(" + std::to_string(hpSkin) + ") maxHp=";
  ASSERT_NE(hp.find(hpLabel), std::string::npos) << hp;
  EXPECT_EQ(Field(hp, "selected"), std::to_string(hpSkin));
  const std::string h0 = Field(hp, "skin1 maxHp");
  const size_t h1At = hp.find(hpLabel) + hpLabel.size();
  const std::string h1 = hp.substr(h1At, hp.find(" diff") - h1At);
  EXPECT_EQ(Field(s.Row("skin_server.csv", "2_reload"), "after reload maxHp"), h1) << "not added twice";
  EXPECT_EQ(Field(s.Row("skin_server.csv", "3_back"), "back to skin1 maxHp"), h0);

  const std::string npc = s.Row("skin_server.csv", "4_npc_damage");
  const float percent = skin(npcSkin)->bonusNpcDamagePercent - skin(1)->bonusNpcDamagePercent;
  ASSERT_GT(percent, 0) << "the NPC skin's fixture needs an NPC-damage bonus";
  EXPECT_EQ(Field(npc, "ratio"), util::ToText(1.0 + percent / 100.0, "0.000")) << npc;
  EXPECT_NE(Field(npc, "skin1 hit"), "0") << npc;
  EXPECT_NE(npc.find(" " + skin(npcSkin)->skinName + "(" + std::to_string(npcSkin) + ") hit="), std::string::npos) << npc;
  EXPECT_EQ(Field(npc, "mult"), util::ToText(1.0 + percent / 100.0, "0.00")) << npc;
}

TEST(CombatRuns, AmmunitionIsTakenByTypedNamesOnlineAndOfflineAndTheAdminRoleIsGivenBack) {
  RunServer s({"-ammotaketest"});
  engine::World::Scope scope(s.w.world());
  const std::string file = "ammotake_server.csv";
  auto& admin = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(admin, 990000001);
  auto* target = &s.w.Connect("brixhuno:2");
  s.w.WaitForLogin(*target, 990000002);
  ASSERT_TRUE(s.StepUntilRow(file, "T_wait_relog", 60)) << test::ReadText(s.reports.path() / file);

  const std::string id = ServerLogger::Fixture("sharapnel");
  ASSERT_NE(AmmoDatabase::Instance()->GetAmmo(id), nullptr) << "the fixture names a shipped ammunition";
  EXPECT_EQ(Field(s.Row(file, "setup"), "admin"), "True") << s.Row(file, "setup");
  struct Expect {
    const char* row;
    const char* before;
    const char* removed;
  };
  for (const Expect& e : {Expect{"1_ingame_typed_shrapnel", "2000000", "1000000"},
                          Expect{"2_ingame_typed_display_name", "2000000", "1000000"},
                          Expect{"3_ingame_exact_id_2M", "2000000", "2000000"},
                          Expect{"4_ingame_more_than_owned", "300000", "300000"}}) {
    const std::string v = s.Row(file, e.row);
    EXPECT_EQ(Field(v, "before"), e.before) << e.row << ": " << v;
    EXPECT_EQ(Field(v, "removed"), e.removed) << e.row << ": " << v;
  }
  EXPECT_EQ(Field(s.Row(file, "4_ingame_more_than_owned"), "after"), "0");
  const std::string console = s.Row(file, "5_console_take");
  EXPECT_EQ(Field(console, "ok"), "True") << console;
  EXPECT_EQ(Field(console, "before"), "2000000");
  EXPECT_EQ(Field(console, "after"), "0") << console;
  // The admin bot holds the role only for the in-game takes.
  auto* staff = test::Part<AdminSystem>(s.w.ServerShipOf(admin));
  EXPECT_FALSE(staff->IsAdmin());
  EXPECT_EQ(PlayerSaveUtility::LoadInt(990000001, "StaffRole", -1), 0);

  // T logs out; its ship waits offline, then the console takes from the save file.
  {
    engine::World::Scope c(*target->world);
    target->manager->StopClient();
  }
  ASSERT_TRUE(s.StepUntilRow(file, "T_relaunch", 30)) << test::ReadText(s.reports.path() / file);
  const std::string offline = s.Row(file, "6_console_take_offline");
  EXPECT_EQ(Field(offline, "ok"), "True") << offline;
  EXPECT_EQ(Field(offline, "saved_before"), "500000") << offline;
  EXPECT_EQ(Field(offline, "saved_after"), "300000") << offline;
  target = &s.w.Connect("brixhuno:2");
  s.w.WaitForLogin(*target, 990000002);
  ASSERT_TRUE(s.StepUntilRow(file, "done", 30)) << test::ReadText(s.reports.path() / file);
  EXPECT_EQ(s.Row(file, "7_after_relog"), "T_sharapnel=300000");
}

TEST(CombatRuns, TheAdminRoleIsGivenBackWhenTheTargetLeavesDuringTheTakes) {
  RunServer s({"-ammotaketest"});
  engine::World::Scope scope(s.w.world());
  const std::string file = "ammotake_server.csv";
  auto& admin = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(admin, 990000001);
  auto& target = s.w.Connect("brixhuno:2");
  s.w.WaitForLogin(target, 990000002);
  ASSERT_TRUE(s.StepUntilRow(file, "setup", 60));
  EXPECT_TRUE(test::Part<AdminSystem>(s.w.ServerShipOf(admin))->IsAdmin());
  {
    engine::World::Scope c(*target.world);
    target.manager->StopClient();
  }
  ASSERT_TRUE(s.StepUntilRow(file, "error", 30)) << test::ReadText(s.reports.path() / file);
  EXPECT_EQ(s.Row(file, "error"), "bots left");
  EXPECT_FALSE(test::Part<AdminSystem>(s.w.ServerShipOf(admin))->IsAdmin());
  EXPECT_EQ(PlayerSaveUtility::LoadInt(990000001, "StaffRole", -1), 0);
}

TEST(CombatRuns, DamageReductionsMatchTheExpectedDamagePerHit) {
  RunServer s({"-dmgredtest"});
  engine::World::Scope scope(s.w.world());
  const std::string file = "dmgred_server.csv";
  auto& victim = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(victim, 990000001);
  auto& attacker = s.w.Connect("brixhuno:2");
  s.w.WaitForLogin(attacker, 990000002);
  // The bots are new accounts: the run itself ends the victim's novice protection.
  engine::Handle<engine::GameObject> npc = s.SpawnNpc(3, 1, {4, 0});
  auto* v = test::Part<PlayerStatsOnline>(s.w.ServerShipOf(victim));
  ASSERT_TRUE(s.StepUntilRow(file, "setup", 60));
  // The run holds the island towers' own fire, so its one shot is the window's one hit.
  // The tower's shot lands inside its window; a heal right after it moves the mark and is no hit.
  for (double t = 0; t < 30 && v->currentHp.Value() == v->maxHp.Value() && !s.Has(file, "1_tower"); t += 0.1)
    s.w.Step(1, 0.1);
  s.w.Step(1, 0.1);  // the window has seen the hit
  ASSERT_FALSE(s.Has(file, "1_tower")) << "the shot landed inside the window";
  v->currentHp = v->maxHp.Value();
  // The computer ship leaves after its window, so the later windows hold only the players' hits.
  ASSERT_TRUE(s.StepUntilRow(file, "2_npc_NPC", 60)) << test::ReadText(s.reports.path() / file);
  if (npc) s.w.server().Destroy(npc.Get());
  ASSERT_TRUE(s.StepUntilRow(file, "done", 120)) << test::ReadText(s.reports.path() / file);

  EXPECT_EQ(s.Row(file, "setup"), "skin_multiplier=0.8 trophy_all_sources=-0% trophy_from_players=-5%");
  const std::string tower = s.Row(file, "1_tower");
  EXPECT_EQ(Field(tower, "hits"), "1") << tower;
  EXPECT_EQ(Field(tower, "hp_lost"), Field(tower, "expected_per_hit")) << tower;
  // The tower's raw damage, skin and trophy of every source (0 here); not the players' one.
  EXPECT_EQ(Field(tower, "expected_per_hit"), std::to_string(util::RoundToInt(0.8f * std::stoi(Field(tower, "raw_per_hit")))));
  for (const char* row : {"2_npc_NPC", "3_player_cannon"}) {
    const std::string v2 = s.Row(file, row);
    EXPECT_GE(std::stoi(Field(v2, "hits")), 1) << row << ": " << v2;
    EXPECT_GT(std::stoi(Field(v2, "hp_lost")), 0) << row << ": " << v2;
  }
  const std::string fire = s.Row(file, "4_hell_fire");
  EXPECT_EQ(Field(fire, "expected_per_hit"), "3800") << "5000, 4000 after the skin, then 5 percent from players";
  ASSERT_EQ(Field(fire, "hits"), "1") << fire;
  EXPECT_EQ(Field(fire, "hp_lost"), "3800") << fire;
}

TEST(CombatRuns, ProjectileItemsFollowPvpRulesAndSameAddressKillsPayNothing) {
  RunServer s({"-pveiptest", "-fakeip", "990000002=10.0.0.2,990000003=10.0.0.2,990000001=10.0.0.1"});
  engine::World::Scope scope(s.w.world());
  const std::string file = "pveip_server.csv";
  for (int n = 1; n <= 3; ++n) {
    auto& c = s.w.Connect("brixhuno:" + std::to_string(n));
    s.w.WaitForLogin(c, 990000000 + n);
  }
  s.SpawnNpc(1, 1, {6, 0});
  ASSERT_TRUE(s.StepUntilRow(file, "done", 200)) << test::ReadText(s.reports.path() / file);

  // Against a player on a map without PvP the item is refused and kept.
  for (const char* row : {"1_pve_hellfire_on_player", "2_pve_ridersfire_on_player"}) {
    const std::string v = s.Row(file, row);
    EXPECT_EQ(Field(v, "pvp"), "False") << v;
    EXPECT_EQ(Field(v, "target_hp_lost"), "0") << v;
    EXPECT_EQ(Field(v, "target_slowed"), "False") << v;
    EXPECT_EQ(Field(v, "item_used"), "0") << v;
  }
  const std::string npc = s.Row(file, "3_pve_hellfire_on_npc");
  EXPECT_EQ(Field(npc, "item_used"), "1") << npc;
  EXPECT_GT(std::stoi(Field(npc, "target_hp_lost")), 0) << npc;
  EXPECT_EQ(Field(npc, "target_slowed"), "n/a");
  // On a PvP map both hit the player, and the riders' fire slows.
  auto damage = [](const char* id) { return std::to_string(ItemDatabase::Instance()->GetItem(id)->damage); };
  const std::string fire = s.Row(file, "4_pvp_hellfire_on_player");
  EXPECT_EQ(Field(fire, "pvp"), "True") << fire;
  EXPECT_EQ(Field(fire, "target_hp_lost"), damage("hell_fire")) << fire;
  EXPECT_EQ(Field(fire, "item_used"), "1") << fire;
  const std::string riders = s.Row(file, "5_pvp_ridersfire_on_player");
  EXPECT_EQ(Field(riders, "target_hp_lost"), damage("riders_fire")) << riders;
  EXPECT_EQ(Field(riders, "target_slowed"), "True") << riders;
  EXPECT_EQ(Field(riders, "item_used"), "1") << riders;

  // The same address pays nothing and says why; another address pays.
  const std::string same = s.Row(file, "6_same_ip_B_sinks_C");
  EXPECT_EQ(Field(same, "sunk"), "True") << same;
  EXPECT_EQ(Field(same, "bp_gained"), "0") << same;
  const auto blocked = ServerAuditLog::ForAccount(990000002, 30);
  auto message = [](const std::vector<ServerAuditLog::Entry>& entries, const char* kind) {
    for (const auto& e : entries)
      if (e.kind == kind) return e.message.value_or("");
    return std::string("<no ") + kind + ">";
  };
  EXPECT_NE(same.find("log='" + message(blocked, "combat.bp_blocked") + "'"), std::string::npos) << same;
  const std::string other = s.Row(file, "7_other_ip_A_sinks_C");
  EXPECT_EQ(Field(other, "sunk"), "True") << other;
  EXPECT_GT(std::stoi(Field(other, "bp_gained")), 0) << other;
  EXPECT_NE(other.find("log='" + message(ServerAuditLog::ForAccount(990000001, 30), "money.bp") + "'"),
            std::string::npos)
      << other;
}

TEST(CombatRuns, RegressionRunReportsEachFixAsExpected) {
  RunServer s({"-v35server"});
  engine::World::Scope scope(s.w.world());
  const std::string file = "v35_server.csv";
  auto& a = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(a, 990000001);
  auto& b = s.w.Connect("brixhuno:2");
  s.w.WaitForLogin(b, 990000002);
  for (int account : {990000001, 990000002}) ASSERT_TRUE(AdminConsoleOps::MaxLevel(account, "test").ok);
  s.SpawnNpc(1, 1, {8, 0}, "NpcPirateBrig");
  s.SpawnNpc(1, 1, {-8, 6}, "NpcPirateBrig");
  engine::GameObject* shipA = s.w.ServerShipOf(a);

  // Bot A's client script: it uses a scout item when it has one, and as an admin sets the
  // daily run limit to 0 and, after the unlimited run, back to 3 through the staff command
  // of the admin panel's row.
  bool scouted = false, unlimited = false, limited = false;
  auto client = [&] {
    engine::World::Scope c(*a.world);
    auto* items = test::On<PlayerItemInventoryOnline>(a, shipA);
    if (!scouted && items && items->GetItemAmount("scouts_knowledge") >= 2) {
      items->CmdUseItem("scouts_knowledge");
      scouted = true;
    }
    auto* staff = test::On<AdminSystem>(a, shipA);
    if (!staff || !staff->IsAdmin()) return;
    if (!unlimited) {
      staff->CmdAdminSetBonusMapDailyLimit(0);
      unlimited = true;
    } else if (!limited && s.Has(file, "8_run_5_unlimited (expect entered)")) {
      staff->CmdAdminSetBonusMapDailyLimit(3);
      limited = true;
    }
  };
  engine::Handle<AdminSystem> staffA = test::Part<AdminSystem>(shipA);
  StaffRole lastRole = StaffRole::Moderator;
  bool done = false;
  for (double t = 0; t < 900 && !done;) {
    // The frames of the shot-and-landing window are the server's own length, so that a landing
    // and the next salvo fall in different frames as they do on a running server.
    const double dt = s.Has(file, "3_attack_start") && !s.Has(file, "3_double_drop") ? 1.0 / 60 : 0.1;
    s.w.Step(1, dt);
    // The run reads saves from disk: what the game handed to the writer is on disk before the
    // next frame, as the writer's thread would have it on a server's frame times.
    AtomicFileUtility::FlushPendingWrites(10000);
    t += dt;
    if (staffA) lastRole = staffA->role.Value();
    if (!s.Has(file, "7a_bp_gain")) client();
    done = s.Has(file, "done");
  }
  ASSERT_TRUE(done) << test::ReadText(s.reports.path() / file);
  auto row = [&](const std::string& key) { return s.Row(file, key); };

  EXPECT_EQ(row("build"), "v35");
  // The corner point lies inside the map (the row writer turned the commas into semicolons).
  float x = 0, y = 0, x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  ASSERT_EQ(std::sscanf(row("0_corner").c_str(), "teleport=True pos=(%f; %f) bounds=(%f; %f; %f)..(%f; %f; %f)", &x, &y,
                        &x0, &y0, &z0, &x1, &y1, &z1),
            8)
      << row("0_corner");
  EXPECT_TRUE(x > x0 && x < x1 && y > y0 && y < y1) << row("0_corner");
  const std::string sails = row("1_npc_sails");
  EXPECT_EQ(Field(sails, "ratio"), "0.50") << sails;
  EXPECT_EQ(Field(sails, "hpPen"), "0.5") << sails;

  // One route line per route, under the header; none over land; outside clicks start 5 away.
  std::stringstream routes(test::ReadText(s.reports.path() / "v35_routes.csv"));
  std::string line;
  std::getline(routes, line);
  EXPECT_EQ(line, std::string(ReportWriter::ByteOrderMark) + "map,kind,i,fromx,fromy,tox,toy,built,legs,maxdev,land_legs,ms,points");
  int lines = 0, outside = 0;
  while (std::getline(routes, line)) {
    ++lines;
    std::vector<std::string> f;
    std::stringstream l(line);
    for (std::string part; std::getline(l, part, ',');) f.push_back(part);
    ASSERT_GE(f.size(), 12u) << line;
    if (f[1] == "outside_click") {
      ++outside;
      EXPECT_GE(std::hypot(std::stof(f[5]) - std::stof(f[3]), std::stof(f[6]) - std::stof(f[4])), 5.0f) << line;
    }
  }
  int listed = 0, summaries = 0;
  for (const auto& [key, value] : s.Report(file)) {
    if (key.rfind("2_route_", 0) != 0) continue;
    ++summaries;
    listed += std::stoi(Field(value, "routes"));
    EXPECT_EQ(Field(value, "legs_over_land"), "0") << key << ": " << value;
  }
  EXPECT_EQ(summaries, 12) << "two kinds on each of six maps";
  EXPECT_EQ(lines, listed);
  EXPECT_EQ(outside, 6 * 30);

  const std::string drop = row("3_double_drop");
  EXPECT_NE(drop.find("eff_changed_again_at_landing=0 eff_went_back_up_at_landing=0"), std::string::npos) << drop;
  EXPECT_GT(std::stoi(Field(drop, "shots")), 0) << drop;
  for (const char* delay : {"4_pvp_delay_0.0", "4_pvp_delay_0.3", "4_pvp_delay_0.8"})
    EXPECT_EQ(row(delay).rfind("A_fired_first A_sunk=False B_sunk=True", 0), 0u) << delay << ": " << row(delay);

  // Passes: entering uses none, finishing uses one.
  int start = 0, after = 0, p = 0, q = 0, end = 0;
  ASSERT_EQ(std::sscanf(row("5a_enter").c_str(), "maps %d -> %d", &start, &after), 2) << row("5a_enter");
  EXPECT_EQ(after, start);
  EXPECT_EQ(Field(row("5b_left_midway"), "inRun"), "False");
  EXPECT_GT(std::stoi(Field(row("5b_left_midway"), "pausedWave")), 0) << row("5b_left_midway");
  ASSERT_EQ(std::sscanf(row("5c_reenter").c_str(), "maps %d -> %d", &p, &q), 2);
  EXPECT_EQ(q, p);
  ASSERT_EQ(std::sscanf(row("5d_completed").c_str(), "maps %d -> %d", &p, &after), 2);
  EXPECT_EQ(after, q - 1);
  ASSERT_EQ(std::sscanf(row("5e_total").c_str(), "maps start=%d end=%d", &p, &end), 2);
  EXPECT_EQ(end, start - 1);

  const std::string scout = row("6_scout_used");
  EXPECT_NEAR(std::stod(Field(scout, "seconds_left")), 180, 1) << scout;
  EXPECT_EQ(Field(scout, "amount"), "1") << scout;
  EXPECT_EQ(Field(scout, "disk_end_set"), "True") << scout;

  for (const char* run : {"8_run_1 (expect entered)", "8_run_2 (expect entered)", "8_run_3 (expect entered)",
                          "8_run_5_unlimited (expect entered)"})
    EXPECT_EQ(Field(row(run), "entered"), "True") << run << ": " << row(run);
  for (const char* run : {"8_run_4 (expect refused BONUSMAP_DAILY_LIMIT)", "8_run_6 (expect refused again: 5 done today)"})
    EXPECT_EQ(Field(row(run), "refused"), "BONUSMAP_DAILY_LIMIT") << run << ": " << row(run);
  EXPECT_EQ(row("8_set_unlimited"), "limit=0 saved_pref=0 B_sees=0");
  EXPECT_EQ(row("8_set_back_3"), "limit=3");
  EXPECT_EQ(lastRole, StaffRole::Player) << "A leaves as a player";

  int64_t gained = 0, memory = 0, d0 = 0, d1 = 0;
  ASSERT_EQ(std::sscanf(row("7a_bp_gain").c_str(), "gained=%ld memory=%ld disk %ld -> %ld", &gained, &memory, &d0, &d1), 4)
      << row("7a_bp_gain");
  EXPECT_EQ(gained, 100);
  EXPECT_EQ(d1, d0 + gained) << "on disk at once";
  EXPECT_EQ(d1, memory);
  const std::string logout = row("7b_after_logout");
  EXPECT_EQ(logout.substr(logout.size() - 5), "SAVED") << logout;
  EXPECT_EQ(ServerLogger::FindPlayer(990000001), nullptr) << "logged out";
}

}  // namespace
}  // namespace tdw
