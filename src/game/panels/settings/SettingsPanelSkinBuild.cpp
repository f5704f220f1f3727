// The settings window's restyling: built once in code over the plain controls of the scene.
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/ranking/RankDefinition.h"
#include "game/panels/login/SceneLoader.h"
#include "game/panels/settings/SettingsLogbookPage.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/settings/UiScaleManager.h"
#include "game/panels/events/WinterSnowEffect.h"
#include "game/shell/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "util/Rounding.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;
using ui::TextAnchor;

namespace {

// Passes null through, so lookups can be chained without a check at each step.
RectTransform* Rt(GameObject* g) { return g ? RectTransform::Of(g) : nullptr; }

// A descendant by name (depth first, inactive ones included).
GameObject* Child(GameObject* parent, std::string_view name) { return parent ? parent->FindInChildren(name) : nullptr; }
// Gives null when the parent is null or no descendant has the name. The styling steps return at
// once on null, so callers hand the result straight to them and a control absent from the scene is
// skipped.
RectTransform* ChildRect(RectTransform* parent, std::string_view name) {
  return parent ? Rt(Child(parent->Owner(), name)) : nullptr;
}

// Walks up the parent chain starting at g itself, so an object counts as inside itself; a null g
// gives false.
bool IsInside(const GameObject* g, const GameObject* ancestor) {
  for (; g; g = g->parent())
    if (g == ancestor) return true;
  return false;
}

// Both anchors sit at the parent's centre, so positions are offsets from that centre and sizeDelta
// is the real size. With pivot {0, 0.5} the position is the middle of the left edge: {-470, 220}
// with size {400, 28} covers x -470 to -70 and y 206 to 234.
void Center(RectTransform* r, Vec2 pivot, Vec2 position, Vec2 size) {
  r->anchorMin = r->anchorMax = {0.5f, 0.5f};
  r->pivot = pivot;
  r->anchoredPosition = position;
  r->sizeDelta = size;
}

// Captures by value because the returned function outlives this call's arguments. wrap only ever
// switches wrapping on; when false, the label keeps whatever StyleText left.
SettingsPanelSkin::TextStyle Styled(float size, Color colour, TextAnchor align, bool wrap = false) {
  return [=](ui::Text* t) {
    SettingsPanelSkin::StyleText(t, size, colour, align);
    if (wrap) t->enableWordWrapping = true;
  };
}

}  // namespace

// Later calls return the skin already on the window, so the build runs once per window and its
// copied tab, new labels and listeners are not added twice.
SettingsPanelSkin* SettingsPanelSkin::Apply(SettingsPanelUI* window) {
  if (!window) return nullptr;
  if (auto* existing = window->gameObject().GetComponent<SettingsPanelSkin>()) return existing;
  auto* skin = window->gameObject().AddComponent<SettingsPanelSkin>();
  // Must be set before Build, which gives up on an empty panel and whose steps read their controls
  // through it.
  skin->panel = window;
  skin->Build();
  return skin;
}

void SettingsPanelSkin::Build() {
  SettingsPanelUI* window = panel.Get();
  if (!window) return;
  (void)FrameSprite();  // draws the theme sprites
  GameObject& win = window->gameObject();
  // The font is read before any step runs, because each label made or restyled below takes it from
  // this field. Inactive labels count too, since pages may be hidden at this point.
  auto texts = win.GetComponentsInChildren<ui::Text>(true);
  font = texts.empty() ? nullptr : texts.front()->font;
  RectTransform* wr = RectTransform::Ensure(&win);
  wr->sizeDelta = {PanelW, PanelH};

  GameObject* bg = win.FindChild("Background");
  // The frame goes on the "Background" child when there is one, otherwise on the window's own
  // image. Only the child needs stretching, as the window was already sized above.
  ui::Image* frame = bg ? bg->GetComponent<ui::Image>() : win.GetComponent<ui::Image>();
  if (frame) {
    frame->sprite = FrameSprite();
    frame->type = ui::ImageType::Sliced;
    frame->color = Color::White();
    frame->pixelsPerUnitMultiplier = 1;
    if (bg) Rt(bg)->Stretch(0, 0, 0, 0);
  }
  // MakeImage puts the pivot at the anchor, so offsets run inward from the corner: the left
  // ornament starts 64 units in and 14 down, and the right one mirrors it with a negative x.
  MakeImage("OrnamentLeft", wr, DiamondSprite(), {0, 1}, {64, -14}, {30, 30});
  MakeImage("OrnamentRight", wr, DiamondSprite(), {1, 1}, {-64, -14}, {30, 30});
  // With no sprite the image is a plain block of its colour, here a line one unit high. At 1020
  // wide in a 1060 window it leaves 20 units on each side.
  auto* line = MakeImage("HeaderLine", wr, nullptr, {0.5f, 1}, {0, -58}, {1020, 1});
  line->color = Color::FromBytes(120, 98, 52, 255);

  BuildClose();
  BuildTabs();
  BuildGeneralPage();
  BuildKeyboardPage();
  BuildSoundPage();
  BuildGraphicsPage();
  BuildLogbookPage();
  BuildLoading();
  BuildFps();
}

void SettingsPanelSkin::BuildClose() {
  ui::Button* close = panel->closeButton.Get();
  if (!close) return;
  RectTransform* r = RectTransform::Ensure(close->Owner());
  // Anchors and pivot share the top right corner, so the button keeps its 14 unit margin whatever
  // the window's size.
  r->anchorMin = r->anchorMax = r->pivot = {1, 1};
  r->anchoredPosition = {-14, -14};
  r->sizeDelta = {32, 32};
  if (auto* img = close->gameObject().GetComponent<ui::Image>()) {
    img->sprite = CircleSprite();
    img->type = ui::ImageType::Simple;
    img->color = Color::White();
    img->preserveAspect = true;
  }
  // The old content is hidden before the new label is made; the other way round, this loop would
  // hide the new X as well.
  for (GameObject* ch : close->gameObject().children()) ch->SetActive(false);
  ui::Text* x = MakeText("X", r, "X", 16, Gold, TextAnchor::MiddleCenter);
  Stretch(Rt(x->Owner()), 0);
  // Bold has to come after MakeText, whose StyleText call sets the font style back to normal.
  x->fontStyle = ui::FontStyle::Bold;
}

void SettingsPanelSkin::BuildTabs() {
  struct Entry {
    ui::Button* button;
    const char* key;
    const char* fallback;
  };
  ui::Button* graphics = panel->graphicsTabButton.Get();
  ui::Button* logbook = nullptr;
  if (graphics) {
    // The scene's graphics tab serves as the template for the logbook tab, so without a graphics
    // tab there is no logbook tab either.
    GameObject* copy = UiCopy::Copy(graphics->Owner(), graphics->gameObject().parent(), "Tab_Logbook");
    logbook = copy ? copy->GetComponent<ui::Button>() : nullptr;
    if (logbook) {
      // The copy may carry the graphics tab's listeners; they are dropped so that a click opens
      // the logbook alone.
      logbook->onClick.RemoveAllListeners();
      // The listener holds a handle, not a pointer, so a click after the window is gone finds null
      // and does nothing.
      engine::Handle<SettingsPanelUI> window = panel;
      logbook->onClick.AddListener([window] {
        if (auto* p = window.Get()) p->ShowLogbook();
      });
    }
  }
  // The order here is the index that SetActiveTab takes. Changing it means changing the callers'
  // indices too.
  const Entry entries[] = {
      {panel->generalTabButton.Get(), "SETTINGS_TAB_GENERAL", "Genel"},
      {panel->controlsTabButton.Get(), "SETTINGS_TAB_KEYBOARD", "Klavye Ayarları"},
      {panel->soundTabButton.Get(), "SETTINGS_TAB_SOUND", "Ses"},
      {graphics, "SETTINGS_TAB_GRAPHICS", "Grafik Ayarları"},
      {logbook, "SETTINGS_TAB_LOGBOOK", "Seyir Defteri"},
  };
  int n = 0;
  for (const Entry& e : entries) n += e.button ? 1 : 0;
  // Centre of the first tab, chosen so that the row as a whole is centred. With 5 tabs the row is
  // 5 * 150 + 4 * 4 = 766 wide, so x starts at 75 - 383 = -308 and the last tab lands at 308. With
  // 4 tabs it is 612 wide and x starts at -231.
  float x = TabW / 2 - (n * TabW + (n - 1) * TabGap) / 2;
  tabs.clear();
  tabImages.clear();
  for (const Entry& e : entries) {
    // A missing tab still takes an empty slot in both lists, which keeps the later indices right.
    // x does not advance, so no hole shows in the row.
    if (!e.button) {
      tabs.emplace_back();
      tabImages.emplace_back();
      continue;
    }
    RectTransform* r = RectTransform::Ensure(e.button->Owner());
    r->anchorMin = r->anchorMax = {0.5f, 1};
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = {x, -30};
    r->sizeDelta = {TabW, TabH};
    // A scale left over from the scene would multiply the size set above and break the even
    // spacing.
    e.button->gameObject().transform().localScale = {1, 1, 1};
    auto* img = e.button->gameObject().GetComponent<ui::Image>();
    if (img) {
      img->sprite = TabSprite();
      img->type = ui::ImageType::Sliced;
      img->color = Color::White();
    }
    // The block is copied, changed and stored back, so fields not named here, such as the fade
    // time, keep the button's own values.
    ui::ColorBlock c = e.button->colors;
    c.normalColor = Color::White();
    c.highlightedColor = {1.2f, 1.2f, 1.2f, 1};
    c.pressedColor = {0.8f, 0.8f, 0.8f, 1};
    c.selectedColor = Color::White();
    c.colorMultiplier = 1.2f;
    e.button->colors = c;
    if (auto* label = e.button->gameObject().GetComponentInChildren<ui::Text>(true)) {
      StyleText(label, 15, Color::White(), TextAnchor::MiddleCenter);
      label->font = font;
      // Long translations shrink to as little as 11 to fit the fixed tab width.
      label->enableAutoSizing = true;
      label->fontSizeMin = 11;
      label->fontSizeMax = 15;
      // The localiser gets the key as well as the text. Otherwise a later refresh would bring back
      // its former key's text, which on the copied logbook tab is that of the graphics tab.
      if (auto* loc = label->gameObject().GetComponent<LocalizedText>()) {
        loc->key = e.key;
        loc->turkishFallback = e.fallback;
        loc->Refresh();
      }
      // Also covers labels that have no LocalizedText component.
      label->text = L(e.key, e.fallback);
    }
    tabs.emplace_back(e.button);
    // May be null when the button has no image; SetActiveTab skips such entries.
    tabImages.emplace_back(img);
    x += TabW + TabGap;
  }
}

void SettingsPanelSkin::BuildGeneralPage() {
  RectTransform* page = Rt(panel->generalPage.Get());
  if (!page) return;
  Place(page, "TitleText", {0, 220}, {800, 34}, Styled(20, Gold, TextAnchor::MiddleCenter), false);
  Place(page, "InfoText", {0, 150}, {760, 90}, Styled(15, LabelColor, TextAnchor::MiddleCenter, true), false);
  PillButton(ChildRect(page, "StartConfigButton"), {0, 50}, {300, 36});
  PillButton(ChildRect(page, "ResetConfigButton"), {0, 0}, {300, 36});
  // The OK button has this same place and size on the general, keyboard, sound and graphics pages,
  // so it does not jump when the page changes. Move it on all four together.
  PillButton(ChildRect(page, "OkButton"), {420, -296}, {150, 32});
}

void SettingsPanelSkin::BuildKeyboardPage() {
  RectTransform* page = Rt(panel->controlsPage.Get());
  if (!page) return;
  Place(page, "InfoText", {0, 248}, {900, 24}, Styled(14, MutedColor, TextAnchor::MiddleCenter), false);
  // The columns are 480 wide and placed by their top centre, so they cover x -502 to -22 and 22 to
  // 502, with 44 units between them.
  StyleKeyColumn(ChildRect(page, "ControlsContentLeft"), {-262, 222});
  StyleKeyColumn(ChildRect(page, "ControlsContentRight"), {262, 222});
  PillButton(ChildRect(page, "DefaultButton"), {250, -296}, {160, 32});
  PillButton(ChildRect(page, "OkButton"), {420, -296}, {150, 32});
}

void SettingsPanelSkin::BuildSoundPage() {
  RectTransform* page = Rt(panel->soundPage.Get());
  if (!page) return;
  // Two columns, with left edges at -470 and 30; the header, toggle, label and slider of each
  // share that edge.
  SectionHeader(page, "SoundHeaderEffects", "SETTINGS_SECTION_EFFECTS", "Efektler", {-470, 220});
  SectionHeader(page, "SoundHeaderAmbiance", "SETTINGS_SECTION_AMBIANCE", "Ambiyans", {30, 220});
  StyleToggle(ChildRect(page, "EffectsToggle"), {-470, 180}, 400);
  StyleToggle(ChildRect(page, "AmbianceToggle"), {30, 180}, 400);
  Place(page, "Effect", {-470, 135}, {320, 24}, Styled(15, LabelColor, TextAnchor::MiddleLeft), true);
  Place(page, "Ambiance", {30, 135}, {320, 24}, Styled(15, LabelColor, TextAnchor::MiddleLeft), true);
  StyleSlider(ChildRect(page, "EffectsSlider"), {-470, 105}, 340);
  StyleSlider(ChildRect(page, "AmbianceSlider"), {30, 105}, 340);
  PillButton(ChildRect(page, "OkButton"), {420, -296}, {150, 32});
}

void SettingsPanelSkin::BuildGraphicsPage() {
  RectTransform* page = Rt(panel->graphicsPage.Get());
  if (!page) return;
  // These headers belong to the scene and are only placed and restyled. SectionHeader, by
  // contrast, creates its label.
  auto header = [&](std::string_view name, Vec2 left) { Place(page, name, left, {400, 28}, HeaderStyle, true); };
  header("Title_Display", {-470, 225});
  const char* frames[] = {"Resolution_Maximum", "Resolution_1024x768", "Resolution_1280x1024", "Resolution_1680x1050",
                          "Resolution_2475x1575"};
  // Fills two columns row by row, 200 units apart across and 34 down. For i = 3 the place is x
  // -470 + 200 = -270, y 190 - 34 = 156; for i = 4 it is x -470, y 190 - 68 = 122. The width of
  // 190 leaves 10 units between neighbours.
  for (int i = 0; i < 5; ++i)
    StyleToggle(ChildRect(page, frames[i]), {-470.0f + 200 * (i % 2), 190.0f - 34 * (i / 2)}, 190);
  header("Title_Sea", {-470, 80});
  StyleToggle(ChildRect(page, "Sea2DToggle"), {-470, 45}, 190);
  StyleToggle(ChildRect(page, "Sea3DToggle"), {-270, 45}, 190);
  header("Title_Fog", {-470, -5});
  StyleToggle(ChildRect(page, "FogOnToggle"), {-470, -40}, 190);
  StyleToggle(ChildRect(page, "FogOffToggle"), {-270, -40}, 190);
  header("Vsync", {-470, -90});
  StyleToggle(ChildRect(page, "VsyncToggle"), {-470, -125}, 400);
  // Runs after VsyncToggle is styled, because it copies that toggle and so starts from the
  // finished look.
  BuildSettingToggle(page, true);
  header("Title_Fps", {30, 225});
  StyleToggle(ChildRect(page, "FpsLimitToggle"), {30, 190}, 400);
  StyleSlider(ChildRect(page, "FpsLimitSlider"), {30, 152}, 330);
  Place(page, "FpsLimitText", {375, 152}, {110, 24}, Styled(15, Color::White(), TextAnchor::MiddleLeft), true);
  header("PanSpeed", {30, 105});
  StyleSlider(ChildRect(page, "PanSpeedSlider"), {30, 70}, 330);
  Place(page, "PanSpeedText", {375, 70}, {110, 24},
        [](ui::Text* t) {
          StyleText(t, 15, Color::White(), TextAnchor::MiddleLeft);
          t->enableAutoSizing = true;
          t->fontSizeMin = 10;
          t->fontSizeMax = 15;
        },
        true);
  LayoutUiScale(page);
  BuildSettingToggle(page, false);
  // Divides the two halves of the page: centred at y 40 and 380 high, it runs from 230 down to
  // -150.
  auto* column = MakeImage("ColumnLine", page, nullptr, {0.5f, 0.5f}, {0, 40}, {1, 380});
  column->color = Color::FromBytes(70, 60, 38, 255);
  PillButton(ChildRect(page, "OkButton"), {420, -296}, {150, 32});
}

// Makes one extra on/off setting by copying VsyncToggle: the snow effect in the left column or the
// rank icon set in the right one. Text, position and the setting it drives all follow from the
// flag.
void SettingsPanelSkin::BuildSettingToggle(RectTransform* page, bool snow) {
  const char* headerName = snow ? "Title_Snow" : "Title_RankIcons";
  const char* toggleName = snow ? "SnowToggle" : "RankIconSetToggle";
  const Vec2 headerAt = snow ? Vec2{-470, -175} : Vec2{30, -90};
  const Vec2 toggleAt = snow ? Vec2{-470, -210} : Vec2{30, -125};
  SectionHeader(page, headerName, snow ? "SETTINGS_SECTION_SNOW" : "SETTINGS_SECTION_RANK_ICONS",
                snow ? "Kar Efekti" : "Rütbe İkonları", headerAt);
  GameObject* vsync = Child(page->Owner(), "VsyncToggle");
  // Without a template there is nothing to copy, and a toggle already there under this name is
  // left as it is.
  if (!vsync || Child(page->Owner(), toggleName)) return;
  GameObject* copy = UiCopy::Copy(vsync, page->Owner(), toggleName);
  if (!copy) return;
  // Its own label: no localised label may overwrite it on a language change.
  for (auto* loc : copy->GetComponentsInChildren<LocalizedText>(true)) world().Destroy(loc);
  if (auto* t = copy->GetComponent<ui::Toggle>()) {
    // The order matters. The copied listeners go first, so the new toggle cannot change the
    // template's setting. It then leaves any toggle group, takes the stored state without
    // notifying, and only then gets its own listener, so building the page does not write the
    // setting back.
    t->onValueChanged.RemoveAllListeners();
    t->SetGroup(nullptr);
    t->SetIsOnWithoutNotify(snow ? WinterSnowEffect::Enabled() : RankDefinition::UseNewIcons());
    t->onValueChanged.AddListener([snow](bool on) {
      if (snow) WinterSnowEffect::SetEnabled(on);
      else RankDefinition::SetUseNewIcons(on);
    });
  }
  // Comes before the label lookup below, because StyleToggle creates "LabelTMP" when the copy has
  // none. Until Keep gives it a key of its own, the label shows the text copied from the template.
  StyleToggle(Rt(copy), toggleAt, 400);
  if (GameObject* label = copy->FindChild("LabelTMP"))
    if (auto* text = label->GetComponent<ui::Text>()) {
      if (snow) LocalizedText::Keep(text, "SETTINGS_SNOW_TOGGLE", "Kış etkinliğinde kar yağsın");
      else LocalizedText::Keep(text, "SETTINGS_RANK_ICONS_TOGGLE", "Yeni rütbe ikonlarını kullan");
    }
}

// Can be called again for the same page: Place only sets values, and SmallButton does nothing when
// its button exists.
void SettingsPanelSkin::LayoutUiScale(RectTransform* page) {
  if (!page) return;
  SettingsPanelSkin* skin = nullptr;
  // Being static, it finds the skin by walking up from the page. This works during Build too,
  // since Apply adds the component before building. A page outside a skinned window is left
  // unchanged.
  for (GameObject* g = page->Owner(); g && !skin; g = g->parent()) skin = g->GetComponent<SettingsPanelSkin>();
  if (!skin || !Child(page->Owner(), "UiScaleSlider")) return;
  skin->Place(page, "UiScaleTitle", {30, 23}, {400, 28}, HeaderStyle, true);
  // The row reads from left to right without overlap: minus at 30 to 60, slider at 70 to 320, plus
  // at 330 to 360, and the value from 375.
  skin->StyleSlider(ChildRect(page, "UiScaleSlider"), {70, -12}, 250);
  skin->Place(page, "UiScaleValue", {375, -12}, {110, 24}, Styled(15, Color::White(), TextAnchor::MiddleLeft), true);
  skin->Place(page, "UiScaleHint", {30, -48}, {440, 22}, Styled(13, MutedColor, TextAnchor::MiddleLeft, true), true);
  skin->SmallButton(page, "UiScaleMinus", "\u2212", {30, -12}, [] { UiScaleManager::Nudge(-UiScaleManager::StepPercent); });
  skin->SmallButton(page, "UiScalePlus", "+", {330, -12}, [] { UiScaleManager::Nudge(UiScaleManager::StepPercent); });
}

void SettingsPanelSkin::BuildLogbookPage() {
  RectTransform* wr = RectTransform::Of(&panel->gameObject());
  GameObject* page = ui::CreateUiObject(world(), "LogbookPage", wr->Owner());
  page->layer = wr->Owner()->layer;
  Center(Rt(page), {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto* content = page->AddComponent<SettingsLogbookPage>();
  // Built while the page is still active, and hidden only afterwards. LogbookPage() stays null
  // until this step ends, so the content must not rely on it while building.
  content->Build(this);
  page->SetActive(false);
  logbookPage_ = page;
}

void SettingsPanelSkin::BuildLoading() {
  RectTransform* wr = RectTransform::Of(&panel->gameObject());
  auto frames = LoadingFrames();
  auto* img = MakeImage("PageLoading", wr, frames.empty() ? nullptr : frames.front(), {0.5f, 0.5f}, {0, -10}, {96, 96});
  img->preserveAspect = true;
  GameObject* obj = img->Owner();
  // Switched off before the animator is added, so the animator has its frames, image and rate
  // before the object is first shown by LoadPage.
  obj->SetActive(false);
  auto* anim = obj->AddComponent<SkullAnimator>();
  anim->frames = frames;
  anim->targetImage = img;
  // At 14 frames a second the 0.35 second load shows about 5 frames, so the full set is not played
  // through.
  anim->fps = 14;
  loading = obj;
}

void SettingsPanelSkin::BuildFps() {
  RectTransform* wr = RectTransform::Of(&panel->gameObject());
  ui::Text* t = MakeText("FpsText", wr, "FPS: -", 13, Color::White(), TextAnchor::LowerLeft);
  RectTransform* r = Rt(t->Owner());
  // Pinned to the bottom left corner, so the offset below is the margin. Update replaces the
  // placeholder text after the first half second of measuring.
  r->anchorMin = r->anchorMax = r->pivot = {0, 0};
  r->anchoredPosition = {18, 14};
  r->sizeDelta = {160, 20};
  fpsText = t;
}

// --- tabs and page loading ---

void SettingsPanelSkin::SetActiveTab(int index) {
  for (size_t i = 0; i < tabImages.size(); ++i) {
    ui::Image* img = tabImages[i].Get();
    if (!img) continue;
    // Compared as signed ints, so -1 matches no tab and simply clears the highlight.
    const bool active = static_cast<int>(i) == index;
    // The active sprite is exactly TabW by TabH, so it is drawn whole without distortion; the
    // plain sprite is narrower and must be nine-sliced to fill the tab. Keep the sprite and the
    // tab size in step.
    img->sprite = active ? TabActiveSprite() : TabSprite();
    img->type = active ? ui::ImageType::Simple : ui::ImageType::Sliced;
  }
}

void SettingsPanelSkin::PlayLoading(GameObject* content, std::function<void()> callback) {
  // A new request replaces the running one: the earlier page stays hidden and its callback is
  // dropped, so two loads cannot finish on top of each other.
  if (loadingRoutine) StopRoutine(loadingRoutine);
  loadingRoutine = 0;
  if (isActiveAndEnabled() && loading && !LoadingFrames().empty()) {
    loadingRoutine = StartRoutine(LoadPage(content, std::move(callback)));
    return;
  }
  // When no animation can play, the page is shown and the callback runs before this call returns.
  // Callers must be ready for the callback both at once and later.
  if (content) content->SetActive(true);
  if (callback) callback();
}

// The parameters are a handle and a function held by value because the routine outlives the call
// that started it. A page destroyed during the wait then reads as null and is skipped.
engine::Routine SettingsPanelSkin::LoadPage(engine::Handle<GameObject> content, std::function<void()> callback) {
  if (auto* c = content.Get()) c->SetActive(false);
  if (auto* l = loading.Get()) {
    l->SetActive(true);
    // Later siblings are drawn on top, so this puts the animation above the pages.
    l->SetAsLastSibling();
  }
  // Waits in real time, so a paused or slowed game does not hold up the settings window.
  co_await engine::WaitSecondsRealtime(LoadingSeconds);
  if (auto* l = loading.Get()) l->SetActive(false);
  if (auto* c = content.Get()) c->SetActive(true);
  // Cleared before the callback, which may itself call PlayLoading. With the old id still set,
  // that call would try to stop the routine it is running in, and clearing afterwards would wipe
  // the new load's id.
  loadingRoutine = 0;
  if (callback) callback();
}

// Also fine to call with no load running; it then just makes sure the animation is hidden.
void SettingsPanelSkin::CancelLoading() {
  if (loadingRoutine) StopRoutine(loadingRoutine);
  loadingRoutine = 0;
  if (auto* l = loading.Get()) l->SetActive(false);
}

// Starts a fresh measurement, so frames counted before the window was hidden do not mix into the
// first value shown.
void SettingsPanelSkin::OnEnable() {
  fpsAccum = fpsTime = 0;
  fpsFrames = 0;
}

// Without this, closing the window in the middle of a load would leave the animation object
// switched on for the next opening.
void SettingsPanelSkin::OnDisable() { CancelLoading(); }

void SettingsPanelSkin::Update() {
  ui::Text* t = fpsText.Get();
  if (!t) return;
  // Unscaled time keeps the figure a true frame rate when the game's time scale changes.
  const float dt = world().time().unscaledDeltaTime;
  ++fpsFrames;
  fpsAccum += dt;
  fpsTime += dt;
  // The label changes about twice a second and shows the average over that span: 30 frames in 0.5
  // seconds give 60. One long frame of 0.7 seconds ends the span alone and gives 1 / 0.7, shown as
  // 1.
  if (fpsTime < 0.5f) return;
  const int fps = fpsAccum > 0 ? util::RoundToInt(fpsFrames / fpsAccum) : 0;
  t->text = "FPS: " + std::to_string(fps);
  fpsAccum = fpsTime = 0;
  fpsFrames = 0;
}

// --- styling steps ---

ui::Text* SettingsPanelSkin::MakeText(const std::string& name, RectTransform* parent, const std::string& text,
                                      float size, Color colour, TextAnchor alignment) {
  ui::Text* t = MarketSkin::MakeText(name, parent, font, size, colour, alignment);
  t->text = text;
  // Resets the font style to normal, so callers that want bold must set it after this returns.
  StyleText(t, size, colour, alignment);
  return t;
}

void SettingsPanelSkin::Place(RectTransform* parent, std::string_view name, Vec2 position, Vec2 size,
                              const TextStyle& style, bool leftPivot) {
  // The search covers the whole subtree, depth first, so names must be unique within the page or
  // the first match is the one moved.
  RectTransform* r = ChildRect(parent, name);
  if (!r) return;
  Center(r, leftPivot ? Vec2{0, 0.5f} : Vec2{0.5f, 0.5f}, position, size);
  // Only a text on the object itself is styled, not one on its children. The rectangle is placed
  // even when there is no text, and an empty style leaves just the font changed.
  if (auto* t = r->gameObject().GetComponent<ui::Text>()) {
    t->font = font;
    if (style) style(t);
  }
}

// The rectangle is placed even if it holds no button; only the pill look depends on one.
void SettingsPanelSkin::PillButton(RectTransform* r, Vec2 position, Vec2 size) {
  if (!r) return;
  Center(r, {0.5f, 0.5f}, position, size);
  if (auto* b = r->gameObject().GetComponent<ui::Button>()) StylePill(b, 16);
}

void SettingsPanelSkin::StylePill(ui::Button* button, float fontSize) {
  if (!button) return;
  auto* img = button->gameObject().GetComponent<ui::Image>();
  if (img) {
    img->sprite = PillSprite();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
    // The pill has to stretch to sizes such as 300 x 36, which a kept aspect ratio would prevent.
    img->preserveAspect = false;
  }
  ui::ColorBlock c = button->colors;
  // Normal is slightly dimmed so that plain white on hover shows as a brightening.
  c.normalColor = {0.92f, 0.92f, 0.92f, 1};
  c.highlightedColor = Color::White();
  c.pressedColor = {0.7f, 0.7f, 0.7f, 1};
  c.selectedColor = {0.92f, 0.92f, 0.92f, 1};
  c.colorMultiplier = 1;
  c.fadeDuration = 0.08f;
  button->colors = c;
  button->transition = ui::Transition::ColorTint;
  // The colour tints act on the target graphic, so it must be the pill image for them to show. A
  // button without an image keeps its own target.
  if (img) button->targetGraphic = img;
  for (auto* t : button->gameObject().GetComponentsInChildren<ui::Text>(true)) {
    t->font = font;
    StyleText(t, fontSize, Color::White(), TextAnchor::MiddleCenter);
    // Text shrinks from fontSize towards 10, so fontSize must not be below 10; callers here pass
    // 16, 17 and 18. Text still too long at 10 runs past the edge instead of being cut.
    t->enableAutoSizing = true;
    t->fontSizeMin = 10;
    t->fontSizeMax = fontSize;
    t->overflow = ui::TextOverflow::Overflow;
  }
}

void SettingsPanelSkin::SectionHeader(RectTransform* parent, std::string_view name, const char* key, const char* turkish,
                                      Vec2 left) {
  // An existing child of this name is left alone, neither moved nor restyled, so a repeated call
  // adds no second header.
  if (!parent || parent->gameObject().FindChild(name)) return;
  ui::Text* t = MakeText(std::string(name), parent, L(key, turkish), 17, Gold, TextAnchor::MiddleLeft);
  LocalizedText::Keep(t, key, turkish);
  Center(Rt(t->Owner()), {0, 0.5f}, left, {400, 28});
  t->fontStyle = ui::FontStyle::Bold;
}

void SettingsPanelSkin::StyleToggle(RectTransform* r, Vec2 left, float width) {
  ui::Toggle* toggle = r ? r->gameObject().GetComponent<ui::Toggle>() : nullptr;
  if (!toggle) return;
  Center(r, {0, 0.5f}, left, {width, 28});
  // The box is the toggle's target graphic if that is an image; failing that, the child named
  // "Background" is tried. With neither, the box step is skipped and the rest still runs.
  auto* box = dynamic_cast<ui::Image*>(toggle->targetGraphic.Get());
  if (!box)
    if (GameObject* bg = r->gameObject().FindChild("Background")) box = bg->GetComponent<ui::Image>();
  if (box) {
    RectTransform* br = Rt(box->Owner());
    br->anchorMin = br->anchorMax = br->pivot = {0, 0.5f};
    br->anchoredPosition = {0, 0};
    br->sizeDelta = {26, 26};
    box->sprite = CheckOffSprite();
    box->type = ui::ImageType::Simple;
    box->color = Color::White();
    box->preserveAspect = true;
  }
  if (auto* tick = dynamic_cast<ui::Image*>(toggle->graphic.Get())) {
    // The tick fills its parent's whole area, as its picture is a complete checked box meant to
    // cover the unchecked one and not just a mark.
    Rt(tick->Owner())->Stretch(0, 0, 0, 0);
    tick->sprite = CheckOnSprite();
    tick->type = ui::ImageType::Simple;
    tick->color = Color::White();
    tick->preserveAspect = true;
  }
  ui::ColorBlock c = toggle->colors;
  c.normalColor = {0.92f, 0.92f, 0.92f, 1};
  c.highlightedColor = Color::White();
  c.pressedColor = {0.75f, 0.75f, 0.75f, 1};
  c.selectedColor = {0.92f, 0.92f, 0.92f, 1};
  toggle->colors = c;
  // A label that is already there keeps its text and look, so styling a toggle twice, or styling a
  // copy of a styled one, adds no second label.
  if (GameObject* existing = r->gameObject().FindChild("LabelTMP"))
    if (existing->GetComponent<ui::Text>()) return;
  std::string text;
  // The old label is looked up before the new one is made, or the search could find the new one.
  // Its text is carried over and its object only hidden; with no old label the new one starts
  // empty.
  if (auto* legacy = r->gameObject().GetComponentInChildren<ui::Text>(true)) {
    text = legacy->text;
    legacy->gameObject().SetActive(false);
  }
  ui::Text* label = MakeText("LabelTMP", r, text, 15, LabelColor, TextAnchor::MiddleLeft);
  // The 26 unit box plus a gap of 10 gives the 36 units kept free on the left.
  Rt(label->Owner())->Stretch(36, 0, 0, 0);
}

void SettingsPanelSkin::StyleSlider(RectTransform* r, Vec2 left, float width) {
  ui::Slider* slider = r ? r->gameObject().GetComponent<ui::Slider>() : nullptr;
  if (!slider) return;
  Center(r, {0, 0.5f}, left, {width, 22});
  if (GameObject* bg = r->gameObject().FindChild("Background")) {
    RectTransform* b = Rt(bg);
    b->anchorMin = {0, 0.5f};
    b->anchorMax = {1, 0.5f};
    b->pivot = {0.5f, 0.5f};
    // The anchors span the full width, so 0 means as wide as the slider, while 10 is the track's
    // real height and matches its sprite.
    b->sizeDelta = {0, 10};
    b->anchoredPosition = {0, 0};
    if (auto* img = bg->GetComponent<ui::Image>()) {
      img->sprite = TrackSprite();
      img->type = ui::ImageType::Sliced;
      img->color = Color::White();
    }
  }
  if (RectTransform* fill = slider->fillRect.Get()) {
    if (RectTransform* area = fill->parentRect()) {
      area->anchorMin = {0, 0.5f};
      area->anchorMax = {1, 0.5f};
      // Narrower than the slider by 14 units, which keeps the fill inside the track's rounded
      // ends: 326 for a slider of 340.
      area->sizeDelta = {-14, 6};
      area->anchoredPosition = {-2, 0};
    }
    if (auto* img = fill->gameObject().GetComponent<ui::Image>()) {
      img->sprite = FillSprite();
      img->type = ui::ImageType::Sliced;
      img->color = Color::White();
    }
  }
  if (RectTransform* handle = slider->handleRect.Get()) {
    handle->sizeDelta = {26, 0};
    if (RectTransform* area = handle->parentRect()) {
      // The handle's area is narrower by exactly the handle's width, so half a handle fits past
      // each end and it stays within the slider. Change both 26s together.
      area->sizeDelta = {-26, 8};
      area->anchoredPosition = {0, 0};
    }
    if (auto* img = handle->gameObject().GetComponent<ui::Image>()) img->preserveAspect = true;
  }
  // The rectangles changed above, so fill and handle are laid out again for the current value.
  slider->UpdateVisuals();
}

void SettingsPanelSkin::StyleKeyColumn(RectTransform* column, Vec2 topCentre) {
  if (!column) return;
  // With the pivot at the top, the column hangs down from topCentre; its height is kept from the
  // scene.
  Center(column, {0.5f, 1}, topCentre, {480, column->sizeDelta.y});
  if (auto* v = column->gameObject().GetComponent<ui::VerticalLayoutGroup>()) {
    v->spacing = 16;
    v->childAlignment = TextAnchor::UpperCenter;
    // The layout group must not size the rows, because StyleKeyRow gives them their own 480 x 34.
    // With the spacing of 16, rows start 50 units apart.
    v->childControlWidth = v->childControlHeight = false;
    v->childForceExpandWidth = v->childForceExpandHeight = false;
    v->padding = {};
  }
  for (GameObject* row : column->gameObject().children()) StyleKeyRow(Rt(row));
}

void SettingsPanelSkin::StyleKeyRow(RectTransform* row) {
  if (!row) return;
  row->sizeDelta = {480, 34};
  if (auto* img = row->gameObject().GetComponent<ui::Image>()) img->color = Color::Clear();
  ui::Button* b = row->gameObject().GetComponentInChildren<ui::Button>(true);
  for (auto* t : row->gameObject().GetComponentsInChildren<ui::Text>(true)) {
    // The button's own text is skipped here, since it would be moved to the left as if it were the
    // row's label; StylePill styles it below.
    if (b && IsInside(t->Owner(), b->Owner())) continue;
    RectTransform* r = Rt(t->Owner());
    r->anchorMin = r->anchorMax = r->pivot = {0, 0.5f};
    r->anchoredPosition = {6, 0};
    // The label covers x 6 to 306 and the button, 160 wide on the right edge, starts at 320, so
    // they stay 14 units apart.
    r->sizeDelta = {300, 34};
    t->font = font;
    StyleText(t, 16, LabelColor, TextAnchor::MiddleLeft);
  }
  if (b) {
    RectTransform* r = RectTransform::Ensure(b->Owner());
    r->anchorMin = r->anchorMax = r->pivot = {1, 0.5f};
    r->anchoredPosition = {0, 0};
    r->sizeDelta = {160, 32};
    StylePill(b, 17);
  }
}

void SettingsPanelSkin::SmallButton(RectTransform* parent, std::string_view name, const std::string& label, Vec2 left,
                                    std::function<void()> onClick) {
  // Returning before anything is created also means the click listener is not added twice.
  if (!parent || parent->gameObject().FindChild(name)) return;
  GameObject* go = ui::CreateUiObject(world(), std::string(name), parent->Owner());
  go->layer = parent->Owner()->layer;
  Center(Rt(go), {0, 0.5f}, left, {30, 26});
  go->AddComponent<ui::Image>();
  auto* b = go->AddComponent<ui::Button>();
  b->onClick.AddListener(std::move(onClick));
  ui::Text* t = MakeText("Text", Rt(go), label, 18, Color::White(), TextAnchor::MiddleCenter);
  Rt(t->Owner())->Stretch(0, 0, 0, 0);
  // Comes last because StylePill works on what it finds: the image for the sprite and tint, and
  // the child text for font and size.
  StylePill(b, 18);
}

}  // namespace tdw
