#pragma once
// The restart warning's countdown bar on the HUD: one plain line near the top of the screen
// with the seconds left. The kraken map's final countdown shows on it too.
#include <string>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw::ui {
class Text;
}

namespace tdw {

class RestartCountdownUI : public engine::Component {
 public:
  engine::GameObject* root = nullptr;
  ui::Text* label = nullptr;

  // Shows the bar with `format` ({0}: the seconds) for `seconds`.
  void Show(int seconds, const std::string& format);
  void Hide();
  bool Shown() const;

  // Builds the bar under the game scene's HUD (hidden); none without a HUD.
  static RestartCountdownUI* Build(engine::World& world, engine::GameObject* hud);

 protected:
  void Awake() override;

 private:
  ViewSubscription shown_, hidden_;
};

}  // namespace tdw
