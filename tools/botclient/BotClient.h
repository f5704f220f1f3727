#pragma once
// One scripted player without a client world: an ENet connection that speaks the game's
// protocol as the client does. It announces itself ready, asks for its ship, logs in on the
// ship with a name and a token once the ship arrives, pings the clock like the client and
// reads everything the server sends, handing each message to a listener. Commands on the
// own ship go out batched, one packet a step.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "botclient/GameProtocol.h"
#include "net/EnetTransport.h"
#include "net/NetworkMessages.h"
#include "net/NetworkReader.h"
#include "net/NetworkWriter.h"
#include "net/Serialization.h"

namespace tdw::bot {

struct BotCounters {
  uint64_t packets = 0;
  uint64_t bytes = 0;
  uint64_t messages = 0;
  uint64_t states = 0;
  uint64_t spawns = 0;
  uint64_t rpcs = 0;
  uint64_t malformed = 0;
  uint64_t clicks = 0;
  // A hunting bot's orders: auto-attacks started on a computer ship, and its times sunk.
  uint64_t attacks = 0;
  uint64_t sunk = 0;
  // Message bytes by kind: state updates split into their headers (message id, object id,
  // entry framing), the movement entries and the other entries; spawns; calls; the rest.
  uint64_t stateHeaderBytes = 0;
  uint64_t movementBytes = 0;
  uint64_t otherStateBytes = 0;
  uint64_t spawnBytes = 0;
  uint64_t callBytes = 0;
  uint64_t otherBytes = 0;

  BotCounters& operator+=(const BotCounters& o);
};

// What a bot hears; each does nothing unless overridden. `now` is the bot's clock.
class BotListener {
 public:
  virtual ~BotListener() = default;
  virtual void OnSpawn(const net::msg::Spawn&, double) {}
  virtual void OnState(const net::msg::EntityState&, double) {}
  // The object left this client: destroyed, or (false) out of its interest.
  virtual void OnGone(uint32_t, bool, double) {}
  // A call to clients: its header, and the reader standing at its arguments.
  virtual void OnRpc(const net::msg::RemoteCallHeader&, net::NetworkReader&, double) {}
  // Any other message: its type id, and the reader standing after it.
  virtual void OnMessage(uint32_t, net::NetworkReader&, double) {}
};

class BotClient {
 public:
  enum class State { Idle, Connecting, WaitingShip, LoggingIn, LoggedIn, Dropped, Failed };

  // `name` and `token` are what the login sends (a website token, or a load-test bot's).
  BotClient(const GameProtocol& protocol, std::string name, std::string token);
  // timeoutMs: how long an unanswered connection lasts (the game client's 10 s by default).
  bool Start(const std::string& host, uint16_t port, double now, uint32_t timeoutMs = 10000);
  // Reads what arrived, answers, sends what is queued. `now` in seconds.
  void Step(double now, BotCounters& counters, BotListener* listener = nullptr);
  void Stop();
  // The next step sends a ping (the server's answer carries its clock) instead of waiting for
  // the interval.
  void RequestPing() { nextPing_ = 0; }

  State state() const { return state_; }
  bool loggedIn() const { return state_ == State::LoggedIn; }
  double startedAt() const { return startedAt_; }
  double loggedInAt() const { return loggedInAt_; }
  // The own ship's network id (0 before it arrived) and the account the login gave it.
  uint32_t shipNetId() const { return netId_; }
  int32_t accountId() const { return accountId_; }
  const std::string& accountName() const { return accountName_; }

  // A server command on the own ship: the behaviour's index, the call's id, its arguments.
  template <class... A> void Command(uint8_t behaviour, uint32_t call, const A&... args) {
    net::NetworkWriter w = CommandHeader(behaviour, call);
    (net::Write(w, args), ...);
    Queue(w);
  }
  // A server command on another object the bot sees, one any sender may command (a scene
  // object such as the auction): its network id, the behaviour's index, the call, its arguments.
  template <class... A> void CommandTo(uint32_t netId, uint8_t behaviour, uint32_t call, const A&... args) {
    net::NetworkWriter w = CommandHeader(netId, behaviour, call);
    (net::Write(w, args), ...);
    Queue(w);
  }
  // From now on keeps the size of every packet received, up to `limit` of them (0: stops
  // keeping); what was kept stays in packetSizes().
  void KeepPacketSizes(size_t limit) { packetSizeLimit_ = limit; }
  const std::vector<uint32_t>& packetSizes() const { return packetSizes_; }
  // Any message, encoded whole (type id first); sent with the next step.
  void Queue(const net::NetworkWriter& message);

 private:
  net::NetworkWriter CommandHeader(uint8_t behaviour, uint32_t call) const { return CommandHeader(netId_, behaviour, call); }
  net::NetworkWriter CommandHeader(uint32_t netId, uint8_t behaviour, uint32_t call) const;
  void OnPacket(std::span<const uint8_t> packet, double now, BotCounters& counters, BotListener* listener);
  void OnMessage(std::span<const uint8_t> message, double now, BotCounters& counters, BotListener* listener);
  // One object's update (alone or one of a merged run); `wireBytes` its share of the message.
  void OnState(const net::msg::EntityState& m, size_t wireBytes, double now, BotCounters& counters,
               BotListener* listener);
  void ReadIdentity(std::span<const uint8_t> blob, bool full, double now);

  const GameProtocol& protocol_;
  std::string name_, token_;
  std::unique_ptr<net::EnetClientTransport> transport_;
  std::vector<net::TransportEvent> events_;
  net::NetworkWriter batch_;
  State state_ = State::Idle;
  uint32_t netId_ = 0;
  int32_t accountId_ = 0;
  std::string accountName_;
  double startedAt_ = 0;
  double loggedInAt_ = 0;
  double nextPing_ = 0;
  // Which entries of each object this bot holds carry movement (for the byte counts).
  std::unordered_map<uint32_t, uint64_t> movementMasks_;
  size_t packetSizeLimit_ = 0;
  std::vector<uint32_t> packetSizes_;
};

}  // namespace tdw::bot
