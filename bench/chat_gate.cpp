// One chat line through the server's whole gate (flood bucket, staff and mute checks, the
// address mute, the abuse detector, the label) and the routing to 1000 connected players on the
// in-memory transport: a broadcast line and a guild line. Reports the bytes queued for the
// connections per line and the gate's heap allocations per line.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/chat/ChatNetworkManager.h"
#include "game/chat/ChatRules.h"
#include "game/chat/PlayerChatOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/network/GameModules.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/CountingAllocator.h"
#include "support/BareClientServer.h"

namespace tdw {
namespace {

constexpr int kPlayers = 1000;
constexpr int kGuildMembers = kPlayers / 20;  // guild 7: every 20th player

struct ChatGateRig : bench::BareClientServer {
  std::vector<PlayerChatOnline*> chats;
  std::vector<net::NetworkConnection*> conns;

  ChatGateRig() : BareClientServer("chat_gate") {
    Connect(
        kPlayers,
        [&](engine::GameObject& ship, int i, net::NetworkConnection& conn) {
          auto* profile = ship.GetComponent<PlayerShipProfileOnline>();
          profile->accountId = 1000 + i;
          profile->playerName = "Kaptan" + std::to_string(i);
          if (i % (kPlayers / kGuildMembers) == 0) {
            auto* guild = ship.GetComponent<PlayerGuildOnline>();
            guild->guildId = 7;
            guild->guildTag = "ABC";
          }
          chats.push_back(ship.GetComponent<PlayerChatOnline>());
          conns.push_back(&conn);
        },
        [&] { ChatNetworkManager::EnsureSceneObject(*w.world); });
  }
  size_t PendingBytes() const {
    size_t sum = 0;
    for (const net::NetworkConnection* c : conns) sum += c->pendingBytes();
    return sum;
  }
};

void RunLines(benchmark::State& state, int32_t channel, std::vector<int> senders) {
  ChatGateRig rig;
  const std::string line = "Ada kıyısında toplanalım, kale saldırısı beş dakika sonra başlıyor!";
  int64_t allocs = 0, lines = 0;
  size_t bytes = 0;
  size_t next = 0;
  // The first line loads the word lists and warms the caches.
  rig.chats[static_cast<size_t>(senders[0])]->CmdSendChatBody(line, channel);
  rig.chats[static_cast<size_t>(senders[0])]->bucket = ChatRules::FloodBucket{};
  rig.Step();
  rig.Drain();
  for (auto _ : state) {
    PlayerChatOnline* chat = rig.chats[static_cast<size_t>(senders[next])];
    next = (next + 1) % senders.size();
    const size_t before = rig.PendingBytes();
    const int64_t allocBefore = bench::ThreadAllocationCount();
    chat->CmdSendChatBody(line, channel);
    allocs += bench::ThreadAllocationCount() - allocBefore;
    state.PauseTiming();
    bytes += rig.PendingBytes() - before;
    ++lines;
    chat->bucket = ChatRules::FloodBucket{};  // the flood limit is not what is measured
    if (lines % 16 == 0) {
      rig.Step();
      rig.Drain();
    }
    state.ResumeTiming();
  }
  state.counters["bytes_per_line"] = static_cast<double>(bytes) / static_cast<double>(std::max<int64_t>(lines, 1));
  state.counters["allocs_per_line"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(lines, 1));
}

void BM_ChatGateBroadcastTo1000(benchmark::State& state) {
  std::vector<int> senders;
  for (int i = 0; i < kPlayers; i += 7) senders.push_back(i);
  RunLines(state, ChatRules::General, senders);
}
BENCHMARK(BM_ChatGateBroadcastTo1000)->Unit(benchmark::kMicrosecond);

void BM_ChatGateGuildLineTo1000(benchmark::State& state) {
  std::vector<int> senders;
  for (int i = 0; i < kPlayers; i += kPlayers / kGuildMembers) senders.push_back(i);
  RunLines(state, ChatRules::Guild, senders);
}
BENCHMARK(BM_ChatGateGuildLineTo1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tdw
