#pragma once
// The staff badge under a ship's nameplate on clients: "ADMIN" in red for an administrator,
// "MOD" in yellow for a moderator, hidden for a player. It follows the ship's synchronised
// staff role at its start and on every change. The badge text ("StaffBadge") is made on first
// need and only shown or hidden afterwards.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"

namespace tdw::ui {
class Text;
}

namespace tdw {

enum class StaffRole;

class StaffBadgeWorldUI : public engine::Component {
 public:
  static constexpr const char* BadgeName = "StaffBadge";
  // Under the ship's centre, whatever offset holds the nameplate.
  static constexpr float RootY = -2.05f;
  static constexpr float FontSize = 2.1f;
  static constexpr render::Color AdminColor{1.0f, 0.22f, 0.2f, 1.0f};
  static constexpr render::Color ModColor{1.0f, 0.84f, 0.2f, 1.0f};

  // Shows, updates or hides the badge for the role.
  void Refresh(StaffRole role);
  ui::Text* badge() const { return badge_.Get(); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::GameObject* Ship() const;
  engine::Handle<ui::Text> badge_;
  ViewSubscription roleShown_;
};

}  // namespace tdw
