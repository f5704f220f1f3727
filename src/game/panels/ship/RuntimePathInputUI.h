#pragma once
// The path dialog of the desktop photo choice: a line of help, a text field for the path of a
// JPG or PNG file, and confirm and cancel buttons. It keeps at most one receiver; an answer
// (the trimmed path, or "" when cancelled) drops it. Client main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw {

namespace ui {
class Button;
class InputField;
class Text;
}  // namespace ui

class RuntimePathInputUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> panelRoot;
  engine::Handle<ui::Text> infoText;
  engine::Handle<ui::InputField> pathInput;
  engine::Handle<ui::Button> confirmButton, cancelButton;

  void Show(std::function<void(const std::string&)> receiver);
  void OnConfirm();
  void OnCancel();
  bool IsOpen() const;

  static std::string L(std::string_view key, std::string_view fallback);
  static std::string InfoFallback();

 protected:
  void Start() override;

 private:
  void Answer(const std::string& path);
  std::function<void(const std::string&)> callback_;
};

}  // namespace tdw
