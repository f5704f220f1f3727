/*
 * Scales the screen canvases by one user percentage that is kept in the prefs and in a per-world
 * service. SetPercent is the way a new value gets in: it clamps, stores and then has ApplyAll
 * adjust the canvas scalers from their remembered original values. Update repeats that scan about
 * once a second to catch new canvases, and adds a size slider to the graphics page by copying
 * controls found there. A slider drag only sets pendingPercent, which Update commits after the
 * pointer is released.
 */
#include "game/panels/settings/UiScaleManager.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/settings/SettingsGraphicsUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/common/UiCopy.h"
#include "game/shell/LocalizedText.h"
#include "render/Input.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/Rounding.h"

namespace tdw {

namespace {
// The world's percentage and service.
struct ScaleState {
  int percent = 100;
  engine::Handle<UiScaleManager> instance;
};
// Null when there is no current world; Percent then reports 100 and Instance returns null.
ScaleState* State() {
  auto* w = engine::World::Current();
  return w ? &w->Service<ScaleState>() : nullptr;
}
}  // namespace

// Does nothing without a graphics device or when a manager already exists. The object survives
// scene changes, so one call per world is enough.
void UiScaleManager::Boot(engine::World& world) {
  if (!world.hasGraphicsDevice()) return;
  auto& state = world.Service<ScaleState>();
  if (state.instance) return;
  engine::GameObject* go = world.CreateObject(ObjectName);
  world.DontDestroyOnLoad(go);
  state.instance = go->AddComponent<UiScaleManager>();
}

UiScaleManager* UiScaleManager::Instance() {
  ScaleState* s = State();
  return s ? s->instance.Get() : nullptr;
}

int UiScaleManager::Percent() {
  ScaleState* s = State();
  return s ? s->percent : 100;
}

// Caps the value at MaxPercent, then rounds its distance from MinPercent to whole steps. Anything
// below MinPercent counts as zero steps and gives MinPercent.
int UiScaleManager::Clamp(int p) {
  const int capped = std::min(p, MaxPercent);
  const double steps = std::max(capped - MinPercent, 0) / static_cast<double>(StepPercent);
  return MinPercent + StepPercent * util::RoundToInt(steps);
}

void UiScaleManager::SetPercent(int percent) {
  auto* w = engine::World::Current();
  if (!w) return;
  const int p = Clamp(percent);
  w->prefs().SetInt(PrefKey, p);
  (void)w->prefs().Save();
  // The percentage is stored even when no manager exists; the canvases then stay as they are until
  // one runs ApplyAll.
  w->Service<ScaleState>().percent = p;
  if (auto* m = Instance()) m->ApplyAll();
}

void UiScaleManager::Nudge(int delta) {
  UiScaleManager* m = Instance();
  // An uncommitted slider value counts as the starting point: with 120 pending, a nudge of 5 asks
  // for 125 even if a different size is still applied. The pending value is cleared so that Update
  // can't commit it afterwards.
  const int base = m && m->pendingPercent >= 1 ? m->pendingPercent : Percent();
  if (m) m->pendingPercent = -1;
  SetPercent(base + delta);
  if (!m) return;
  if (auto* s = m->slider.Get()) s->SetValueWithoutNotify(static_cast<float>(Percent() - MinPercent) / StepPercent);
  if (auto* t = m->valueText.Get()) t->text = Fmt(Percent());
}

std::string UiScaleManager::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string UiScaleManager::Fmt(int p) {
  const std::string format = L("UI_SCALE_VALUE", "%{0}");
  const util::FormatArg args[] = {util::FormatArg(p)};
  if (auto r = util::TryFormat(format, args)) return *r;
  // Used when the translated format can't be applied; 125 then reads %125, the same as with the
  // built-in pattern.
  return "%" + std::to_string(p);
}

void UiScaleManager::Awake() {
  auto& state = world().Service<ScaleState>();
  if (!state.instance) state.instance = this;
  state.percent = Clamp(world().prefs().GetInt(PrefKey, 100));
  engine::Handle<UiScaleManager> self(this);
  world().AddSceneLoadedHook([self](const std::string&) {
    if (auto* m = self.Get()) {
      // Makes the next Update scan at once, so a new scene's graphics page doesn't wait for its
      // slider.
      m->nextScan = 0;
      m->ApplyAll();
    }
  });
}

void UiScaleManager::OnDestroy() {
  if (ScaleState* s = &world().Service<ScaleState>(); s->instance.Get() == this) s->instance.Reset();
}

void UiScaleManager::ApplyAll() {
  const float factor = static_cast<float>(Percent()) / 100.0f;
  for (ui::CanvasScaler* scaler : world().FindObjectsOfType<ui::CanvasScaler>(true)) {
    auto* canvas = scaler->gameObject().GetComponent<ui::Canvas>();
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode == ui::RenderMode::WorldSpace) continue;
    if (scaler->gameObject().name() == TouchCanvasName) continue;
    // The original values are remembered per scaler and the factor is always applied to those.
    // Scaling the current values would multiply the factor in again at each scan.
    auto it = std::find_if(bases.begin(), bases.end(), [&](const auto& b) { return b.first.Get() == scaler; });
    if (it == bases.end()) {
      bases.emplace_back(scaler, Base{scaler->referenceResolution, scaler->scaleFactor, scaler->uiScaleMode});
      it = bases.end() - 1;
    } else if (it->second.mode != scaler->uiScaleMode) {
      // A scaler whose mode has changed is measured afresh, since the old base belongs to the
      // other mode.
      it->second = Base{scaler->referenceResolution, scaler->scaleFactor, scaler->uiScaleMode};
    }
    const Base& base = it->second;
    switch (scaler->uiScaleMode) {
      case ui::ScaleMode::ConstantPixelSize: {
        const float target = base.scaleFactor * factor;
        if (std::fabs(target - scaler->scaleFactor) > 1e-6f * std::max(std::fabs(target), 1e-6f))
          scaler->scaleFactor = target;
        break;
      }
      case ui::ScaleMode::ScaleWithScreenSize: {
        if (scaler->screenMatchMode != ui::ScreenMatchMode::Expand) scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
        // A smaller reference makes the interface larger, hence the division: at 125 percent a
        // base of 1920 x 1080 becomes 1536 x 864.
        const engine::Vec2 target{base.reference.x / factor, base.reference.y / factor};
        const float dx = target.x - scaler->referenceResolution.x, dy = target.y - scaler->referenceResolution.y;
        if (dx * dx + dy * dy >= 1e-10f) scaler->referenceResolution = target;
        break;
      }
      case ui::ScaleMode::ConstantPhysicalSize: break;
    }
  }
  // Entries of destroyed scalers are dropped only once the list has 65 or more. This comes after
  // the loop, which still uses iterators into the list.
  if (bases.size() >= 65)
    bases.erase(std::remove_if(bases.begin(), bases.end(), [](const auto& b) { return !b.first; }), bases.end());
}

void UiScaleManager::Update() {
  const double now = world().time().unscaledTime;
  if (now >= nextScan) {
    nextScan = now + 1;
    ApplyAll();
    EnsureSettingsSlider();
  }
  if (pendingPercent > 0) {
    auto& input = render::Input::Of(world());
    // Waits until the mouse button and all touches are up, because rescaling during a drag would
    // move the slider under the pointer.
    if (!input.GetMouseButton(0) && input.touchCount() == 0) {
      const int p = pendingPercent;
      pendingPercent = -1;
      if (p != Percent()) SetPercent(p);
    }
  }
  if (titleText) {
    if (auto* loc = LocalizationManager::Instance()) {
      const int lang = static_cast<int>(loc->CurrentLanguage());
      if (lang != lastLang) {
        lastLang = lang;
        RefreshTexts();
      }
    }
  }
}

ui::Text* UiScaleManager::CloneText(ui::Text* source, engine::GameObject* parent, const std::string& name,
                                    engine::Vec2 position, engine::Vec2 size) {
  if (!source) return nullptr;
  engine::GameObject* copy = UiCopy::Copy(source->Owner(), parent, name);
  if (!copy) return nullptr;
  // Otherwise the copied component could put the source's translation back over the text set by
  // RefreshTexts.
  for (auto* loc : copy->GetComponentsInChildren<LocalizedText>(true)) copy->world().Destroy(loc);
  auto* r = ui::RectTransform::Of(copy);
  r->anchoredPosition = position;
  r->sizeDelta = size;
  copy->SetActive(true);
  return copy->GetComponent<ui::Text>();
}

void UiScaleManager::EnsureSettingsSlider() {
  // The handle goes empty when the page is destroyed with its scene, and a later scan then builds
  // a new slider.
  if (slider) return;
  SettingsGraphicsUI* page = nullptr;
  for (auto* g : world().FindObjectsOfType<SettingsGraphicsUI>(true))
    if (g->panSpeedSlider) {
      page = g;
      break;
    }
  if (!page) return;
  engine::GameObject* pageObj = &page->gameObject();
  if (pageObj->FindInChildren("UiScaleSlider")) return;
  engine::GameObject* copy = UiCopy::Copy(page->panSpeedSlider->Owner(), pageObj, "UiScaleSlider");
  auto* s = copy ? copy->GetComponent<ui::Slider>() : nullptr;
  if (!s) return;
  // The copy comes from the pan speed slider, so listeners that came with it must not react to
  // size changes.
  s->onValueChanged.RemoveAllListeners();
  s->minValue = 0;
  // The slider counts steps, not percent: position 0 is MinPercent and each position adds
  // StepPercent. OnSlider and Nudge convert with the same formula.
  s->maxValue = 30;
  s->wholeNumbers = true;
  s->SetValueWithoutNotify(static_cast<float>(Percent() - MinPercent) / StepPercent);
  engine::Handle<UiScaleManager> self(this);
  s->onValueChanged.AddListener([self](float v) {
    if (auto* m = self.Get()) m->OnSlider(v);
  });
  ui::RectTransform::Of(copy)->anchoredPosition = {120, 25};
  slider = s;

  ui::Text* fallback = page->panSpeedText.Get();
  if (!fallback) fallback = pageObj->GetComponentInChildren<ui::Text>(true);
  ui::Text* titleSource = fallback;
  if (auto* pan = pageObj->FindInChildren("PanSpeed")) titleSource = pan->GetComponent<ui::Text>();
  ui::Text* valueSource = page->fpsLimitText ? page->fpsLimitText.Get() : fallback;
  ui::Text* hintSource = valueSource;
  titleText = CloneText(titleSource, pageObj, "UiScaleTitle", {120, 61}, {300, 30});
  valueText = CloneText(valueSource, pageObj, "UiScaleValue", {120, -3}, {160, 20});
  if (auto* t = valueText.Get()) t->alignment = ui::TextAnchor::MiddleCenter;
  hintText = CloneText(hintSource, pageObj, "UiScaleHint", {120, -28}, {320, 34});
  if (auto* t = hintText.Get()) {
    t->fontSize = std::max(10.0f, t->fontSize - 2);
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->enableWordWrapping = true;
    t->color = {0.85f, 0.8f, 0.7f, 1};
  }
  lastLang = -1;
  RefreshTexts();
  SettingsPanelSkin::LayoutUiScale(ui::RectTransform::Of(pageObj));
}

// Shows the size being dragged but leaves the canvases alone until Update commits it.
void UiScaleManager::OnSlider(float v) {
  const int p = util::RoundToInt(v) * StepPercent + MinPercent;
  pendingPercent = p;
  if (auto* t = valueText.Get()) t->text = Fmt(p);
}

void UiScaleManager::RefreshTexts() {
  if (auto* t = titleText.Get()) t->text = L("UI_SCALE_TITLE", "Arayüz Boyutu");
  if (auto* t = hintText.Get()) t->text = L("UI_SCALE_HINT", "Yazıları ve pencereleri büyütür / küçültür");
  if (auto* t = valueText.Get()) t->text = Fmt(pendingPercent >= 1 ? pendingPercent : Percent());
}


}  // namespace tdw
