#pragma once
// What the two game fuzz targets share: worlds built with the game's network manager on an
// in-memory transport, a raw client that has logged in on a real server as one fixed
// account, the wire framing of messages and remote calls, and the player's call tables.
//
// Both targets keep their worlds from one input to the next and step them only as far as an
// input needs: a packet sent over the in-memory transport is taken in at the receiver's
// next frame, so one frame delivers it and runs what it set off.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkMessages.h"
#include "net/NetworkServer.h"

namespace tdw::fuzz {

// The account every login of the raw client uses: a reconnect then takes over the ship the
// last connection left at sea instead of adding one more.
inline constexpr int kAccountId = 424242;
inline constexpr uint16_t kServerPort = 7777;
inline constexpr uint16_t kRawServerPort = 7778;
inline constexpr double kDt = 1.0 / 30;

// Whether the peer under test drops the harness's connection on data that does not read, as
// the program does (the next input then connects, and logs in, again), or refuses the
// message and keeps the connection, so that one login serves input after input. A
// reconnect costs as much as a hundred inputs: one input in 32 drops, picked by a hash of
// the whole input so that the fuzzer cannot steer towards it, and the same input always
// gets the same answer.
// libFuzzer's entropic schedule (its default) keeps a count for every feature each input
// touches and weighs the corpus by them. One frame of the game touches some ten to twenty
// thousand features, so that bookkeeping cost more than the frame itself: the flat schedule
// runs two to three times the inputs a second and reaches as much in the same time. Called
// from LLVMFuzzerInitialize, before libFuzzer reads its flags; an -entropic= on the command
// line still has the last word.
inline void PreferFlatSchedule(int* argc, char*** argv) {
  if (!argc || !argv || *argc < 1) return;
  static std::vector<char*> args;
  static char flat[] = "-entropic=0";
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, flat);
  args.push_back(nullptr);
  *argv = args.data();
  ++*argc;
}

inline bool DropsOnBadData(std::span<const uint8_t> input) {
  uint32_t h = 2166136261u;
  for (uint8_t b : input) h = (h ^ b) * 16777619u;
  return (h >> 27) == 0;
}

inline std::vector<uint8_t> Frame(std::span<const uint8_t> message) {
  net::NetworkWriter w;
  w.WriteVarUInt(message.size());
  w.WriteBytes(message);
  return w.buffer();
}

template <class T> std::vector<uint8_t> Framed(const T& msg) { return Frame(net::EncodeMessage(msg)); }

inline std::vector<uint8_t> RemoteCall(bool command, uint32_t netId, uint8_t behaviour, uint32_t fn,
                                       std::span<const uint8_t> args) {
  net::NetworkWriter w;
  w.WriteUInt32Fixed(command ? net::MessageId<net::msg::CommandTag>() : net::MessageId<net::msg::RpcTag>());
  w.WriteVarUInt(netId);
  w.WriteByte(behaviour);
  w.WriteUInt32Fixed(fn);
  w.WriteBytes(args);
  return Frame(w.data());
}

// One remote call of the player: the behaviour's place on the object and the call's id, as
// on the wire.
struct Slot {
  uint8_t behaviour;
  uint32_t fn;
  std::string name;
};

struct RemoteTables {
  std::vector<Slot> commands, calls;
};

inline RemoteTables RemotesOf(net::NetworkIdentity& player) {
  RemoteTables t;
  const auto& behaviours = player.behaviours();
  for (size_t i = 0; i < behaviours.size(); ++i)
    for (size_t k = 0; k < behaviours[i]->RemoteCount(); ++k) {
      const net::RemoteSlot& s = behaviours[i]->RemoteAt(k);
      (s.kind == net::RemoteKind::Command ? t.commands : t.calls)
          .push_back({static_cast<uint8_t>(i), s.id, std::string(behaviours[i]->NetClassName()) + "::" + s.name});
    }
  return t;
}

// Two little-endian bytes pick one of count entries; count when there are too few bytes.
inline size_t Pick(std::span<const uint8_t>& rest, size_t count) {
  if (rest.size() < 2 || count == 0) return count;
  size_t v = (static_cast<size_t>(rest[0]) | static_cast<size_t>(rest[1]) << 8) % count;
  rest = rest.subspan(2);
  return v;
}

// A scratch folder for the worlds' saves, gone with the rig.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::filesystem::path Sub(const std::string& name) const {
    std::filesystem::create_directories(path_ / name);
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

inline TidewatchNetworkManager* AddManager(engine::World& w, std::shared_ptr<net::Transport> transport, uint16_t port) {
  engine::World::Scope scope(w);
  auto* m = w.CreateObject("NetworkManager")->AddComponent<TidewatchNetworkManager>();
  m->transport = std::move(transport);
  m->playerPrefab = "Player";
  m->networkAddress = "server";
  m->port = port;
  return m;
}

// A real server world (the game's network manager, the "Player" template) with a raw client
// logged in as kAccountId. The client's link is the attacker's: whatever comes over it
// costs it its connection at worst, and EnsurePlayer logs in again.
class ServerWithPlayer {
 public:
  // Called with every packet the server sends the raw client.
  std::function<void(std::span<const uint8_t>)> onPacket;

  ServerWithPlayer(const std::filesystem::path& saves, std::shared_ptr<net::MemoryTransport> transport)
      : transport_(std::move(transport)) {
    engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = saves;
    // Nothing answers there: the raw client logs in without the website.
    so.args = engine::CommandLine({"-batchmode", "-website", "http://127.0.0.1:9/"});
    world_ = std::make_unique<engine::World>(so);
    manager_ = AddManager(*world_, transport_, kServerPort);
    engine::World::Scope scope(*world_);
    manager_->StartServer();
  }

  ~ServerWithPlayer() {
    raw_.reset();
    world_.reset();
  }

  engine::World& world() { return *world_; }
  net::NetworkServer& server() { return net::NetworkServer::For(*world_); }

  // The logged-in player, after a fresh login when the last connection was dropped.
  net::NetworkIdentity* EnsurePlayer() {
    if (raw_ && connId_ != 0) {
      net::NetworkConnection* c = server().FindConnection(connId_);
      if (c && c->isConnected() && c->identity() == player_.Get() && player_) return player_.Get();
    }
    return Login();
  }

  // Sends one packet over the raw client's link and runs the server's frame that takes it in.
  void Send(std::span<const uint8_t> packet) {
    if (!raw_) return;
    raw_->Send(packet, net::Channel::Reliable);
    Step(1);
  }

  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      t_ += kDt;
      world_->Step(kDt);
      Drain();
    }
  }

 private:
  void Drain() {
    if (!raw_) return;
    events_.clear();
    raw_->Poll(t_, events_);
    for (auto& e : events_) {
      if (e.type == net::TransportEvent::Type::Connected) up_ = true;
      if (e.type == net::TransportEvent::Type::Disconnected) {
        Drop();
        return;
      }
      if (e.type == net::TransportEvent::Type::Data && onPacket) onPacket(e.data);
    }
  }

  void Drop() {
    raw_.reset();
    up_ = false;
    connId_ = 0;
    player_.Reset();
  }

  // The server's connection that has no player yet: the raw client's new one.
  int NewConnection() const {
    for (const auto& [id, c] : net::NetworkServer::For(*world_).connections())
      if (c->isConnected() && !c->isLocal() && !c->identity()) return id;
    return 0;
  }

  net::NetworkIdentity* Login() {
    Drop();
    raw_ = transport_->CreateClient();
    if (!raw_->Connect("server", kServerPort)) {
      raw_.reset();
      return nullptr;
    }
    // The connect reaches both ends at the server's next frame.
    for (int i = 0; i < 4 && raw_ && !up_; ++i) Step(1);
    if (!raw_ || !up_) return nullptr;
    connId_ = NewConnection();
    std::vector<uint8_t> hello = Framed(net::msg::Ready{});
    std::vector<uint8_t> add = Framed(net::msg::AddPlayer{});
    hello.insert(hello.end(), add.begin(), add.end());
    raw_->Send(hello, net::Channel::Reliable);
    net::NetworkConnection* conn = nullptr;
    for (int i = 0; i < 4 && raw_; ++i) {
      Step(1);
      conn = server().FindConnection(connId_);
      if (!conn || conn->identity()) break;
    }
    if (!raw_ || !conn || !conn->identity()) return nullptr;
    net::NetworkIdentity* player = conn->identity();
    {
      engine::World::Scope scope(*world_);
      if (auto* login = player->Owner()->GetComponent<PlayerIdentityOnline>())
        login->ServerLoginDemoShip("Fuzzer", kAccountId);
    }
    // The login loads the account's components one a frame; commands wait for it.
    for (int i = 0; i < 16 && raw_; ++i) {
      Step(1);
      conn = server().FindConnection(connId_);
      if (!conn || !conn->identity()) break;
      auto* login = conn->identity()->Owner()->GetComponent<PlayerIdentityOnline>();
      if (!login || (login->serverLoginHandled && login->serverLoginLoadRoutine == 0)) break;
    }
    if (!raw_ || !conn || !conn->identity()) return nullptr;
    player_ = conn->identity();
    return player_.Get();
  }

  std::shared_ptr<net::MemoryTransport> transport_;
  std::unique_ptr<engine::World> world_;
  TidewatchNetworkManager* manager_ = nullptr;
  std::unique_ptr<net::ClientTransport> raw_;
  bool up_ = false;
  int connId_ = 0;
  engine::Handle<net::NetworkIdentity> player_;
  double t_ = 0;
  std::vector<net::TransportEvent> events_;
};

}  // namespace tdw::fuzz
