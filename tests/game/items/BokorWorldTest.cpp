// The bokor on a server of the real template with a logged-in client: the prize draws and the
// prize-list text; the refusals in their order and the requests that get no answer; a use at
// a safe haven with its grants, capped totals, ledger row and answer; a prize that cannot be
// granted giving its crates back; and the ledger read back after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "ItemRig.h"
#include "engine/Random.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ServerGuard.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/items/BokorRewards.h"
#include "game/items/BokorSettings.h"
#include "game/items/BokorUsageLedger.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "game/player/PlayerWalletOnline.h"

namespace tdw {
namespace {

using test::Part;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

AmmoDatabase ShippedAmmo(std::string_view without = {}) {
  TableErrors errors;
  auto t = AmmoDatabase::Parse(engine::ReadFileText(engine::SourceDataDir() / AmmoDatabase::kFile), errors);
  if (!t) throw std::runtime_error("the shipped ammunition table does not load");
  if (without.empty()) return std::move(*t);
  std::vector<AmmoDefinition> kept;
  for (const auto& a : t->allAmmos)
    if (a.ammoId != without) kept.push_back(a);
  return AmmoDatabase::FromDefinitions(std::move(kept));
}

TEST(BokorRewards, DrawsFollowChancesAndWeights) {
  engine::Random random(2024);
  std::map<std::string, int> picks;
  int iceSmall = 0;
  const auto& ice = BokorRewards::Table().front();
  for (int i = 0; i < 20000; ++i) {
    picks[BokorRewards::Pick(random)->id]++;
    iceSmall += ice.Roll(random) == 5000;
  }
  ASSERT_EQ(picks.size(), 4u);
  for (const auto& [id, n] : picks) EXPECT_NEAR(n / 20000.0, 0.25, 0.02) << id;
  EXPECT_NEAR(iceSmall / 20000.0, 0.60, 0.02);

  // Negative chances count as 0; no chance at all gives the last prize.
  std::vector<BokorRewards::Reward> odd = {{"a", BokorRewards::Kind::Ammo, -5, 1}, {"b", BokorRewards::Kind::Ammo, 1, 1}};
  for (int i = 0; i < 50; ++i) EXPECT_EQ(BokorRewards::Pick(odd, random)->id, "b");
  std::vector<BokorRewards::Reward> none = {{"a", BokorRewards::Kind::Ammo, 0, 1}, {"z", BokorRewards::Kind::Item, 0, 1}};
  EXPECT_EQ(BokorRewards::Pick(none, random)->id, "z");
  EXPECT_EQ(BokorRewards::Pick({}, random), nullptr);
  EXPECT_EQ(BokorRewards::Table()[3].amounts, (std::vector<int32_t>{50000}));
  EXPECT_EQ(BokorRewards::Table()[3].weights, (std::vector<int32_t>{100}));
}

TEST(BokorRewards, PrizeListTextAndNames) {
  auto list = BokorRewards::Parse("ice=5;=3;flares=x;confetti=-2;ice=7");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.entries()[0], (std::pair<std::string, int64_t>{"ice", 7}));
  EXPECT_EQ(BokorRewards::Format(BokorRewards::Parse("a= 5 ;b=+6;c=9223372036854775807;d=9223372036854775808")),
            "a=5;b=6;c=9223372036854775807");
  EXPECT_EQ(BokorRewards::Format({}), "");

  test::PlayerWorld w;
  const auto* flares = AmmoDatabase::Instance()->GetAmmo("flares");
  const auto* triton = ItemDatabase::Instance()->GetItem("triton_blessing");
  ASSERT_TRUE(flares && triton && AmmoDatabase::Instance()->GetAmmo("ice") && AmmoDatabase::Instance()->GetAmmo("confetti"));
  EXPECT_EQ(BokorRewards::DisplayName("flares"), (std::pair{flares->displayName, flares->icon}));
  EXPECT_EQ(BokorRewards::DisplayName("triton_blessing"), (std::pair{triton->displayName, triton->GetMainIcon()}));
  EXPECT_EQ(BokorRewards::DisplayName("ruby"), (std::pair<std::string, std::string>{"ruby", ""}));
}

// A logged-in client ship, with what its client hears of the bokor.
struct BokorRig {
  // `settle`: a second passes after the login, so that the throttle of a first use is not in play.
  explicit BokorRig(test::PlayerWorld& w, bool enabled = true, bool settle = true) : w(w) {
    // The shipped settings switch the bokor on; a test of the switch lays its own over them.
    if (!enabled) test::WriteText(w.dir() / "res" / "Bokor" / "BokorSettings.json", R"({"enabled":false})");
    BokorSettings::ResetCache();
    client = &w.AddClient(42, [this](engine::World& cw) {
      sub = ViewEvent<VoodooUseResult>::Subscribe(cw, [this](const VoodooUseResult& e) { answers.push_back(e); });
    });
    ship = w.ServerShipOf(*client);
    // The stacks take grants once the session has loaded.
    auto* session = Part<PlayerSessionSaveOnline>(ship);
    if (!w.StepUntil([&] { return session->IsSessionLoaded(); })) throw std::runtime_error("no session");
    wallet = Part<PlayerWalletOnline>(ship);
    location = Part<MapLocationOnline>(ship);
    mine = client->localPlayer()->GetComponent<PlayerWalletOnline>();
    if (settle) w.StepSeconds(1.0);
  }
  // One request; the next one comes after the throttle.
  void Use(int qty, double wait = 0.6) {
    answers.clear();
    {
      engine::World::Scope s(*client->world);
      mine->CmdUseVoodooCrates(qty);
    }
    w.Step(3);
    w.StepSeconds(wait);
  }
  std::string Key() const { return answers.size() == 1 ? answers[0].key : "(" + std::to_string(answers.size()) + ")"; }

  test::PlayerWorld& w;
  test::PlayerWorld::Client* client = nullptr;
  engine::GameObject* ship = nullptr;
  PlayerWalletOnline* wallet = nullptr;
  PlayerWalletOnline* mine = nullptr;
  MapLocationOnline* location = nullptr;
  std::vector<VoodooUseResult> answers;
  ViewSubscription sub;
};

TEST(BokorWorld, RefusalsComeInTheirOrderAndIgnoredRequestsGetNoAnswer) {
  test::PlayerWorld w;
  BokorRig r(w, false);
  r.location->mapNumber = 5;  // open sea, no crates: the switch is asked first
  r.Use(5);
  EXPECT_EQ(r.Key(), "BOKOR_DISABLED");

  test::WriteText(w.dir() / "res" / "Bokor" / "BokorSettings.json", R"({"enabled":true})");
  BokorSettings::ResetCache();
  r.Use(5);
  EXPECT_EQ(r.Key(), "BOKOR_ONLY_IN_HAVEN");
  r.location->mapNumber = 32;
  r.wallet->voodooCrates = 3;
  r.Use(5);
  EXPECT_EQ(r.Key(), "BOKOR_NOT_ENOUGH");
  r.Use(7, 0.2);  // not a use option: no answer, but it counts for the throttle
  EXPECT_EQ(r.Key(), "(0)");
  r.Use(1, 0.6);  // within 0.5 s of the ignored request
  EXPECT_EQ(r.Key(), "(0)");
  EXPECT_EQ(r.wallet->voodooCrates.Value(), 3);
  r.Use(1);
  EXPECT_EQ(r.Key(), "BOKOR_USED");
  EXPECT_EQ(r.wallet->voodooCrates.Value(), 2);
}

// The throttle counts from the player's previous use: with none yet, a use in the first half
// second of the server's network clock is answered like any other.
TEST(BokorWorld, TheFirstUseRightAfterTheServerStartsIsNotHeldBack) {
  test::PlayerWorld w;
  BokorRig r(w, true, false);
  {
    engine::World::Scope s(w.world());
    ASSERT_LT(NetworkTimeNow(), PlayerWalletOnline::VoodooThrottleSeconds) << "the login took too long for this case";
  }
  r.location->mapNumber = 31;
  r.wallet->voodooCrates = 5;
  r.Use(5);
  EXPECT_EQ(r.Key(), "BOKOR_USED");
  EXPECT_EQ(r.wallet->voodooCrates.Value(), 0);
}

TEST(BokorWorld, AUseAtAHavenGrantsRecordsAndAnswersAndSurvivesARestart) {
  test::PlayerWorld w;
  BokorRig r(w);
  r.location->mapNumber = 32;
  r.wallet->voodooCrates = 30;
  r.wallet->bokorPrizes = "ice=9223372036854775000;old=3";
  r.wallet->bokorUsed = kMax - 2;
  auto* ammo = Part<PlayerAmmoInventoryOnline>(r.ship);
  auto* items = test::ItemRig::Items(r.ship);
  std::map<std::string, int64_t> before;
  for (const char* id : {"ice", "confetti", "flares"}) before[id] = ammo->GetAmmoAmount(id);
  before["triton_blessing"] = items->GetItemAmount("triton_blessing");

  r.Use(10);
  ASSERT_EQ(r.Key(), "BOKOR_USED");
  EXPECT_EQ(r.wallet->voodooCrates.Value(), 20);
  const BokorPrizeList got = BokorRewards::Parse(r.answers[0].gotThisTime);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(BokorRewards::Format(got), r.answers[0].gotThisTime);  // table order, nothing dropped
  int64_t sum = 0;
  for (const auto& [id, amount] : got.entries()) {
    const int64_t now = id == "triton_blessing" ? items->GetItemAmount(id) : ammo->GetAmmoAmount(id);
    EXPECT_EQ(now - before[id], amount) << id;
    sum += amount;
  }
  EXPECT_GE(sum, 10 * 25);
  // The stored prize list adds this request's prizes, capped; the counter too.
  int64_t gotIce = 0;
  for (const auto& [id, amount] : got.entries())
    if (id == "ice") gotIce = amount;
  const BokorPrizeList all = BokorRewards::Parse(r.wallet->bokorPrizes.Value());
  for (const auto& [id, amount] : all.entries()) {
    if (id == "ice") EXPECT_EQ(amount, gotIce > 0 ? kMax : 9223372036854775000);
    else if (id == "old") EXPECT_EQ(amount, 3);
    else EXPECT_EQ(amount, BokorRewards::Parse(r.answers[0].gotThisTime)[id]) << id;
  }
  EXPECT_EQ(r.wallet->bokorUsed.Value(), kMax);
  EXPECT_EQ(BokorUsageLedger::UsedBy(42), kMax);

  // The file goes through the atomic writer; the restarted server reads the row back.
  ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(5000));
  const auto file = nlohmann::json::parse(w.ReadData("bokor/bokor_usage.json"));
  ASSERT_EQ(file.at("rows").size(), 1u);
  EXPECT_EQ(file["rows"][0]["acc"], 42);
  EXPECT_FALSE(file["rows"][0]["name"].get<std::string>().empty());
  w.Restart();
  EXPECT_EQ(BokorUsageLedger::UsedBy(42), kMax);
  EXPECT_EQ(BokorUsageLedger::Rows().at(0).name, file["rows"][0]["name"].get<std::string>());
}

TEST(BokorWorld, APrizeThatCannotBeGrantedGivesItsCratesBack) {
  test::PlayerWorld w;
  BokorRig r(w);
  AmmoDatabase::Install(w.world(), ShippedAmmo("flares"));  // the ammunition store refuses flares
  r.location->mapNumber = 32;
  r.wallet->voodooCrates = 20;
  r.Use(20);
  ASSERT_EQ(r.Key(), "BOKOR_USED");
  const BokorPrizeList got = BokorRewards::Parse(r.answers[0].gotThisTime);
  for (const auto& [id, amount] : got.entries()) EXPECT_NE(id, "flares");
  const int64_t refunded = r.wallet->voodooCrates.Value();
  ASSERT_GT(refunded, 0);  // the seeded draws hit flares
  EXPECT_TRUE(w.world().LogContains("[Bokor] ödül verilemedi: flares x" + std::to_string(refunded * 50000)));
  EXPECT_EQ(r.wallet->bokorUsed.Value(), 20 - refunded);
  EXPECT_EQ(BokorRewards::Parse(r.wallet->bokorPrizes.Value())["flares"], 0);
  bool journalled = false;
  for (const auto& e : ServerAuditLog::Latest(200))
    journalled |= e.kind == "money.voodoo_crate" && e.delta == refunded && e.message &&
                  e.message->find("voodoo crate x20") != std::string::npos;
  EXPECT_TRUE(journalled);
}

// The wallet's two commands journal their spends as the wallet's own, under the command's name:
// the cauldron's through the caller table, the crates' under the bokor's context.
TEST(BokorWorld, TheJournalNamesTheWalletsCommands) {
  test::PlayerWorld w;
  BokorRig r(w);
  r.location->mapNumber = 32;
  r.wallet->voodooCrates = 3;
  r.Use(1);
  ASSERT_EQ(r.Key(), "BOKOR_USED");
  // 2 from the mojo; 1 without mojo for 100 pearls; 4 would take 400 pearls of 300: refused.
  // The cauldron's rewards may add to either balance afterwards.
  const std::tuple<int, int64_t, int> uses[] = {{5, 300, 2}, {0, 300, 1}, {0, 300, 4}};
  for (auto [mojo, pearl, qty] : uses) {
    r.wallet->mojo = mojo;
    r.wallet->pearl = pearl;
    {
      engine::World::Scope s(*r.client->world);
      r.mine->CmdUseMojoKazan(qty);
    }
    w.Step(3);
  }
  auto entries = ServerAuditLog::ForAccount(42, 1000);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  struct Spend {
    std::string kind, message, data;
  };
  std::vector<Spend> spends;
  for (const auto& e : entries)
    if (e.kind.rfind("money.", 0) == 0 && e.delta < 0)
      spends.push_back({e.kind, e.message.value_or(""), e.dataJson.value_or("")});
  const Spend want[] = {
      {"money.voodoo_crate", "-1 voodoo_crate · bokor: voodoo crate x1 · bakiye 2",
       R"({"cur":"voodoo_crate","delta":-1,"bal":2,"src":"bokor","det":"voodoo crate x1","via":"PlayerWalletOnline.CmdUseVoodooCrates"})"},
      {"money.mojo", "-2 Mojo · mojo_cauldron · bakiye 3",
       R"({"cur":"mojo","delta":-2,"bal":3,"src":"mojo_cauldron","via":"PlayerWalletOnline.CmdUseMojoKazan"})"},
      {"money.pearl", "-100 İnci · mojo_cauldron · bakiye 200",
       R"({"cur":"pearl","delta":-100,"bal":200,"src":"mojo_cauldron","via":"PlayerWalletOnline.CmdUseMojoKazan"})"},
  };
  ASSERT_EQ(spends.size(), std::size(want));
  for (size_t i = 0; i < spends.size(); ++i) {
    EXPECT_EQ(spends[i].kind, want[i].kind) << i;
    EXPECT_EQ(spends[i].message, want[i].message) << i;
    EXPECT_EQ(spends[i].data, want[i].data) << i;
  }
}

}  // namespace
}  // namespace tdw
