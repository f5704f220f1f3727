// The auction page in the market window of the client scene the game builds, on a client of
// the real server, driven through the headless client driver: the auction tab shows rows
// from the server's slots, the elite-deck row follows the local player's room for one, the
// countdown reads the world's UTC clock and turns to the warning colour in the last ten
// minutes, a bad bid box is refused on the client, a good one sends one bid the server takes
// and the row shows its bidder, the previous-winner line is made under the top-bidder line,
// a language change relabels the rows. The page is saved as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "game/auction/AuctionManager.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/panels/market/AuctionItemRow.h"
#include "game/panels/market/AuctionPanelUI.h"
#include "game/panels/market/AuctionSkin.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "ui/InputField.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "../../shell/CameraRig.h"

namespace tdw {
namespace {

TEST(AuctionSkin, NamesShowLiterallyInGoldAndNoBidderAsAGreyDash) {
  EXPECT_EQ(AuctionSkin::Value(""), "<color=#8C877C>-</color>");
  for (const std::string name : {"Ayse", "<b>boss</b>", "a</noparse><color=red>x", "<<>>&"}) {
    const std::string shown = AuctionSkin::Value(name);
    ui::TextStyle base;
    const ui::ParsedText parsed = ui::RichText::Parse(shown, base, true);
    std::string visible;
    for (const auto& c : parsed.chars) visible += static_cast<char>(c.cp);
    EXPECT_EQ(visible, name) << shown;
    for (const auto& c : parsed.chars)
      EXPECT_EQ(parsed.styles[c.style].color, MarketSkin::GoldText) << name;
  }
  struct ColourCase { int64_t remaining; render::Color colour; };
  for (const auto& c : std::vector<ColourCase>{{601, MarketSkin::GoldText}, {599, AuctionSkin::TimerWarnColor},
                                                 {1, AuctionSkin::TimerWarnColor}, {0, MarketSkin::GoldText}})
    EXPECT_EQ(AuctionSkin::TimerColor(c.remaining), c.colour) << c.remaining;
}

TEST(AuctionPanel, TheAuctionTabShowsTheSlotsCountsDownAndSendsABid) {
  test::CameraRig rig;
  // Both clocks stand still in the middle of an hour and move only when told: a run that met
  // a full hour would see the round end and its slots drawn anew under the bid.
  constexpr int64_t kClock = 1781094600;  // 2026-06-10 12:30 UTC
  rig.server->utc().SetFixedUnixSeconds(kClock);
  rig.StartClient(1280, 720);
  rig.client->utc().SetFixedUnixSeconds(kClock);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  engine::World& client = *rig.client;
  MarketPanelUI* market = client.FindObjectOfType<MarketPanelUI>(true);
  ASSERT_NE(market, nullptr);
  const auto pictures = std::filesystem::temp_directory_path() / "tidewatch-auction-page";
  std::filesystem::create_directories(pictures);
  clientdriver::ClientDriver driver(client, {.pictureDir = pictures});
  ASSERT_TRUE(driver.ready());
  driver.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  std::vector<std::string> notices;
  ViewSubscription heard = ViewEvent<ShortNotice>::Subscribe(client, [&](const ShortNotice& e) { notices.push_back(e.text); });
  driver.Frames(2);
  engine::GameObject* serverShip = rig.ServerShip();
  ASSERT_NE(serverShip, nullptr);
  auto* wallet = serverShip->GetComponent<PlayerWalletOnline>();
  auto* deck = serverShip->GetComponent<PlayerDeckOnline>();
  {
    engine::World::Scope s(*rig.server);
    wallet->ServerAddGold(5'000'000, TDW_CALLER);
    deck->eliteDeckCount = 8;  // no room: the elite-deck row stays away
  }
  AuctionManager* serverAuction = nullptr;
  {
    engine::World::Scope s(*rig.server);
    serverAuction = AuctionManager::Instance();
  }
  ASSERT_NE(serverAuction, nullptr);
  ASSERT_TRUE(driver.WaitUntil([&] {
    engine::World::Scope s(client);
    auto* m = AuctionManager::Instance();
    return m && m->slots.size() == serverAuction->slots.size() && deck->eliteDeckCount.Value() == 8 &&
           client.FindObjectOfType<PlayerDeckOnline>(true) != nullptr;
  }));
  driver.Seconds(0.3);

  ASSERT_TRUE(driver.Click("MarketButton")) << driver.lastError();
  ASSERT_TRUE(driver.Click("AuctionTab")) << driver.lastError();
  driver.Frames(2);
  auto* page = client.FindObjectOfType<AuctionPanelUI>(true);
  ASSERT_NE(page, nullptr) << "the market window's auction page";
  ASSERT_TRUE(page->gameObject().activeInHierarchy());
  // One row per slot but the elite decks, in the slots' order.
  std::vector<std::string> expected;
  for (const auto& slot : serverAuction->slots)
    if (slot.itemId != "elite_deck") expected.push_back(slot.itemId);
  std::vector<std::string> shown;
  for (auto* child : page->content.Get()->children())
    if (auto* row = child->GetComponent<AuctionItemRow>()) shown.push_back(row->itemId);
  EXPECT_EQ(shown, expected);
  ASSERT_FALSE(page->rowsByItemId.contains("elite_deck"));

  // With room for one more elite deck the row comes back at the next rebuild.
  {
    engine::World::Scope s(*rig.server);
    deck->eliteDeckCount = 3;
  }
  ASSERT_TRUE(driver.WaitUntil([&] {
    auto* d = client.FindObjectOfType<PlayerDeckOnline>(true);
    return d && d->eliteDeckCount.Value() == 3;
  }));
  {
    engine::World::Scope s(client);
    page->Refresh();
  }
  ASSERT_TRUE(page->rowsByItemId.contains("elite_deck"));

  // A row: name and quantity, description, no bidder yet, a previous-winner line made under
  // the top-bidder line (the shipped template has none).
  AuctionItemRow* row = page->rowsByItemId.at("cannon_long").Get();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->nameText.Get()->text, "Uzun Namlu Top x2");
  EXPECT_EQ(row->descText.Get()->text, "Bu açık artırmada 2x Uzun Namlu Top için teklif vereceksin");
  EXPECT_EQ(row->topBidderText.Get()->text, "En yüksek teklifi veren: <color=#8C877C>-</color>");
  ASSERT_NE(row->lastWinnerText.Get(), nullptr);
  EXPECT_EQ(row->lastWinnerText.Get()->Owner()->name(), "LastWinnerText");
  EXPECT_LT(ui::RectTransform::Of(row->lastWinnerText.Get()->Owner())->anchoredPosition.y,
            ui::RectTransform::Of(row->topBidderText.Get()->Owner())->anchoredPosition.y);

  // The countdown on the client's UTC clock.
  const auto end = static_cast<int64_t>(serverAuction->auctionEndUnix.Value());
  struct Tick { int64_t remaining; const char* text; render::Color colour; };
  for (const auto& t : std::vector<Tick>{{601, "00:10:01", MarketSkin::GoldText}, {599, "00:09:59", AuctionSkin::TimerWarnColor}}) {
    client.utc().SetFixedUnixSeconds(end - t.remaining);
    driver.Seconds(1.05);
    client.utc().SetFixedUnixSeconds(end - t.remaining);
    {
      engine::World::Scope s(client);
      page->UpdateTimer();
    }
    EXPECT_EQ(page->timerText.Get()->text, std::string("Bir sonraki açık artırmanın bitişi: ") + t.text);
    EXPECT_EQ(page->timerText.Get()->color, t.colour);
  }

  // Bad amounts are refused on the client and send nothing.
  auto* box = row->bidInput.Get();
  ASSERT_NE(box, nullptr);
  const int64_t gold = wallet->gold.Value();
  for (const char* text : {"0", "-5", "abc", ""}) {
    const size_t before = notices.size();
    box->SetTextWithoutNotify(text);
    ASSERT_TRUE(driver.Click("Bid_cannon_long")) << driver.lastError();
    driver.Seconds(0.3);
    ASSERT_EQ(notices.size(), before + 1) << text;
    EXPECT_EQ(notices.back(), "Geçerli bir teklif miktarı girin!") << text;
    EXPECT_EQ(wallet->gold.Value(), gold) << text;
  }
  // A good amount: one bid, taken by the server; the row shows the bidder.
  const int64_t bid = serverAuction->slots[1].currentBid + 500;
  ASSERT_EQ(serverAuction->slots[1].itemId, "cannon_long");
  box->SetTextWithoutNotify(std::to_string(bid));
  ASSERT_TRUE(driver.Click("Bid_cannon_long")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return serverAuction->slots[1].bidderAccountId == 7; }))
      << "slot bidder '" << serverAuction->slots[1].bidderName << "', gold " << wallet->gold.Value() << " of " << gold
      << ", last notice: " << (notices.empty() ? "" : notices.back());
  driver.Seconds(0.3);
  EXPECT_EQ(wallet->gold.Value(), gold - bid) << "exactly one bid";
  row = page->rowsByItemId.at("cannon_long").Get();
  EXPECT_EQ(row->topBidderText.Get()->text, "En yüksek teklifi veren: <color=#FFD66E>Captain 7</color>");

  // A language change relabels the rows.
  {
    engine::World::Scope s(client);
    LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  }
  EXPECT_EQ(row->descText.Get()->text, "In this auction you bid for 2x Long Gun");
  EXPECT_EQ(row->topBidderText.Get()->text, "Top bidder: <color=#FFD66E>Captain 7</color>");
  {
    engine::World::Scope s(client);
    LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);
  }
  const auto shot = driver.Shot("auction_page.png");
  std::cout << "auction page picture: " << shot.string() << "\n";

  // After the end: "00:00:00" and a rebuild every second until the new end arrives.
  client.utc().SetFixedUnixSeconds(end + 1);
  engine::Handle<AuctionItemRow> before(page->rowsByItemId.at("sail_linen").Get());
  {
    engine::World::Scope s(client);
    page->UpdateTimer();
  }
  EXPECT_EQ(page->timerText.Get()->text, "Bir sonraki açık artırmanın bitişi: 00:00:00");
  EXPECT_FALSE(before.Alive()) << "rebuilt";
  engine::Handle<AuctionItemRow> again(page->rowsByItemId.at("sail_linen").Get());
  driver.Seconds(1.1);
  client.utc().SetFixedUnixSeconds(end + 2);
  driver.Seconds(1.1);
  EXPECT_FALSE(again.Alive()) << "rebuilt again a second later";
}

}  // namespace
}  // namespace tdw
