#pragma once
// Prepares the texts of a presence status for an outside chat service: what the player is
// doing (in the menu, sailing, sunk) and who they are. Nothing is sent: the service's
// client is not part of this program, so Push does nothing. Dormant: nothing in the
// program creates the component.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace tdw {

class DiscordPresence : public engine::Component {
 public:
  static constexpr const char* LargeImageKey = "logo";
  static constexpr const char* LargeImageText = "Saltvane";
  static constexpr double AutoUpdateInterval = 3.0;
  static constexpr size_t MaxTextLength = 128;  // code points

  // Settings of the service and the community (none built in).
  std::string applicationId;
  std::string websiteUrl;
  std::string inviteUrl;

  bool hasOverride = false;
  std::string lastDetails, lastState;
  double nextAutoUpdate = 0;

  struct Status {
    std::string details;
    std::string state;
  };

  // The current world's component, or null.
  static DiscordPresence* instance();
  // An explicit status overrides the automatic one (its texts are not kept).
  static void Set(std::string_view details, std::string_view state);
  // Back to the automatic status, due at once.
  static void ClearOverride();

  // The automatic status of this world's local player (or of the main menu).
  Status AutomaticStatus() const;
  // A text as sent: cut to 128 code points, a one-character text gets a blank appended;
  // nothing for an empty text.
  static std::optional<std::string> CleanText(std::string_view text);
  // A JSON string's content: quote, backslash, tab, line feed and carriage return escaped
  // with a backslash, other characters below 32 as \u and four hex digits.
  static std::string JsonEscape(std::string_view text);
  // The status as JSON fields ("details", "state", "large_image", "large_text") in braces;
  // a field without value is left out.
  static std::string Serialize(const Status& status);
  // Sending needs the service's own client, which this program does not carry.
  void Push(const Status& /*status*/) {}

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace tdw
