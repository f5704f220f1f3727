#pragma once
// The minimap's coordinate drawer: a plate that slides out from behind the left side of the
// minimap frame with a column field (two digits), a row field (two letters), an OK button and
// a toggle arrow. A typed coordinate sails the local ship to the centre of that cell exactly as
// a click on the sea would: the move goes through click-to-move, whose server command checks
// it, and the drawer sends nothing of its own. Client only.
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "render/Color.h"
#include "render/Rect.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Image;
class InputField;
class RectTransform;
struct Font;
}  // namespace tdw::ui

namespace tdw {

class OnlineSeaMap;

class MinimapCoordinateInput : public engine::Component {
 public:
  static constexpr float PlateScale = 1.25f;
  static constexpr engine::Vec2 PlatePx{193, 87};
  engine::Handle<ui::InputField> numberInput, lettersInput;
  engine::Handle<ui::Image> numberBox, lettersBox;
  uint64_t flash = 0;
  static constexpr float SlideDistance = 163.5f;
  static constexpr float SlideSeconds = 0.18f;
  engine::Handle<ui::RectTransform> plateRect;
  engine::Handle<ui::RectTransform> arrowRect;
  engine::Vec2 openPos{}, closedPos{};
  bool isOpen = false;
  uint64_t slide = 0;
  engine::Handle<ui::RectTransform> Root;

  static constexpr render::Color BoxColor{0, 0, 0, 0.01f};
  static constexpr render::Color FlashColor{0.85f, 0.1f, 0.05f, 0.45f};
  static constexpr render::Color TextColor{0.9412f, 0.8863f, 0.7059f, 1};

  // Builds the whole drawer on the panel, closed; the component sits on the plate.
  static MinimapCoordinateInput* Build(ui::RectTransform* panel, engine::Vec2 position, float rightClipEdge,
                                       std::shared_ptr<render::Sprite> platePicture,
                                       std::shared_ptr<render::Sprite> okPicture, std::shared_ptr<const ui::Font> font);
  bool IsOpen() const { return isOpen; }
  void Toggle();
  void SetOpen(bool open, bool instant);
  void Submit();
  void Fail(std::string_view message);
  static std::string L(std::string_view key, std::string_view fallback);
  // Places an element by its rectangle on the plate picture (pixels from its top-left corner).
  static void PlacePx(ui::RectTransform* rect, render::Rect px);
  ui::InputField* MakeInput(const std::string& name, ui::RectTransform* plate, render::Rect px,
                            std::shared_ptr<const ui::Font> font, bool digits, ui::Image** box);
  // The toggle arrow, drawn on first use and kept.
  static std::shared_ptr<render::Sprite> ArrowSprite();

  // --- rules without engine state ---
  static constexpr int ArrowW = 32, ArrowH = 44;
  // The arrow picture's pixel at column x, row y (row 0 at the bottom).
  static render::Color ArrowPixel(int x, int y);
  // The slide's ease-out at progress t (0..1).
  static float SlideEase(float t) { return 1 - (1 - t) * (1 - t); }
  // What the row field keeps of a typed character: capitals A to Z (lower case raised, the
  // dotted capital I made plain), 0 for anything else.
  static char32_t RowCharacter(char32_t c);
  // A typed coordinate: the centre of its cell, or the key of the refusal.
  struct Refusal {
    std::string key;
  };
  static std::variant<engine::Vec2, Refusal> CellCentre(const OnlineSeaMap* map, std::string_view columnText,
                                                        std::string_view rowText);

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine SlideTo(engine::Vec2 target);
  engine::Routine FlashFields();
  engine::Routine MoveKeyboardToRow();
  void GiveKeyboard(ui::InputField* field);
  bool numberFocused_ = false, lettersFocused_ = false;
  uint64_t keyboardMove_ = 0;
};

}  // namespace tdw
