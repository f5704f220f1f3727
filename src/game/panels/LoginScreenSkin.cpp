/*
 * Looks for a skin before adding one, so repeated calls leave a single component on the object.
 */
#include "game/panels/LoginScreenSkin.h"

#include "engine/GameObject.h"
#include "game/panels/SimpleLoginUI.h"

namespace tdw {

LoginScreenSkin* LoginScreenSkin::Apply(SimpleLoginUI* ui) {
  if (!ui) return nullptr;
  if (auto* s = ui->GetComponent<LoginScreenSkin>()) return s;
  return ui->gameObject().AddComponent<LoginScreenSkin>();
}

}  // namespace tdw
