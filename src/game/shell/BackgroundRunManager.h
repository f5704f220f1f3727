#pragma once
// The target frame rate and running in the background: the high foreground rate on
// desktops (and in a client that hosts the game server), the player's limit on phones, a
// low rate while the window is in the background. The dedicated server keeps the rate it
// was started with ("-framerate"). A client starts with the player's stored vertical sync
// and, when it is on, the stored frame-rate limit. The program's loop paces itself by the
// world's target frame rate.
#include "engine/Component.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class BackgroundRunManager : public engine::Component {
 public:
  static constexpr int MobileDefaultFps = 60;
  static constexpr const char* kObjectName = "[BackgroundRunManager]";
  // Preferences of the graphics settings.
  static constexpr const char* kFpsLimitEnabledKey = "Graphics_FpsLimitEnabled";
  static constexpr const char* kFpsLimitKey = "Graphics_FpsLimit";
  static constexpr const char* kVsyncKey = "Graphics_Vsync";
  static constexpr int kDefaultFpsLimit = 144;  // the graphics page's default
  // The range of the limit's slider, which a stored limit is brought into.
  static constexpr int kMinFpsLimit = 30, kMaxFpsLimit = 240;

  int foregroundTargetFps = 240;
  int backgroundTargetFps = 30;

  int ForegroundFps() const;
  bool IsServerProcess() const;
  // The rate a server process runs at: the dedicated server's start-up rate when it has
  // one, otherwise the foreground rate.
  int ServerFps() const;

  // The rule of ForegroundFps with the inputs spelled out.
  static int ForegroundFpsFor(bool phone, bool serverProcess, int foregroundTargetFps, int limitEnabled, int limit);

  // A stored limit as the graphics page's slider takes it, in 30..240.
  static int ClampFpsLimit(int limit);
  // A client's start: vertical sync as stored ("Graphics_Vsync" 1 on, default off) and, on a
  // desktop, the stored limit as the target when "Graphics_FpsLimitEnabled" is 1. Nothing on
  // a server.
  void ApplyStoredFrameSettings();

  // Adds the kept manager object to a world (boot).
  static BackgroundRunManager* Boot(engine::World& world);

 protected:
  void Awake() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

 private:
  void Apply(bool foreground);
};

}  // namespace tdw
