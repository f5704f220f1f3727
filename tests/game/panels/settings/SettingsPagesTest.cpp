// The settings pages: key bindings (rows, rebinding, refusals, defaults, the Boarding row),
// the sound page, the graphics page and the interface scale; headless renders of the three
// pages and of the login screen at 150 %.
#include <gtest/gtest.h>

#include <string>

#include "game/panels/settings/SettingsRig.h"
#include "audio/AudioSource.h"
#include "game/common/SceneNames.h"
#include "game/common/SettingsSoundUI.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/panels/settings/SettingsGraphicsUI.h"
#include "game/panels/settings/UiScaleManager.h"
#include "game/shell/AudioManager.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/ScreenFrameManager.h"
#include "game/shell/SeaCameraController.h"
#include "game/shell/SeaVisualMode.h"
#include "render/Input.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace tdw {
namespace {

using render::Key;
using test::SettingsWorld;

// Drives the settings window as a player would and checks what the pages show, what they store and
// what the rest of the game then does. Pages opens the window in a game world, lets the key, sound
// and graphics pages each start once, and returns to the key page, so later lookups find them all.
// The tests act through buttons, toggles, sliders and queued input, and a Step is needed before
// queued input counts. Stored values are read from the world's preferences, or from a second
// Preferences on the file where saving itself matters. The UI scale tests boot UiScaleManager
// themselves.
struct Pages : SettingsWorld {
  Pages() {
    engine::World::Scope scope(w());
    LocalizationManager::Boot(w());
    window->Show();
    for (int tab : {1, 2, 3}) {  // every page starts once
      window->SelectTab(tab, false);
      Step();
    }
    window->SelectTab(1, false);
    Step();
  }
  // The argument true lets these lookups find pages that are hidden; the sound and graphics tests
  // fetch theirs while the key page is showing.
  SettingsControlsUI* keys() const { return w().FindObjectOfType<SettingsControlsUI>(true); }
  SettingsSoundUI* sound() const { return w().FindObjectOfType<SettingsSoundUI>(true); }
  SettingsGraphicsUI* graphics() const { return w().FindObjectOfType<SettingsGraphicsUI>(true); }
  engine::World& w() const { return *world; }
  int Row(std::string_view action) const {
    auto& rows = keys()->rows;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].actionId == action) return static_cast<int>(i);
    return -1;
  }
  // The action must have a row: Row answers -1 for an unknown one, and that is no valid index
  // after the cast. Bind has the same condition.
  std::string Label(std::string_view action) const { return keys()->rows[static_cast<size_t>(Row(action))].buttonText->text; }
  // Clicks the row's button, lets the frame of the click pass, then presses the keys.
  void Bind(std::string_view action, std::initializer_list<Key> press) {
    keys()->rows[static_cast<size_t>(Row(action))].button->Press();
    auto& in = render::Input::Of(w());
    in.QueueKey(Key::Y, true);  // the frame of the click: ignored
    Step();
    in.QueueKey(Key::Y, false);
    // All keys are queued before a single step, so they go down in the same frame; the releases
    // get a step of their own, so the next call starts with no key held.
    for (Key k : press) in.QueueKey(k, true);
    Step();
    for (Key k : press) in.QueueKey(k, false);
    Step();
  }
  // Gives an empty string for a key that is missing, and also for one stored as a number.
  std::string Stored(const std::string& key) const { return w().prefs().GetString(key); }
};

TEST(KeyBindingPage, RowsCarryTheReadersDefaultsAndTheBoardingRowIsAddedOnce) {
  Pages p;
  engine::World::Scope scope(p.w());
  struct Action {
    const char* id;
    Key key;
  } table[] = {{"MoveUp", Key::W},        {"MoveDown", Key::S},      {"MoveLeft", Key::A},      {"MoveRight", Key::D},
               {"CenterShip", Key::Space}, {"Attack", Key::F},        {"CancelAttack", Key::PageUp},
               {"Repair", Key::Q},        {"AmmoPanel", Key::B},     {"HarpoonPanel", Key::H},  {"QuestTracker", Key::T},
               {"MapChange", Key::G},     {"Boarding", Key::R},      {"Hotbar1", Key::Keypad1}, {"Hotbar2", Key::Keypad2},
               {"Hotbar3", Key::Keypad3}, {"Hotbar4", Key::Keypad4}, {"Hotbar5", Key::Keypad5}, {"Hotbar6", Key::Keypad6},
               {"Hotbar7", Key::Keypad7}, {"Hotbar8", Key::Keypad8}, {"Hotbar9", Key::Keypad9}};
  // Equal counts, together with each id being found below, mean that the page has exactly these 22
  // rows and no others.
  ASSERT_EQ(p.keys()->rows.size(), std::size(table));
  for (const Action& a : table) {
    const int i = p.Row(a.id);
    ASSERT_GE(i, 0) << a.id;
    EXPECT_EQ(p.keys()->rows[static_cast<size_t>(i)].defaultKey, a.key) << a.id;
    // Nothing is stored yet, so each button must show its default key.
    EXPECT_EQ(p.Label(a.id), render::KeyName(a.key)) << a.id;
  }
  auto* right = p.Find("ControlsContentRight");
  auto* boarding = right->FindChild("BoardingRow");
  ASSERT_NE(boarding, nullptr);
  auto* mapRow = p.keys()->rows[static_cast<size_t>(p.Row("MapChange"))].button->gameObject().parent();
  // The boarding row sits one row height, 38, below the map row; y grows upwards, hence the minus.
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(boarding)->anchoredPosition.y, ui::RectTransform::Of(mapRow)->anchoredPosition.y - 38);
  EXPECT_GE(ui::RectTransform::Of(right)->sizeDelta.y, 88);
  // The row exists already, so this second call must add neither an object nor an entry in rows.
  p.keys()->EnsureBoardingRow();
  int boardingRows = 0;
  for (auto* c : right->children()) boardingRows += c->name() == "BoardingRow";
  EXPECT_EQ(boardingRows, 1);
  EXPECT_EQ(p.keys()->rows.size(), std::size(table));
}

TEST(KeyBindingPage, RebindsRefusesKeysInUseAndResets) {
  Pages p;
  engine::World::Scope scope(p.w());
  // A click waits with "..."; the click's own frame is ignored; the next key binds.
  p.keys()->rows[static_cast<size_t>(p.Row("Attack"))].button->Press();
  EXPECT_EQ(p.Label("Attack"), "...");
  // Presses the button of a row that is already waiting; it goes on waiting and takes J. Y,
  // pressed in the click's frame, must not be bound.
  p.Bind("Attack", {Key::J});
  EXPECT_EQ(p.Label("Attack"), "J");
  // The new key is answered although the test does not clear the cache.
  EXPECT_EQ(SettingsControlsUI::GetSavedKey("Attack", Key::F), Key::J);
  // Read from the file with no flush in between, so a rebinding is saved at once.
  EXPECT_EQ(engine::Preferences(p.w().prefs().File()).GetString("KeyBind_Attack"), "J") << "stored and saved";

  // A key that another row shows is refused: notice, logbook, warning; nothing stored.
  auto* notice = p.w().FindObjectOfType<RewardMessageUI>(true);
  ASSERT_NE(notice, nullptr);
  // Counted beforehand, so that notices shown earlier do not matter, only the one this refusal
  // adds.
  const size_t shownBefore = notice->shown.size();
  // G is the default of MapChange and is stored nowhere, so the check for keys in use has to go by
  // what the rows show and not by the preferences.
  p.Bind("Attack", {Key::G});
  EXPECT_EQ(p.Label("Attack"), "J");
  EXPECT_EQ(p.Stored("KeyBind_Attack"), "J");
  ASSERT_EQ(notice->shown.size(), shownBefore + 1);
  EXPECT_NE(notice->shown.back().find("(G)"), std::string::npos) << notice->shown.back();
  EXPECT_EQ(LogbookPanelUI::Instance()->entries.back().message, notice->shown.back());
  EXPECT_TRUE(p.w().LogContains("(G)"));

  // The waiting row's own key is accepted.
  p.Bind("Attack", {Key::J});
  EXPECT_EQ(p.Label("Attack"), "J");
  // The buttons a click on the sea sails with are refused with the reason (the same click
  // would sail the ship and end the repair it asked for); the middle button binds.
  auto click = [&](int button) {
    // Works like Bind but with a mouse button: the first step lets the frame of the click pass,
    // the next one delivers the button to the waiting row, and the last one its release.
    p.keys()->rows[static_cast<size_t>(p.Row("Repair"))].button->Press();
    p.Step();
    render::Input::Of(p.w()).QueueMouseButton(button, true);
    p.Step();
    render::Input::Of(p.w()).QueueMouseButton(button, false);
    p.Step();
  };
  for (int button : {0, 1}) {
    const size_t before = notice->shown.size();
    click(button);
    // Repair was never bound, so a refusal must leave no entry behind, and the label goes back
    // from the dots to the default.
    EXPECT_FALSE(p.w().prefs().HasKey("KeyBind_Repair")) << "button " << button;
    EXPECT_EQ(p.Label("Repair"), SettingsControlsUI::KeyToDisplay(p.keys()->rows[static_cast<size_t>(p.Row("Repair"))].defaultKey));
    ASSERT_EQ(notice->shown.size(), before + 1) << "button " << button;
    EXPECT_NE(notice->shown.back().find("(Mouse" + std::to_string(button) + ") gemiyi yürütür"), std::string::npos)
        << notice->shown.back();
  }
  click(2);
  EXPECT_EQ(p.Stored("KeyBind_Repair"), "Mouse2");

  // Of two keys down in one frame the lower-numbered binds.
  p.Bind("CenterShip", {Key::Z});
  // Gives up W, as the line before gave up Space; while another row still showed one of them, that
  // key would be refused below.
  p.Bind("MoveUp", {Key::X});
  // Space is number 32 and W is 119, counting on from A at 97, so Space is bound although W was
  // queued first.
  p.Bind("Attack", {Key::W, Key::Space});
  EXPECT_EQ(p.Stored("KeyBind_Attack"), "Space");

  // The camera pans with the new key from the next frame on, and no longer with W.
  auto* cam = p.w().FindObjectOfType<SeaCameraController>();
  ASSERT_NE(cam, nullptr);
  auto camY = [&] { return cam->transform().position().y; };
  auto hold = [&](Key k) {
    // Returns how far the camera moved in y over five frames with the key down and one after its
    // release, so that a following call starts with the key up.
    const float before = camY();
    render::Input::Of(p.w()).QueueKey(k, true);
    p.Step(5);
    render::Input::Of(p.w()).QueueKey(k, false);
    p.Step();
    return camY() - before;
  };
  EXPECT_GT(hold(Key::X), 0.0f);
  // W belongs to no row any more, so the camera must not move at all.
  EXPECT_FLOAT_EQ(hold(Key::W), 0.0f);

  // Defaults remove the rows' bindings only.
  p.w().prefs().SetString("KeyBind_Unlisted", "K");
  // KeyBind_Unlisted has no row, so a reset that wiped every key with this prefix would fail
  // below.
  p.keys()->ResetDefaults();
  for (const char* a : {"Attack", "Repair", "CenterShip", "MoveUp"}) EXPECT_FALSE(p.w().prefs().HasKey(std::string("KeyBind_") + a)) << a;
  EXPECT_EQ(p.Stored("KeyBind_Unlisted"), "K");
  EXPECT_EQ(p.Label("Attack"), "F");
  // The reader must follow too: an answer of Space left in the cache would keep the old key
  // working until the cache is cleared.
  EXPECT_EQ(SettingsControlsUI::GetSavedKey("Attack", Key::F), Key::F);
}

TEST(SoundPage, WritesNothingWhenMadeAndEverythingOnAChange) {
  Pages p;
  engine::World::Scope scope(p.w());
  auto* s = p.sound();
  ASSERT_NE(s, nullptr);
  // The page has already started in the constructor of Pages, so setting up its controls must not
  // count as a change by the player.
  for (const char* k : {"Sound_EffectsOn", "Sound_AmbienceOn", "Sound_EffectsVolume", "Sound_AmbienceVolume"})
    EXPECT_FALSE(p.w().prefs().HasKey(k)) << k;
  EXPECT_TRUE(s->effectsToggle->isOn());
  EXPECT_TRUE(s->ambienceToggle->isOn());
  EXPECT_FLOAT_EQ(s->effectsVolumeSlider->value(), 1);
  EXPECT_FLOAT_EQ(s->ambienceVolumeSlider->value(), 1);
  s->ambienceVolumeSlider->SetValue(0.25f);
  s->effectsToggle->SetIsOn(false);
  // Each fallback differs from the expected value, so a key missing from the file fails instead of
  // passing by default. Only two controls were changed, yet all four values must be there.
  engine::Preferences disk(p.w().prefs().File());
  EXPECT_EQ(disk.GetInt("Sound_EffectsOn", 1), 0);
  EXPECT_EQ(disk.GetInt("Sound_AmbienceOn", 0), 1);
  EXPECT_FLOAT_EQ(disk.GetFloat("Sound_EffectsVolume", 0), 1);
  EXPECT_FLOAT_EQ(disk.GetFloat("Sound_AmbienceVolume", 0), 0.25f);
  // The change must also reach the playing sources at once: the volume goes to the ambience
  // source, while switching effects off mutes theirs.
  if (auto* m = AudioManager::Instance()) {
    EXPECT_FLOAT_EQ(m->ambianceSource->volume(), 0.25f);
    EXPECT_TRUE(m->effectsSource->mute());
  } else {
    // Without this branch a missing audio manager would silently skip the two checks above.
    ADD_FAILURE() << "the game scene has its audio manager";
  }
  // Brings the sound page to the front before its OK button is pressed, which closes the whole
  // window.
  p.window->SelectTab(2, false);
  s->okButton->Press();
  EXPECT_FALSE(p.window->root->activeSelf());
}

// The screen frames are offered only where their size fits the screen; the frame in force
// stays offered on a smaller screen, so that the choice shown is the one made.
TEST(GraphicsPage, OffersTheScreenFramesThatFitTheScreen) {
  Pages p;
  engine::World::Scope scope(p.w());
  auto* g = p.graphics();
  ASSERT_NE(g, nullptr);
  auto* frames = ScreenFrameManager::Instance();
  ASSERT_NE(frames, nullptr);
  // Lists the visible choices in a fixed order, from full screen up to the largest frame. Some
  // members are named differently from their objects: resolution1280x720 is Resolution_1280x1024,
  // resolution1600x900 is Resolution_1680x1050 and resolution1920x1080 is Resolution_2475x1575, so
  // the comparison goes by object name.
  const auto offered = [&] {
    std::vector<std::string> names;
    for (ui::Toggle* t : {g->resolutionMaximum.Get(), g->resolution1024x768.Get(), g->resolution1280x720.Get(),
                          g->resolution1600x900.Get(), g->resolution1920x1080.Get()})
      if (t && t->Owner()->activeInHierarchy()) names.push_back(t->Owner()->name());
    return names;
  };
  const auto reopen = [&](int width, int height) {
    render::Screen::Of(p.w()).width = width;
    render::Screen::Of(p.w()).height = height;
    // Leaves the graphics tab and comes back, so the page is shown anew with the screen size just
    // set.
    p.window->SelectTab(1, false);
    p.Step();
    p.window->SelectTab(3, false);
    p.Step();
  };
  struct Case {
    int width, height;
    std::vector<std::string> names;
  };
  // Both sides have to fit. On 1280x720 even 1024x768 is left out, as 768 is more than 720; on
  // 1920x1080 the frame of 1680x1050 still fits and 2475x1575 does not. Full screen is offered on
  // each.
  const Case cases[] = {
      {1920, 1080, {"Resolution_Maximum", "Resolution_1024x768", "Resolution_1280x1024", "Resolution_1680x1050"}},
      {1280, 720, {"Resolution_Maximum"}},
      {2560, 1600, {"Resolution_Maximum", "Resolution_1024x768", "Resolution_1280x1024", "Resolution_1680x1050", "Resolution_2475x1575"}},
  };
  for (const Case& c : cases) {
    reopen(c.width, c.height);
    EXPECT_EQ(offered(), c.names) << c.width << "x" << c.height;
  }
  // Frame 3 is 2475x1575, too large for the 1920x1080 screen set next, so it is offered only
  // because it is in force.
  frames->ApplyFrame(3);
  reopen(1920, 1080);
  EXPECT_EQ(offered().back(), "Resolution_2475x1575") << "the frame in force";
  // Back to full screen, so that the picture is not taken with the oversized frame applied.
  frames->ApplyFrame(ScreenFrameManager::FullscreenIndex);
  reopen(1920, 1080);
  EXPECT_TRUE(p.Picture("graphics-page-1920.png"));
  EXPECT_EQ(SettingsGraphicsUI::FrameSize("1680x1050"), (std::optional<std::pair<int, int>>{{1680, 1050}}));
  // A label that holds no size gives no value instead of a made-up pair.
  EXPECT_EQ(SettingsGraphicsUI::FrameSize("Maksimum"), std::nullopt);
}

TEST(GraphicsPage, FreshValuesFrameRateAndServices) {
  Pages p;
  engine::World::Scope scope(p.w());
  auto* g = p.graphics();
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->fpsLimitToggle->isOn());
  // The slider has its value even while the limit is off; the target rate is then -1 and not 144.
  EXPECT_FLOAT_EQ(g->fpsLimitSlider->value(), 144);
  EXPECT_FALSE(g->vsyncToggle->isOn());
  EXPECT_FLOAT_EQ(g->panSpeedSlider->value(), 1);
  EXPECT_TRUE(g->sea2DToggle->isOn());
  EXPECT_FALSE(g->sea3DToggle->isOn());
  EXPECT_TRUE(g->fogOnToggle->isOn());
  EXPECT_FALSE(g->fogOffToggle->isOn());
  ASSERT_NE(ScreenFrameManager::Instance(), nullptr);
  EXPECT_TRUE(g->resolutionMaximum->isOn()) << "full screen";
  // Creating the page wrote the frame-rate values and the pan speed once.
  engine::Preferences disk(p.w().prefs().File());
  // The fallback -1 is none of the expected values, so a key that was not written shows up as a
  // failure.
  EXPECT_EQ(disk.GetInt("Graphics_FpsLimitEnabled", -1), 0);
  EXPECT_EQ(disk.GetInt("Graphics_FpsLimit", -1), 144);
  EXPECT_EQ(disk.GetInt("Graphics_Vsync", -1), 0);
  EXPECT_FLOAT_EQ(disk.GetFloat("Camera_Pan_Speed_Multiplier", -1), 1);
  EXPECT_EQ(p.w().targetFrameRate(), -1) << "no limit on a desktop";

  // With the limit on, the slider's value holds on both kinds of device. With it off, a phone is
  // still held at 60, while a desktop gets -1 for no limit.
  struct Rate {
    bool on;
    int limit;
    bool phone;
    int want;
  } rates[] = {{false, 144, false, -1}, {false, 144, true, 60}, {true, 90, false, 90}, {true, 90, true, 90}};
  for (const Rate& r : rates) EXPECT_EQ(SettingsGraphicsUI::TargetFrameRate(r.on, r.limit, r.phone), r.want);
  g->fpsLimitToggle->SetIsOn(true);
  g->fpsLimitSlider->SetValue(75);
  // Both changes act at once, without closing the page; the slider's 75 counts because the toggle
  // was turned on first.
  EXPECT_EQ(p.w().targetFrameRate(), 75);
  EXPECT_EQ(g->fpsLimitText->text, "75");
  EXPECT_EQ(p.Stored("Graphics_FpsLimit"), "");  // an integer, read below
  EXPECT_EQ(p.w().prefs().GetInt("Graphics_FpsLimit"), 75);
  EXPECT_EQ(p.w().prefs().GetInt("Graphics_FpsLimitEnabled"), 1);

  // Only a toggle that turns on calls its service.
  g->sea3DToggle->SetIsOn(true);
  EXPECT_TRUE(SeaVisualMode::Is3D());
  g->sea3DToggle->SetIsOn(false);
  EXPECT_TRUE(SeaVisualMode::Is3D()) << "turning off calls nothing";
  g->fogOffToggle->SetIsOn(true);
  EXPECT_FALSE(FogOfWar::Enabled());
  g->fogOffToggle->SetIsOn(false);
  // Clearing the off toggle does not bring the fog back, because only a toggle that turns on calls
  // its service.
  EXPECT_FALSE(FogOfWar::Enabled());

  // The pan label, and the labels after a language change: at once while shown, else at
  // the next showing.
  g->panSpeedSlider->SetValue(3);
  EXPECT_EQ(g->panSpeedText->text, "Kaydırma Hızı: x3");
  EXPECT_FLOAT_EQ(p.w().prefs().GetFloat("Camera_Pan_Speed_Multiplier"), 3);
  auto* loc = LocalizationManager::Instance();
  ASSERT_NE(loc, nullptr);
  // Looks the label up on each call, so it reads the text as it stands after each language change.
  auto vsyncLabel = [&] { return g->vsyncToggle->gameObject().FindChild("LabelTMP")->GetComponent<ui::Text>()->text; };
  p.window->SelectTab(3, false);
  loc->SetLanguage(GameLanguage::English);
  EXPECT_EQ(vsyncLabel(), "Vertical sync (Vsync)");
  EXPECT_EQ(g->panSpeedText->text, "Panning speed: x3");
  p.window->SelectTab(1, false);
  loc->SetLanguage(GameLanguage::Turkish);
  EXPECT_EQ(vsyncLabel(), "Vertical sync (Vsync)") << "hidden: unchanged";
  p.window->SelectTab(3, false);
  EXPECT_EQ(vsyncLabel(), "Dikey Senkron (Vsync)");
}

TEST(GraphicsPage, StoredValuesOutOfRangeAreBroughtIn) {
  auto dir = std::make_shared<test::TempDir>();
  {
    // Written and saved before the world exists, in the directory it will use, so that the page
    // meets these values when it first starts.
    engine::Preferences prefs(dir->path() / "preferences.txt");
    prefs.SetInt("Graphics_FpsLimit", 500);
    prefs.SetFloat("Camera_Pan_Speed_Multiplier", 20);
    ASSERT_TRUE(prefs.Save());
  }
  // Takes the prepared directory instead of making its own, so the world reads the file just
  // saved.
  SettingsWorld s(dir);
  engine::World::Scope scope(s.w());
  s.window->Show();
  s.window->SelectTab(3, false);
  s.Step();
  auto* g = s.w().FindObjectOfType<SettingsGraphicsUI>(true);
  EXPECT_FLOAT_EQ(g->fpsLimitSlider->value(), 240);
  EXPECT_FLOAT_EQ(g->panSpeedSlider->value(), 10);
  // The limits are 240 for the rate and 10 for the pan speed. The corrected values go back into
  // the preferences as well, so 500 and 20 do not stay there for other readers.
  EXPECT_EQ(s.w().prefs().GetInt("Graphics_FpsLimit"), 240);
  EXPECT_FLOAT_EQ(s.w().prefs().GetFloat("Camera_Pan_Speed_Multiplier"), 10);
}

TEST(UiScale, ClampTable) {
  struct Case {
    int in, out;
  } cases[] = {{137, 135}, {138, 140}, {52, 50}, {53, 55}, {20, 50}, {500, 200}, {-10, 50}, {100, 100}};
  // Rounds to the nearest 5 and keeps the result within 50 to 200: 137 / 5 is 27.4, so 27 * 5 =
  // 135, while 138 / 5 is 27.6 and gives 140.
  for (const Case& c : cases) EXPECT_EQ(UiScaleManager::Clamp(c.in), c.out) << c.in;
}

TEST(UiScale, AWorldWithoutAGraphicsDeviceHasNoServiceButStoresThePercentage) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.batchMode = true;
  o.noGraphics = true;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  UiScaleManager::Boot(w);
  // Callers must expect null from Instance here, even after Boot; the static Percent and
  // SetPercent go on working from the preferences alone.
  EXPECT_EQ(UiScaleManager::Instance(), nullptr);
  EXPECT_EQ(UiScaleManager::Percent(), 100);
  UiScaleManager::SetPercent(137);
  // The stored number is already rounded, 135 for 137, and not only the one that Percent returns.
  EXPECT_EQ(w.prefs().GetInt("UI_Scale"), 135);
  EXPECT_EQ(UiScaleManager::Percent(), 135);
}

TEST(UiScale, ScalesRootScreenCanvasesFromTheirOwnValues) {
  SettingsWorld s;
  engine::World::Scope scope(s.w());
  UiScaleManager::Boot(s.w());
  ASSERT_NE(UiScaleManager::Instance(), nullptr);
  auto canvas = [&](const char* name, ui::ScaleMode mode) {
    auto* c = ui::CreateCanvas(s.w(), name);
    auto* scaler = c->gameObject().GetComponent<ui::CanvasScaler>();
    // Adds a scaler only if the canvas came without one. The values set next are the canvas's own,
    // from which each percentage is worked out.
    if (!scaler) scaler = c->gameObject().AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = mode;
    scaler->scaleFactor = 1;
    scaler->referenceResolution = {1920, 1080};
    scaler->screenMatchMode = ui::ScreenMatchMode::MatchWidthOrHeight;
    return scaler;
  };
  auto* pixel = canvas("PixelCanvas", ui::ScaleMode::ConstantPixelSize);
  auto* screen = canvas("ScreenCanvas", ui::ScaleMode::ScaleWithScreenSize);
  // Same mode and values as PixelCanvas, so only its name can keep it from being scaled.
  auto* touch = canvas("MobileControlsCanvas", ui::ScaleMode::ConstantPixelSize);
  auto* worldSpace = canvas("WorldCanvas", ui::ScaleMode::ConstantPixelSize);
  worldSpace->gameObject().GetComponent<ui::Canvas>()->renderMode = ui::RenderMode::WorldSpace;
  // A canvas below another one. Its root is scaled already, so scaling it too would enlarge its
  // content twice.
  auto* nestedObj = ui::CreateUiObject(s.w(), "Nested", &pixel->gameObject());
  nestedObj->AddComponent<ui::Canvas>();
  auto* nested = nestedObj->AddComponent<ui::CanvasScaler>();
  UiScaleManager::SetPercent(150);
  EXPECT_FLOAT_EQ(pixel->scaleFactor, 1.5f);
  // Here the reference shrinks instead: 1920 / 1.5 = 1280 and 1080 / 1.5 = 720. Fewer units across
  // the same screen make everything on it larger.
  EXPECT_NEAR(screen->referenceResolution.x, 1280, 1e-3);
  EXPECT_NEAR(screen->referenceResolution.y, 720, 1e-3);
  EXPECT_EQ(screen->screenMatchMode, ui::ScreenMatchMode::Expand);
  for (auto* kept : {touch, worldSpace, nested}) EXPECT_FLOAT_EQ(kept->scaleFactor, 1) << kept->gameObject().name();
  EXPECT_EQ(engine::Preferences(s.w().prefs().File()).GetInt("UI_Scale"), 150);
  UiScaleManager::SetPercent(100);
  // Back to exactly 1: each change starts from the canvas's own value and not from the last
  // result, so changes do not pile up.
  EXPECT_FLOAT_EQ(pixel->scaleFactor, 1);
  EXPECT_NEAR(screen->referenceResolution.x, 1920, 1e-3);
  // A canvas made later is scaled within a second.
  UiScaleManager::SetPercent(120);
  auto* later = canvas("Later", ui::ScaleMode::ConstantPixelSize);
  // No call announces the new canvas, so the wait has to be longer than the one second within
  // which it is picked up.
  s.Seconds(1.1);
  EXPECT_FLOAT_EQ(later->scaleFactor, 1.2f);
  UiScaleManager::SetPercent(100);
}

TEST(UiScale, SliderOnTheGraphicsPageAppliesOnReleaseAndTheButtonsStep) {
  Pages p;
  engine::World::Scope scope(p.w());
  UiScaleManager::Boot(p.w());
  p.window->SelectTab(3, false);
  // Gives the service time to put its slider, texts and buttons on the graphics page, where they
  // are looked up below.
  p.Seconds(1.1);
  auto* m = UiScaleManager::Instance();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->SettingsSlider(), nullptr);
  for (const char* name : {"UiScaleSlider", "UiScaleTitle", "UiScaleValue", "UiScaleHint", "UiScaleMinus", "UiScalePlus"})
    EXPECT_NE(p.Find(name), nullptr) << name;
  EXPECT_EQ(m->valueText->text, "%100");
  EXPECT_EQ(UiScaleManager::Fmt(100), "%100");
  EXPECT_EQ(m->titleText->text, "Arayüz Boyutu");
  // Dragging: the read-out follows at once; the scale changes after release.
  auto& in = render::Input::Of(p.w());
  // The mouse button is held down so that the slider's change counts as a drag in progress.
  in.QueueMouseButton(0, true);
  p.Step();
  // The slider counts steps of 5 from 50, so 12 stands for 50 + 12 * 5 = 110.
  m->SettingsSlider()->SetValue(12);
  EXPECT_EQ(m->valueText->text, "%110");
  p.Step(3);
  // Several frames have passed with the button still down, and the scale must not have moved; the
  // slider would otherwise be resized under the pointer.
  EXPECT_EQ(UiScaleManager::Percent(), 100);
  render::Input::Of(p.w()).QueueMouseButton(0, false);
  p.Step(2);
  EXPECT_EQ(UiScaleManager::Percent(), 110);
  // The buttons.
  struct Step {
    int from, delta, to;
  } steps[] = {{200, +5, 200}, {50, -5, 50}, {100, -5, 95}};
  // At 200 and at 50 a further step outwards changes nothing; from 100 a step of -5 gives 95.
  for (const Step& st : steps) {
    UiScaleManager::SetPercent(st.from);
    UiScaleManager::Nudge(st.delta);
    EXPECT_EQ(UiScaleManager::Percent(), st.to) << st.from;
  }
  // The last case left 95, and (95 - 50) / 5 = 9: the slider follows a change that did not come
  // from dragging it.
  EXPECT_FLOAT_EQ(m->SettingsSlider()->value(), 9);
  p.Find("UiScalePlus")->GetComponent<ui::Button>()->Press();
  EXPECT_EQ(UiScaleManager::Percent(), 100);
  EXPECT_EQ(m->valueText->text, "%100");
}

TEST(SettingsRender, PagesAndTheLoginScreenAtOneAndAHalfToPng) {
  Pages p;
  engine::World::Scope scope(p.w());
  UiScaleManager::Boot(p.w());
  p.Seconds(1.1);
  // Tabs are numbered from 1, so the first entry is only a filler and is never used.
  const char* files[] = {"", "pages_keyboard.png", "pages_sound.png", "pages_graphics.png"};
  for (int tab : {1, 2, 3}) {
    p.window->SelectTab(tab, false);
    p.Step(2);
    // Only the success of the rendering is checked; the picture itself is left for a person to
    // look at.
    EXPECT_TRUE(p.Picture(files[tab]));
  }
  UiScaleManager::SetPercent(150);
  // The percentage is set before the login scene is loaded, so it has to apply to canvases that
  // did not exist when it was chosen.
  ASSERT_TRUE(p.w().LoadSceneImmediate(kLoginSceneName));
  p.Step(3);
  EXPECT_TRUE(p.Picture("login_150.png"));
  UiScaleManager::SetPercent(100);
}

}  // namespace
}  // namespace tdw
