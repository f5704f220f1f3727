/*
 * Fills the heading of one island entry and passes a slot click on to the scene's tower window,
 * which is looked up at the moment of the click.
 */
#include "game/panels/islands/IslandEntryUI.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/DateFormat.h"

namespace tdw {

void IslandEntryUI::SetIslandName(int32_t mapNumber, int32_t mapLayer) {
  if (auto* t = islandNameText.Get()) t->text = util::Format("{0}/{1}", mapNumber, mapLayer);
}

void IslandEntryUI::SetCaptureDate(int64_t unixSeconds) {
  auto* t = captureDateText.Get();
  if (!t) return;
  if (unixSeconds < 1) {
    t->text.clear();
    return;
  }
  // Converting to local time or formatting can throw; the label is then left blank instead of the
  // exception stopping the page from being built.
  try {
    t->text = util::FormatLocal(util::SysTime(std::chrono::seconds(unixSeconds)), DateFormat);
  } catch (const std::exception&) {
    t->text.clear();
  }
}

void IslandEntryUI::OnSlotClicked(int32_t slotIndex) {
  if (auto* panel = GuildTowerManagePanelUI::Find(world())) panel->Open(islandId, slotIndex);
}

}  // namespace tdw
