#pragma once
// A marker at sea at the target of a coordinate goal of the local player's quest. When the
// local ship comes within its trigger radius (the boundary counts) it reports the arrival to
// the server, at most once a second, until the server confirms the goal and the marker goes.
// The markers of a world are kept in that world's list.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/GameObject.h"
#include "game/level/PlayerQuestOnline.h"

namespace tdw {

namespace render {
class Sprite;
class SpriteRenderer;
}  // namespace render

class QuestCoordMarker : public engine::Component {
 public:
  static constexpr const char* TemplateName = "QuestCoordMarker";
  // Registers the marker template in a world; the module list calls it.
  static void InstallTemplates(engine::World& world);
  static constexpr const char* DefaultSprite = "Quests/coord_marker.png";
  static constexpr double RetryCooldownSeconds = 1.0;

  engine::Handle<render::SpriteRenderer> markerSprite;
  float triggerRadius = PlayerQuestOnline::CoordMarkerTriggerRadius;
  double nextAttemptTime = 0;

  const std::string& QuestId() const { return questId_; }
  int32_t GoalIndex() const { return goalIndex_; }

  void Setup(std::string_view questId, int32_t goalIndex, float x, float y, std::shared_ptr<render::Sprite> sprite);
  static bool ExistsForGoal(engine::World& world, std::string_view questId, int32_t goalIndex);
  // Destroys every marker of that goal; a negative goal index: of the whole quest; an empty
  // quest id: every marker.
  static void DestroyForGoal(engine::World& world, std::string_view questId, int32_t goalIndex);
  static int Count(engine::World& world);

  // The markers follow the local player's quest component's events in this world.
  static void ListenIn(engine::World& world);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  std::string questId_;
  int32_t goalIndex_ = -1;
  engine::Handle<engine::GameObject> localPlayer_;
};

}  // namespace tdw
