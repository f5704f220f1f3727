#pragma once
// What the rows of the ammunition, buff and harpoon bags share: icon, name, count, a button,
// and the three tints (normal, highlighted, empty). Rows are copies of a hidden template; the
// bag takes each part of the copy at the template's place.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Color.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class Image;
class Text;
}  // namespace tdw::ui

namespace tdw {

class BagRow : public engine::Component {
 public:
  engine::Handle<ui::Image> background, icon;
  engine::Handle<ui::Text> nameText, amountText, damageText, timerText;
  engine::Handle<ui::Button> button;
  render::Color normalColor{0.2f, 0.15f, 0.1f, 0.9f};
  render::Color highlightColor{0.6f, 0.4f, 0.1f, 1};
  render::Color emptyColor{0.15f, 0.1f, 0.1f, 0.7f};

  // "Atış: 2.000.000"; with `infinity`, "∞" from 1000000 up.
  static std::string CountText(int32_t count, bool infinity);
  static std::string DamageText(int32_t damage);

  // Copies the template's parts into `copy` (a UiCopy of the template's object).
  void TakePartsFrom(const BagRow& tpl);
  void ShowIcon(const std::string& path);
  void Tint(int32_t count, bool highlighted);
  // Replaces the click listeners; clickable only with stock.
  void Bind(std::function<void()> action, bool interactable);
  // The row's texts in the current language.
  virtual void WriteTexts() = 0;

 protected:
  // Writes the texts again once the language has changed since they were written.
  void Update() override;
  // The language the texts now stand in; WriteTexts calls it first.
  void NoteLanguage();

 private:
  int language_ = -2;
};

}  // namespace tdw
