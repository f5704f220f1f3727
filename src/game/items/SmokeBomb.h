#pragma once
// The smoke bomb's hiding cloud. A smoked ship takes no orders and its mover holds it still,
// a smoked player cannot fire, a smoked computer ship or tower does not fight, and nobody may
// aim at a smoked object. The end time lives on the object's own health component (player
// hit points, a computer ship's identity or an island tower's); this class keeps no state.
namespace tdw {
namespace engine {
class Component;
class GameObject;
}  // namespace engine

// An object's smoke end time changed, or a smoked object started on a client: the client's
// view puts the cloud on it, or wakes it (ViewEvent).
struct SmokeCloudChanged {
  engine::GameObject* object = nullptr;
};

class SmokeBomb {
 public:
  // Server: smokes the target until the later of its current end and now + duration, ends
  // a smoked player's auto-attack and harpoon and force-stops its mover. False, with
  // nothing changed, off the server, for no target, a duration of 0 or below, a sunk player,
  // a computer ship or tower without hit points, or an object with none of the three.
  static bool ServerApply(engine::GameObject* target, float durationSeconds);
  // The network time at which the object's smoke ends; 0 for none.
  static double EndTime(const engine::GameObject* object);
  // True while the network clock is strictly before the end time. False for no object.
  static bool IsSmoked(const engine::GameObject* object);
  static bool IsSmoked(const engine::Component* component);
  // The client hook of every holder of a smoke end time (its change and the object's start):
  // tells the views (SmokeCloudChanged).
  static void ShowCloud(engine::GameObject* object);
};

}  // namespace tdw
