#pragma once
// What the player's quest component tells the client's views: the quest panel and tracker
// redraw, the tracker shows a quest or drops a completed one, and the coordinate markers of
// the local player are made, asked for and taken away.
#include <cstdint>
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

// The quest panel rebuilds (its list, details and current progress); `tracker`: the tracker too.
struct QuestPanelRefreshAsked {
  bool tracker = false;
};

// The tracker shows the quest (after an accept).
struct QuestTrackerShowAsked {
  std::string questId;
};

// The tracker drops a completed quest.
struct QuestTrackerCompleted {
  std::string questId;
};

// A marker for a coordinate goal at a world point, made from `templateName`.
struct QuestMarkerWanted {
  std::string templateName;
  std::string sprite;
  std::string questId;
  int32_t goalIndex = 0;
  float x = 0, y = 0;
};

// Whether a marker of the goal exists; the markers' side sets `*exists`.
struct QuestMarkerAsked {
  const std::string* questId = nullptr;
  int32_t goalIndex = 0;
  bool* exists = nullptr;
};

// The marker of one goal goes (goalIndex >= 0), or every marker of a quest (goalIndex < 0),
// or every marker (an empty quest id).
struct QuestMarkersDropped {
  std::string questId;
  int32_t goalIndex = -1;
};

}  // namespace tdw
