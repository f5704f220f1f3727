/*
 * Drives one connection from Start through repeated Step calls until Stop or a disconnect. Step
 * polls the transport, and each data packet passes through OnPacket, OnMessage and, for object
 * updates, OnState, which count its bytes before the listener hears of it. Replies made on the way
 * gather in batch_ and leave at the end of the same Step. The login advances on received messages:
 * the local player's spawn triggers the login command, and a later identity update with a nonzero
 * account id completes it.
 */
#include "botclient/BotClient.h"

#include "botclient/WireFields.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/NetworkConnection.h"
#include "net/StateBatch.h"

namespace tdw::bot {

namespace {
constexpr uint32_t kSpawn = net::MessageId<net::msg::Spawn>();
constexpr uint32_t kEntityState = net::MessageId<net::msg::EntityState>();
constexpr uint32_t kEntityStates = net::MessageId<net::msg::EntityStatesTag>();
constexpr uint32_t kSpawnShort = net::MessageId<net::msg::SpawnShortTag>();
constexpr uint32_t kDestroy = net::MessageId<net::msg::ObjectDestroy>();
constexpr uint32_t kHide = net::MessageId<net::msg::ObjectHide>();
constexpr uint32_t kRpc = net::MessageId<net::msg::RpcTag>();
constexpr uint32_t kCommand = net::MessageId<net::msg::CommandTag>();
constexpr double kPingInterval = 2.0;  // as the client's clock sync
constexpr size_t kMaxMessage = net::NetworkLimits{}.maxMessageSize;
// Whether the message being read carried its type id on the wire (set per message).
thread_local bool tTypeIdOnWire = true;

// Puts the fixed four-byte type id ahead of the body, the same layout OnMessage expects when it
// reads the id first.
template <class T> net::NetworkWriter Encoded(const T& m) {
  net::NetworkWriter w;
  w.WriteUInt32Fixed(net::MessageId<T>());
  net::Write(w, m);
  return w;
}

using IdentityFields = Fields<&PlayerIdentityOnline::playerName, &PlayerIdentityOnline::playerId>;
}  // namespace

BotClient::BotClient(const GameProtocol& protocol, std::string name, std::string token)
    : protocol_(protocol), name_(std::move(name)), token_(std::move(token)) {}

bool BotClient::Start(const std::string& host, uint16_t port, double now, uint32_t timeoutMs) {
  net::EnetSettings s;
  s.timeoutMs = timeoutMs;
  transport_ = std::make_unique<net::EnetClientTransport>(s);
  startedAt_ = now;
  netId_ = 0;
  accountId_ = 0;
  accountName_.clear();
  // Clears whatever was queued before this call, so a new connection doesn't begin with messages
  // meant for the previous one.
  batch_.Reset();
  if (!transport_->Connect(host, port)) {
    state_ = State::Failed;
    return false;
  }
  state_ = State::Connecting;
  return true;
}

void BotClient::Stop() {
  if (transport_) {
    transport_->Disconnect();
    // The farewell goes out now: the server sees the player leave instead of a timeout.
    transport_->Flush();
  }
  transport_.reset();
  // Dropped and Failed survive Stop, so a caller can still tell how the connection ended.
  if (state_ != State::Dropped && state_ != State::Failed) state_ = State::Idle;
}

// The order and widths are the wire format: type id, object id, behaviour index, call id. The
// callers append the arguments after it.
net::NetworkWriter BotClient::CommandHeader(uint32_t netId, uint8_t behaviour, uint32_t call) const {
  net::NetworkWriter w;
  w.WriteUInt32Fixed(kCommand);
  w.WriteVarUInt(netId);
  w.WriteByte(behaviour);
  w.WriteUInt32Fixed(call);
  return w;
}

// Each message is preceded by its length, so several can share a packet: messages of 6 and 9 bytes
// become 6, its bytes, 9, its bytes. Nothing is sent until Step.
void BotClient::Queue(const net::NetworkWriter& message) {
  batch_.WriteVarUInt(message.size());
  batch_.WriteBytes(message.data());
}

void BotClient::Step(double now, BotCounters& counters, BotListener* listener) {
  if (!transport_) return;
  events_.clear();
  transport_->Poll(now, events_);
  for (auto& ev : events_) {
    switch (ev.type) {
      case net::TransportEvent::Type::Connected:
        // Outside Connecting the event is ignored, so the opening messages are queued once for
        // each Start.
        if (state_ != State::Connecting) break;
        Queue(Encoded(net::msg::Ready{}));
        Queue(Encoded(net::msg::AddPlayer{}));
        Queue(Encoded(net::msg::TimePing{now}));
        nextPing_ = now + kPingInterval;
        state_ = State::WaitingShip;
        break;
      case net::TransportEvent::Type::Data: OnPacket(ev.data, now, counters, listener); break;
      case net::TransportEvent::Type::Disconnected:
        state_ = State::Dropped;
        transport_.reset();
        // Leaves at once because the code after the loop uses the transport, which is now gone.
        // Events still in the list are not handled.
        return;
    }
  }
  // RequestPing sets nextPing_ to 0, which makes this true at the next step for any clock that
  // isn't negative.
  if (state_ != State::Connecting && now >= nextPing_) {
    Queue(Encoded(net::msg::TimePing{now}));
    nextPing_ = now + kPingInterval;
  }
  if (batch_.size() > 0) {
    transport_->Send(batch_.data(), net::Channel::Reliable);
    batch_.Reset();
  }
  // Acknowledgements go out now, not at the next service.
  transport_->Flush();
}

void BotClient::OnPacket(std::span<const uint8_t> packet, double now, BotCounters& counters, BotListener* listener) {
  ++counters.packets;
  counters.bytes += packet.size();
  if (packetSizes_.size() < packetSizeLimit_) packetSizes_.push_back(static_cast<uint32_t>(packet.size()));
  bool framed = net::ForEachMessage(packet, kMaxMessage, [&](std::span<const uint8_t> m) {
    // Must be set before OnMessage, which uses it to charge the type id's bytes to a merged run.
    tTypeIdOnWire = net::TypeIdOnWire(packet, m);
    OnMessage(m, now, counters, listener);
    return true;
  });
  if (!framed) ++counters.malformed;
}

void BotClient::ReadIdentity(std::span<const uint8_t> blob, bool full, double now) {
  IdentityFields::Values v;
  if (!IdentityFields::Read(blob, full, v)) return;
  // A field the update didn't carry is empty and leaves the stored value as it was.
  if (auto& name = std::get<0>(v)) accountName_ = *name;
  // The login ends when the server has proved the token and given the ship its account.
  if (auto& id = std::get<1>(v); id && *id != 0) {
    accountId_ = *id;
    if (state_ == State::LoggingIn) {
      state_ = State::LoggedIn;
      loggedInAt_ = now;
    }
  }
}

void BotClient::OnMessage(std::span<const uint8_t> message, double now, BotCounters& counters, BotListener* listener) {
  ++counters.messages;
  net::NetworkReader r(message);
  const uint32_t id = r.ReadUInt32Fixed();
  if (id == kEntityState) {
    net::msg::EntityState m;
    // OnState normally counts the update; this path never reaches it, so the count is made here.
    if (!net::Read(r, m) || !r.AtEnd()) {
      ++counters.states;
      ++counters.malformed;
      return;
    }
    OnState(m, message.size(), now, counters, listener);
  } else if (id == kEntityStates) {
    // A run of updates in one message: its type id, when it was sent, counts with the first.
    net::msg::EntityState m;
    // With the id on the wire, a run whose updates take 20 and 15 bytes is charged as 24 and 15.
    // Without it, as 20 and 15.
    size_t first = tTypeIdOnWire ? 4 : 0;
    const bool read =
        net::ForEachMergedState(message.subspan(4), [&](uint32_t netId, std::span<const uint8_t> payload, size_t wire) {
          m.netId = netId;
          m.payload.assign(payload.begin(), payload.end());
          OnState(m, first + wire, now, counters, listener);
          first = 0;
          return true;
        });
    if (!read) ++counters.malformed;
  } else if (id == kSpawn || id == kSpawnShort) {
    ++counters.spawns;
    counters.spawnBytes += message.size();
    net::msg::Spawn m;
    // The short form is parsed from the bytes after the four-byte type id, while the full form
    // continues with the reader already past it.
    const bool read = id == kSpawn ? net::Read(r, m) && r.AtEnd() : net::ReadShortSpawn(message.subspan(4), m);
    if (!read) {
      ++counters.malformed;
      return;
    }
    const TemplateInfo* kind = protocol_.Template(m.prefabId);
    // An unknown prefab gets an empty mask, so its entries all count as other state bytes.
    movementMasks_[m.netId] = kind ? kind->movementMask : 0;
    // The state check keeps a repeated spawn of the own ship from sending a second login. netId_
    // has to be set before Command, which addresses the ship by it.
    if (m.isLocalPlayer && state_ == State::WaitingShip) {
      netId_ = m.netId;
      Command(protocol_.player().identityIndex, protocol_.player().loginCall, name_, token_);
      state_ = State::LoggingIn;
    }
    if (listener) listener->OnSpawn(m, now);
  } else if (id == kDestroy || id == kHide) {
    // Hide is read with the same layout as destroy; the listener tells them apart by the flag,
    // true for destroy.
    net::msg::ObjectDestroy m;
    if (!net::Read(r, m) || !r.AtEnd()) {
      ++counters.malformed;
      return;
    }
    counters.otherBytes += message.size();
    movementMasks_.erase(m.netId);
    if (listener) listener->OnGone(m.netId, id == kDestroy, now);
  } else if (id == kRpc) {
    ++counters.rpcs;
    counters.callBytes += message.size();
    net::msg::RemoteCallHeader h;
    h.netId = r.ReadVarUInt32();
    h.behaviourIndex = r.ReadByte();
    h.functionId = r.ReadUInt32Fixed();
    // One check covers the three reads above, before the listener is given the reader for the
    // arguments.
    if (!r.ok()) {
      ++counters.malformed;
      return;
    }
    if (listener) listener->OnRpc(h, r, now);
  } else {
    counters.otherBytes += message.size();
    if (listener) listener->OnMessage(id, r, now);
  }
}

// Splits an update's bytes into movement, other entries and headers. For 30 wire bytes with a
// movement entry of 12 and another of 8, the header share is 30 - 20 = 10.
void BotClient::OnState(const net::msg::EntityState& m, size_t wireBytes, double now, BotCounters& counters,
                        BotListener* listener) {
  ++counters.states;
  const auto mask = movementMasks_.find(m.netId);
  const uint64_t movement = mask == movementMasks_.end() ? 0 : mask->second;
  uint64_t entryBytes = 0;
  const bool framed = ForEachEntry(m.payload, [&](uint8_t index, std::span<const uint8_t> blob) {
    // Runs before the listener is called, so a listener hearing of the update that ends the login
    // already sees LoggedIn.
    if (m.netId == netId_ && index == protocol_.player().identityIndex) ReadIdentity(blob, false, now);
    entryBytes += blob.size();
    (index < 64 && ((movement >> index) & 1u) ? counters.movementBytes : counters.otherStateBytes) += blob.size();
  });
  // What the entries don't account for is header: ids and framing, plus the type id where it was
  // charged to this update.
  counters.stateHeaderBytes += wireBytes - entryBytes;
  if (!framed) ++counters.malformed;
  if (listener) listener->OnState(m, now);
}

// Adds field by field, so a counter added to the struct must be added here too or totals over
// several bots will miss it.
BotCounters& BotCounters::operator+=(const BotCounters& o) {
  packets += o.packets;
  bytes += o.bytes;
  messages += o.messages;
  states += o.states;
  spawns += o.spawns;
  rpcs += o.rpcs;
  malformed += o.malformed;
  clicks += o.clicks;
  attacks += o.attacks;
  sunk += o.sunk;
  stateHeaderBytes += o.stateHeaderBytes;
  movementBytes += o.movementBytes;
  otherStateBytes += o.otherStateBytes;
  spawnBytes += o.spawnBytes;
  callBytes += o.callBytes;
  otherBytes += o.otherBytes;
  return *this;
}

}  // namespace tdw::bot
