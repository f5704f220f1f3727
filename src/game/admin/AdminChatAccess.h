#pragma once
// The staff component answering the chat's questions about a sender (role, mutes, the
// automatic ban), registered in the server world by the admin module.
#include "game/chat/ChatStaffAccess.h"

namespace tdw {

class AdminChatAccess final : public ChatStaffAccess {
 public:
  bool HasRoleComponent(engine::GameObject& ship) override;
  ChatRules::StaffRole RoleOf(engine::GameObject& ship) override;
  std::optional<Mute> IsMutedAccount(engine::GameObject& ship, int accountId) override;
  bool IsIpMuteExempt(engine::GameObject& ship, int accountId) override;
  AutoBan ServerAutoChatBan(engine::GameObject& ship, int accountId, std::string_view reason) override;
  void ServerInheritIpMute(engine::GameObject& ship, int accountId, const ChatIpMute::Entry& mute) override;
  // The ship's staff component runs the commands itself.
  ChatStaffCommandTarget* CommandsFor(engine::GameObject& ship) override;

  // The one implementation, shared by every world (it holds nothing).
  static AdminChatAccess& Shared();
};

}  // namespace tdw
