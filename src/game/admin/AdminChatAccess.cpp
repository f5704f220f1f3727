/*
 * Answers the chat's staff questions by finding the AdminSystem component on the given ship at
 * each call and turning its results into the chat's types. Without that component the answers are
 * neutral: player role, no mute, an empty ban result, no command target. The IP mute exemption is
 * a static question about the account and needs no component.
 */
#include "game/admin/AdminChatAccess.h"

#include "engine/GameObject.h"
#include "game/admin/AdminSystem.h"

namespace tdw {

bool AdminChatAccess::HasRoleComponent(engine::GameObject& ship) { return ship.GetComponent<AdminSystem>() != nullptr; }

ChatRules::StaffRole AdminChatAccess::RoleOf(engine::GameObject& ship) {
  auto* admin = ship.GetComponent<AdminSystem>();
  if (!admin) return ChatRules::StaffRole::Player;
  // The cast goes by number, so both role enums must keep equal values; reordering one would
  // silently change the roles the chat sees.
  return static_cast<ChatRules::StaffRole>(static_cast<int>(admin->role.Value()));
}

std::optional<ChatStaffAccess::Mute> AdminChatAccess::IsMutedAccount(engine::GameObject& ship, int accountId) {
  auto* admin = ship.GetComponent<AdminSystem>();
  auto mute = admin ? admin->IsMutedAccount(accountId) : std::nullopt;
  if (!mute) return std::nullopt;
  // "mute" is a local value, so its strings can be moved out.
  return Mute{mute->until, std::move(mute->reason), std::move(mute->by)};
}

bool AdminChatAccess::IsIpMuteExempt(engine::GameObject&, int accountId) { return AdminSystem::IsIpMuteExempt(accountId); }

ChatStaffAccess::AutoBan AdminChatAccess::ServerAutoChatBan(engine::GameObject& ship, int accountId,
                                                            std::string_view reason) {
  auto* admin = ship.GetComponent<AdminSystem>();
  if (!admin) return {};
  const AdminSystem::AutoBanResult r = admin->ServerAutoChatBan(accountId, reason);
  return {r.minutes, r.until, r.strike};
}

void AdminChatAccess::ServerInheritIpMute(engine::GameObject& ship, int accountId, const ChatIpMute::Entry& mute) {
  if (auto* admin = ship.GetComponent<AdminSystem>())
    admin->ServerInheritIpMute(accountId, mute.until, mute.reason, mute.by, mute.ip);
}

// The component is returned as its command interface, or null when the ship has none; callers must
// test it.
ChatStaffCommandTarget* AdminChatAccess::CommandsFor(engine::GameObject& ship) {
  return ship.GetComponent<AdminSystem>();
}

AdminChatAccess& AdminChatAccess::Shared() {
  static AdminChatAccess shared;
  return shared;
}

}  // namespace tdw
