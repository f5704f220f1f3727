#include "game/events/EventQuestManager.h"

#include <algorithm>

#include "util/Text.h"

namespace tdw {

const std::vector<std::string>& EventQuestManager::TodaysEventQuestIds() const {
  const std::string source = todaysEventQuestIds.empty() ? "\x01" + firstEventQuestId : todaysEventQuestIds;
  if (cacheValid_ && source == cachedFrom_) return cached_;
  cached_.clear();
  if (!todaysEventQuestIds.empty()) {
    for (auto& id : util::Split(todaysEventQuestIds, ';'))
      if (!id.empty()) cached_.push_back(std::move(id));
  } else if (!firstEventQuestId.empty()) {
    cached_.push_back(firstEventQuestId);
  }
  cachedFrom_ = source;
  cacheValid_ = true;
  return cached_;
}

bool EventQuestManager::IsTodaysEventQuest(std::string_view questId) {
  auto* m = Instance();
  if (!m || questId.empty()) return false;
  const auto& ids = m->TodaysEventQuestIds();
  return std::find(ids.begin(), ids.end(), questId) != ids.end();
}

}  // namespace tdw
