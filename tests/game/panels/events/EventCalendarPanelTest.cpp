// The HUD's event calendar: its rules as tables (the countdown text, the boost percent, the
// calendar keys that add a generic row, the saved position), the panel on the game's HUD (its
// registration with the layout editor, the collapsed state kept, hidden without events unless
// the editor is placing it, a drag divided by the canvas scale and saved at its end), and on a
// player's client of the real server what an admin's switches put on it, drawn to PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "game/admin/AdminSystem.h"
#include "game/events/EventCalendar.h"
#include "game/network/GameModules.h"
#include "game/panels/HudRigs.h"
#include "game/panels/events/EventCalendarUI.h"
#include "game/panels/hud/HudConfigManager.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/data/LocalizationManager.h"
#include "game/player/ClientLoginData.h"
#include "game/shell/CameraRig.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "support/TempDir.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using Entry = EventCalendarUI::Entry;

TEST(EventCalendarRules, CountdownsBoostsTitlesAndPositions) {
  struct Dur {
    double seconds;
    const char* text;
  };
  for (const Dur& d : {Dur{90061, "1d 01:01:01"}, Dur{59.2, "0d 00:01:00"}, Dur{0, "0d 00:00:00"},
                       Dur{-5, "0d 00:00:00"}, Dur{259200, "3d 00:00:00"}, Dur{86399.01, "1d 00:00:00"}})
    EXPECT_EQ(EventCalendarUI::FormatDuration(d.seconds), d.text) << d.seconds;

  struct Boost {
    float xp, elite;
    int percent;
  };
  // Half to even: 12.5 gives 12, 37.5 gives 38.
  for (const Boost& b : {Boost{1.5f, 1, 50}, Boost{1.5f, 2, 100}, Boost{1.125f, 1, 12}, Boost{1.375f, 1, 38},
                         Boost{1, 1.25f, 25}})
    EXPECT_EQ(EventCalendarUI::BoostPercent(b.xp, b.elite), b.percent) << b.xp << " " << b.elite;

  for (const auto& [key, title] : std::vector<std::pair<std::string, std::string>>{
           {"double_gold", "Double gold"}, {"Winter_sale", "Winter sale"}, {"x", "X"}, {"", ""}})
    EXPECT_EQ(EventCalendarUI::GenericTitle(key), title) << key;

  struct Pos {
    const char* text;
    engine::Vec2 pos;
  };
  for (const Pos& p : {Pos{"40;-300", {40, -300}}, Pos{"1.5;-2.25", {1.5f, -2.25f}}, Pos{"40;-300;1", {12, -160}},
                       Pos{"40", {12, -160}}, Pos{"a;-3", {12, -160}}, Pos{"", {12, -160}}}) {
    const engine::Vec2 got = EventCalendarUI::ParseSavedPos(p.text);
    EXPECT_FLOAT_EQ(got.x, p.pos.x) << p.text;
    EXPECT_FLOAT_EQ(got.y, p.pos.y) << p.text;
  }

  // The signature leaves icons and seconds out.
  std::vector<Entry> a{{"invaders", "İstilacılar", "1. gün", nullptr, 10}};
  std::vector<Entry> b{{"invaders", "İstilacılar", "1. gün", nullptr, 9000}};
  EXPECT_EQ(EventCalendarUI::Signature(a), "invaders|İstilacılar|1. gün;");
  EXPECT_EQ(EventCalendarUI::Signature(a), EventCalendarUI::Signature(b));
  b[0].desc = "2. gün";
  EXPECT_NE(EventCalendarUI::Signature(a), EventCalendarUI::Signature(b));
}

double FakeLeft(std::string_view key) {
  if (key == "expired" || key == "EXPIRED") return 0;
  return 3600;
}

TEST(EventCalendarRules, CalendarKeysAddRowsOnceAndOnlyWithTimeLeft) {
  const std::vector<Entry> entries{{"winter", "Kış", "", nullptr, -1}, {"boost_treasure", "XP", "", nullptr, -1}};
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::vector<std::string> hidden;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"a lone key", {"double_gold"}, {}, {"double_gold"}},
      {"covered by an entry or a boost, any case", {"Winter", "TREASURE", "double_gold"}, {}, {"double_gold"}},
      {"no time left", {"expired", "double_gold"}, {}, {"double_gold"}},
      {"a roaming event kept out of the calendar", {"Freedom", "double_gold"}, {"freedom"}, {"double_gold"}},
      {"repeated keys once, in calendar order", {"b_key", "a_key", "B_KEY"}, {}, {"b_key", "a_key"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EventCalendarUI::GenericKeys(c.keys, entries, c.hidden, &FakeLeft), c.want) << c.name;
}

// The game's HUD as the client builds it (the top bar makes the calendar).
struct CalendarHud {
  test::HudWorld hud;
  explicit CalendarHud(bool graphics = false, std::shared_ptr<test::TempDir> dir = std::make_shared<test::TempDir>())
      : hud(graphics, std::move(dir)) {}
  EventCalendarUI* Build() {
    hud.Build();
    hud.Step(2);
    engine::World::Scope s(hud.w());
    return hud.w().FindObjectOfType<EventCalendarUI>(true);
  }
  engine::World& w() { return hud.w(); }
};

TEST(EventCalendarPanel, RegistersWithTheLayoutEditorAndKeepsItsCollapsedStateAndPlace) {
  auto dir = std::make_shared<test::TempDir>();
  {
    CalendarHud h(false, dir);
    {
      engine::World::Scope s(h.w());
      h.w().prefs().SetString(EventCalendarUI::PosKey, "40;-300");
      h.w().prefs().SetInt(EventCalendarUI::CollapsedKey, 1);
    }
    EventCalendarUI* cal = h.Build();
    ASSERT_NE(cal, nullptr);
    engine::World::Scope s(h.w());
    EXPECT_TRUE(cal->hudRegistered);
    EXPECT_FALSE(h.w().prefs().HasKey(EventCalendarUI::PosKey)) << "the legacy place is deleted";
    auto* manager = HudConfigManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->FindEntry("EventCalendar"), nullptr);
    EXPECT_FLOAT_EQ(cal->Root()->anchoredPosition.x, 12);
    EXPECT_FLOAT_EQ(cal->Root()->anchoredPosition.y, -160);
    EXPECT_TRUE(cal->collapsed) << "read back";
    EXPECT_FLOAT_EQ(cal->Root()->sizeDelta.y, 26);
    EXPECT_FALSE(cal->Shown()) << "nothing runs";

    // The layout editor shows the empty panel so it can be placed, and hides it again.
    manager->StartConfiguring();
    h.hud.Step();
    EXPECT_TRUE(cal->Shown());
    manager->StopConfiguring(false);
    h.hud.Step();
    EXPECT_FALSE(cal->Shown());

    cal->ToggleCollapse();
    EXPECT_EQ(h.w().prefs().GetInt(EventCalendarUI::CollapsedKey, -1), 0);
    EXPECT_FLOAT_EQ(cal->Root()->sizeDelta.y, 26) << "no rows: the header and the border";

    // A drag moves the panel by the pointer's way divided by the canvas scale and is saved at
    // its end.
    auto* canvas = cal->gameObject().GetComponentInParent<ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // A screen twice the reference size: the pointer's way counts half.
    canvas->SetScaleFactor(2);
    const float scale = canvas->scaleFactor();
    ui::PointerEventData drag;
    drag.delta = {30 * scale, -20 * scale};
    cal->OnDrag(drag);
    EXPECT_NEAR(cal->Root()->anchoredPosition.x, 42, 1e-3);
    EXPECT_NEAR(cal->Root()->anchoredPosition.y, -180, 1e-3);
    EXPECT_FALSE(h.w().prefs().HasKey("HudPanelPos_EventCalendar_x")) << "saved only at the end";
    cal->OnEndDrag(drag);
    EXPECT_FLOAT_EQ(h.w().prefs().GetFloat("HudPanelPos_EventCalendar_x", 0), 42);
    EXPECT_FLOAT_EQ(h.w().prefs().GetFloat("HudPanelPos_EventCalendar_y", 0), -180);
  }
  // The next start: the layout manager restores the dragged place, the panel expanded.
  CalendarHud again(false, dir);
  EventCalendarUI* cal = again.Build();
  ASSERT_NE(cal, nullptr);
  engine::World::Scope s(again.w());
  EXPECT_FALSE(cal->collapsed);
  EXPECT_FLOAT_EQ(cal->Root()->anchoredPosition.x, 42);
  EXPECT_FLOAT_EQ(cal->Root()->anchoredPosition.y, -180);
}

std::string RemainOf(EventCalendarUI* cal, std::string_view id) {
  for (const auto& row : cal->rows)
    if (row.id == id && row.go.Get() && row.go->activeSelf()) return row.remain.Get() ? row.remain->text : "?";
  return "";
}
std::string TitleOf(EventCalendarUI* cal, std::string_view id) {
  for (const auto& row : cal->rows)
    if (row.id == id && row.go.Get() && row.go->activeSelf()) return row.title.Get() ? row.title->text : "?";
  return "";
}

// A player's client program with its game scene and an admin's client on the real server.
TEST(EventCalendarWorld, AnAdminsSwitchesAndRunningTimesShowOnAPlayersCalendar) {
  test::CameraRig rig;
  constexpr int64_t kMidday = 1'800'014'400;  // 2027-01-15 12:00 UTC
  rig.server->utc().SetFixedUnixSeconds(kMidday);
  {
    engine::World::Scope s(*rig.server);
    PlayerSaveUtility::SaveInt(8, "StaffRole", 2);
    PlayerSaveUtility::FlushNow(8);
    ASSERT_TRUE(PlayerSaveUtility::FlushAllAndWait(15000));
  }
  rig.StartClient(1280, 720);
  rig.client->utc().SetFixedUnixSeconds(kMidday);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); })) << "the player logged in";
  // The admin's client: the tables and a connection, no game scene.
  test::TempDir adminDir;
  engine::WorldOptions ao;
  ao.name = "admin";
  ao.noGraphics = true;
  ao.persistentDataPath = adminDir.path();
  engine::World admin(ao);
  admin.utc().SetFixedUnixSeconds(kMidday);
  {
    engine::World::Scope s(admin);
    GameModules::InstallShared(admin);
    auto* login = admin.CreateObject("Login")->AddComponent<ClientLoginData>();
    login->playerName = "Amiral";
    login->token = "good-8";
    rig.Manager(admin)->StartClient();
  }
  rig.check = [&] {
    engine::World::Scope s(admin);
    admin.Step(rig.dt);
  };
  auto adminStaff = [&]() -> AdminSystem* {
    auto* lp = net::NetworkClient::For(admin).localPlayer();
    auto* a = lp ? lp->Owner()->GetComponent<AdminSystem>() : nullptr;
    return a && a->IsAdmin() ? a : nullptr;
  };
  ASSERT_TRUE(rig.StepUntilReal([&] { return adminStaff() != nullptr; })) << "the admin logged in";
  EventCalendarUI* cal = nullptr;
  {
    engine::World::Scope s(*rig.client);
    cal = rig.client->FindObjectOfType<EventCalendarUI>(true);
  }
  ASSERT_NE(cal, nullptr) << "the top bar made the calendar";
  auto send = [&](auto&& f) {
    {
      engine::World::Scope s(admin);
      f(*adminStaff());
    }
    rig.Step(60);  // the panel scans twice a second
  };
  EXPECT_FALSE(cal->Shown());

  send([](AdminSystem& a) { a.CmdAdminSetEvent("invaders", true, 3); });
  EXPECT_TRUE(cal->Shown());
  EXPECT_EQ(TitleOf(cal, "invaders"), "İstilacılar Baskını");
  const std::string remain = RemainOf(cal, "invaders");
  EXPECT_TRUE(remain.starts_with("2d 23:59:") || remain == "3d 00:00:00") << remain;

  // Running times on keys with nothing else behind them: generic rows counting down second
  // by second while expanded. (A boost's row is not switched here: its switch writes the
  // settings file beside this server's game data.)
  send([](AdminSystem& a) { a.CmdAdminSetEventDuration("double_gold", 1); });
  send([](AdminSystem& a) { a.CmdAdminSetEventDuration("Xp_weekend", 2); });
  EXPECT_EQ(TitleOf(cal, "double_gold"), "Double gold");
  EXPECT_EQ(TitleOf(cal, "Xp_weekend"), "Xp weekend");
  const std::string weekend = RemainOf(cal, "Xp_weekend");
  EXPECT_TRUE(weekend == "2d 00:00:00" || weekend.starts_with("1d 23:59:")) << weekend;
  const int rebuilds = cal->rebuildCount;
  const std::string before = RemainOf(cal, "double_gold");
  rig.Step(60);
  const std::string after = RemainOf(cal, "double_gold");
  EXPECT_NE(before, after);
  EXPECT_TRUE(after.starts_with("0d 23:59:")) << after;
  EXPECT_EQ(cal->rebuildCount, rebuilds) << "a countdown alone rebuilds nothing";
  {
    auto dir = std::filesystem::temp_directory_path() / "tidewatch-event-calendar";
    std::filesystem::create_directories(dir);
    clientdriver::ClientDriver driver(*rig.client, {.width = 1280, .height = 720, .pictureDir = dir});
    driver.beside = [&](double) {
      engine::World::Scope ss(*rig.server);
      rig.server->Step(rig.dt);
    };
    driver.Frames(2);
    const auto picture = driver.Shot("event-calendar.png");
    std::printf("picture: %s\n", picture.string().c_str());
    EXPECT_TRUE(std::filesystem::exists(picture));
  }
  // A change of language reaches the rows and the header at the next scan.
  auto header = [&] {
    auto* t = cal->gameObject().FindChild("Header/Title");
    return t && t->GetComponent<ui::Text>() ? t->GetComponent<ui::Text>()->text : std::string("?");
  };
  EXPECT_EQ(header(), "Etkinlik Takvimi");
  {
    engine::World::Scope s(*rig.client);
    LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  }
  rig.Step(60);
  EXPECT_EQ(TitleOf(cal, "invaders"), "Invaders Raid");
  EXPECT_EQ(header(), "Event Calendar");
  {
    engine::World::Scope s(*rig.client);
    LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);
  }
  rig.Step(60);
  EXPECT_EQ(header(), "Etkinlik Takvimi");

  // Collapsed: the countdown stands still.
  cal->ToggleCollapse();
  const std::string frozen = RemainOf(cal, "double_gold");
  rig.Step(120);
  EXPECT_EQ(RemainOf(cal, "double_gold"), frozen);
  cal->ToggleCollapse();

  // Switching the key off removes its end, and with it the row.
  send([](AdminSystem& a) { a.CmdAdminSetEvent("double_gold", false, 0); });
  EXPECT_EQ(TitleOf(cal, "double_gold"), "");
  send([](AdminSystem& a) { a.CmdAdminSetEvent("invaders", false, 0); });
  send([](AdminSystem& a) { a.CmdAdminSetEventDuration("Xp_weekend", 0); });
  EXPECT_FALSE(cal->Shown()) << "nothing runs any more";
  rig.check = {};
}

}  // namespace
}  // namespace tdw
