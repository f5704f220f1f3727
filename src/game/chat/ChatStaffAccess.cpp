/*
 * Keeps one staff access pointer per world without owning it; Of gives null until Register sets
 * one, and registering again replaces it.
 */
#include "game/chat/ChatStaffAccess.h"

#include "engine/World.h"

namespace tdw {

namespace {
struct ChatStaffSlot {
  ChatStaffAccess* access = nullptr;
};
}  // namespace

ChatStaffAccess* ChatStaffAccess::Of(engine::World& world) {
  auto* slot = world.FindService<ChatStaffSlot>();
  return slot ? slot->access : nullptr;
}

void ChatStaffAccess::Register(engine::World& world, ChatStaffAccess* access) {
  world.Service<ChatStaffSlot>().access = access;
}

}  // namespace tdw
