// The black and VIP market switch on a server of the real module list: the first start without
// files, a new extra seeded once and a staff removal that sticks, a VIP default leaving the
// scene withdrawn, the setters' refusals, a setter whose file cannot be written undoing its
// change, the state file's reading, a restart keeping every change, the overrides' reading and
// a client following the lists and hearing the refreshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/common/ViewEvent.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketModule.h"
#include "game/market/VipMarketDatabase.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;

// Keeps the list's order and repeats, so an EXPECT_EQ on two results checks position as well as
// membership. Prices and currencies are dropped here and need checks of their own.
std::vector<std::string> Ids(const std::vector<MarketItemDefinition>& list) {
  std::vector<std::string> ids;
  for (const auto& d : list) ids.push_back(d.itemId);
  return ids;
}

// Returns a copy, so a list taken before a change or a restart can still be compared with the
// switch afterwards.
std::vector<std::string> Items(const net::SyncList<std::string>& list) { return list.items(); }

// Looks the instance up on each call, because a restart leaves a reference taken before it behind;
// tests call this again after w.Restart(). It throws since gtest's ASSERT macros cannot be used in
// a function that returns a value.
BlackMarketSwitch& Switch() {
  auto* s = BlackMarketSwitch::Instance();
  if (!s) throw std::logic_error("no market switch");
  return *s;
}

// Builds the path and creates nothing, so an fs::exists check on it tells whether the server wrote
// the file.
fs::path Data(test::PlayerWorld& w, const std::string& rel) { return w.dir().path() / "data" / rel; }

// One data folder goes through three starts. The list saved in `black` carries the expected staff
// state from the first start to the last, and both restarts are preceded by a change to the
// shipped resources, so seeding and staff edits are tested against each other.
TEST(BlackMarketSwitch, FirstStartSeedsTheExtrasAndLaterStartsKeepStaffChanges) {
  test::PlayerWorld w;
  auto& s = Switch();
  // No files: the black list is the defaults (the shipped extra last), only the seeded files
  // are written.
  EXPECT_FALSE(s.open.Value());
  EXPECT_TRUE(s.listReady.Value());
  EXPECT_TRUE(s.vipListReady.Value());
  EXPECT_EQ(Items(s.itemIds), Ids(BlackMarketDatabase::DefaultItems()));
  ASSERT_FALSE(s.itemIds.empty());
  EXPECT_EQ(s.itemIds[s.itemIds.size() - 1], "fog_wall_pearl");
  EXPECT_EQ(w.ReadData("blackmarket/seeded.txt"), "fog_wall_pearl\n");
  EXPECT_FALSE(fs::exists(Data(w, "blackmarket/items.txt")));
  EXPECT_EQ(Items(s.vipItemIds), Ids(VipMarketDatabase::DefaultItems()));
  EXPECT_EQ(w.ReadData("vipmarket/seeded.txt"), "starter_pack_captain\npremium_7\nwinter_puzzle_1\nwinter_puzzle_2\nwinter_puzzle_3\nwinter_puzzle_4\nball_cookie\n");
  EXPECT_FALSE(fs::exists(Data(w, "vipmarket/items.txt")));

  // Staff changes, each written at once.
  EXPECT_TRUE(s.ServerSetOpen(true));
  // The comparison is on the exact bytes: the state file holds the digit without a line end, while
  // the list and price files end each line with one.
  EXPECT_EQ(w.ReadData("blackmarket/state.txt"), "1");
  EXPECT_TRUE(s.ServerSetItem("fog_wall_pearl", false));
  EXPECT_TRUE(w.world().LogContains("[BlackMarket] ürün çıkarıldı: fog_wall_pearl"));
  EXPECT_TRUE(s.ServerSetItem("cannon_bronze", true)) << "the normal market belongs to the black pool";
  // The arguments are id, currency, price and amount per purchase, stored in that order with bars
  // between them. Here 1, 250000 and 100 become "cannon_bronze|1|250000|100", which reads back as
  // Pearl, 250000 and 100 after the restart.
  EXPECT_TRUE(s.ServerSetPrice("cannon_bronze", 1, 250000, 100));
  EXPECT_TRUE(s.ServerSetVipPrice("starter_pack_captain", 2, 80, 2));
  EXPECT_TRUE(s.ServerSetVipItem("skin_pack_ankara", true)) << "a generated pack entry";
  // Taken after the removal and the addition, so it is the defaults without fog_wall_pearl and
  // with cannon_bronze. Both later starts are measured against it.
  const std::vector<std::string> black = Items(s.itemIds);
  EXPECT_EQ(w.ReadData("blackmarket/prices.txt"), "cannon_bronze|1|250000|100\n");

  // A new extra asset: appended once at the next start, the removed one stays out.
  test::WriteText(w.dir().path() / "res/Market/BlackMarketExtra/zz_new.json",
                  R"({"itemId":"new_black_offer","displayName":"Yeni","currencyType":"Pearl","price":5})");
  w.Restart();
  {
    // Fetched again, as `s` refers to the switch from before the restart. The block ends the life
    // of `r` before the next restart.
    auto& r = Switch();
    std::vector<std::string> expected = black;
    expected.push_back("new_black_offer");
    EXPECT_TRUE(r.open.Value());
    EXPECT_EQ(Items(r.itemIds), expected);
    // fog_wall_pearl stays in the seeded file although staff took it off sale. That record is what
    // stops the start from appending it again; an id missing from it, such as new_black_offer,
    // counts as new.
    EXPECT_EQ(w.ReadData("blackmarket/seeded.txt"), "fog_wall_pearl\nnew_black_offer\n");
    EXPECT_EQ(Items(r.priceOverrides), std::vector<std::string>{"cannon_bronze|1|250000|100"});
    EXPECT_EQ(Items(r.vipPriceOverrides), std::vector<std::string>{"starter_pack_captain|2|80|2"});
    // The list now offers the override's price and the VIP catalogue follows its own list.
    const auto active = BlackMarketDatabase::ActiveItems();
    EXPECT_EQ(Ids(active), expected);
    // The id comparison above already requires cannon_bronze to be in the list, so this loop
    // cannot pass by matching nothing.
    for (const auto& d : active)
      if (d.itemId == "cannon_bronze") {
        EXPECT_EQ(d.currencyType, MarketCurrencyType::Pearl);
        EXPECT_EQ(d.price, 250000);
        EXPECT_EQ(d.amountPerPurchase, 100);
      }
    // The purchase's lookup finds exactly the list's offers, without building the list.
    for (const auto& d : active) {
      // Both paths have to agree on the overridden price and currency too, otherwise a purchase
      // could charge something other than what the list shows.
      const auto* found = BlackMarketDatabase::FindActive(d.itemId);
      ASSERT_NE(found, nullptr) << d.itemId;
      EXPECT_EQ(found->price, d.price) << d.itemId;
      EXPECT_EQ(found->currencyType, d.currencyType) << d.itemId;
    }
    EXPECT_EQ(BlackMarketDatabase::FindActive("fog_wall_pearl"), nullptr) << "removed by staff";
    // Sets up the third start: the asset file is still in the folder, but its id is already in the
    // seeded file, so the list must come back as `black` without it.
    EXPECT_TRUE(r.ServerSetItem("new_black_offer", false));
  }
  // A VIP default leaving the scene: withdrawn with its log line, its seeded entry dropped.
  test::WriteText(w.dir().path() / "res/tables/vip_market.json",
                  R"({"items":[{"itemId":"winter_puzzle_1","displayName":"Parça","currencyType":"Cookie","price":50},
                               {"itemId":"crystal_blessing","displayName":"Kristal Nimeti","currencyType":"Coin","price":300}]})");
  w.Restart();
  auto& again = Switch();
  EXPECT_EQ(Items(again.itemIds), black) << "a removed extra does not come back";
  // Before this start the list held seven defaults followed by skin_pack_ankara. The new table
  // names just winter_puzzle_1 of the seven, so the other six go, the two survivors keep their
  // order, and crystal_blessing is appended as a new default.
  EXPECT_EQ(Items(again.vipItemIds), (std::vector<std::string>{"winter_puzzle_1", "skin_pack_ankara", "crystal_blessing"}))
      << "a staff-added pack entry is never withdrawn";
  EXPECT_TRUE(w.world().LogContains("[VipMarket] sahneden kaldırıldığı için satıştan çıktı: starter_pack_captain"));
  // skin_pack_ankara is in items.txt but not here, because the seeded file records defaults and
  // not staff additions. That difference is what protects it when defaults are withdrawn.
  EXPECT_EQ(w.ReadData("vipmarket/seeded.txt"), "winter_puzzle_1\ncrystal_blessing\n");
  EXPECT_EQ(w.ReadData("vipmarket/items.txt"), "winter_puzzle_1\nskin_pack_ankara\ncrystal_blessing\n");
  // The puzzle piece stays listed while the winter event is off, but is not offered.
  EXPECT_TRUE(VipMarketDatabase::ListedIds().contains("winter_puzzle_1"));
  // ListedIds follows the stored list, while ActiveItems also filters by what can be sold now. The
  // id therefore returns to sale with its event without a change to the list.
  EXPECT_EQ(Ids(VipMarketDatabase::ActiveItems()), (std::vector<std::string>{"skin_pack_ankara", "crystal_blessing"}));
}

// First a table of calls with the result each must give, then the same setters with a folder that
// cannot be written. A setter returns true only when something changed and reached the disk.
TEST(BlackMarketSwitch, SettersRefuseWhatChangesNothingAndUndoWhatCannotBeWritten) {
  test::PlayerWorld w;
  auto& s = Switch();
  struct Case {
    const char* what;
    bool result;
    // A plain function pointer is enough, since the lambdas in the table capture nothing and get
    // the switch as their argument.
    bool (*call)(BlackMarketSwitch&);
  };
  // The rows run in order on one switch and depend on each other. "The same price again" is
  // refused because the row before stored 1, 5, 1, and "a changed price" then turns that line into
  // 0, 7, 2.
  const std::vector<Case> cases = {
      {"an empty id", false, [](BlackMarketSwitch& b) { return b.ServerSetItem("", true); }},
      {"an id no pool knows", false, [](BlackMarketSwitch& b) { return b.ServerSetItem("no_such_offer", true); }},
      {"an id already listed", false, [](BlackMarketSwitch& b) { return b.ServerSetItem("fog_wall_pearl", true); }},
      {"an id not listed removed", false, [](BlackMarketSwitch& b) { return b.ServerSetItem("cannon_bronze", false); }},
      {"a VIP id from the black pool", false, [](BlackMarketSwitch& b) { return b.ServerSetVipItem("cannon_bronze", true); }},
      {"a price for an id with a bar", false, [](BlackMarketSwitch& b) { return b.ServerSetPrice("fog|wall", 1, 5, 1); }},
      {"a price of 0", false, [](BlackMarketSwitch& b) { return b.ServerSetPrice("fog_wall_pearl", 1, 0, 1); }},
      {"an amount of 0", false, [](BlackMarketSwitch& b) { return b.ServerSetPrice("fog_wall_pearl", 1, 5, 0); }},
      {"a new price", true, [](BlackMarketSwitch& b) { return b.ServerSetPrice("fog_wall_pearl", 1, 5, 1); }},
      {"the same price again", false, [](BlackMarketSwitch& b) { return b.ServerSetPrice("fog_wall_pearl", 1, 5, 1); }},
      {"a changed price", true, [](BlackMarketSwitch& b) { return b.ServerSetPrice("fog_wall_pearl", 0, 7, 2); }},
      {"a generated VIP pack", true, [](BlackMarketSwitch& b) { return b.ServerSetVipItem("skin_pack_ankara", true); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call(s), c.result) << c.what;
  // One line and not two: a second price for an id overwrites its line, as an appended one would
  // be hidden behind the first.
  EXPECT_EQ(Items(s.priceOverrides), std::vector<std::string>{"fog_wall_pearl|0|7|2"}) << "replaced in place";
  // The accepted rows changed prices and the VIP list, which have files of their own, so the black
  // item file must still be absent.
  EXPECT_FALSE(fs::exists(Data(w, "blackmarket/items.txt"))) << "refused changes write nothing";

  // The black folder turns into a file: nothing can be written there any more.
  const auto list = Items(s.itemIds);
  // A plain file where the folder should be makes writes below it fail for whichever user runs the
  // test; permission bits would not stop root.
  fs::remove_all(Data(w, "blackmarket"));
  test::WriteText(Data(w, "blackmarket"), "x");
  EXPECT_FALSE(s.ServerSetOpen(true));
  EXPECT_FALSE(s.open.Value());
  EXPECT_FALSE(s.ServerSetItem("cannon_bronze", true));
  EXPECT_FALSE(s.ServerSetItem("fog_wall_pearl", false));
  // Covers both directions of the undo: the added id is gone again, and the removed one is back at
  // its old position, since the order is compared too.
  EXPECT_EQ(Items(s.itemIds), list);
  EXPECT_FALSE(s.ServerSetPrice("fog_wall_pearl", 1, 9, 1));
  EXPECT_FALSE(s.ServerSetPrice("cannon_bronze", 1, 9, 1));
  // The first refused price would have replaced a line and the second would have added one. Both
  // must leave the list as it was.
  EXPECT_EQ(Items(s.priceOverrides), std::vector<std::string>{"fog_wall_pearl|0|7|2"});
  EXPECT_TRUE(w.world().LogContains("[BlackMarket] durum yazılamadı: "));
  EXPECT_TRUE(w.world().LogContains("[BlackMarket] ürün listesi yazılamadı: "));
  EXPECT_TRUE(w.world().LogContains("[BlackMarket] fiyatlar yazılamadı: "));
}

TEST(BlackMarketSwitch, StateFileAndOverrideLinesReadAsWritten) {
  test::PlayerWorld w;
  struct State {
    const char* text;
    bool open;
  };
  // Surrounding white space is ignored and the rest must be exactly "1"; "11" and "true" therefore
  // read as closed.
  for (const State& c : std::vector<State>{{" 1 ", true}, {"1\n", true}, {"true", false}, {"0", false}, {"11", false}}) {
    // Written before the restart because the state is read at the start; a running switch would
    // not notice the new text.
    test::WriteText(Data(w, "blackmarket/state.txt"), c.text);
    w.Restart();
    EXPECT_EQ(Switch().open.Value(), c.open) << '"' << c.text << '"';
  }
  // Lines that do not split into four fields are dropped at the load; the rest are kept in order,
  // and the first line of an id decides.
  test::WriteText(Data(w, "blackmarket/prices.txt"),
                  "a|9|5|0\n b|1|x|1 \nb|1|50|1\nc|1|0|1\nshort|1|2\nd|-4|3|7\n");
  w.Restart();
  auto& s = Switch();
  // "short|1|2" has three fields and is dropped. " b|1|x|1 " has four, so it is trimmed and kept
  // even though its price is not a number: the load counts fields, and the numbers are judged at
  // the lookup.
  EXPECT_EQ(Items(s.priceOverrides), (std::vector<std::string>{"a|9|5|0", "b|1|x|1", "b|1|50|1", "c|1|0|1", "d|-4|3|7"}));
  const auto a = s.TryGetPrice("a");
  ASSERT_TRUE(a);
  // A currency of 9 reads as Cookie, one of -4 as Gold, and an amount of 0 as 1. Such lines still
  // give a price, whereas a price of 0 makes the lookup answer nothing.
  EXPECT_EQ(a->currency, MarketCurrencyType::Cookie);
  EXPECT_EQ(a->amountPerPurchase, 1);
  EXPECT_FALSE(s.TryGetPrice("b")) << "a first line that does not parse hides the later one";
  EXPECT_FALSE(s.TryGetPrice("c")) << "price 0 is no override";
  EXPECT_FALSE(s.TryGetPrice(""));
  ASSERT_TRUE(s.TryGetPrice("d"));
  EXPECT_EQ(s.TryGetPrice("d")->currency, MarketCurrencyType::Gold);
  EXPECT_FALSE(s.TryGetVipPrice("a")) << "the VIP overrides are a list of their own";
}

TEST(BlackMarketSwitch, ClientsFollowTheListsAndHearTheRefreshes) {
  test::PlayerWorld w;
  int opened = 0, closed = 0, black = 0, vip = 0;
  std::vector<ViewSubscription> heard;
  // The subscriptions are made while the client's scene is being set up, so the refreshes caused
  // by the first state it receives are counted too.
  auto& c = w.AddClient(41, [&](engine::World& cw) {
    MarketModule::InstallClientScene(cw);
    // The conditional picks one of the two counters itself, not a copy of it, so the increment
    // lands in `opened` or `closed`.
    heard.push_back(ViewEvent<BlackMarketOpenShown>::Subscribe(cw, [&](const BlackMarketOpenShown& e) { ++(e.open ? opened : closed); }));
    heard.push_back(ViewEvent<BlackMarketItemsShown>::Subscribe(cw, [&](const BlackMarketItemsShown&) { ++black; }));
    heard.push_back(ViewEvent<VipMarketItemsShown>::Subscribe(cw, [&](const VipMarketItemsShown&) { ++vip; }));
  });
  auto& s = Switch();
  // Finds the client's own copy of the switch through the server object that owns the original;
  // the checks below compare the two.
  auto* mirror = On<BlackMarketSwitch>(c, s.Owner());
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(Items(mirror->itemIds), Items(s.itemIds));
  EXPECT_EQ(Items(mirror->vipItemIds), Items(s.vipItemIds));
  EXPECT_TRUE(mirror->listReady.Value());
  EXPECT_GE(closed, 1) << "the start applies the closed state";
  EXPECT_GE(black, 1);
  EXPECT_GE(vip, 1);

  // `opened` is deliberately not reset: the later check for exactly 1 also shows that the start
  // never announced an open market.
  black = vip = 0;
  ASSERT_TRUE(s.ServerSetOpen(true));
  ASSERT_TRUE(s.ServerSetItem("cannon_bronze", true));
  ASSERT_TRUE(s.ServerSetVipPrice("starter_pack_captain", 2, 80, 2));
  w.StepSeconds(0.5);
  EXPECT_EQ(opened, 1);
  EXPECT_GE(black, 1);
  EXPECT_GE(vip, 1);
  // The static calls below take no world and answer for the one in scope. Without this line they
  // would read the server's lists and prove nothing about the client.
  engine::World::Scope scope(*c.world);
  EXPECT_TRUE(BlackMarketSwitch::IsOpen());
  EXPECT_EQ(Ids(BlackMarketDatabase::ActiveItems()).back(), "cannon_bronze");
  const auto* offer = VipMarketDatabase::FindActive("starter_pack_captain");
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->price, 80);
  EXPECT_EQ(offer->amountPerPurchase, 2);
}

// The switch answers its lookups from an index of each list: after every kind of change, on
// the server and on a client replaying it, the answers are those of a walk over the list.
TEST(BlackMarketSwitch, LookupsAnswerAsAWalkOfTheListsAfterEveryChange) {
  test::PlayerWorld w;
  auto& c = w.AddClient(43, [](engine::World& cw) { MarketModule::InstallClientScene(cw); });
  auto& s = Switch();
  auto* mirror = On<BlackMarketSwitch>(c, s.Owner());
  ASSERT_NE(mirror, nullptr);
  using List = net::SyncList<std::string>;
  // The changes go straight to the lists and not through the setters, which would refuse the
  // repeated ids and malformed lines the index has to cope with.
  struct Step {
    const char* what;
    void (*change)(BlackMarketSwitch&);
  };
  // Steps build on one another. For "a" in the black overrides the answer goes from 1/5/1 to 2/9/3
  // when the first line is replaced, to none when "a|x|1|1" is put in front, and back to 2/9/3
  // when that line is removed.
  const std::vector<Step> steps = {
      {"the start", [](BlackMarketSwitch&) {}},
      {"ids added", [](BlackMarketSwitch& b) { b.itemIds.Add("a"); b.vipItemIds.Add("b"); b.vipItemIds.Add("b"); }},
      {"overrides added, the first of an id deciding",
       [](BlackMarketSwitch& b) {
         for (List* l : {&b.priceOverrides, &b.vipPriceOverrides}) {
           l->Add("a|1|5|1");
           l->Add("a|2|9|3");
           l->Add("a|1|2|4|1");
           l->Add("nobar");
         }
       }},
      {"a first line replaced", [](BlackMarketSwitch& b) { b.priceOverrides.Set(0, "b|1|7|2"); }},
      {"a bad line put first", [](BlackMarketSwitch& b) { b.priceOverrides.Insert(0, "a|x|1|1"); }},
      {"lines removed", [](BlackMarketSwitch& b) { b.priceOverrides.RemoveAt(0); b.vipPriceOverrides.RemoveAt(0); }},
      {"an id replaced and one removed", [](BlackMarketSwitch& b) { b.itemIds.Set(b.itemIds.size() - 1, "c"); b.vipItemIds.RemoveAt(b.vipItemIds.size() - 1); }},
      {"lists cleared", [](BlackMarketSwitch& b) { b.itemIds.Clear(); b.priceOverrides.Clear(); }},
      {"refilled", [](BlackMarketSwitch& b) { b.itemIds.Add("a"); b.priceOverrides.Add("a|0|11|1"); }},
  };
  // Turns a missing override and a found one into text, so one comparison covers both and a
  // failure prints currency, price and amount.
  auto text = [](const std::optional<MarketPriceOverride>& o) {
    return o ? std::to_string(static_cast<int>(o->currency)) + "/" + std::to_string(o->price) + "/" +
                   std::to_string(o->amountPerPurchase)
             : std::string("none");
  };
  auto has = [](const List& l, const std::string& id) { return std::find(l.begin(), l.end(), id) != l.end(); };
  for (const auto& step : steps) {
    step.change(s);
    // Brings the client up to date before it is questioned; its index must follow from the
    // replayed changes alone.
    w.Sync();
    for (BlackMarketSwitch* b : {&s, mirror})
      for (const std::string id : {"a", "b", "c", "", "a|1", "a|2", "nobar", "fog_wall_pearl"}) {
        SCOPED_TRACE(std::string(step.what) + (b == &s ? " (server) " : " (client) ") + '"' + id + '"');
        EXPECT_EQ(b->Contains(id), has(b->itemIds, id));
        EXPECT_EQ(b->VipContains(id), has(b->vipItemIds, id));
        // The expected answer is worked out from the raw lines each time, so an index entry left
        // over from an earlier step shows up as a difference.
        EXPECT_EQ(text(b->TryGetPrice(id)), text(FindMarketPriceOverride(b->priceOverrides.items(), id)));
        EXPECT_EQ(text(b->TryGetVipPrice(id)), text(FindMarketPriceOverride(b->vipPriceOverrides.items(), id)));
      }
  }
  // A fixed value, because the comparisons in the loop would also pass if index and walk both
  // found nothing. After the clear and the refill, "a|0|11|1" is the single line left.
  EXPECT_EQ(text(s.TryGetPrice("a")), "0/11/1");
  EXPECT_EQ(text(mirror->TryGetVipPrice("a|1")), "1/2/4") << "an id holding the bar";
}

}  // namespace
}  // namespace tdw
