#pragma once
// The ammunition bag: the ammunition the ship holds; a click selects the one it fires and
// closes the bag. Opened from the action bar and by the ammunition key.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw {

class PlayerAmmoInventoryOnline;

class AmmoPanelUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> root;

  void Show(PlayerAmmoInventoryOnline* inventory);
  void Hide();
  void Toggle(PlayerAmmoInventoryOnline* inventory);
  void Refresh(PlayerAmmoInventoryOnline* inventory);
};

}  // namespace tdw
