/*
 * Keeps the chat lines of four channels in capped queues on one object that outlives scene loads.
 * Ensure finds that object or makes it, Awake registers it and removes a later copy, and OnDestroy
 * gives the registration back. Add and RemoveByIds both reach their queue through ListOf, so they
 * agree on where an unlisted channel number goes.
 */
#include "game/panels/chat/ChatHistory.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace tdw {

ChatHistory* ChatHistory::Ensure() {
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  if (auto* h = w->GetSingleton<ChatHistory>()) return h;
  return w->CreateObject(kObjectName)->AddComponent<ChatHistory>();
}

void ChatHistory::Awake() {
  if (auto* existing = world().GetSingleton<ChatHistory>(); existing && existing != this) {
    world().Destroy(Owner());
    return;
  }
  world().SetSingleton<ChatHistory>(this);
  world().DontDestroyOnLoad(Owner());
}

void ChatHistory::OnDestroy() {
  world().ClearSingleton<ChatHistory>(this);
}

std::deque<ChatMessageData>& ChatHistory::ListOf(int32_t channel) {
  switch (channel) {
    case 0: return General;
    case 1: return Fleet;
    case 3: return Global;
    default: return Guild;
  }
}

void ChatHistory::Add(int32_t channel, ChatMessageData line) {
  auto& list = ListOf(channel);
  // The line goes in before the trim, so a full list of 50 drops its oldest line for it.
  list.push_back(std::move(line));
  while (list.size() > static_cast<size_t>(MaxMessages)) list.pop_front();
}

void ChatHistory::ClearAll() {
  General.clear();
  Fleet.clear();
  Guild.clear();
  Global.clear();
}

bool ChatHistory::RemoveByIds(int32_t channel, const std::unordered_set<int64_t>& ids) {
  if (ids.empty()) return false;
  auto& list = ListOf(channel);
  const size_t before = list.size();
  std::erase_if(list, [&](const ChatMessageData& m) { return m.id != 0 && ids.contains(m.id); });
  return list.size() != before;
}

}  // namespace tdw
