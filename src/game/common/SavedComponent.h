#pragma once
// Components that hold account values implement SavedComponent. The occasions that write a
// player's values out (a dropped connection, a newer login of the same account, the release
// of an offline ship, the daily restart) walk the player object's saved components instead
// of naming them: a new saved component implements the interface and is found.
#include <vector>

#include "engine/GameObject.h"

namespace tdw {

// Why a player's values are written out now.
enum class SaveReason {
  Disconnect,      // the session of a dropped connection ends
  Takeover,        // a newer login of the same account replaces this connection
  OfflineRelease,  // an offline ship leaves the world (its stay ran out, or the top bar's logout)
  Restart,         // every player is saved before the daily restart
};

// The position of a component's save on each occasion, lower first; NotSaved where it
// does not save. Each occasion has its own order, so each gets its own slot.
struct SaveSlots {
  static constexpr int NotSaved = -1;
  int disconnect = NotSaved;
  int takeover = NotSaved;
  int offlineRelease = NotSaved;
  int restart = NotSaved;

  constexpr int For(SaveReason reason) const {
    switch (reason) {
      case SaveReason::Disconnect: return disconnect;
      case SaveReason::Takeover: return takeover;
      case SaveReason::OfflineRelease: return offlineRelease;
      case SaveReason::Restart: return restart;
    }
    return NotSaved;
  }
};

class SavedComponent {
 public:
  virtual ~SavedComponent() = default;
  // Where this component's save runs among the others' for `reason` (SaveSlots::NotSaved:
  // it does not save then).
  virtual int SaveOrder(SaveReason reason) const = 0;
  // Writes the component's values out now (server only; each component guards itself).
  virtual void ServerFlush(SaveReason reason) = 0;
};

// The saved components of `player` that save for `reason`, in their save order; equal
// orders keep the object's component order.
std::vector<SavedComponent*> SavedComponentsOf(const engine::GameObject& player, SaveReason reason);
// Flushes each of them in that order.
void ServerFlushSavedComponents(const engine::GameObject& player, SaveReason reason);

}  // namespace tdw
