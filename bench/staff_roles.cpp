// The staff side of a login and of the rankings: 1000 login checks in a row on a server with
// 1000 connected players of which 5 are staff, each followed by the online count pushed to the
// staff (as a login's registration does); and the staff query the rankings ask for every row of
// a table, against a staff list of 200 lines.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/admin/AdminSystem.h"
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

constexpr int kPlayers = 1000;
constexpr int kStaff = 5;

struct StaffRig : bench::BareClientServer {
  std::vector<AdminSystem*> admins;

  StaffRig() : BareClientServer("staff_roles") {
    Connect(kPlayers, [&](engine::GameObject& ship, int i, net::NetworkConnection&) {
      auto* profile = ship.GetComponent<PlayerShipProfileOnline>();
      profile->accountId = 5000 + i;
      profile->playerName = "Kaptan" + std::to_string(i);
      auto* admin = ship.GetComponent<AdminSystem>();
      if (i < kStaff) admin->role = StaffRole::Moderator;
      admins.push_back(admin);
    });
  }
};

void BM_LoginCheckWithFiveStaffOnline(benchmark::State& state) {
  StaffRig rig;
  int next = 0;
  for (auto _ : state) {
    for (int k = 0; k < 1000; ++k) {
      AdminSystem* admin = rig.admins[static_cast<size_t>(kStaff + next)];
      next = (next + 1) % (kPlayers - kStaff);
      admin->ServerCheckAdmin(5000 + kStaff + next);
      AdminSystem::ServerBroadcastOnlineCount(kPlayers);
    }
    state.PauseTiming();
    rig.Step();
    rig.Drain();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoginCheckWithFiveStaffOnline)->Unit(benchmark::kMillisecond);

void BM_IsAccountStaffAgainst200Lines(benchmark::State& state) {
  bench::ServerBenchWorld w{"staff_query"};
  {
    std::ofstream out(w.dir / "staff_list.txt");
    for (int i = 0; i < 200; ++i) out << (100 + i * 3) << "|Yetkili" << i << "|" << (1 + i % 2) << "\n";
  }
  int id = 0, staff = 0;
  for (auto _ : state) {
    for (int k = 0; k < 100000; ++k) {
      staff += AdminSystem::IsAccountStaff(100 + id) ? 1 : 0;
      id = (id + 1) % 1200;
    }
  }
  benchmark::DoNotOptimize(staff);
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_IsAccountStaffAgainst200Lines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tdw
