// The purchase tests of the bot against a "-loadtest" server with their test grants: what the
// confirmation showed, what the server charged and which notice the player saw, row by row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "game/bot/DrawingBots.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/VipMarketDatabase.h"

namespace tdw {
namespace {

using test::BotRig;
using test::DrawingBot;

struct Fields {
  std::map<std::string, std::string> kv;
  std::string msg;
};
// "k=v k=v ... msg=text": the message last, as it may hold blanks.
Fields Parse(const std::string& value) {
  Fields f;
  std::string head = value;
  if (const auto m = value.find(" msg="); m != std::string::npos) {
    f.msg = value.substr(m + 5);
    head = value.substr(0, m);
  }
  std::stringstream s(head);
  for (std::string part; s >> part;)
    if (const auto eq = part.find('='); eq != std::string::npos) f.kv[part.substr(0, eq)] = part.substr(eq + 1);
    else if (part.size() > 1 && part[0] == 'x') f.kv["x"] = part.substr(1);  // the amount, "x2"
  return f;
}
int64_t N(const Fields& f, const std::string& k) { return std::stoll(f.kv.at(k)); }

// The staff's switch of the black market, as the server finds it at its start.
void OpenBlackMarket(BotRig& rig) {
  const auto file = rig.dir().path() / "server" / BlackMarketSwitch::BlackFolder / "state.txt";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "1";
}

TEST(BotMarketTests, CoinTestRecordsWhatTheServerCharged) {
  BotRig rig(false);
  OpenBlackMarket(rig);
  rig.StartServer({"-coinbuytest"});
  DrawingBot bot(rig, "1", {"-coinbuytest"});
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(test::StepBots(rig, {&bot}, [&] { return bot.Quit(); }, 600)) << "the test quits by itself";

  // The coin items the client's VIP and black markets offer, in the order bought.
  std::vector<std::pair<std::string, int64_t>> expected;
  {
    engine::World::Scope s(*bot.world);
    for (const auto& i : VipMarketDatabase::ActiveItems())
      if (i.currencyType == MarketCurrencyType::Coin) expected.emplace_back("coinbuy_vip_" + i.itemId, i.price);
    for (const auto& i : BlackMarketDatabase::ActiveItems())
      if (i.currencyType == MarketCurrencyType::Coin) expected.emplace_back("coinbuy_black_" + i.itemId, i.price);
  }
  ASSERT_FALSE(expected.empty());
  // The test's own rows, apart from the connection's events.
  const auto lines = test::RowsWithPrefix(test::EventLines(rig, 1), "coin");
  ASSERT_EQ(lines.size(), expected.size() + 2);
  std::smatch start;
  ASSERT_TRUE(std::regex_match(lines[0], start, std::regex(R"(coin_start,0,(\d+) pearl=(\d+))"))) << lines[0];
  const int64_t coinsAtStart = std::stoll(start[1]);
  EXPECT_GE(coinsAtStart, 1000) << "the server half's grant has arrived";
  int64_t spent = 0;
  int accepted = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string& row = lines[i + 1];
    SCOPED_TRACE(row);
    ASSERT_EQ(row.rfind(expected[i].first + ",0,", 0), 0u);
    const Fields f = Parse(row.substr(expected[i].first.size() + 3));
    EXPECT_EQ(N(f, "price"), expected[i].second);
    const int64_t delta = N(f, "coinDelta");
    // Accepted: the price and the server's notice; refused: nothing charged.
    if (delta != 0) {
      ++accepted;
      EXPECT_EQ(delta, -expected[i].second) << "an accepted purchase costs its price";
      EXPECT_NE(f.msg, "(no new message)");
    }
    spent -= delta;
    EXPECT_EQ(f.msg.find(','), std::string::npos);
  }
  EXPECT_GT(accepted, 1);
  EXPECT_EQ(lines.back(), "coin_end,0," + std::to_string(coinsAtStart - spent));
}

TEST(BotMarketTests, BuyAllTestBuysEverythingThenLeavesOutTheOneTimeGoods) {
  BotRig rig(false);
  // Each purchase waits seconds for the server's answer, which comes back in a few frames of
  // any length: a tenth of a second a frame buys the whole stock in a third of the frames.
  rig.dt = 0.1;
  OpenBlackMarket(rig);
  rig.StartServer({"-buyalltest"});
  DrawingBot bot(rig, "1", {"-buyalltest"});
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(test::StepBots(rig, {&bot}, [&] { return bot.Quit(); }, 900)) << "the test quits by itself";

  const auto lines = test::RowsWithPrefix(test::EventLines(rig, 1), "buy");
  ASSERT_GE(lines.size(), 3u);
  std::smatch start;
  ASSERT_TRUE(std::regex_match(lines[0], start, std::regex(R"(buy_start,0,gold=(\d+) pearl=(\d+) coin=(\d+))"))) << lines[0];
  EXPECT_GE(std::stoll(start[1]), 5000000000) << "the server half's grant has arrived";
  ASSERT_EQ(lines.back().rfind("buy_end,0,", 0), 0u);
  const std::regex rowForm(R"(^buy([12])_(market|black|vip)_([^,]*),0,(.*)$)");
  std::vector<std::string> pass1, pass2;
  int64_t gold = 0, pearl = 0, coin = 0;
  int vipPremiumAt = -1, lastOtherVipAt = -1;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, rowForm)) << lines[i];
    SCOPED_TRACE(lines[i]);
    const std::string id = m[3];
    (m[1] == "1" ? pass1 : pass2).push_back(std::string(m[2]) + ":" + id);
    const Fields f = Parse(m[4]);
    EXPECT_EQ(f.kv.at("x"), m[1]) << "pass 1 buys one, pass 2 two";
    const int64_t dGold = N(f, "dGold"), dPearl = N(f, "dPearl"), dCoin = N(f, "dCoin");
    gold += dGold;
    pearl += dPearl;
    coin += dCoin;
    const std::string& cur = f.kv.at("cur");
    // Cookies are counted in cookies, never in coins; "n/a" while no balance is known.
    if (cur == "Cookie") {
      EXPECT_TRUE(f.kv.at("charged") == "n/a" || std::regex_match(f.kv.at("charged"), std::regex("-?\\d+")));
      EXPECT_EQ(dCoin, 0);
    }
    else EXPECT_EQ(N(f, "charged"), cur == "Gold" ? -dGold : cur == "Pearl" ? -dPearl : -dCoin);
    if (m[1] == "1" && m[2] == "vip") {
      if (id.rfind("premium", 0) == 0) vipPremiumAt = vipPremiumAt < 0 ? static_cast<int>(i) : vipPremiumAt;
      else lastOtherVipAt = static_cast<int>(i);
    }
  }
  auto has = [](const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); };
  for (const char* oneTime : {"market:gold_deck_1", "market:ship_skin_50", "market:gunner_support", "market:premium_30",
                              "vip:premium_7", "vip:starter_pack_captain", "black:barricaded_deck_pearl"}) {
    EXPECT_TRUE(has(pass1, oneTime)) << oneTime;
    EXPECT_FALSE(has(pass2, oneTime)) << oneTime;
  }
  EXPECT_TRUE(has(pass2, "market:cannon_iron"));
  EXPECT_TRUE(has(pass2, "black:polished_muzzles_coin"));
  ASSERT_GE(vipPremiumAt, 0);
  EXPECT_GT(vipPremiumAt, lastOtherVipAt) << "VIP premium comes after the other VIP items";
  const Fields end = Parse(lines.back().substr(10));
  EXPECT_EQ(N(end, "gold"), std::stoll(start[1]) + gold) << "every change of the wallet lies in a row";
  EXPECT_EQ(N(end, "pearl"), std::stoll(start[2]) + pearl);
  EXPECT_EQ(N(end, "coin"), std::stoll(start[3]) + coin);
}

}  // namespace
}  // namespace tdw
