/*
 * Shows the time left before a restart, or another event's countdown, on one shared bar. View
 * events reach Show, UpdateSeconds and Hide; Show settles the length of the full line, activates
 * the bar, has its parts built once around the scene's label, then hands the number to
 * UpdateSeconds. That method writes the texts and the fill, while Update animates the dot and the
 * throb from the last number received. No clock runs here: the number changes when an event brings
 * a new one. Without a label, neither the building nor the updating does anything.
 */
#include "game/ranking/view/RestartCountdownUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/events/KrakenViewEvents.h"
#include "game/ranking/ServerRestartManager.h"
#include "game/ranking/view/RestartPanelKit.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

namespace kit = RestartPanelKit;
constexpr render::Color kGoldText = render::Color::FromBytes(255, 214, 110, 255);
constexpr render::Color kBarColour = render::Color::FromBytes(22, 20, 17, 238);
constexpr render::Color kEdgeColour = render::Color::FromBytes(196, 160, 90, 255);

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

}  // namespace

// Minutes are not carried into hours: 75 gives "01:15" and 3600 gives "60:00". A negative count
// reads "00:00".
std::string RestartCountdownUI::TimerText(int32_t seconds) {
  seconds = std::max(0, seconds);
  return util::Format("{0:00}:{1:00}", seconds / 60, seconds % 60);
}

// With 15 seconds left of 60 the share is 0.25. The divisor is held at 1 or more, so a start of
// zero cannot divide by zero.
float RestartCountdownUI::FillFraction(int32_t seconds, int32_t startSeconds) {
  return std::clamp(static_cast<float>(seconds) / static_cast<float>(std::max(1, startSeconds)), 0.0f, 1.0f);
}

render::Color RestartCountdownUI::TimerColour(int32_t seconds, render::Color alarm) {
  return seconds > ThrobSeconds ? kGoldText : alarm;
}

// lastSeconds starts at INT32_MAX, so a bar that has not yet received a number does not throb.
bool RestartCountdownUI::Throbs(int32_t lastSeconds, bool customText) {
  return !customText && lastSeconds <= ThrobSeconds;
}

engine::GameObject* RestartCountdownUI::Root() const { return root.Get() ? root.Get() : Owner(); }

// Two sources drive the same bar: the restart's events show it with the built-in label, the
// kraken's with a text of their own. The latest show takes the bar over, and a hide from either
// source closes it.
void RestartCountdownUI::Awake() {
  shown_ = ViewEvent<RestartCountdownShown>::Subscribe(world(), [this](const RestartCountdownShown& e) { Show(e.seconds); });
  updated_ = ViewEvent<RestartCountdownUpdated>::Subscribe(world(),
                                                           [this](const RestartCountdownUpdated& e) { UpdateSeconds(e.seconds); });
  hidden_ = ViewEvent<RestartCountdownHidden>::Subscribe(world(), [this](const RestartCountdownHidden&) { Hide(); });
  finalShown_ = ViewEvent<KrakenFinalCountdownShown>::Subscribe(
      world(), [this](const KrakenFinalCountdownShown& e) { Show(e.seconds, e.format); });
  finalHidden_ =
      ViewEvent<KrakenFinalCountdownHidden>::Subscribe(world(), [this](const KrakenFinalCountdownHidden&) { Hide(); });
  // Hidden until a countdown starts; the calls still reach it.
  if (auto* r = Root()) r->SetActive(false);
}

bool RestartCountdownUI::Shown() const {
  auto* r = Root();
  return r && r->activeInHierarchy();
}

void RestartCountdownUI::Show(int32_t seconds, std::optional<std::string> customText) {
  // A countdown whose every second arrives as a new show (the kraken map's) goes on from
  // where it began, so its fill line shrinks; a hidden bar or another text starts afresh.
  const bool continuing = Shown() && activeCustomText == customText;
  // Replaced after the comparison above, which needs the old text; the activation below likewise
  // has to follow the check of Shown().
  activeCustomText = std::move(customText);
  kit::ActivateWithAncestors(Root());
  // Shows of 10, then 9, with the same text keep a start of 10, so the line stands at 0.9. Had the
  // start followed the number, the line would stay full. A fresh show starts at 1 or more.
  startSeconds = continuing ? std::max(startSeconds, seconds) : std::max(1, seconds);
  // Built before the number is written, so the number goes to the timer and the fill and not into
  // the plain label sentence.
  Build();
  UpdateSeconds(seconds);
}

// The built parts and the start value stay. The next Show finds the bar hidden and so counts as a
// fresh start.
void RestartCountdownUI::Hide() {
  if (auto* r = Root()) r->SetActive(false);
}

void RestartCountdownUI::Build() {
  ui::Text* label = countdownText.Get();
  // The flag is set once a label is there, so a show without one leaves the building to a later
  // show.
  if (built || !label) return;
  built = true;
  auto* labelRect = ui::RectTransform::Of(&label->gameObject());
  engine::GameObject* holder = label->gameObject().parent();
  auto font = kit::FontOf(Root());
  auto pill = kit::Pill();
  // The bar takes the label's place among its siblings, then holds it.
  auto* barGo = ui::CreateUiObject(world(), "RestartBar", holder);
  if (holder) barGo->SetSiblingIndex(label->gameObject().GetSiblingIndex());
  auto* barRect = ui::RectTransform::Of(barGo);
  // The label's anchors and position are copied now, because the label is later moved inside the
  // bar and stretched, which overwrites them.
  barRect->anchorMin = labelRect->anchorMin;
  barRect->anchorMax = labelRect->anchorMax;
  barRect->anchoredPosition = labelRect->anchoredPosition;
  barRect->pivot = {0.5f, 0.5f};
  barRect->sizeDelta = {BarW, BarH};
  auto* barImage = barGo->AddComponent<ui::Image>();
  barImage->sprite = pill;
  barImage->type = ui::ImageType::Sliced;
  barImage->raycastTarget = false;
  bar = barRect;

  auto* edge = kit::MakeImage("Edge", barRect, pill);
  edge->type = ui::ImageType::Sliced;
  edge->color = kEdgeColour;
  // The negative inset puts this pill 2 units outside the bar. The inner pill, made after it,
  // covers the middle and leaves a 2-unit gold rim.
  kit::Stretch(ui::RectTransform::Of(&edge->gameObject()), -2);
  auto* inner = kit::MakeImage("Inner", barRect, pill);
  inner->type = ui::ImageType::Sliced;
  inner->color = kBarColour;
  kit::Stretch(ui::RectTransform::Of(&inner->gameObject()), 0);
  // The bar's own image is made fully transparent; the edge and inner pills give the visible body.
  barImage->color = render::Color{0, 0, 0, 0};

  if (auto compassSprite = kit::Optional("compass")) {
    auto* compass = kit::MakeImage("Compass", barRect, compassSprite);
    compass->preserveAspect = true;
    auto* r = ui::RectTransform::Of(&compass->gameObject());
    r->anchorMin = r->anchorMax = {0, 0.5f};
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = {26, 0};
    // The 52-unit box is taller than the 46-unit bar, so it reaches 3 units past it above and
    // below.
    r->sizeDelta = {52, 52};
  }
  auto dotSprite = kit::Optional("dot");
  auto* d = kit::MakeImage("Dot", barRect, dotSprite ? dotSprite : pill);
  d->color = textColor;
  auto* dr = ui::RectTransform::Of(&d->gameObject());
  dr->anchorMin = dr->anchorMax = {0, 0.5f};
  dr->pivot = {0.5f, 0.5f};
  dr->anchoredPosition = {46, 14};
  dr->sizeDelta = {11, 11};
  dot = d;

  label->gameObject().SetParent(barGo, false);
  // Style switches auto-sizing off, so the sizing settings below have to come after it.
  kit::Style(label, 15, render::Color::White(), ui::TextAnchor::MiddleLeft);
  if (font) label->font = font;
  label->fontStyle = ui::FontStyle::Bold;
  label->characterSpacing = 2;
  label->enableAutoSizing = true;
  label->fontSizeMin = 10;
  label->fontSizeMax = 15;
  kit::Stretch(labelRect, 62, 4, 118, 0);

  auto* timer = kit::MakeText("Timer", barRect, font, 24, kGoldText, ui::TextAnchor::MiddleRight);
  timer->fontStyle = ui::FontStyle::Bold;
  auto* tr = ui::RectTransform::Of(&timer->gameObject());
  tr->anchorMin = {1, 0};
  tr->anchorMax = {1, 1};
  tr->pivot = {1, 0.5f};
  tr->anchoredPosition = {-20, 2};
  tr->sizeDelta = {100, 0};
  timerText = timer;

  auto* track = kit::MakeImage("Track", barRect, nullptr);
  track->color = render::Color{1, 1, 1, 0.08f};
  auto* trackRect = ui::RectTransform::Of(&track->gameObject());
  trackRect->anchorMin = {0, 0};
  trackRect->anchorMax = {1, 0};
  trackRect->pivot = {0.5f, 0.5f};
  // Measured from the bar's bottom edge, the track is 3 units high and, on a 520-unit bar, 436
  // wide (from 60 to 496).
  trackRect->SetOffsetMin({60, 6});
  trackRect->SetOffsetMax({-24, 9});
  auto* f = kit::MakeImage("Fill", trackRect, nullptr);
  f->color = textColor;
  auto* fr = ui::RectTransform::Of(&f->gameObject());
  // The fill spans the whole track at first; UpdateSeconds then moves its right anchor and leaves
  // the left edge fixed.
  fr->anchorMin = {0, 0};
  fr->anchorMax = {1, 1};
  fr->pivot = {0, 0.5f};
  fr->SetOffsetMin({0, 0});
  fr->SetOffsetMax({0, 0});
  fill = f;
}

void RestartCountdownUI::UpdateSeconds(int32_t seconds) {
  ui::Text* label = countdownText.Get();
  if (!label) return;
  seconds = std::max(0, seconds);
  lastSeconds = seconds;
  // An update larger than the start raises the start, so the line is full again at that number.
  startSeconds = std::max(startSeconds, seconds);
  // An update can arrive before the first Show has built the bar. The plain label then carries the
  // whole sentence with its number, and stays as hidden or shown as it was.
  if (!built) {
    label->color = textColor;
    label->text = util::Format(activeCustomText ? *activeCustomText : L("RESTART_COUNTDOWN_FORMAT", format), seconds);
    return;
  }
  const bool custom = activeCustomText.has_value();
  if (auto* t = timerText.Get()) {
    // A custom text is formatted with the seconds itself, so the separate timer is switched off.
    t->gameObject().SetActive(!custom);
    t->text = TimerText(seconds);
    t->color = TimerColour(seconds, textColor);
  }
  label->text = custom ? util::Format(*activeCustomText, seconds) : L("RESTART_BAR_LABEL", "SUNUCU YENİDEN BAŞLIYOR");
  // Without the timer the label takes its room: on a 520-unit bar it is 442 units wide instead of
  // 340.
  kit::Stretch(ui::RectTransform::Of(&label->gameObject()), 62, 4, custom ? 16 : 118, 0);
  if (auto* f = fill.Get()) {
    auto* fr = ui::RectTransform::Of(&f->gameObject());
    // The share is used as the right anchor: at 0.5 the fill covers 218 of the track's 436 units.
    // Zeroing the offset afterwards puts the edge exactly on that anchor.
    fr->anchorMax = {FillFraction(seconds, startSeconds), 1};
    fr->SetOffsetMax({0, 0});
  }
}

void RestartCountdownUI::Update() {
  if (!built || !dot.Get() || !bar.Get()) return;
  const double t = world().time().unscaledTime;
  render::Color c = textColor;
  // The sine is mapped to 0..1 first, so the dot's alpha swings between 0.35 and 1. Unscaled time
  // keeps it moving whatever the game's time scale.
  c.a = static_cast<float>(0.35 + 0.65 * (0.5 + 0.5 * std::sin(6 * t)));
  dot->color = c;
  // The throb swells the bar by up to 4%. The other branch writes 1, so no enlarged size is left
  // over when the throbbing ends.
  const float scale = Throbs(lastSeconds, activeCustomText.has_value())
                          ? static_cast<float>(1 + 0.04 * std::abs(std::sin(5 * t)))
                          : 1.0f;
  bar->gameObject().transform().localScale = {scale, scale, 1};
}

}  // namespace tdw
