#pragma once
// The owner label of a guild island on clients: the owner's tag in square brackets with the
// owned look, or the ownerless text with the ownerless look.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::ui {
class Text;
}

namespace tdw {

class IslandOwnerWorldUI : public engine::Component {
 public:
  int32_t islandId = 0;
  engine::Handle<ui::Text> ownerTagText;
  engine::Handle<engine::GameObject> noOwnerObject, hasOwnerObject;

  // Owned when the owner id is 1 or more and the tag is not blank.
  void Refresh(int32_t ownerGuildId, std::string_view ownerTag) { Show(ownerGuildId >= 1, ownerTag); }
  // Owned when `hasOwner` and the tag is not blank (the world map's lists carry tags only).
  void Show(bool hasOwner, std::string_view ownerTag);
  bool owned() const { return owned_; }

 protected:
  // A host reads the island registry's owner. A client's registry copy knows no owners, so a
  // label that starts late (its map shown after the owner lists came) takes the tag the
  // banners have cached instead of falling back to ownerless.
  void Start() override;

 private:
  bool owned_ = false;
};

}  // namespace tdw
