/*
 * Hands the mojo figure of each MojoShown to the panel, from Awake until OnDestroy.
 */
#include "game/panels/MojoPanelUI.h"

#include "game/player/PlayerViewEvents.h"

namespace tdw {

void MojoPanelUI::Awake() {
  mojo_ = ViewEvent<MojoShown>::Subscribe(world(), [this](const MojoShown& e) { SetMojoCount(e.mojo); });
}

}  // namespace tdw
