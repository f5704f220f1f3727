#pragma once
// The clash-sword event. The server half keeps the sword slots: swords lie on PvP maps, are
// picked up by the nearest living ship within reach and dropped when the holder sinks, leaves
// or enters an action map. The client half keeps the last sword state the server sent and
// shows the sword notices.
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"

#include "game/common/GameMessages.h"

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
  static constexpr float PickupRadius = 1.0f;
  static constexpr float EdgePadding = 6.0f;
  static constexpr float TickSeconds = 0.2f;
  static constexpr float StateBroadcastSeconds = 3.0f;

  struct Slot {
    bool active = false;
    int map = 0;
    int layer = 0;
    engine::Vec3 pos{};
    engine::Handle<engine::GameObject> holder;
    int holderAcc = 0;
    std::string holderName;
    // The last placement failure reported, so a lasting condition is written once.
    std::string placeFailure;
    bool Held() const { return holderAcc > 0; }
  };

  static void RegisterServer();
  static void RegisterClient();
  static void ServerTick();
  // Whether some sword is held by exactly this ship.
  static bool ServerIsHolder(const engine::GameObject* ship);
  // Places the first sword there (the load-test demonstration); false while the event is off.
  static bool ServerDemoPlaceAt(int map, int layer, engine::Vec3 pos, bool notify);
  // The slots as the console's JSON; "[]" while the event is off.
  static std::string StatusJson();
  // Development aids, reachable from no command, message or console route.
  static void ServerDebugSetEnabled(bool on);
  static bool ServerDebugPlaceNear(engine::GameObject* player, std::string& error);
  // The server's slots (empty when no server runs).
  static const std::vector<Slot>& ServerSlots();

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
