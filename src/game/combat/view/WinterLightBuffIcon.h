#pragma once
// The local player's running winter light as a slot of the active-buff display: the item's
// icon, the time left as minutes and seconds, and a tooltip with the elite-point bonus. The
// slot is redrawn only when the whole number of seconds changes.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Sprite.h"

namespace tdw {

class PlayerItemInventoryOnline;
struct UsableItemDefinition;

class WinterLightBuffIcon : public engine::Component {
 public:
  static constexpr const char* Key = "winter_light";
  static constexpr const char* IconPath = "WinterLight/winter_light";

  // Whole seconds shown for `remaining` seconds left (counted up; 0 for none).
  static int64_t SecondsShown(double remaining);
  // "m:ss" (125 shows as 2:05).
  static std::string TimeText(int64_t seconds);
  // The tooltip's body for a bonus percent (rounded half to even) and a time text.
  static std::string Body(float bonusPercent, const std::string& timeText);

  int64_t lastShown() const { return lastShown_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Handle<PlayerItemInventoryOnline> inventory_;
  int64_t lastShown_ = std::numeric_limits<int64_t>::min();
  bool itemLooked_ = false;
  const UsableItemDefinition* item_ = nullptr;
  bool iconLooked_ = false;
  std::shared_ptr<render::Sprite> icon_;
};

}  // namespace tdw
