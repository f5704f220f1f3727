/*
 * Answers a refresh request with a redraw while the bag's object is active; a closed bag drops it.
 */
#include "game/panels/BuffPanelUI.h"

#include "engine/GameObject.h"
#include "game/items/ItemViewEvents.h"

namespace tdw {

bool BuffPanelUI::IsOpen() const { return gameObject().activeInHierarchy(); }

void BuffPanelUI::Awake() {
  refresh_ = ViewEvent<BuffBagRefreshRequested>::Subscribe(world(), [this](const BuffBagRefreshRequested&) {
    if (IsOpen()) Refresh();
  });
}

}  // namespace tdw
