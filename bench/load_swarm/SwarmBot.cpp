#include "load_swarm/SwarmBot.h"

#include "game/load_test/LoadTestMode.h"
#include "net/NetworkConnection.h"
#include "net/NetworkMessages.h"
#include "net/NetworkReader.h"
#include "net/Serialization.h"

namespace tdw::swarm {

namespace {
constexpr uint32_t kSpawn = net::MessageId<net::msg::Spawn>();
constexpr uint32_t kEntityState = net::MessageId<net::msg::EntityState>();
constexpr uint32_t kRpc = net::MessageId<net::msg::RpcTag>();
constexpr uint32_t kCommand = net::MessageId<net::msg::CommandTag>();
constexpr double kPingInterval = 2.0;  // as the client's clock sync
constexpr size_t kMaxMessage = net::NetworkLimits{}.maxMessageSize;

template <class T> net::NetworkWriter Encoded(const T& m) {
  net::NetworkWriter w;
  w.WriteUInt32Fixed(net::MessageId<T>());
  net::Write(w, m);
  return w;
}

// The header of a server command on the player object.
net::NetworkWriter Command(uint32_t netId, uint8_t behaviour, uint32_t call) {
  net::NetworkWriter w;
  w.WriteUInt32Fixed(kCommand);
  w.WriteVarUInt(netId);
  w.WriteByte(behaviour);
  w.WriteUInt32Fixed(call);
  return w;
}
}  // namespace

SwarmBot::SwarmBot(int number, const GameProtocol& protocol, uint32_t seed)
    : number_(number), protocol_(protocol), rng_(seed) {}

bool SwarmBot::Start(const std::string& host, uint16_t port, double now, uint32_t timeoutMs) {
  net::EnetSettings s;
  s.timeoutMs = timeoutMs;
  transport_ = std::make_unique<net::EnetClientTransport>(s);
  startedAt_ = now;
  if (!transport_->Connect(host, port)) {
    state_ = State::Failed;
    return false;
  }
  state_ = State::Connecting;
  return true;
}

void SwarmBot::Stop() {
  if (transport_) transport_->Disconnect();
  transport_.reset();
  if (state_ != State::Dropped && state_ != State::Failed) state_ = State::Idle;
}

void SwarmBot::Queue(const net::NetworkWriter& message) {
  batch_.WriteVarUInt(message.size());
  batch_.WriteBytes(message.data());
}

void SwarmBot::Step(double now, BotCounters& counters) {
  if (!transport_) return;
  events_.clear();
  transport_->Poll(now, events_);
  for (auto& ev : events_) {
    switch (ev.type) {
      case net::TransportEvent::Type::Connected:
        if (state_ != State::Connecting) break;
        Queue(Encoded(net::msg::Ready{}));
        Queue(Encoded(net::msg::AddPlayer{}));
        Queue(Encoded(net::msg::TimePing{now}));
        nextPing_ = now + kPingInterval;
        state_ = State::WaitingShip;
        break;
      case net::TransportEvent::Type::Data: OnPacket(ev.data, now, counters); break;
      case net::TransportEvent::Type::Disconnected:
        state_ = State::Dropped;
        transport_.reset();
        return;
    }
  }
  if (state_ != State::Connecting && now >= nextPing_) {
    Queue(Encoded(net::msg::TimePing{now}));
    nextPing_ = now + kPingInterval;
  }
  if (state_ == State::Sailing && now >= nextClick_) Click(now, counters);
  if (batch_.size() > 0) {
    transport_->Send(batch_.data(), net::Channel::Reliable);
    batch_.Reset();
  }
  // Acknowledgements go out now, not at the next service.
  transport_->Flush();
}

void SwarmBot::OnPacket(std::span<const uint8_t> packet, double now, BotCounters& counters) {
  ++counters.packets;
  counters.bytes += packet.size();
  bool framed = net::ForEachMessage(packet, kMaxMessage, [&](std::span<const uint8_t> m) {
    OnMessage(m, now, counters);
    return true;
  });
  if (!framed) ++counters.malformed;
}

void SwarmBot::OnMessage(std::span<const uint8_t> message, double now, BotCounters& counters) {
  ++counters.messages;
  net::NetworkReader r(message);
  const uint32_t id = r.ReadUInt32Fixed();
  if (id == kEntityState) {
    ++counters.states;
    net::msg::EntityState m;
    if (!net::Read(r, m) || !r.AtEnd()) {
      ++counters.malformed;
      return;
    }
    // The entries: how many, then each behaviour's index and its changes.
    net::NetworkReader e(m.payload);
    const uint64_t count = e.ReadVarUInt();
    for (uint64_t i = 0; i < count && e.ok(); ++i) {
      const uint8_t index = e.ReadByte();
      (void)e.ReadBlob();
      // The login's name and account id are the identity's first changes after the command.
      if (state_ == State::LoggingIn && m.netId == netId_ && index == protocol_.player().identityIndex) {
        state_ = State::Sailing;
        loggedInAt_ = now;
        ScheduleClick(now);
      }
    }
    if (!e.ok() || !e.AtEnd()) ++counters.malformed;
  } else if (id == kSpawn) {
    ++counters.spawns;
    net::msg::Spawn m;
    if (!net::Read(r, m) || !r.AtEnd()) {
      ++counters.malformed;
      return;
    }
    if (m.isLocalPlayer && state_ == State::WaitingShip) {
      netId_ = m.netId;
      if (!hasHome_) position_ = m.position.xy();
      auto login = Command(netId_, protocol_.player().identityIndex, protocol_.player().loginCall);
      net::Write(login, std::string("bot") + std::to_string(number_));
      net::Write(login, std::string(LoadTestMode::BotTokenPrefix) + std::to_string(number_));
      Queue(login);
      loginSentAt_ = now;
      state_ = State::LoggingIn;
    }
  } else if (id == kRpc) {
    ++counters.rpcs;
    (void)r.ReadVarUInt32();
    (void)r.ReadByte();
    (void)r.ReadUInt32Fixed();
    if (!r.ok()) ++counters.malformed;
  }
}

void SwarmBot::ScheduleClick(double now) {
  std::uniform_real_distribution<double> wait(2.0, 5.0);
  nextClick_ = now + wait(rng_);
}

void SwarmBot::Click(double now, BotCounters& counters) {
  const engine::Vec2 target = protocol_.ClickTarget(position_, rng_);
  auto move = Command(netId_, protocol_.player().moverIndex, protocol_.player().moveCall);
  net::Write(move, engine::Vec3{target.x, target.y, 0});
  net::Write(move, position_);
  net::Write(move, ++moveSeq_);
  Queue(move);
  ++counters.clicks;
  // Ships are slower than clicks; the next one starts somewhere along this course.
  position_ = position_ + (target - position_) * 0.5f;
  ScheduleClick(now);
}

}  // namespace tdw::swarm
