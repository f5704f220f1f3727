#pragma once
// The quest tracker beside the sea view. Only its show-and-hide toggle exists so far; its
// quest lines come with the quests.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace tdw {

class QuestTrackerUI : public engine::Component {
 public:
  void Toggle() { gameObject().SetActive(!gameObject().activeSelf()); }
};

}  // namespace tdw
