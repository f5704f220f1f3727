// The settings window: opening, closing and switching tabs with their sounds and the page
// loading animation; its restyling (tab row, active tab, toggles, snow and rank-icon switches,
// frame-rate read-out); headless renders of the five tabs.
#include <gtest/gtest.h>

#include <string>

#include "game/data/LocalizationManager.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/panels/world_icons/RankIconWorldUI.h"
#include "game/ranking/PlayerRankOnline.h"
#include "render/SpriteRenderer.h"
#include "game/ranking/RankDefinition.h"
#include "game/panels/settings/SettingsLogbookPage.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/events/WinterSnowEffect.h"
#include "game/shell/LocalizedText.h"
#include "game/panels/settings/SettingsRig.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace tdw {
namespace {

using test::SettingsWorld;

bool Active(engine::GameObject* g) { return g && g->activeSelf(); }

TEST(SettingsWindow, OpensClosesAndSwitchesTabsWithTheirSoundsAndAnimation) {
  SettingsWorld s;
  engine::World::Scope scope(s.w());
  ASSERT_NE(s.window, nullptr);
  SettingsPanelUI& win = *s.window;
  EXPECT_FALSE(win.root->activeSelf()) << "a window active when its scene loads starts closed";
  ASSERT_NE(s.skin(), nullptr);
  auto* loading = s.skin()->loading.Get();
  ASSERT_NE(loading, nullptr);

  // Show from every tab: one open sound, General at once, no animation.
  for (int from : {0, 1, 2, 3, 4}) {
    win.Show();
    win.SelectTab(from, false);
    s.ClearSounds();
    win.Show();
    EXPECT_EQ(s.Plays("menu_open"), 1) << from;
    EXPECT_EQ(win.currentTab, 0);
    EXPECT_TRUE(Active(win.generalPage.Get())) << from;
    EXPECT_FALSE(Active(loading));
  }
  // Switching with the animation: the page shows 0.35 s later.
  s.ClearSounds();
  win.ShowSound();
  EXPECT_EQ(s.Plays("menu_open"), 1);
  EXPECT_TRUE(Active(loading));
  EXPECT_FALSE(Active(win.soundPage.Get()));
  s.Seconds(0.2);
  EXPECT_FALSE(Active(win.soundPage.Get()));
  s.Seconds(0.2);
  EXPECT_TRUE(Active(win.soundPage.Get()));
  EXPECT_FALSE(Active(loading));
  // The tab already shown does nothing.
  s.ClearSounds();
  win.ShowSound();
  EXPECT_EQ(s.Plays("menu_open"), 0);
  EXPECT_FALSE(Active(loading));
  EXPECT_TRUE(Active(win.soundPage.Get()));

  // ShowLogbook on an open window: sound and animation.
  s.ClearSounds();
  win.ShowLogbook();
  EXPECT_EQ(s.Plays("menu_open"), 1);
  EXPECT_TRUE(Active(loading));
  s.Seconds(0.4);
  EXPECT_TRUE(win.IsLogbookOpen());
  EXPECT_TRUE(Active(s.skin()->LogbookPage()));
  win.Hide();
  EXPECT_FALSE(win.IsLogbookOpen()) << "closed, although the last tab is still the logbook";
  EXPECT_EQ(win.currentTab, 4);
  // ShowLogbook on a closed window: one open sound, no animation.
  s.ClearSounds();
  win.ShowLogbook();
  EXPECT_EQ(s.Plays("menu_open"), 1);
  EXPECT_FALSE(Active(loading));
  EXPECT_TRUE(Active(s.skin()->LogbookPage()));
  EXPECT_TRUE(win.IsLogbookOpen());

  // Closing during a page load: the page stays hidden and its follow-up never runs.
  win.ShowGraphics();
  win.Hide();
  win.root->SetActive(true);  // looked at from inside
  s.Seconds(0.5);
  EXPECT_FALSE(Active(win.graphicsPage.Get()));
  win.root->SetActive(false);

  // The general page's OK button closes the window.
  win.Show();
  s.Step();
  auto* ok = win.generalPage->FindChild("OkButton")->GetComponent<ui::Button>();
  ok->Press();
  EXPECT_FALSE(win.root->activeSelf());
}

TEST(SettingsWindow, ToggleOpensAndCloses) {
  SettingsWorld s;
  engine::World::Scope scope(s.w());
  s.window->Toggle();
  EXPECT_TRUE(s.window->root->activeSelf());
  s.window->Toggle();
  EXPECT_FALSE(s.window->root->activeSelf());
}

TEST(SettingsSkin, TabRowActiveTabAndSingleBuild) {
  SettingsWorld s;
  engine::World::Scope scope(s.w());
  SettingsPanelSkin* skin = s.skin();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(SettingsPanelSkin::Apply(s.window), skin) << "a second Apply builds nothing";
  EXPECT_EQ(s.window->gameObject().GetComponents<SettingsPanelSkin>().size(), 1u);
  int logbookTabs = 0;
  for (auto* c : s.window->gameObject().children()) logbookTabs += c->name() == "Tab_Logbook";
  EXPECT_EQ(logbookTabs, 1);
  ASSERT_EQ(skin->tabs.size(), 5u);
  const float xs[] = {-308, -154, 0, 154, 308};
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(skin->tabs[i]) << i;
    auto* r = ui::RectTransform::Of(skin->tabs[i]->Owner());
    EXPECT_FLOAT_EQ(r->anchoredPosition.x, xs[i]) << i;
    EXPECT_FLOAT_EQ(r->anchoredPosition.y, -30);
  }
  skin->SetActiveTab(2);
  for (size_t i = 0; i < 5; ++i) {
    auto* img = skin->tabImages[i].Get();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->type, i == 2 ? ui::ImageType::Simple : ui::ImageType::Sliced) << i;
    EXPECT_EQ(img->sprite, i == 2 ? SettingsPanelSkin::TabActiveSprite() : SettingsPanelSkin::TabSprite()) << i;
  }
  // The logbook tab opens the logbook.
  s.window->Show();
  skin->tabs[4]->Press();
  s.Seconds(0.4);
  EXPECT_TRUE(s.window->IsLogbookOpen());
  // The frame-rate read-out: unchanged before 0.5 s, 60 at a steady 60 frames a second.
  s.window->Hide();
  s.window->Show();
  auto* fps = skin->fpsText.Get();
  ASSERT_NE(fps, nullptr);
  const std::string before = fps->text;
  s.Step(29);
  EXPECT_EQ(fps->text, before);
  s.Step(2);
  EXPECT_EQ(fps->text, "FPS: 60");
}

TEST(SettingsSkin, WithoutAGraphicsTabThereIsNoLogbookTab) {
  SettingsWorld s;
  engine::World::Scope scope(s.w());
  // A fresh window from the same scene controls, less its graphics tab.
  auto* copy = s.w().CreateObject("Window2", s.window->gameObject().parent());
  ui::RectTransform::Ensure(copy);
  copy->SetActive(false);
  auto* win = copy->AddComponent<SettingsPanelUI>();
  win->root = copy;
  auto tab = [&](const char* name) {
    auto* g = UiCopy::Copy(s.Find(name), copy, name);
    return g->GetComponent<ui::Button>();
  };
  win->generalTabButton = tab("Tab_General");
  win->controlsTabButton = tab("Tab_Keyboard");
  win->soundTabButton = tab("Tab_Sound");
  copy->SetActive(true);
  s.Step();
  SettingsPanelSkin* skin = win->skin.Get();
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->tabs.size(), 5u);
  EXPECT_FALSE(skin->tabs[3]);
  EXPECT_FALSE(skin->tabs[4]);
  EXPECT_FALSE(skin->tabImages[3]);
  EXPECT_FALSE(skin->tabImages[4]);
  const float xs[] = {-154, 0, 154};
  for (size_t i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(ui::RectTransform::Of(skin->tabs[i]->Owner())->anchoredPosition.x, xs[i]) << i;
}

TEST(SettingsSkin, TogglesKeepTheirLabelAndTheSettingSwitchesAreBound) {
  SettingsWorld s;
  engine::World::Scope scope(s.w());
  s.window->Show();
  s.window->SelectTab(3, false);  // the graphics page, where the snow and rank-icon switches are
  s.Step();
  // "VsyncToggle" came with its own "LabelTMP": the restyle kept its text.
  auto* vsync = s.Find("VsyncToggle");
  ASSERT_NE(vsync, nullptr);
  auto* vsyncLabel = vsync->FindChild("LabelTMP")->GetComponent<ui::Text>();
  EXPECT_EQ(vsyncLabel->text, "Dikey Senkron (Vsync)");
  int labels = 0;
  for (auto* c : vsync->children()) labels += c->name() == "LabelTMP";
  EXPECT_EQ(labels, 1);
  // A toggle without one got a new label with its old text.
  auto* sea = s.Find("Sea2DToggle");
  ASSERT_NE(sea->FindChild("LabelTMP"), nullptr);
  EXPECT_EQ(sea->FindChild("LabelTMP")->GetComponent<ui::Text>()->text, "2D");
  EXPECT_FALSE(sea->FindChild("Label")->activeSelf());

  struct Case {
    const char* name;
    const char* pref;
    bool (*read)();
    const char* label;
    const char* key;
    const char* english;
  } cases[] = {{"SnowToggle", "Snow_Enabled", &WinterSnowEffect::Enabled, "Kış etkinliğinde kar yağsın",
                "SETTINGS_SNOW_TOGGLE", "Let it snow during the winter event"},
               {"RankIconSetToggle", "RankIconSet_New", &RankDefinition::UseNewIcons, "Yeni rütbe ikonlarını kullan",
                "SETTINGS_RANK_ICONS_TOGGLE", "Use the new rank icons"}};
  for (const Case& c : cases) {
    auto* g = s.Find(c.name);
    ASSERT_NE(g, nullptr) << c.name;
    auto* t = g->GetComponent<ui::Toggle>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isOn()) << "both default to on";
    EXPECT_EQ(t->group(), nullptr);
    // Only its own key: the copied vsync label's key is gone.
    const auto keys = g->GetComponentsInChildren<LocalizedText>(true);
    ASSERT_EQ(keys.size(), 1u) << c.name;
    EXPECT_EQ(keys[0]->key, c.key);
    auto* label = g->FindChild("LabelTMP")->GetComponent<ui::Text>();
    EXPECT_EQ(label->text, c.label);
    t->SetIsOn(false);
    EXPECT_FALSE(c.read());
    EXPECT_EQ(engine::Preferences(s.w().prefs().File()).GetInt(c.pref, 1), 0) << "stored and saved";
    t->SetIsOn(true);
    EXPECT_TRUE(c.read());
    // A language change re-texts the copy's label with its own key.
    auto* loc = LocalizationManager::Instance();
    ASSERT_NE(loc, nullptr);
    loc->SetLanguage(GameLanguage::English);
    s.Step();
    EXPECT_EQ(label->text, c.english);
    loc->SetLanguage(GameLanguage::Turkish);
    s.Step();
    EXPECT_EQ(label->text, c.label);
  }
  // The graphics page's headers follow the language too.
  auto header = [&s](const char* name) { return s.Find(name)->GetComponent<ui::Text>()->text; };
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  s.Step();
  EXPECT_EQ(header("Title_Snow"), "Snow effect");
  EXPECT_EQ(header("Title_RankIcons"), "Rank icons");
  LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);
  s.Step();
  EXPECT_EQ(header("Title_Snow"), "Kar Efekti");
}

// The rank-icon switch redraws the rank icons already over the ships.
TEST(SettingsSkin, TheRankIconSwitchRedrawsTheLiveIcons) {
  SettingsWorld s;
  engine::World::Scope scope(s.w());
  // The shipped tier table: tier 19 has an old and a new icon.
  ASSERT_TRUE(RankDatabase::EnsureLoaded(s.w()));
  engine::GameObject* ship = s.w().CreateObject("Ship");
  ship->AddComponent<PlayerRankOnline>()->rankId = 19;
  auto* icon = s.w().CreateObject("RankIcon", ship)->AddComponent<render::SpriteRenderer>()->gameObject().AddComponent<RankIconWorldUI>();
  s.Step(2);
  ASSERT_NE(icon->iconRenderer->sprite, nullptr);
  const auto newSet = icon->iconRenderer->sprite;
  const int before = icon->refreshes;
  auto* toggle = s.Find("RankIconSetToggle")->GetComponent<ui::Toggle>();
  ASSERT_TRUE(toggle->isOn());
  toggle->SetIsOn(false);
  EXPECT_EQ(icon->refreshes, before + 1) << "redrawn once, at once";
  EXPECT_NE(icon->iconRenderer->sprite, newSet) << "the old set";
  toggle->SetIsOn(true);
  EXPECT_EQ(icon->refreshes, before + 2);
  EXPECT_EQ(icon->iconRenderer->sprite->name, newSet->name) << "the new set again";
}

TEST(SettingsRender, AllFiveTabsToPng) {
  SettingsWorld s;
  engine::World::Scope scope(s.w());
  auto* logbook = LogbookPanelUI::Instance();
  ASSERT_NE(logbook, nullptr);
  for (int i = 0; i < 16; ++i) logbook->AddLog("Deneme notu " + std::to_string(i + 1));
  const char* files[] = {"settings_general.png", "settings_keyboard.png", "settings_sound.png",
                         "settings_graphics.png", "settings_logbook.png"};
  s.window->Show();
  for (int tab = 0; tab < 5; ++tab) {
    s.window->SelectTab(tab, false);
    s.Step(2);
    EXPECT_TRUE(s.Picture(files[tab])) << files[tab];
  }
}

}  // namespace
}  // namespace tdw
