// The bot swarm: starts the real server with "-loadtest" on a free loopback port, connects
// many light bots to it from this one process, lets them sail, and reports the server's
// own figures beside a bare-ENet floor of the same traffic shape.
//
//   bench_load_swarm [--scenario crowd|spread] [--bots N] [--seconds S] [--floor-seconds S]
//                    [--binary PATH] [--timeout-ms MS] [--threads N]
//                    [--server-log FILE] [--keep-fields DIR] [--warmup-limit S]
//                    [--server-arg ARG]... [--attack] [--logins-after-warm]
//
// --attack: the bots hunt the computer ships in their sight (sail within reach, keep their
// auto-attack on the nearest, ask to sail again when sunk) and sail about only while none is
// in sight; a fighting sea for soaks.
// --logins-after-warm: the bots connect only once the server is warm, so that its resident
// size then, with no connection, is the base the connections' memory is read above (without
// it the logins begin as soon as the server listens, during its warm-up, as a restarted
// server meets its players).
// --timeout-ms is how long a bot waits on a silent server before it counts as dropped (the
// game client's 10 s by default); the sanitizer smoke run on a busy machine gives it longer,
// so that it catches lost connections and crashes rather than a slow build. --threads is how
// many threads step the bots, and the floor's client peers after them (half the cores, at
// most 8, by default). The floor is measured only once every one of its peers connected, and
// the game / floor ratio is printed only when both sides had every peer in; otherwise the
// report says why it has none. --keep-fields keeps the server's obstacle-field files in DIR
// between runs, so that a run can start as a restarted server does. --seconds is the length
// of the measured window; the logins and the warm-up before it may take --warmup-limit
// seconds more (90 by default), after which the run ends and says its window is not clean.
//
// The report gives the warm-up apart (until the server logs its navigation grids built:
// its length and its frames), then the measured window: from the first figures interval
// that begins after the last login and the warm-up to the end, its frame time over every
// frame (mean, p50, p99, maximum), frames a second, the server's CPU time a frame (its main
// and network threads apart), the bytes a client receives by kind, and whether the server's
// bytes per client had settled (by the trend over the whole window). A window longer than five
// minutes is also given by five minutes, with the server's resident memory and its heap and
// stacks (read from outside when each figures line arrives; the pages mapped from files come
// and go with the machine's memory pressure) as growth since the window's start and since the
// server was warm: the end of the first five-minute block by which every bot had fought (the
// first block's end for bots that do not fight). The floor replays to each of its
// peers the sizes of the packets one bot received in the window, at that bot's rate.
//
// Exit status 0 when every bot logged in and stayed connected and the server neither
// crashed nor sent anything unreadable; 1 otherwise; 2 on bad arguments.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/World.h"
#include "game/load_test/LoadTestMode.h"
#include "load_swarm/EnetFloor.h"
#include "botclient/AccountFiles.h"
#include "botclient/GameProtocol.h"
#include "botclient/ServerProcess.h"
#include "load_swarm/SwarmBot.h"

using namespace tdw;
using namespace tdw::swarm;
using tdw::bot::ServerProcess;

namespace {

// One of the kernel's UDP counters for the whole machine (-1 where it cannot be read):
// "RcvbufErrors", datagrams dropped because a socket's receive buffer was full (a rise
// during a run means datagrams were lost before either end saw them); "OutDatagrams",
// datagrams sent.
long long KernelUdpCounter(const char* name) {
  FILE* f = std::fopen("/proc/net/snmp", "r");
  if (!f) return -1;
  char header[512], values[512];
  long long value = -1;
  while (std::fgets(header, sizeof header, f) && std::fgets(values, sizeof values, f)) {
    if (std::strncmp(header, "Udp:", 4) != 0) continue;
    // The column of that name, counted in the header line.
    int column = -1, i = 0;
    for (char* tok = std::strtok(header, " \n"); tok; tok = std::strtok(nullptr, " \n"), ++i)
      if (std::strcmp(tok, name) == 0) column = i;
    i = 0;
    for (char* tok = std::strtok(values, " \n"); tok; tok = std::strtok(nullptr, " \n"), ++i)
      if (i == column) value = std::atoll(tok);
    break;
  }
  std::fclose(f);
  return value;
}
long long KernelUdpReceiveDrops() { return KernelUdpCounter("RcvbufErrors"); }

// Lines the server writes once its navigation grids are built (the lattice's obstacle
// fields, or the square grids with the lattice off).
constexpr const char* kWarmLines[] = {"engel alanı önceden dolduruldu", "gezinme ızgarası önceden hazırlandı"};
// Frames longer than this are counted apart (a 60 frames/s server's whole budget).
constexpr double LongFrameMs = 16.7;
// Packet sizes kept per bot for the floor to replay.
constexpr size_t kPacketSizesKept = 16384;

struct Options {
  std::string scenario = "crowd";
  int bots = 100;
  double seconds = 20;
  double floorSeconds = 10;
  std::string binary = TDW_SWARM_SERVER_BINARY;
  int timeoutMs = 10000;
  std::string serverLog;  // a file for everything the server writes (empty: none)
  // A folder that keeps the server's obstacle-field files from run to run (empty: every run
  // starts without them, as a server's first start does).
  std::string keepFields;
  double warmupLimit = 90;
  // More switches for the server (say "-nonetworkthread", to measure the host serviced in the frame).
  std::vector<std::string> serverArgs;
  bool attack = false;
  bool loginsAfterWarm = false;
  // Threads stepping the bots: enough that the swarm is not what limits the run.
  int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u));
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--scenario" && (v = next())) o.scenario = v;
    else if (a == "--bots" && (v = next())) o.bots = std::atoi(v);
    else if (a == "--seconds" && (v = next())) o.seconds = std::atof(v);
    else if (a == "--floor-seconds" && (v = next())) o.floorSeconds = std::atof(v);
    else if (a == "--binary" && (v = next())) o.binary = v;
    else if (a == "--timeout-ms" && (v = next())) o.timeoutMs = std::atoi(v);
    else if (a == "--threads" && (v = next())) o.threads = std::atoi(v);
    else if (a == "--server-log" && (v = next())) o.serverLog = v;
    else if (a == "--keep-fields" && (v = next())) o.keepFields = v;
    else if (a == "--warmup-limit" && (v = next())) o.warmupLimit = std::atof(v);
    else if (a == "--server-arg" && (v = next())) o.serverArgs.push_back(v);
    else if (a == "--attack") o.attack = true;
    else if (a == "--logins-after-warm") o.loginsAfterWarm = true;
    else return false;
  }
  // Bounded in size and time: the program always ends by itself.
  return (o.scenario == "crowd" || o.scenario == "spread") && o.bots >= 1 && o.bots <= LoadTestMode::MaxBotNumber &&
         o.seconds > 0 && o.seconds <= 3600 && o.warmupLimit >= 0 && o.warmupLimit <= 600 && o.floorSeconds >= 0 && o.floorSeconds <= 600 && o.timeoutMs >= 1000 && o.timeoutMs <= 600000;
}

void RaiseFileLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
}

using Clock = std::chrono::steady_clock;

// The server's obstacle-field files from one folder to another (made when missing).
void CopyFieldFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::create_directories(to, ec);
  for (const auto& e : std::filesystem::directory_iterator(from, ec))
    if (e.is_regular_file() && e.path().extension() == ".field")
      std::filesystem::copy_file(e.path(), to / e.path().filename(), std::filesystem::copy_options::overwrite_existing, ec);
}

// The spread scenario: bots are accounts that have sailed a while, as the server keeps them.
// Their account files (written through the server's own save store into the server's data
// folder before it starts) put a quarter of them on the starting map and spread the rest
// evenly over the other grid maps, each at a random water point. Returns every bot's point,
// or nothing (with a message) when the files could not be written.
std::vector<engine::Vec2> PlaceSpread(const GameProtocol& protocol, const std::string& dataDir, int bots,
                                      std::string& error) {
  const auto maps = protocol.GridMaps();
  if (maps.size() < 2) {
    error = "fewer than two grid maps";
    return {};
  }
  bot::AccountFiles files(dataDir, "swarm-accounts");
  std::mt19937 rng(0x5eedu);
  std::vector<engine::Vec2> homes;
  for (int i = 1; i <= bots; ++i) {
    const size_t others = maps.size() - 1;
    const size_t slot = static_cast<size_t>(i) % 4 == 0 ? 0 : 1 + static_cast<size_t>(i) % others;
    const auto [number, layer] = maps[slot];
    engine::Vec2 p;
    if (!protocol.RandomWaterPoint(number, layer, rng, p)) p = protocol.MapCentre(number, layer);
    files.AtSea(LoadTestMode::BotAccountBase + i, number, layer, p);
    homes.push_back(p);
  }
  if (!files.Finish(60000)) {
    error = "the account files did not reach the disk within 60 s";
    return {};
  }
  return homes;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseArgs(argc, argv, opt)) {
    std::fprintf(stderr, "usage: %s [--scenario crowd|spread] [--bots 1..9999] [--seconds S] [--floor-seconds S] [--binary PATH] [--timeout-ms 1000..600000] [--threads N] [--server-log FILE] [--keep-fields DIR] [--warmup-limit S] [--server-arg ARG]... [--attack] [--logins-after-warm]\n",
                 argv[0]);
    return 2;
  }
  RaiseFileLimit();
  std::string error;
  auto protocol = GameProtocol::Load(error);
  if (!protocol) {
    std::fprintf(stderr, "swarm: %s\n", error.c_str());
    return 1;
  }

  const uint16_t port = ServerProcess::FreeLoopbackPort();
  char dirTemplate[] = "/tmp/tdw-swarm-XXXXXX";
  const char* dataDir = mkdtemp(dirTemplate);
  if (!port || !dataDir) {
    std::fprintf(stderr, "swarm: no free loopback port or temporary folder\n");
    return 1;
  }
  // The load-test mode lets the bots log in with their test tokens.
  std::vector<std::string> extra = {"-loadtest"};
  extra.insert(extra.end(), opt.serverArgs.begin(), opt.serverArgs.end());
  std::vector<engine::Vec2> homes;
  if (opt.scenario == "spread") {
    homes = PlaceSpread(*protocol, dataDir, opt.bots, error);
    if (homes.empty()) {
      std::fprintf(stderr, "swarm: cannot place the bots: %s\n", error.c_str());
      return 1;
    }
  }
  const std::filesystem::path fieldsInData = std::filesystem::path(dataDir) / "seagrid";
  if (!opt.keepFields.empty()) CopyFieldFiles(opt.keepFields, fieldsInData);
  ServerProcess server;
  if (!opt.serverLog.empty()) server.KeepLogIn(opt.serverLog);
  if (!server.Start(opt.binary, port, dataDir, extra)) {
    std::fprintf(stderr, "swarm: cannot start %s\n", opt.binary.c_str());
    return 1;
  }
  const auto t0 = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
  while (!server.listening() && server.Pump() && elapsed() < 60) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!server.listening()) {
    std::fprintf(stderr, "swarm: the server did not start listening\n");
    server.Stop(5);
    for (auto& w : server.warnings()) std::fprintf(stderr, "  %s\n", w.c_str());
    return 1;
  }
  std::printf("swarm: server on 127.0.0.1:%u, %d bots, scenario %s, %.0f s\n", port, opt.bots, opt.scenario.c_str(),
              opt.seconds);
  double warmSeenAt = -1;
  for (const char* line : kWarmLines) server.Watch(line);
  auto warmLine = [&]() -> const std::string* {
    for (const char* line : kWarmLines)
      if (const std::string* seen = server.Seen(line, &warmSeenAt)) return seen;
    return nullptr;
  };
  // The server's own base: its resident size once warm, before any connection.
  ServerProcess::Resident base;
  if (opt.loginsAfterWarm) {
    while (!warmLine() && server.Pump() && elapsed() < opt.warmupLimit + 60)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (warmLine()) {
      base = server.Memory();
      std::printf("swarm: server warm after %.1f s, %.1f MiB resident before the first login\n", warmSeenAt,
                  base.totalKb / 1024.0);
    } else {
      std::printf("swarm: the server was not warm within %.0f s; the bots connect now\n", opt.warmupLimit + 60);
    }
  }

  std::vector<std::unique_ptr<SwarmBot>> bots;
  for (int i = 1; i <= opt.bots; ++i) {
    bots.push_back(std::make_unique<SwarmBot>(i, *protocol, 0x5eed0000u + static_cast<uint32_t>(i)));
    if (!homes.empty()) bots.back()->SetHome(homes[static_cast<size_t>(i - 1)]);
    if (opt.attack) bots.back()->Hunt();
  }
  // The bots run on a few threads, each stepping its own share (every T-th bot), so that
  // the swarm keeps answering promptly at a thousand connections and the server, not the
  // tool, is what the figures measure. The main thread follows the server's output.
  const int threads = std::clamp(opt.threads, 1, std::max(1, opt.bots));
  std::vector<BotCounters> perThread(static_cast<size_t>(threads));
  // What each thread has counted so far, as the main thread may read it at any time.
  struct Published {
    std::mutex mutex;
    BotCounters counters;
  };
  std::vector<Published> published(static_cast<size_t>(threads));
  std::vector<std::atomic<size_t>> loggedInByThread(static_cast<size_t>(threads));
  std::atomic<bool> stop{false}, keepSizes{false};
  const double runStart = elapsed();
  const size_t loginsFromSample = server.samples().size();
  const long long kernelDropsBefore = KernelUdpReceiveDrops();
  // Connections open as fast as a burst of players would: a few every millisecond.
  const size_t connectsPerTurn = std::max<size_t>(1, 8 / static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<SwarmBot*> mine;
      for (size_t i = static_cast<size_t>(t); i < bots.size(); i += static_cast<size_t>(threads)) mine.push_back(bots[i].get());
      size_t started = 0;
      bool keeping = false;
      BotCounters& counters = perThread[static_cast<size_t>(t)];
      while (!stop.load(std::memory_order_relaxed)) {
        const double now = elapsed();
        for (size_t k = 0; k < connectsPerTurn && started < mine.size(); ++k)
          mine[started++]->Start("127.0.0.1", port, now, static_cast<uint32_t>(opt.timeoutMs));
        if (!keeping && keepSizes.load(std::memory_order_relaxed)) {
          for (SwarmBot* b : mine) b->KeepPacketSizes(kPacketSizesKept);
          keeping = true;
        }
        size_t loggedIn = 0;
        for (SwarmBot* b : mine) {
          b->Step(now, counters);
          loggedIn += b->loggedIn();
        }
        loggedInByThread[static_cast<size_t>(t)].store(loggedIn, std::memory_order_relaxed);
        {
          std::lock_guard lock(published[static_cast<size_t>(t)].mutex);
          published[static_cast<size_t>(t)].counters = counters;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  auto countersNow = [&] {
    BotCounters sum;
    for (auto& p : published) {
      std::lock_guard lock(p.mutex);
      sum += p.counters;
    }
    return sum;
  };
  // The run's phases: the logins; the warm-up (until the server logs that its navigation
  // grids are built); then the measured window, from the first figures interval that begins
  // once both are over to the end of the run.
  double allLoggedInAt = -1, measureFrom = -1;
  size_t decidedAtSample = 0, measureFromSample = SIZE_MAX;
  bool decided = false;
  BotCounters atMeasure;
  long long datagramsAtMeasure = -1;
  ServerProcess::CpuTimes cpuAtMeasure;
  // When each figures line reached the swarm (its seconds), to set the bots' doings beside
  // them, and the server's resident memory then, read from outside: its heap and stacks apart
  // from the pages mapped from files, which the kernel drops and reads back as the machine's
  // other work presses on its memory (a busy machine moves them by tens of MiB either way).
  std::vector<double> sampleSeenAt;
  std::vector<uint64_t> sampleHeapKb;
  for (;;) {
    const double now = elapsed();
    while (sampleSeenAt.size() < server.samples().size()) {
      sampleSeenAt.push_back(now);
      const ServerProcess::Resident r = server.Memory();
      sampleHeapKb.push_back(r.totalKb > r.fileKb ? r.totalKb - r.fileKb : 0);
    }
    size_t loggedIn = 0;
    for (auto& n : loggedInByThread) loggedIn += n.load(std::memory_order_relaxed);
    if (allLoggedInAt < 0 && loggedIn == bots.size()) {
      allLoggedInAt = now;
      std::printf("swarm: all %zu bots logged in after %.1f s\n", bots.size(), now - runStart);
    }
    if (!decided && allLoggedInAt >= 0 && warmLine()) {
      decided = true;
      decidedAtSample = server.samples().size();
    }
    // The interval running when both were over may hold either; the next one starts clean.
    if (decided && measureFromSample == SIZE_MAX && server.samples().size() > decidedAtSample) {
      measureFromSample = server.samples().size();
      measureFrom = now;
      atMeasure = countersNow();
      datagramsAtMeasure = KernelUdpCounter("OutDatagrams");
      cpuAtMeasure = server.Cpu();
      keepSizes = true;
    }
    if (!server.Pump()) break;
    // The measured window lasts --seconds; the logins and the warm-up before it at most
    // --warmup-limit more.
    if (measureFrom >= 0 ? now - measureFrom >= opt.seconds : now - runStart >= opt.seconds + opt.warmupLimit) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const double runEnd = elapsed();
  // The intervals the server reported while every bot still sailed: one it reports while the
  // bots leave below holds their disconnects, not the load.
  const size_t samplesAtEnd = server.samples().size();
  const long long datagramsAtEnd = KernelUdpCounter("OutDatagrams");
  const ServerProcess::CpuTimes cpuAtEnd = server.Cpu();
  const ServerProcess::Resident memoryAtEnd = server.Memory();
  const BotCounters atEnd = countersNow();
  stop = true;
  for (auto& w : workers) w.join();
  const long long kernelDropsAfter = KernelUdpReceiveDrops();
  BotCounters counters;
  for (const BotCounters& c : perThread) counters += c;

  int dropped = 0, failed = 0, notLoggedIn = 0;
  std::vector<double> loginTimes;
  for (auto& b : bots) {
    if (b->state() == SwarmBot::State::Dropped) ++dropped;
    else if (b->state() == SwarmBot::State::Failed) ++failed;
    if (b->loggedIn()) loginTimes.push_back(b->loginSeconds());
    else if (b->state() != SwarmBot::State::Dropped) ++notLoggedIn;
  }
  for (auto& b : bots) b->Stop();
  const bool serverAlive = server.Pump();
  const std::string* warm = warmLine();
  server.Stop(30);

  const std::vector all(server.samples().begin(), server.samples().begin() + static_cast<std::ptrdiff_t>(samplesAtEnd));
  // The warm-up: every interval that began before the server was warm.
  FrameHistogram warmupFrames;
  double warmupMax = 0;
  size_t warmupIntervals = 0;
  for (const auto& s : all) {
    if (s.warm) break;
    warmupFrames.Add(s.histogram);
    warmupMax = std::max(warmupMax, s.maxMs);
    ++warmupIntervals;
  }
  // The measured window; without one (the warm-up or the logins never ended) every interval
  // since the last login, said as such.
  const bool clean = measureFromSample != SIZE_MAX && measureFromSample <= all.size();
  size_t from = clean ? measureFromSample : all.size();
  if (!clean) {
    from = 0;
    if (allLoggedInAt >= 0)
      for (size_t i = 0; i < all.size(); ++i)
        if (all[i].online >= opt.bots) {
          from = i + 1;
          break;
        }
    from = std::min(from, all.size());
  }
  FrameHistogram window;
  double meanMs = 0, maxMs = 0, sent = 0, windowSeconds = 0;
  int frames = 0, n = 0;
  uint64_t rss = 0, rssFirst = 0, peerDisconnects = 0, queuedKb = 0;
  std::vector<double> sentByInterval;
  for (size_t i = from; i < all.size(); ++i) {
    const auto& s = all[i];
    if (s.connections == 0) continue;
    meanMs += s.meanMs * s.frames;
    frames += s.frames;
    maxMs = std::max(maxMs, s.maxMs);
    window.Add(s.histogram);
    windowSeconds += s.seconds;
    sent += s.sentBytesPerClientSecond;
    sentByInterval.push_back(s.sentBytesPerClientSecond);
    if (!rssFirst) rssFirst = s.residentKb;
    rss = std::max(rss, s.residentKb);
    queuedKb = std::max(queuedKb, s.queuedKb);
    ++n;
  }
  for (const auto& s : all) peerDisconnects = std::max(peerDisconnects, s.peerDisconnects);
  if (frames) meanMs /= frames;
  if (n) sent /= n;
  std::sort(loginTimes.begin(), loginTimes.end());
  const double fps = windowSeconds > 0 ? frames / windowSeconds : 0;
  const double p50 = window.PercentileMs(0.50), p99 = window.PercentileMs(0.99);
  const uint64_t slowFrames = window.frames() - window.CountAtMost(LongFrameMs);

  std::printf("\n== %s, %d bots ==\n", opt.scenario.c_str(), opt.bots);
  std::printf("logins           %zu of %d (median %.2f s, last %.2f s after its connect)\n", loginTimes.size(), opt.bots,
              loginTimes.empty() ? 0 : loginTimes[loginTimes.size() / 2], loginTimes.empty() ? 0 : loginTimes.back());
  std::printf("drops            %d bots (server saw %llu peer disconnects while running); %d connects failed, %d never logged in\n",
              dropped, static_cast<unsigned long long>(peerDisconnects), failed, notLoggedIn);
  if (warm)
    std::printf("warm-up          warm %.1f s after the server's start; %zu intervals before it, worst frame %.2f ms, p99 %.1f ms, %llu of %llu frames over %.1f ms (%s)\n",
                warmSeenAt, warmupIntervals, warmupMax, warmupFrames.PercentileMs(0.99),
                static_cast<unsigned long long>(warmupFrames.frames() - warmupFrames.CountAtMost(LongFrameMs)),
                static_cast<unsigned long long>(warmupFrames.frames()), LongFrameMs, warm->c_str());
  else
    std::printf("warm-up          NOT OVER by the end of the run (%zu intervals, worst frame %.2f ms): the figures below hold it\n",
                warmupIntervals, warmupMax);
  {
    // The logins' frames: every interval from the one the first bot connected in to the
    // window (with --logins-after-warm they follow the warm-up; otherwise they overlap it).
    FrameHistogram logins;
    double worst = 0;
    for (size_t i = std::min(loginsFromSample, from); i < from; ++i) {
      logins.Add(all[i].histogram);
      worst = std::max(worst, all[i].maxMs);
    }
    if (logins.frames() > 0)
      std::printf("login burst      %zu intervals from the first connect to the window: worst frame %.2f ms, p99 %.1f ms, %llu of %llu frames over %.1f ms\n",
                  from - std::min(loginsFromSample, from), worst, logins.PercentileMs(0.99),
                  static_cast<unsigned long long>(logins.frames() - logins.CountAtMost(LongFrameMs)),
                  static_cast<unsigned long long>(logins.frames()), LongFrameMs);
  }
  if (clean)
    std::printf("measured window  %.1f s from %.1f s after the start (the first figures interval after the logins and the warm-up)\n",
                windowSeconds, measureFrom - runStart);
  else
    std::printf("measured window  %.1f s, NOT clean: %s\n", windowSeconds,
                allLoggedInAt < 0 ? "not every bot logged in" : "the warm-up did not end in time");
  std::printf("server frame     mean %.2f ms, p50 %.1f ms, p99 %.1f ms, max %.2f ms, %.1f frames/s, %llu of %d frames over %.1f ms (%d intervals of %.0f s)\n",
              meanMs, p50, p99, maxMs, fps, static_cast<unsigned long long>(slowFrames), frames, LongFrameMs, n,
              ServerLoadStats::IntervalSeconds);
  std::printf("by interval      frame mean / max ms:");
  for (size_t i = from; i < all.size(); ++i)
    if (all[i].connections > 0) std::printf(" %.1f/%.0f", all[i].meanMs, all[i].maxMs);
  std::printf("\n");
  // A long window (a soak) also by five minutes: frames a second, p99, the worst frame and
  // the resident memory at the block's end against the window's first figure and, once the
  // server is warm, against its figure when it became warm.
  //
  // Warm means the fights have filled the sea: every bot has fought at least once (so every
  // hunted computer ship has been sunk and has come back, and each player's combat records,
  // the loot, the rankings and the connections' buffers hold what a fighting sea holds) and
  // the first five minutes are over. The warm point is the end of the first five-minute block
  // by which every bot had started an attack, or the first block's end for a run that does
  // not fight (or whose bots never all found prey, said as such).
  constexpr size_t kBlock = static_cast<size_t>(300 / ServerLoadStats::IntervalSeconds);
  auto blockEnd = [&](size_t b) { return std::min(all.size(), b + kBlock) - 1; };
  auto blockEndResident = [&](size_t b) { return all[blockEnd(b)].residentKb; };
  auto heapAt = [&](size_t i) { return i < sampleHeapKb.size() ? sampleHeapKb[i] : 0; };
  const uint64_t heapFirst = from < all.size() ? heapAt(from) : 0;
  auto growth = [](uint64_t to, uint64_t fromKb) {
    return fromKb ? 100.0 * (static_cast<double>(to) - static_cast<double>(fromKb)) / static_cast<double>(fromKb) : 0.0;
  };
  size_t warmBlock = SIZE_MAX;  // the block at whose end the server is warm
  int foughtAtWarm = 0;
  bool everyBotFought = false;
  if (all.size() - from >= kBlock) {
    for (size_t b = from; b + kBlock <= all.size(); b += kBlock) {
      const size_t last = b + kBlock - 1;
      const double at = last < sampleSeenAt.size() ? sampleSeenAt[last] : runEnd;
      int fought = 0;
      for (const auto& bot : bots) fought += bot->firstFightAt() >= 0 && bot->firstFightAt() <= at;
      if (warmBlock == SIZE_MAX) warmBlock = b, foughtAtWarm = fought;
      if (!opt.attack) break;
      if (fought == static_cast<int>(bots.size())) {
        warmBlock = b, foughtAtWarm = fought, everyBotFought = true;
        break;
      }
    }
    if (opt.attack && !everyBotFought) warmBlock = from;  // never all: the first block's end, said below
  }
  const uint64_t warmResidentKb = warmBlock != SIZE_MAX ? blockEndResident(warmBlock) : 0;
  const uint64_t warmHeapKb = warmBlock != SIZE_MAX ? heapAt(blockEnd(warmBlock)) : 0;
  if (all.size() - from > kBlock) {
    std::printf("by 5 minutes     frames/s, p99 ms, max ms, resident MiB and its heap and stacks (growth since the window's start; since warm):");
    for (size_t b = from; b < all.size(); b += kBlock) {
      FrameHistogram h;
      double secs = 0, worst = 0;
      int blockFrames = 0;
      uint64_t resident = 0;
      for (size_t i = b; i < std::min(all.size(), b + kBlock); ++i) {
        h.Add(all[i].histogram);
        secs += all[i].seconds;
        blockFrames += all[i].frames;
        worst = std::max(worst, all[i].maxMs);
        resident = all[i].residentKb;
      }
      std::printf(" [%.1f, %.1f, %.0f, %.1f (%+.1f %%", secs > 0 ? blockFrames / secs : 0, h.PercentileMs(0.99), worst,
                  resident / 1024.0, growth(resident, rssFirst));
      if (warmBlock != SIZE_MAX && b > warmBlock) std::printf("; %+.1f %%", growth(resident, warmResidentKb));
      else if (b == warmBlock) std::printf("; warm");
      const uint64_t heap = heapAt(blockEnd(b));
      std::printf("), heap %.1f (%+.1f %%", heap / 1024.0, growth(heap, heapFirst));
      if (warmBlock != SIZE_MAX && b > warmBlock) std::printf("; %+.1f %%", growth(heap, warmHeapKb));
      std::printf(")]");
    }
    std::printf("\n");
  }
  if (n > 0) {
    const uint64_t lastKb = all.back().residentKb, lastHeapKb = heapAt(all.size() - 1);
    std::printf("resident growth  %+.1f %% since the window's start (%.1f -> %.1f MiB), heap and stacks %+.1f %% (%.1f -> %.1f MiB)",
                growth(lastKb, rssFirst), rssFirst / 1024.0, lastKb / 1024.0, growth(lastHeapKb, heapFirst),
                heapFirst / 1024.0, lastHeapKb / 1024.0);
    if (warmBlock == SIZE_MAX)
      std::printf("; the window is shorter than the five minutes of warm-up\n");
    else
      std::printf("; after warm-up %+.1f %% (from %.1f MiB), heap and stacks %+.1f %% (from %.1f MiB); warm %.0f min into the window: %s\n",
                  growth(lastKb, warmResidentKb), warmResidentKb / 1024.0, growth(lastHeapKb, warmHeapKb),
                  warmHeapKb / 1024.0,
                  static_cast<double>(warmBlock - from + kBlock) * ServerLoadStats::IntervalSeconds / 60,
                  !opt.attack          ? "the end of the first five minutes"
                  : everyBotFought     ? "every bot had fought"
                                       : (std::to_string(foughtAtWarm) + " of " + std::to_string(bots.size()) +
                                          " bots had fought, not all: the first five minutes' end").c_str());
  }
  std::printf("server sends     %.0f bytes per client per second", sent);
  if (sentByInterval.size() >= 3) {
    std::printf("; by interval:");
    for (double v : sentByInterval) std::printf(" %.0f", v);
    // Settled when the least-squares line through every interval of the window moves by
    // less than 5 % of the window's mean from its first interval to its last: a rate still
    // falling (or rising) through the window is not settled, even where two neighbouring
    // intervals happen to agree.
    const double count = static_cast<double>(sentByInterval.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < sentByInterval.size(); ++i) {
      const double x = static_cast<double>(i), y = sentByInterval[i];
      sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double meanRate = sy / count;
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    const double drift = meanRate > 0 ? slope * (count - 1) / meanRate : 1;
    if (std::abs(drift) < 0.05)
      std::printf(" (settled at %.0f: the trend over the window moves it by %+.1f %%)", meanRate, 100 * drift);
    else
      std::printf(" (NOT settled: the trend over the window moves it by %+.1f %%, %.0f in its first interval, %.0f in its last)",
                  100 * drift, sentByInterval.front(), sentByInterval.back());
  } else {
    std::printf(" (too few intervals to say whether it settled)");
  }
  std::printf("\n");
  std::printf("server memory    %.1f MiB resident, %.1f KiB per connection (%.1f at the window's start); at most %.1f MiB held for the peers\n",
              rss / 1024.0, opt.bots ? static_cast<double>(rss) / opt.bots : 0.0,
              opt.bots ? static_cast<double>(rssFirst) / opt.bots : 0.0, queuedKb / 1024.0);
  // What the connections add: the resident size in the window less the server's own, warm and
  // before the first login (code, tables, maps and their obstacle fields), over the bots.
  if (base.totalKb > 0 && rss > 0)
    std::printf("memory per login %.1f KiB per connection above the warm base (%.1f at the window's start); base %.1f MiB resident warm before the first login, %.1f MiB of it mapped from files\n",
                (static_cast<double>(rss) - static_cast<double>(base.totalKb)) / opt.bots,
                (static_cast<double>(rssFirst) - static_cast<double>(base.totalKb)) / opt.bots, base.totalKb / 1024.0,
                base.fileKb / 1024.0);
  else
    std::printf("memory per login no warm base: the logins began during the server's warm-up (--logins-after-warm waits for it)\n");
  if (memoryAtEnd.totalKb > 0)
    std::printf("resident at end  %.1f MiB: %.1f MiB heap and stacks, %.1f MiB mapped from files\n", memoryAtEnd.totalKb / 1024.0,
                (static_cast<double>(memoryAtEnd.totalKb) - static_cast<double>(memoryAtEnd.fileKb)) / 1024.0,
                memoryAtEnd.fileKb / 1024.0);
  std::printf("bots read        %llu packets, %llu bytes, %llu messages (%llu states, %llu spawns, %llu calls), %llu clicks, %llu unreadable\n",
              static_cast<unsigned long long>(counters.packets), static_cast<unsigned long long>(counters.bytes),
              static_cast<unsigned long long>(counters.messages), static_cast<unsigned long long>(counters.states),
              static_cast<unsigned long long>(counters.spawns), static_cast<unsigned long long>(counters.rpcs),
              static_cast<unsigned long long>(counters.clicks), static_cast<unsigned long long>(counters.malformed));
  if (opt.attack)
    std::printf("hunts            %llu auto-attacks started on computer ships, %llu times sunk\n",
                static_cast<unsigned long long>(counters.attacks), static_cast<unsigned long long>(counters.sunk));
  std::vector<FloorPlan> plans;
  double botFrames = 0;
  if (measureFrom >= 0 && runEnd > measureFrom + 1) {
    const double secs = runEnd - measureFrom;
    auto per = [&](uint64_t a, uint64_t b) { return static_cast<double>(b - a) / secs / opt.bots; };
    std::printf("bytes by kind    per client and second in the window: %.0f in all; state headers %.0f, movement %.0f, other state %.0f, spawns %.0f, calls %.0f, other %.0f\n",
                per(atMeasure.bytes, atEnd.bytes), per(atMeasure.stateHeaderBytes, atEnd.stateHeaderBytes),
                per(atMeasure.movementBytes, atEnd.movementBytes), per(atMeasure.otherStateBytes, atEnd.otherStateBytes),
                per(atMeasure.spawnBytes, atEnd.spawnBytes), per(atMeasure.callBytes, atEnd.callBytes),
                per(atMeasure.otherBytes, atEnd.otherBytes));
    // The server's CPU time over the window (both threads and the rest, from /proc), per
    // frame it ran in that time.
    const double framesInWall = windowSeconds > 0 ? secs * frames / windowSeconds : 0;
    if (cpuAtEnd.total > 0 && cpuAtMeasure.total > 0 && framesInWall > 0)
      std::printf("server CPU       %.2f ms a frame (main thread %.2f, network thread %.2f, others %.2f), %.0f %% of one core\n",
                  1000 * (cpuAtEnd.total - cpuAtMeasure.total) / framesInWall,
                  1000 * (cpuAtEnd.main - cpuAtMeasure.main) / framesInWall,
                  1000 * (cpuAtEnd.network - cpuAtMeasure.network) / framesInWall,
                  1000 * ((cpuAtEnd.total - cpuAtEnd.main - cpuAtEnd.network) - (cpuAtMeasure.total - cpuAtMeasure.main - cpuAtMeasure.network)) / framesInWall,
                  100 * (cpuAtEnd.total - cpuAtMeasure.total) / secs);
    // Frames of 1/60 s: what a bot receives a frame, as packets (the server's batches) and,
    // from the kernel, UDP datagrams sent on the whole machine (the server's and the bots'
    // acknowledgements together, so about twice the server's alone).
    botFrames = secs * 60.0 * opt.bots;
    std::printf("per bot a frame  %.2f packets received", static_cast<double>(atEnd.packets - atMeasure.packets) / botFrames);
    if (datagramsAtMeasure >= 0 && datagramsAtEnd >= 0)
      std::printf(", %.2f UDP datagrams sent on the machine (server and bots)",
                  static_cast<double>(datagramsAtEnd - datagramsAtMeasure) / botFrames);
    std::printf(" (in the window)\n");
    // The floor replays what each bot received: its packets' sizes in order, at its rate.
    for (auto& b : bots) {
      FloorPlan plan;
      plan.sizes = b->packetSizes();
      plan.packetsPerFrame = std::min(1.0, static_cast<double>(plan.sizes.size()) / (secs * 60.0));
      // The floor is shorter than the window: it replays the window's end, where a crowd's
      // bytes have settled.
      const auto replayed = static_cast<size_t>(std::ceil(opt.floorSeconds * 60.0 * plan.packetsPerFrame));
      plan.start = plan.sizes.size() - std::min(plan.sizes.size(), replayed);
      plans.push_back(std::move(plan));
    }
  }
  if (kernelDropsBefore >= 0 && kernelDropsAfter >= 0)
    std::printf("kernel UDP drops %lld datagrams found a full receive buffer (whole machine)\n",
                kernelDropsAfter - kernelDropsBefore);
  if (server.crashed()) std::printf("server           CRASHED or did not stop cleanly (status %d)\n", server.exitDescription());

  if (opt.floorSeconds > 0 && sent > 0) {
    // Without a measured window: one reliable packet a frame carrying the game's bytes, less
    // ENet's framing (about 40 bytes).
    const size_t packet = static_cast<size_t>(std::max(16.0, sent / 60.0 - 40.0));
    auto floor = plans.empty() ? RunEnetFloor(opt.bots, packet, opt.floorSeconds, 60, threads)
                               : RunEnetFloor(opt.bots, plans, opt.floorSeconds, 60, threads);
    std::printf("floor peers      %d of %d connected after %.1f s, %d lost while measuring\n", floor.connected, floor.peers,
                floor.connectSeconds, floor.lost);
    if (floor.ok)
      std::printf("bare ENet floor  mean %.3f ms, p99 %.3f ms, max %.3f ms, %.0f bytes per client per second (%d peers, %s)\n",
                  floor.frame.meanMs, floor.frame.p99Ms, floor.frame.maxMs, floor.sentBytesPerClientSecond, floor.peers,
                  plans.empty() ? (std::to_string(packet) + "-byte packets").c_str()
                                : "each replaying one bot's packet sizes at its rate");
    if (floor.ok)
      std::printf("floor frame      %.3f ms reading until drained, %.3f ms sending and flushing (means)\n", floor.readMeanMs,
                  floor.sendMeanMs);
    else
      std::printf("bare ENet floor  not valid: %s\n", floor.why.c_str());
    // A ratio only between two frames measured with every peer in.
    const bool serverValid = allLoggedInAt >= 0 && dropped == 0 && failed == 0 && notLoggedIn == 0 && frames > 0;
    if (serverValid && floor.ok && floor.frame.meanMs > 0)
      std::printf("game / floor     %.2f ms / %.3f ms = %.1fx mean, %.1f ms / %.3f ms = %.1fx p99%s\n", meanMs,
                  floor.frame.meanMs, meanMs / floor.frame.meanMs, p99, floor.frame.p99Ms,
                  floor.frame.p99Ms > 0 ? p99 / floor.frame.p99Ms : 0.0, clean ? "" : " (window not clean)");
    else
      std::printf("game / floor     no ratio: %s\n",
                  !serverValid ? "not every bot was logged in on the server throughout"
                  : !floor.ok  ? "the floor was not measured with every peer in"
                               : "the floor measured no frame time");
  }
  if (!server.warnings().empty()) {
    std::printf("server warnings  %zu (first ones below)\n", server.warnings().size());
    for (size_t i = 0; i < std::min<size_t>(5, server.warnings().size()); ++i) std::printf("  %s\n", server.warnings()[i].c_str());
  }
  if (!opt.keepFields.empty()) CopyFieldFiles(fieldsInData, opt.keepFields);
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);

  const bool ok = serverAlive && !server.crashed() && dropped == 0 && failed == 0 && notLoggedIn == 0 && counters.malformed == 0;
  std::printf("\nresult           %s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
