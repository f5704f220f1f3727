#pragma once
// The player's daily missions; they come with the daily missions. So far the component
// keeps what the trophy sink forwards to it: the total per progress key and the number of
// forwards, so the trophy tests see what reaches the missions.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace tdw {

class PlayerDailyMissionsOnline : public engine::Component {
 public:
  std::map<std::string, int64_t, std::less<>> forwardedTotals;
  int forwardCount = 0;

  // A progress key and amount from the trophy sink, for the player object of `player`;
  // an empty key or an object without daily missions is ignored.
  static void ServerForward(const engine::Component* player, std::string_view key, int32_t amount) {
    if (!player || key.empty()) return;
    auto* missions = player->GetComponent<PlayerDailyMissionsOnline>();
    if (!missions) return;
    auto it = missions->forwardedTotals.find(key);
    if (it == missions->forwardedTotals.end()) it = missions->forwardedTotals.emplace(std::string(key), 0).first;
    it->second += amount;
    ++missions->forwardCount;
  }
  int64_t Forwarded(std::string_view key) const {
    auto it = forwardedTotals.find(key);
    return it == forwardedTotals.end() ? 0 : it->second;
  }
};

}  // namespace tdw
