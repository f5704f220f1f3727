/*
 * Passes staff questions on to the one implementation registered in the world, keeping its pointer
 * beside a change count in a world service that the questions and the registrations share.
 */
#include "game/common/StaffQuery.h"

#include "engine/World.h"

namespace tdw {

namespace {
struct StaffQuerySlot {
  StaffQuery* query = nullptr;
  uint64_t generation = 0;
};
}  // namespace

bool StaffQuery::IsStaff(engine::World& world, int accountId) {
  if (accountId < 1) return false;
  auto* slot = world.FindService<StaffQuerySlot>();
  return slot && slot->query && slot->query->IsAccountStaff(world, accountId);
}

bool StaffQuery::ReadsAsStaffName(engine::World& world, std::string_view name, int accountId) {
  auto* slot = world.FindService<StaffQuerySlot>();
  return slot && slot->query && slot->query->NameReadsAsStaff(world, name, accountId);
}

void StaffQuery::Register(engine::World& world, StaffQuery* query) {
  auto& slot = world.Service<StaffQuerySlot>();
  slot.query = query;
  // Rises on removal too, so whoever compares generations drops answers kept from the previous
  // query.
  ++slot.generation;
}

void StaffQuery::NotifyChanged(engine::World& world) { ++world.Service<StaffQuerySlot>().generation; }

uint64_t StaffQuery::Generation(engine::World& world) {
  auto* slot = world.FindService<StaffQuerySlot>();
  return slot ? slot->generation : 0;
}

}  // namespace tdw
