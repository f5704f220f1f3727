#pragma once
// The building blocks the restyled windows (guild, tower, quests) are skinned with, on top of
// the theme kit's sprites and colours: rectangles placed from the window's centre, titled
// boxes, labels that follow the language, pills, tabs, styled fields and scroll bars, the round
// close button, the frame, ornaments and the header line. Every routine skips a missing
// target. Client main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"

namespace tdw {

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace ui {
class Button;
class Image;
class InputField;
class RectTransform;
class Scrollbar;
class Text;
struct Font;
enum class TextAnchor;
}  // namespace ui
class LocalizationManager;

// The labels a skin made from a localisation key, re-texted when the language changes, and
// the font the skin draws with. A skin keeps one per world (several worlds share a process).
class SkinLabels {
 public:
  struct Entry {
    engine::Handle<ui::Text> text;
    std::string key, fallback;
  };
  std::shared_ptr<const ui::Font> font;
  std::vector<Entry> entries;

  // Sets the text to the key's text and remembers it.
  void Add(ui::Text* text, std::string key, std::string fallback);
  void Remove(const ui::Text* text);
  // Forgets the labels whose object is gone.
  void Prune();
  // Prune, then every label again in the current language.
  void Refresh();
  // Refresh on every language change of the world's localisation manager; once, and nothing
  // without a manager. The subscription lasts as long as the manager.
  void SubscribeOnce(engine::World& world);
  bool subscribed() const { return subscription_ != 0; }
  // Ends the subscription (for a skin that dies before the manager).
  void Unsubscribe();

 private:
  engine::Handle<LocalizationManager> manager_;
  uint64_t subscription_ = 0;
};

struct SkinKit {
  SkinKit() = delete;

  // Greys of a button's states: normal, highlighted, pressed, selected, disabled (negative:
  // unchanged), and the colour multiplier.
  struct Tints {
    float normal, highlighted, pressed, selected, disabled, multiplier;
  };
  static constexpr Tints PillTints{0.92f, 1.0f, 0.7f, 0.92f, 0.45f, 1};
  static constexpr render::Color HeadText = render::Color::FromBytes(214, 210, 200, 255);
  static constexpr render::Color HeaderLineColor = render::Color::FromBytes(120, 98, 52, 255);
  static constexpr render::Color ScrollHandle = render::Color::FromBytes(196, 170, 110, 255);

  // The key's text in the current language, the fallback without a localisation manager.
  static std::string L(std::string_view key, std::string_view fallback);

  // Centre anchors and pivot, the position from the parent's centre, the size; scale 1, no rotation.
  static void Place(ui::RectTransform* r, engine::Vec2 position, engine::Vec2 size);
  static void PlaceRect(ui::RectTransform* r, float x0, float x1, float yTop, float yBottom);
  // Anchors over the whole parent, inset by the same amount on every side; scale 1.
  static void Fill(ui::RectTransform* r, float inset = 0);
  // Anchors and pivot at `anchor` (fractions of the parent), then the position and size.
  static void Anchor(ui::RectTransform* r, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
  static ui::RectTransform* RectOf(const engine::GameObject* go);

  // A panel-sprite box with a bar "Header" along its top holding its "Title" label; a child of
  // that name the parent already has becomes the box.
  static ui::Image* Box(engine::GameObject* parent, const std::string& name, float x0, float x1, float yTop,
                        float yBottom, SkinLabels& labels, std::string_view key, std::string_view fallback);
  // A label of the key, in the theme's text style, remembered by `labels`.
  static ui::Text* KeyLabel(engine::GameObject* parent, const std::string& name, SkinLabels& labels,
                            std::string_view key, std::string_view fallback, float size, render::Color colour,
                            ui::TextAnchor alignment);
  // A plain image of one colour.
  static ui::Image* Plate(engine::GameObject* parent, const std::string& name, render::Color colour);

  // The theme's text style with the skin's font (when there is one).
  static void StyleText(ui::Text* t, const std::shared_ptr<const ui::Font>& font, float size, render::Color colour,
                        ui::TextAnchor alignment);
  // A row's text: as StyleText, normal style.
  static void RowText(ui::Text* t, const std::shared_ptr<const ui::Font>& font, float size, render::Color colour,
                      ui::TextAnchor alignment);
  static void SetTints(ui::Button* b, const Tints& tints);
  // The pill sprite, white, as the button's graphic; every text inside white, centred, sized
  // automatically from `minSize` to `size`.
  static void PillLook(ui::Button* b, const std::shared_ptr<const ui::Font>& font, float size, float minSize,
                       const Tints& tints = PillTints);
  // Every text inside the button in that colour.
  static void TextColour(ui::Button* b, render::Color colour);
  // Input-box background; texts left on the middle line at 15 px, the placeholder dimmer; the
  // text area inset 10 px at the sides and 4 px above and below.
  static void StyleInput(ui::InputField* f, const std::shared_ptr<const ui::Font>& font);
  // Input-box track 12 px wide, pill handle in the scroll-handle colour.
  static void StyleScrollbar(ui::Scrollbar* bar);
  // The round close button: circle sprite, its children hidden, a gold bold "X", drawn last.
  static void StyleClose(ui::Button* b, const std::shared_ptr<const ui::Font>& font);
  // "SkinFrame": the frame sprite over the whole root, catching the pointer, drawn first.
  static ui::Image* Frame(engine::GameObject* root);
  // A diamond ornament 30 x 30, anchored and pivoted at `anchor`.
  static ui::Image* Ornament(engine::GameObject* root, const std::string& name, engine::Vec2 anchor,
                             engine::Vec2 position);
  // "HeaderLine": 960 x 1 at height y.
  static ui::Image* HeaderLine(engine::GameObject* root, float y);
  // Moves `go` under `parent`, keeping its layout values, when it is not there already.
  static void Reparent(engine::GameObject* go, engine::GameObject* parent);
  // Whether the text's font opens and has no glyph for cp (false when the font cannot be
  // opened, as on a world without graphics).
  static bool FontLacks(ui::Text* t, char32_t cp);
  // Assigns only when the text differs, so a steady label costs nothing.
  static void SetText(ui::Text* t, std::string_view s);
  // Every child hidden (the button keeps its own graphic).
  static void HideChildren(engine::GameObject* go);
};

}  // namespace tdw
