#pragma once
// The layer's own messages, and the table of typed-message handlers.
//
// On the wire every message is a 4-byte type id (the stable hash of its type name) and
// its fields. The game's typed messages use the same framing:
//   struct WarBoardKillMsg { std::string killer; std::string victim; };
//   TDW_NET_MESSAGE(WarBoardKillMsg, killer, victim);
//   server.RegisterHandler<GroupRequestMsg>([](NetworkConnection& conn, const GroupRequestMsg& m) { ... });
//   client.RegisterHandler<WarBoardKillMsg>([](const WarBoardKillMsg& m) { ... });
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/Math.h"
#include "net/NetworkConnection.h"
#include "net/Serialization.h"

namespace tdw::net {

namespace msg {
#define TDW_NET_INTERNAL(Type, ...)                                                          \
  inline constexpr std::string_view NetMessageName(const Type*) { return "tdw." #Type; }     \
  TDW_NET_RECORD(Type __VA_OPT__(,) __VA_ARGS__)
struct Ready {};
TDW_NET_INTERNAL(Ready);
struct NotReady {};
TDW_NET_INTERNAL(NotReady);
struct AddPlayer {};
TDW_NET_INTERNAL(AddPlayer);
struct Scene {
  std::string sceneName;
  double serverTime = 0;
};
TDW_NET_INTERNAL(Scene, sceneName, serverTime);
struct Spawn {
  uint32_t netId = 0;
  bool isLocalPlayer = false;
  bool isOwner = false;
  std::string prefabId;
  std::string sceneId;
  engine::Vec3 position;
  float rotationZ = 0;
  std::vector<uint8_t> payload;  // the full state of the behaviours
};
TDW_NET_INTERNAL(Spawn, netId, isLocalPlayer, isOwner, prefabId, sceneId, position, rotationZ, payload);
struct ObjectDestroy {
  uint32_t netId = 0;
};
TDW_NET_INTERNAL(ObjectDestroy, netId);
// The object is out of the receiver's interest: its copy goes, the server's stays.
struct ObjectHide {
  uint32_t netId = 0;
};
TDW_NET_INTERNAL(ObjectHide, netId);
struct Ownership {
  uint32_t netId = 0;
  bool isOwner = false;
  bool isLocalPlayer = false;
};
TDW_NET_INTERNAL(Ownership, netId, isOwner, isLocalPlayer);
struct EntityState {
  uint32_t netId = 0;
  std::vector<uint8_t> payload;
};
TDW_NET_INTERNAL(EntityState, netId, payload);
// Server commands and calls to clients: the arguments follow the header to the end.
struct RemoteCallHeader {
  uint32_t netId = 0;
  uint8_t behaviourIndex = 0;
  uint32_t functionId = 0;
};
struct CommandTag {};
struct RpcTag {};
inline constexpr std::string_view NetMessageName(const CommandTag*) { return "tdw.Command"; }
inline constexpr std::string_view NetMessageName(const RpcTag*) { return "tdw.Rpc"; }
struct TimePing {
  double clientTime = 0;
};
TDW_NET_INTERNAL(TimePing, clientTime);
struct TimePong {
  double clientTime = 0;
  double serverTime = 0;
};
TDW_NET_INTERNAL(TimePong, clientTime, serverTime);
#undef TDW_NET_INTERNAL
}  // namespace msg

// Typed-message handlers of one side: one per type, registering again replaces.
class MessageHandlers {
 public:
  enum class Result { Handled, Unknown, Malformed, Unauthenticated };
  using Raw = std::function<void(NetworkConnection&, NetworkReader&)>;

  template <class T> bool Register(std::function<void(NetworkConnection&, const T&)> fn, bool requireAuthentication = true) {
    return RegisterRaw(MessageId<T>(), std::string(MessageName<T>()), requireAuthentication,
                       [fn = std::move(fn)](NetworkConnection& conn, NetworkReader& r) {
                         T m{};
                         if (!Read(r, m) || !r.AtEnd()) {
                           r.Fail();
                           return;
                         }
                         fn(conn, m);
                       });
  }
  template <class T> void Unregister() { handlers_.erase(MessageId<T>()); }
  template <class T> bool Has() const { return handlers_.count(MessageId<T>()) > 0; }
  // False (and nothing changes) when another type already owns the id.
  bool RegisterRaw(uint32_t id, std::string name, bool requireAuthentication, Raw fn);
  // Reads the id and runs the handler. A throwing handler is logged; the message counts
  // as handled so one faulty handler does not cost the peer its connection.
  Result Dispatch(NetworkConnection& conn, std::span<const uint8_t> message);
  void Clear() { handlers_.clear(); }

 private:
  struct Entry {
    std::string name;
    bool requireAuthentication;
    Raw fn;
  };
  std::unordered_map<uint32_t, Entry> handlers_;
};

}  // namespace tdw::net
