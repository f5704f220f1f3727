#pragma once
// The keyboard page of the settings window and the one reader of rebindable keys. Code that
// reacts to a rebindable action asks GetSavedKey every frame instead of holding a key of its
// own; the binding is stored under "KeyBind_" + the action id as the key's name.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "render/Input.h"

namespace tdw {

class SettingsControlsUI : public engine::Component {
 public:
  // The key bound to an action: its stored binding, else defaultKey (also for a stored name
  // the key enumeration lacks). Cached per world by (action id, default key): after the first
  // lookup a call is one map lookup, without allocating or reading the store.
  static render::Key GetSavedKey(std::string_view actionId, render::Key defaultKey);
  // "KeyBind_" + action id.
  static std::string GetKeyName(std::string_view actionId);
  // The key's name as stored and shown ("Space", "PageUp", "Keypad1", "Mouse0").
  static std::string KeyToDisplay(render::Key key);
  // Forgets the current world's cached answers (every successful binding and reset does).
  static void ClearKeyCache();
};

}  // namespace tdw
