#pragma once
// What keeps an object's smoke end time (a player ship's hit points, a computer ship's
// identity, an island tower): targeting drops and skips a smoked object. The smoke itself
// (its end times and their rules) belongs to the items.
#include "engine/GameObject.h"

namespace tdw {

class SmokeCloudHolder {
 public:
  virtual bool TargetSmoked() const = 0;

  // False for no object or one that keeps no smoke time.
  static bool IsSmoked(const engine::GameObject* object) {
    const auto* holder = object ? object->GetComponent<SmokeCloudHolder>() : nullptr;
    return holder && holder->TargetSmoked();
  }

 protected:
  ~SmokeCloudHolder() = default;
};

}  // namespace tdw
