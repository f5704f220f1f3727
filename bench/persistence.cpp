// Hot paths of persistence: queuing file writes, serialising accounts, the flush pump's frame
// cost, recording audit events and searching a day of audit lines; and, as the yardstick of
// the account writer, SQLite in WAL mode storing the same accounts with one synchronous
// transaction each on the same disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"

using namespace tdw;
namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path path;
  Folder() {
    static int n = 0;
    path = fs::temp_directory_path() / fmt::format("tdw-bench-{}-{}", ::getpid(), n++);
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

engine::WorldOptions ServerOptions(const fs::path& dir) {
  engine::WorldOptions o;
  o.persistentDataPath = dir;
  o.batchMode = true;
  return o;
}

// Main-thread cost of queuing 1000 distinct files of 8 KB, and the writer's time to put them
// on disk.
void BM_QueueThousandFiles(benchmark::State& state) {
  Folder dir;
  engine::World w(ServerOptions(dir.path));
  engine::World::Scope scope(w);
  const std::string text(8192, 'x');
  std::vector<std::string> paths;
  for (int i = 0; i < 1000; ++i) paths.push_back((dir.path / fmt::format("f{}.dat", i)).string());
  for (auto _ : state) {
    for (const auto& p : paths) AtomicFileUtility::WriteAtomicAsync(p, text);
    if (state.range(0)) AtomicFileUtility::FlushPendingWrites(60000);
  }
  AtomicFileUtility::FlushPendingWrites(60000);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_QueueThousandFiles)->Arg(0)->Arg(1)->ArgName("untilOnDisk")->UseRealTime()->Unit(benchmark::kMillisecond);

// The yardstick: the same 1000 accounts of 8 KB into one SQLite database in WAL mode, each
// account its own transaction, committed with a full sync (what "on the disk" means above).
void BM_SqliteWalThousandAccounts(benchmark::State& state) {
  Folder dir;
  sqlite3* db = nullptr;
  if (sqlite3_open((dir.path / "accounts.db").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("sqlite3_open failed");
    sqlite3_close(db);
    return;
  }
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                   "CREATE TABLE accounts(id INTEGER PRIMARY KEY, text BLOB NOT NULL);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO accounts(id, text) VALUES(?, ?)", -1, &put, nullptr);
  const std::string text(8192, 'x');
  bool ok = put != nullptr;
  for (auto _ : state) {
    for (int id = 1; id <= 1000 && ok; ++id) {
      ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
      sqlite3_bind_int(put, 1, id);
      sqlite3_bind_blob(put, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      ok = ok && sqlite3_step(put) == SQLITE_DONE;
      sqlite3_reset(put);
      ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
  }
  if (!ok) state.SkipWithError(sqlite3_errmsg(db));
  sqlite3_finalize(put);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SqliteWalThousandAccounts)->UseRealTime()->Unit(benchmark::kMillisecond);

void FillAccount(int id, int keys) {
  for (int k = 0; k < keys; ++k)
    PlayerSaveUtility::SaveString(id, fmt::format("Item_cannon_{}", k), fmt::format("{}:{}:{}", k, k * 7, "iron"));
}

void BM_SerializeAccount200Keys(benchmark::State& state) {
  Folder dir;
  engine::World w(ServerOptions(dir.path));
  engine::World::Scope scope(w);
  FillAccount(1, 200);
  for (auto _ : state) PlayerSaveUtility::FlushNow(1);
  PlayerSaveUtility::FlushAllAndWait(60000);
}
BENCHMARK(BM_SerializeAccount200Keys)->Unit(benchmark::kMicrosecond);

// One unforced pump pass with 1000 accounts of 50 keys queued; stays near its 2 ms budget.
void BM_PumpFrameThousandQueued(benchmark::State& state) {
  Folder dir;
  engine::World w(ServerOptions(dir.path));
  engine::World::Scope scope(w);
  for (int id = 1; id <= 1000; ++id) FillAccount(id, 50);
  int64_t handled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int id = 1; id <= 1000; ++id) PlayerSaveUtility::Flush(id);
    w.Step(1.0);  // past every account's twice-a-second limit
    state.ResumeTiming();
    size_t before = PlayerSaveUtility::QueuedCount();
    PlayerSaveUtility::PumpFlushes(false);
    handled += static_cast<int64_t>(before - PlayerSaveUtility::QueuedCount());
  }
  state.counters["accountsPerPass"] = benchmark::Counter(static_cast<double>(handled) / state.iterations());
  PlayerSaveUtility::FlushAllAndWait(60000);
}
BENCHMARK(BM_PumpFrameThousandQueued)->Unit(benchmark::kMillisecond);

// Main-thread cost of one audit event (one formatted line into the buffer; hand-offs to the
// writer thread every 64 events).
void BM_AuditRecord(benchmark::State& state) {
  Folder dir;
  engine::World w(ServerOptions(dir.path));
  engine::World::Scope scope(w);
  ServerAuditLog::EnsurePathsCached();
  for (auto _ : state)
    ServerAuditLog::LogTx("money.gold", AuditSeverity::Info, 42, "Deniz Kurdu", "+1,500 Altın · quest · bakiye 12,000",
                          std::nullopt, R"({"cur":"gold","delta":1500,"bal":12000,"src":"quest","via":"Q.x"})", "gold",
                          1500);
  ServerAuditLog::Flush();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AuditRecord)->Iterations(100000);

// A filtered search of one day of 1 million lines.
void BM_AuditSearchMillionLines(benchmark::State& state) {
  Folder dir;
  engine::World w(ServerOptions(dir.path));
  engine::World::Scope scope(w);
  w.utc().SetFixedUnixSeconds(1778068800);
  ServerAuditLog::EnsurePathsCached();
  {
    fs::create_directories(dir.path / "audit");
    std::ofstream out(dir.path / "audit" / "audit-2026-05-06.jsonl");
    for (int i = 0; i < 1000000; ++i)
      out << fmt::format(
          R"({{"id":{},"t":{},"kind":"money.gold","sev":0,"acc":{},"name":"p{}","actor":null,"msg":"m","cat":"money","data":{{"cur":"gold","delta":-5,"src":"market"}}}})",
          i, 1778068800000 + i, i % 5000 + 1, i % 5000)
          << '\n';
  }
  for (auto _ : state) {
    ServerAuditLog::ScanInfo info;
    ServerAuditLog::Filter f;
    f.accountId = 77;
    benchmark::DoNotOptimize(ServerAuditLog::SearchDisk(f, 1, 100, info));
  }
}
BENCHMARK(BM_AuditSearchMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
