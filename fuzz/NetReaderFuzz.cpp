// Feeds arbitrary bytes to the reader, to the game's message records and to both receive
// paths of the networking layer (server and client) around a test component. Nothing may
// crash, leak or read out of bounds; bad input only costs the sender its connection.
// The game itself is fuzzed by fuzz_game_server and fuzz_game_client.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/GameMessages.h"
#include "net/MemoryTransport.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"

using namespace tdw;
using namespace tdw::net;

namespace {

struct Rec {
  int32_t a = 0;
  std::optional<std::string> s;
  std::vector<engine::Vec2> points;
};
TDW_NET_MESSAGE(Rec, a, s, points);

class FuzzShip : public NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(FuzzShip);

 public:
  SyncVar<int32_t> number{this, 0};
  SyncVar<std::string> name{this};
  SyncList<std::string> list{this};
  SyncDictionary<int32_t, double> dict{this};
  TDW_COMMAND(CmdSet)(int32_t v, std::vector<std::string> words) { number = v + static_cast<int32_t>(words.size()); }
  TDW_CLIENT_RPC(RpcShow)(std::shared_ptr<Rec> r, engine::Vec3 at) { last = r ? r->a : static_cast<int32_t>(at.x); }
  TDW_TARGET_RPC(TargetTell)(NetworkConnection*, std::vector<int64_t> ids) { last = static_cast<int32_t>(ids.size()); }
  int32_t last = 0;
};

void Prefabs(engine::World& w) {
  w.RegisterPrefab("FuzzShip", [](engine::World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<NetworkIdentity>();
    g->AddComponent<FuzzShip>();
    return g;
  });
}

struct Harness {
  std::shared_ptr<MemoryNetwork> net = std::make_shared<MemoryNetwork>();
  MemoryTransport transport{net};
  engine::World server{{.name = "server", .batchMode = true}};
  engine::World client{{.name = "client"}};
  std::unique_ptr<ClientTransport> rawClient;
  std::unique_ptr<ServerTransport> rawServer;
  int rawConn = 0;
  double t = 0;

  Harness() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    Prefabs(server);
    Prefabs(client);
    auto& s = NetworkServer::For(server);
    s.Listen(transport.CreateServer(), 1);
    // As the network manager does: the prefab id lets the spawn go out, and a ship that
    // could not be added is not left behind.
    s.onAddPlayer = [&s](NetworkConnection& c) {
      engine::GameObject* g = s.world()->Instantiate("FuzzShip");
      g->GetComponent<NetworkIdentity>()->SetPrefabId("FuzzShip");
      if (!s.AddPlayerForConnection(c, g)) s.world()->Destroy(g);
    };
    s.RegisterHandler<Rec>([](NetworkConnection&, const Rec&) {});
    rawServer = transport.CreateServer();
    rawServer->Start("", 2);
    NetworkClient::For(client).RegisterHandler<Rec>([](const Rec&) {});
  }
  void Step() {
    t += 0.02;
    server.Step(0.02);
    client.Step(0.02);
    std::vector<TransportEvent> ev;
    rawServer->Poll(t, ev);
    for (auto& e : ev)
      if (e.type == TransportEvent::Type::Connected) rawConn = e.connectionId;
  }
  // A raw client talking to the real server.
  void ToServer(std::span<const uint8_t> bytes) {
    if (!rawClient) {
      rawClient = transport.CreateClient();
      rawClient->Connect("", 1);
      Step();
      // Ready and ask for a player so commands have an object to go to.
      NetworkWriter w;
      w.WriteVarUInt(4);
      w.WriteUInt32Fixed(MessageId<msg::Ready>());
      w.WriteVarUInt(4);
      w.WriteUInt32Fixed(MessageId<msg::AddPlayer>());
      rawClient->Send(w.data(), Channel::Reliable);
      Step();
    }
    rawClient->Send(bytes, Channel::Reliable);
    Step();
    std::vector<TransportEvent> ev;
    rawClient->Poll(t, ev);
    for (auto& e : ev)
      if (e.type == TransportEvent::Type::Disconnected) rawClient.reset();
  }
  // The real client hearing from a raw server.
  void ToClient(std::span<const uint8_t> bytes) {
    auto& c = NetworkClient::For(client);
    if (!c.active()) {
      c.Connect(transport.CreateClient(), "", 2);
      Step();
      Step();
    }
    if (rawConn) rawServer->Send(rawConn, bytes, Channel::Reliable);
    Step();
  }
};

void ReadEverything(std::span<const uint8_t> data) {
  NetworkReader r(data);
  while (r.ok() && !r.AtEnd()) {
    switch (r.ReadByte() % 9) {
      case 0: { int32_t v; Read(r, v); break; }
      case 1: { uint64_t v; Read(r, v); break; }
      case 2: { std::optional<std::string> v; Read(r, v); break; }
      case 3: { std::vector<std::string> v; Read(r, v); break; }
      case 4: { std::optional<std::vector<int32_t>> v; Read(r, v); break; }
      case 5: { std::vector<engine::Vec3> v; Read(r, v); break; }
      case 6: { std::shared_ptr<Rec> v; Read(r, v); break; }
      case 7: { std::vector<bool> v; Read(r, v); break; }
      case 8: { double d; int64_t l; Read(r, d); Read(r, l); break; }
    }
  }
}

// The game's own messages and remote-call records (header-only types on the same reader).
template <class T> void ReadOne(NetworkReader& r) {
  T v{};
  Read(r, v);
}
void ReadGameTypes(std::span<const uint8_t> data) {
  NetworkReader r(data);
  while (r.ok() && !r.AtEnd()) {
    switch (r.ReadByte() % 20) {
      case 0: ReadOne<AnnouncementMsg>(r); break;
      case 1: ReadOne<ClashSwordStateMsg>(r); break;
      case 2: ReadOne<ClashSwordNoticeMsg>(r); break;
      case 3: ReadOne<CombatFxMessage>(r); break;
      case 4: ReadOne<WarBoardKillMsg>(r); break;
      case 5: ReadOne<GroupRequestMsg>(r); break;
      case 6: ReadOne<GroupStateMsg>(r); break;
      case 7: ReadOne<GroupInviteMsg>(r); break;
      case 8: ReadOne<GroupNoticeMsg>(r); break;
      case 9: ReadOne<GroupPositionsMsg>(r); break;
      case 10: ReadOne<AuctionSlot>(r); break;
      case 11: ReadOne<GuildTowerSlotSnapshot>(r); break;
      case 12: ReadOne<std::vector<GuildSearchResult>>(r); break;
      case 13: ReadOne<std::vector<GuildMemberSnapshot>>(r); break;
      case 14: ReadOne<std::vector<GuildLogSnapshot>>(r); break;
      case 15: ReadOne<std::vector<OwnedIslandInfo>>(r); break;
      case 16: ReadOne<std::shared_ptr<GlitterLootEntry>>(r); break;
      case 17: ReadOne<std::vector<RankingEntry>>(r); break;
      case 18: ReadOne<RankingType>(r); break;
      case 19: ReadOne<std::vector<engine::Vec2>>(r); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness h;
  std::span<const uint8_t> bytes(data, size);
  ReadEverything(bytes);
  ReadGameTypes(bytes);
  ForEachMessage(bytes, 1 << 16, [](std::span<const uint8_t>) { return true; });
  if (size > 0 && data[0] & 1) h.ToServer(bytes.subspan(1));
  else if (size > 0) h.ToClient(bytes.subspan(1));
  return 0;
}
