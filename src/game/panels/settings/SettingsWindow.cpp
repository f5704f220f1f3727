/*
 * Builds the settings window in code under the HUD: frame, close button, four tabs and their
 * pages, plus a separate logbook object. Small helpers create labels, buttons, toggles and
 * sliders, and one builder per page uses them and stores the finished controls in that page's
 * controller and the page in the SettingsPanelUI. The window is kept inactive during all this,
 * because the controllers' Start methods read those handles, and is activated as the last step.
 * The key table at the top drives the keyboard page and is also handed out through
 * SettingsKeyRows.
 */
#include "game/panels/settings/SettingsWindow.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/SettingsSoundUI.h"
#include "game/panels/hud/HudConfigManager.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/panels/settings/SettingsGraphicsUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/shell/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using render::Key;
using ui::RectTransform;
using ui::TextAnchor;

namespace {

// Rows appear on the keyboard page in table order, separately for each column: 11 entries go left
// and 10 go right. The first field names the row object, such as MoveUpRow, and is also the action
// id given to SettingsControlsUI, so changing it changes both.
constexpr SettingsKeyRowSpec kRows[] = {
    {"MoveUp", Key::W, "SETTINGS_KEY_MOVE_UP", "Yukarı Kaydır", false},
    {"MoveDown", Key::S, "SETTINGS_KEY_MOVE_DOWN", "Aşağı Kaydır", false},
    {"MoveLeft", Key::A, "SETTINGS_KEY_MOVE_LEFT", "Sola Kaydır", false},
    {"MoveRight", Key::D, "SETTINGS_KEY_MOVE_RIGHT", "Sağa Kaydır", false},
    {"CenterShip", Key::Space, "SETTINGS_KEY_CENTER_SHIP", "Gemiye Odaklan", false},
    {"Attack", Key::F, "SETTINGS_KEY_ATTACK", "Saldır", false},
    {"CancelAttack", Key::PageUp, "SETTINGS_KEY_CANCEL_ATTACK", "Saldırıyı Durdur", false},
    {"Repair", Key::Q, "SETTINGS_KEY_REPAIR", "Tamir Et", false},
    {"AmmoPanel", Key::B, "SETTINGS_KEY_AMMO_PANEL", "Cephane Paneli", false},
    {"HarpoonPanel", Key::H, "SETTINGS_KEY_HARPOON_PANEL", "Zıpkın Paneli", false},
    {"QuestTracker", Key::T, "SETTINGS_KEY_QUEST_TRACKER", "Görev Takibi", false},
    {"Hotbar1", Key::Keypad1, "SETTINGS_KEY_HOTBAR_1", "Kısayol 1", true},
    {"Hotbar2", Key::Keypad2, "SETTINGS_KEY_HOTBAR_2", "Kısayol 2", true},
    {"Hotbar3", Key::Keypad3, "SETTINGS_KEY_HOTBAR_3", "Kısayol 3", true},
    {"Hotbar4", Key::Keypad4, "SETTINGS_KEY_HOTBAR_4", "Kısayol 4", true},
    {"Hotbar5", Key::Keypad5, "SETTINGS_KEY_HOTBAR_5", "Kısayol 5", true},
    {"Hotbar6", Key::Keypad6, "SETTINGS_KEY_HOTBAR_6", "Kısayol 6", true},
    {"Hotbar7", Key::Keypad7, "SETTINGS_KEY_HOTBAR_7", "Kısayol 7", true},
    {"Hotbar8", Key::Keypad8, "SETTINGS_KEY_HOTBAR_8", "Kısayol 8", true},
    {"Hotbar9", Key::Keypad9, "SETTINGS_KEY_HOTBAR_9", "Kısayol 9", true},
    {"MapChange", Key::G, "SETTINGS_KEY_MAP_CHANGE", "Harita Değiştir", true},
};
// Distance between the centres of neighbouring rows. Rows are 34 high, so 4 units stay free
// between them.
constexpr float kRowPitch = 38;

RectTransform* Rt(GameObject* g) { return RectTransform::Of(g); }

// Creates a child placed by an offset from the middle of its parent. The parent must not be null,
// since its layer is copied to the child.
GameObject* Obj(engine::World& w, const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
  GameObject* g = ui::CreateUiObject(w, name, parent);
  g->layer = parent->layer;
  Rt(g)->Place({0.5f, 0.5f}, at, size);
  return g;
}

ui::Text* Label(engine::World& w, const std::string& name, GameObject* parent, const std::string& text, Vec2 at,
                Vec2 size, float fontSize = 15, const char* key = nullptr) {
  GameObject* g = Obj(w, name, parent, at, size);
  auto* t = g->AddComponent<ui::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = Color::White();
  t->alignment = TextAnchor::MiddleLeft;
  // The caption takes no pointer hits, so a click on the text of a button or toggle is left to the
  // control it belongs to.
  t->raycastTarget = false;
  // With a key the text is translated and the given string doubles as the Turkish fallback.
  // Without one it stays plain text, as for key names and screen sizes.
  if (key) {
    auto* loc = g->AddComponent<LocalizedText>();
    loc->key = key;
    loc->turkishFallback = text;
  }
  return t;
}

ui::Button* Button(engine::World& w, const std::string& name, GameObject* parent, const std::string& text, Vec2 at,
                   Vec2 size, const char* key = nullptr) {
  GameObject* g = Obj(w, name, parent, at, size);
  auto* img = g->AddComponent<ui::Image>();
  img->color = Color::FromBytes(60, 56, 48, 255);
  auto* b = g->AddComponent<ui::Button>();
  b->targetGraphic = img;
  // The caption is as large as the button and Label aligns to the left, so the alignment is
  // changed afterwards to centre it.
  Label(w, "Text", g, text, {0, 0}, size, 15, key)->alignment = TextAnchor::MiddleCenter;
  return b;
}

ui::Toggle* Toggle(engine::World& w, const std::string& name, GameObject* parent, const std::string& text, Vec2 at,
                   const char* key = nullptr, ui::ToggleGroup* group = nullptr, const char* labelName = "Label") {
  GameObject* g = Obj(w, name, parent, at, {200, 24});
  auto* t = g->AddComponent<ui::Toggle>();
  GameObject* bg = ui::CreateUiObject(w, "Background", g);
  Rt(bg)->Place({0, 0.5f}, {12, 0}, {20, 20});
  auto* box = bg->AddComponent<ui::Image>();
  GameObject* mark = ui::CreateUiObject(w, "Checkmark", bg);
  Rt(mark)->Place({0.5f, 0.5f}, {0, 0}, {14, 14});
  auto* tick = mark->AddComponent<ui::Image>();
  tick->color = Color::FromBytes(40, 40, 40, 255);
  t->targetGraphic = box;
  t->graphic = tick;
  // The zero position and size passed to Label don't matter, because Stretch then fits the caption
  // to the whole toggle, with 36 units kept free on the left for the box.
  Rt(Label(w, labelName, g, text, {0, 0}, {0, 0}, 15, key)->Owner())->Stretch(36, 0, 0, 0);
  // Without a group the toggle switches on its own, as the sound, Vsync and FPS limit toggles do.
  if (group) t->SetGroup(group);
  return t;
}

ui::Slider* Slider(engine::World& w, const std::string& name, GameObject* parent, Vec2 at, float min, float max,
                   bool whole) {
  GameObject* g = Obj(w, name, parent, at, {200, 20});
  GameObject* bg = ui::CreateUiObject(w, "Background", g);
  Rt(bg)->Stretch(0, 5, 0, 5);
  bg->AddComponent<ui::Image>()->color = Color::FromBytes(40, 36, 30, 255);
  GameObject* fillArea = ui::CreateUiObject(w, "Fill Area", g);
  Rt(fillArea)->Stretch(5, 5, 15, 5);
  GameObject* fill = ui::CreateUiObject(w, "Fill", fillArea);
  // Both x anchors are 0 and the size is 0, so the fill starts with no width at the left end. The
  // slider gets this rectangle as fillRect below.
  Rt(fill)->anchorMin = {0, 0};
  Rt(fill)->anchorMax = {0, 1};
  Rt(fill)->sizeDelta = {0, 0};
  fill->AddComponent<ui::Image>()->color = Color::FromBytes(200, 170, 90, 255);
  GameObject* handleArea = ui::CreateUiObject(w, "Handle Slide Area", g);
  // The inset of 10 on the left and right is half the handle's width of 20, so the knob stays
  // inside the slider's bounds at both ends.
  Rt(handleArea)->Stretch(10, 0, 10, 0);
  GameObject* handle = ui::CreateUiObject(w, "Handle", handleArea);
  Rt(handle)->anchorMin = {0, 0};
  Rt(handle)->anchorMax = {0, 1};
  Rt(handle)->sizeDelta = {20, 0};
  auto* knob = handle->AddComponent<ui::Image>();
  knob->sprite = SettingsPanelSkin::CircleSprite();
  auto* s = g->AddComponent<ui::Slider>();
  s->fillRect = Rt(fill);
  s->handleRect = Rt(handle);
  s->targetGraphic = knob;
  // Only the range is set here, not a value. The sound sliders, for instance, get theirs from
  // SettingsSoundUI::Load when the page starts.
  s->minValue = min;
  s->maxValue = max;
  s->wholeNumbers = whole;
  return s;
}

// The page's top edge lies at -20 + 300 = 280 in window coordinates, just under the tab buttons,
// whose lower edge is at 300 - 15.5 = 284.5. No page is switched off by the builders;
// SettingsPanelUI::SelectTab hides them before it shows one.
GameObject* Page(engine::World& w, const char* name, GameObject* window) {
  GameObject* p = Obj(w, name, window, {0, -20}, {1040, 600});
  return p;
}

void BuildGeneral(engine::World& w, GameObject* window, SettingsPanelUI* panel) {
  GameObject* page = Page(w, "GeneralPage", window);
  Label(w, "TitleText", page, "Arayüz Düzeni", {0, 220}, {600, 34}, 20, "SETTINGS_GENERAL_TITLE");
  Label(w, "InfoText", page,
        "Arayüz panellerini sürükleyerek yerleştirebilir ya da varsayılan yerlerine döndürebilirsin.", {0, 150},
        {600, 90}, 15, "SETTINGS_GENERAL_INFO");
  ui::Button* start = Button(w, "StartConfigButton", page, "Arayüzü Düzenle", {0, 50}, {300, 36},
                             "SETTINGS_GENERAL_START_CONFIG");
  ui::Button* reset = Button(w, "ResetConfigButton", page, "Varsayılana Döndür", {0, 0}, {300, 36},
                             "SETTINGS_GENERAL_RESET_CONFIG");
  // The two layout buttons drive the movable HUD layout of the scene.
  start->onClick.AddListener([&w] {
    // The manager is looked up at each click, so it may be created after the window, and a scene
    // without one makes the click do nothing. The listener keeps a reference to the world, which
    // must outlive the button.
    if (auto* m = w.FindObjectOfType<HudConfigManager>(true)) m->StartConfiguring();
  });
  reset->onClick.AddListener([&w] {
    if (auto* m = w.FindObjectOfType<HudConfigManager>(true)) m->ResetAll();
  });
  auto* general = page->AddComponent<SettingsGeneralUI>();
  // The OK button sits at the same spot on the four pages. Its centre is at -296, so it reaches 12
  // units below the page's edge at -300 but ends at -332 in the window, inside the window's lower
  // edge at -340.
  general->okButton = Button(w, "OkButton", page, "Tamam", {420, -296}, {150, 32}, "SETTINGS_OK");
  general->settingsPanel = panel;
  panel->generalPage = page;
}

void BuildKeyboard(engine::World& w, GameObject* window, SettingsPanelUI* panel) {
  GameObject* page = Page(w, "ControlsPage", window);
  Label(w, "InfoText", page, "Değiştirmek istediğin tuşa tıkla, ardından yeni tuşa bas.", {0, 248}, {900, 24}, 14,
        "SETTINGS_KEYBOARD_INFO");
  // The rows are counted first because a column's height and centre depend on their number.
  int left = 0, right = 0;
  for (const auto& r : kRows) (r.rightColumn ? right : left)++;
  // Subtracting half the height puts the top of both columns at 222 whatever their length. With 11
  // rows the left one is 418 high and centred at 13; with 10 rows the right one is 380 high and
  // centred at 32.
  GameObject* cols[2] = {Obj(w, "ControlsContentLeft", page, {-262, 222 - left * kRowPitch / 2}, {480, left * kRowPitch}),
                         Obj(w, "ControlsContentRight", page, {262, 222 - right * kRowPitch / 2}, {480, right * kRowPitch})};
  auto* controls = page->AddComponent<SettingsControlsUI>();
  controls->settingsPanel = panel;
  int index[2] = {0, 0};
  for (const auto& r : kRows) {
    const int c = r.rightColumn ? 1 : 0;
    GameObject* col = cols[c];
    const float height = Rt(col)->sizeDelta.y;
    // Half the column height minus half a row (17) gives the centre of the first row, and each
    // further row in that column moves down one pitch. In the left column this gives 209 - 17 =
    // 192, then 154, then 116. The index is raised in the same expression, so it must be used
    // exactly once per row.
    GameObject* row = Obj(w, std::string(r.actionId) + "Row", col, {0, height / 2 - 17 - kRowPitch * index[c]++},
                          {480, 34});
    row->AddComponent<ui::Image>()->color = Color::FromBytes(30, 28, 24, 255);
    Label(w, "Label", row, r.labelFallback, {-80, 0}, {300, 34}, 16, r.labelKey);
    // No localization key is passed, so no LocalizedText is attached that could replace the key
    // name shown here.
    ui::Button* key = Button(w, "KeyButton", row, std::string(render::KeyName(r.defaultKey)), {160, 0}, {160, 32});
    SettingsControlsUI::KeyBindRow bind;
    bind.actionId = r.actionId;
    bind.defaultKey = r.defaultKey;
    bind.button = key;
    // The search includes inactive objects, since the window is still switched off at this point.
    bind.buttonText = key->gameObject().GetComponentInChildren<ui::Text>(true);
    controls->rows.push_back(std::move(bind));
  }
  controls->defaultButton =
      Button(w, "DefaultButton", page, "Varsayılan", {250, -296}, {160, 32}, "SETTINGS_KEYBOARD_DEFAULTS");
  controls->okButton = Button(w, "OkButton", page, "Tamam", {420, -296}, {150, 32}, "SETTINGS_OK");
  panel->controlsPage = page;
}

void BuildSound(engine::World& w, GameObject* window, SettingsPanelUI* panel) {
  GameObject* page = Page(w, "SoundPage", window);
  auto* sound = page->AddComponent<SettingsSoundUI>();
  sound->settingsPanel = panel;
  sound->effectsToggle = Toggle(w, "EffectsToggle", page, "Efektleri Aç", {-300, 180}, "SETTINGS_SOUND_EFFECTS_ON");
  sound->ambienceToggle = Toggle(w, "AmbianceToggle", page, "Ambiyansı Aç", {200, 180}, "SETTINGS_SOUND_AMBIANCE_ON");
  Label(w, "Effect", page, "Efekt Ses Seviyesi", {-300, 135}, {320, 24}, 15, "SETTINGS_SOUND_EFFECTS_VOLUME");
  Label(w, "Ambiance", page, "Ambiyans Ses Seviyesi", {200, 135}, {320, 24}, 15, "SETTINGS_SOUND_AMBIANCE_VOLUME");
  // Volumes run continuously from 0 to 1 and are saved unscaled, so the range here is also the
  // range of the stored values.
  sound->effectsVolumeSlider = Slider(w, "EffectsSlider", page, {-300, 105}, 0, 1, false);
  sound->ambienceVolumeSlider = Slider(w, "AmbianceSlider", page, {200, 105}, 0, 1, false);
  sound->okButton = Button(w, "OkButton", page, "Tamam", {420, -296}, {150, 32}, "SETTINGS_OK");
  panel->soundPage = page;
}

void BuildGraphics(engine::World& w, GameObject* window, SettingsPanelUI* panel) {
  GameObject* page = Page(w, "GraphicsPage", window);
  auto header = [&](const char* name, const char* text, const char* key, Vec2 at) {
    Label(w, name, page, text, at, {400, 28}, 17, key);
  };
  header("Title_Display", "Ekran", "SETTINGS_SECTION_DISPLAY", {-300, 225});
  auto* graphics = page->AddComponent<SettingsGraphicsUI>();
  graphics->settingsPanel = panel;
  // The screen size toggles share this group on the page itself. Sea and fog get groups on child
  // objects of their own, so a choice in one set doesn't clear a choice in another.
  auto* group = page->AddComponent<ui::ToggleGroup>();
  graphics->screenFrameToggleGroup = group;
  engine::Handle<ui::Toggle>* frameSlots[] = {&graphics->resolutionMaximum, &graphics->resolution1024x768,
                                              &graphics->resolution1280x720, &graphics->resolution1600x900,
                                              &graphics->resolution1920x1080};
  const char* frames[][2] = {{"Resolution_Maximum", "Maksimum"},
                             {"Resolution_1024x768", "1024x768"},
                             {"Resolution_1280x1024", "1280x1024"},
                             {"Resolution_1680x1050", "1680x1050"},
                             {"Resolution_2475x1575", "2475x1575"}};
  // Fills two columns row by row: i = 0 lands at (-400, 190), 1 at (-200, 190), 2 at (-400, 156)
  // and 4 at (-400, 122). The integer division i / 2 gives the row, so it must not become a float
  // division.
  for (int i = 0; i < 5; ++i)
    *frameSlots[i] =
        Toggle(w, frames[i][0], page, frames[i][1], {-400.0f + 200 * (i % 2), 190.0f - 34 * (i / 2)}, nullptr, group);
  header("Title_Sea", "Deniz", "SETTINGS_SECTION_SEA", {-300, 80});
  auto* seaGroup = ui::CreateUiObject(w, "SeaGroup", page)->AddComponent<ui::ToggleGroup>();
  graphics->sea2DToggle = Toggle(w, "Sea2DToggle", page, "2D", {-400, 45}, "SETTINGS_SEA_2D", seaGroup);
  graphics->sea3DToggle = Toggle(w, "Sea3DToggle", page, "3D", {-200, 45}, "SETTINGS_SEA_3D", seaGroup);
  header("Title_Fog", "Sis", "SETTINGS_SECTION_FOG", {-300, -5});
  auto* fogGroup = ui::CreateUiObject(w, "FogGroup", page)->AddComponent<ui::ToggleGroup>();
  graphics->fogOnToggle = Toggle(w, "FogOnToggle", page, "Açık", {-400, -40}, nullptr, fogGroup);
  graphics->fogOffToggle = Toggle(w, "FogOffToggle", page, "Kapalı", {-200, -40}, nullptr, fogGroup);
  header("Vsync", "Dikey Senkron", "SETTINGS_SECTION_VSYNC", {-300, -90});
  graphics->vsyncToggle = Toggle(w, "VsyncToggle", page, "Dikey Senkron (Vsync)", {-400, -125}, nullptr, nullptr, "LabelTMP");
  header("Title_Fps", "FPS Sınırı", "SETTINGS_SECTION_FPS", {200, 225});
  graphics->fpsLimitToggle = Toggle(w, "FpsLimitToggle", page, "FPS Sınırını Etkinleştir", {200, 190});
  // Whole steps from 30 to 240; the label beside it is a separate text that is handed to the
  // controller as fpsLimitText.
  graphics->fpsLimitSlider = Slider(w, "FpsLimitSlider", page, {200, 152}, 30, 240, true);
  graphics->fpsLimitText = Label(w, "FpsLimitText", page, "144", {420, 152}, {110, 24});
  header("PanSpeed", "Kaydırma Hızı", "SETTINGS_SECTION_PAN_SPEED", {200, 105});
  graphics->panSpeedSlider = Slider(w, "PanSpeedSlider", page, {200, 70}, 1, 10, true);
  graphics->panSpeedText = Label(w, "PanSpeedText", page, "Kaydırma Hızı: x1", {420, 70}, {110, 24});
  graphics->okButton = Button(w, "OkButton", page, "Tamam", {420, -296}, {150, 32}, "SETTINGS_OK");
  panel->graphicsPage = page;
}

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and callers
// get the same rows the keyboard page is built from.
std::span<const SettingsKeyRowSpec> SettingsKeyRows() { return kRows; }

// Returns null without a HUD. If a settings panel already exists, active or not, it is returned as
// it is and neither a second window nor a second logbook is made, so repeated calls do no harm.
SettingsPanelUI* BuildSettingsWindow(engine::World& w, GameObject* hud) {
  if (!hud) return nullptr;
  if (auto* existing = w.FindObjectOfType<SettingsPanelUI>(true)) return existing;
  GameObject* window = ui::CreateUiObject(w, "SettingsWindow", hud);
  window->layer = hud->layer;
  window->SetActive(false);  // wakes complete, below
  Rt(window)->Place({0.5f, 0.5f}, {0, 0}, {1060, 680});
  window->AddComponent<ui::Image>()->color = Color::FromBytes(24, 22, 20, 255);
  auto* panel = window->AddComponent<SettingsPanelUI>();
  // Has to be set before the window is activated, because Start closes the window through root.
  // Buttons are just as dependent on it: Start skips a missing one silently, and that button would
  // then never react.
  panel->root = window;
  panel->closeButton = Button(w, "CloseButton", window, "x", {500, 310}, {32, 32});
  const char* tabs[][3] = {{"Tab_General", "Genel", "SETTINGS_TAB_GENERAL"},
                           {"Tab_Keyboard", "Klavye Ayarları", "SETTINGS_TAB_KEYBOARD"},
                           {"Tab_Sound", "Ses", "SETTINGS_TAB_SOUND"},
                           {"Tab_Graphics", "Grafik Ayarları", "SETTINGS_TAB_GRAPHICS"}};
  // Paired with the tabs table by index, so the two lists must keep the same order and length.
  engine::Handle<ui::Button>* slots[] = {&panel->generalTabButton, &panel->controlsTabButton, &panel->soundTabButton,
                                         &panel->graphicsTabButton};
  // The tab centres fall at -300, -140, 20 and 180; with a width of 150 this leaves gaps of 10.
  for (int i = 0; i < 4; ++i) *slots[i] = Button(w, tabs[i][0], window, tabs[i][1], {-300.0f + 160 * i, 300}, {150, 31}, tabs[i][2]);
  BuildGeneral(w, window, panel);
  BuildKeyboard(w, window, panel);
  BuildSound(w, window, panel);
  BuildGraphics(w, window, panel);

  // The logbook: fed by every notice; with the window in the scene it shows on its tab.
  GameObject* log = ui::CreateUiObject(w, "Logbook", hud);
  // The logbook hangs under the HUD and not under the window, so closing the window doesn't
  // deactivate it.
  log->AddComponent<LogbookPanelUI>();

  // Must stay after the builders, so that the controllers start with their handles filled in.
  window->SetActive(true);  // starts closed (SettingsPanelUI::Start)
  return panel;
}

}  // namespace tdw
