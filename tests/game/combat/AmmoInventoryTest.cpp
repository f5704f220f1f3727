// The ammunition inventory on ships of the real template: the starting list, the cap and its
// journal, refused grants, consumption and removal, the selection command with its trimming,
// cleaned ids, the selection event on a copy that is not the owner, activity entries with
// their caller, and counts and selection after a server restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CombatRig.h"
#include "game/common/ServerAuditLog.h"
#include "game/combat/CombatViewEvents.h"
#include "game/common/PlayerSaveUtility.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

using test::CombatRig;
using test::CombatShip;

using test::On;

// Each test builds its own CombatRig and drives PlayerAmmoInventoryOnline, either directly on a
// server ship or through a client's copy of it. Direct writes to ammoAmounts set up a state
// without journaling, while the Server methods change the counts and may leave audit entries,
// which this helper reads back for one account. Server methods run inside a Scope of the server
// world and client commands inside one of the client's world. Sync carries changes between the two
// before the copies are compared.
std::vector<ServerAuditLog::Entry> AmmoEntries(int account) {
  std::vector<ServerAuditLog::Entry> out;
  for (auto& e : ServerAuditLog::ForAccount(account, 1000))
    if ((e.kind == "item.gain" || e.kind == "item.loss") && e.dataJson &&
        e.dataJson->find(R"("type":"ammo")") != std::string::npos)
      out.push_back(e);
  // Sorted by id so that the entries can be compared by index with an expected list, whatever
  // order ForAccount returns them in.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return out;
}

TEST(AmmoInventory, TheStartingListKeepsHeldKindsAndSelectsTheFirst) {
  CombatRig rig;
  engine::GameObject* g = rig.w.NewShip();
  auto* ammo = test::Part<PlayerAmmoInventoryOnline>(g);
  EXPECT_EQ(ammo->maxAmmoPerType, 100000000);
  // The list is set before Spawn, because the checks after it already expect it to be applied. Of
  // the five entries only ice and ball leave an amount: the empty id, the zero count and the id
  // the table lacks do not. The zero entry stands before ice, so that being selected and being
  // held can be told apart.
  ammo->startingAmmos = {{"", 5}, {"hollow_shot", 0}, {"ice", 1000}, {"no_such_ammo", 9}, {"ball", 20}};
  rig.w.Spawn(g, 201);
  EXPECT_EQ(ammo->ammoAmounts.size(), 2u);
  EXPECT_EQ(ammo->GetAmmoAmount("ice"), 1000);
  EXPECT_EQ(ammo->GetAmmoAmount("hollow_shot"), 0);
  EXPECT_FALSE(ammo->ammoAmounts.Contains("hollow_shot")) << "a 0 entry is dropped";
  EXPECT_FALSE(ammo->ammoAmounts.Contains("no_such_ammo"));
  EXPECT_EQ(ammo->selectedAmmoId.Value(), "hollow_shot") << "the first kind named, held or not";
  // The template's own start: the plain shot.
  CombatShip plain = rig.MakeShip(202);
  EXPECT_EQ(plain.ammo->GetAmmoAmount("ball"), 1000);
  EXPECT_EQ(plain.ammo->selectedAmmoId.Value(), "ball");
}

TEST(AmmoInventory, GrantsConsumptionAndRemovalWithTheirJournal) {
  CombatRig rig;
  CombatShip s = rig.MakeShip(203);
  engine::World::Scope scope(rig.w.world());
  rig.w.world().EnableLogCapture(true);
  auto* ammo = s.ammo;
  // The cap: +2 journaled, then nothing.
  ammo->ammoAmounts.Set("ice", 99999998);
  // 99999998 + 5 would pass the cap of 100000000, so only 2 rounds fit, and the journal records
  // those 2 rather than the 5 asked for.
  EXPECT_TRUE(ammo->ServerAddAmmo("ice", 5));
  EXPECT_EQ(ammo->GetAmmoAmount("ice"), 100000000);
  // With no room left the call adds nothing and writes no entry, so the expected journal below has
  // a single line for ice.
  EXPECT_TRUE(ammo->ServerAddAmmo("ice", 5)) << "true also when the cap absorbs it all";
  // An id the table lacks.
  EXPECT_FALSE(ammo->ServerAddAmmo("cannonball_of_doom", 7));
  EXPECT_FALSE(ammo->ammoAmounts.Contains("cannonball_of_doom"));
  // The id and the amount that was not granted must stand in one and the same message, hence the
  // && inside the loop.
  bool warned = false;
  for (const auto& e : rig.w.world().CapturedLogs())
    warned |= e.message.find("[PlayerAmmoInventoryOnline] ServerAddAmmo reddedildi — 'cannonball_of_doom' "
                             "AmmoDatabase'de kayıtlı değil") != std::string::npos &&
              e.message.find("7 adet mermi verilmedi.") != std::string::npos;
  EXPECT_TRUE(warned);
  // Silent refusals.
  EXPECT_FALSE(ammo->ServerAddAmmo("ice", 0));
  EXPECT_FALSE(ammo->ServerAddAmmo("  ", 3));
  // Consuming 0 consumes 1; the last round goes but the selection stays.
  ammo->ammoAmounts.Set("heartbreaker", 2);
  ammo->selectedAmmoId = "heartbreaker";
  EXPECT_TRUE(ammo->ServerConsumeAmmo("heartbreaker", 0));
  // A request for 0 counts as 1, so 2 - 1 leaves 1. The request for 2 that follows must then fail
  // whole and not take that last round.
  EXPECT_EQ(ammo->GetAmmoAmount("heartbreaker"), 1);
  EXPECT_FALSE(ammo->ServerConsumeAmmo("heartbreaker", 2)) << "not enough: nothing taken";
  EXPECT_TRUE(ammo->ServerConsumeAmmo("heartbreaker", 1));
  EXPECT_FALSE(ammo->ammoAmounts.Contains("heartbreaker"));
  // The selection may therefore name a kind that has no entry any more. Code that reads it has to
  // ask for the amount separately, as ServerHasAmmo does on the next line.
  EXPECT_EQ(ammo->selectedAmmoId.Value(), "heartbreaker");
  EXPECT_FALSE(ammo->ServerHasAmmo("heartbreaker", 1));
  // Removal takes what is there.
  ASSERT_TRUE(ammo->ServerAddAmmo("burning_ice", 200, "GiveStaffAmmo", "src/game/admin/AdminSystem.cpp"));
  // Returns what was really taken, 200 of the 500 asked for, and the journal line carries -200.
  // The emptied entry is erased, so the second removal finds nothing, returns 0 and is not
  // journaled.
  EXPECT_EQ(ammo->ServerRemoveAmmo("burning_ice", 500), 200);
  EXPECT_FALSE(ammo->ammoAmounts.Contains("burning_ice"));
  EXPECT_EQ(ammo->ServerRemoveAmmo("burning_ice", 5), 0);
  // Cleaned ids: separators and tabs stripped, blanks trimmed, cut to 64.
  EXPECT_TRUE(ammo->ServerAddAmmo(" ba|ll;\t", 3));
  // The template's 1000 balls plus the 3 just granted. Reading cleans its argument as well, so
  // "b;a|ll" comes down to "ball" and finds the same entry.
  EXPECT_EQ(ammo->GetAmmoAmount("ball"), 1003);
  EXPECT_EQ(ammo->GetAmmoAmount("b;a|ll"), 1003);
  const std::string longId(70, 'x');
  // Set takes the key as it is and asks no table, which is how an unknown id gets in here;
  // ServerAddAmmo would refuse it. ServerCleanInvalidAmmo then has something to remove.
  ammo->ammoAmounts.Set(std::string(64, 'x'), 4);
  EXPECT_EQ(ammo->GetAmmoAmount(longId), 4) << "looked up by its first 64 characters";
  ammo->ServerCleanInvalidAmmo();
  EXPECT_FALSE(ammo->ammoAmounts.Contains(std::string(64, 'x'))) << "not in the table";

  // Direct Set calls, refused or fully capped grants, the removal that found nothing and both
  // successful consumptions of heartbreaker are absent from the journal. Four entries remain.
  const auto lines = AmmoEntries(203);
  struct Want {
    const char* kind;
    const char* id;
    int64_t delta;
    // Joined from the caller's file name without folder and extension and its function name:
    // "src/game/admin/AdminSystem.cpp" and "GiveStaffAmmo" give "AdminSystem.GiveStaffAmmo". Calls
    // that pass neither are recorded under the test's own TestBody.
    const char* via;
  } want[] = {
      {"item.gain", "ice", 2, "AmmoInventoryTest.TestBody"},
      {"item.gain", "burning_ice", 200, "AdminSystem.GiveStaffAmmo"},
      {"item.loss", "burning_ice", -200, "AmmoInventoryTest.TestBody"},
      {"item.gain", "ball", 3, "AmmoInventoryTest.TestBody"},
  };
  // Must stop the test on a mismatch, because the loop runs over lines and would read past the end
  // of want if there were an extra entry.
  ASSERT_EQ(lines.size(), std::size(want));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string data = lines[i].dataJson.value_or("");
    EXPECT_EQ(lines[i].kind, want[i].kind);
    EXPECT_EQ(lines[i].delta, want[i].delta);
    // The quotes on both sides make this an exact match, so "ice" cannot be found inside
    // "burning_ice".
    EXPECT_NE(data.find(std::string(R"("id":")") + want[i].id + "\""), std::string::npos) << data;
    EXPECT_NE(data.find(std::string(R"("via":")") + want[i].via + "\""), std::string::npos) << data;
  }
}

TEST(AmmoInventory, TheOwnerSelectsHeldKindsAndEveryCopySeesTheChange) {
  CombatRig rig;
  BottomPanelUI* bar = nullptr;
  auto& owner = rig.w.AddClient(204, rig.Scene(&bar));
  auto& other = rig.w.AddClient(205, rig.Scene());
  engine::GameObject* ship = rig.w.ServerShipOf(owner);
  auto* server = test::Part<PlayerAmmoInventoryOnline>(ship);
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_TRUE(server->ServerAddAmmo("ice", 40));
  }
  // Both on one map near each other, so the other client sees the ship.
  rig.Place(test::CombatOf(ship), {0, 0});
  rig.Place(test::CombatOf(rig.w.ServerShipOf(other)), {3, 0});
  rig.w.Sync();
  auto* seen = On<PlayerAmmoInventoryOnline>(other, ship);
  ASSERT_NE(seen, nullptr);
  std::vector<std::string> changes;
  // Records each change as old>new on the other player's client. The template starts with ball
  // selected, so the first change must read "ball>ice".
  seen->OnSelectedAmmoIdChanged.Subscribe([&](const std::string& a, const std::string& b) { changes.push_back(a + ">" + b); });
  auto* mine = On<PlayerAmmoInventoryOnline>(owner, ship);
  ASSERT_NE(mine, nullptr);
  // Enters the world that holds the copy before giving the command, since the owner's copy and the
  // server's ship live in different worlds.
  auto select = [&](PlayerAmmoInventoryOnline* from, engine::World& w, const std::string& id) {
    engine::World::Scope s(w);
    from->CmdSelectAmmo(id);
  };
  select(mine, *owner.world, "  ice ");
  rig.w.Sync();
  EXPECT_EQ(server->selectedAmmoId.Value(), "ice");
  EXPECT_EQ(changes, (std::vector<std::string>{"ball>ice"})) << "raised on a copy that is not the owner";
  ASSERT_NE(bar, nullptr);
  // The 40 rounds of ice granted above. A bar still showing the former kind would give the 1000
  // balls of the template.
  EXPECT_EQ(bar->selectedAmmoAmountText->text, "40");
  EXPECT_TRUE(bar->selectedAmmoAmountText->gameObject().activeSelf());
  select(mine, *owner.world, "heartbreaker");  // not held
  // An empty id is refused like a kind that is not held; it does not clear the selection.
  select(mine, *owner.world, "");
  {
    // A copy that is not the owner's may not select.
    engine::World::Scope s(*other.world);
    // The ship does hold balls, so a missing amount cannot be the reason for this refusal; only
    // the ownership can.
    seen->CmdSelectAmmo("ball");
  }
  rig.w.Sync();
  EXPECT_EQ(server->selectedAmmoId.Value(), "ice");
  EXPECT_EQ(changes.size(), 1u);
  {
    // The non-owner's refresh does nothing.
    engine::World::Scope s(*other.world);
    int raised = 0;
    auto sub = ViewEvent<SelectedAmmoShown>::Subscribe(*other.world, [&](const SelectedAmmoShown&) { ++raised; });
    seen->RefreshSelectedAmmoBottomUI();
    seen->RefreshAmmoPanel();
    EXPECT_EQ(raised, 0);
  }
}

TEST(AmmoInventory, CountsAndSelectionSurviveARestart) {
  CombatRig rig;
  {
    auto& c = rig.w.AddClient(206, rig.Scene());
    auto* ammo = test::Part<PlayerAmmoInventoryOnline>(rig.w.ServerShipOf(c));
    engine::World::Scope s(rig.w.world());
    ASSERT_TRUE(ammo->ServerAddAmmo("burning_ice", 77));
    ASSERT_TRUE(ammo->ServerConsumeAmmo("ball", 1000));  // a spent kind must not come back
    ammo->selectedAmmoId = "burning_ice";
    rig.w.Step();
  }
  // The client, ship and inventory of the block above belong to the time before the restart. They
  // are fetched again for the same account, 206, and the old references must not be used.
  rig.w.Restart();
  auto& c = rig.w.AddClient(206, rig.Scene());
  auto* ammo = test::Part<PlayerAmmoInventoryOnline>(rig.w.ServerShipOf(c));
  EXPECT_EQ(ammo->GetAmmoAmount("burning_ice"), 77);
  // 0 and not 1000: the template's starting list is not granted again to an account that already
  // has saved counts.
  EXPECT_EQ(ammo->GetAmmoAmount("ball"), 0);
  EXPECT_EQ(ammo->ammoAmounts.size(), 1u);
  EXPECT_EQ(ammo->selectedAmmoId.Value(), "burning_ice");
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(PlayerSaveUtility::LoadInt(206, "Ammo_ball", -1), 0) << "every kind of the table is stored";
}

}  // namespace
}  // namespace tdw
