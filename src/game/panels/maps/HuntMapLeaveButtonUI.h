#pragma once
// The button that asks to leave the hunt, bonus and kraken maps (client). While a
// cancellable countdown runs (a teleport channel, a safe-haven entry) it turns into that
// countdown's cancel button. It shows while either case holds; the local ship's map
// (LocalMapShown) decides the first.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class Button;
class Text;
}  // namespace tdw::ui

namespace tdw {

class HuntMapLeaveButtonUI : public engine::Component, public engine::WorldSingleton<HuntMapLeaveButtonUI> {
 public:
  static constexpr const char* kCancelKey = "CHANNEL_CANCEL_BUTTON";
  static constexpr const char* kLeaveKey = "HUNT_MAP_LEAVE_BUTTON";

  engine::GameObject* root = nullptr;  // shown and hidden as the button; the own object when not set
  ui::Button* leaveButton = nullptr;
  std::string cancelLabel = "İPTAL";  // Turkish fallback of the cancel caption
  bool mapVisible = false;            // the current map offers leaving
  bool channelActive = false;         // a cancellable countdown is running
  ui::Text* label = nullptr;          // the caption; the first text below the button when not set
  std::string originalLabel;          // the caption of the leave state, taken on first use

  void SetVisible(bool visible);
  void SetChannelActive(bool active);
  void Apply();
  // Leave while nothing counts down; cancel while a countdown runs or the panel shows.
  void OnLeaveButtonClicked();

  // The caption for the current state (what Apply writes).
  std::string Caption();

  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool labelLookedUp_ = false;
  ViewSubscription map_;
};

}  // namespace tdw
