#include "load_swarm/SwarmBot.h"

#include "game/load_test/LoadTestMode.h"

namespace tdw::swarm {

SwarmBot::SwarmBot(int number, const GameProtocol& protocol, uint32_t seed)
    : number_(number),
      protocol_(protocol),
      client_(protocol, std::string("bot") + std::to_string(number),
              std::string(LoadTestMode::BotTokenPrefix) + std::to_string(number)),
      rng_(seed) {}

void SwarmBot::ShipWatch::OnSpawn(const net::msg::Spawn& m, double) {
  if (m.isLocalPlayer && !bot_.hasHome_) bot_.position_ = m.position.xy();
}

void SwarmBot::Step(double now, BotCounters& counters) {
  client_.Step(now, counters, &watch_);
  if (!client_.loggedIn()) return;
  if (!clicking_) {
    clicking_ = true;
    ScheduleClick(now);
  } else if (now >= nextClick_) {
    Click(now, counters);
  }
}

void SwarmBot::ScheduleClick(double now) {
  std::uniform_real_distribution<double> wait(2.0, 5.0);
  nextClick_ = now + wait(rng_);
}

void SwarmBot::Click(double now, BotCounters& counters) {
  const engine::Vec2 target = protocol_.ClickTarget(position_, rng_);
  client_.Command(protocol_.player().moverIndex, protocol_.player().moveCall, engine::Vec3{target.x, target.y, 0},
                  position_, ++moveSeq_);
  ++counters.clicks;
  // Ships are slower than clicks; the next one starts somewhere along this course.
  position_ = position_ + (target - position_) * 0.5f;
  ScheduleClick(now);
}

}  // namespace tdw::swarm
