#pragma once
// Writes a player's name and id into the labels under the ship whose object names say
// "name" or "id" (inactive ones too), on the occasions the identity and the profile name.
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/player/ShipNameplate.h"

namespace tdw::ui {
class Text;
}

namespace tdw {

class PlayerNameplateView : public engine::Component, public ShipNameplate {
 public:
  static constexpr float NameplateIdFontSize = 1.8f;

  // The labels the id refresh found first (kept once found).
  engine::Handle<ui::Text> nameText;
  engine::Handle<ui::Text> idText;

  void ShowNameplateId(int shownId) override;
  void ShowNameplate(bool known, std::string_view name, int shownId) override;

  // Fixed small size, one line, allowed to overflow its box.
  static void StyleNameplateId(ui::Text& text);
};

}  // namespace tdw
