/*
 * Fills the graphics controls from stored or live values and applies each later change at once.
 * Start loads the frame-rate and pan-speed controls before it adds their listeners; ApplyFps and
 * ApplyPanSpeed then read the controls, apply or show the result and store it unless loading is
 * set. The frame, sea and fog toggles pass their choice straight to the service that owns it.
 * Between OnEnable and OnDisable a language subscription keeps the labels current.
 */
#include "game/panels/settings/SettingsGraphicsUI.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/player/MobileSession.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/ScreenFrameManager.h"
#include "game/shell/SeaVisualMode.h"
#include "render/Graphics.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {

int SettingsGraphicsUI::TargetFrameRate(bool limitOn, int limit, bool phone) {
  if (limitOn) return limit;
  return phone ? 60 : -1;
}

void SettingsGraphicsUI::Start() {
  SetupScreenFrameToggles();
  ShowFittingFrames();
  // Setting a slider's range can change its value, so both loads run while the page's listeners
  // are not yet attached.
  LoadFpsSettings();
  LoadPanSpeedSettings();
  engine::Handle<SettingsGraphicsUI> self(this);
  // One callback serves all three controls, because ApplyFps reads their states itself and needs
  // no value from the event.
  auto fps = [self] {
    if (auto* p = self.Get()) p->ApplyFps();
  };
  if (auto* t = fpsLimitToggle.Get()) t->onValueChanged.AddListener([fps](bool) { fps(); });
  if (auto* s = fpsLimitSlider.Get()) s->onValueChanged.AddListener([fps](float) { fps(); });
  if (auto* t = vsyncToggle.Get()) t->onValueChanged.AddListener([fps](bool) { fps(); });
  if (auto* s = panSpeedSlider.Get())
    s->onValueChanged.AddListener([self](float) {
      if (auto* p = self.Get()) p->ApplyPanSpeed();
    });
  SetupSeaToggles();
  SetupFogToggles();
  if (auto* b = okButton.Get())
    b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->Close();
    });
}

void SettingsGraphicsUI::SetupScreenFrameToggles() {
  ui::Toggle* toggles[] = {resolutionMaximum.Get(), resolution1024x768.Get(), resolution1280x720.Get(),
                           resolution1600x900.Get(), resolution1920x1080.Get()};
  // A missing toggle keeps its place in the array as null, so the position still gives the frame:
  // the 1600x900 toggle at position 3 stands for frame 2.
  for (int i = 0; i < 5; ++i) {
    if (!toggles[i]) continue;
    const int frame = i - 1;  // -1 full screen, then frames 0..3
    toggles[i]->onValueChanged.AddListener([frame](bool on) {
      // A toggle that goes off reports a change too. Acting only on the one going on gives a
      // single ApplyFrame call per switch.
      if (!on) return;
      if (auto* m = ScreenFrameManager::Instance()) m->ApplyFrame(frame);
    });
  }
  if (auto* m = ScreenFrameManager::Instance()) {
    const int current = m->GetCurrentIndex();
    // A negative index lights the full-screen toggle at position 0; index 2 lights position 3.
    // Setting it without notice keeps this from applying the frame again.
    for (int i = 0; i < 5; ++i)
      if (toggles[i]) toggles[i]->SetIsOnWithoutNotify(i == 0 ? current < 0 : current == i - 1);
  }
}

// Splits at the first 'x': "1280x720" gives 1280 and 720. A label with no 'x', or with a side
// below 1 such as "0x720", gives no size.
std::optional<std::pair<int, int>> SettingsGraphicsUI::FrameSize(std::string_view label) {
  const size_t x = label.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = util::ParseInt(label.substr(0, x)), h = util::ParseInt(label.substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1) return std::nullopt;
  return std::pair{static_cast<int>(*w), static_cast<int>(*h)};
}

void SettingsGraphicsUI::ShowFittingFrames() {
  auto* m = ScreenFrameManager::Instance();
  if (!m) return;
  const render::Screen& screen = render::Screen::Of(world());
  ui::Toggle* toggles[] = {resolution1024x768.Get(), resolution1280x720.Get(), resolution1600x900.Get(),
                           resolution1920x1080.Get()};
  for (int i = 0; i < 4; ++i) {
    if (!toggles[i]) continue;
    // The size comes from the manager's label, not from the toggle's name. If the manager has
    // fewer frames, or a label names no size, the toggle stays on offer.
    const auto size = i < static_cast<int>(m->frameOptions.size()) ? FrameSize(m->frameOptions[static_cast<size_t>(i)].label)
                                                                  : std::nullopt;
    // Both sides must fit, and equality counts: a 1366 by 768 screen takes 1024x768 and 1280x720
    // but not 1600x900.
    const bool fits = !size || (size->first <= screen.width && size->second <= screen.height);
    // The frame in force stays visible even when it is too large, so the current choice can still
    // be seen.
    toggles[i]->Owner()->SetActive(fits || m->GetCurrentIndex() == i);
  }
}

void SettingsGraphicsUI::LoadFpsSettings() {
  auto& prefs = world().prefs();
  loading = true;
  if (auto* t = fpsLimitToggle.Get()) t->SetIsOnWithoutNotify(prefs.GetInt(FpsLimitEnabledKey, 0) == 1);
  if (auto* s = fpsLimitSlider.Get()) {
    // The range is set before the value, so the stored limit meets the final bounds and not
    // whatever bounds the slider had before.
    s->minValue = BackgroundRunManager::kMinFpsLimit;
    s->maxValue = BackgroundRunManager::kMaxFpsLimit;
    s->wholeNumbers = true;
    s->SetValueWithoutNotify(static_cast<float>(prefs.GetInt(FpsLimitKey, BackgroundRunManager::kDefaultFpsLimit)));
  }
  if (auto* t = vsyncToggle.Get()) t->SetIsOnWithoutNotify(prefs.GetInt(VsyncKey, 0) == 1);
  loading = false;
  // The loading flag is already down, so this call applies the loaded values and also writes them
  // back. On a first run that stores the defaults.
  ApplyFps();
}

void SettingsGraphicsUI::LoadPanSpeedSettings() {
  loading = true;
  if (auto* s = panSpeedSlider.Get()) {
    s->minValue = 1;
    s->maxValue = 10;
    s->wholeNumbers = true;
    s->SetValueWithoutNotify(world().prefs().GetFloat(PanSpeedKey, 1.0f));
  }
  loading = false;
  ApplyPanSpeed();
}

// The controls are the source here, not the preferences. A missing toggle counts as off and a
// missing slider as the default limit. The label, vertical sync and target rate are set even while
// loading; only the storing is skipped.
void SettingsGraphicsUI::ApplyFps() {
  const bool limitOn = fpsLimitToggle && fpsLimitToggle->isOn();
  const bool vsyncOn = vsyncToggle && vsyncToggle->isOn();
  const int limit = fpsLimitSlider ? util::RoundToInt(fpsLimitSlider->value()) : BackgroundRunManager::kDefaultFpsLimit;
  if (auto* t = fpsLimitText.Get()) t->text = std::to_string(limit);
  if (auto* g = render::Graphics::Of(world())) g->SetVsync(vsyncOn);
  world().SetTargetFrameRate(TargetFrameRate(limitOn, limit, MobileSession::StateOf(world()).mobilePlatform));
  if (loading) return;
  auto& prefs = world().prefs();
  prefs.SetInt(FpsLimitEnabledKey, limitOn ? 1 : 0);
  prefs.SetInt(VsyncKey, vsyncOn ? 1 : 0);
  prefs.SetInt(FpsLimitKey, limit);
  (void)prefs.Save();
}

// Kept apart from ApplyPanSpeed so that a language change can redo the text without writing
// preferences. A value of 3 reads as the translated name followed by ": x3".
void SettingsGraphicsUI::ApplyPanSpeedLabelOnly() {
  const float value = panSpeedSlider ? panSpeedSlider->value() : 1.0f;
  if (auto* t = panSpeedText.Get())
    t->text = LocalizationManager::Text("SETTINGS_PAN_SPEED", "Kaydırma Hızı") + ": x" +
              std::to_string(util::RoundToInt(value));
}

void SettingsGraphicsUI::ApplyPanSpeed() {
  ApplyPanSpeedLabelOnly();
  if (loading) return;
  const float value = panSpeedSlider ? panSpeedSlider->value() : 1.0f;
  world().prefs().SetFloat(PanSpeedKey, value);
  (void)world().prefs().Save();
}

// One reading of the mode gives the two toggles opposite states. Each acts only when it goes on,
// so the one going off does not call Set3D as well.
void SettingsGraphicsUI::SetupSeaToggles() {
  const bool is3D = SeaVisualMode::Is3D();
  if (auto* t = sea2DToggle.Get()) {
    t->SetIsOnWithoutNotify(!is3D);
    t->onValueChanged.AddListener([](bool on) {
      if (on) SeaVisualMode::Set3D(false);
    });
  }
  if (auto* t = sea3DToggle.Get()) {
    t->SetIsOnWithoutNotify(is3D);
    t->onValueChanged.AddListener([](bool on) {
      if (on) SeaVisualMode::Set3D(true);
    });
  }
}

void SettingsGraphicsUI::SetupFogToggles() {
  const bool fog = FogOfWar::Enabled();
  if (auto* t = fogOnToggle.Get()) {
    t->SetIsOnWithoutNotify(fog);
    t->onValueChanged.AddListener([](bool on) {
      // As with the sea pair, only the toggle being switched on calls the service, so a change
      // from one to the other sets the fog once.
      if (on) FogOfWar::SetEnabled(true);
    });
  }
  if (auto* t = fogOffToggle.Get()) {
    t->SetIsOnWithoutNotify(!fog);
    t->onValueChanged.AddListener([](bool on) {
      if (on) FogOfWar::SetEnabled(false);
    });
  }
}

void SettingsGraphicsUI::SetToggleLabel(ui::Toggle* toggle, std::string_view key, std::string_view fallback) {
  if (!toggle) return;
  // The toolkit has one kind of label: the restyled "LabelTMP" is the one shown, else the
  // toggle's first label.
  ui::Text* t = nullptr;
  if (auto* tmp = toggle->gameObject().FindChild("LabelTMP")) t = tmp->GetComponent<ui::Text>();
  // This also covers a "LabelTMP" child that has no Text component. A toggle with no label at all
  // is left alone.
  if (!t) t = toggle->gameObject().GetComponentInChildren<ui::Text>(true);
  if (t) t->text = LocalizationManager::Text(key, fallback);
}

void SettingsGraphicsUI::RefreshToggleLabels() {
  SetToggleLabel(resolutionMaximum.Get(), "SETTINGS_RES_MAXIMUM", "Maksimum");
  SetToggleLabel(fpsLimitToggle.Get(), "SETTINGS_FPS_LIMIT_ENABLE", "FPS Sınırını Etkinleştir");
  SetToggleLabel(vsyncToggle.Get(), "SETTINGS_VSYNC_LABEL", "Dikey Senkron (Vsync)");
  SetToggleLabel(fogOnToggle.Get(), "SETTINGS_FOG_ON", "Açık");
  SetToggleLabel(fogOffToggle.Get(), "SETTINGS_FOG_OFF", "Kapalı");
  ApplyPanSpeedLabelOnly();
}

// Labels and fitting frames are redone on each enable, because the language or the screen may have
// changed while the page was off and not subscribed.
void SettingsGraphicsUI::OnEnable() {
  RefreshToggleLabels();
  ShowFittingFrames();
  Subscribe();
}
void SettingsGraphicsUI::OnDisable() { Unsubscribe(); }
void SettingsGraphicsUI::OnDestroy() { Unsubscribe(); }

void SettingsGraphicsUI::Subscribe() {
  // The flag prevents a second subscription. Without a manager it stays false, so the next enable
  // tries again.
  if (langSubscribed) return;
  auto* loc = LocalizationManager::Instance();
  if (!loc) return;
  engine::Handle<SettingsGraphicsUI> self(this);
  langSubscription_ = loc->OnLanguageChanged.Subscribe([self] {
    if (auto* p = self.Get()) p->RefreshToggleLabels();
  });
  langSubscribed = true;
}

// Both OnDisable and OnDestroy come here, and the second call returns at the flag. If the manager
// is already gone, only the page's own record is cleared.
void SettingsGraphicsUI::Unsubscribe() {
  if (!langSubscribed) return;
  if (auto* loc = LocalizationManager::Instance()) loc->OnLanguageChanged.Unsubscribe(langSubscription_);
  langSubscribed = false;
  langSubscription_ = 0;
}

void SettingsGraphicsUI::Close() {
  (void)world().prefs().Save();
  if (auto* p = settingsPanel.Get()) p->Hide();
}

}  // namespace tdw
