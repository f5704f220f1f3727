#include "game/panels/admin/AdminPanelUI.h"

#include "engine/GameObject.h"

namespace tdw {

void AdminPanelUI::Toggle() {
  if (auto* r = root.Get()) r->SetActive(!r->activeSelf());
}

bool AdminPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

}  // namespace tdw
