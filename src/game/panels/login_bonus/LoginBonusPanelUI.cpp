/*
 * Draws the monthly login calendar and the stage chest beside it, and lets the player claim a
 * ready chest. View events create the window lazily under the top panel's canvas, open it for a
 * given day or refresh it while it is open. Build lays out the widgets once and keeps handles to
 * them; Refresh then writes their contents from the reward definition and the local player's
 * counters. Update animates only what Refresh has marked through chestReady, together with
 * highlightDay, which has to be set before Show. The pure functions at the top hold the date,
 * progress and shape arithmetic and touch no widget.
 */
#include "game/panels/login_bonus/LoginBonusPanelUI.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <charconv>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/login_bonus/LoginBonusDefinition.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/hud/TopBarLayout.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/shell/AudioManager.h"
#include "game/shell/LocalizedText.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// The four generated pictures, made once per client world.
struct CalendarSprites {
  std::shared_ptr<render::Sprite> circle, rounded, check, glow;
};

// Samples f at pixel centres, hence the + 0.5, and uses the result as the opacity of a white
// pixel. White lets the colour of the Image tint the shape freely.
std::shared_ptr<render::Sprite> Shape(int side, float (*f)(float, float), render::Border border = {}) {
  return render::PixelSprite::Draw(side, side, [f](int x, int y, int, int) {
    const float a = static_cast<float>(LoginBonusPanelUI::AlphaByte(f(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
    return Color{1, 1, 1, a / 255.0f};
  }, border);
}

CalendarSprites& Sprites(engine::World& world) {
  auto& s = world.Service<CalendarSprites>();
  // The circle stands for the whole set: all four are made in the same call, so one test is
  // enough.
  if (!s.circle) {
    s.circle = Shape(32, &LoginBonusPanelUI::CircleF);
    s.rounded = Shape(32, &LoginBonusPanelUI::RoundedF, {11, 11, 11, 11});
    s.check = Shape(32, &LoginBonusPanelUI::CheckF);
    s.glow = Shape(64, &LoginBonusPanelUI::GlowF);
  }
  return s;
}

// Projects p onto the line through a and b and clamps t to 0..1, so beyond an end the distance is
// measured to that end point. The points a and b must differ, because the squared length is the
// divisor.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
  const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
  const float dx = ap.x - ab.x * t, dy = ap.y - ab.y * t;
  return std::sqrt(dx * dx + dy * dy);
}

// An element centred at (cx, cy) of its parent's top-left frame, y downward.
GameObject* At(GameObject* parent, const std::string& name, float cx, float cy, float w, float h) {
  return ui::CreateUiObjectAt(parent, name, cx, cy, w, h);
}

// An element centred (dx, dy) from its parent's centre, y downward.
GameObject* Around(GameObject* parent, const std::string& name, float dx, float dy, float w, float h) {
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  // Anchored positions grow upward while dy grows downward, so the sign is turned here and callers
  // can think downward throughout.
  ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, {dx, -dy}, {w, h});
  return go;
}

ui::Image* Fill(GameObject* go, Color c) {
  auto* img = go->AddComponent<ui::Image>();
  img->color = c;
  // Decoration must not take clicks meant for the buttons; images that belong to a button are
  // added directly, without this helper.
  img->raycastTarget = false;
  return img;
}

ui::Image* Rounded(GameObject* go, Color c) {
  ui::Image* img = Fill(go, c);
  img->sprite = Sprites(go->world()).rounded;
  img->type = ui::ImageType::Sliced;
  // The sliced sprite keeps its corners at a fixed size, so one 32 pixel picture serves cells,
  // cards and thin bars alike.
  img->pixelsPerUnitMultiplier = 1.6f;
  return img;
}

// A fill growing from its bar's left edge.
ui::Image* LeftFill(GameObject* bar, Color c) {
  GameObject* go = ui::CreateUiObject(bar->world(), "Fill", bar);
  auto* r = ui::RectTransform::Of(go);
  // Both anchors sit at x = 0, so sizeDelta.x is the real width, while the height follows the bar.
  // With the pivot on the left edge, a wider fill extends only to the right.
  r->anchorMin = {0, 0};
  r->anchorMax = {0, 1};
  r->pivot = {0, 0.5f};
  r->sizeDelta = {0, 0};
  return Rounded(go, c);
}

// A width of 0 switches the whole fill object off, along with its children such as the stage bar's
// highlight.
void SetFill(ui::Image* fill, float w, float h, float fraction) {
  if (!fill) return;
  const float width = LoginBonusPanelUI::FillWidth(w, h, fraction);
  fill->Owner()->SetActive(width > 0);
  ui::RectTransform::Of(fill->Owner())->sizeDelta.x = width;
}

// An empty path gives null, and callers treat null as "use the plain colour" or "hide the icon".
std::shared_ptr<render::Sprite> Picture(const std::string& path) {
  return path.empty() ? nullptr : render::PixelSprite::LoadPicture(path);
}

// Kept as a world service, so the subscriptions belong to the world and not to a panel that may
// not exist yet.
struct CalendarListeners {
  ViewSubscription started, day, refresh;
};

}  // namespace

// ---- pure parts ----

std::string LoginBonusPanelUI::ShortAmount(int64_t n, const util::NumberCulture& culture) {
  if (n < 1000000) return util::ToText(n, "N0", culture);
  return util::ToText(static_cast<float>(n) / 1000000.0f, "0.#") + "M";
}

// Reads four digits of year and two of month around one separator, so "2024-03" gives {2024, 3}.
// Another length or an unreadable part yields the fallback. The month's range is not checked here;
// DaysIn and MonthName cope with odd values themselves.
LoginBonusPanelUI::Month LoginBonusPanelUI::MonthOf(std::string_view key, Month fallback) {
  if (key.size() != 7) return fallback;
  int y = 0, m = 0;
  auto ry = std::from_chars(key.data(), key.data() + 4, y);
  auto rm = std::from_chars(key.data() + 5, key.data() + 7, m);
  if (ry.ec != std::errc() || ry.ptr != key.data() + 4 || rm.ec != std::errc() || rm.ptr != key.data() + 7) return fallback;
  return {y, m};
}

// The calendar library knows leap years: February 2024 has 29 days, February 2023 has 28. A month
// outside 1..12 counts as 31, so the result is at least 28 and can be used as a divisor.
int LoginBonusPanelUI::DaysIn(Month m) {
  using namespace std::chrono;
  if (m.month < 1 || m.month > 12) return 31;
  const year_month_day_last last{year{m.year} / month{static_cast<unsigned>(m.month)} / std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

std::string LoginBonusPanelUI::MonthName(int month) {
  static constexpr std::string_view names[] = {"Ocak",    "Şubat",   "Mart",   "Nisan", "Mayıs", "Haziran",
                                               "Temmuz",  "Ağustos", "Eylül",  "Ekim",  "Kasım", "Aralık"};
  const int m = std::clamp(month, 1, 12);
  return L("LOGIN_BONUS_MONTH_" + std::to_string(m), names[m - 1]);
}

// i counts from 0 and m is the number of logins this month. With m = 4 and 30 days, cells 0 to 3
// are collected, cell 4 is next, 5 to 29 are future and the rest hidden. Hidden is tested first,
// so a full month has no next cell.
LoginBonusPanelUI::CellState LoginBonusPanelUI::StateOf(int i, int m, int days) {
  if (i >= days) return CellState::Hidden;
  if (i < m) return CellState::Collected;
  return i == m ? CellState::Next : CellState::Future;
}

// Works out the progress towards the next chest. With size 10, 23 logins and 1 claimed stage, 23 /
// 10 - 1 = 1 chest is ready, the target is 20 and the bar is full. With 13 logins nothing is
// ready, the target is 20, 7 are missing and the bar stands at 0.3.
LoginBonusPanelUI::StageCard LoginBonusPanelUI::Card(bool hasLocal, int total, int size, int claimed) {
  StageCard c;
  // A size of 0 or less would divide by zero below, so it counts as 1.
  const int s = std::max(size, 1);
  c.ready = hasLocal ? total / s - claimed : 0;
  if (c.ready > 0) {
    c.target = s * (claimed + c.ready);
    c.fill = 1;
  } else {
    c.target = s * (claimed + 1);
    c.missing = std::max(c.target - total, 0);
    // More claimed stages than the total covers makes this share negative; the clamp then shows an
    // empty bar.
    c.fill = std::clamp(static_cast<float>(total - s * claimed) / static_cast<float>(s), 0.0f, 1.0f);
  }
  return c;
}

// Centres of up to six tiles, three to a row and 68 apart, with y upward. Each row is centred on
// its own: for five tiles the upper row has x = -68, 0, 68 and the lower one -34, 34. Extra
// rewards get no tile.
std::vector<Vec2> LoginBonusPanelUI::TileOffsets(int count) {
  const int n = std::clamp(count, 0, 6);
  std::vector<Vec2> out;
  const int rows = n <= 3 ? 1 : 2;
  for (int i = 0; i < n; ++i) {
    const int row = i / 3;
    const int inRow = std::min(3, n - row * 3);
    const float x = (static_cast<float>(i % 3) - static_cast<float>(inRow - 1) / 2) * 68;
    const float y = rows == 1 ? 0.0f : (row == 0 ? 34.0f : -34.0f);
    out.push_back({x, y});
  }
  return out;
}

// A started bar is at least as wide as it is high, so its rounded ends have room: 200 by 10 at
// 0.02 gives 10, not 4. A share of 0.001 or less gives 0, which SetFill turns into a hidden fill.
// The upper end is not limited here, so callers pass at most 1.
float LoginBonusPanelUI::FillWidth(float w, float h, float f) { return f > 0.001f ? std::max(w * f, h) : 0.0f; }

// The shape functions return a signed distance to the edge in pixels, which AlphaByte cuts to
// 0..1. Values above 1 are solid, negative ones clear, and the pixel between makes a soft edge:
// 14.5 from the centre gives 0.5.
float LoginBonusPanelUI::CircleF(float x, float y) { return 15 - std::sqrt((x - 16) * (x - 16) + (y - 16) * (y - 16)); }

// Distance to the inner square from 10 to 22, so only the corners are rounded. The corners end
// within the 11 pixel border given to the sprite, which leaves the stretched middle solid.
float LoginBonusPanelUI::RoundedF(float x, float y) {
  const float dx = std::max({10 - x, x - 22, 0.0f}), dy = std::max({10 - y, y - 22, 0.0f});
  return 10.5f - std::sqrt(dx * dx + dy * dy);
}

// Two strokes meeting at (13, 9), each solid up to 2.2 pixels from its line and gone at 3.2.
// Taking the smaller distance joins them without a seam.
float LoginBonusPanelUI::CheckF(float x, float y) {
  const Vec2 p{x, y};
  return 3.2f - std::min(SegmentDistance(p, {6, 16}, {13, 9}), SegmentDistance(p, {13, 9}, {26, 23}));
}

// Squaring makes the light fall off faster than a straight ramp: half way out, at 16 pixels, the
// value is 0.25.
float LoginBonusPanelUI::GlowF(float x, float y) {
  const float v = std::clamp(1 - std::sqrt((x - 32) * (x - 32) + (y - 32) * (y - 32)) / 32, 0.0f, 1.0f);
  return v * v;
}

// The cast drops the fraction, so 0.5 gives 127, and only a full 1 gives 255.
int LoginBonusPanelUI::AlphaByte(float f) { return static_cast<int>(std::clamp(f, 0.0f, 1.0f) * 255); }

// Moves today's border towards opaque white, by half the way at most, since a runs from 0 to 1. At
// a = 0 it is plain BorderToday, the colour Refresh sets.
Color LoginBonusPanelUI::PulsedBorder(float a) {
  const float t = a / 2;
  const Color b = BorderToday;
  return {b.r + (1 - b.r) * t, b.g + (1 - b.g) * t, b.b + (1 - b.b) * t, b.a + (1 - b.a) * t};
}

// ---- creation ----

void LoginBonusPanelUI::InstallClientScene(engine::World& world) {
  auto& l = world.Service<CalendarListeners>();
  // A second call in the same world must not subscribe again, or each event would be handled
  // twice.
  if (l.started.Active()) return;
  l.started = ViewEvent<LoginBonusLocalPlayerStarted>::Subscribe(
      world, [&world](const LoginBonusLocalPlayerStarted&) { EnsureCreated(world); });
  l.day = ViewEvent<LoginBonusDayArrived>::Subscribe(world, [&world](const LoginBonusDayArrived& e) {
    if (e.open) ShowPanel(world, e.day);
    else RefreshIfOpen(world);
  });
  l.refresh = ViewEvent<LoginBonusRefreshAsked>::Subscribe(world, [&world](const LoginBonusRefreshAsked&) { RefreshIfOpen(world); });
}

// Can be called at any time: it leaves an existing panel alone and does nothing until the
// definition and the top panel with its trophy button are there. ShowPanel calls it again, so an
// attempt that came too early is made up for later.
void LoginBonusPanelUI::EnsureCreated(engine::World& world) {
  if (world.GetSingleton<LoginBonusPanelUI>() || !world.GetSingleton<LoginBonusDefinition>()) return;
  TopPanelUI* top = TopPanelUI::Find(world);
  if (!top || !top->trophyButton.Get()) return;
  GameObject* canvas = ui::OutermostCanvasObject(top->Owner());
  if (!canvas) return;
  GameObject* go = ui::CreateUiObject(world, "LoginBonusPanelUI", canvas);
  ui::RectTransform::Of(go)->Stretch();
  auto* panel = go->AddComponent<LoginBonusPanelUI>();
  world.SetSingleton<LoginBonusPanelUI>(panel);
  panel->Build();
}

void LoginBonusPanelUI::ShowPanel(engine::World& world, int day) {
  EnsureCreated(world);
  if (auto* p = world.GetSingleton<LoginBonusPanelUI>()) {
    // Set before Show, because the Refresh inside Show picks the highlighted cell from it.
    p->highlightDay = day;
    p->Show();
  }
}

void LoginBonusPanelUI::RefreshIfOpen(engine::World& world) {
  if (auto* p = world.GetSingleton<LoginBonusPanelUI>(); p && p->IsShown()) p->Refresh();
}

bool LoginBonusPanelUI::ShownIn(engine::World& world) {
  auto* p = world.GetSingleton<LoginBonusPanelUI>();
  return p && p->IsShown();
}

void LoginBonusPanelUI::OnDestroy() {
  world().ClearSingleton<LoginBonusPanelUI>(this);
  // The button sits in the top panel's bar, not below this object, so it would outlive the panel
  // and its click would call into a destroyed one.
  if (GameObject* b = openButton.Get()) world().Destroy(b);
}

// The sign of align chooses left, centre or right. The font is the one Build took from the top
// panel; without it the text keeps its default. The text itself is left to the caller.
ui::Text* LoginBonusPanelUI::Label(GameObject* parent, const std::string& name, float cx, float cy, float w, float h,
                                   float size, Color colour, bool bold, int align) {
  auto* t = At(parent, name, cx, cy, w, h)->AddComponent<ui::Text>();
  if (font) t->font = font;
  t->fontSize = size;
  t->color = colour;
  t->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
  t->alignment = align < 0 ? ui::TextAnchor::MiddleLeft : align > 0 ? ui::TextAnchor::MiddleRight : ui::TextAnchor::MiddleCenter;
  t->enableWordWrapping = false;
  t->outlineShare = 0.18f;
  t->outlineColor = Color::Black();
  t->raycastTarget = false;
  return t;
}

void LoginBonusPanelUI::BuildButton() {
  TopPanelUI* top = TopPanelUI::Find(world());
  ui::Button* trophy = top ? top->trophyButton.Get() : nullptr;
  if (!trophy) return;
  GameObject* button = UiCopy::Copy(trophy->Owner(), top->ButtonBar(), "LoginBonusButton");
  if (!button) return;
  auto* from = ui::RectTransform::Of(trophy->Owner());
  if (auto* to = ui::RectTransform::Of(button); from && to)
    to->anchoredPosition = {from->anchoredPosition.x - 2 * (from->sizeDelta.x + 14.8f), from->anchoredPosition.y};
  if (auto* b = button->GetComponent<ui::Button>()) {
    // The copy must not keep the trophy button's action, so its listeners go before the panel's
    // own is added.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { Toggle(); });
  }
  for (auto* loc : button->GetComponentsInChildren<LocalizedText>(true)) world().Destroy(loc);
  TopBarLayout::Ensure(top);
  const LoginBonusDefinition* def = LoginBonusDefinition::Load();
  TopBarLayout::SetButtonIcon(button, def ? Picture(def->data.buttonIcon) : nullptr);
  openButton = button;
  // Only the state at creation; Update keeps the button in line with the enabled flag afterwards.
  button->SetActive(def && def->data.enabled);
}

void LoginBonusPanelUI::Build() {
  if (TopPanelUI* top = TopPanelUI::Find(world()))
    if (auto* t = top->Owner()->GetComponentInChildren<ui::Text>(true)) font = t->font;
  BuildButton();
  const LoginBonusDefinition* def = LoginBonusDefinition::Load();
  const CalendarSprites& sprites = Sprites(world());

  GameObject* win = ui::CreateUiObject(world(), "LoginBonusPanel", Owner());
  ui::RectTransform::Of(win)->Place({0.5f, 0.5f}, {0, 0}, {W, H});
  auto* bg = win->AddComponent<ui::Image>();
  if (auto pic = def ? Picture(def->data.panelBackground) : nullptr) bg->sprite = pic;
  else bg->color = {0.1f, 0.08f, 0.07f, 1};  // opaque: the HUD's bars lie under the window
  root = win;

  LocalizedText::Keep(Label(win, "Title", 500, 27, 600, 30, 22, Color::White(), true, 0), "LOGIN_BONUS_TITLE",
                      "AYLIK GİRİŞ BONUSU");
  LocalizedText::Keep(Label(win, "Subtitle", 500, 73, 760, 26, 15, {1, 0.82f, 0.75f, 1}, false, 0),
                      "LOGIN_BONUS_SUBTITLE",
                      "Her gün giriş yaparak, cazip bir ganimete sahip olabilirsin!");
  {
    GameObject* close = At(win, "CloseButton", 983, 27, 36, 36);
    auto* img = close->AddComponent<ui::Image>();
    // A dark disc under a gold cross: the window's picture holds no mark of its own there.
    img->color = {0.1f, 0.07f, 0.05f, 0.85f};
    auto* b = close->AddComponent<ui::Button>();
    b->targetGraphic = img;
    b->onClick.AddListener([this] { Hide(); });
    Label(close, "Cross", 18, 18, 36, 36, 22, Gold, true, 0)->text = "X";
  }
  monthText = Label(win, "MonthTitle", 494, 140, 300, 26, 18, Gold, true, 0);
  for (float x : {329.0f, 659.0f}) Fill(At(win, "Line", x, 140, 110, 1.5f), GoldDim);
  for (float x : {272.0f, 716.0f}) {
    GameObject* d = At(win, "Diamond", x, 140, 6, 6);
    Fill(d, Gold);
    d->transform().localEulerAngles = {0, 0, 45};
  }

  for (int i = 0; i < Cols * Rows; ++i) {
    CellView& c = cells[static_cast<size_t>(i)];
    // Day 1 is centred at (302, 203). Columns step by 64 and rows by 83, so cells of 62 by 78
    // leave gaps of 2 and 5.
    GameObject* go = At(win, "Day" + std::to_string(i + 1), 302.0f + 64.0f * static_cast<float>(i % Cols),
                        203.0f + 83.0f * static_cast<float>(i / Cols), 62, 78);
    c.go = go;
    // The border is the cell's own image, and the slot of 58 by 74 covers all but a rim of 2 on
    // each side. Refresh recolours the two separately.
    c.border = Rounded(go, BorderFuture);
    c.slot = Rounded(Around(go, "Slot", 0, 0, 58, 74), SlotBg);
    auto* icon = Fill(Around(go, "Icon", 0, -6, 46, 44), Color::White());
    icon->preserveAspect = true;
    c.icon = icon;
    c.strip = Fill(Around(go, "Strip", 0, 26, 52, 18), {0, 0, 0, 0.6f});
    c.amount = Label(c.strip->Owner(), "Amount", 26, 9, 52, 18, 13, Color::White(), true, 0);
    // Label counts from the cell's top-left corner, so the offset from the middle is written as
    // half the cell size, 31 and 39, minus 14 and 27.
    c.day = Label(go, "DayNumber", 31 - 14, 39 - 27, 22, 14, 11, Muted, true, -1);
    c.day->text = std::to_string(i + 1);
    GameObject* mark = Around(go, "Done", 20, -28, 15, 15);
    auto* disc = Fill(mark, Green);
    disc->sprite = sprites.circle;
    c.checkBg = disc;
    auto* tick = Fill(Around(mark, "Tick", 0, 0, 11, 11), Color::White());
    tick->sprite = sprites.check;
    c.check = tick;
  }

  LocalizedText::Keep(Label(win, "MonthLabel", 373, 594, 200, 18, 13, Muted, false, -1), "LOGIN_BONUS_MONTH_PROGRESS",
                      "Bu ayki girişler");
  monthCountText = Label(win, "MonthCount", 655, 594, 120, 18, 13, Gold, true, 1);
  GameObject* monthBar = At(win, "MonthBar", 494, 614, MonthBarW, 10);
  Rounded(monthBar, {0, 0, 0, 0.7f});
  monthFill = LeftFill(monthBar, BorderCollected);

  Fill(At(win, "Divider", 736, 390, 1.5f, 520), {1, 0.84f, 0.45f, 0.18f});
  GameObject* card = At(win, "StageCard", RX, 386, CardW, 520);
  Rounded(card, {1, 0.84f, 0.45f, 0.28f});
  Rounded(Around(card, "Inner", 0, 0, 219, 517), {0.04f, 0.035f, 0.03f, 0.92f});
  GameObject* head = At(win, "StageHead", RX, 146, 208, 30);
  Rounded(head, {0.3f, 0.18f, 0.06f, 0.85f});
  LocalizedText::Keep(Label(head, "Text", 104, 15, 208, 30, 16, Gold, true, 0), "LOGIN_BONUS_STAGES",
                      "Giriş Aşamaları");
  {
    auto* glow = Fill(At(win, "ChestGlow", RX, 220, 210, 120), {1, 0.6f, 0.15f, 0.22f});
    glow->sprite = sprites.glow;
    chestGlow = glow;
    auto* chest = Fill(At(win, "Chest", RX, 220, 200, 104), {0.2f, 0.15f, 0.08f, 0.6f});
    if (auto pic = def ? Picture(def->data.stageChestImage) : nullptr) {
      chest->sprite = pic;
      // White shows the picture in its own colours; the dark brown above is only for a chest
      // without a picture.
      chest->color = Color::White();
      chest->preserveAspect = true;
    }
  }
  auto* next = Label(win, "NextText", RX, 290, 206, 42, 15, Color::White(), false, 0);
  next->enableWordWrapping = true;
  nextText = next;
  GameObject* bar = At(win, "StageBar", RX, 330, BarW, BarH);
  Rounded(bar, {0, 0, 0, 0.75f});
  barFill = LeftFill(bar, Orange);
  {
    // A child of the fill, anchored to its upper half with small insets, so the shine follows the
    // bar's width without being updated.
    GameObject* hl = ui::CreateUiObject(world(), "Highlight", barFill->Owner());
    auto* r = ui::RectTransform::Of(hl);
    r->anchorMin = {0, 0.5f};
    r->anchorMax = {1, 1};
    r->SetOffsetMin({4, 0});
    r->SetOffsetMax({-4, -3});
    Rounded(hl, {1, 1, 1, 0.16f});
  }
  barText = Label(bar, "Text", BarW / 2, BarH / 2, BarW, BarH, 13, Color::White(), true, 0);
  LocalizedText::Keep(Label(win, "ChestContentLabel", RX, 362, 206, 18, 13, Gold, false, 0),
                      "LOGIN_BONUS_CHEST_CONTENT",
                      "Sandık İçeriği");
  Fill(At(win, "ContentLine", RX, 374, 182, 1.5f), GoldDim);
  // Left empty here, since Refresh makes the tiles. The size 204 by 136 fits three by two tiles at
  // the 68 spacing of TileOffsets.
  chestGrid = ui::RectTransform::Of(At(win, "ChestGrid", RX, 442, 204, 136));
  totalText = Label(win, "TotalText", RX, 528, 206, 18, 13, Muted, false, 0);
  {
    auto* glow = Fill(At(win, "ClaimGlow", RX, 584, 236, 74), {0.45f, 1, 0.35f, 0});
    glow->sprite = sprites.glow;
    claimGlow = glow;
    GameObject* go = At(win, "ClaimButton", RX, 584, 196, 44);
    auto* img = go->AddComponent<ui::Image>();
    if (auto pic = def ? Picture(def->data.claimButtonSprite) : nullptr) {
      img->sprite = pic;
      img->type = ui::ImageType::Sliced;
    } else {
      img->color = {0.2f, 0.6f, 0.2f, 1};
    }
    auto* b = go->AddComponent<ui::Button>();
    b->targetGraphic = img;
    b->colors.disabledColor = {0.45f, 0.45f, 0.45f, 0.75f};
    b->onClick.AddListener([this] { OnClaim(); });
    claimButton = b;
    claimRt = ui::RectTransform::Of(go);
    claimLabel = Label(go, "Label", 98, 22, 196, 44, 18, Color::White(), true, 0);
  }
  // Only the window is switched off, not the panel object, so Update keeps running and can still
  // show or hide the open button.
  win->SetActive(false);
}

// ---- showing ----

bool LoginBonusPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

void LoginBonusPanelUI::Show() {
  GameObject* r = root.Get();
  if (!r) return;
  r->SetActive(true);
  // Siblings on the canvas draw in order, so the panel goes last to lie above the others.
  Owner()->SetAsLastSibling();
  Refresh();
}

void LoginBonusPanelUI::Hide() {
  if (GameObject* r = root.Get()) r->SetActive(false);
}

void LoginBonusPanelUI::Toggle() {
  UIAudioManager::PlayOpen();
  if (IsShown()) {
    Hide();
    return;
  }
  // Opening by the button marks no day; otherwise the highlight of an earlier ShowPanel would
  // return.
  highlightDay = 0;
  Show();
}

// Null until the network client has a local player, and also when that player lacks the component,
// so callers must test it.
PlayerLoginBonusOnline* LoginBonusPanelUI::Local() const {
  auto* id = net::NetworkClient::For(world()).localPlayer();
  return id ? id->Owner()->GetComponent<PlayerLoginBonusOnline>() : nullptr;
}

// Rewrites the contents from the current values and keeps nothing between calls but chestReady.
// Without a local player it still works, showing today's month with zero logins. Without a
// definition the old contents stay.
void LoginBonusPanelUI::Refresh() {
  const LoginBonusDefinition* def = LoginBonusDefinition::Load();
  if (!def) return;
  PlayerLoginBonusOnline* local = Local();
  const Month today = MonthOf(PlayerLoginBonusOnline::MonthKey(PlayerLoginBonusOnline::GameDate(PlayerLoginBonusOnline::UtcNow())), {2000, 1});
  // The player's own month key wins over today's date, so the login count is shown against the
  // month it belongs to. An empty or unreadable key falls back to today.
  const Month month = MonthOf(local ? local->monthKey.Value() : std::string(), today);
  const int days = DaysIn(month);
  if (auto* t = monthText.Get()) t->text = util::Format(L("LOGIN_BONUS_MONTH_HEADER", "{0} Girişleri"), MonthName(month.month));
  const auto& culture = LocalizationManager::CurrentNumberCulture();

  const int m = local ? local->monthLogins.Value() : 0;
  for (int i = 0; i < Cols * Rows; ++i) {
    CellView& c = cells[static_cast<size_t>(i)];
    const CellState state = StateOf(i, m, days);
    if (GameObject* go = c.go.Get()) go->SetActive(state != CellState::Hidden);
    // Cells past the end of the month are already switched off, so their old contents don't
    // matter.
    if (state == CellState::Hidden) continue;
    const LoginBonusDefinition::RewardBundle* bundle = def->Day(i);
    // A cell has room for one reward, so only the first of the day's bundle is shown.
    const QuestReward* reward = bundle && !bundle->rewards.empty() ? &bundle->rewards.front() : nullptr;
    const bool collected = state == CellState::Collected, next = state == CellState::Next;
    if (auto* icon = c.icon.Get()) {
      icon->sprite = Picture(RewardUtil::Icon(reward));
      // An image without a sprite is a plain coloured box, as the strips are, so an icon without a
      // picture is hidden.
      icon->Owner()->SetActive(icon->sprite != nullptr);
      icon->color = state == CellState::Future ? Color{1, 1, 1, 0.38f} : Color::White();
    }
    if (auto* t = c.amount.Get()) {
      t->text = reward ? ShortAmount(reward->amount, culture) : std::string();
      t->color = collected ? Color{1, 1, 1, 1} : next ? Color{1, 0.92f, 0.75f, 1} : Color{0.75f, 0.72f, 0.66f, 0.6f};
    }
    if (auto* t = c.day.Get()) t->color = collected ? Gold : next ? Color{1, 1, 1, 1} : Color{0.6f, 0.56f, 0.5f, 0.8f};
    // highlightDay counts from 1 and i from 0; a value of 0 therefore matches no cell. The
    // highlight outranks the collected look below.
    const bool highlighted = i + 1 == highlightDay;
    if (auto* s = c.slot.Get()) s->color = highlighted ? SlotBgToday : collected ? SlotBgCollected : SlotBg;
    if (auto* s = c.strip.Get()) s->color = collected ? Color{0.25f, 0.15f, 0.03f, 0.85f} : Color{0, 0, 0, 0.6f};
    if (auto* d = c.checkBg.Get()) d->Owner()->SetActive(collected);
    if (auto* b = c.border.Get())
      b->color = highlighted ? BorderToday : collected ? BorderCollected : next ? BorderNext : BorderFuture;
  }
  // Capped at the month's length, so the text can't read 31 / 30.
  if (auto* t = monthCountText.Get()) t->text = std::to_string(std::min(m, days)) + " / " + std::to_string(days);
  SetFill(monthFill.Get(), MonthBarW, 10, std::clamp(static_cast<float>(m) / static_cast<float>(days), 0.0f, 1.0f));

  const int size = local ? local->StageSize() : LoginBonusDefinition::StageSize(def);
  const int total = local ? local->totalLogins.Value() : 0, claimed = local ? local->stagesClaimed.Value() : 0;
  const StageCard card = Card(local != nullptr, total, size, claimed);
  if (auto* t = nextText.Get()) {
    if (card.ready > 0) {
      t->text = util::Format(L("LOGIN_BONUS_STAGE_READY", "Sandık hazır!\n{0} adet"), card.ready);
      t->color = {0.6f, 1, 0.5f, 1};
    } else {
      t->text = util::Format(L("LOGIN_BONUS_NEXT_GIFT", "Bir sonraki hediye:\n{0} giriş"), card.missing);
      t->color = Color::White();
    }
  }
  if (auto* f = barFill.Get()) f->color = card.ready > 0 ? Green : Orange;
  SetFill(barFill.Get(), BarW, BarH, card.fill);
  // With a chest ready the total may lie beyond the target; 23 logins for a target of 20 read 20 /
  // 20.
  if (auto* t = barText.Get()) t->text = std::to_string(std::min(total, card.target)) + " / " + std::to_string(card.target);
  if (auto* t = totalText.Get()) t->text = util::Format(L("LOGIN_BONUS_TOTAL", "Toplam giriş: {0}"), total);

  if (ui::RectTransform* grid = chestGrid.Get()) {
    // Walks a copy of the list, because destroying a child changes the original. Destroying at
    // once clears the old tiles before new ones of the same names are added.
    for (GameObject* c : std::vector<GameObject*>(grid->Owner()->children())) world().DestroyImmediate(c);
    // The number of claimed stages is also the index of the first unclaimed one, counted from 0.
    // Without such a stage count is 0, the loop doesn't run and chest is never dereferenced.
    const LoginBonusDefinition::RewardBundle* chest = def->Stage(claimed);
    const int count = chest ? static_cast<int>(chest->rewards.size()) : 0;
    const std::vector<Vec2> offsets = TileOffsets(count);
    for (size_t k = 0; k < offsets.size(); ++k) {
      const QuestReward& r = chest->rewards[k];
      // TileOffsets has y upward and Around takes it downward, hence the minus.
      GameObject* tile = Around(grid->Owner(), "Tile" + std::to_string(k), offsets[k].x, -offsets[k].y, 64, 64);
      Rounded(tile, {1, 0.84f, 0.45f, 0.45f});
      Rounded(Around(tile, "Inner", 0, 0, 61, 61), SlotBg);
      auto* icon = Fill(Around(tile, "Icon", 0, -6, 48, 38), Color::White());
      icon->preserveAspect = true;
      icon->sprite = Picture(RewardUtil::Icon(&r));
      icon->Owner()->SetActive(icon->sprite != nullptr);
      GameObject* strip = Around(tile, "Strip", 0, 21, 58, 17);
      Fill(strip, {0, 0, 0, 0.6f});
      Label(strip, "Amount", 29, 8.5f, 58, 17, 13, Color::White(), true, 0)->text = ShortAmount(r.amount, culture);
    }
  }

  chestReady = card.ready > 0;
  // Update stops pulsing once nothing is ready, so the glow and scale it last set have to be put
  // back to rest here.
  if (!chestReady) {
    if (auto* g = chestGlow.Get()) g->color = {1, 0.6f, 0.15f, 0.18f};
    if (auto* g = claimGlow.Get()) g->color.a = 0;
    if (auto* r = claimRt.Get()) r->transform().localScale = {1, 1, 1};
  }
  if (auto* b = claimButton.Get()) b->interactable = chestReady;
  if (auto* t = claimLabel.Get()) {
    t->text = L("LOGIN_BONUS_CLAIM", "Talep Et");
    t->color = chestReady ? Color{1, 1, 1, 1} : Color{0.8f, 0.8f, 0.8f, 0.8f};
  }
}

void LoginBonusPanelUI::Update() {
  const LoginBonusDefinition* def = LoginBonusDefinition::Load();
  const bool enabled = def && def->data.enabled;
  if (GameObject* b = openButton.Get(); b && b->activeSelf() != enabled) b->SetActive(enabled);
  if (!enabled) {
    if (IsShown()) Hide();
    return;
  }
  if (!IsShown()) return;
  // Unscaled time keeps the pulse going while the game time is slowed or stopped. At 4 radians a
  // second one beat takes about 1.6 seconds, and a swings between 0 and 1.
  pulse += 4 * static_cast<float>(world().time().unscaledDeltaTime);
  const float a = (std::sin(pulse) + 1) / 2;
  // The range check also covers 0, which means no highlighted day, and keeps the index inside
  // cells.
  if (highlightDay >= 1 && highlightDay <= Cols * Rows)
    if (auto* b = cells[static_cast<size_t>(highlightDay - 1)].border.Get()) b->color = PulsedBorder(a);
  if (chestReady) {
    if (auto* g = chestGlow.Get()) g->color = {1, 0.65f, 0.15f, 0.3f + 0.35f * a};
    if (auto* g = claimGlow.Get()) g->color = {0.45f, 1, 0.35f, 0.15f + 0.35f * a};
    if (auto* r = claimRt.Get()) {
      // The claim button grows by 3.5 percent at the peak.
      const float s = 1 + 0.035f * a;
      r->transform().localScale = {s, s, 1};
    }
  }
}

void LoginBonusPanelUI::OnClaim() {
  PlayerLoginBonusOnline* local = Local();
  // Repeats the sum of Card with the current values instead of trusting chestReady, which dates
  // from the last Refresh. With 23 logins, size 10 and 2 claimed stages the result is 0 and
  // nothing is sent.
  if (!local || local->totalLogins.Value() / std::max(local->StageSize(), 1) - local->stagesClaimed.Value() <= 0) return;
  UIAudioManager::PlayOpen();
  // No counter is changed here; the window shows the outcome at the next Refresh.
  local->CmdClaimStage();
}

}  // namespace tdw
