/*
 * Passes a staff member's command line on to the staff command handler after a chain of checks:
 * server running, sender and text present, staff component on the sender's object, first word
 * known. A line that fails a check is dropped without a reply to the sender.
 */
#include "game/chat/ChatCommandManager.h"

#include <string>

#include "engine/GameObject.h"
#include "game/chat/ChatStaffAccess.h"
#include "game/chat/ChatStaffCommands.h"
#include "game/chat/PlayerChatOnline.h"
#include "game/common/ServerGuard.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

ChatCommandManager* ChatCommandManager::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<ChatCommandManager>(true)) return existing;
  return world.CreateObject(kObjectName)->AddComponent<ChatCommandManager>();
}

// Registration and removal form a pair, so the world's singleton does not outlive the component.
void ChatCommandManager::Awake() { world().SetSingleton<ChatCommandManager>(this); }
void ChatCommandManager::OnDestroy() { world().ClearSingleton<ChatCommandManager>(this); }

void ChatCommandManager::Execute(PlayerChatOnline* sender, std::string_view command) {
  if (!RequireServer(net::NetworkServer::For(world()).active(), "ChatCommandManager", "Execute")) return;
  if (!sender || util::IsNullOrWhiteSpace(command)) return;
  ChatStaffAccess* staff = ChatStaffAccess::Of(world());
  engine::GameObject& ship = *sender->Owner();
  if (!staff || !staff->HasRoleComponent(ship)) return;
  const std::string trimmed = util::Trim(command);
  // Only the first word is lower-cased, for the lookup: "/Kick Bob" is checked as "/kick", while
  // the handler gets the trimmed line with its capitals.
  const std::string word = util::ToLowerInvariant(trimmed.substr(0, trimmed.find(' ')));
  static constexpr std::string_view kWords[] = {"/cancelrestart", "/kick", "/ban", "/mute", "/restart", "/unban",
                                                "/unmute"};
  bool known = false;
  for (std::string_view w : kWords) known = known || w == word;
  if (!known) return;
  // The handler learns only whether the role is Admin; other staff roles look alike to it.
  if (ChatStaffCommandTarget* target = staff->CommandsFor(ship))
    ChatStaffCommands::TryHandle(trimmed, staff->RoleOf(ship) == ChatRules::StaffRole::Admin, *target,
                                 [sender](const std::string& r) { sender->ServerReply(r); });
}

}  // namespace tdw
