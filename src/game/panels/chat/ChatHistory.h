#pragma once
// The client's chat lines, newest 50 per channel, kept on an object that survives scene loads
// so a new game scene's chat window shows what came before. Channel numbers as on the wire:
// 0 general, 1 fleet search, 3 global; every other number is the guild's list.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <unordered_set>

#include "engine/Component.h"

namespace tdw {

struct ChatMessageData {
  std::string sender;  // as the server sent it, or "__SYSTEM__"
  std::string message;
  int64_t id = 0;        // 0: no one can delete it
  int64_t sentAtMs = 0;  // Unix ms (UTC); 0: shows no time
};

// One per client: a second one destroys its own object when it starts.
class ChatHistory : public engine::Component {
 public:
  static constexpr int MaxMessages = 50;
  static constexpr const char* kObjectName = "ChatHistory";

  std::deque<ChatMessageData> General, Fleet, Guild, Global;

  // The world's history, made on first use.
  static ChatHistory* Ensure();
  std::deque<ChatMessageData>& ListOf(int32_t channel);
  void Add(int32_t channel, ChatMessageData line);
  void ClearAll();
  // Removes the lines of the channel whose id is not 0 and among the ids; true when any went.
  bool RemoveByIds(int32_t channel, const std::unordered_set<int64_t>& ids);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
