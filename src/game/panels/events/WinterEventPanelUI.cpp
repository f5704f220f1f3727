// The winter window's shell (header, tabs, pages), its calendar page with the doors, the
// reward popup and the door's opening animation, and the gift texts both pages show.
#include "game/shell/LocalizedText.h"
#include "game/panels/events/WinterEventPanelUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/events/WinterPuzzleRules.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/shell/AudioManager.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Shadow.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

render::Color WithAlpha(render::Color c, float a) {
  c.a = a;
  return c;
}

// Anchor and pivot at the parent's top-left, x right and y down.
ui::RectTransform* Place(ui::RectTransform* r, float x, float y, float w, float h) {
  r->anchorMin = r->anchorMax = r->pivot = {0, 1};
  r->anchoredPosition = {x, -y};
  r->sizeDelta = {w, h};
  return r;
}
// A positive inset shrinks the rectangle on each side and a negative one enlarges it: -3 gives a
// size delta of 6, so the door's glow reaches 3 units past every edge.
ui::RectTransform* Stretch(ui::RectTransform* r, float inset = 0) {
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = {0, 0};
  r->sizeDelta = {-2 * inset, -2 * inset};
  return r;
}
ui::RectTransform* RectOf(ui::Graphic* g) { return ui::RectTransform::Of(&g->gameObject()); }
ui::RectTransform* NewRect(engine::World& w, const std::string& name, ui::RectTransform* parent) {
  return ui::RectTransform::Of(ui::CreateUiObject(w, name, &parent->gameObject()));
}
// Pass false in `catches` for decoration, so that it does not take the pointer from the controls
// around it.
ui::Image* Sliced(const std::string& name, ui::RectTransform* parent, std::shared_ptr<render::Sprite> sprite,
                  bool catches) {
  auto* img = MarketSkin::MakeImage(name, parent, std::move(sprite));
  img->type = ui::ImageType::Sliced;
  img->raycastTarget = catches;
  return img;
}

}  // namespace

// --- texts ---

std::string WinterEventPanelUI::GiftRankText(int rank, int bracket) {
  // The clamp keeps an out-of-range bracket from reading past the table: 7 is shown as bracket 2,
  // and -1 as bracket 0.
  const auto& b = WinterEventManager::GiftBrackets[std::clamp(bracket, 0, 2)];
  const std::string range = util::Format(L("WINTER_GIFT_BRACKET", "Seviye {0}–{1}"), b.lower, b.upper);
  if (rank < 1) return util::Format(L("WINTER_GIFT_NO_RANK", "Bu turda henüz puanın yok ({0})"), range);
  return util::Format(L("WINTER_GIFT_RANK", "Sıralaman: {0}. ({1})"), rank, range);
}

std::string WinterEventPanelUI::GiftRoundText(int64_t roundEndUnix, int64_t nowUnix) {
  const auto left = WinterPuzzleRules::GiftRoundLeft(roundEndUnix, nowUnix);
  return util::Format(L("WINTER_GIFT_ROUND_LEFT", "Tur bitişine: {0} sa {1} dk"), left.hours, left.minutes);
}

// --- the one window ---

WinterEventPanelUI* WinterEventPanelUI::Find(engine::World& world) {
  // From the world's remembered components of the type: the window stack asks every frame,
  // and until the window is first opened a search of the whole scene finds nothing.
  std::vector<WinterEventPanelUI*> found;
  world.FindObjectsOfType(found, true);
  return found.empty() ? nullptr : found.front();
}

// The first call builds the window, which Build leaves inactive, so the flip below opens it in the
// same click. Later calls find the same component again and only switch its window on or off.
void WinterEventPanelUI::Toggle(engine::World& world) {
  auto* panel = Find(world);
  if (!panel) {
    const SocialUi::Host host = SocialUi::FindHost(world);
    if (!host.canvas) return;
    engine::GameObject* go = SocialUi::FullScreenHost(host.canvas, kHostName);
    if (!go) return;
    panel = go->AddComponent<WinterEventPanelUI>();
    // The font has to be set before Build, which hands it to the texts it makes.
    panel->font = host.style && host.style->font ? host.style->font : ui::Font::Default();
    panel->Build();
  }
  auto* window = panel->window_.Get();
  if (!window) return;
  const bool show = !window->activeSelf();
  window->SetActive(show);
  if (!show) return;
  panel->gameObject().SetAsLastSibling();
  UIAudioManager::PlayClick();
  // The request is answered later through ClientStateChanged, which runs Refresh again; ShowPage
  // meanwhile fills the window from the state already held.
  WinterEventManager::ClientRequestState();
  // The page shown again: its title in the language shown, the popup closed, the days refreshed.
  panel->ShowPage(panel->PuzzlePageShown());
}

// Only the window object is switched off. The host and everything built stay, so the next Toggle
// need not build again.
void WinterEventPanelUI::Hide(engine::World& world) {
  if (auto* panel = Find(world))
    if (auto* window = panel->window_.Get()) window->SetActive(false);
}

bool WinterEventPanelUI::Visible() const {
  auto* w = window_.Get();
  return w && w->activeInHierarchy();
}

engine::GameObject* WinterEventPanelUI::WindowObject() const { return window_.Get(); }

// The subscription follows the host component and not the window, so a state change refreshes the
// doors even while the window is hidden. The callback captures this object, and OnDisable drops
// the subscription so that it cannot outlive the enabled state.
void WinterEventPanelUI::OnEnable() {
  stateSub_ = ViewEvent<WinterEventManager::ClientStateChanged>::Subscribe(
      world(), [this](const WinterEventManager::ClientStateChanged&) { Refresh(); });
}

void WinterEventPanelUI::OnDisable() { stateSub_ = {}; }

void WinterEventPanelUI::OnDestroy() { coverTex.reset(); }

// --- building ---

ui::Text* WinterEventPanelUI::Text(ui::RectTransform* parent, const std::string& text, ui::TextAnchor alignment,
                                   float size, render::Color colour, float x, float y, float w, float h) {
  auto* t = MarketSkin::MakeText("Text", parent, font, size, colour, alignment);
  t->text = text;
  Place(RectOf(t), x, y, w, h);
  return t;
}

// An empty `click` adds no listener, and `labelOut` may be null when the caller does not need the
// label.
ui::Button* WinterEventPanelUI::Pill(ui::RectTransform* parent, const std::string& name, const std::string& label,
                                     float x, float y, float w, float h, std::function<void()> click,
                                     ui::Text** labelOut) {
  auto* img = Sliced(name, parent, SettingsPanelSkin::PillSprite(), true);
  Place(RectOf(img), x, y, w, h);
  auto* button = img->gameObject().AddComponent<ui::Button>();
  button->colors.highlightedColor = {1.1f, 1.05f, 0.95f, 1};
  button->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
  button->colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.85f};
  if (click) button->onClick.AddListener(std::move(click));
  auto* t = MarketSkin::MakeText("Label", RectOf(img), font, 14, Gold, ui::TextAnchor::MiddleCenter);
  t->fontStyle = ui::FontStyle::Bold;
  t->text = label;
  Stretch(RectOf(t));
  if (labelOut) *labelOut = t;
  return button;
}

// The order matters: window_ must be set before BuildPopup, which takes its parent from it, and
// both pages must exist before ShowPage switches between them. The popup is made after the pages
// so that it draws above them.
void WinterEventPanelUI::Build() {
  doorSprite_ = render::PixelSprite::LoadPicture("WinterEvent/door");
  auto* host = ui::RectTransform::Of(&gameObject());
  auto* frame = Sliced("Window", host, MarketSkin::Panel(), true);
  auto* win = RectOf(frame);
  win->anchorMin = win->anchorMax = win->pivot = {0.5f, 0.5f};
  win->anchoredPosition = {0, 0};
  win->sizeDelta = {W, H};
  window_ = &frame->gameObject();

  auto* header = Sliced("Header", win, SettingsPanelSkin::BarSprite(), false);
  header->color = {1, 0.55f, 0.5f, 1};
  Place(RectOf(header), 3, 3, W - 6, HeadH);
  auto* tint = MarketSkin::MakeImage("Tint", RectOf(header), nullptr);
  tint->color = WithAlpha(HeadRed, 0.55f);
  Place(RectOf(tint), 0, 0, W - 6, HeadH);
  title_ = Text(RectOf(header), "", ui::TextAnchor::MiddleCenter, 17, render::Color::White(), 0, 0, W - 6, HeadH);
  title_->fontStyle = ui::FontStyle::Bold;
  auto* close = Pill(RectOf(header), "Close", "X", 840, 5, 28, 24, [this] { Hide(world()); });
  close->GetComponent<ui::Image>()->sprite = SettingsPanelSkin::CircleSprite();

  ui::Button* calendarTab = Pill(win, "TabCalendar", {}, 14, 42, 150, 24, [this] { ShowPage(false); });
  ui::Button* puzzleTab = Pill(win, "TabPuzzle", {}, 170, 42, 150, 24, [this] { ShowPage(true); });
  LocalizedText::Keep(calendarTab, "WINTER_TAB_CALENDAR", "Kış Takvimi");
  LocalizedText::Keep(puzzleTab, "WINTER_TAB_PUZZLE", "Yapboz");
  tabCalImg_ = calendarTab->GetComponent<ui::Image>();
  tabPuzImg_ = puzzleTab->GetComponent<ui::Image>();

  // Both pages fill the same rectangle, and ShowPage keeps one of them active at a time.
  auto* cal = Place(NewRect(world(), "CalendarPage", win), 12, 74, 856, 514);
  auto* puz = Place(NewRect(world(), "PuzzlePage", win), 12, 74, 856, 514);
  calendarPage_ = cal;
  puzzlePage_ = puz;
  BuildCalendarPage(cal);
  BuildPuzzlePage(puz);
  BuildPopup();
  // ShowPage works on a hidden window too, because it sets the pages' own active flags, the title
  // and the tab pictures.
  frame->gameObject().SetActive(false);
  ShowPage(false);
}

void WinterEventPanelUI::BuildCalendarPage(ui::RectTransform* page) {
  Place(RectOf(Sliced("Frame", page, MarketSkin::ImageFrame(), false)), 0, 0, 856, 514);
  auto bg = render::PixelSprite::LoadPicture("WinterEvent/calendar_bg");
  auto* area = MarketSkin::MakeImage("Background", page, bg);
  if (!bg) area->color = {0.16f, 0.32f, 0.42f, 1};
  // The area leaves 4 units of the frame on each side: 856 - 8 = 848 and 514 - 8 = 506. The door
  // rectangles are fractions of these two numbers, so a door with x 0.25 starts at 212.
  auto* areaRt = Place(RectOf(area), 4, 4, 848, 506);
  doorArea_ = areaRt;
  for (int d = 0; d < Days; ++d) {
    const render::Rect& f = DoorRects[static_cast<size_t>(d)];
    const float dw = f.width * 848, dh = f.height * 506;
    auto* frame = MarketSkin::MakeImage("Door" + std::to_string(d + 1), areaRt, nullptr);
    // This nearly invisible image is the door's click surface. Refresh raises its alpha to 0.35
    // once the day is opened, which darkens the ground behind the reward.
    frame->color = {0, 0, 0, 0.001f};
    frame->raycastTarget = true;
    auto* rt = Place(RectOf(frame), f.x * 848, f.y * 506, dw, dh);
    auto* button = frame->gameObject().AddComponent<ui::Button>();
    button->transition = ui::Transition::None;
    // The day is captured by value and counts from zero, while the number painted on the door is
    // one higher.
    button->onClick.AddListener([this, d] { OpenDay(d); });
    auto* reward = MarketSkin::MakeImage("Reward", rt, nullptr);
    reward->preserveAspect = true;
    // The picture takes the door's height from 10% to 70%, and the amount below it from 70% to
    // 98%.
    Place(RectOf(reward), 0.2f * dw, 0.1f * dh, 0.6f * dw, 0.6f * dh);
    auto* amount = Text(rt, "", ui::TextAnchor::MiddleCenter, 12, render::Color::White(), 0, 0.7f * dh, dw, 0.28f * dh);
    amount->enableAutoSizing = true;
    amount->fontSizeMin = 8;
    amount->fontSizeMax = 12;
    auto* leaf = MarketSkin::MakeImage("Leaf", rt, doorSprite_);
    if (!doorSprite_) leaf->color = {0.02f, 0.06f, 0.1f, 0.38f};
    auto* leafRt = Stretch(RectOf(leaf));
    // With the pivot on the left edge, the narrowing in OpenAnimation folds the leaf towards that
    // edge like a hinged door. The stretched rectangle still covers the whole door, as its offset
    // and size delta are zero.
    leafRt->pivot = {0, 0.5f};
    auto* outline = leaf->gameObject().AddComponent<ui::Outline>();
    outline->effectColor = {0, 0, 0, 0.55f};
    outline->effectDistance = {1, -1};
    // The number is a child of the leaf, so it folds and disappears together with it.
    auto* number = MarketSkin::MakeText("Text", leafRt, font, 18, Gold, ui::TextAnchor::MiddleCenter);
    number->fontStyle = ui::FontStyle::Bold;
    number->text = std::to_string(d + 1);
    Stretch(RectOf(number));
    // Made after the leaf, the glow draws over it; without its centre only the border shows, and
    // it lets clicks through.
    auto* glow = Sliced("Glow", rt, MarketSkin::ImageFrame(), false);
    glow->fillCenter = false;
    glow->color = Gold;
    Stretch(RectOf(glow), -3);
    Door& door = doors[static_cast<size_t>(d)];
    door.rt = rt;
    door.frame = frame;
    door.leaf = leaf;
    door.glow = glow;
    door.reward = reward;
    door.number = number;
    door.amount = amount;
    door.button = button;
  }
  auto* bar = Sliced("GiftScoreBar", page, SettingsPanelSkin::BarSprite(), false);
  // The bar is centred across the page: 428 - 230 = 198 from the left. It ends at 474 + 32 = 506,
  // 8 units above the bottom edge.
  auto* barRt = Place(RectOf(bar), 856.0f / 2 - 230, 514 - 40, 460, 32);
  auto* gift = Text(barRt, "", ui::TextAnchor::MiddleCenter, 15, Gold, 0, 0, 460, 32);
  gift->fontStyle = ui::FontStyle::Bold;
  gift->enableAutoSizing = true;
  gift->fontSizeMin = 10;
  gift->fontSizeMax = 15;
  giftCalText = gift;
}

// The popup is built once, empty and inactive; ShowPopup fills in its icon and amount each time a
// door has opened. It needs window_ to be set already.
void WinterEventPanelUI::BuildPopup() {
  auto* win = ui::RectTransform::Of(window_.Get());
  auto* panel = Sliced("RewardPopup", win, MarketSkin::Panel(), true);
  auto* rt = RectOf(panel);
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {0, -10};
  rt->sizeDelta = {490, 170};
  auto* header = Sliced("Header", rt, SettingsPanelSkin::BarSprite(), false);
  Place(RectOf(header), 3, 3, 484, 30);
  auto* tint = MarketSkin::MakeImage("Tint", RectOf(header), nullptr);
  tint->color = WithAlpha(HeadRed, 0.55f);
  Place(RectOf(tint), 0, 0, 484, 30);
  Text(RectOf(header), L("WINTER_REWARD_TITLE", "TEBRİKLER!"), ui::TextAnchor::MiddleCenter, 16,
       render::Color::White(), 0, 0, 484, 30)
      ->fontStyle = ui::FontStyle::Bold;
  auto* close = Pill(RectOf(header), "Close", "X", 452, 3, 26, 24, [this] {
    if (auto* p = popup.Get()) p->SetActive(false);
  });
  close->GetComponent<ui::Image>()->sprite = SettingsPanelSkin::CircleSprite();
  auto* artFrame = Sliced("ArtFrame", rt, MarketSkin::ImageFrame(), false);
  Place(RectOf(artFrame), 14, 44, 110, 112);
  auto artSprite = render::PixelSprite::LoadPicture("WinterEvent/reward_art");
  auto* art = MarketSkin::MakeImage("Art", RectOf(artFrame), artSprite);
  art->preserveAspect = true;
  if (!artSprite) art->color = {0.35f, 0.6f, 0.8f, 0.6f};
  Place(RectOf(art), 5, 5, 100, 102);
  auto* loot = Sliced("LootBox", rt, MarketSkin::ImageFrame(), false);
  auto* lootRt = Place(RectOf(loot), 134, 44, 342, 112);
  Text(lootRt, L("WINTER_REWARD_LOOT", "Ganimet:"), ui::TextAnchor::UpperLeft, 14, render::Color::White(), 10, 6, 200,
       20);
  auto* slot = Sliced("Slot", lootRt, MarketSkin::ImageFrame(), false);
  // 141 centres the 60-unit slot in the 342-unit box. The amount text further down is 100 wide and
  // starts at -20, so it may run 20 units past the slot on either side.
  auto* slotRt = Place(RectOf(slot), 141, 30, 60, 60);
  auto* icon = MarketSkin::MakeImage("Icon", slotRt, nullptr);
  icon->preserveAspect = true;
  Place(RectOf(icon), 6, 4, 48, 44);
  auto* amount = Text(slotRt, "", ui::TextAnchor::MiddleCenter, 11, render::Color::White(), -20, 44, 100, 16);
  amount->fontStyle = ui::FontStyle::Bold;
  popup = &panel->gameObject();
  popupIcon = icon;
  popupAmount = amount;
  panel->gameObject().SetActive(false);
}

// --- pages ---

void WinterEventPanelUI::ShowPage(bool puzzle) {
  if (auto* p = calendarPage_.Get()) p->gameObject().SetActive(!puzzle);
  if (auto* p = puzzlePage_.Get()) p->gameObject().SetActive(puzzle);
  if (auto* t = tabCalImg_.Get()) t->sprite = puzzle ? SettingsPanelSkin::TabSprite() : SettingsPanelSkin::TabActiveSprite();
  if (auto* t = tabPuzImg_.Get()) t->sprite = puzzle ? SettingsPanelSkin::TabActiveSprite() : SettingsPanelSkin::TabSprite();
  if (auto* t = title_.Get())
    t->text = puzzle ? L("WINTER_PUZZLE_TITLE", "GEMİ TASARIMI YAPBOZU") : L("WINTER_CAL_TITLE", "KIŞ TAKVİMİ");
  if (auto* p = popup.Get()) p->SetActive(false);
  Refresh();
}

bool WinterEventPanelUI::PuzzlePageShown() const {
  auto* p = puzzlePage_.Get();
  // The page's own flag is read, not its visibility in the hierarchy, so the answer holds while
  // the window is hidden and Toggle reopens the page that was left.
  return p && p->gameObject().activeSelf();
}

// Only today's door, not yet opened, sends a request. Nothing changes on screen here: the day is
// remembered, and Refresh plays the door once the state reports it opened. Before any state has
// arrived the request is still sent.
void WinterEventPanelUI::OpenDay(int day) {
  auto* manager = WinterEventManager::Instance();
  if (!manager || day != manager->currentDay.Value()) return;
  const auto* state = WinterEventManager::ClientState();
  if (state && state->DayOpened(day)) return;
  UIAudioManager::PlayClick();
  pendingOpenDay = day;
  WinterEventManager::ClientOpenCalendarDay(day);
}

const WinterEventManager::Reward* WinterEventPanelUI::RewardOf(int day) const {
  auto* manager = WinterEventManager::Instance();
  // The lower bound is tested before the cast, which would turn a negative day into a huge index.
  if (!manager || day < 0 || static_cast<size_t>(day) >= manager->calendarRewards.size()) return nullptr;
  return &manager->calendarRewards[static_cast<size_t>(day)];
}

// The reward's own picture comes first; if it is not named or does not load, an Item reward falls
// back to its item's icon. Anything else gives null, and the callers then disable the image.
std::shared_ptr<render::Sprite> WinterEventPanelUI::RewardIcon(const WinterEventManager::Reward* reward) const {
  if (!reward) return nullptr;
  if (!reward->icon.empty())
    if (auto s = render::PixelSprite::LoadPicture(reward->icon)) return s;
  if (reward->type == WinterEventManager::RewardType::Item)
    if (const auto* items = ItemDatabase::Instance())
      if (const auto* item = items->GetItem(reward->id); item && !item->icon.empty())
        return render::PixelSprite::LoadPicture(item->icon);
  return nullptr;
}

// Redraws every door, the gift line and the puzzle from the client's state, so it can be called at
// any time and as often as needed. Before any state has arrived, a default-made PlayerState stands
// in for it.
void WinterEventPanelUI::Refresh() {
  auto* manager = WinterEventManager::Instance();
  if (!window_.Get() || !manager) return;
  const WinterEventManager::PlayerState state =
      WinterEventManager::ClientState() ? *WinterEventManager::ClientState() : WinterEventManager::PlayerState{};
  const int today = manager->currentDay.Value();
  // A reply showing the clicked day newly opened plays the door; the first refresh or a day
  // opened before plays nothing.
  if (pendingOpenDay >= 0 && state.DayOpened(pendingOpenDay) && lastOpenedMask >= 0 &&
      !(lastOpenedMask >> pendingOpenDay & 1)) {
    const int day = pendingOpenDay;
    // Cleared before the routine starts, so that a second state change does not play the same door
    // again.
    pendingOpenDay = -1;
    StartRoutine(OpenAnimation(day));
  }
  // Stored only after the comparison above, which needs the previous mask.
  lastOpenedMask = state.loginMask;
  for (int d = 0; d < Days; ++d) {
    Door& door = doors[static_cast<size_t>(d)];
    const auto* reward = RewardOf(d);
    const bool opened = state.DayOpened(d);
    if (auto* img = door.reward.Get()) {
      // A closed door gets no reward picture, so the animation cannot uncover one that has not
      // been granted.
      img->sprite = opened ? RewardIcon(reward) : nullptr;
      img->SetEnabled(img->sprite != nullptr);
    }
    if (auto* t = door.amount.Get()) t->text = opened && reward ? WinterPuzzleRules::DoorAmount(reward->amount) : "";
    // While a door is animating, OpenAnimation owns the leaf's active flag and scale. The state
    // already says opened by then, so without this test the leaf would vanish before it could
    // fold.
    if (auto* leaf = door.leaf.Get(); leaf && !animating[static_cast<size_t>(d)]) {
      leaf->gameObject().SetActive(!opened);
      leaf->gameObject().transform().localScale = {1, 1, 1};
    }
    // With today at 5 and none of these opened, door 5 glows and can be clicked, door 2 counts as
    // missed and is dimmed, and door 8 looks normal but does not react.
    const bool todays = !opened && d == today;
    if (auto* g = door.glow.Get()) g->SetEnabled(todays);
    if (auto* b = door.button.Get()) b->interactable = todays;
    const bool missed = d < today && !opened;
    if (auto* leaf = door.leaf.Get())
      leaf->color = doorSprite_ ? (missed ? render::Color{0.4f, 0.4f, 0.45f, 1} : render::Color::White())
                                : render::Color{0.02f, 0.06f, 0.1f, missed ? 0.75f : 0.38f};
    if (auto* n = door.number.Get()) n->color = missed ? Muted : Gold;
    if (auto* f = door.frame.Get()) f->color = {0, 0, 0, opened ? 0.35f : 0.001f};
  }
  if (auto* t = giftCalText.Get())
    t->text = WinterEventManager::ClientGiftScoreText() + "  ·  " +
              GiftRankText(WinterEventManager::ClientGiftRank(), WinterEventManager::ClientGiftBracket());
  RefreshPuzzle(state, *manager);
}

// Closes the window as soon as the event stops or its manager is gone; otherwise it pulses today's
// door until that door is opened.
void WinterEventPanelUI::Update() {
  if (!Visible()) return;
  auto* manager = WinterEventManager::Instance();
  if (!manager || !manager->eventActive.Value()) {
    Hide(world());
    return;
  }
  // At 3.5 radians a second one pulse lasts about 1.8 seconds, and unscaled time keeps it
  // independent of the game's time scale.
  pulse += world().time().unscaledDeltaTime * 3.5f;
  const int today = manager->currentDay.Value();
  const auto* state = WinterEventManager::ClientState();
  // The range test also protects the array access below, as the current day may lie outside the
  // calendar.
  if (today < 0 || today >= Days || (state && state->DayOpened(today))) return;
  // Moves the sine from -1..1 to 0..1, which makes the glow's alpha swing between 0.45 and 1.
  const float a = (std::sin(pulse) + 1) / 2;
  Door& door = doors[static_cast<size_t>(today)];
  if (auto* g = door.glow.Get()) g->color = WithAlpha(Gold, 0.45f + 0.55f * a);
  if (auto* leaf = door.leaf.Get())
    leaf->color = doorSprite_ ? render::Color{1, 1 - 0.05f * a, 1 - 0.25f * a, 1}
                              : render::Color{0.35f + 0.3f * a, 0.32f + 0.25f * a, 0.12f, 0.45f};
}

// Runs over several frames: the leaf folds while sparks fly out, then the door is left open and
// the popup shown. Objects may disappear between frames, so the leaf and the sparks are fetched
// from their handles again in each one.
engine::Routine WinterEventPanelUI::OpenAnimation(int day) {
  Door& door = doors[static_cast<size_t>(day)];
  animating[static_cast<size_t>(day)] = true;
  auto* rt = door.rt.Get();
  // An earlier refresh may already have hidden the leaf, so it is switched on for the fold.
  if (auto* leaf = door.leaf.Get()) leaf->gameObject().SetActive(true);
  const float dw = rt ? rt->sizeDelta.x : 0, dh = rt ? rt->sizeDelta.y : 0;
  std::vector<engine::Handle<ui::Image>> sparks;
  for (int i = 0; i < Sparks && rt; ++i) {
    auto* s = MarketSkin::MakeImage("Spark", rt, SettingsPanelSkin::DiamondSprite());
    auto* sr = RectOf(s);
    sr->anchorMin = sr->anchorMax = sr->pivot = {0.5f, 0.5f};
    sr->sizeDelta = {8, 8};
    s->color = Gold;
    sparks.emplace_back(s);
  }
  double t = 0;
  while (t < FoldSeconds) {
    t += world().time().unscaledDeltaTime;
    // The last frame usually overshoots the duration; the clamp ends the fold at exactly 1.
    const float p = std::clamp(static_cast<float>(t / FoldSeconds), 0.0f, 1.0f);
    if (auto* leaf = door.leaf.Get())
      leaf->gameObject().transform().localScale = {std::cos(p * std::numbers::pi_v<float> / 2), 1, 1};
    for (size_t i = 0; i < sparks.size(); ++i) {
      auto* s = sparks[i].Get();
      if (!s) continue;
      // The sparks are spread evenly round the circle, and the whole ring turns by 2 radians
      // during the fold.
      const float angle = 2 * p + (static_cast<float>(i) / Sparks) * 2 * std::numbers::pi_v<float>;
      // For a door 100 by 80 the ring grows from a radius of 10 to 70, since the longer side
      // counts.
      const float radius = p * std::max(dw, dh) * 0.6f + 10;
      RectOf(s)->anchoredPosition = {std::cos(angle) * radius, std::sin(angle) * radius};
      s->color = WithAlpha(Gold, 1 - p);
      // Each spark swells to double size at the midpoint and is back to normal at the end, while
      // its alpha falls steadily to 0.
      const float k = 1 + std::sin(p * std::numbers::pi_v<float>);
      s->gameObject().transform().localScale = {k, k, 1};
    }
    co_await engine::NextFrame();
  }
  for (auto& s : sparks)
    if (auto* img = s.Get()) world().Destroy(&img->gameObject());
  if (auto* leaf = door.leaf.Get()) {
    leaf->gameObject().SetActive(false);
    // The full width is restored on the hidden leaf, so it is not left folded if it is shown
    // again.
    leaf->gameObject().transform().localScale = {1, 1, 1};
  }
  // From here Refresh controls the leaf again; if the flag stayed set, the leaf would no longer
  // follow the state.
  animating[static_cast<size_t>(day)] = false;
  ShowPopup(day);
}

// A day without a reward entry still opens the popup, with the icon disabled and the amount blank.
void WinterEventPanelUI::ShowPopup(int day) {
  const auto* reward = RewardOf(day);
  if (auto* icon = popupIcon.Get()) {
    icon->sprite = RewardIcon(reward);
    icon->SetEnabled(icon->sprite != nullptr);
  }
  if (auto* t = popupAmount.Get()) t->text = reward ? WinterPuzzleRules::PopupAmount(reward->amount) : "";
  if (auto* p = popup.Get()) {
    // Raised above its siblings in the window, so that neither page can cover it.
    p->SetAsLastSibling();
    p->SetActive(true);
  }
}

}  // namespace tdw
