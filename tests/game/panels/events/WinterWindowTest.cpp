// The winter window on the player's client program of the real server, opened from the event
// calendar's winter row: the doors drawn from the state the server sends (opened ones with
// their reward, today's glowing and the only one that opens, missed ones grey), today's door
// opened with its fold, sparks and popup, the puzzle page's pills and cover for two pieces
// owned, both pages drawn to PNG, and the window closing when the event ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/events/WinterEventManager.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/panels/events/EventCalendarUI.h"
#include "game/panels/events/WinterEventPanelUI.h"
#include "game/panels/events/WinterPuzzleRules.h"
#include "game/panels/hud/GameHud.h"
#include "game/shell/CameraRig.h"
#include "render/Graphics.h"
#include "support/TempDir.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using State = WinterEventManager::PlayerState;

// The first argument is the rank, where 0 means no points yet, and the second is the level bracket
// counted from 0. Bracket 7 falls back to the last one, levels 11 to 15.
TEST(WinterWindowTexts, GiftRankAndRoundTime) {
  EXPECT_EQ(WinterEventPanelUI::GiftRankText(0, 1), "Bu turda henüz puanın yok (Seviye 6–10)");
  EXPECT_EQ(WinterEventPanelUI::GiftRankText(3, 2), "Sıralaman: 3. (Seviye 11–15)");
  EXPECT_EQ(WinterEventPanelUI::GiftRankText(1, 7), "Sıralaman: 1. (Seviye 11–15)") << "the bracket is clamped";
  EXPECT_EQ(WinterEventPanelUI::GiftRoundText(1000 + 90000, 1000), "Tur bitişine: 25 sa 0 dk");
}

TEST(WinterWindow, DoorsAndPuzzleFollowTheServersStateAndTheWindowClosesWithTheEvent) {
  test::CameraRig rig;
  constexpr int64_t kMidday = 1'800'014'400;  // 2027-01-15 12:00 UTC
  // Counted from 0, like the door indices: 4 is the fifth door.
  constexpr int kToday = 4;
  WinterEventManager* server = nullptr;
  {
    engine::World::Scope s(*rig.server);
    server = WinterEventManager::Instance();
    ASSERT_NE(server, nullptr);
    // Both counts are zeroed before the event is switched on, so the run starts with no floes or
    // mini ships asked for.
    server->iceFloesPerMap = 0;
    for (auto& p : server->phases) p.miniShipsPerMap = 0;
    // The run began four days ago at noon: today is its fifth day.
    rig.server->utc().SetFixedUnixSeconds(kMidday - kToday * 86400);
    // The event must start while the clock still stands four days back. Moving the clock to midday
    // and ticking once then makes the manager work out day 4. Switched on at midday, the run would
    // begin today and no door could have been missed.
    server->ServerSetActive(true);
    rig.server->utc().SetFixedUnixSeconds(kMidday);
    server->ServerTick();
    ASSERT_EQ(server->currentDay.Value(), kToday);
  }
  rig.StartClient(1280, 720);
  // The client world has its own clock, so it is pinned to the same moment as the server's.
  rig.client->utc().SetFixedUnixSeconds(kMidday);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  {
    // Days 1 and 3 opened, days 2 and 4 missed; pieces 1 and 3 owned; 2500 cookies.
    engine::World::Scope s(*rig.server);
    State st;
    // The save carries the id of the running event, which ties the doors, pieces and cookies to
    // this run.
    st.run = server->runId.Value();
    // Bit 0 is the first day, so 0b101 marks door indices 0 and 2, and the count matches its two
    // set bits. The pieces mask below is read the same way.
    st.loginMask = 0b101;
    st.loginCount = 2;
    st.pieces = 0b0101;
    st.cookies = 2500;
    PlayerSaveUtility::SaveString(7, WinterEventManager::SaveKey, st.Serialize());
  }
  const auto dir = std::filesystem::temp_directory_path() / "tidewatch-winter-window";
  std::filesystem::create_directories(dir);
  clientdriver::ClientDriver d(*rig.client, {.width = 1280, .height = 720, .pictureDir = dir});
  // The driver advances the client, and this hook steps the server by the same time in the
  // server's own scope. Without it no request made during a wait would get its reply.
  d.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  ASSERT_TRUE(d.ready());
  // From here to the end the client is the current world, so a plain Instance() gives the client's
  // manager. Blocks that touch the server open a nested scope of their own.
  engine::World::Scope cs(*rig.client);
  EventCalendarUI* cal = rig.client->FindObjectOfType<EventCalendarUI>(true);
  ASSERT_NE(cal, nullptr);
  // The calendar's winter row opens the window.
  engine::GameObject* winterRow = nullptr;
  ASSERT_TRUE(d.WaitUntil([&] {
    for (auto& row : cal->rows)
      if (row.id == "winter" && row.go.Get() && row.go->activeInHierarchy()) winterRow = row.go.Get();
    return winterRow != nullptr;
  }, 20));
  // The day's login calendar opens by itself first: closed, so the row lies free.
  ASSERT_TRUE(d.WaitUntil([&] { return PlayerLoginBonusOnline::DayRewardArrivedAt(*rig.client) >= 0; }, 30));
  d.Seconds(0.5);
  d.Key(render::Key::Escape);
  d.Frames(3);
  const auto rowRect = d.RectOf(winterRow);
  ASSERT_TRUE(rowRect);
  ASSERT_TRUE(d.ClickAt({rowRect->x + rowRect->width / 2, rowRect->y + rowRect->height / 2})) << d.lastError();
  WinterEventPanelUI* win = nullptr;
  // Visibility alone is not enough: the window can show before the server's answer is in. Waiting
  // for the saved mask makes sure the doors below are judged on the server's state.
  ASSERT_TRUE(d.WaitUntil([&] {
    win = WinterEventPanelUI::Find(*rig.client);
    const State* st = WinterEventManager::ClientState();
    return win && win->Visible() && st && st->loginMask == 0b101;
  }, 20)) << "the window opened and asked for the state";
  d.Frames(2);

  auto* mine = WinterEventManager::Instance();
  ASSERT_NE(mine, nullptr);
  // Rewards are read up to index kToday, so five entries must exist before any door is checked.
  ASSERT_GE(mine->calendarRewards.size(), 5u);
  // Traced for the first five doors: 0 and 2 have their leaf off and the reward written, 1 and 3
  // keep the leaf and turn muted, and 4 keeps the leaf, glows and can be pressed. A door past
  // today would stay closed, unlit and gold.
  for (int day = 0; day < WinterEventPanelUI::Days; ++day) {
    SCOPED_TRACE("door " + std::to_string(day + 1));
    const auto& door = win->doors[static_cast<size_t>(day)];
    const bool opened = day == 0 || day == 2;
    EXPECT_EQ(door.leaf->gameObject().activeSelf(), !opened);
    EXPECT_EQ(door.amount->text,
              opened ? WinterPuzzleRules::DoorAmount(mine->calendarRewards[static_cast<size_t>(day)].amount) : "");
    EXPECT_EQ(door.button->interactable, day == kToday) << "only today's door opens";
    EXPECT_EQ(door.glow->enabled(), day == kToday);
    const bool missed = day == 1 || day == 3;
    EXPECT_EQ(door.number->color, missed ? WinterEventPanelUI::Muted : WinterEventPanelUI::Gold);
  }
  EXPECT_EQ(win->giftCalText->text, "Hediye paketi puanı: 0  ·  Bu turda henüz puanın yok (Seviye 1–5)");
  EXPECT_FALSE(d.Shot("winter-calendar.png").empty());

  // A missed door does nothing; today's door opens, folds with ten sparks, then the popup.
  win->OpenDay(1);
  EXPECT_EQ(win->pendingOpenDay, -1);
  const auto doorRect = d.RectOf(&win->doors[kToday].frame->gameObject());
  ASSERT_TRUE(doorRect);
  ASSERT_TRUE(d.ClickAt({doorRect->x + doorRect->width / 2, doorRect->y + doorRect->height / 2})) << d.lastError();
  // The click only records the day as pending; the fold waits for the server's reply.
  EXPECT_EQ(win->pendingOpenDay, kToday);
  ASSERT_TRUE(d.WaitUntil([&] { return win->animating[kToday]; }, 20)) << "the reply starts the fold";
  // The sparks are direct children of the door and are told apart by name; each match adds 1.
  int sparks = 0;
  for (auto* c : win->doors[kToday].rt->gameObject().children()) sparks += c->name() == "Spark";
  EXPECT_EQ(sparks, WinterEventPanelUI::Sparks);
  EXPECT_FALSE(win->popup->activeSelf()) << "the popup waits for the fold";
  // The extra 0.1 s carries the clock past the end of the fold, when the leaf goes away and the
  // popup takes over.
  d.Seconds(WinterEventPanelUI::FoldSeconds + 0.1);
  EXPECT_FALSE(win->animating[kToday]);
  EXPECT_TRUE(win->popup->activeSelf());
  EXPECT_FALSE(win->doors[kToday].leaf->gameObject().activeSelf());
  EXPECT_EQ(win->popupAmount->text, WinterPuzzleRules::PopupAmount(mine->calendarRewards[kToday].amount));
  EXPECT_EQ(win->pendingOpenDay, -1);
  EXPECT_FALSE(win->doors[kToday].button->interactable) << "opened: it no longer opens";

  // The puzzle page: two pieces missing, each with a trade and a coin pill.
  ASSERT_TRUE(d.Click("TabPuzzle")) << d.lastError();
  d.Frames(2);
  EXPECT_TRUE(win->PuzzlePageShown());
  EXPECT_FALSE(win->popup->activeSelf()) << "a page switch hides the popup";
  // The mask 0b0101 owns indices 0 and 2, so the pills belong to 1 and 3. Whether a trade pill can
  // be pressed is checked on all four, since it follows from the cookies and not from the piece.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("piece " + std::to_string(i + 1));
    const bool missing = i == 1 || i == 3;
    EXPECT_EQ(win->tradeButtons[static_cast<size_t>(i)]->gameObject().activeSelf(), missing);
    EXPECT_EQ(win->coinButtons[static_cast<size_t>(i)]->gameObject().activeSelf(), missing);
    EXPECT_TRUE(win->tradeButtons[static_cast<size_t>(i)]->interactable) << "2500 cookies, the price 2000";
    EXPECT_EQ(win->coinLabels[static_cast<size_t>(i)]->text, "10 Coin") << "the VIP entry's price";
  }
  EXPECT_FALSE(win->claimButton->gameObject().activeSelf()) << "two pieces only";
  EXPECT_EQ(win->priceText->text, "Şu anki parça fiyatı:\n2.000 Kurabiye Adam");
  EXPECT_EQ(win->cookieText->text, "2.500 Kurabiye Adam");
  EXPECT_NE(win->infoText->text.find("Tur bitişine: "), std::string::npos) << win->infoText->text;
  ASSERT_TRUE(win->coverTex);
  // The texture has the size CoverHeight gives for a 648 by 468 board: 340 wide and 246 high.
  EXPECT_EQ(win->coverTex->width(), 340);
  EXPECT_EQ(win->coverTex->height(), 246);
  EXPECT_EQ(win->coverPieces, 0b0101);
  // The counter is noted before a refresh and a repeated page switch with unchanged pieces.
  // Neither may repaint the 340 * 246 texels.
  const int draws = win->coverDraws;
  win->Refresh();
  win->ShowPage(true);
  EXPECT_EQ(win->coverDraws, draws) << "redrawn only when the pieces change";
  // Texel rows count from the bottom: (300, 200) is about 0.88 across and 0.81 up, inside piece
  // index 1, while (40, 40) lies in piece index 2.
  EXPECT_EQ(win->coverTex->GetPixel32(300, 200), WinterPuzzleRules::MissingColour) << "the top-right piece is missing";
  EXPECT_EQ(win->coverTex->GetPixel32(40, 40).a, 0) << "the bottom-left piece is owned";
  EXPECT_FALSE(d.Shot("winter-puzzle.png").empty());

  // All four pieces, the design claimed: the claim pill stands, pressed for good.
  {
    engine::World::Scope s(*rig.server);
    // The save is read back and only two fields are changed, so the run id, the cookies and the
    // door opened above are kept.
    State st = State::Parse(PlayerSaveUtility::LoadString(7, WinterEventManager::SaveKey, ""));
    st.pieces = 0b1111;
    st.claimed = true;
    PlayerSaveUtility::SaveString(7, WinterEventManager::SaveKey, st.Serialize());
  }
  // The save was changed without the client being told, so the client has to ask for its state
  // again.
  WinterEventManager::ClientRequestState();
  ASSERT_TRUE(d.WaitUntil([&] { return WinterEventManager::ClientState()->pieces == 0b1111; }, 10));
  d.Frames(2);
  EXPECT_TRUE(win->claimButton->gameObject().activeSelf());
  EXPECT_FALSE(win->claimButton->interactable);
  EXPECT_EQ(win->claimText->text, "Tasarım Alındı ✓");
  // One repaint exactly: the mask went from 0b0101 to 0b1111 once.
  EXPECT_EQ(win->coverDraws, draws + 1);
  for (const auto& t : win->coverTex->pixels()) ASSERT_EQ(t.a, 0) << "the whole ship shows";
  for (const auto& b : win->tradeButtons) EXPECT_FALSE(b->gameObject().activeSelf());

  // The event ends: the window closes itself.
  {
    engine::World::Scope s(*rig.server);
    // The pointer taken at the start belongs to the server's world, so it is used inside that
    // world's scope. The client learns of the change only as the driver's steps carry it over,
    // hence the wait.
    server->ServerSetActive(false);
  }
  EXPECT_TRUE(d.WaitUntil([&] { return !win->Visible(); }, 10));
}

// The game's data without the window's pictures: a folder of links to everything else.
std::filesystem::path DataWithoutWinterPictures(const std::filesystem::path& dir) {
  const std::filesystem::path source = engine::SourceDataDir();
  // Only the top level is walked; each link brings its whole folder along. The target must not
  // hold these names yet, as creating a link over an existing entry throws.
  for (const auto& e : std::filesystem::directory_iterator(source)) {
    const std::string name = e.path().filename().string();
    if (name == "WinterEvent" || name == "EventCalendar") continue;
    std::filesystem::create_directory_symlink(e.path(), dir / name);
  }
  return dir;
}

TEST(WinterWindow, WithoutItsPicturesThePlainColoursStandIn) {
  // Declared before the world, so both folders are removed only after the world that uses them is
  // gone.
  test::TempDir prefs, data;
  engine::WorldOptions o;
  o.name = "client";
  o.persistentDataPath = prefs.path();
  o.dataPath = DataWithoutWinterPictures(data.path());
  engine::World w(o);
  engine::World::Scope s(w);
  // The graphics are opened before the HUD is built, and a few frames pass before the window is
  // toggled, so it opens on a HUD that has already run.
  render::Graphics::Open(w, {.width = 1280, .height = 720, .headless = true});
  BuildGameHud(w);
  for (int i = 0; i < 3; ++i) w.Step(1.0 / 60);
  WinterEventPanelUI::Toggle(w);
  auto* win = WinterEventPanelUI::Find(w);
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->Visible());
  auto* window = win->WindowObject();
  // Gives null both for a missing object and for one without an Image, so the checks below can
  // stop the test before reading a colour.
  auto image = [&](const char* name) {
    auto* g = window->FindInChildren(name);
    return g ? g->GetComponent<ui::Image>() : nullptr;
  };
  auto* background = image("Background");
  ASSERT_NE(background, nullptr);
  // A null sprite together with the exact colour shows that the plain fill is drawn, not a tinted
  // picture.
  EXPECT_EQ(background->sprite, nullptr);
  EXPECT_EQ(background->color, (render::Color{0.16f, 0.32f, 0.42f, 1}));
  for (const auto& door : win->doors) {
    EXPECT_EQ(door.leaf->sprite, nullptr);
    EXPECT_FLOAT_EQ(door.leaf->color.a, 0.38f) << "a dark translucent plate";
  }
  auto* art = image("Art");
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->color, (render::Color{0.35f, 0.6f, 0.8f, 0.6f}));
  EXPECT_FALSE(image("CookieIcon")->enabled()) << "no cookie picture: no icon";
  ASSERT_NE(win->ship.Get(), nullptr);
  EXPECT_EQ(win->ship->texture, nullptr);
  EXPECT_EQ(win->ship->color, (render::Color{0.25f, 0.45f, 0.6f, 1})) << "a plain blue board";
  // Without a winter manager the pills do nothing and the coin price reads 10.
  EXPECT_EQ(WinterEventPanelUI::CoinPriceOf(0), 10);
}

}  // namespace
}  // namespace tdw
