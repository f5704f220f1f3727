#pragma once
// The smoke bomb's hiding cloud. A smoked ship takes no orders, targeting drops it and the
// owner's prediction stands on the server position while it lasts.
namespace tdw {
namespace engine {
class GameObject;
}

class SmokeBomb {
 public:
  // True while the shared network clock is below the object's smoke end time (kept on its
  // player hit points or a computer ship's identity). False for no object.
  static bool IsSmoked(const engine::GameObject* object);
  static double SmokeEndTime(const engine::GameObject* object);
};

}  // namespace tdw
