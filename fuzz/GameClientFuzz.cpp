// The real game client under a hostile server: a real client world (the game's network
// manager) connected to a raw server, which feeds it spawns of the "Player", state updates
// and client calls for that object. The object's starting state is the spawn a real server
// sent its own player (taken once at start from a real server world with a logged-in
// client). The first byte of an input picks what it is (see Mode); the harness fills in the
// object's net id and the ids of its calls, so the fuzzer spends its time on the arguments
// and the state.
//
// The world is kept from one input to the next and stepped one frame an input. What an input
// changed is put back before the next: the starting state of the behaviours it reached is
// spawned over the object again and the objects it added are removed, through the same
// messages a server would send. A client that dropped the connection connects again, and
// the object is made anew.
//
// Nothing may crash, leak, read out of bounds or grow without bound; bad input only costs
// the server its connection.
//
// Seeds: TDW_FUZZ_WRITE_SEEDS=fuzz/corpus build-fuzz/fuzz/fuzz_game_client -runs=0 writes one
// input per call and the spawn and state messages the real server sent into
// fuzz/corpus/fuzz_game_client, and the commands the real client sent into
// fuzz/corpus/fuzz_game_server.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "GameFuzzRig.h"
#include "net/NetworkClient.h"
#include "net/StateBatch.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::fuzz;

namespace {

enum Mode : uint8_t {
  Raw,    // the rest is one packet from the server
  Spawn,  // a flag byte (local player, owner, which object), then the spawn state
  State,  // a state update of the client's "Player" copy
  Call,   // two bytes pick one of the player's client calls, the rest are its arguments
  ModeCount
};

// The client's copy of the "Player"; spawns may also make a few neighbours after it.
constexpr uint32_t kClientNetId = 50;

// What a real server said to its own logged-in player: the first few of each.
struct Conversation {
  std::vector<uint8_t> spawnPayload;
  std::vector<std::vector<uint8_t>> states, calls;

  void Record(std::span<const uint8_t> packet) {
    ForEachMessage(packet, 1 << 20, [&](std::span<const uint8_t> m) {
      NetworkReader r(m);
      uint32_t id = r.ReadUInt32Fixed();
      if (id == MessageId<msg::Spawn>() || id == MessageId<msg::SpawnShortTag>()) {
        msg::Spawn s;
        const bool read = id == MessageId<msg::Spawn>() ? Read(r, s) : ReadShortSpawn(m.subspan(4), s);
        if (read && s.isLocalPlayer) spawnPayload = s.payload;
      } else if (id == MessageId<msg::EntityState>()) {
        msg::EntityState s;
        if (Read(r, s) && states.size() < 8) states.push_back(s.payload);
      } else if (id == MessageId<msg::EntityStatesTag>()) {
        ForEachMergedState(m.subspan(4), [&](uint32_t, std::span<const uint8_t> payload) {
          if (states.size() < 8) states.emplace_back(payload.begin(), payload.end());
          return true;
        });
      } else if (id == MessageId<msg::RpcTag>()) {
        if (calls.size() < 64) calls.emplace_back(m.begin(), m.end());
      }
      return true;
    });
  }
};

class Harness {
 public:
  Harness() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    // A real server's spawn of its own player and the calls' table, once; the server world
    // goes afterwards, as nothing here talks to it again.
    {
      auto server = std::make_unique<ServerWithPlayer>(dir_.Sub("server"), std::make_shared<MemoryTransport>());
      server->onPacket = [this](std::span<const uint8_t> p) { heard_.Record(p); };
      if (NetworkIdentity* player = server->EnsurePlayer()) {
        server->Step(4);
        calls_ = RemotesOf(*player).calls;
        // The spawn carries only the fields written since the player was made; putting a copy
        // back to it needs every field, so the baseline is the player's state with all of them.
        NetworkWriter entries;
        const auto& behaviours = player->behaviours();
        entries.WriteVarUInt(behaviours.size());
        for (size_t i = 0; i < behaviours.size(); ++i) {
          NetworkWriter one;
          behaviours[i]->WriteEveryField(one);
          entries.WriteByte(static_cast<uint8_t>(i));
          entries.WriteBlob(one.data());
        }
        everyField_ = entries.buffer();
      }
    }
    baseline_.netId = kClientNetId;
    baseline_.isLocalPlayer = baseline_.isOwner = true;
    baseline_.prefabId = "Player";
    baseline_.payload = everyField_.empty() ? heard_.spawnPayload : everyField_;
    baselineFrame_ = Framed(baseline_);
    // Each behaviour's part of it, for putting back only what an input reached.
    NetworkReader r(baseline_.payload);
    uint64_t count = r.ReadVarUInt();
    for (uint64_t i = 0; i < count && r.ok(); ++i) {
      uint8_t index = r.ReadByte();
      auto blob = r.ReadBlob();
      if (r.ok()) baselineEntries_[index].assign(blob.begin(), blob.end());
    }

    engine::WorldOptions co;
    co.name = "client";
    co.noGraphics = true;
    co.persistentDataPath = dir_.Sub("client");
    client_ = std::make_unique<engine::World>(co);
    manager_ = AddManager(*client_, transport_, kRawServerPort);
    rawServer_ = transport_->CreateServer();
    rawServer_->Start("", kRawServerPort);
  }

  ~Harness() {
    rawServer_.reset();
    client_.reset();
  }

  void Run(std::span<const uint8_t> input) {
    if (input.empty() || !EnsurePlayer()) return;
    auto rest = input.subspan(1);
    client().limits.dropPeerOnBadData = DropsOnBadData(input);
    touched_.clear();
    switch (static_cast<Mode>(input[0] % ModeCount)) {
      case Raw:
        Send(rest);
        touchedAll_ = true;
        break;
      case Spawn: {
        if (rest.empty()) break;
        uint8_t flags = rest[0];
        msg::Spawn s;
        s.netId = kClientNetId + (flags >> 2) % 4;
        s.isLocalPlayer = flags & 1;
        s.isOwner = flags & 2;
        s.prefabId = "Player";
        s.payload.assign(rest.begin() + 1, rest.end());
        // Over the player's copy a spawn changes its ownership too, which only the whole
        // starting spawn puts back.
        if (s.netId == kClientNetId) touchedAll_ = true;
        Send(Framed(s));
        break;
      }
      case State:
        Touch(rest);
        Send(Framed(msg::EntityState{kClientNetId, {rest.begin(), rest.end()}}));
        break;
      case Call: {
        size_t k = Pick(rest, calls_.size());
        if (k >= calls_.size()) break;
        touched_.push_back(calls_[k].behaviour);
        Send(RemoteCall(false, kClientNetId, calls_[k].behaviour, calls_[k].fn, rest));
        break;
      }
      case ModeCount: break;
    }
    Reset();
  }

  void WriteSeeds(const std::filesystem::path& out);

 private:
  NetworkClient& client() { return NetworkClient::For(*client_); }

  void Step() {
    t_ += kDt;
    client_->Step(kDt);
    DrainRawServer();
  }

  void DrainRawServer() {
    events_.clear();
    rawServer_->Poll(t_, events_);
    for (auto& e : events_) {
      if (e.type == TransportEvent::Type::Connected) rawConn_ = e.connectionId;
      if (e.type == TransportEvent::Type::Disconnected && e.connectionId == rawConn_) rawConn_ = 0;
      if (e.type == TransportEvent::Type::Data && clientSaid_.size() < 64) clientSaid_.push_back(e.data);
    }
  }

  void Send(std::span<const uint8_t> packet) {
    rawServer_->Send(rawConn_, packet, Channel::Reliable);
    Step();
  }

  bool EnsureConnected() {
    if (rawConn_ && client().isConnected()) return true;
    if (!client().active()) {
      engine::World::Scope scope(*client_);
      manager_->StartClient();
    }
    for (int i = 0; i < 4 && (!rawConn_ || !client().isConnected()); ++i) Step();
    return rawConn_ != 0 && client().isConnected();
  }

  // The client's copy of the player, spawned from the state the real server sent.
  bool EnsurePlayer() {
    if (!EnsureConnected()) return false;
    if (client().FindSpawned(kClientNetId)) return true;
    Send(baselineFrame_);
    return client().FindSpawned(kClientNetId) != nullptr;
  }

  // The behaviours a state payload names, as far as it reads.
  void Touch(std::span<const uint8_t> payload) {
    NetworkReader r(payload);
    uint64_t count = r.ReadVarUInt();
    for (uint64_t i = 0; i < count && r.ok(); ++i) {
      uint8_t index = r.ReadByte();
      r.ReadBlob();
      if (r.ok()) touched_.push_back(index);
    }
  }

  // Puts back what the input changed, through the messages a server would send: the
  // neighbours it spawned go, and the player's copy gets the starting state of the
  // behaviours the input reached (all of them after a raw packet or a spawn over it).
  // Taken in at once by the client's receive pass; the next input's frame runs what they
  // set off.
  void Reset() {
    const bool all = std::exchange(touchedAll_, false);
    if (!rawConn_ || !client().isConnected()) return;
    std::vector<uint8_t> packet;
    for (const auto& [netId, identity] : client().spawned())
      if (netId != kClientNetId) {
        std::vector<uint8_t> m = Framed(msg::ObjectDestroy{netId});
        packet.insert(packet.end(), m.begin(), m.end());
      }
    if (client().FindSpawned(kClientNetId)) {
      if (all) {
        packet.insert(packet.end(), baselineFrame_.begin(), baselineFrame_.end());
      } else if (!touched_.empty()) {
        std::sort(touched_.begin(), touched_.end());
        touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
        NetworkWriter w;
        size_t count = 0;
        for (uint8_t b : touched_) count += baselineEntries_.count(b);
        w.WriteVarUInt(count);
        for (uint8_t b : touched_)
          if (auto it = baselineEntries_.find(b); it != baselineEntries_.end()) {
            w.WriteByte(b);
            w.WriteBlob(it->second);
          }
        msg::Spawn part = baseline_;
        part.payload = w.buffer();
        std::vector<uint8_t> m = Framed(part);
        packet.insert(packet.end(), m.begin(), m.end());
      }
    }
    if (packet.empty()) return;
    rawServer_->Send(rawConn_, packet, Channel::Reliable);
    client().EarlyUpdate();
  }

  ScratchDir dir_{"tdw-fuzz-game-client"};
  Conversation heard_;
  std::vector<Slot> calls_;
  msg::Spawn baseline_;
  std::vector<uint8_t> everyField_;
  std::vector<uint8_t> baselineFrame_;
  std::map<uint8_t, std::vector<uint8_t>> baselineEntries_;
  std::vector<uint8_t> touched_;
  bool touchedAll_ = false;
  std::shared_ptr<MemoryTransport> transport_ = std::make_shared<MemoryTransport>();
  std::unique_ptr<engine::World> client_;
  TidewatchNetworkManager* manager_ = nullptr;
  std::unique_ptr<ServerTransport> rawServer_;
  int rawConn_ = 0;
  double t_ = 0;
  std::vector<TransportEvent> events_;
  std::vector<std::vector<uint8_t>> clientSaid_;
};

void Harness::WriteSeeds(const std::filesystem::path& out) {
  // A little traffic first, so that the client's copy exists and sends its login command.
  EnsurePlayer();
  for (int i = 0; i < 4; ++i) Step();
  const std::filesystem::path clientDir = out / "fuzz_game_client", serverDir = out / "fuzz_game_server";
  std::filesystem::create_directories(clientDir);
  std::filesystem::create_directories(serverDir);
  int n = 0;
  auto write = [&](const std::filesystem::path& dir, const std::string& name, uint8_t mode, std::span<const uint8_t> body) {
    // "Class::Method" as a file name without the colons.
    std::string file = std::to_string(n++) + "-" + name;
    std::replace(file.begin(), file.end(), ':', '.');
    std::ofstream f(dir / file, std::ios::binary);
    auto m = static_cast<char>(mode);
    f.write(&m, 1);
    f.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  };
  auto selector = [](size_t k, std::span<const uint8_t> args) {
    std::vector<uint8_t> b{static_cast<uint8_t>(k & 0xFF), static_cast<uint8_t>(k >> 8)};
    b.insert(b.end(), args.begin(), args.end());
    return b;
  };
  // Every call once, with no arguments (the fuzzer grows them).
  for (size_t k = 0; k < calls_.size(); ++k) write(clientDir, "call-" + calls_[k].name, Call, selector(k, {}));
  // Real arguments: the calls the server made, and the client's own commands (inputs of the
  // server's target, its mode 1).
  auto asCall = [&](std::span<const uint8_t> message, const std::vector<Slot>& slots, auto&& emit) {
    NetworkReader r(message);
    r.ReadUInt32Fixed();
    r.ReadVarUInt32();
    uint8_t b = r.ReadByte();
    uint32_t fn = r.ReadUInt32Fixed();
    if (!r.ok()) return;
    for (size_t k = 0; k < slots.size(); ++k)
      if (slots[k].behaviour == b && slots[k].fn == fn) emit(slots[k].name, selector(k, r.ReadBytes(r.remaining())));
  };
  for (const auto& m : heard_.calls)
    asCall(m, calls_, [&](const std::string& name, const std::vector<uint8_t>& body) { write(clientDir, "sent-" + name, Call, body); });
  if (NetworkIdentity* copy = client().FindSpawned(kClientNetId)) {
    const std::vector<Slot> commands = RemotesOf(*copy).commands;
    for (const auto& packet : clientSaid_)
      ForEachMessage(packet, 1 << 20, [&](std::span<const uint8_t> m) {
        NetworkReader r(m);
        if (r.ReadUInt32Fixed() == MessageId<msg::CommandTag>())
          asCall(m, commands, [&](const std::string& name, const std::vector<uint8_t>& body) { write(serverDir, "sent-" + name, 1, body); });
        return true;
      });
  }
  std::vector<uint8_t> spawn{3};
  spawn.insert(spawn.end(), heard_.spawnPayload.begin(), heard_.spawnPayload.end());
  write(clientDir, "spawn-local-player", Spawn, spawn);
  spawn[0] = 4;
  write(clientDir, "spawn-other-ship", Spawn, spawn);
  for (const auto& p : heard_.states) write(clientDir, "state", State, p);
  write(clientDir, "scene", Raw, Framed(msg::Scene{"Game", 10}));
  write(clientDir, "destroy", Raw, Framed(msg::ObjectDestroy{kClientNetId}));
  write(clientDir, "ownership", Raw, Framed(msg::Ownership{kClientNetId, false, false}));
}

Harness& TheHarness() {
  static Harness h;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  PreferFlatSchedule(argc, argv);
  Harness& h = TheHarness();
  if (const char* out = std::getenv("TDW_FUZZ_WRITE_SEEDS")) h.WriteSeeds(out);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheHarness().Run(std::span<const uint8_t>(data, size));
  return 0;
}
