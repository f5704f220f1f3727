#include "game/panels/guild/GuildPanelUI.h"

#include "engine/GameObject.h"

namespace tdw {

void GuildPanelUI::Toggle() {
  if (auto* r = root.Get()) r->SetActive(!r->activeSelf());
}

bool GuildPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

}  // namespace tdw
