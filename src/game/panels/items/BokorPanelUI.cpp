#include "game/panels/items/BokorPanelUI.h"

#include "game/player/PlayerViewEvents.h"

namespace tdw {

void BokorPanelUI::Awake() {
  world().SetSingleton<BokorPanelUI>(this);
  crates_ = ViewEvent<VoodooCratesChanged>::Subscribe(world(), [this](const VoodooCratesChanged&) { Refresh(); });
  result_ = ViewEvent<VoodooUseResult>::Subscribe(world(),
                                                  [this](const VoodooUseResult& e) { OnUseResult(e.key, e.gotThisTime); });
}

void BokorPanelUI::OnDestroy() {
  world().ClearSingleton<BokorPanelUI>(this);
  crates_.Reset();
  result_.Reset();
}

}  // namespace tdw
