// The load-test runs that check combat and staff fixes, each started by its switch on the
// real module list and "Player" template, with test bots logged in over the in-memory
// transport and the shipped tables; the test's client worlds play the bot clients' part.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/Rounding.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/ItemDatabase.h"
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
  std::vector<std::pair<std::string, std::string>> Report(const std::string& file) const {
    std::vector<std::pair<std::string, std::string>> out;
    const auto path = reports.path() / file;
    if (!std::filesystem::exists(path)) return out;
    std::string text = test::ReadText(path);
    if (text.rfind(ReportWriter::ByteOrderMark, 0) == 0) text.erase(0, ReportWriter::ByteOrderMark.size());
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) {
      const size_t comma = line.find(',');
      out.emplace_back(line.substr(0, comma), comma == std::string::npos ? "" : line.substr(comma + 1));
    }
    return out;
  }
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
  engine::GameObject* SpawnNpc(int map, int layer, engine::Vec2 offset) {
    engine::World::Scope s(w.world());
    engine::GameObject* g = w.world().Instantiate(NpcShipPrefab::kName);
    test::Part<net::NetworkIdentity>(g)->SetPrefabId(NpcShipPrefab::kName);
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
  EXPECT_NE(hp.find(skin(hpSkin)->skinName + "(109)"), std::string::npos) << hp;
  EXPECT_EQ(Field(hp, "selected"), std::to_string(hpSkin));
  const std::string h0 = Field(hp, "skin1 maxHp");
  const std::string h1 = hp.substr(hp.find("(109) maxHp=") + 12, hp.find(" diff") - hp.find("(109) maxHp=") - 12);
  EXPECT_EQ(Field(s.Row("skin_server.csv", "2_reload"), "after reload maxHp"), h1) << "not added twice";
  EXPECT_EQ(Field(s.Row("skin_server.csv", "3_back"), "back to skin1 maxHp"), h0);

  const std::string npc = s.Row("skin_server.csv", "4_npc_damage");
  const float percent = skin(npcSkin)->bonusNpcDamagePercent - skin(1)->bonusNpcDamagePercent;
  ASSERT_GT(percent, 0) << "the NPC skin's fixture needs an NPC-damage bonus";
  EXPECT_EQ(Field(npc, "ratio"), util::ToText(1.0 + percent / 100.0, "0.000")) << npc;
  EXPECT_NE(Field(npc, "skin1 hit"), "0") << npc;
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

TEST(CombatRuns, DamageReductionsMatchTheExpectedDamagePerHit) {
  RunServer s({"-dmgredtest"});
  engine::World::Scope scope(s.w.world());
  const std::string file = "dmgred_server.csv";
  auto& victim = s.w.Connect("brixhuno:1");
  s.w.WaitForLogin(victim, 990000001);
  auto& attacker = s.w.Connect("brixhuno:2");
  s.w.WaitForLogin(attacker, 990000002);
  // Past novice protection, as the console would make them.
  for (int account : {990000001, 990000002}) ASSERT_TRUE(AdminConsoleOps::MaxLevel(account, "test").ok);
  engine::Handle<engine::GameObject> npc = s.SpawnNpc(3, 1, {4, 0});
  auto* v = test::Part<PlayerStatsOnline>(s.w.ServerShipOf(victim));
  ASSERT_TRUE(s.StepUntilRow(file, "setup", 60));
  // The island's towers hold their own fire, so the run's one shot is the window's one hit.
  for (const auto& [id, identity] : s.w.server().spawned())
    if (auto* t = identity->gameObject().GetComponent<IslandTowerIdentity>()) t->StopAllRoutines();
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
    ASSERT_TRUE(AdminConsoleOps::MaxLevel(990000000 + n, "test").ok);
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

}  // namespace
}  // namespace tdw
