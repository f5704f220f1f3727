#pragma once
// One light load-test bot: a scripted player (the shared bot client) that logs in with a
// test-bot token, waits for its own ship, clicks a water point now and then and reads
// whatever the server sends, keeping nothing. A hunting bot also sails at the computer
// ships that come into its sight and keeps its auto-attack on the nearest, and asks to sail
// again when it is sunk.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "botclient/BotClient.h"
#include "botclient/GameProtocol.h"
#include "engine/Math.h"

namespace tdw::swarm {

using bot::BotCounters;
using bot::GameProtocol;

class SwarmBot {
 public:
  using State = bot::BotClient::State;

  SwarmBot(int number, const GameProtocol& protocol, uint32_t seed);
  // timeoutMs: how long an unanswered connection lasts (the game client's 10 s by default).
  bool Start(const std::string& host, uint16_t port, double now, uint32_t timeoutMs = 10000) {
    return client_.Start(host, port, now, timeoutMs);
  }
  // Reads what arrived, answers, sends what is due. `now` in seconds.
  void Step(double now, BotCounters& counters);
  void Stop() { client_.Stop(); }
  // Hunts computer ships instead of sailing about (set before Start).
  void Hunt() { hunting_ = true; }

  State state() const { return client_.state(); }
  int number() const { return number_; }
  double loginSeconds() const { return client_.loggedInAt() - client_.startedAt(); }
  bool loggedIn() const { return client_.loggedIn(); }
  // When a hunting bot first started an attack (the swarm's seconds), -1 before its first.
  // Read once the bot's thread has stopped.
  double firstFightAt() const { return firstFightAt_; }
  // Where the bot's account was saved (the spread scenario): its ship sails from there, not
  // from the spawn point the server shows before the login restores the account.
  void SetHome(engine::Vec2 p) {
    position_ = p;
    hasHome_ = true;
  }
  engine::Vec2 position() const { return position_; }
  // The sizes of the packets received while measuring (at most `limit`).
  void KeepPacketSizes(size_t limit) { client_.KeepPacketSizes(limit); }
  const std::vector<uint32_t>& packetSizes() const { return client_.packetSizes(); }

 private:
  // Takes the ship's first position when the bot has no home; for a hunting bot, the
  // computer ships in sight and its own sinking.
  class ShipWatch : public bot::BotListener {
   public:
    explicit ShipWatch(SwarmBot& bot) : bot_(bot) {}
    void OnSpawn(const net::msg::Spawn& m, double) override;
    void OnGone(uint32_t netId, bool destroyed, double) override;
    void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader&, double) override;

   private:
    SwarmBot& bot_;
  };
  void Click(double now, BotCounters& counters);
  void ScheduleClick(double now);
  void HuntStep(double now, BotCounters& counters);

  // A computer ship in sight, where it came into sight (they keep near their patrols).
  struct Prey {
    uint32_t netId;
    engine::Vec2 at;
  };
  // At most this many kept: the nearest of a few is all a hunt needs.
  static constexpr size_t kPreyKept = 16;
  bool hunting_ = false;
  std::vector<Prey> prey_;
  uint32_t target_ = 0;
  bool attacking_ = false;
  int respawnsLeft_ = 0;
  uint64_t sunk_ = 0;  // sinkings heard since the last hunt step counted them
  double nextHunt_ = 0;
  double firstFightAt_ = -1;

  int number_;
  const GameProtocol& protocol_;
  bot::BotClient client_;
  ShipWatch watch_{*this};
  std::mt19937 rng_;
  engine::Vec2 position_;
  bool hasHome_ = false;
  bool clicking_ = false;
  uint16_t moveSeq_ = 0;
  double nextClick_ = 0;
};

}  // namespace tdw::swarm
