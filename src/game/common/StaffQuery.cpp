#include "game/common/StaffQuery.h"

#include "engine/World.h"

namespace tdw {

namespace {
struct StaffQuerySlot {
  StaffQuery* query = nullptr;
};
}  // namespace

bool StaffQuery::IsStaff(engine::World& world, int accountId) {
  if (accountId < 1) return false;
  auto* slot = world.FindService<StaffQuerySlot>();
  return slot && slot->query && slot->query->IsAccountStaff(world, accountId);
}

void StaffQuery::Register(engine::World& world, StaffQuery* query) { world.Service<StaffQuerySlot>().query = query; }

}  // namespace tdw
