#pragma once
// The finished look of the login screen (backdrop, art panels, the bar at the top right,
// the restyled remembered-accounts card and the social row) is not built yet: Apply only
// marks the controller's object, and the screen keeps its plain scene look.
#include "engine/Component.h"

namespace tdw {

class SimpleLoginUI;

class LoginScreenSkin : public engine::Component {
 public:
  // The skin on the controller's object, added when missing; none for a missing ui.
  static LoginScreenSkin* Apply(SimpleLoginUI* ui);
};

}  // namespace tdw
