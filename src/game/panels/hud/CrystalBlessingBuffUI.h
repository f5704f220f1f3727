#pragma once
// The crystal blessing's timer on the HUD: a small panel shown while time is left, with that
// time. The timed buffs tell it the seconds left; it has no timer of its own.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"

namespace tdw::ui {
class Image;
class Text;
}  // namespace tdw::ui

namespace tdw {

class CrystalBlessingBuffUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Image> icon;
  engine::Handle<ui::Text> timerText;

  void SetRemaining(int64_t seconds);
  // "1g 1s", "1s 2dk", "0dk": every part rounded down.
  static std::string FormatTime(int64_t seconds);

 protected:
  void Awake() override;
  void OnDestroy() override { remaining_.Reset(); }

 private:
  ViewSubscription remaining_;
};

}  // namespace tdw
