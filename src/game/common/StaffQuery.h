#pragma once
// Whether an account is staff, asked by subsystems that come before staff administration
// (the rankings leave staff out of every list; the winter event's gift list will too). Staff
// administration registers its answer in the world; without one nobody is staff.
#include <cstdint>
#include <string_view>

namespace tdw::engine {
class World;
}

namespace tdw {

class StaffQuery {
 public:
  virtual ~StaffQuery() = default;
  // Only asked for ids of 1 or more.
  virtual bool IsAccountStaff(engine::World& world, int accountId) = 0;
  // Whether `name` reads as the name of a staff member other than `accountId` (one
  // comparison key, util::SkeletonKey): a player may not take it.
  virtual bool NameReadsAsStaff(engine::World& world, std::string_view name, int accountId) = 0;

  // The world's answer: false for ids below 1 and while nothing is registered.
  static bool IsStaff(engine::World& world, int accountId);
  // The world's answer: false while nothing is registered.
  static bool ReadsAsStaffName(engine::World& world, std::string_view name, int accountId);
  // Replaces the world's implementation (null removes it); the caller keeps it alive.
  static void Register(engine::World& world, StaffQuery* query);
  // Whoever changes an account's staff role says so, so that answers kept from earlier asks
  // (the rankings keep them for their lists) are asked again; the count rises with each change.
  static void NotifyChanged(engine::World& world);
  static uint64_t Generation(engine::World& world);
};

}  // namespace tdw
