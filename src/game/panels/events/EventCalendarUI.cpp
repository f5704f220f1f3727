/*
 * Keeps a collapsible, draggable window that lists the running events with their countdowns.
 * Ensure builds it once under the canvas, and Update then drives it: at intervals Collect gathers
 * the events into entries, and Rebuild runs only when the signature of their ids and texts has
 * changed. Rebuild copies entries into a pool of rows in which row i shows entry i, while
 * RefreshCountdowns rewrites the remaining times between rebuilds. The window's place is kept
 * under its own preference key until a HudConfigManager exists, and under that manager's keys from
 * then on.
 */
#include "game/panels/events/EventCalendarUI.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/events/EventCalendar.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/events/WinterEventManager.h"
#include "game/market/PearlEventNetworkOnline.h"
#include "game/panels/common/DraggablePanel.h"
#include "game/panels/events/WinterEventPanelUI.h"
#include "game/panels/hud/HudConfigManager.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/shell/AudioManager.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"
#include "util/Text.h"

namespace tdw {

namespace {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// Anchored at the parent's top-left, x right and y down.
void PlaceTopLeft(ui::RectTransform* r, float x, float y, float w, float h) {
  // Anchors and pivot share the top-left corner, so anchoredPosition is the offset from it. Its y
  // axis points up, which is why the downward y is negated.
  r->anchorMin = r->anchorMax = r->pivot = {0, 1};
  r->anchoredPosition = {x, -y};
  r->sizeDelta = {w, h};
}
// Spans the parent's width between the insets, its top `top` below the parent's top.
void PlaceAcross(ui::RectTransform* r, float left, float right, float top, float h) {
  r->anchorMin = {0, 1};
  r->anchorMax = {1, 1};
  r->pivot = {0, 1};
  r->anchoredPosition = {left, -top};
  // With the anchors stretched across the parent, sizeDelta.x is added to the parent's width. In a
  // parent 300 wide, insets of 78 and 8 give -86, so the element is 214 wide and starts at 78.
  r->sizeDelta = {-(left + right), h};
}
ui::Text* Label(const char* name, ui::RectTransform* parent, const std::shared_ptr<const ui::Font>& font, float size,
                render::Color colour, ui::TextAnchor anchor, bool bold) {
  auto* t = MarketSkin::MakeText(name, parent, font, size, colour, anchor);
  if (bold) t->fontStyle = ui::FontStyle::Bold;
  return t;
}

}  // namespace

// --- rules ---

std::string EventCalendarUI::FormatDuration(double seconds) {
  // Rounds up, so a countdown reaches zero only when nothing is left: 0.2 seconds still shows as
  // 1. Negative input counts as zero. For 90061 seconds the parts are 1 day, 25 - 24 = 1 hour,
  // 1501 - 1500 = 1 minute and 1 second, giving "1d 01:01:01".
  const long long s = static_cast<long long>(std::ceil(std::max(0.0, seconds)));
  const long long days = s / 86400, hours = s / 3600 - days * 24, minutes = s / 60 - (s / 3600) * 60;
  return fmt::format("{}d {:02}:{:02}:{:02}", days, hours, minutes, s % 60);
}

// The stronger multiplier sets the figure: 1.5 and 1.25 give 50. Rounding to the nearest whole
// number absorbs float error, which a plain cast would turn into a percent too few.
int EventCalendarUI::BoostPercent(float xp, float elite) {
  const float p = (std::max(xp, elite) - 1.0f) * 100.0f;
  return static_cast<int>(util::RoundHalfEven(p));
}

// Joins the id and the two texts of each entry, in order. The remaining seconds are left out on
// purpose, since including them would make nearly every scan look like a change and rebuild the
// rows. The caller's string is cleared and refilled so that one buffer can serve scan after scan.
void EventCalendarUI::SignatureInto(const std::vector<Entry>& list, std::string& out) {
  out.clear();
  for (const Entry& e : list) {
    out += e.id;
    out += '|';
    out += e.title;
    out += '|';
    out += e.desc;
    out += ';';
  }
}

std::string EventCalendarUI::Signature(const std::vector<Entry>& list) {
  std::string s;
  SignatureInto(list, s);
  return s;
}

// Tells whether one of the first count entries already stands for the key, ignoring case. A boost
// entry carries its key behind the six characters "boost_", so "boost_gold" covers "gold". The
// count matters during Collect, when entries past it are leftovers of the previous scan.
bool EventCalendarUI::Covers(const std::vector<Entry>& list, size_t count, std::string_view key) {
  for (size_t i = 0; i < count && i < list.size(); ++i) {
    const std::string_view id = list[i].id;
    if (util::EqualsOrdinalIgnoreCase(id, key) ||
        (util::StartsWithOrdinalIgnoreCase(id, "boost_") && util::EqualsOrdinalIgnoreCase(id.substr(6), key)))
      return true;
  }
  return false;
}

// The rule for the catch-all rows, on plain lists: a key passes if no entry covers it, time is
// left on it, it has not been taken already and no hidden roaming event uses it. The order of
// calendarKeys is kept. Collect applies the same tests inline in its last loop, so a change to one
// belongs in the other.
std::vector<std::string> EventCalendarUI::GenericKeys(const std::vector<std::string>& calendarKeys,
                                                      const std::vector<Entry>& list,
                                                      const std::vector<std::string>& hiddenRoamingKeys,
                                                      double (*secondsLeft)(std::string_view)) {
  std::vector<std::string> out;
  for (const std::string& key : calendarKeys) {
    if (Covers(list, list.size(), key) || secondsLeft(key) <= 0) continue;
    if (std::any_of(out.begin(), out.end(), [&](const std::string& k) { return util::EqualsOrdinalIgnoreCase(k, key); }))
      continue;
    if (std::any_of(hiddenRoamingKeys.begin(), hiddenRoamingKeys.end(),
                    [&](const std::string& k) { return util::EqualsOrdinalIgnoreCase(k, key); }))
      continue;
    out.push_back(key);
  }
  return out;
}

std::string EventCalendarUI::GenericTitle(std::string_view key) {
  // Works on code points rather than bytes, so that a first letter of several bytes is capitalised
  // whole. "gold_rush" becomes "Gold rush".
  const std::u32string cps = util::DecodeUtf8(util::ReplaceAll(key, "_", " "));
  if (cps.empty()) return {};
  return util::ToUpperInvariant(util::EncodeUtf8(cps.substr(0, 1))) + util::EncodeUtf8(std::u32string_view(cps).substr(1));
}

// Reads the "x;y" text that OnDrag writes; "12.5;-40" gives {12.5, -40}. Any other number of
// parts, or a part that is no number, gives DefaultPos as a whole and never a half-read position.
engine::Vec2 EventCalendarUI::ParseSavedPos(std::string_view text) {
  const auto parts = util::Split(text, ';');
  if (parts.size() != 2) return DefaultPos;
  const auto x = util::ParseFloat(parts[0]), y = util::ParseFloat(parts[1]);
  if (!x || !y) return DefaultPos;
  return {*x, *y};
}

// --- building ---

void EventCalendarUI::Ensure(ui::Canvas* rootCanvas, std::shared_ptr<const ui::Font> font) {
  // The child's name is the guard against a second window, so repeated calls do nothing.
  if (!rootCanvas || rootCanvas->Owner()->FindChild(kObjectName)) return;
  engine::GameObject* go = ui::CreateUiObject(rootCanvas->world(), kObjectName, rootCanvas->Owner());
  // Build fetches this Image and creates labels with the font, so both must be in place before it
  // runs.
  go->AddComponent<ui::Image>();
  auto* panel = go->AddComponent<EventCalendarUI>();
  panel->font = std::move(font);
  panel->Build();
}

ui::RectTransform* EventCalendarUI::Root() const { return root_.Get(); }

void EventCalendarUI::Build() {
  auto* root = ui::RectTransform::Of(&gameObject());
  root_ = root;
  auto& prefs = world().prefs();
  // With a manager present the window's own saved place is not read, because TryRegister will hand
  // the panel over to that manager.
  const engine::Vec2 pos = HudConfigManager::Instance() ? DefaultPos : ParseSavedPos(prefs.GetString(PosKey, ""));
  // pos is already in anchored coordinates with y up. PlaceTopLeft negates y once more, so the two
  // signs cancel and the panel lands exactly on pos.
  PlaceTopLeft(root, pos.x, -pos.y, W, HeaderH);
  auto* bg = gameObject().GetComponent<ui::Image>();
  bg->sprite = MarketSkin::Panel();
  bg->type = ui::ImageType::Sliced;
  bg->color = render::Color::White();
  bg->raycastTarget = true;

  using P = render::PixelSprite;
  iconInvaders_ = P::LoadPicture("EventCalendar/invaders");
  iconPearl_ = P::LoadPicture("EventCalendar/pearl_x3");
  iconWinter_ = P::LoadPicture("EventCalendar/winter");
  iconChampions_ = P::LoadPicture("EventCalendar/champions");
  iconDefault_ = P::LoadPicture("TopBarIcons/EventPuzzleButton");

  auto* header = MarketSkin::MakeImage("Header", root, SettingsPanelSkin::BarSprite());
  header->type = ui::ImageType::Sliced;
  header->raycastTarget = true;
  PlaceAcross(ui::RectTransform::Of(&header->gameObject()), 1, 1, 1, HeaderH - 1);
  auto* headerRt = ui::RectTransform::Of(&header->gameObject());
  auto* title = Label("Title", headerRt, font, 14, render::Color::White(), ui::TextAnchor::MiddleLeft, true);
  auto* titleRt = ui::RectTransform::Of(&title->gameObject());
  titleRt->anchorMin = {0, 0};
  titleRt->anchorMax = {1, 1};
  titleRt->SetOffsetMin({8, 0});
  // Leaves room for the collapse button, which takes 24 units at the right edge: 20 of width and 4
  // of margin.
  titleRt->SetOffsetMax({-30, 0});
  title->text = L("EVENT_CAL_TITLE", "Etkinlik Takvimi");
  titleText_ = title;

  auto* collapse = MarketSkin::MakeImage("Collapse", headerRt, SettingsPanelSkin::TabSprite());
  collapse->type = ui::ImageType::Sliced;
  collapse->raycastTarget = true;
  auto* cRt = ui::RectTransform::Of(&collapse->gameObject());
  cRt->anchorMin = cRt->anchorMax = {1, 0.5f};
  cRt->pivot = {1, 0.5f};
  cRt->anchoredPosition = {-4, 0};
  cRt->sizeDelta = {20, 18};
  auto* cButton = collapse->gameObject().AddComponent<ui::Button>();
  cButton->onClick.AddListener([this] { ToggleCollapse(); });
  auto* glyph = Label("Text", cRt, font, 14, Yellow, ui::TextAnchor::MiddleCenter, false);
  auto* gRt = ui::RectTransform::Of(&glyph->gameObject());
  gRt->anchorMin = {0, 0};
  gRt->anchorMax = {1, 1};
  gRt->sizeDelta = {0, 0};
  collapseText_ = glyph;

  auto* bodyGo = ui::CreateUiObject(world(), "Body", &gameObject());
  auto* body = ui::RectTransform::Of(bodyGo);
  // The body starts without height; Rebuild sets it from the number of entries.
  PlaceAcross(body, 0, 0, HeaderH, 0);
  body_ = body;

  // The saved state has to be read before ApplyCollapsed, which sets the body, the height and the
  // glyph from it.
  collapsed = prefs.GetInt(CollapsedKey, 0) == 1;
  ApplyCollapsed();
  gameObject().SetActive(true);
  // Stays invisible until a scan finds an event or the HUD is being configured. The object itself
  // remains active, since its Update does the scanning.
  SetShown(false);
}

// Appends one row below the existing ones. Rows are never removed or reordered, only switched off
// by Rebuild, so the index fixed here for the position and the click handler stays right for the
// row's whole life.
void EventCalendarUI::BuildRow() {
  const size_t i = rows.size();
  auto* rowImg = MarketSkin::MakeImage("Row" + std::to_string(i), body_.Get(), nullptr);
  // Fully transparent, yet still a raycast target, so that the whole width of the row takes
  // clicks.
  rowImg->color = {1, 1, 1, 0};
  rowImg->raycastTarget = true;
  auto* rt = ui::RectTransform::Of(&rowImg->gameObject());
  PlaceAcross(rt, 0, 0, static_cast<float>(i) * RowH, RowH);
  auto* button = rowImg->gameObject().AddComponent<ui::Button>();
  button->transition = ui::Transition::None;
  button->onClick.AddListener([this, i] { OnRowClicked(i); });
  // The separator sits on a row's top edge, so the first row, directly under the header, has none.
  if (i > 0) {
    auto* line = MarketSkin::MakeImage("Line", rt, nullptr);
    line->color = render::Color::FromBytes(70, 64, 50, 255);
    PlaceAcross(ui::RectTransform::Of(&line->gameObject()), 6, 6, 0, 1);
  }
  auto* frame = MarketSkin::MakeImage("IconFrame", rt, MarketSkin::ImageFrame());
  frame->type = ui::ImageType::Sliced;
  auto* fRt = ui::RectTransform::Of(&frame->gameObject());
  PlaceTopLeft(fRt, 6, 6, 64, 64);
  auto* icon = MarketSkin::MakeImage("Icon", fRt, nullptr);
  icon->preserveAspect = true;
  auto* iRt = ui::RectTransform::Of(&icon->gameObject());
  iRt->anchorMin = {0, 0};
  iRt->anchorMax = {1, 1};
  iRt->SetOffsetMin({5, 5});
  iRt->SetOffsetMax({-5, -5});

  Row row;
  row.go = &rowImg->gameObject();
  row.icon = icon;
  auto* title = Label("Title", rt, font, 14, render::Color::White(), ui::TextAnchor::MiddleLeft, true);
  PlaceAcross(ui::RectTransform::Of(&title->gameObject()), 78, 8, 8, 20);
  auto* desc = Label("Desc", rt, font, 13, Yellow, ui::TextAnchor::MiddleLeft, false);
  desc->enableAutoSizing = true;
  desc->fontSizeMin = 9;
  desc->fontSizeMax = 13;
  PlaceAcross(ui::RectTransform::Of(&desc->gameObject()), 78, 8, 30, 18);
  auto* remainLabel = Label("RemainLabel", rt, font, 13, Yellow, ui::TextAnchor::MiddleLeft, true);
  PlaceAcross(ui::RectTransform::Of(&remainLabel->gameObject()), 78, 100, 52, 18);
  auto* remain = Label("Remain", rt, font, 13, render::Color::White(), ui::TextAnchor::MiddleRight, false);
  PlaceAcross(ui::RectTransform::Of(&remain->gameObject()), 150, 8, 52, 18);
  row.title = title;
  row.desc = desc;
  row.remainLabel = remainLabel;
  row.remain = remain;
  rows.push_back(std::move(row));
}

// --- running ---

bool EventCalendarUI::Shown() const {
  auto* g = gameObject().GetComponent<ui::CanvasGroup>();
  return g && g->alpha > 0.5f;
}

// Hides through the CanvasGroup rather than by deactivating the object. Raycasts are switched off
// as well, otherwise the invisible window would still catch clicks meant for what lies beneath.
void EventCalendarUI::SetShown(bool shown) {
  auto* g = gameObject().GetComponent<ui::CanvasGroup>();
  if (!g) g = gameObject().AddComponent<ui::CanvasGroup>();
  g->alpha = shown ? 1 : 0;
  g->blocksRaycasts = shown;
  g->interactable = shown;
}

void EventCalendarUI::ApplyCollapsed() {
  if (auto* body = body_.Get()) body->gameObject().SetActive(!collapsed);
  const float bodyH = static_cast<float>(entries.size()) * RowH;
  // The height follows entries, not rows, because the pool may hold more rows than are in use.
  // Three entries give 3 * RowH + HeaderH + 2.
  if (auto* root = root_.Get()) root->sizeDelta = {W, collapsed ? 26 : bodyH + HeaderH + 2};
  if (auto* t = collapseText_.Get()) t->text = collapsed ? "+" : "\u2013";
}

void EventCalendarUI::ToggleCollapse() {
  collapsed = !collapsed;
  world().prefs().SetInt(CollapsedKey, collapsed ? 1 : 0);
  UIAudioManager::PlayClick();
  ApplyCollapsed();
  // Countdowns are not written while the window is collapsed, so after unfolding they are brought
  // up to date at once.
  RefreshCountdowns();
}

void EventCalendarUI::OnRowClicked(size_t index) {
  // Every row has a button, but only the winter row opens something. The id is looked up at the
  // time of the click because the same row can show another event after a rebuild.
  if (index >= rows.size() || rows[index].id != "winter") return;
  UIAudioManager::PlayClick();
  WinterEventPanelUI::Toggle(world());
}

// Hands the panel over to the HUD manager. Update calls this every frame until a manager exists,
// and hudRegistered then keeps it from running again.
void EventCalendarUI::TryRegister() {
  auto* manager = HudConfigManager::Instance();
  if (!manager) return;
  hudRegistered = true;
  auto& prefs = world().prefs();
  // From here on the position lives under the manager's keys, so the window's own entry is
  // dropped.
  if (prefs.HasKey(PosKey)) {
    prefs.DeleteKey(PosKey);
    prefs.Save();
  }
  auto* root = root_.Get();
  manager->RegisterRuntimePanel(HudId, L("HUD_PANEL_EVENT_CALENDAR", "Etkinlik Takvimi"), root, DefaultPos);
  // Restored off the canvas: back where it starts.
  auto* parent = root && root->gameObject().parent() ? ui::RectTransform::Of(root->gameObject().parent()) : nullptr;
  if (root && parent) {
    const engine::Vec2 size = parent->size(), p = root->anchoredPosition;
    // Positions count from the parent's top-left corner with y up, so a visible panel has y at or
    // below 0. In a parent of 1920 x 1080, x may run from -290 to 1880 and y from -1060 to 0;
    // anything outside returns to DefaultPos.
    if (p.x < -290 || p.x > size.x - 40 || p.y > 0 || p.y < 20 - size.y) root->anchoredPosition = DefaultPos;
  }
}

void EventCalendarUI::Update() {
  if (!hudRegistered) TryRegister();
  auto* manager = HudConfigManager::Instance();
  if (manager && manager->isConfiguring != lastConfiguring) {
    lastConfiguring = manager->isConfiguring;
    // While the HUD is being configured the window shows even without events, so that the player
    // has something to place.
    SetShown(lastConfiguring || !entries.empty());
  } else if (!manager && lastConfiguring) {
    // The manager went away in the middle of configuring; without this the empty window would stay
    // visible.
    lastConfiguring = false;
    SetShown(!entries.empty());
  }
  const double now = world().time().realtimeSinceStartup();
  if (now >= nextScan_) {
    nextScan_ = now + ScanSeconds;
    Collect();
    SignatureInto(entries, signature_);
    if (signature_ != lastSignature) {
      lastSignature = signature_;
      Rebuild();
    }
  }
  RefreshCountdowns();
}

// Claims place n for an event and tells whether its texts must be made anew. entries and made_ run
// in parallel and keep the last scan's content, so when id, numbers, source and language all
// match, the old title and description stand and nothing is formatted. Whatever value a text
// depends on has to be part of made, or a change to it will not show. n may be at most
// entries.size().
bool EventCalendarUI::Slot(size_t n, const Made& made, std::string_view id) {
  if (n == entries.size()) entries.emplace_back();
  if (n == made_.size()) made_.emplace_back();
  if (made_[n] == made && entries[n].id == id) return false;
  made_[n] = made;
  entries[n].id.assign(id);
  return true;
}

void EventCalendarUI::Collect() {
  // Counts the entries written in this scan. Those from n on still belong to the previous scan
  // until the resize at the end.
  size_t n = 0;
  const int language = LocalizationManager::LanguageNumber(world());
  enum Kind { Invaders, Winter, Champions, Pearl, Roaming, Boost, Generic };
  if (auto* raid = InvadersRaidEventManager::Instance(); raid && raid->eventActive.Value()) {
    const int stage = raid->currentStage.Value();
    if (Slot(n, {Invaders, stage, 0, 0, raid, language}, "invaders")) {
      entries[n].title = L("EVENT_CAL_INVADERS", "İstilacılar Baskını");
      // Stages count from 0 and are shown from 1, so stage 0 reads as day 1.
      entries[n].desc =
          util::Format(L("EVENT_CAL_INVADERS_DESC", "{0}. gün: {1} saldırıda!"), stage + 1, raid->StageShipName(stage));
    }
    entries[n].icon = iconInvaders_;
    entries[n++].secondsLeft = EventCalendar::ClientSecondsLeft("invaders");
  }
  if (auto* winter = WinterEventManager::Instance(); winter && winter->eventActive.Value()) {
    const int phase = winter->currentPhase.Value(), day = winter->currentDay.Value();
    // The gift score is part of the comparison because the description shows it; a new score alone
    // must renew the text.
    if (Slot(n, {Winter, phase, day, WinterEventManager::ClientGiftScore(), winter, language}, "winter")) {
      entries[n].title = L("EVENT_CAL_WINTER", "Kış Etkinliği");
      entries[n].desc = util::Format(L("EVENT_CAL_WINTER_DESC2", "{0}. Faz · {1}. gün · {2}"), phase + 1, day + 1,
                                     WinterEventManager::ClientGiftScoreText());
    }
    entries[n].icon = iconWinter_;
    entries[n++].secondsLeft = EventCalendar::ClientSecondsLeft("winter");
  }
  if (auto* champions = ChampionsLeagueEventManager::Instance(); champions && champions->eventActive.Value()) {
    if (Slot(n, {Champions, champions->killsForAdmiral, 0, 0, champions, language}, "champions")) {
      entries[n].title = L("EVENT_CAL_CHAMPIONS", "Şampiyonlar Ligi");
      entries[n].desc = util::Format(L("EVENT_CAL_CHAMPIONS_DESC", "Haritada {0} Champ gemisi batır, {1} çıksın!"),
                                     champions->killsForAdmiral, champions->AdmiralName());
    }
    entries[n].icon = iconChampions_ ? iconChampions_ : iconDefault_;
    entries[n++].secondsLeft = EventCalendar::ClientSecondsLeft("champions");
  }
  if (const float pearl = PearlEventNetworkOnline::ClientSecondsLeft(); pearl > 0) {
    if (Slot(n, {Pearl, 0, 0, 0, nullptr, language}, "pearl_x3")) {
      entries[n].title = L("EVENT_CAL_PEARL", "x3 İnci Etkinliği");
      entries[n].desc = L("EVENT_CAL_PEARL_DESC", "İnci paketlerinde 3 kat inci!");
    }
    entries[n].icon = iconPearl_;
    entries[n++].secondsLeft = pearl;
  }
  const double now = world().time().realtimeSinceStartup();
  // The world is searched only every RoamingFindSeconds, or at each scan while nothing has been
  // found. In between, the handles serve, and one whose manager has gone yields null and is
  // skipped.
  if (roamingCache_.empty() || now >= nextRoamingFind_) {
    nextRoamingFind_ = now + RoamingFindSeconds;
    roamingFound_.clear();
    world().FindObjectsOfType(roamingFound_, true);
    roamingCache_.clear();
    for (auto* m : roamingFound_) roamingCache_.emplace_back(m);
  }
  hiddenRoaming_.clear();
  for (const auto& h : roamingCache_) {
    auto* m = h.Get();
    if (!m) continue;
    // Noted even while the event is not active, so that its key cannot slip back in as a generic
    // row below. The pointers refer to the managers' own strings and are used only within this
    // scan.
    if (!m->showInCalendar) hiddenRoaming_.push_back(&m->saveKey);
    if (!m->eventActive.Value() || m->saveKey.empty() || !m->showInCalendar) continue;
    if (Slot(n, {Roaming, 0, 0, 0, m, language}, m->saveKey)) {
      std::string name = WinterEventManager::NpcNameOf(m->shipPrefab);
      if (name.empty()) name = m->saveKey;
      // The ship's name in the language shown, where the texts table names it.
      if (!m->shipPrefab.empty()) name = L("NPC_NAME_" + util::ToUpperInvariant(m->shipPrefab), name);
      // The description must be formatted before name is moved into the title.
      entries[n].desc = util::Format(L("EVENT_CAL_ROAMING_DESC", "{0} denizlerde dolaşıyor!"), name);
      entries[n].title = std::move(name);
    }
    entries[n].icon = iconDefault_;
    entries[n++].secondsLeft = EventCalendar::ClientSecondsLeft(m->saveKey);
  }
  EventGainBoostOnline::AllInto(world(), boosts_);
  for (auto* boost : boosts_) {
    if (!boost || !boost->boostActive.Value()) continue;
    const float xp = boost->xpMultiplier.Value(), elite = boost->eliteMultiplier.Value();
    // The margin above 1 keeps a multiplier that is 1 apart from float noise from counting as a
    // boost.
    const bool xpUp = xp > 1.001f, eliteUp = elite > 1.001f;
    if (!xpUp && !eliteUp) continue;
    const int percent = BoostPercent(xp, elite);
    // 1 for XP, 2 for elite, 3 for both. Percent alone would not do: a change from XP 1.5 to elite
    // 1.5 stays at 50 but needs other words.
    const int64_t shape = (xpUp ? 1 : 0) + (eliteUp ? 2 : 0);
    // The id is "boost_" + key; it is compared without being made.
    const bool same = n < entries.size() && entries[n].id.size() == boost->eventKey.size() + 6 &&
                      std::string_view(entries[n].id).starts_with("boost_") &&
                      std::string_view(entries[n].id).substr(6) == boost->eventKey;
    // When the id differs, the joined string is a temporary that lives until the condition has
    // been evaluated, which is enough because Slot copies it.
    if (Slot(n, {Boost, percent, shape, 0, boost, language}, same ? std::string_view(entries[n].id) : "boost_" + boost->eventKey)) {
      const std::string word = xpUp && eliteUp ? L("EVENT_CAL_BOOST_BOTH", "XP ve Elit Puan Günü")
                               : xpUp          ? L("EVENT_CAL_BOOST_XP", "XP Günü")
                                               : L("EVENT_CAL_BOOST_ELITE", "Elit Puan Günü");
      entries[n].title = word + " (+%" + std::to_string(percent) + ")";
      entries[n].desc = xpUp && !eliteUp ? L("EVENT_CAL_BOOST_XP_DESC", "Bol XP Korsanlar!")
                                         : L("EVENT_CAL_BOOST_ELITE_DESC", "Bol Elit Puanlar Korsanlar!");
    }
    // The elite picture wins when elite is raised and has one, then the XP picture, then the
    // default.
    entries[n].icon = eliteUp && boost->eliteIcon ? boost->eliteIcon : boost->xpIcon ? boost->xpIcon : iconDefault_;
    entries[n++].secondsLeft = EventCalendar::ClientSecondsLeft(boost->eventKey);
  }
  EventCalendar::ClientKeysInto(keys_);
  for (const std::string& key : keys_) {
    // Only the first n entries may be asked. If the leftovers counted too, a generic row from the
    // last scan would cover its own key, vanish in this scan and return in the next. Counting the
    // rows just added also drops repeated keys.
    if (Covers(entries, n, key)) continue;
    const double left = EventCalendar::ClientSecondsLeft(key);
    if (left <= 0) continue;
    if (std::any_of(hiddenRoaming_.begin(), hiddenRoaming_.end(),
                    [&](const std::string* k) { return util::EqualsOrdinalIgnoreCase(*k, key); }))
      continue;
    if (Slot(n, {Generic, 0, 0, 0, nullptr, language}, key)) {
      entries[n].title = GenericTitle(key);
      entries[n].desc = L("EVENT_CAL_GENERIC_DESC", "Etkinlik devam ediyor!");
    }
    entries[n].icon = iconDefault_;
    entries[n++].secondsLeft = left;
  }
  // Cuts off what is left of a longer previous scan, in both lists alike.
  entries.resize(n);
  made_.resize(n);
}

void EventCalendarUI::Rebuild() {
  ++rebuildCount;
  while (rows.size() < entries.size()) BuildRow();
  const std::string remainText = L("EVENT_CAL_REMAINING", "Kalan Süre :");
  // A change of language changes the rows' texts and so brings the header along.
  if (auto* t = titleText_.Get()) t->text = L("EVENT_CAL_TITLE", "Etkinlik Takvimi");
  for (size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    auto* go = row.go.Get();
    if (!go) continue;
    // Surplus rows are switched off and kept for a later, longer list.
    go->SetActive(i < entries.size());
    if (i >= entries.size()) continue;
    const Entry& e = entries[i];
    row.id = e.id;
    // Matches no countdown value, since those are -1 for no end or 0 and up. RefreshCountdowns
    // therefore writes the text again, which a change of language needs.
    row.shownSecond = -2;
    if (auto* icon = row.icon.Get()) {
      icon->sprite = e.icon ? e.icon : iconDefault_;
      // An Image without a sprite serves as a plain rectangle elsewhere in the row, so an icon
      // with no picture is disabled instead of showing as a block.
      icon->SetEnabled(icon->sprite != nullptr);
    }
    if (auto* t = row.title.Get()) t->text = e.title;
    if (auto* t = row.desc.Get()) t->text = e.desc;
    if (auto* t = row.remainLabel.Get()) t->text = remainText;
  }
  if (auto* body = body_.Get()) body->sizeDelta = {body->sizeDelta.x, static_cast<float>(entries.size()) * RowH};
  SetShown(!entries.empty() || lastConfiguring);
  ApplyCollapsed();
  RefreshCountdowns();
}

void EventCalendarUI::RefreshCountdowns() {
  if (collapsed) return;
  // A call can come before the first Rebuild, when the two lists differ in length.
  const size_t n = std::min(entries.size(), rows.size());
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = entries[i];
    double left = e.secondsLeft;
    // A negative value from the scan marks an event without end, which is not asked again. For the
    // others the time is fetched fresh: the pearl event from its own source, a boost by its key
    // without the prefix, so "boost_gold" asks for "gold".
    if (left >= 0) {
      if (e.id == "pearl_x3") left = PearlEventNetworkOnline::ClientSecondsLeft();
      else
        left = EventCalendar::ClientSecondsLeft(std::string_view(e.id).starts_with("boost_")
                                                    ? std::string_view(e.id).substr(6)
                                                    : std::string_view(e.id));
    }
    // Only a new shown second is written: a frame with ten countdowns formats nothing else.
    const long long second = left < 0 ? -1 : static_cast<long long>(std::ceil(left));
    Row& row = rows[i];
    // 59.2 and 59.9 both round up to 60, so the text is written once per second and not once per
    // frame. FormatDuration rounds the same way, so the stored second matches the one shown.
    if (second == row.shownSecond) continue;
    row.shownSecond = second;
    if (auto* t = row.remain.Get()) t->text = left < 0 ? L("EVENT_CAL_NO_END", "Süresiz") : FormatDuration(left);
  }
}

// --- dragging ---

float EventCalendarUI::CanvasScale() const {
  auto* canvas = gameObject().GetComponentInParent<ui::Canvas>();
  // The lower bound keeps OnDrag from dividing by zero; without a canvas the scale is 1.
  return canvas ? std::max(0.01f, canvas->scaleFactor()) : 1.0f;
}

void EventCalendarUI::OnDrag(ui::PointerEventData& event) {
  auto* root = root_.Get();
  if (!root) return;
  const float scale = CanvasScale();
  // The pointer moves in screen pixels and the panel in canvas units: at a scale of 2, a drag of
  // 10 pixels moves it by 5.
  const engine::Vec2 move{event.delta.x / scale, event.delta.y / scale};
  if (hudRegistered) {
    auto* manager = HudConfigManager::Instance();
    // During configuration this handler leaves the panel's position alone.
    if (manager && manager->isConfiguring) return;
    root->anchoredPosition = {root->anchoredPosition.x + move.x, root->anchoredPosition.y + move.y};
    if (gameObject().GetComponentInParent<ui::Canvas>()) DraggablePanel::ClampToParent(root);
    return;
  }
  root->anchoredPosition = {root->anchoredPosition.x + move.x, root->anchoredPosition.y + move.y};
  // Without a manager each step is stored at once, in the form that ParseSavedPos reads back.
  world().prefs().SetString(PosKey, util::ToText(root->anchoredPosition.x) + ";" + util::ToText(root->anchoredPosition.y));
}

// Stores the final position under the manager's keys for this panel, once per drag. Before
// registration there is nothing to do, as OnDrag has already stored the place.
void EventCalendarUI::OnEndDrag(ui::PointerEventData&) {
  auto* root = root_.Get();
  if (!root || !hudRegistered) return;
  auto* manager = HudConfigManager::Instance();
  if (manager && manager->isConfiguring) return;
  auto& prefs = world().prefs();
  prefs.SetFloat(HudConfigManager::Key(HudId, "_x"), root->anchoredPosition.x);
  prefs.SetFloat(HudConfigManager::Key(HudId, "_y"), root->anchoredPosition.y);
  prefs.Save();
}

}  // namespace tdw
