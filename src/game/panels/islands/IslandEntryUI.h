#pragma once
// One island of the guild's islands page: its map number and layer, the date it was taken and
// its row of tower slots.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::ui {
class Text;
}

namespace tdw {

class IslandSlotUI;

class IslandEntryUI : public engine::Component {
 public:
  static constexpr const char* DateFormat = "dd/MM/yyyy HH:mm:ss";

  engine::Handle<ui::Text> islandNameText, captureDateText;
  std::vector<IslandSlotUI*> slots;  // in slot order; null for a missing element
  int32_t islandId = 0;

  // "{map}/{layer}".
  void SetIslandName(int32_t mapNumber, int32_t mapLayer);
  // The Unix second in the device's local time; empty below 1.
  void SetCaptureDate(int64_t unixSeconds);
  // Opens the scene's tower window on this island's slot; nothing without one.
  void OnSlotClicked(int32_t slotIndex);
};

}  // namespace tdw
