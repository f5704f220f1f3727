// The real game under hostile peers, on both ends of the in-memory transport:
//   - a real server world (the game's network manager, the "Player" template) with a raw
//     client that has asked for its ship and logged in as one fixed account, so that every
//     input finds a live, logged-in player object to aim its commands at;
//   - a real client world (the same manager) connected to a raw server, which feeds it
//     spawns of the "Player", state updates and client calls for that object.
// The first byte of an input picks what it is (see Mode); the harness fills in what an
// attacker would have learnt from the conversation (the player's net id, the ids of its
// remote calls), so the fuzzer spends its time on the arguments and the state.
//
// Nothing may crash, leak, read out of bounds or grow without bound; bad input only costs
// the sender its connection, and the harness reconnects.
//
// Seeds: TDW_FUZZ_WRITE_SEEDS=fuzz/corpus/fuzz_game_net build-fuzz/fuzz/fuzz_game_net -runs=0
// writes one input per remote call and the spawn and state messages the real server sent.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkClient.h"
#include "net/NetworkConnection.h"
#include "net/NetworkMessages.h"
#include "net/NetworkServer.h"

using namespace tdw;
using namespace tdw::net;

namespace {

enum Mode : uint8_t {
  ServerRaw,      // the rest is one packet from the logged-in client
  ServerCommand,  // two bytes pick one of the player's commands, the rest are its arguments
  ClientRaw,      // the rest is one packet from the server
  ClientSpawn,    // a flag byte (local player, owner, which object), then the spawn state
  ClientState,    // a state update of the client's "Player" copy
  ClientCall,     // two bytes pick one of the player's client calls, the rest are its arguments
  ModeCount
};

// The account every login of the raw client uses: a reconnect then takes over the ship the
// last connection left at sea instead of adding one more.
constexpr int kAccountId = 424242;
constexpr uint16_t kServerPort = 7777;
constexpr uint16_t kRawServerPort = 7778;
// The client's copy of the "Player"; spawns may also make a few neighbours after it.
constexpr uint32_t kClientNetId = 50;
constexpr double kDt = 1.0 / 30;

std::vector<uint8_t> Frame(std::span<const uint8_t> message) {
  NetworkWriter w;
  w.WriteVarUInt(message.size());
  w.WriteBytes(message);
  return w.buffer();
}

template <class T> std::vector<uint8_t> Framed(const T& msg) { return Frame(EncodeMessage(msg)); }

std::vector<uint8_t> RemoteCall(bool command, uint32_t netId, uint8_t behaviour, uint32_t fn,
                                std::span<const uint8_t> args) {
  NetworkWriter w;
  w.WriteUInt32Fixed(command ? MessageId<msg::CommandTag>() : MessageId<msg::RpcTag>());
  w.WriteVarUInt(netId);
  w.WriteByte(behaviour);
  w.WriteUInt32Fixed(fn);
  w.WriteBytes(args);
  return Frame(w.data());
}

struct Slot {
  uint8_t behaviour;
  uint32_t fn;
  std::string name;
};

engine::GameObject* AddManager(engine::World& w, std::shared_ptr<Transport> transport, uint16_t port,
                               TidewatchNetworkManager** out) {
  engine::World::Scope scope(w);
  auto* g = w.CreateObject("NetworkManager");
  auto* m = g->AddComponent<TidewatchNetworkManager>();
  m->transport = std::move(transport);
  m->playerPrefab = "Player";
  m->networkAddress = "server";
  m->port = port;
  *out = m;
  return g;
}

class Harness {
 public:
  Harness() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    dir_ = std::filesystem::temp_directory_path() / ("tdw-fuzz-game-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "server");
    std::filesystem::create_directories(dir_ / "client");

    engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = dir_ / "server";
    // Nothing answers there: the raw client logs in without the website.
    so.args = engine::CommandLine({"-batchmode", "-website", "http://127.0.0.1:9/"});
    server_ = std::make_unique<engine::World>(so);
    AddManager(*server_, transport_, kServerPort, &serverManager_);
    {
      engine::World::Scope scope(*server_);
      serverManager_->StartServer();
    }

    engine::WorldOptions co;
    co.name = "client";
    co.noGraphics = true;
    co.persistentDataPath = dir_ / "client";
    client_ = std::make_unique<engine::World>(co);
    AddManager(*client_, transport_, kRawServerPort, &clientManager_);
    rawServer_ = transport_->CreateServer();
    rawServer_->Start("", kRawServerPort);

    if (NetworkIdentity* player = EnsureServerPlayer()) {
      // A behaviour's index on the wire is its place on the object.
      const auto& behaviours = player->behaviours();
      for (size_t i = 0; i < behaviours.size(); ++i)
        for (size_t k = 0; k < behaviours[i]->RemoteCount(); ++k) {
          const RemoteSlot& s = behaviours[i]->RemoteAt(k);
          (s.kind == RemoteKind::Command ? commands_ : calls_)
              .push_back({static_cast<uint8_t>(i), s.id, std::string(behaviours[i]->NetClassName()) + "::" + s.name});
        }
    }
  }

  ~Harness() {
    rawClient_.reset();
    rawServer_.reset();
    client_.reset();
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void Run(std::span<const uint8_t> input) {
    if (input.empty()) return;
    Mode mode = static_cast<Mode>(input[0] % ModeCount);
    auto rest = input.subspan(1);
    switch (mode) {
      case ServerRaw: ToServer(rest); break;
      case ServerCommand: ServerCall(rest); break;
      case ClientRaw: ToClient(rest); break;
      case ClientSpawn: SpawnOnClient(rest); break;
      case ClientState: StateOnClient(rest); break;
      case ClientCall: CallOnClient(rest); break;
      case ModeCount: break;
    }
  }

  void WriteSeeds(const std::filesystem::path& out);

 private:
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      t_ += kDt;
      server_->Step(kDt);
      client_->Step(kDt);
      DrainRawClient();
      DrainRawServer();
    }
  }

  void DrainRawClient() {
    if (!rawClient_) return;
    events_.clear();
    rawClient_->Poll(t_, events_);
    for (auto& e : events_) {
      if (e.type == TransportEvent::Type::Connected) rawClientUp_ = true;
      if (e.type == TransportEvent::Type::Disconnected) {
        rawClient_.reset();
        rawClientUp_ = false;
        return;
      }
      if (e.type == TransportEvent::Type::Data) Record(e.data);
    }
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

  // What the server sent its own player: the spawn state and state updates become the
  // client side's seeds and its copy's starting state.
  void Record(std::span<const uint8_t> packet) {
    ForEachMessage(packet, 1 << 20, [&](std::span<const uint8_t> m) {
      NetworkReader r(m);
      uint32_t id = r.ReadUInt32Fixed();
      if (id == MessageId<msg::Spawn>()) {
        msg::Spawn s;
        if (Read(r, s) && s.isLocalPlayer) spawnPayload_ = s.payload;
      } else if (id == MessageId<msg::EntityState>()) {
        msg::EntityState s;
        if (Read(r, s) && statePayloads_.size() < 8) statePayloads_.push_back(s.payload);
      } else if (id == MessageId<msg::RpcTag>()) {
        if (serverCalls_.size() < 64) serverCalls_.emplace_back(m.begin(), m.end());
      }
      return true;
    });
  }

  NetworkIdentity* ServerPlayer() const {
    for (const auto& [id, c] : NetworkServer::For(*server_).connections())
      if (c->isConnected() && !c->isLocal() && c->identity()) return c->identity();
    return nullptr;
  }

  // A raw client with a logged-in ship on the server; reconnects after a drop.
  NetworkIdentity* EnsureServerPlayer() {
    if (rawClient_) {
      if (NetworkIdentity* p = ServerPlayer()) return p;
    }
    rawClient_ = transport_->CreateClient();
    rawClientUp_ = false;
    if (!rawClient_->Connect("server", kServerPort)) return nullptr;
    for (int i = 0; i < 4 && !rawClientUp_; ++i) Step(1);
    if (!rawClient_) return nullptr;
    std::vector<uint8_t> hello = Framed(msg::Ready{});
    std::vector<uint8_t> add = Framed(msg::AddPlayer{});
    hello.insert(hello.end(), add.begin(), add.end());
    rawClient_->Send(hello, Channel::Reliable);
    Step(2);
    NetworkIdentity* player = ServerPlayer();
    if (!player) return nullptr;
    {
      engine::World::Scope scope(*server_);
      if (auto* login = player->Owner()->GetComponent<PlayerIdentityOnline>()) login->ServerLoginDemoShip("Fuzzer", kAccountId);
    }
    Step(2);
    return ServerPlayer();
  }

  void SendToServer(std::span<const uint8_t> packet) {
    if (!rawClient_) return;
    rawClient_->Send(packet, Channel::Reliable);
    Step(2);
  }

  void ToServer(std::span<const uint8_t> packet) {
    if (EnsureServerPlayer()) SendToServer(packet);
  }

  static size_t Pick(std::span<const uint8_t>& rest, size_t count) {
    if (rest.size() < 2 || count == 0) return count;
    size_t v = (static_cast<size_t>(rest[0]) | static_cast<size_t>(rest[1]) << 8) % count;
    rest = rest.subspan(2);
    return v;
  }

  void ServerCall(std::span<const uint8_t> rest) {
    size_t k = Pick(rest, commands_.size());
    if (k >= commands_.size()) return;
    NetworkIdentity* player = EnsureServerPlayer();
    if (!player) return;
    SendToServer(RemoteCall(true, player->netId(), commands_[k].behaviour, commands_[k].fn, rest));
  }

  bool EnsureClient() {
    NetworkClient& c = NetworkClient::For(*client_);
    if (!c.active()) {
      engine::World::Scope scope(*client_);
      clientManager_->StartClient();
    }
    for (int i = 0; i < 4 && (!rawConn_ || !c.isConnected()); ++i) Step(1);
    return rawConn_ != 0 && c.isConnected();
  }

  void SendToClient(std::span<const uint8_t> packet) {
    rawServer_->Send(rawConn_, packet, Channel::Reliable);
    Step(1);
  }

  // The client's copy of the player, spawned from the state the real server sent.
  bool EnsureClientPlayer() {
    if (!EnsureClient()) return false;
    NetworkClient& c = NetworkClient::For(*client_);
    if (c.FindSpawned(kClientNetId)) return true;
    msg::Spawn s;
    s.netId = kClientNetId;
    s.isLocalPlayer = s.isOwner = true;
    s.prefabId = "Player";
    s.payload = spawnPayload_;
    SendToClient(Framed(s));
    return c.FindSpawned(kClientNetId) != nullptr;
  }

  void ToClient(std::span<const uint8_t> packet) {
    if (EnsureClient()) SendToClient(packet);
  }

  void SpawnOnClient(std::span<const uint8_t> rest) {
    if (rest.empty() || !EnsureClient()) return;
    uint8_t flags = rest[0];
    msg::Spawn s;
    s.netId = kClientNetId + (flags >> 2) % 4;
    s.isLocalPlayer = flags & 1;
    s.isOwner = flags & 2;
    s.prefabId = "Player";
    s.payload.assign(rest.begin() + 1, rest.end());
    SendToClient(Framed(s));
  }

  void StateOnClient(std::span<const uint8_t> rest) {
    if (!EnsureClientPlayer()) return;
    SendToClient(Framed(msg::EntityState{kClientNetId, {rest.begin(), rest.end()}}));
  }

  void CallOnClient(std::span<const uint8_t> rest) {
    size_t k = Pick(rest, calls_.size());
    if (k >= calls_.size() || !EnsureClientPlayer()) return;
    SendToClient(RemoteCall(false, kClientNetId, calls_[k].behaviour, calls_[k].fn, rest));
  }

  std::filesystem::path dir_;
  std::shared_ptr<MemoryNetwork> network_ = std::make_shared<MemoryNetwork>();
  std::shared_ptr<MemoryTransport> transport_ = std::make_shared<MemoryTransport>(network_);
  std::unique_ptr<engine::World> server_, client_;
  TidewatchNetworkManager* serverManager_ = nullptr;
  TidewatchNetworkManager* clientManager_ = nullptr;
  std::unique_ptr<ClientTransport> rawClient_;
  std::unique_ptr<ServerTransport> rawServer_;
  bool rawClientUp_ = false;
  int rawConn_ = 0;
  double t_ = 0;
  std::vector<TransportEvent> events_;
  std::vector<Slot> commands_, calls_;
  // What the conversation showed (the first few of each, for the seeds).
  std::vector<uint8_t> spawnPayload_;
  std::vector<std::vector<uint8_t>> statePayloads_, serverCalls_, clientSaid_;
};

void Harness::WriteSeeds(const std::filesystem::path& out) {
  // A little traffic first, so that the client's copy exists and sends its login command.
  EnsureClientPlayer();
  Step(4);
  std::filesystem::create_directories(out);
  int n = 0;
  // "Class::Method" as a file name without the colons.
  auto Safe = [](std::string name) {
    std::replace(name.begin(), name.end(), ':', '.');
    return name;
  };
  auto write = [&](const std::string& name, Mode mode, std::span<const uint8_t> body) {
    std::ofstream f(out / (std::to_string(n++) + "-" + Safe(name)), std::ios::binary);
    auto m = static_cast<char>(mode);
    f.write(&m, 1);
    f.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  };
  auto selector = [](size_t k, std::span<const uint8_t> args) {
    std::vector<uint8_t> b{static_cast<uint8_t>(k & 0xFF), static_cast<uint8_t>(k >> 8)};
    b.insert(b.end(), args.begin(), args.end());
    return b;
  };
  // Every remote call once, with no arguments (the fuzzer grows them).
  for (size_t k = 0; k < commands_.size(); ++k) write("command-" + commands_[k].name, ServerCommand, selector(k, {}));
  for (size_t k = 0; k < calls_.size(); ++k) write("call-" + calls_[k].name, ClientCall, selector(k, {}));
  // Real arguments: the client's own commands and the calls the server made.
  auto asCall = [&](std::span<const uint8_t> message, const std::vector<Slot>& slots, Mode mode, const char* what) {
    NetworkReader r(message);
    r.ReadUInt32Fixed();
    r.ReadVarUInt32();
    uint8_t b = r.ReadByte();
    uint32_t fn = r.ReadUInt32Fixed();
    if (!r.ok()) return;
    for (size_t k = 0; k < slots.size(); ++k)
      if (slots[k].behaviour == b && slots[k].fn == fn) write(std::string(what) + slots[k].name, mode, selector(k, r.ReadBytes(r.remaining())));
  };
  for (const auto& packet : clientSaid_)
    ForEachMessage(packet, 1 << 20, [&](std::span<const uint8_t> m) {
      NetworkReader r(m);
      if (r.ReadUInt32Fixed() == MessageId<msg::CommandTag>()) asCall(m, commands_, ServerCommand, "sent-");
      return true;
    });
  for (const auto& m : serverCalls_) asCall(m, calls_, ClientCall, "sent-");
  std::vector<uint8_t> spawn{3};
  spawn.insert(spawn.end(), spawnPayload_.begin(), spawnPayload_.end());
  write("spawn-local-player", ClientSpawn, spawn);
  spawn[0] = 4;
  write("spawn-other-ship", ClientSpawn, spawn);
  for (const auto& p : statePayloads_) write("state", ClientState, p);
  write("ping", ServerRaw, Framed(msg::TimePing{1.5}));
  write("scene", ClientRaw, Framed(msg::Scene{"Game", 10}));
  write("destroy", ClientRaw, Framed(msg::ObjectDestroy{kClientNetId}));
  write("ownership", ClientRaw, Framed(msg::Ownership{kClientNetId, false, false}));
}

Harness& TheHarness() {
  static Harness h;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Harness& h = TheHarness();
  if (const char* out = std::getenv("TDW_FUZZ_WRITE_SEEDS")) h.WriteSeeds(out);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheHarness().Run(std::span<const uint8_t>(data, size));
  return 0;
}
