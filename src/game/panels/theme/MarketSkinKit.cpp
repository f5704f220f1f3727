// The client half of the market theme kit: generated sprites, builders, currency icons and
// balances. The amount formats are in MarketSkin.cpp so that the server needs none of this.
#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "game/events/WinterEventManager.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/theme/MarketSkin.h"
#include "render/PixelSprite.h"
#include "game/panels/hud/TopCurrencyUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Sprite.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;
using P = render::PixelSprite;

// The drawn sprites: the same for every world, made once and never changed.
struct Drawn {
  std::shared_ptr<render::Sprite> imageFrame, inputBox, cartButton, cartIcon, panel, header;
};

// What comes from a world (its data folder, its currency bar), kept per world.
struct Loaded {
  // Tells "not tried yet" from "tried and missing": a null picture alone could mean either.
  bool checksLoaded = false;
  std::shared_ptr<render::Sprite> checkOn, checkOff;
  std::shared_ptr<render::Sprite> goldIcon, pearlIcon, cookieIcon;
};

// The result is null while no world is current, so callers test it before use.
Loaded* LoadedOfCurrentWorld() {
  auto* w = engine::World::Current();
  return w ? &w->Service<Loaded>() : nullptr;
}

Loaded* Checks() {
  Loaded* l = LoadedOfCurrentWorld();
  if (l && !l->checksLoaded) {
    // Set before the loads, so a missing picture stays null and is not looked for again until the
    // record is reset.
    l->checksLoaded = true;
    l->checkOn = P::LoadPicture("SettingsUI/checkbox_on");
    l->checkOff = P::LoadPicture("SettingsUI/checkbox_off");
  }
  return l;
}

// The coloured rings take distances 0 to 4 from the edge, inside the sprite's border of 6, so
// stretching the middle leaves them at their drawn width.
Color ImageFramePixel(int x, int y, int w, int h) {
  const int d = P::EdgeDistance(x, y, w, h);
  if (d == 0) return P::Rgb(28, 20, 8);
  if (d <= 3) {
    // A gold band brightest about a third of the way in.
    const float t = P::Clamp01(1 - 1.8f * std::fabs((static_cast<float>(d) - 1) / 3 - 0.45f));
    // With t from the line above, distances 1, 2 and 3 give about 0.19, 0.79 and 0.61, so the
    // middle ring is the brightest: its red is 118 + 0.79 * 104, about 200.
    return P::Rgb(118 + t * 104, 86 + t * 98, 36 + t * 68);
  }
  if (d == 4) return P::Rgb(14, 10, 4);
  return P::Rgb(6, 6, 6);
}

Color InputBoxPixel(int x, int y, int w, int h) {
  const int d = P::EdgeDistance(x, y, w, h);
  if (d == 0) return P::Rgb(92, 88, 78);
  if (d == 1) return P::Rgb(20, 20, 20);
  return P::Rgb(4, 4, 4);
}

Color CartButtonPixel(int x, int y, int w, int h) {
  if (P::EdgeDistance(x, y, w, h) == 0) return P::Rgb(150, 160, 176);
  const float v = P::HeightFraction(y, h);
  return P::Rgb(14 + v * 30, 20 + v * 36, 32 + v * 44);
}

Color CartIconPixel(int x, int y, int, int) {
  // Samples the pixel's centre, not its corner; the shape coordinates below are in the same pixel
  // units.
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  float a = MarketSkin::Line(px, py, 3, 26, 8, 26, 1.6f);             // handle
  a = std::max(a, MarketSkin::Line(px, py, 8, 26, 11, 13, 1.6f));     // strut
  // The basket narrows towards the wheels: x runs from 9 to 28 at height 23, but only from 10.65
  // to 25.25 at height 12. Its edge is hard, unlike the soft strokes.
  if (py >= 12 && py <= 23 && px >= 9 + 0.15f * (23 - py) && px <= 28 - 0.25f * (23 - py)) a = 1;  // basket
  // A wheel is fully covered up to 1.6 pixels from its centre and fades out at 2.6.
  a = std::max(a, P::Clamp01(2.6f - MarketSkin::Dist(px, py, 13, 7.5f)));  // wheels
  a = std::max(a, P::Clamp01(2.6f - MarketSkin::Dist(px, py, 24, 7.5f)));
  // The colour is white everywhere and the shape lives in the alpha alone. Taking the largest
  // coverage keeps overlapping parts from adding up.
  return {1, 1, 1, P::Clamp01(a)};
}

Color PanelPixel(int x, int y, int w, int h) {
  if (P::EdgeDistance(x, y, w, h) == 0) return P::Rgb(118, 108, 84);
  return P::Rgb(5, 5, 5, 245);
}

// The column is ignored, so the bar has one line along row 0 and no side edges, unlike the panel.
Color HeaderPixel(int, int y, int, int h) {
  if (y == 0) return P::Rgb(118, 108, 84);
  const float v = P::HeightFraction(y, h);
  return P::Rgb(8 + v * 28, 8 + v * 27, 8 + v * 24);
}

const Drawn& Sprites() {
  // A function-local static runs its initialiser once, so every caller shares the same six
  // sprites. Changing one through an accessor would change it wherever it is shown.
  static const Drawn drawn = [] {
    Drawn d;
    d.inputBox = P::Draw(16, 16, InputBoxPixel, {3, 3, 3, 3});
    d.cartButton = P::Draw(16, 28, CartButtonPixel, {3, 3, 3, 3});
    d.cartIcon = P::Draw(32, 32, CartIconPixel);
    d.panel = P::Draw(16, 16, PanelPixel, {2, 2, 2, 2});
    d.header = P::Draw(16, 26, HeaderPixel, {2, 2, 2, 2});
    d.imageFrame = P::Draw(32, 32, ImageFramePixel, {6, 6, 6, 6});
    return d;
  }();
  return drawn;
}

}  // namespace

std::shared_ptr<render::Sprite> MarketSkin::ImageFrame() { return Sprites().imageFrame; }
std::shared_ptr<render::Sprite> MarketSkin::InputBox() { return Sprites().inputBox; }
std::shared_ptr<render::Sprite> MarketSkin::CartButton() { return Sprites().cartButton; }
std::shared_ptr<render::Sprite> MarketSkin::CartIcon() { return Sprites().cartIcon; }
std::shared_ptr<render::Sprite> MarketSkin::Panel() { return Sprites().panel; }
std::shared_ptr<render::Sprite> MarketSkin::Header() { return Sprites().header; }
std::shared_ptr<render::Sprite> MarketSkin::CheckOn() {
  Loaded* l = Checks();
  return l ? l->checkOn : nullptr;
}
std::shared_ptr<render::Sprite> MarketSkin::CheckOff() {
  Loaded* l = Checks();
  return l ? l->checkOff : nullptr;
}

void MarketSkin::ResetCachesForTests() {
  // Replacing the whole record also clears checksLoaded, without which the check pictures would
  // stay null. The drawn sprites are not touched.
  if (Loaded* l = LoadedOfCurrentWorld()) *l = Loaded{};
}

// --- builders ---

ui::Image* MarketSkin::MakeImage(const std::string& name, ui::RectTransform* parent,
                                 std::shared_ptr<render::Sprite> sprite) {
  auto* go = ui::CreateUiObject(parent->gameObject().world(), name, &parent->gameObject());
  auto* img = go->AddComponent<ui::Image>();
  img->sprite = std::move(sprite);
  // Keeps a decorative picture from taking clicks meant for what lies under it; a caller that
  // needs a clickable image must turn this on again.
  img->raycastTarget = false;
  return img;
}

ui::Text* MarketSkin::MakeText(const std::string& name, ui::RectTransform* parent, std::shared_ptr<const ui::Font> font,
                               float size, render::Color colour, ui::TextAnchor alignment) {
  auto* go = ui::CreateUiObject(parent->gameObject().world(), name, &parent->gameObject());
  auto* t = go->AddComponent<ui::Text>();
  if (font) t->font = std::move(font);
  Style(t, size, colour, alignment);
  return t;
}

void MarketSkin::Style(ui::Text* t, float size, render::Color colour, ui::TextAnchor alignment) {
  if (!t) return;
  // Auto-sizing has to be off, or the label would pick its own size over the one given.
  t->enableAutoSizing = false;
  t->fontSize = size;
  t->color = colour;
  t->alignment = alignment;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Ellipsis;
  t->margin = {};
  t->raycastTarget = false;
}

void MarketSkin::PlaceTop(ui::RectTransform* r, float x, float y, float w, float h, float pivotX) {
  if (!r) return;
  r->anchorMin = r->anchorMax = {0.5f, 1.0f};
  r->pivot = {pivotX, 0.5f};
  // The vertical pivot is the middle, so half the height is added to reach it: y = 10 and h = 40
  // give -30, and the element covers 10 to 50 below the parent's top edge.
  r->anchoredPosition = {x, -y - h / 2};
  r->sizeDelta = {w, h};
  auto& tr = r->gameObject().transform();
  tr.localScale = {1, 1, 1};
  tr.localEulerAngles = {0, 0, 0};
}

// --- currencies ---

int64_t MarketSkin::Balance(MarketCurrencyType currency) {
  net::NetworkClient* client = net::NetworkClient::Current();
  net::NetworkIdentity* local = client ? client->localPlayer() : nullptr;
  auto* wallet = local ? local->Owner()->GetComponent<PlayerWalletOnline>() : nullptr;
  // Tested before the currency is looked at, so cookies also give -1 without a wallet, although
  // they are not stored in it. Callers can thus tell "unknown" from a real 0.
  if (!wallet) return -1;
  switch (currency) {
    case MarketCurrencyType::Gold: return wallet->gold.Value();
    case MarketCurrencyType::Coin: return wallet->coin.Value();
    case MarketCurrencyType::Cookie: {
      // Cookies come from the event's client state; with the event off, or its state absent, the
      // amount is 0 and not -1.
      if (!WinterEventManager::ClientActive()) return 0;
      const auto* state = WinterEventManager::ClientState();
      return state ? state->cookies : 0;
    }
    // An unlisted currency counts as pearls; CurrencyIcon falls back the same way, so icon and
    // amount agree.
    case MarketCurrencyType::Pearl:
    default: return wallet->pearl.Value();
  }
}

std::shared_ptr<render::Sprite> MarketSkin::CurrencyIcon(MarketCurrencyType currency, MarketPanelUI* marketPanel) {
  Loaded* k = LoadedOfCurrentWorld();
  // Tried again on each call until both icons are there, so asking before the currency bar exists
  // does no lasting harm. Sharing the sprite pointer keeps the picture alive after the bar is
  // gone.
  if (k && (!k->goldIcon || !k->pearlIcon)) {
    if (auto* bar = engine::World::Current()->FindObjectOfType<TopCurrencyUI>(true)) {
      if (auto* g = bar->goldIcon.Get()) k->goldIcon = g->sprite;
      if (auto* p = bar->pearlIcon.Get()) k->pearlIcon = p->sprite;
    }
  }
  switch (currency) {
    case MarketCurrencyType::Gold: return k ? k->goldIcon : nullptr;
    case MarketCurrencyType::Cookie:
      // Loaded only when a cookie icon is first asked for. A null result is not remembered, so the
      // next call tries again.
      if (k && !k->cookieIcon) k->cookieIcon = P::LoadPicture("WinterEvent/cookie");
      return k ? k->cookieIcon : nullptr;
    case MarketCurrencyType::Coin:
      // Never cached: each market panel carries its own coin image.
      return marketPanel && marketPanel->vipMarketCoinIcon ? marketPanel->vipMarketCoinIcon->sprite : nullptr;
    case MarketCurrencyType::Pearl:
    default: return k ? k->pearlIcon : nullptr;
  }
}

// --- pixel-rule helpers ---

float MarketSkin::Dist(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

// Projects P onto the segment, then turns the distance to the nearest point into coverage. With r
// = 1.6, coverage is 1 up to 1.1 pixels from the centre line and 0 from 2.1.
float MarketSkin::Line(float px, float py, float ax, float ay, float bx, float by, float r) {
  const float abx = bx - ax, aby = by - ay;
  const float len2 = abx * abx + aby * aby;
  // When A and B coincide the length is 0; t = 0 then avoids the division and draws a round dot at
  // A.
  float t = len2 > 0 ? ((px - ax) * abx + (py - ay) * aby) / len2 : 0;
  // Clamping t ends the stroke at A and B with round caps; without it the line would run on
  // endlessly both ways.
  t = P::Clamp01(t);
  return P::Clamp01(r + 0.5f - Dist(px, py, ax + t * abx, ay + t * aby));
}

}  // namespace tdw
