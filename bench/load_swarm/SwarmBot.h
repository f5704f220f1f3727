#pragma once
// One light test bot: an ENet connection and the few messages a player sends. It logs in
// with a test-bot token, waits for its own ship, clicks a water point now and then,
// pings the clock like the client and decodes whatever the server sends, keeping nothing.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "load_swarm/GameProtocol.h"
#include "net/EnetTransport.h"
#include "net/NetworkWriter.h"

namespace tdw::swarm {

struct BotCounters {
  uint64_t packets = 0;
  uint64_t bytes = 0;
  uint64_t messages = 0;
  uint64_t states = 0;
  uint64_t spawns = 0;
  uint64_t rpcs = 0;
  uint64_t malformed = 0;
  uint64_t clicks = 0;
};

class SwarmBot {
 public:
  enum class State { Idle, Connecting, WaitingShip, LoggingIn, Sailing, Dropped, Failed };

  SwarmBot(int number, const GameProtocol& protocol, uint32_t seed);
  // timeoutMs: how long an unanswered connection lasts (the game client's 10 s by default).
  bool Start(const std::string& host, uint16_t port, double now, uint32_t timeoutMs = 10000);
  // Reads what arrived, answers, sends what is due. `now` in seconds.
  void Step(double now, BotCounters& counters);
  void Stop();

  State state() const { return state_; }
  int number() const { return number_; }
  double loginSeconds() const { return loggedInAt_ - startedAt_; }
  bool loggedIn() const { return state_ == State::Sailing; }
  // Where the bot's account was saved (the spread scenario): its ship sails from there, not
  // from the spawn point the server shows before the login restores the account.
  void SetHome(engine::Vec2 p) {
    position_ = p;
    hasHome_ = true;
  }
  engine::Vec2 position() const { return position_; }

 private:
  void OnPacket(std::span<const uint8_t> packet, double now, BotCounters& counters);
  void OnMessage(std::span<const uint8_t> message, double now, BotCounters& counters);
  void Queue(const net::NetworkWriter& message);
  void Click(double now, BotCounters& counters);
  void ScheduleClick(double now);

  int number_;
  const GameProtocol& protocol_;
  std::mt19937 rng_;
  std::unique_ptr<net::EnetClientTransport> transport_;
  std::vector<net::TransportEvent> events_;
  net::NetworkWriter batch_;
  State state_ = State::Idle;
  uint32_t netId_ = 0;
  engine::Vec2 position_;
  bool hasHome_ = false;
  uint16_t moveSeq_ = 0;
  double startedAt_ = 0;
  double loggedInAt_ = 0;
  double loginSentAt_ = 0;
  double nextPing_ = 0;
  double nextClick_ = 0;
};

}  // namespace tdw::swarm
