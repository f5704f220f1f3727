#include "game/panels/trophy_room/TrophyRoomPanelUI.h"

#include "engine/GameObject.h"

namespace tdw {

void TrophyRoomPanelUI::Toggle() {
  if (auto* r = root.Get()) r->SetActive(!r->activeSelf());
}

bool TrophyRoomPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

}  // namespace tdw
