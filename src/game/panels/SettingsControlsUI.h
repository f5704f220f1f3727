#pragma once
// The keyboard page of the settings window. Code that reacts to a rebindable action asks
// GetSavedKey every frame instead of holding a key of its own. The page itself (rows,
// rebinding, stored bindings) is not built yet, so every action answers its default key.
#include <string_view>

#include "engine/Component.h"
#include "render/Input.h"

namespace tdw {

class SettingsControlsUI : public engine::Component {
 public:
  // The key bound to an action; the default key while no binding can be stored.
  static render::Key GetSavedKey(std::string_view /*actionId*/, render::Key defaultKey) { return defaultKey; }
};

}  // namespace tdw
