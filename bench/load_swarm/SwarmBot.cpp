#include "load_swarm/SwarmBot.h"

#include <algorithm>
#include <utility>

#include "game/load_test/LoadTestMode.h"
#include "net/StableHash.h"

namespace tdw::swarm {

namespace {
constexpr uint32_t kStartAttack = net::RemoteCallId("PlayerCombatOnline", "CmdStartAutoAttack");
constexpr uint32_t kRespawn = net::RemoteCallId("PlayerStatsOnline", "CmdRequestRespawn");
constexpr uint32_t kDeathPanel = net::RemoteCallId("PlayerStatsOnline", "TargetShowDeathPanel");
// Inside the cannons' reach and the computer ship's.
constexpr float kAttackDistance = 6.0f;
// Between two orders of a hunt: a player's clicks in a fight.
constexpr double kHuntOrderSeconds = 0.8;
}  // namespace

SwarmBot::SwarmBot(int number, const GameProtocol& protocol, uint32_t seed)
    : number_(number),
      protocol_(protocol),
      client_(protocol, std::string("bot") + std::to_string(number),
              std::string(LoadTestMode::BotTokenPrefix) + std::to_string(number)),
      rng_(seed) {}

void SwarmBot::ShipWatch::OnSpawn(const net::msg::Spawn& m, double) {
  if (m.isLocalPlayer && !bot_.hasHome_) bot_.position_ = m.position.xy();
  if (!bot_.hunting_ || m.isLocalPlayer) return;
  const bot::TemplateInfo* info = bot_.protocol_.Template(m.prefabId);
  if (!info || info->kind != bot::ObjectKind::ComputerShip) return;
  auto& prey = bot_.prey_;
  for (Prey& p : prey)
    if (p.netId == m.netId) {
      p.at = m.position.xy();
      return;
    }
  if (prey.size() < kPreyKept) prey.push_back({m.netId, m.position.xy()});
}

void SwarmBot::ShipWatch::OnGone(uint32_t netId, bool, double) {
  if (!bot_.hunting_) return;
  std::erase_if(bot_.prey_, [&](const Prey& p) { return p.netId == netId; });
  if (bot_.target_ == netId) bot_.target_ = 0, bot_.attacking_ = false;
}

void SwarmBot::ShipWatch::OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader&, double) {
  // Sunk: the player presses the death panel's button (a few times, as the first may come
  // before the server lets it sail again).
  if (bot_.hunting_ && h.functionId == kDeathPanel) {
    if (bot_.respawnsLeft_ == 0) ++bot_.sunk_;
    bot_.respawnsLeft_ = 3;
    bot_.target_ = 0;
    bot_.attacking_ = false;
  }
}

void SwarmBot::Step(double now, BotCounters& counters) {
  client_.Step(now, counters, &watch_);
  if (!client_.loggedIn()) return;
  if (hunting_ && (respawnsLeft_ > 0 || !prey_.empty())) {
    if (now >= nextHunt_) HuntStep(now, counters);
    return;
  }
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

namespace tdw::swarm {

void SwarmBot::HuntStep(double now, BotCounters& counters) {
  nextHunt_ = now + kHuntOrderSeconds;
  counters.sunk += std::exchange(sunk_, 0);
  const auto& layout = protocol_.Template("Player")->layout;
  if (respawnsLeft_ > 0) {
    --respawnsLeft_;
    client_.Command(static_cast<uint8_t>(layout.IndexOf("PlayerStatsOnline")), kRespawn);
    nextHunt_ = now + 2;
    return;
  }
  // The nearest computer ship in sight.
  const Prey* best = nullptr;
  for (const Prey& p : prey_)
    if (!best || engine::Vec2::Distance(p.at, position_) < engine::Vec2::Distance(best->at, position_)) best = &p;
  if (!best) return;
  if (best->netId != target_) target_ = best->netId, attacking_ = false;
  const float d = engine::Vec2::Distance(best->at, position_);
  if (d > kAttackDistance) {
    // Sails to within reach on the near side; the bot's idea of its place follows the order.
    const engine::Vec2 to = best->at + (position_ - best->at) * (kAttackDistance * 0.6f / d);
    client_.Command(protocol_.player().moverIndex, protocol_.player().moveCall, engine::Vec3{to.x, to.y, 0}, position_,
                    ++moveSeq_);
    ++counters.clicks;
    position_ = to;
  } else if (!attacking_) {
    client_.Command(static_cast<uint8_t>(layout.IndexOf("PlayerCombatOnline")), kStartAttack, target_);
    attacking_ = true;
    if (firstFightAt_ < 0) firstFightAt_ = now;
    ++counters.attacks;
  }
}

}  // namespace tdw::swarm
