#include "game/panels/quests/QuestPanelUI.h"

#include "engine/GameObject.h"

namespace tdw {

void QuestPanelUI::Toggle() {
  if (auto* r = root.Get()) r->SetActive(!r->activeSelf());
}

bool QuestPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

}  // namespace tdw
