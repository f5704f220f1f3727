#pragma once
// The server's catch for staff command lines the chat's command parser does not know. It acts
// only on words the parser already takes, so an unknown command ends here without effect or
// reply.
#include <string_view>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class PlayerChatOnline;

class ChatCommandManager : public engine::Component, public engine::WorldSingleton<ChatCommandManager> {
 public:
  static constexpr const char* kObjectName = "ChatCommandManager";
  // The server world's manager, made once.
  static ChatCommandManager* EnsureSceneObject(engine::World& world);

  // Server only; nothing without a sender, a staff component or a command.
  void Execute(PlayerChatOnline* sender, std::string_view command);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
