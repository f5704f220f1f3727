#pragma once
// What the chat asks of staff administration, which comes later in the game: the sender's
// role, account mutes and exemptions, the automatic chat ban and the inherited address mute.
// Staff administration registers its implementation in the world; without one every sender
// is a player whose ship has no staff-role component.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/chat/ChatIpMute.h"
#include "game/chat/ChatRules.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

class ChatStaffCommandTarget;

class ChatStaffAccess {
 public:
  struct Mute {
    int64_t until = 0;  // Unix seconds
    std::string reason;
    std::string by;
  };
  struct AutoBan {
    int minutes = 0;
    int64_t until = 0;
    int strike = 0;
  };

  virtual ~ChatStaffAccess() = default;

  // The ship carries the staff-role component.
  virtual bool HasRoleComponent(engine::GameObject& ship) = 0;
  virtual ChatRules::StaffRole RoleOf(engine::GameObject& ship) = 0;
  // The account's running mute.
  virtual std::optional<Mute> IsMutedAccount(engine::GameObject& ship, int accountId) = 0;
  // Staff lifted the account's mute: its address no longer blocks it.
  virtual bool IsIpMuteExempt(engine::GameObject& ship, int accountId) = 0;
  // Strikes the account, mutes it and its address, and tells the player.
  virtual AutoBan ServerAutoChatBan(engine::GameObject& ship, int accountId, std::string_view reason) = 0;
  // Copies the address's mute onto the account and tells the player.
  virtual void ServerInheritIpMute(engine::GameObject& ship, int accountId, const ChatIpMute::Entry& mute) = 0;
  // The staff operations the ship's chat commands call; null while there are none.
  virtual ChatStaffCommandTarget* CommandsFor(engine::GameObject&) { return nullptr; }

  // The world's implementation, or null.
  static ChatStaffAccess* Of(engine::World& world);
  // Replaces the world's implementation (null removes it); the caller keeps it alive.
  static void Register(engine::World& world, ChatStaffAccess* access);
};

}  // namespace tdw
