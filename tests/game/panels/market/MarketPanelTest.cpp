// The market window on a client of the real server, driven through the headless client
// driver: the top bar's "MarketButton" opens it on the items page with the shipped offers as
// cards of the data template in a 4-column grid; a card's amount, its buy button and Yes send
// one purchase the server's buyer charges; an unchanged list keeps its cards and typed
// amounts; a card's total turns red when the balance drops; the black market is locked, then
// opened by the switch, with a filter whose rows follow the offer's categories. The items
// page, the confirmation and the black market are saved as pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "ClientDriver.h"
#include "game/common/ShortNotice.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ViewEvent.h"
#include "game/events/WinterEventManager.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/market/MarketBalanceRows.h"
#include "game/panels/market/MarketFrameSkin.h"
#include "game/panels/market/MarketItemCardUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "support/PlayerWorld.h"
#include "../../shell/CameraRig.h"

namespace tdw {
namespace {

using test::Part;

// Where an object stands on screen.
render::Rect OnScreen(engine::GameObject* o) {
  auto* rt = ui::RectTransform::Of(o);
  rt->SyncChain();
  engine::Vec3 c[4];
  rt->GetWorldCorners(c);
  return render::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}
render::Rect OnScreen(const engine::Handle<ui::Button>& b) { return OnScreen(b.Get()->Owner()); }
bool Inside(const render::Rect& inner, const render::Rect& outer) {
  constexpr float e = 0.5f;
  return inner.xMin() >= outer.xMin() - e && inner.xMax() <= outer.xMax() + e && inner.yMin() >= outer.yMin() - e &&
         inner.yMax() <= outer.yMax() + e;
}
bool Overlap(const render::Rect& a, const render::Rect& b) {
  constexpr float e = 0.5f;
  return a.xMin() < b.xMax() - e && b.xMin() < a.xMax() - e && a.yMin() < b.yMax() - e && b.yMin() < a.yMax() - e;
}

// What a player sees of a tab row: left to right with even gaps, none over another, on one
// line, centred on the row.
void ExpectCentredRow(const std::vector<engine::Handle<ui::Button>>& tabs) {
  ASSERT_GE(tabs.size(), 2u);
  std::vector<render::Rect> r;
  for (const auto& t : tabs) r.push_back(OnScreen(t));
  for (size_t i = 1; i < r.size(); ++i) {
    EXPECT_LT(r[i - 1].xMax(), r[i].xMin() + 0.5f) << "tab " << i;
    EXPECT_NEAR(r[i].yMin(), r[0].yMin(), 0.5f) << "tab " << i;
    EXPECT_NEAR(r[i].xMin() - r[i - 1].xMax(), r[1].xMin() - r[0].xMax(), 0.5f) << "even gaps, tab " << i;
  }
  const render::Rect row = OnScreen(tabs.front().Get()->Owner()->parent());
  EXPECT_NEAR((r.front().xMin() + r.back().xMax()) / 2, (row.xMin() + row.xMax()) / 2, 1.0f) << "the row is centred";
}

TEST(MarketPanel, CardsBuyThroughTheConfirmationAndTheBlackMarketFilterFollowsItsOffer) {
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  engine::World& client = *rig.client;
  MarketPanelUI* panel = client.FindObjectOfType<MarketPanelUI>(true);
  ASSERT_NE(panel, nullptr) << "the game scene carries the market window";
  const auto pictures = std::filesystem::temp_directory_path() / "tidewatch-market-window";
  std::filesystem::create_directories(pictures);
  clientdriver::ClientDriver driver(client, {.pictureDir = pictures});
  ASSERT_TRUE(driver.ready());
  driver.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  std::vector<std::string> notices, answers;
  ViewSubscription heard = ViewEvent<ShortNotice>::Subscribe(client, [&](const ShortNotice& e) { notices.push_back(e.text); });
  ViewSubscription answered =
      ViewEvent<MarketResultShown>::Subscribe(client, [&](const MarketResultShown& e) { answers.push_back(e.message); });
  driver.Frames(2);
  auto* lp = net::NetworkClient::For(client).localPlayer();
  ASSERT_NE(lp, nullptr);
  engine::GameObject* mine = lp->Owner();
  engine::GameObject* serverShip = net::NetworkServer::For(*rig.server).FindSpawned(lp->netId())->Owner();
  auto* wallet = Part<PlayerWalletOnline>(serverShip);
  {
    engine::World::Scope s(*rig.server);
    wallet->ServerAddGold(100'000, TDW_CALLER);
  }

  // The frame skin: four tabs in a centred row; a second Apply changes nothing.
  EXPECT_FALSE(panel->IsVisible());
  ASSERT_NE(panel->root.Get()->FindChild("OrnamentLeft"), nullptr);
  {
    engine::World::Scope s(client);
    ExpectCentredRow({panel->itemsTabButton, panel->auctionTabButton, panel->blackMarketTabButton, panel->vipMarketTabButton});
  }
  const size_t children = panel->root.Get()->children().size();
  {
    engine::World::Scope s(client);
    MarketFrameSkin::Apply(panel);
  }
  EXPECT_EQ(panel->root.Get()->children().size(), children);

  ASSERT_TRUE(driver.Click("MarketButton")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(panel->IsVisible());
  EXPECT_EQ(panel->CurrentPage(), MarketPanelUI::Page::Items);
  EXPECT_FALSE(panel->blackMarketTabButton.Get()->interactable) << "the black market is closed";
  MarketItemCardUI* bronze = panel->CardOf("cannon_bronze");
  ASSERT_NE(bronze, nullptr);
  ASSERT_NE(bronze->amountInput.Get(), nullptr);
  EXPECT_TRUE(bronze->amountInput.Get()->Owner()->activeSelf());
  {
    // What a player sees of the grid: the cards stand side by side inside the page, none over
    // another, and a card's amount field and buy button stay inside it without covering each other.
    engine::World::Scope s(client);
    const render::Rect page = OnScreen(panel->content.Get());
    std::vector<std::pair<std::string, render::Rect>> cards;
    for (engine::GameObject* child : panel->content.Get()->children())
      if (child->activeSelf()) cards.emplace_back(child->name(), OnScreen(child));
    ASSERT_GE(cards.size(), 4u);
    for (size_t i = 0; i < cards.size(); ++i) {
      EXPECT_GE(cards[i].second.xMin(), page.xMin() - 0.5f) << cards[i].first;
      EXPECT_LE(cards[i].second.xMax(), page.xMax() + 0.5f) << cards[i].first;
      for (size_t j = i + 1; j < cards.size(); ++j)
        EXPECT_FALSE(Overlap(cards[i].second, cards[j].second)) << cards[i].first << " and " << cards[j].first;
    }
    const render::Rect card = OnScreen(bronze->Owner());
    EXPECT_TRUE(Inside(OnScreen(bronze->buyButton), card));
    EXPECT_TRUE(Inside(OnScreen(bronze->amountInput.Get()->Owner()), card));
    EXPECT_FALSE(Overlap(OnScreen(bronze->buyButton), OnScreen(bronze->amountInput.Get()->Owner())));
  }
  MarketItemCardUI* deck = panel->CardOf("gold_deck_1");
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(panel->CardOf("gold_deck_2"), nullptr) << "only the next deck";
  MarketItemCardUI* lookout = panel->CardOf("lookout_gold");
  ASSERT_NE(lookout, nullptr);
  EXPECT_FALSE(lookout->amountInput.Get()->Owner()->activeSelf()) << "a one-time offer has no amount field";
  {
    // Without the amount field the buy button takes the card's width.
    engine::World::Scope s(client);
    const render::Rect card = OnScreen(lookout->Owner()), buy = OnScreen(lookout->buyButton);
    EXPECT_TRUE(Inside(buy, card));
    EXPECT_GT(buy.width, 0.8f * card.width);
  }
  EXPECT_EQ(lookout->perPurchaseText.Get()->text, "");
  MarketItemCardUI* balls = panel->CardOf("ball");
  ASSERT_NE(balls, nullptr);
  EXPECT_EQ(balls->perPurchaseText.Get()->text, "Adet: 1.000");
  {
    engine::World::Scope s(client);
    ASSERT_NE(MarketSkin::CurrencyIcon(MarketCurrencyType::Gold, panel), nullptr);
    EXPECT_EQ(balls->priceText.Get()->text, "1,5k") << "the gold icon stands for the currency name";
    EXPECT_TRUE(balls->currencyIcon.Get()->Owner()->activeSelf());
  }
  driver.Frames(2);
  const auto itemsShot = driver.Shot("market_items.png");
  ASSERT_FALSE(itemsShot.empty());
  std::cout << "market window, items page: " << itemsShot.string() << "\n";

  // Amounts stay within 1..max; the total follows the amount.
  {
    engine::World::Scope s(client);
    for (auto [typed, amount] : std::vector<std::pair<const char*, int>>{{"0", 1}, {"", 1}, {"9999", 9999}, {"3", 3}}) {
      balls->amountInput.Get()->SetText(typed);
      EXPECT_EQ(balls->GetAmount(), amount) << typed;
    }
    EXPECT_EQ(balls->totalText.Get()->text, "Toplam: 3.000 adet = 4.500 Altın");
  }

  // An unchanged list keeps every card and the amount typed; the total turns red within 30
  // frames of the balance dropping below it.
  {
    engine::World::Scope s(client);
    bronze->amountInput.Get()->SetText("30");
    panel->RefreshItems();
  }
  EXPECT_EQ(panel->CardOf("cannon_bronze"), bronze);
  EXPECT_EQ(bronze->amountInput.Get()->text(), "30");
  EXPECT_EQ(bronze->totalText.Get()->color, MarketSkin::MutedColor) << "75.000 of 100.000 gold";
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(wallet->ServerSpendGold(50'000, TDW_CALLER));
  }
  driver.Frames(31);
  driver.Frames(31);
  EXPECT_EQ(bronze->totalText.Get()->color, MarketSkin::ErrorColor);
  {
    engine::World::Scope s(*rig.server);
    wallet->ServerAddGold(50'000, TDW_CALLER);
  }
  const int64_t gold = wallet->gold;

  // A card with amount 5 and Yes: one purchase of 5 from the normal market; the items are
  // listed again 0.2 s later.
  {
    engine::World::Scope s(client);
    bronze->amountInput.Get()->SetText("5");
  }
  ASSERT_TRUE(driver.Click("Buy_cannon_bronze")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(panel->ConfirmOpen());
  EXPECT_EQ(panel->PendingAmount(), 5);
  EXPECT_EQ(panel->confirmMessageText.Get()->text,
            "Bronz Top ürününden 5 adet satın almak istiyor musun?\nToplam: 12.500 Altın");
  const auto confirmShot = driver.Shot("market_confirm.png");
  std::cout << "market window, confirmation: " << confirmShot.string() << "\n";
  const int listings = panel->itemListings;
  ASSERT_TRUE(driver.Click("ConfirmYes")) << driver.lastError();
  EXPECT_FALSE(panel->ConfirmOpen());
  ASSERT_TRUE(driver.WaitUntil([&] { return !answers.empty(); }));
  driver.Seconds(0.5);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(std::find(notices.begin(), notices.end(), answers.front()), notices.end()) << "shown as a notice";
  EXPECT_EQ(wallet->gold.Value(), gold - 12'500);
  EXPECT_EQ(Part<PlayerCannonInventoryOnline>(mine)->depotCannons.CountOf("cannon_bronze"), 5);
  EXPECT_GT(panel->itemListings, listings);

  // Yes with too little gold: the server's refusal is shown as a notice drawn over the
  // market window, and nothing is bought (the day's calendar has paid its part first).
  ASSERT_TRUE(driver.WaitUntil([&] { return PlayerLoginBonusOnline::DayRewardArrivedAt(client) >= 0; }, 30));
  driver.Seconds(0.5);
  const int64_t goldBeforeRefusal = wallet->gold.Value();
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(wallet->ServerSpendGold(goldBeforeRefusal - 100, TDW_CALLER));
  }
  const int bronzeBefore = Part<PlayerCannonInventoryOnline>(mine)->depotCannons.CountOf("cannon_bronze");
  driver.Seconds(1.2);  // past the buyer's one request a second
  ASSERT_TRUE(driver.Click("Buy_cannon_bronze")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(driver.Click("ConfirmYes")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers.back(), "Yetersiz bakiye!");
  EXPECT_EQ(notices.back(), "Yetersiz bakiye!");
  EXPECT_EQ(wallet->gold.Value(), 100);
  EXPECT_EQ(Part<PlayerCannonInventoryOnline>(mine)->depotCannons.CountOf("cannon_bronze"), bronzeBefore);
  {
    auto* area = driver.Find("RewardMessages");
    ASSERT_NE(area, nullptr);
    auto* noticeCanvas = area->GetComponent<ui::Canvas>();
    auto* marketCanvas = panel->root.Get()->GetComponentInParent<ui::Canvas>()->rootCanvas();
    ASSERT_TRUE(noticeCanvas && marketCanvas);
    EXPECT_GT(noticeCanvas->sortingOrder, marketCanvas->sortingOrder) << "the notice is drawn over the market";
  }
  driver.Shot("market_refused.png");
  {
    engine::World::Scope s(*rig.server);
    wallet->ServerAddGold(goldBeforeRefusal - 100, TDW_CALLER);
  }

  // Premium: the card strikes the old unit price through and shows the new one; coin offers
  // keep theirs. Deck, support and premium offers show their pictures. Days given while the
  // login's premium guard holds wait for it; a busy machine draws few frames a second.
  ASSERT_TRUE(driver.WaitUntil([&] { return !Part<PlayerPremiumOnline>(serverShip)->premiumLoadGuardActive; }, 120));
  {
    engine::World::Scope s(*rig.server);
    Part<PlayerPremiumOnline>(serverShip)->AddPremiumDays(30);
  }
  ASSERT_TRUE(driver.WaitUntil([&] { return Part<PlayerPremiumOnline>(mine)->IsPremium(); }, 120));
  {
    engine::World::Scope s(client);
    panel->RefreshItems();
    ASSERT_NE(panel->CardOf("shield"), nullptr);
    EXPECT_EQ(panel->CardOf("shield")->priceText.Get()->text, "<s><color=#9A948A>40</color></s> <color=#FFD66E>36</color>");
    ASSERT_NE(panel->CardOf("premium_30"), nullptr);
    EXPECT_EQ(panel->CardOf("premium_30")->priceText.Get()->text, "900 Coin") << "no coin icon on the items page";
    for (const char* id : {"gold_deck_1", "elite_deck_1", "gunner_support", "fuse_boy", "premium_30"}) {
      ASSERT_NE(panel->CardOf(id), nullptr) << id;
      EXPECT_NE(panel->CardOf(id)->icon.Get()->sprite, nullptr) << id;
    }
  }

  // The items filter: unticking cannons relists without them.
  ASSERT_TRUE(driver.Click("Filter_Cannon")) << driver.lastError();
  driver.Frames(2);
  EXPECT_EQ(panel->CardOf("cannon_bronze"), nullptr);
  EXPECT_NE(panel->CardOf("sail_patched"), nullptr);
  ASSERT_TRUE(driver.Click("Filter_Cannon")) << driver.lastError();
  driver.Frames(2);
  EXPECT_NE(panel->CardOf("cannon_bronze"), nullptr);

  // Typing in the search field relists: capitals and blanks do not matter.
  {
    engine::World::Scope s(client);
    panel->searchInput.Get()->SetText("  BRONZ ");
  }
  EXPECT_EQ(MarketPanelUI::CardsOf(panel->content.Get()).size(), 1u);
  EXPECT_NE(panel->CardOf("cannon_bronze"), nullptr);
  {
    engine::World::Scope s(client);
    panel->searchInput.Get()->SetText("");
  }
  EXPECT_NE(panel->CardOf("sail_patched"), nullptr);

  // The locked black market tells so; the switch unlocks it.
  {
    engine::World::Scope s(client);
    panel->ShowBlackMarketPage();
  }
  EXPECT_EQ(panel->CurrentPage(), MarketPanelUI::Page::Items);
  EXPECT_EQ(notices.back(), "🔒 Karaborsa şu an kilitli.");
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(BlackMarketSwitch::Instance()->ServerSetOpen(true));
  }
  // While the winter event runs, listing the black market asks for the cookie balance.
  {
    engine::World::Scope s(*rig.server);
    auto* winter = WinterEventManager::Instance();
    ASSERT_NE(winter, nullptr);
    winter->eventActive = true;
    const WinterEventManager::PlayerState record{.run = winter->runId.Value(), .cookies = 321};
    PlayerSaveUtility::SaveString(WinterEventManager::AccountOf(serverShip), WinterEventManager::SaveKey, record.Serialize());
  }
  driver.Seconds(0.5);
  EXPECT_TRUE(panel->blackMarketTabButton.Get()->interactable);
  ASSERT_TRUE(driver.Click("BlackMarketTab")) << driver.lastError();
  driver.Seconds(0.3);
  ASSERT_EQ(panel->CurrentPage(), MarketPanelUI::Page::Black);
  {
    engine::World::Scope s(client);
    const auto* record = WinterEventManager::ClientState();
    ASSERT_NE(record, nullptr) << "the window asked for the winter record";
    EXPECT_EQ(record->cookies, 321);
  }
  {
    engine::World::Scope s(*rig.server);
    WinterEventManager::Instance()->eventActive = false;
  }
  driver.Seconds(0.3);
  EXPECT_NE(panel->CardOf("fog_wall_pearl"), nullptr);
  // A winter buff's card follows the days left to buy, also when the relisting keeps it.
  auto perPurchase = [&](const char* id) {
    const MarketItemCardUI* card = panel->CardOf(id);
    return card ? card->perPurchaseText.Get()->text : std::string("no card");
  };
  EXPECT_EQ(perPurchase("polished_muzzles_pearl"), "Maks: 14 gün");
  const MarketItemCardUI* muzzles = panel->CardOf("polished_muzzles_pearl");
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(Part<PlayerTimedBuffOnline>(serverShip)->ServerAddWinterBuffDays(WinterBuff::PolishedMuzzles, 4));
  }
  driver.Seconds(0.3);
  {
    engine::World::Scope s(client);
    panel->RefreshBlackMarketItems();
  }
  EXPECT_EQ(panel->CardOf("polished_muzzles_pearl"), muzzles) << "the card is kept";
  EXPECT_EQ(perPurchase("polished_muzzles_pearl"), "Maks: 10 gün");
  ASSERT_FALSE(panel->blackMarketMenu.buttons.empty());
  EXPECT_FALSE(panel->blackMarketMenu.HasRow(MarketCategory::Cannon));
  auto* balances = client.FindObjectOfType<MarketBalanceRows>();
  ASSERT_NE(balances, nullptr);
  driver.Seconds(0.6);
  EXPECT_EQ(balances->goldText.Get()->text, MarketSkin::Full(wallet->gold.Value()));

  // A cannon enters the black market: its category gets a row and its card shows.
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(BlackMarketSwitch::Instance()->ServerSetItem("cannon_bronze", true));
  }
  driver.Seconds(0.5);
  EXPECT_TRUE(panel->blackMarketMenu.HasRow(MarketCategory::Cannon));
  EXPECT_NE(panel->CardOf("cannon_bronze"), nullptr);
  driver.Frames(2);
  const auto blackShot = driver.Shot("market_black.png");
  std::cout << "market window, black market: " << blackShot.string() << "\n";
  // Closed by the server while shown: back to the items page.
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(BlackMarketSwitch::Instance()->ServerSetOpen(false));
  }
  driver.Seconds(0.5);
  EXPECT_EQ(panel->CurrentPage(), MarketPanelUI::Page::Items);

  // The VIP page follows its offer also while the window is closed.
  ASSERT_TRUE(driver.Click("VipTab")) << driver.lastError();
  driver.Frames(2);
  ASSERT_EQ(panel->CurrentPage(), MarketPanelUI::Page::Vip);
  const size_t vipCards = MarketPanelUI::CardsOf(panel->vipMarketContent.Get()).size();
  ASSERT_GT(vipCards, 1u);
  const std::string dropped = MarketPanelUI::CardsOf(panel->vipMarketContent.Get()).front()->Item().itemId;
  ASSERT_TRUE(driver.Click("MarketClose")) << driver.lastError();
  driver.Frames(2);
  ASSERT_FALSE(panel->IsVisible());
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(BlackMarketSwitch::Instance()->ServerSetVipItem(dropped, false));
  }
  driver.Seconds(0.5);
  EXPECT_EQ(MarketPanelUI::CardsOf(panel->vipMarketContent.Get()).size(), vipCards - 1);
}

// A bare client world of the shipped data with the market window built in it.
struct MarketWindowWorld {
  static engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.name = "client";
    o.dataPath = engine::SourceDataDir();
    return o;
  }
  engine::World world{Options()};
  engine::World::Scope scope{world};
  MarketPanelUI* panel = BuildMarketPanel(world);
};

TEST(MarketFrameSkin, ThreeTabsCentreTheirRowAndTheActiveOneTakesItsSprite) {
  MarketWindowWorld m;
  MarketPanelUI* panel = m.panel;
  ASSERT_NE(panel->auctionTabButton.Get(), nullptr);
  panel->auctionTabButton.Get()->Owner()->SetActive(false);
  panel->auctionTabButton = {};
  MarketFrameSkin::Apply(panel);
  ExpectCentredRow({panel->itemsTabButton, panel->blackMarketTabButton, panel->vipMarketTabButton});
  MarketFrameSkin::SetActiveTab(panel, panel->vipMarketTabButton.Get());
  auto sprite = [](const engine::Handle<ui::Button>& b) { return b.Get()->Owner()->GetComponent<ui::Image>()->sprite; };
  EXPECT_EQ(sprite(panel->vipMarketTabButton), SettingsPanelSkin::TabActiveSprite());
  EXPECT_EQ(sprite(panel->itemsTabButton), SettingsPanelSkin::TabSprite());
  EXPECT_EQ(sprite(panel->blackMarketTabButton), SettingsPanelSkin::TabSprite());
}

TEST(MarketBalanceRows, ReadADashWithoutAWallet) {
  MarketWindowWorld m;
  engine::World& world = m.world;
  MarketPanelUI* panel = m.panel;
  auto* rows = MarketBalanceRows::Build(ui::RectTransform::Of(panel->Owner()), panel);
  world.Step(1.0 / 60);
  world.Step(1.0 / 60);
  EXPECT_EQ(rows->goldText.Get()->text, "-");
  EXPECT_EQ(rows->pearlText.Get()->text, "-");
  EXPECT_GT(rows->next, world.time().unscaledTime) << "the next update is half a second on";
}

TEST(MarketItemCard, PicturesFitOrCoverTheirMask) {
  struct Case {
    float w, h;
    engine::Vec2 fit, cover;
  };
  const std::vector<Case> cases{
      {0, 0, {154, 136}, {166, 144}},       // no picture
      {300, 100, {154, 154.f / 3}, {432, 144}},  // wide
      {100, 200, {68, 136}, {166, 332}},    // tall
      {154, 136, {154, 136}, {166, 166 / (154.f / 136)}},
  };
  for (const auto& c : cases) {
    std::shared_ptr<render::Sprite> sprite;
    if (c.h > 0)
      sprite = render::Sprite::Create(render::Texture::Create(static_cast<int>(c.w), static_cast<int>(c.h)), render::Rect{0, 0, c.w, c.h});
    const auto fit = MarketItemCardUI::FitIcon(sprite.get());
    const auto cover = MarketItemCardUI::CoverIcon(sprite.get());
    EXPECT_NEAR(fit.x, c.fit.x, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(fit.y, c.fit.y, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(cover.x, c.cover.x, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(cover.y, c.cover.y, 1e-3) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace tdw
