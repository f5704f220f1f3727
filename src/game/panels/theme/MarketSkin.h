#pragma once
// The run-time theme kit of the market and most restyled panels: a few sprites drawn in code
// once per process, the text colours, builders of images and labels, the amount formats, and
// each market currency's icon and local balance.
//
// The two amount formats are pure text functions with no client dependency (MarketSkin.cpp):
// the server writes Full amounts into event messages. Everything else lives in
// MarketSkinKit.cpp, needs the render and UI layers and runs on the client's main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "game/market/MarketCurrencyType.h"
#include "render/Color.h"

namespace tdw {

namespace render {
class Sprite;
}
namespace ui {
class Image;
class RectTransform;
class Text;
struct Font;
enum class TextAnchor;
}  // namespace ui
class MarketPanelUI;

class MarketSkin {
 public:
  MarketSkin() = delete;

  // Largest amount of one market purchase when no smaller limit applies.
  static constexpr int MaxBuyAmount = 9999;
  static constexpr render::Color TextColor = render::Color::FromBytes(232, 230, 222, 255);
  static constexpr render::Color MutedColor = render::Color::FromBytes(170, 164, 150, 255);
  static constexpr render::Color GoldText = render::Color::FromBytes(255, 214, 110, 255);
  static constexpr render::Color ErrorColor = render::Color::FromBytes(255, 110, 96, 255);

  // --- amounts (no client dependency) ---
  // Decimal digits grouped in threes with "." ("1.234.567", "-2.000").
  static std::string Full(int64_t v);
  // Compact: plain up to 999 (negatives included), then "1,5k" / "2,5M", cut down to one decimal.
  static std::string Short(int64_t v);
  // One decimal cut down (never rounded up), "," as separator; whole numbers without it.
  static std::string Trim(double d);

  // --- sprites, drawn together on first use and kept for the life of the process ---
  static std::shared_ptr<render::Sprite> ImageFrame();  // item-picture frame, 32 x 32, border 6
  static std::shared_ptr<render::Sprite> InputBox();    // input field background, 16 x 16, border 3
  static std::shared_ptr<render::Sprite> CartButton();  // buy button background, 16 x 28, border 3
  static std::shared_ptr<render::Sprite> CartIcon();    // cart symbol, 32 x 32
  static std::shared_ptr<render::Sprite> Panel();       // panel or row background, 16 x 16, border 2
  static std::shared_ptr<render::Sprite> Header();      // header bar, 16 x 26, border 2
  // The current world's pictures, loaded once per world.
  static std::shared_ptr<render::Sprite> CheckOn();     // picture "SettingsUI/checkbox_on"; null if missing
  static std::shared_ptr<render::Sprite> CheckOff();    // picture "SettingsUI/checkbox_off"; null if missing

  // --- builders (parent required) ---
  // A child image on the parent's layer, toolkit-default layout, no pointer hit-testing.
  static ui::Image* MakeImage(const std::string& name, ui::RectTransform* parent,
                              std::shared_ptr<render::Sprite> sprite);
  // A child label, empty, with the font when given (else the default) and Style applied.
  static ui::Text* MakeText(const std::string& name, ui::RectTransform* parent, std::shared_ptr<const ui::Font> font,
                            float size, render::Color colour, ui::TextAnchor alignment);
  // Fixed size, no wrapping, ellipsis, no margins, no hit-testing; the font style is kept.
  static void Style(ui::Text* text, float size, render::Color colour, ui::TextAnchor alignment);
  // Anchored at the parent's top centre: y down from the top edge to the element's top, x the
  // pivot's offset from the centre line; scale 1, no rotation.
  static void PlaceTop(ui::RectTransform* r, float x, float y, float w, float h, float pivotX);

  // --- currencies ---
  // The local player's amount; -1 without a local player or wallet. Cookies count only while
  // the winter event runs on this client.
  static int64_t Balance(MarketCurrencyType currency);
  // The currency's icon, or null where none is known (the coin needs a market panel); the
  // current world's, borrowed from its currency bar or loaded once.
  static std::shared_ptr<render::Sprite> CurrencyIcon(MarketCurrencyType currency, MarketPanelUI* marketPanel);

  // --- pixel-rule helpers, public for the kits and their tests ---
  static float Dist(float x, float y, float cx, float cy);
  // Coverage 0..1 of a stroke from A to B with half-width r at point P, one-pixel soft edge.
  static float Line(float px, float py, float ax, float ay, float bx, float by, float r);

  // Forgets the current world's loaded pictures and borrowed icons so a test can take them
  // again from its own data.
  static void ResetCachesForTests();
};

}  // namespace tdw
