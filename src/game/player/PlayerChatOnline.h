#pragma once
// The player's entry to chat. The client's chat window sends what the player typed through
// the local player's component; the server's channels, whispers, staff commands and
// moderation come with the chat service, which answers through the chat window's calls.
#include <cstdint>
#include <string>

#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerChatOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerChatOnline);

 public:
  static constexpr size_t MaxMessageChars = 250;

  // On the local player's component sends the line to the server; elsewhere nothing.
  void SendChatMessage(const std::string& text, int32_t channel);

  TDW_COMMAND(CmdSendChat)(std::string text, int32_t channel);
  // What the server last took from this player (trimmed, at most 250 characters), for the
  // chat service that routes it.
  std::string lastReceivedText;
  int32_t lastReceivedChannel = 0;
};

}  // namespace tdw
