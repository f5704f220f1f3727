#pragma once
// The winter event's quest icon, beside the invaders icon over the safe haven's event-quest
// spot (see EventQuestIcon).
#include "engine/World.h"
#include "game/panels/events/EventQuestIcon.h"

namespace tdw {

class WinterQuestIconUI : public EventQuestIcon, public engine::WorldSingleton<WinterQuestIconUI> {
 public:
  static constexpr const char* IconResource = "WinterEvent/winter_quest_icon";
  static constexpr const char* RaidKey = "winter";
  // The invaders icon in a pale blue, when the winter picture is missing.
  static constexpr render::Color FallbackTint{0.7f, 0.9f, 1, 1};
  static constexpr engine::Vec3 worldOffset{3.2f, 0, 0};
  static const Look kLook;

  // Makes the host "WinterQuestIconUI" over the top panel's canvas with this icon unless one
  // exists; nothing while the top panel or its canvas is missing.
  static void EnsureCreated();
  // The winter picture, or the invaders picture with the fallback tint.
  static std::pair<std::shared_ptr<render::Sprite>, render::Color> Picture();

 protected:
  bool EventActive() const override;
  bool QuestOpen(const QuestDefinition& quest) const override;
  std::pair<std::shared_ptr<render::Sprite>, render::Color> IconPicture() const override { return Picture(); }
  void OnDestroy() override;
};

}  // namespace tdw
