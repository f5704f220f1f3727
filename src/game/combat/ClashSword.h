#pragma once
// The clash-sword event. The server half (the slots, placing, pick-up and drop) is not built
// yet: there are no swords, so nobody holds one. The client half keeps the last sword state
// the server sent and shows the sword notices.
#include <string>

#include "game/network/GameMessages.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class ClashSword {
 public:
  static constexpr uint8_t NoticeSpawned = 1;
  static constexpr uint8_t NoticePicked = 2;
  static constexpr uint8_t NoticeDropped = 3;
  static constexpr size_t MaxSwords = 10;

  static void RegisterServer();
  static void RegisterClient();
  static void ServerTick();
  // Whether the ship holds a sword; no sword exists before the server half is built.
  static bool ServerIsHolder(const engine::GameObject* /*ship*/) { return false; }
  // The slots as the console's JSON; no slots exist before the server half is built.
  static std::string StatusJson() { return "[]"; }

  // Client: the last valid state received (empty before the first one).
  static const ClashSwordStateMsg& ClientState();
  // A state is taken only when its arrays have one length of at most ten; a missing array
  // counts as empty.
  static bool IsValidState(const ClashSwordStateMsg& m);
  static void OnState(const ClashSwordStateMsg& m);
  static void OnNotice(const ClashSwordNoticeMsg& m);
  // The notice's text in the chosen language; empty for an unknown kind.
  static std::string NoticeText(const ClashSwordNoticeMsg& m);
};

}  // namespace tdw
