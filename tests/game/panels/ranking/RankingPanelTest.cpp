// The rankings window on a client of the real server, driven through the headless client
// driver: the top bar's button opens it and asks for the experience table, a category click
// asks for another, the server's answer fills the table with the own row in green and the own
// place below it; clicking the selected category sends nothing and plays nothing; the clash
// and winter events bring their categories and take them away, an ending event going back to
// experience. The own-rank page shows the server's progress, and the battle-rank list the
// ladder with the own rank; each is saved as a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <iostream>
#include <string>

#include "ClientDriver.h"
#include "audio/AudioSystem.h"
#include "game/combat/ClashEventSettings.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/events/WinterEventManager.h"
#include "game/panels/ranking/BattleRankListPanelUI.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/ranking/RankingTable.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/ranking/PlayerRankingRequestOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "../../shell/CameraRig.h"

namespace tdw {
namespace {

constexpr int64_t kOwnBattlePoints = 13800;

struct RankingWindow : testing::Test {
  test::CameraRig rig;
  std::filesystem::path pictures = std::filesystem::temp_directory_path() / "tidewatch-rankings";
  RankingPanelUI* panel = nullptr;
  std::unique_ptr<clientdriver::ClientDriver> driver;
  int answers = 0;
  ViewSubscription heard;

  void SetUp() override {
    rig.StartClient(1280, 720);
    ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    // 150 captains: battle points 15.000 down to 100, experience 150.000 down to 1.000.
    {
      engine::World::Scope s(*rig.server);
      auto* store = RankingManagerOnline::Instance();
      ASSERT_NE(store, nullptr);
      const char* names[] = {"Anne Bonny", "Mary Read", "Calico Jack", "Grace O'Malley", "Ching Shih"};
      for (int id = 100; id < 250; ++id) {
        store->ServerRegisterPlayer(id, std::string(names[id % 5]) + " " + std::to_string(id));
        store->WritePlayerKey(id, RankingManagerOnline::BattleKey, std::to_string((250 - id) * 100));
        store->WritePlayerKey(id, RankingManagerOnline::XpKey, std::to_string((250 - id) * 1000));
      }
    }
    // The own captain's battle points come from its ship's counters, as a fight adds them.
    ASSERT_TRUE(rig.StepUntilReal([&] {
      auto* ship = rig.ServerShip();
      auto* counters = ship ? ship->GetComponent<PlayerRankingStatsOnline>() : nullptr;
      return counters && counters->IsRankingLoaded();
    }));
    {
      engine::World::Scope s(*rig.server);
      auto* counters = rig.ServerShip()->GetComponent<PlayerRankingStatsOnline>();
      ASSERT_EQ(counters->ServerAdminAdjustBattlePoint(kOwnBattlePoints, "Test", "RankingPanelTest.cpp"), kOwnBattlePoints);
    }
    panel = rig.client->FindObjectOfType<RankingPanelUI>(true);
    ASSERT_NE(panel, nullptr) << "the game scene carries the rankings window";
    std::filesystem::create_directories(pictures);
    driver = std::make_unique<clientdriver::ClientDriver>(*rig.client, clientdriver::DriverOptions{.pictureDir = pictures});
    ASSERT_TRUE(driver->ready());
    driver->beside = [&](double dt) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(dt);
    };
      heard = ViewEvent<RankingTableReceived>::Subscribe(*rig.client, [&](const RankingTableReceived&) { ++answers; });
    // The notices of the battle ranks those points reached fade before the pictures.
    driver->Seconds(4.5);
  }
  void OnServer(const std::function<void()>& f) {
    engine::World::Scope s(*rig.server);
    f();
  }
  RankingTable* Table() { return panel->table.Get(); }
  bool Shown(RankingType type) {
    ui::Button* b = panel->CategoryButton(type);
    return b && b->Owner()->activeInHierarchy();
  }
  int Clicks() {
    int n = 0;
    for (const auto& r : audio::AudioSystem::Of(*rig.client).History()) n += r.clip == "button_click";
    return n;
  }
  std::string OwnName() { return rig.ServerShip()->GetComponent<PlayerShipProfileOnline>()->playerName.Value(); }
  // Clicks a button of that name under `parent` (several windows here share tab names).
  bool ClickUnder(engine::GameObject* parent, std::string_view name) {
    engine::GameObject* g = parent ? parent->FindChild(name) : nullptr;
    auto r = g ? driver->RectOf(g) : std::nullopt;
    return r && driver->ClickAt({r->x + r->width / 2, r->y + r->height / 2});
  }
};

TEST_F(RankingWindow, CategoriesAskTheServerAndTheEventsBringAndTakeTheirOwn) {
  clientdriver::ClientDriver& d = *driver;
  EXPECT_FALSE(panel->IsShown());
  ASSERT_TRUE(d.Click("RankingButton")) << d.lastError();
  d.Frame();
  ASSERT_TRUE(panel->IsShown());
  EXPECT_TRUE(Table()->IsLoading()) << "the indicator shows while the first table is asked for";
  ASSERT_TRUE(d.WaitUntil([&] { return answers == 1 && !Table()->IsLoading(); }));
  EXPECT_EQ(Table()->ActiveRows(), 100) << "the experience table: its first 100 rows";
  EXPECT_EQ(Table()->rows[0].score.Get()->text, "150.000");
  int shown = 0;
  for (const auto& c : RankingPanelUI::Categories) shown += Shown(c.type);
  EXPECT_EQ(shown, 10) << "neither the clash nor the winter event runs";

  // After the server's 2 s pause the battle-point category is answered.
  d.Seconds(2.1);
  ASSERT_TRUE(d.Click("Category_BattlePoints")) << d.lastError();
  ASSERT_TRUE(d.WaitUntil([&] { return answers == 2 && !Table()->IsLoading(); }));
  const std::string own = OwnName();
  {
  engine::World::Scope inClient(*rig.client);
  // Twelve captains have more than 13.800; the own account's id is lower than the thirteenth's.
  const RankingTable::Row& first = Table()->rows[0];
  EXPECT_EQ(first.name.Get()->text, "Anne Bonny 100");
  EXPECT_EQ(first.score.Get()->text, "15.000");
  EXPECT_EQ(first.name.Get()->color, RankingTable::NameYellow);
  const RankingTable::Row& mine = Table()->rows[12];
  EXPECT_EQ(mine.rank.Get()->text, "13");
  EXPECT_EQ(mine.name.Get()->text, own);
  EXPECT_EQ(mine.score.Get()->text, "13.800");
  EXPECT_EQ(mine.name.Get()->color, RankingTable::MeGreen);
  EXPECT_EQ(Table()->myRank.Get()->text, "13");
  EXPECT_EQ(Table()->myName.Get()->text, own);
  EXPECT_EQ(Table()->myScore.Get()->text, "13.800");
  }
  const auto shot = d.Shot("rankings_battle.png");
  ASSERT_FALSE(shot.empty());
  std::cout << "picture: " << shot.string() << "\n";

  // The selected category again: nothing is sent and nothing plays.
  d.Seconds(2.1);
  const int clicks = Clicks();
  ASSERT_TRUE(d.Click("Category_BattlePoints")) << d.lastError();
  d.Seconds(3);
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(Clicks(), clicks);
  EXPECT_FALSE(Table()->IsLoading());

  // The clash event brings its category within a frame of its state, without a request.
  OnServer([] { ClashEventSettings::SetEnabled(true); });
  ASSERT_TRUE(d.WaitUntil([&] { return Shown(RankingType::ClashBattlePoints); }));
  EXPECT_EQ(answers, 2);
  ASSERT_TRUE(d.Click("Category_ClashBattlePoints")) << d.lastError();
  EXPECT_EQ(Clicks(), clicks + 1);
  ASSERT_TRUE(d.WaitUntil([&] { return answers == 3 && !Table()->IsLoading(); }));
  // Its end takes the category away, goes back to experience and asks for that table.
  d.Seconds(2.1);
  OnServer([] { ClashEventSettings::SetEnabled(false); });
  ASSERT_TRUE(d.WaitUntil([&] { return !Shown(RankingType::ClashBattlePoints); }));
  EXPECT_EQ(panel->selectedType, RankingType::ExperiencePoints);
  ASSERT_TRUE(d.WaitUntil([&] { return answers == 4 && !Table()->IsLoading(); }));
  EXPECT_EQ(Table()->rows[0].score.Get()->text, "150.000");

  // The winter event shows the gift-box category while it runs.
  OnServer([] { WinterEventManager::Instance()->eventActive = true; });
  ASSERT_TRUE(d.WaitUntil([&] { return Shown(RankingType::GiftBox); }));
  OnServer([] { WinterEventManager::Instance()->eventActive = false; });
  ASSERT_TRUE(d.WaitUntil([&] { return !Shown(RankingType::GiftBox); }));

  ASSERT_TRUE(d.Click("RankingClose")) << d.lastError();
  d.Frames(2);
  EXPECT_FALSE(panel->IsShown());
}

TEST_F(RankingWindow, TheOwnRankPageShowsTheServersProgressAndTheBattleListTheOwnRank) {
  // The own account's daily tier 13, among a few other holders.
  OnServer([&] {
    auto* store = RankingManagerOnline::Instance();
    const int own = rig.ServerShip()->GetComponent<PlayerShipProfileOnline>()->accountId;
    struct Holder {
      int id;
      const char* name;
      int64_t points;
      int tier;
    };
    for (const Holder& h : {Holder{own, nullptr, 5000, 13}, {300, "Grace O'Malley", 20000, 19}, {301, "Mary Read", 9000, 14},
                            {302, "Ching Shih", 8000, 14}, {303, "Calico Jack", 4000, 12}}) {
      if (h.name) store->ServerRegisterPlayer(h.id, h.name);
      store->WritePlayerKey(h.id, RankingManagerOnline::RankPointKey, std::to_string(h.points));
      store->WritePlayerKey(h.id, RankingManagerOnline::RankIdKey, std::to_string(h.tier));
    }
    rig.ServerShip()->GetComponent<PlayerRankOnline>()->ServerRefreshRank();
  });
  clientdriver::ClientDriver& d = *driver;
  auto* rank = rig.ClientShip()->GetComponent<PlayerRankOnline>();
  ASSERT_TRUE(d.WaitUntil([&] { return rank->rankId.Value() == 13; }));
  ASSERT_TRUE(d.Click("RankingButton")) << d.lastError();
  d.Seconds(0.5);
  RankPanelUI* page = panel->rankPanel.Get();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(ClickUnder(panel->root.Get(), "RankPanelButton")) << d.lastError();
  d.Frame();
  ASSERT_TRUE(page->IsShown());
  ASSERT_TRUE(d.WaitUntil([&] { return rank->HasRankProgress && !rank->topHolderName.empty(); }));
  d.Frames(2);
  // What the server answers for this account, asked of its store the same way.
  int64_t points = 0, needed = 0, lowerTop = 0, topPoints = 0;
  std::string topName;
  OnServer([&] {
    auto* store = RankingManagerOnline::Instance();
    const int own = rig.ServerShip()->GetComponent<PlayerShipProfileOnline>()->accountId;
    points = store->ServerGetRankPointByAccount(own);
    needed = store->ServerGetRankHolderMinPoint(14, own);
    lowerTop = store->ServerGetLowerRankTopPoint(12, 13, own);
    int32_t topTier = 0;
    ASSERT_TRUE(store->ServerGetTopRankHolder(topName, topPoints, topTier));
  });
  {
    engine::World::Scope s(*rig.client);
    EXPECT_EQ(rank->rankPoint.Value(), points);
    EXPECT_EQ(rank->nextRankNeededPoint, needed);
    EXPECT_EQ(rank->lowerRankTopPoint, lowerTop);
    EXPECT_EQ(rank->topHolderName, topName);
    const std::string tier13 = LocalizationManager::Text("RANK_TIER_13", "");
    ASSERT_FALSE(tier13.empty());
    const RankPanelUI::Texts want = RankPanelUI::Compose({.current = tier13,
                                                          .lower = LocalizationManager::Text("RANK_TIER_12", ""),
                                                          .next = LocalizationManager::Text("RANK_TIER_14", ""),
                                                          .rankPoint = points,
                                                          .progress = true,
                                                          .nextRankNeededPoint = needed,
                                                          .lowerRankTopPoint = lowerTop,
                                                          .topHolderPoint = topPoints,
                                                          .topHolderName = topName});
    EXPECT_EQ(page->currentRankText.Get()->text, "Mevcut Puan\n" + tier13 + "\n" + MarketSkin::Full(points));
    EXPECT_EQ(page->lowerRankText.Get()->text, want.lower);
    EXPECT_EQ(page->nextRankText.Get()->text, want.next);
    EXPECT_EQ(page->page.topText.Get()->text, want.top);
    EXPECT_TRUE(page->currentRankIcon.Get()->enabled()) << "the tier's icon shows";
    EXPECT_TRUE(page->lowerRankIcon.Get()->enabled() && page->nextRankIcon.Get()->enabled());
  }
  auto shot = d.Shot("rank_page.png");
  ASSERT_FALSE(shot.empty());
  std::cout << "picture: " << shot.string() << "\n";

  // The page's battle tab opens the list: the ladder in order, the own rank in green.
  BattleRankListPanelUI* list = panel->battleRankPanel.Get();
  ASSERT_TRUE(ClickUnder(page->root.Get(), "BattleRankButton")) << d.lastError();
  d.Frames(2);
  ASSERT_TRUE(list->IsOpen());
  EXPECT_FALSE(page->IsShown());
  const BattleRankDatabase* ladder = nullptr;
  {
    engine::World::Scope s(*rig.client);
    ladder = BattleRankDatabase::Instance();
  }
  ASSERT_NE(ladder, nullptr);
  ASSERT_EQ(list->sorted.size(), ladder->ranks.size());
  int own = -1;
  for (size_t i = 0; i < list->sorted.size(); ++i) {
    const auto* r = list->sorted[i];
    if (i > 0) {
      EXPECT_LE(list->sorted[i - 1]->requiredBattlePoint, r->requiredBattlePoint);
    }
    const bool reached = r->requiredBattlePoint <= kOwnBattlePoints;
    const auto& row = list->rows[i];
    EXPECT_FLOAT_EQ(row.icon.Get()->color.a, reached ? 1.0f : BattleRankListPanelUI::DimmedAlpha) << r->rankName;
    if (reached) own = static_cast<int>(i);
  }
  ASSERT_GE(own, 0);
  EXPECT_EQ(list->ownIndex, own);
  EXPECT_EQ(list->rows[own].background.Get()->color, BattleRankListPanelUI::RowBgMe);
  EXPECT_EQ(list->rows[own].name.Get()->color, BattleRankListPanelUI::MeGreen);
  EXPECT_EQ(list->rows[own + 1].name.Get()->color, BattleRankListPanelUI::NameYellow);
  const std::string line = list->mineText.Get()->text;
  EXPECT_EQ(line.find("Savaş Puanın: 13.800   |   "), 0u) << line;
  const auto* next = list->sorted[own + 1];
  EXPECT_NE(line.find(MarketSkin::Full(next->requiredBattlePoint - kOwnBattlePoints) + " puan kaldı"), std::string::npos) << line;
  shot = d.Shot("battle_ranks.png");
  ASSERT_FALSE(shot.empty());
  std::cout << "picture: " << shot.string() << "\n";

  // Points gained while the list is open move the highlight and leave the scroll alone.
  const float scroll = list->scroll.Get()->verticalNormalizedPosition();
  OnServer([&] {
    rig.ServerShip()->GetComponent<PlayerRankingStatsOnline>()->ServerAdminAdjustBattlePoint(
        next->requiredBattlePoint - kOwnBattlePoints, "Test", "RankingPanelTest.cpp");
  });
  ASSERT_TRUE(d.WaitUntil([&] { return list->ownIndex == own + 1; }));
  EXPECT_EQ(list->rows[own + 1].background.Get()->color, BattleRankListPanelUI::RowBgMe);
  EXPECT_EQ(list->rows[own].background.Get()->color, BattleRankListPanelUI::RowBg);
  EXPECT_FLOAT_EQ(list->scroll.Get()->verticalNormalizedPosition(), scroll);

  // Its rankings tab goes back to the table.
  ASSERT_TRUE(ClickUnder(list->Owner(), "RankingPanelButton"));
  d.Frames(2);
  EXPECT_FALSE(list->IsOpen());
  EXPECT_TRUE(panel->IsShown());
}

}  // namespace
}  // namespace tdw
