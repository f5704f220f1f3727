#include "game/social/SocialNet.h"

#include <algorithm>

#include "engine/World.h"

namespace tdw {
namespace {

struct GroupView {
  std::vector<int32_t> mates;
  SocialNet::MatePositionList positions;
  double receivedAt = -1;
};

const SocialNet::MatePositionList kNoPositions;

GroupView* Current() {
  engine::World* w = engine::World::Current();
  return w ? &w->Service<GroupView>() : nullptr;
}

}  // namespace

void SocialNet::RegisterServer() {}
void SocialNet::RegisterClient() {}

bool SocialNet::IsGroupMate(int32_t accountId) {
  GroupView* g = Current();
  return g && accountId > 0 && std::find(g->mates.begin(), g->mates.end(), accountId) != g->mates.end();
}

bool SocialNet::HasFreshMatePositions() {
  engine::World* w = engine::World::Current();
  if (!w) return false;
  const GroupView& g = w->Service<GroupView>();
  return g.receivedAt >= 0 && w->time().unscaledTime - g.receivedAt < MatePositionsFreshSeconds;
}

const SocialNet::MatePositionList& SocialNet::MatePositions() {
  GroupView* g = Current();
  return g ? g->positions : kNoPositions;
}

void SocialNet::SetGroupMates(engine::World& world, std::vector<int32_t> accountIds) {
  world.Service<GroupView>().mates = std::move(accountIds);
}

void SocialNet::ReceiveMatePositions(engine::World& world, std::vector<int32_t> ids,
                                     std::vector<engine::Vec3> positions) {
  GroupView& g = world.Service<GroupView>();
  g.positions.ids = std::move(ids);
  g.positions.positions = std::move(positions);
  g.receivedAt = world.time().unscaledTime;
}

}  // namespace tdw
