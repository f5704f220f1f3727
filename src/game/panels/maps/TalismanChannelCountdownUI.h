#pragma once
// The countdown panel shared by the safe-haven entry, the item inventory's teleport and
// bonus-map channels and the kraken event's queue, which raise ChannelCountdownShown,
// ChannelCountdownUpdated and ChannelCountdownHidden. A cancellable countdown turns the
// hunt-map leave button into its cancel button while it shows.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class Text;
}

namespace tdw {

class TalismanChannelCountdownUI : public engine::Component {
 public:
  static constexpr const char* kFormatKey = "TALISMAN_CHANNEL_COUNTDOWN_FORMAT";

  engine::GameObject* root = nullptr;  // the panel; the component's own object when not set
  ui::Text* countdownText = nullptr;
  std::string format = "AV HARİTASINA IŞINLANIYOR: {0} SANİYE";  // Turkish fallback of the default format
  // The caller's format of the countdown now shown; none uses the localised default.
  std::optional<std::string> activeFormat;

  // The panel is showing (the leave button reads it). One flag per world.
  static bool IsShowing();

  void Show(int seconds) { Show(seconds, "", true); }
  void Show(int seconds, std::string_view formatOverride, bool cancellable);
  void UpdateSeconds(int seconds);
  void Hide();

  // The countdown line for a format ("{0}" stands for the seconds; negative shows 0).
  static std::string FormatCountdown(std::string_view format, int seconds);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetShowing(bool on);
  ViewSubscription shown_, updated_, hidden_;
};

}  // namespace tdw
