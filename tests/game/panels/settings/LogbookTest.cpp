// The logbook: the stored document per account, ticks of the local clock, the newest fifty,
// the settings page with its pager, the stand-alone toggle through the settings window, and
// a client world logged in to a server world keeping its logbook across a restart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/panels/settings/SettingsRig.h"
#include "game/panels/common/DeferredPrefsSave.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/panels/settings/SettingsLogbookPage.h"
#include "support/PlayerWorld.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using test::SettingsWorld;

// Checks the logbook from its stored JSON text up to a client that is restarted. Entries gather in
// LogbookPanelUI, oldest first, and are written with a delay to the preferences under a key ending
// in the account number, while SettingsLogbookPage shows them newest first in pages. Doc builds
// such a stored text with the given number of entries, one tick apart, with messages from m0
// upwards. Tests that look at the disk open a second Preferences on the same file, after a flush
// or after the delay has passed.
std::string Doc(int count) {
  std::vector<LogbookPanelUI::LogEntry> list;
  for (int i = 0; i < count; ++i) list.push_back({LogbookPanelUI::FromTicks(638448111000000000 + i), "m" + std::to_string(i)});
  return LogbookPanelUI::ToJson(list);
}

TEST(Logbook, TicksAndTheStoredDocument) {
  using L = LogbookPanelUI;
  // Tick 0 is the first minute of year 1, so any offset slipping into the conversion shows here.
  EXPECT_EQ(L::Format(L::FromTicks(0), "dd.MM.yyyy HH:mm"), "01.01.0001 00:00");
  const int64_t leap = 638448111000000000;  // 2024-02-29 13:45 local
  EXPECT_EQ(L::Format(L::FromTicks(leap), "dd.MM.yyyy HH:mm"), "29.02.2024 13:45");
  // A tick is 100 ns, so 12345 of them are about 1.2 ms; the round trip must keep what the minute
  // format drops.
  EXPECT_EQ(L::ToTicks(L::FromTicks(leap + 12345)), leap + 12345);
  std::vector<L::LogEntry> list{{L::FromTicks(leap), "Merhaba \"dünya\""}};
  EXPECT_EQ(L::ToJson(list), "{\"items\":[{\"ticks\":638448111000000000,\"message\":\"Merhaba \\\"dünya\\\"\"}]}");
  std::vector<L::LogEntry> back;
  ASSERT_TRUE(L::FromJson(L::ToJson(list), back));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].message, list[0].message);
  EXPECT_EQ(back[0].time, list[0].time);
  // In turn: broken syntax, a root that is not an object, ticks given as text, and an object
  // without items. Each must give false.
  for (const char* bad : {"{not json", "[]", "{\"items\":[{\"ticks\":\"x\",\"message\":\"a\"}]}", "{}"})
    EXPECT_FALSE(L::FromJson(bad, back)) << bad;
}

TEST(Logbook, KeepsTheNewestFiftyAndLoadsLongerListsWhole) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.noGraphics = true;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  auto* log = w.CreateObject("Logbook")->AddComponent<LogbookPanelUI>();
  for (int i = 1; i <= 51; ++i) log->AddLog("not " + std::to_string(i));
  ASSERT_EQ(log->entries.size(), 50u);
  EXPECT_EQ(log->entries.front().message, "not 2") << "the 51st removed the oldest";
  log->AddLog("   ");
  EXPECT_EQ(log->entries.size(), 50u) << "blank messages are ignored";

  // A stored list of 60 loads whole and is cut at the next addition.
  w.prefs().SetString("Logbook_7", Doc(60));
  // This world has no player to supply an account, so the number is set by hand; the addition
  // below is expected under Logbook_7.
  log->loadedAccountId = 7;
  log->LoadFromPrefs(7);
  EXPECT_EQ(log->entries.size(), 60u);
  // 60 stored plus this one makes 61, which the addition cuts back to 50, with the new entry last.
  log->AddLog("yeni");
  EXPECT_EQ(log->entries.size(), 50u);
  EXPECT_EQ(log->entries.back().message, "yeni");
  // Additions are written late, so the file is current only after the flush; the fresh Preferences
  // below reads that file and not the world's memory.
  DeferredPrefsSave::Flush();
  std::vector<LogbookPanelUI::LogEntry> stored;
  ASSERT_TRUE(LogbookPanelUI::FromJson(engine::Preferences(w.prefs().File()).GetString("Logbook_7"), stored));
  EXPECT_EQ(stored.size(), 50u);
  // A document that is not JSON loads as empty.
  w.prefs().SetString("Logbook_8", "{kaput");
  // The list still holds 50 entries here, so a failed parse has to empty it and not leave account
  // 7's entries standing.
  log->LoadFromPrefs(8);
  EXPECT_TRUE(log->entries.empty());
}

TEST(Logbook, SettingsPageCountsPagesAndPagerAndOpensOnTheFirstPage) {
  SettingsWorld s;
  engine::World::Scope scope(s.w());
  auto* log = LogbookPanelUI::Instance();
  ASSERT_NE(log, nullptr);
  auto* page = s.skin()->LogbookPage()->GetComponent<SettingsLogbookPage>();
  ASSERT_NE(page, nullptr);
  // A page holds 13 rows: 13 entries fill one page, 14 need a second, and 50 need four because
  // three pages hold only 39. An empty logbook still has one page.
  struct Case {
    int entries, pages;
  } cases[] = {{0, 1}, {13, 1}, {14, 2}, {50, 4}};
  for (const Case& c : cases) {
    log->entries.clear();
    for (int i = 0; i < c.entries; ++i) log->AddLog("kayıt " + std::to_string(i + 1));
    s.window->ShowLogbook();
    EXPECT_EQ(page->PageCount(), c.pages) << c.entries;
    std::vector<engine::GameObject*> buttons;
    for (auto* b : page->pager->gameObject().children())
      if (b->activeSelf()) buttons.push_back(b);
    EXPECT_EQ(static_cast<int>(buttons.size()), c.pages);
    if (c.entries == 50) {
      // Buttons stand 26 apart and centred on 0: for four of them x is (i - 1.5) * 26, which gives
      // -39 for the first.
      const float xs[] = {-39, -13, 13, 39};
      for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ui::RectTransform::Of(buttons[i])->anchoredPosition.x, xs[i]);
    }
    if (c.entries == 0) {
      EXPECT_EQ(page->rows[0].first->text, "");
    }
    if (c.entries == 14) {
      EXPECT_EQ(page->rows[0].second->text, "kayıt 14") << "newest first";
      // The time is the moment of the test, so only the length of the format, 16 characters, can
      // be compared.
      EXPECT_EQ(page->rows[0].first->text.size(), std::string("dd.MM.yyyy HH:mm").size());
    }
    s.window->Hide();
  }
  // The shown page's button does nothing; another one loads its page.
  s.window->ShowLogbook();
  s.ClearSounds();
  // The last case left 50 entries and page 0 showing. The menu sound stands for a page load, so
  // silence means the call was ignored.
  page->GoTo(0);
  EXPECT_EQ(s.Plays("menu_open"), 0);
  page->GoTo(2);
  EXPECT_EQ(s.Plays("menu_open"), 1);
  s.Seconds(0.4);
  // Page index 2 skips 2 * 13 = 26 of the 50 entries, so its first row is number 24.
  EXPECT_EQ(page->rows[0].second->text, "kayıt 24");
  s.window->Hide();
  s.window->ShowLogbook();
  EXPECT_EQ(page->page, 0) << "the tab always opens on page 1";
  EXPECT_EQ(page->rows[0].second->text, "kayıt 50");

  // Closing during the tab's page load skips the load's follow-up (the page's Open).
  page->GoTo(1);
  s.Seconds(0.4);
  s.window->ShowGeneral();
  s.Seconds(0.4);
  s.window->ShowLogbook();
  // Hiding follows with no time in between. From a closed window the page was back on 0 at once,
  // but on a change of tab inside the open window that waits for the load, which is cut off here.
  s.window->Hide();
  s.Seconds(0.5);
  EXPECT_EQ(page->page, 1) << "not reopened on page 1";
  EXPECT_FALSE(s.skin()->LogbookPage()->activeSelf());

  // The logbook's toggle goes through the settings window.
  s.window->Hide();
  log->Toggle();
  EXPECT_TRUE(s.window->IsLogbookOpen());
  log->Toggle();
  // The second toggle closes the whole settings window, not just the logbook tab.
  EXPECT_FALSE(s.window->root->activeSelf());
}

TEST(LogbookWorld, StoredUnderTheAccountRestoredAfterRestartAndSwitched) {
  test::PlayerWorld p;
  auto scene = [](engine::World& w) { w.CreateObject("Logbook")->AddComponent<LogbookPanelUI>(); };
  // Kept as a pointer because the restart below needs it aimed at a new client.
  auto* c = &p.AddClient(42, scene);
  auto logOf = [](test::PlayerWorld::Client& cl) {
    engine::World::Scope scope(*cl.world);
    return LogbookPanelUI::Instance();
  };
  {
    engine::World::Scope scope(*c->world);
    logOf(*c)->AddLog("Birinci not");
    logOf(*c)->AddLog("İkinci not");
  }
  p.StepSeconds(1.5);
  // Opens the file anew on each call, so it shows what has reached the disk; a missing key reads
  // as an empty string.
  auto stored = [&](const std::string& key) {
    return engine::Preferences(c->world->prefs().File()).GetString(key);
  };
  EXPECT_EQ(stored("Logbook_42"), "") << "saved 2 s after the first addition";
  // 1.5 s and 0.7 s make 2.2 s, just past the delay of 2 s.
  p.StepSeconds(0.7);
  const std::string doc = stored("Logbook_42");
  EXPECT_EQ(doc.rfind("{\"items\":[{\"ticks\":", 0), 0u) << doc;
  // The closing brackets are part of the search, so this also proves that the second note is the
  // last item: the file runs oldest first.
  EXPECT_NE(doc.find("\"message\":\"İkinci not\"}]}"), std::string::npos) << doc;

  // Switching the local account writes the previous account's pending entries first.
  {
    engine::World::Scope scope(*c->world);
    logOf(*c)->AddLog("Bekleyen");
    c->localPlayer()->GetComponent<PlayerShipProfileOnline>()->accountId = 43;
    // Changing accountId alone does not touch the logbook here; this addition notices it, stores
    // account 42's list, and starts one for 43.
    logOf(*c)->AddLog("Öteki hesap");
    std::vector<LogbookPanelUI::LogEntry> first;
    // Read from the world's preferences in memory, since the file is only brought up to date by
    // the flush below.
    ASSERT_TRUE(LogbookPanelUI::FromJson(c->world->prefs().GetString("Logbook_42"), first));
    EXPECT_EQ(first.back().message, "Bekleyen");
    ASSERT_EQ(logOf(*c)->entries.size(), 1u);
    EXPECT_EQ(logOf(*c)->loadedAccountId, 43);
    DeferredPrefsSave::Flush();
  }

  // A new start of the client finds account 42's logbook again, newest first.
  p.Restart();
  c = &p.AddClient(42, scene);
  engine::World::Scope scope(*c->world);
  std::vector<std::pair<LogbookPanelUI::LocalTime, std::string>> shown;
  logOf(*c)->CopyEntriesNewestFirst(shown);
  // The three notes of account 42; the one written for account 43 must not appear among them.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].second, "Bekleyen");
  EXPECT_EQ(shown[2].second, "Birinci not");
}

}  // namespace
}  // namespace tdw
