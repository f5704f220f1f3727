// Item icon overrides on the server: one request of 300 pictures of 512 KB from each of 100
// players, drained frame by frame under the per-connection send budget (the cost of one server
// frame while it drains; chunks are slices of the stored pictures), and the manifest of 300
// overrides pushed to 1000 connections after an upload.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/ItemImageOverrides.h"
#include "game/network/GameModules.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "support/BareClientServer.h"

namespace tdw {
namespace {

// Measures the server's work in handing item pictures and their manifest to many connections. The
// rig uploads the pictures in chunks through ServerAcceptChunk, then connects the players and
// keeps each ship's AdminSystem. The benchmarks start sends through those systems, and Step and
// Drain move the traffic on.
struct ImageRig : bench::BareClientServer {
  std::vector<AdminSystem*> players;
  std::vector<std::string> keys;

  ImageRig(int connections, int pictures, size_t pictureBytes) : BareClientServer("item_images") {
    auto& store = ItemImageOverrides::For(*w.world);
    for (int i = 0; i < pictures; ++i) {
      keys.push_back("icon" + std::to_string(i));
      // The fill value wraps at 256, so pictures 0 and 256 have the same bytes and differ only by
      // key.
      std::vector<uint8_t> bytes(pictureBytes, static_cast<uint8_t>(i));
      const uint8_t sig[] = {0x89, 0x50, 0x4E, 0x47};
      // Overwrites the first four bytes, so pictureBytes must be at least 4.
      std::copy(sig, sig + 4, bytes.begin());
      for (size_t at = 0, c = 0; at < bytes.size(); at += ItemImageOverrides::ChunkBytes, ++c) {
        std::vector<uint8_t> piece(bytes.begin() + static_cast<long>(at),
                                   bytes.begin() + static_cast<long>(std::min(bytes.size(), at + ItemImageOverrides::ChunkBytes)));
        // Rounds up so that a short last piece is counted: with chunks of 100 bytes, 250 bytes
        // give (250 + 99) / 100 = 3 pieces, the last of 50 bytes.
        const int total = static_cast<int>((bytes.size() + ItemImageOverrides::ChunkBytes - 1) / ItemImageOverrides::ChunkBytes);
        store.ServerAcceptChunk(-1, keys.back(), static_cast<int>(c), total, &piece);
      }
    }
    Connect(connections, [&](engine::GameObject& ship, int i, net::NetworkConnection&) {
      ship.GetComponent<PlayerShipProfileOnline>()->accountId = 7000 + i;
      players.push_back(ship.GetComponent<AdminSystem>());
    });
  }
};

void BM_DrainThreeHundredPicturesToHundredPlayers(benchmark::State& state) {
  ImageRig rig(100, 300, ItemImageOverrides::MaxImageBytes);
  // All requests are queued before the loop, 100 x 300 x 512 KB or 15,000 MB in total, so the
  // frames measure draining alone.
  for (AdminSystem* p : rig.players) p->CmdRequestItemImagesBody(rig.keys);
  size_t left = 0;
  for (auto _ : state) {
    rig.Step();
    // The receiving side and the sum of pending bytes stay out of the frame's time.
    state.PauseTiming();
    rig.Drain();
    left = 0;
    for (AdminSystem* p : rig.players) left += p->PendingImageBytes();
    state.ResumeTiming();
  }
  state.counters["MB_left"] = static_cast<double>(left) / (1024.0 * 1024.0);
}
// The count is fixed because the backlog is queued once and shrinks with each frame; a varying
// count would time a different stretch of it.
BENCHMARK(BM_DrainThreeHundredPicturesToHundredPlayers)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_ManifestToThousandConnections(benchmark::State& state) {
  ImageRig rig(1000, 300, 64);
  for (auto _ : state) {
    AdminSystem::ServerBroadcastItemImageManifest();
    // Only the broadcast call is timed. The step and drain still run each time, so messages do not
    // pile up from one iteration to the next.
    state.PauseTiming();
    rig.Step();
    rig.Drain();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ManifestToThousandConnections)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tdw
