#pragma once
// Markers that say where in a safe haven the voodoo shop, the ship-design spot and the
// event-quest spot lie. Panels put a screen icon over the spot of the local player's haven
// (`ForMap`), sized from `worldSize`. A spot is findable exactly while it is enabled.
//
// The three classes share one shape; each keeps its own list of enabled spots per world,
// in the order they were enabled.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"

namespace tdw {

class OnlineSeaMap;

template <typename Self>
class SafeHavenSpot : public engine::Component {
 public:
  float worldSize = 2.4f;

  // The mapNumber of the sea map among the spot's parents, looked up once; 0 without one.
  int MapNumber();
  // The first enabled spot of this class that still exists on that map, or none.
  static Self* ForMap(int mapNumber);
  // Every enabled spot of this class in the current world, in the order they were enabled.
  static std::vector<engine::Handle<Self>>* All();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Registry {
    std::vector<engine::Handle<Self>> all;
  };
  OnlineSeaMap* map_ = nullptr;
  bool mapLookedUp_ = false;
};

class SafeHavenBokorSpot : public SafeHavenSpot<SafeHavenBokorSpot> {
 public:
  static constexpr std::string_view kName = "SafeHavenBokorSpot";
  // Colour of the outline a debug view draws around the spot (red, green, blue, alpha).
  static constexpr float kGizmoColor[4] = {0.45f, 1.0f, 0.35f, 0.9f};
};

class SafeHavenDesignSpot : public SafeHavenSpot<SafeHavenDesignSpot> {
 public:
  static constexpr std::string_view kName = "SafeHavenDesignSpot";
  static constexpr float kGizmoColor[4] = {1.0f, 0.85f, 0.3f, 0.9f};
};

class SafeHavenInvadersSpot : public SafeHavenSpot<SafeHavenInvadersSpot> {
 public:
  static constexpr std::string_view kName = "SafeHavenInvadersSpot";
  static constexpr float kGizmoColor[4] = {1.0f, 0.55f, 0.2f, 0.9f};
};

extern template class SafeHavenSpot<SafeHavenBokorSpot>;
extern template class SafeHavenSpot<SafeHavenDesignSpot>;
extern template class SafeHavenSpot<SafeHavenInvadersSpot>;

// Adds the spot of the given class name ("SafeHavenBokorSpot", ...) to an object; false
// for a name that is no spot class.
bool AddSafeHavenSpot(engine::GameObject& object, std::string_view className);

}  // namespace tdw
