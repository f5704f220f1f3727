/*
 * Shows the restart card in one of three states: a countdown to the restart, a notice without a
 * time, or the shutdown that is under way. Both Show calls and ShowShuttingDown set the state and
 * pass through Open, which activates the card, builds it on first use, sets the message and forces
 * a Refresh. Update then runs the opening animation and either spins the shutdown's pictures or
 * calls Refresh for the countdown. The state lives in shuttingDown and endTime, where -1 means
 * that no time is known, so both must be set before Open.
 */
#include "game/ranking/view/RestartWarningUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/ranking/ServerRestartManager.h"
#include "game/ranking/view/RestartPanelKit.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/DateFormat.h"
#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw {

namespace {

namespace kit = RestartPanelKit;
constexpr render::Color kSettingsGold = render::Color::FromBytes(226, 190, 110, 255);
constexpr render::Color kGoldText = render::Color::FromBytes(255, 214, 110, 255);
constexpr render::Color kLine = render::Color::FromBytes(120, 98, 52, 255);
constexpr render::Color kSeparator = render::Color::FromBytes(120, 98, 52, 140);
constexpr render::Color kCurrentText = render::Color::FromBytes(24, 20, 14, 255);

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

render::Color WithAlpha(render::Color c, float a) {
  c.a = a;
  return c;
}

}  // namespace

// ---- the pure rules ----

std::vector<int32_t> RestartWarningUI::WarningMinutes(const engine::World& world) {
  // Gives the minutes from longest to shortest, without those below 1: a list of 5, 0, 30 becomes
  // 30, 5. The built-in list stands in when there is no manager or its list is empty. Duplicates
  // are kept.
  std::vector<int32_t> out;
  const auto* manager = world.GetSingleton<ServerRestartManager>();
  if (manager && !manager->warningMinutes.empty()) out.assign(manager->warningMinutes.begin(), manager->warningMinutes.end());
  else out = {30, 15, 5};
  std::erase_if(out, [](int32_t m) { return m < 1; });
  std::sort(out.begin(), out.end(), std::greater<>());
  return out;
}

int32_t RestartWarningUI::MaxWarningMinutes(const engine::World& world) {
  const auto m = WarningMinutes(world);
  // The list can still be empty when the manager's minutes are all below 1, so front() needs this
  // check.
  return m.empty() ? 30 : m.front();
}

// Works on whole code points, so a symbol of several bytes is dropped in one piece: "⚠ Restart"
// becomes "Restart". It stops at '<' as well, which keeps a leading markup tag intact. A text of
// symbols alone comes out empty.
std::string RestartWarningUI::StripLeadingSymbols(std::string_view text) {
  if (text.empty()) return "";
  const std::u32string cps = util::DecodeUtf8(text);
  size_t i = 0;
  while (i < cps.size() && !util::IsLetterOrDigit(cps[i]) && cps[i] != U'<') ++i;
  return util::EncodeUtf8(std::u32string_view(cps).substr(i));
}

// Both limits belong to the more urgent colour: 300 seconds is red, 301 to 900 orange, 901 gold.
render::Color RestartWarningUI::StateColour(int32_t s) { return s <= 300 ? CRed : s <= 900 ? COrange : CGold; }

// Picks the smallest warning already reached, with one second of tolerance. For 30, 15 and 5
// minutes, 901 seconds gives 15 (900 >= 900) while 902 still gives 30. The result is 0 when more
// time is left than the longest warning covers.
int32_t RestartWarningUI::CurrentStage(const std::vector<int32_t>& minutes, int32_t s) {
  int32_t best = 0;
  for (int32_t m : minutes)
    if (m * 60 >= s - 1 && (best == 0 || m < best)) best = m;
  return best;
}

// With a longest warning of 30 minutes, 450 seconds fill a quarter of the ring. More time than
// that shows a full ring, and the divisor cannot fall below 1.
float RestartWarningUI::RingFraction(int32_t s, int32_t maxWarningMinutes) {
  return std::clamp(static_cast<float>(s) / static_cast<float>(std::max(1, maxWarningMinutes * 60)), 0.0f, 1.0f);
}

// ---- showing ----

void RestartWarningUI::Awake() {
  // The card is switched off, not this component's own object. The events below reopen it through
  // Show or ShowShuttingDown.
  if (auto* root = panelRoot.Get()) root->SetActive(false);
  if (auto* ok = okButton.Get()) ok->onClick.AddListener([this] { Hide(); });
  warned_ = ViewEvent<RestartWarningShown>::Subscribe(world(), [this](const RestartWarningShown& e) {
    Show(e.message, e.minutes);
  });
  shutting_ = ViewEvent<RestartShuttingDownShown>::Subscribe(world(), [this](const RestartShuttingDownShown& e) {
    ShowShuttingDown(e.message);
  });
}

bool RestartWarningUI::Shown() const { return panelRoot.Get() && panelRoot->activeInHierarchy(); }

void RestartWarningUI::Show(const std::string& message) {
  shuttingDown = false;
  endTime = -1;
  Open(message);
}

void RestartWarningUI::Show(const std::string& message, int32_t minutes) {
  shuttingDown = false;
  // The end is a point on the real-time clock, so the game's time scale does not stretch the
  // countdown: 5 minutes shown at 100 s end at 400 s. Minutes below 1 give the card without a
  // time.
  endTime = minutes >= 1 ? world().time().realtimeSinceStartup() + minutes * 60.0 : -1;
  Open(message);
}

// Refresh takes the OK button away in this state, so the player cannot close the card with it. A
// later Show clears the flag and brings the button back.
void RestartWarningUI::ShowShuttingDown(const std::string& message) {
  shuttingDown = true;
  endTime = -1;
  Open(message);
}

void RestartWarningUI::Hide() {
  if (auto* root = panelRoot.Get()) root->SetActive(false);
}

void RestartWarningUI::Open(const std::string& message) {
  // The translation gets the message whole; leading symbols are stripped from its result further
  // down.
  const std::string shown = translate ? translate(message) : message;
  if (auto* root = panelRoot.Get()) kit::ActivateWithAncestors(root);
  Build();
  if (auto* t = messageText.Get()) t->text = StripLeadingSymbols(shown);
  // The seconds left are never negative, so -1 cannot match and the first countdown pass counts as
  // a new second.
  lastShownSecond = -1;
  // Restarts the opening animation, also when the card was already open and gets a new message.
  openedAt = static_cast<float>(world().time().unscaledTime);
  Refresh(true);
}

// ---- building ----

void RestartWarningUI::Build() {
  engine::GameObject* root = panelRoot.Get();
  // Without a root the flag stays false, Refresh returns at once, and the next opening tries
  // again.
  if (built || !root) return;
  built = true;
  // Taken from the texts the scene already placed in the card, before new ones are added, so that
  // the new ones match them.
  font = kit::FontOf(root);
  auto* card = ui::RectTransform::Ensure(root);
  card->sizeDelta = {W, H};
  // Update fades the whole card through this group; one that is already there is reused.
  auto* g = root->GetComponent<ui::CanvasGroup>();
  group = g ? g : root->AddComponent<ui::CanvasGroup>();
  if (auto* frame = root->GetComponent<ui::Image>()) {
    frame->sprite = kit::Frame();
    frame->type = ui::ImageType::Sliced;
    frame->color = render::Color::White();
    frame->preserveAspect = false;
    // The frame catches clicks, unlike the kit's images, so they do not pass through the card to
    // what lies behind it.
    frame->raycastTarget = true;
  }
  if (auto crest = kit::Optional("crest")) {
    auto* img = kit::MakeImage("Crest", card, crest);
    img->preserveAspect = true;
    // The crest is 190 wide and its height follows the picture's shape: 380 by 200 gives 100.
    // Adding half the height to the centre keeps its bottom edge at 114 whatever the height.
    const float h = 190.0f * crest->rect().height / std::max(1.0f, crest->rect().width);
    kit::Place(ui::RectTransform::Of(&img->gameObject()), {0, 114 + h / 2}, {190, h});
  }
  auto* title = kit::MakeText("Title", card, font, 20, kSettingsGold, ui::TextAnchor::MiddleCenter);
  title->fontStyle = ui::FontStyle::Bold;
  title->characterSpacing = 6;
  // The shutdown's longer title shrinks to fit rather than end in an ellipsis.
  title->enableAutoSizing = true;
  title->fontSizeMin = 12;
  title->fontSizeMax = 20;
  kit::Place(ui::RectTransform::Of(&title->gameObject()), {0, 98}, {330, 30});
  titleText = title;
  // Mirrors the ornaments around the title: the line runs from 160 to 250 on either side, and the
  // diamond sits at its outer end.
  for (float side : {-1.0f, 1.0f}) {
    auto* line = kit::MakeImage("HeaderLine", card, nullptr);
    line->color = kLine;
    kit::Place(ui::RectTransform::Of(&line->gameObject()), {205 * side, 98}, {90, 1});
    auto* diamond = kit::MakeImage("HeaderDiamond", card, kit::Diamond());
    diamond->preserveAspect = true;
    kit::Place(ui::RectTransform::Of(&diamond->gameObject()), {256 * side, 98}, {14, 14});
  }
  auto* ringGo = ui::CreateUiObject(world(), "RingRoot", root);
  auto* ring = ui::RectTransform::Of(ringGo);
  kit::Place(ring, {LeftX, 6}, {136, 136});
  // The rim, compass and both rings hang under this object, so Refresh can pulse them together by
  // scaling it.
  ringRoot = ring;
  auto* rim = kit::MakeImage("Rim", ring, kit::Circle());
  rim->preserveAspect = true;
  kit::Stretch(ui::RectTransform::Of(&rim->gameObject()), -8);
  auto* needle = kit::MakeImage("Compass", ring, kit::Optional("compass"));
  needle->preserveAspect = true;
  // An image without a sprite would show as a plain white square, so it is made transparent. It
  // stays in place, and the code that turns the compass needs no special case.
  if (!needle->sprite) needle->color = render::Color{1, 1, 1, 0};
  kit::Stretch(ui::RectTransform::Of(&needle->gameObject()), 15);
  compass = needle;
  auto ringSprite = kit::Ring();
  auto* back = kit::MakeImage("RingBack", ring, ringSprite);
  // A faint copy of the full ring lies behind the fill and shows the part of the time already
  // gone.
  back->color = render::Color{1, 1, 1, 0.12f};
  kit::Stretch(ui::RectTransform::Of(&back->gameObject()), 0);
  auto* front = kit::MakeImage("RingFill", ring, ringSprite);
  // The arc starts at the top and runs clockwise, so a quarter fill reaches from twelve to three
  // o'clock and shrinks back towards twelve.
  front->type = ui::ImageType::Filled;
  front->fillMethod = ui::FillMethod::Radial360;
  front->fillOrigin = ui::FillOrigin::Top360;
  front->fillClockwise = true;
  kit::Stretch(ui::RectTransform::Of(&front->gameObject()), 0);
  ringFill = front;
  auto* time = kit::MakeText("Time", card, font, 30, CGold, ui::TextAnchor::MiddleCenter);
  time->fontStyle = ui::FontStyle::Bold;
  kit::Place(ui::RectTransform::Of(&time->gameObject()), {LeftX, -88}, {160, 36});
  timeText = time;
  auto* left = kit::MakeText("Left", card, font, 13, Muted, ui::TextAnchor::MiddleCenter);
  kit::Place(ui::RectTransform::Of(&left->gameObject()), {LeftX, -112}, {140, 18});
  leftText = left;
  auto* sep = kit::MakeImage("Separator", card, nullptr);
  sep->color = kSeparator;
  kit::Place(ui::RectTransform::Of(&sep->gameObject()), {-68, -18}, {1, 196});
  if (auto* msg = messageText.Get()) {
    msg->gameObject().SetParent(root, false);
    // Style turns wrapping and auto-sizing off, so both are switched on again below for a message
    // that may need several lines.
    kit::Style(msg, 20, render::Color::White(), ui::TextAnchor::LowerLeft);
    if (font) msg->font = font;
    msg->fontStyle = ui::FontStyle::Bold;
    msg->enableWordWrapping = true;
    msg->enableAutoSizing = true;
    msg->fontSizeMin = 13;
    msg->fontSizeMax = 20;
    // The text is aligned to the bottom of this box, so a short message sits just above the hint,
    // whose box begins 8 units lower.
    kit::PlaceRect(ui::RectTransform::Of(&msg->gameObject()), -46, 252, 80, 14);
  }
  auto* hint = kit::MakeText("Hint", card, font, 13, Muted, ui::TextAnchor::UpperLeft);
  hint->enableWordWrapping = true;
  hint->enableAutoSizing = true;
  hint->fontSizeMin = 10;
  hint->fontSizeMax = 13;
  kit::PlaceRect(ui::RectTransform::Of(&hint->gameObject()), -46, 252, 6, -30);
  hintText = hint;
  auto* rowGo = ui::CreateUiObject(world(), "Stages", root);
  auto* row = ui::RectTransform::Of(rowGo);
  kit::PlaceRect(row, -46, 252, -42, -66);
  chipRow = row;
  auto* label = kit::MakeText("Label", row, font, 12, Muted, ui::TextAnchor::MiddleLeft);
  label->text = L("RESTART_UI_STAGES", "Uyarılar:");
  // Places a piece at x from the row's left edge, w wide and as tall as the row.
  auto leftColumn = [](ui::RectTransform* r, float x, float w) {
    r->anchorMin = {0, 0};
    r->anchorMax = {0, 1};
    r->pivot = {0, 0.5f};
    r->anchoredPosition = {x, 0};
    r->sizeDelta = {w, 0};
  };
  leftColumn(ui::RectTransform::Of(&label->gameObject()), 0, 70);
  // Read once, at building: the chips keep these minutes afterwards, while the ring asks for the
  // longest warning again whenever it is redrawn.
  const auto minutes = WarningMinutes(world());
  auto pill = kit::Pill();
  for (size_t i = 0; i < minutes.size(); ++i) {
    auto* chip = kit::MakeImage("Stage_" + std::to_string(minutes[i]), row, pill);
    chip->type = ui::ImageType::Sliced;
    // Chips are 62 wide with gaps of 6, so three of them start at 74, 142 and 210 and end at 272
    // in a row 298 wide.
    leftColumn(ui::RectTransform::Of(&chip->gameObject()), 74 + 68.0f * static_cast<float>(i), 62);
    auto* text = kit::MakeText("Text", ui::RectTransform::Of(&chip->gameObject()), font, 12, Muted,
                               ui::TextAnchor::MiddleCenter);
    text->text = util::Format(L("RESTART_UI_MIN", "{0} dk"), minutes[i]);
    kit::Stretch(ui::RectTransform::Of(&text->gameObject()), 0);
    chips.push_back({minutes[i], chip, text});
  }
  if (auto* ok = okButton.Get()) {
    auto* target = ok->GetComponent<ui::Image>();
    if (!target) target = ok->Owner()->AddComponent<ui::Image>();
    target->sprite = kit::ButtonPill();
    target->type = ui::ImageType::Sliced;
    target->color = render::Color::White();
    target->preserveAspect = false;
    ok->targetGraphic = target;
    // The resting face is slightly dimmed so that hovering can brighten it to full.
    ok->colors.normalColor = {0.92f, 0.92f, 0.92f, 1};
    ok->colors.highlightedColor = {1, 1, 1, 1};
    ok->colors.pressedColor = {0.7f, 0.7f, 0.7f, 1};
    ok->colors.selectedColor = {0.92f, 0.92f, 0.92f, 1};
    ok->colors.colorMultiplier = 1;
    for (auto* t : ok->Owner()->GetComponentsInChildren<ui::Text>(true)) {
      kit::Style(t, 16, kGoldText, ui::TextAnchor::MiddleCenter);
      if (font) t->font = font;
      t->fontStyle = ui::FontStyle::Bold;
    }
    ok->Owner()->SetParent(root, false);
    // Last among its siblings, the button is drawn over the parts built before it.
    ok->Owner()->SetAsLastSibling();
    kit::PlaceRect(ui::RectTransform::Of(ok->Owner()), 82, 252, -100, -136);
  }
}

// ---- refreshing ----

void RestartWarningUI::Refresh(bool force) {
  if (!built) return;
  if (auto* t = titleText.Get())
    t->text = shuttingDown ? L("RESTART_UI_TITLE_SHUTDOWN", "YENİDEN BAŞLATILIYOR") : L("RESTART_UI_TITLE", "GÜNLÜK RESTART");
  if (auto* ok = okButton.Get()) ok->Owner()->SetActive(!shuttingDown);
  auto* ring = ringRoot.Get();
  auto* fillImage = ringFill.Get();
  auto* time = timeText.Get();
  auto* left = leftText.Get();
  auto* hint = hintText.Get();
  auto* row = chipRow.Get();
  if (shuttingDown) {
    // Nothing here changes with time, so the content is written once on opening; Update does the
    // spinning.
    if (!force) return;
    if (row) row->gameObject().SetActive(false);
    // A countdown's pulse may have left the ring enlarged or shrunk.
    if (ring) ring->gameObject().transform().localScale = {1, 1, 1};
    if (fillImage) {
      // A short arc, so that its turning can be seen.
      fillImage->fillAmount = 0.22f;
      fillImage->color = CGold;
    }
    if (time) {
      time->text = "· · ·";
      time->color = CGold;
    }
    if (left) left->text = "";
    if (hint) hint->text = L("RESTART_UI_HINT_SHUTDOWN", "İlerlemen kaydedildi. Birazdan tekrar giriş yapabilirsin.");
    return;
  }
  // Undoes the turn that an earlier shutdown card may have left, or the arc would no longer start
  // at the top.
  if (fillImage) fillImage->gameObject().transform().localEulerAngles = {0, 0, 0};
  if (auto* c = compass.Get()) c->gameObject().transform().localEulerAngles = {0, 0, 0};
  // No known end: a full ring and "!" stand in for the timer, and the warning chips are hidden.
  if (endTime <= 0) {
    if (row) row->gameObject().SetActive(false);
    if (ring) ring->gameObject().transform().localScale = {1, 1, 1};
    if (fillImage) {
      fillImage->fillAmount = 1;
      fillImage->color = CGold;
    }
    if (time) {
      time->text = "!";
      time->color = CGold;
    }
    if (left) left->text = "";
    if (hint) hint->text = L("RESTART_UI_HINT_SAVED", "İlerlemen otomatik kaydedilir.");
    return;
  }
  // Rounded up, so 59.2 seconds show as 60 and zero appears once the time has run out. After that
  // it stays at zero and the card remains open.
  const int32_t s = std::max(0, static_cast<int32_t>(std::ceil(endTime - world().time().realtimeSinceStartup())));
  const render::Color state = StateColour(s);
  const float pulse =
      s <= 60 ? static_cast<float>(1 + 0.05 * std::sin(8 * world().time().unscaledTime)) : 1.0f;
  // Set before the early return below, since the pulse of the last minute has to move with each
  // frame. It swings between 0.95 and 1.05.
  if (ring) ring->gameObject().transform().localScale = {pulse, pulse, 1};
  if (!force && s == lastShownSecond) return;
  lastShownSecond = s;
  if (fillImage) {
    fillImage->fillAmount = RingFraction(s, MaxWarningMinutes(world()));
    fillImage->color = state;
  }
  if (time) {
    time->text = util::Format("{0:00}:{1:00}", s / 60, s % 60);
    time->color = state;
  }
  if (left) left->text = L("RESTART_UI_LEFT", "kaldı");
  // The clock time is worked out from the seconds left: at 18:55 with 300 to go it reads 19:00.
  if (hint)
    hint->text = util::Format(L("RESTART_UI_HINT_TIME", "Restart saati: {0}\nİlerlemen otomatik kaydedilir."),
                              util::FormatLocal(world().utc().Now() + std::chrono::seconds(s), "HH:mm"));
  if (row) row->gameObject().SetActive(!chips.empty());
  std::vector<int32_t> minutes;
  // Taken from the chips and not from the manager, so the stage picked is one that has a chip to
  // light.
  for (const Chip& c : chips) minutes.push_back(c.minutes);
  const int32_t current = CurrentStage(minutes, s);
  // With 600 seconds left and chips for 30, 15 and 5, the 15 is lit in the state colour, the 30 is
  // faded as past, and the 5 is dark as still to come.
  for (const Chip& c : chips) {
    auto* img = c.image.Get();
    auto* text = c.text.Get();
    if (!img || !text) continue;
    if (c.minutes == current) {
      img->color = state;
      text->color = kCurrentText;
      text->fontStyle = ui::FontStyle::Bold;
    } else if (c.minutes * 60 >= s - 1) {
      img->color = render::Color{1, 1, 1, 0.10f};
      text->color = WithAlpha(Muted, 0.55f);
      text->fontStyle = ui::FontStyle::Normal;
    } else {
      img->color = render::Color{0, 0, 0, 0.45f};
      text->color = Muted;
      text->fontStyle = ui::FontStyle::Normal;
    }
  }
}

void RestartWarningUI::Update() {
  if (!built || !Shown()) return;
  engine::GameObject* root = panelRoot.Get();
  // The opening takes 0.22 seconds, fast at first and slowing towards the end: halfway through,
  // alpha is already 0.875 and the scale 0.9875. Past the end both stay at 1.
  const float p = (static_cast<float>(world().time().unscaledTime) - openedAt) / 0.22f;
  const float q = 1 - std::clamp(p, 0.0f, 1.0f);
  const float alpha = p < 0 ? 0.0f : 1 - q * q * q;
  if (auto* g = group.Get()) g->alpha = alpha;
  const float scale = 0.9f + 0.1f * alpha;
  root->transform().localScale = {scale, scale, 1};
  if (shuttingDown) {
    const float dt = world().time().unscaledDeltaTime;
    // Negative angles turn clockwise: the compass goes round in 4 seconds and the arc, at 240
    // degrees a second, in 1.5.
    if (auto* c = compass.Get()) c->gameObject().transform().localEulerAngles.z += -90 * dt;
    if (auto* f = ringFill.Get()) f->gameObject().transform().localEulerAngles.z += -240 * dt;
    return;
  }
  // A card without an end time does not change after opening, so it needs no further refresh.
  if (endTime > 0) Refresh(false);
}

}  // namespace tdw
