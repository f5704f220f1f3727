/*
 * Keeps a list of spot handles per spot class in the current world's services and finds the spot
 * that lies on a given map. Enabling adds a spot's handle and disabling takes it out, while ForMap
 * walks the list and asks live spots for their map number. AddSafeHavenSpot turns a class name
 * into the matching component.
 */
#include "game/maps/SafeHavenSpot.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "game/maps/OnlineSeaMap.h"

namespace tdw {

template <typename Self>
std::vector<engine::Handle<Self>>* SafeHavenSpot<Self>::All() {
  engine::World* w = engine::World::Current();
  return w ? &w->Service<Registry>().all : nullptr;
}

template <typename Self>
int SafeHavenSpot<Self>::MapNumber() {
  // The flag, not the pointer, records that the search ran, so a spot with no sea map above it
  // does not search its parents again on later calls.
  if (!mapLookedUp_) {
    mapLookedUp_ = true;
    map_ = GetComponentInParent<OnlineSeaMap>();
  }
  return map_ ? map_->mapNumber : 0;
}

template <typename Self>
Self* SafeHavenSpot<Self>::ForMap(int mapNumber) {
  auto* all = All();
  if (!all) return nullptr;
  for (const auto& h : *all) {
    Self* spot = h.Get();
    if (spot && spot->MapNumber() == mapNumber) return spot;
  }
  return nullptr;
}

template <typename Self>
void SafeHavenSpot<Self>::OnEnable() {
  auto& all = world().template Service<Registry>().all;
  engine::Handle<Self> me(static_cast<Self*>(this));
  // Enabling twice without a disable between leaves one entry, at its first place.
  if (std::find(all.begin(), all.end(), me) == all.end()) all.push_back(me);
}

template <typename Self>
void SafeHavenSpot<Self>::OnDisable() {
  auto& all = world().template Service<Registry>().all;
  const engine::Handle<Self> me(static_cast<Self*>(this));
  // Spots whose objects are gone go with it: the list never grows with dead entries.
  std::erase_if(all, [&](const engine::Handle<Self>& h) { return h == me || !h.Alive(); });
}

template class SafeHavenSpot<SafeHavenBokorSpot>;
template class SafeHavenSpot<SafeHavenDesignSpot>;
template class SafeHavenSpot<SafeHavenInvadersSpot>;

bool AddSafeHavenSpot(engine::GameObject& object, std::string_view className) {
  if (className == SafeHavenBokorSpot::kName) object.AddComponent<SafeHavenBokorSpot>();
  else if (className == SafeHavenDesignSpot::kName) object.AddComponent<SafeHavenDesignSpot>();
  else if (className == SafeHavenInvadersSpot::kName) object.AddComponent<SafeHavenInvadersSpot>();
  else return false;
  return true;
}

}  // namespace tdw
