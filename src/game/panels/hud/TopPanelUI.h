#pragma once
// The top bar: the buttons that open the main panels (and, for administrators, the admin
// panel), and the logout button with its countdown. Logging out is never immediate: the ship
// lies still for 30 s (10 s for premium players) while moving, attacking or being attacked
// cancels it; then the client asks the server to remove the ship at once and quits. The
// server decides that removal on its own check; refused, the ship stays at sea as an offline
// ship like after any disconnect, and the client quits all the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw::ui {
class Button;
class Text;
}  // namespace tdw::ui

namespace tdw {

class PlayerCombatOnline;
class PlayerStatsOnline;
class ShipMovement;

class TopPanelUI : public engine::Component {
 public:
  static constexpr const char* kObjectName = "TopPanel";

  engine::Handle<ui::Button> logoutButton, cancelLogoutButton, adminButton, settingsButton, marketButton, logbookButton,
      shipPanelButton, rankingButton, guildButton, mojoButton, questButton, trophyButton;
  engine::Handle<engine::GameObject> logoutCountdownPanel;
  engine::Handle<ui::Text> messageText, countdownText;
  engine::Handle<engine::GameObject> settingsPanel, marketPanel, logbookPanel, shipPanel, rankingPanel, guildPanel,
      mojoPanel, questPanel, trophyPanel;

  float adminButtonRefreshInterval = 0.5f;
  float logoutSeconds = 30;
  float warningSeconds = 2;

  uint64_t logoutRoutine = 0, warningRoutine = 0, adminButtonRoutine = 0;
  engine::Handle<engine::GameObject> buttonBar;
  engine::Handle<ShipMovement> localMovement;
  engine::Handle<PlayerCombatOnline> localCombat;
  engine::Handle<PlayerStatsOnline> localStats;
  engine::Vec3 logoutStartPosition;

  static constexpr float PremiumLogoutSeconds = 10;
  static constexpr float MoveTolerance = 0.05f;
  static std::string L(std::string_view key, std::string_view fallback);
  // The ship counts as moved once it is more than 0.05 units from where the countdown began.
  static bool MovedTooFar(engine::Vec3 start, engine::Vec3 now);
  // The panel of the world's scene (inactive ones too), or none.
  static TopPanelUI* Find(engine::World& world);

  // The parent of the top-bar buttons: the trophy button's parent, else the panel itself.
  engine::GameObject* ButtonBar();
  void RefreshAdminButtonNow();
  // True when a countdown runs or was begun; false (without a warning) when logging out is
  // not allowed now.
  bool TryTriggerAutoLogout();
  void StartLogoutCountdown();
  void CancelLogoutByButton();
  bool CanStartLogoutNow(bool withWarnings);
  bool IsCountingDown() const { return logoutRoutine != 0; }
  void ShowWarning(const std::string& message);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void FindLocalComponents();
  void BeginCountdown();
  void CancelWithMessage(const std::string& message);
  void OpenPanel(engine::GameObject* panel, void (*toggle)(engine::GameObject*));
  engine::Vec3 ShipPosition() const;
  engine::Routine LogoutCountdown();
  engine::Routine LogoutSequence();
  engine::Routine Warning(std::string message);
  engine::Routine AdminButtonCheck();
  uint64_t sequenceRoutine_ = 0;
  ViewSubscription roleChanged_;
};

// Builds the top bar into the game scene's HUD: the bar with its buttons, "ChatButton" and
// "Rope", the currency read-out and the logout countdown box.
TopPanelUI* BuildTopPanel(engine::World& w, engine::GameObject* hud);

}  // namespace tdw
