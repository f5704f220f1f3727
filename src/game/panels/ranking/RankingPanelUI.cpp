#include "game/panels/ranking/RankingPanelUI.h"

#include "engine/GameObject.h"

namespace tdw {

void RankingPanelUI::Toggle() {
  if (auto* r = root.Get()) r->SetActive(!r->activeSelf());
}

bool RankingPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

}  // namespace tdw
