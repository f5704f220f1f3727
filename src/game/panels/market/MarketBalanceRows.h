#pragma once
// The gold and pearl balances at the foot of a market filter panel, rewritten twice a second
// from the local wallet ("-" without one).
#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw {

namespace ui {
class Text;
class RectTransform;
}  // namespace ui
class MarketPanelUI;

class MarketBalanceRows : public engine::Component {
 public:
  static constexpr double Interval = 0.5;  // unscaled seconds between updates
  engine::Handle<ui::Text> goldText, pearlText;
  double next = 0;

  // Makes the box "Balances" across the panel's foot with its two rows.
  static MarketBalanceRows* Build(ui::RectTransform* panel, MarketPanelUI* window);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Write();
  int64_t shownGold_ = -2, shownPearl_ = -2;  // what the texts show, so an unchanged balance costs nothing
};

}  // namespace tdw
