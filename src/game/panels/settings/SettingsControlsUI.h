#pragma once
// The keyboard page of the settings window and the one reader of rebindable keys. Code that
// reacts to a rebindable action asks GetSavedKey every frame instead of holding a key of its
// own; the binding is stored under "KeyBind_" + the action id as the key's name. On the page
// each row shows its action's key; clicking its button waits for the next key, which binds
// unless another row shows it already.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Input.h"

namespace tdw::ui {
class Button;
class Text;
}  // namespace tdw::ui

namespace tdw {

class SettingsPanelUI;

class SettingsControlsUI : public engine::Component {
 public:
  static constexpr const char* BoardingActionId = "Boarding";
  static constexpr render::Key BoardingDefaultKey = render::Key::R;

  struct KeyBindRow {
    std::string actionId;
    render::Key defaultKey = render::Key::None;
    engine::Handle<ui::Button> button;
    engine::Handle<ui::Text> buttonText;
  };

  std::vector<KeyBindRow> rows;  // from scene data, plus the Boarding row
  engine::Handle<ui::Button> defaultButton;
  engine::Handle<ui::Button> okButton;
  engine::Handle<SettingsPanelUI> settingsPanel;
  int waitingRow = -1;  // index into rows; -1: none waits
  bool skipNextFrame = false;

  // The key bound to an action: its stored binding, else defaultKey (also for a stored name
  // the key enumeration lacks). Cached per world by (action id, default key): after the first
  // lookup a call is one short scan, without allocating or reading the store.
  static render::Key GetSavedKey(std::string_view actionId, render::Key defaultKey);
  // "KeyBind_" + action id.
  static std::string GetKeyName(std::string_view actionId);
  // The key's name as stored and shown ("Space", "PageUp", "Keypad1", "Mouse0").
  static std::string KeyToDisplay(render::Key key);
  // Forgets the current world's cached answers (every successful binding and reset does).
  static void ClearKeyCache();

  void StartWaitingKey(int row);
  // Binds key to the row unless another row's current key is the same.
  void SetKey(int row, render::Key key);
  void LoadAll();
  // Removes every row's binding (bindings of actions without a row stay).
  void ResetDefaults();
  void ClosePanel();
  void EnsureBoardingRow();

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowKey(const KeyBindRow& row, const std::string& text);
};

}  // namespace tdw
