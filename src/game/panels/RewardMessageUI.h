#pragma once
// The client's reward notice line. It shows every ShortNotice and NpcRewardShown of its
// world. Its line widgets, the logbook and the translation of server texts come with the HUD
// and the client shell; until then it keeps what it showed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class RewardMessageUI : public engine::Component {
 public:
  void ShowSimple(std::string_view message) { shown.emplace_back(message); }
  void ShowNpcReward(std::string_view npcName, int64_t gold, int64_t pearl, int xp, int64_t crystal);
  // Novice notices: kinds 1..4 (lost, restored, restore soon, ended); other kinds show nothing.
  void ShowNoviceStatus(int kind);
  void ShowNoviceTargetProtected(std::string_view targetName);
  std::vector<std::string> shown;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ViewSubscription notice_, npcReward_, noviceStatus_, noviceTarget_;
};

}  // namespace tdw
