#pragma once
// The group, war-board and invite messages. So far: the registration calls of the network
// manager, and what the client keeps of its group for the minimap (the mates' account ids,
// and their last reported positions while fresh); the group messages' handlers store them.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class SocialNet {
 public:
  static constexpr double MatePositionsFreshSeconds = 2.5;

  static void RegisterServer();
  static void RegisterClient();

  struct MatePositionList {
    std::vector<int32_t> ids;
    std::vector<engine::Vec3> positions;
  };
  // The current world's group (client).
  static bool IsGroupMate(int32_t accountId);
  // Whether the last group-positions message is younger than 2.5 s (unscaled time).
  static bool HasFreshMatePositions();
  static const MatePositionList& MatePositions();

  // What the group messages report.
  static void SetGroupMates(engine::World& world, std::vector<int32_t> accountIds);
  static void ReceiveMatePositions(engine::World& world, std::vector<int32_t> ids, std::vector<engine::Vec3> positions);
};

}  // namespace tdw
