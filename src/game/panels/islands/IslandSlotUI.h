#pragma once
// One tower slot of an island entry: the tower's icon with a hit point bar, or the empty-slot
// picture. A click opens the tower window on the slot.
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/EventSystem.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Image;
}

namespace tdw {

class IslandEntryUI;

class IslandSlotUI : public engine::Component, public ui::IPointerClickHandler {
 public:
  engine::Handle<ui::Image> towerIcon, hpBar;
  std::shared_ptr<render::Sprite> emptySlotSprite;
  int32_t slotIndex = 0;  // from 1
  IslandEntryUI* ownerEntry = nullptr;

  // The sprite (the empty-slot one without) and the bar filled to the fraction, kept to 0..1.
  void SetTower(std::shared_ptr<render::Sprite> sprite, float hpFraction);
  void SetEmpty();
  void OnPointerClick(ui::PointerEventData& e) override;
};

}  // namespace tdw
