#pragma once
// The player's entry to chat. On the client the chat window sends what the player typed through
// the local player's component; on the server every line passes this gate, in a fixed order:
// flood limit, staff command, account mute, address mute, abuse check, sender label, channel
// rights, and then the chat object routes it. Every refusal answers the sender alone, writes an
// audit entry, or both.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/chat/ChatRules.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerChatOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerChatOnline);

 public:
  std::string fallbackName = "Player";
  ChatRules::FloodBucket bucket;

  // On the local player's component sends the line to the server; elsewhere nothing.
  void SendChatMessage(const std::string& text, int32_t channel);

  TDW_COMMAND(CmdSendChat)(std::string text, int32_t channel);
  TDW_TARGET_RPC(TargetChatSystemMessage)(net::NetworkConnection* target, std::string text);

  // --- server ---
  // The flood bucket on the server clock; a refusal audits "chat.throttled" at most every 10 s.
  bool ServerAllowChat();
  // The identity's name, else `fallbackName`.
  std::string GetPlayerName() const;
  // The reply to the sender alone.
  void ServerReply(const std::string& text);
};

}  // namespace tdw
