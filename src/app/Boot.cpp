#include "app/Boot.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/ClientScene.h"
#include "app/FramePacer.h"
#include "app/WindowSize.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/panels/bot/BotModule.h"
#include "game/common/GamePort.h"
#include "game/network/ClientBoot.h"
#include "game/network/ServerBoot.h"
#include "net/NetworkServer.h"
#include "render/Graphics.h"
#include "util/DateFormat.h"
#include "util/UtcStart.h"

namespace tdw::app {

namespace {
std::atomic<bool> gStop{false};
extern "C" void OnStopSignal(int) { gStop.store(true); }

constexpr int kDefaultFrameRate = 60;

// A stop signal ends the dedicated server within kStopBoundSeconds, whatever it is doing. The
// stop runs on the main thread; this watchdog watches it from the side. If the stop has not
// finished kStopWarnSeconds after the signal, it names the step that holds it, gives the save
// writer the rest of the bound to put every queued save on disk, and ends the process.
constexpr double kStopBoundSeconds = 10.0;
constexpr double kStopWarnSeconds = 7.0;

class StopWatchdog {
 public:
  explicit StopWatchdog(AtomicFileUtility::Writer& writer) : writer_(writer), thread_([this] { Run(); }) {}
  ~StopWatchdog() {
    {
      std::lock_guard lock(mu_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  StopWatchdog(const StopWatchdog&) = delete;
  StopWatchdog& operator=(const StopWatchdog&) = delete;
  // The main thread's step now (a frame, a quit step).
  void Step(std::string name) {
    std::lock_guard lock(mu_);
    step_ = std::move(name);
  }

 private:
  void Run() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mu_);
    // A signal handler can only set the flag: look at it a few times a second.
    while (!done_ && !gStop.load()) cv_.wait_for(lock, std::chrono::milliseconds(50));
    if (done_) return;
    const auto signalled = Clock::now();
    const auto warnAt = signalled + std::chrono::duration<double>(kStopWarnSeconds);
    if (cv_.wait_until(lock, warnAt, [this] { return done_; })) return;
    const std::string stuck = step_.empty() ? std::string("?") : step_;
    lock.unlock();
    engine::Log::Error("[Tidewatch] Durdurma {} sn içinde bitmedi; takılan adım: {}. Bekleyen kayıtlar yazılıp çıkılıyor.",
                       kStopWarnSeconds, stuck);
    const auto left = std::chrono::duration<double>(kStopBoundSeconds - kStopWarnSeconds) - std::chrono::milliseconds(300);
    const bool written =
        writer_.FlushPendingWrites(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
    engine::Log::Error("[Tidewatch] Sunucu zorla durduruldu ({}; bekleyen kayıtlar {}).", stuck,
                       written ? "yazıldı" : "yazılamadı");
    std::fflush(nullptr);
    std::_Exit(3);
  }

  AtomicFileUtility::Writer& writer_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::string step_;
  std::thread thread_;
};

engine::WorldOptions OptionsFrom(const engine::CommandLine& args) {
  engine::WorldOptions o;
  o.args = args;
  o.batchMode = args.Has("-batchmode");
  o.noGraphics = o.batchMode || args.Has("-nographics");
  o.name = o.batchMode ? "server" : "client";
  auto dir = args.Value("-datadir");
  o.persistentDataPath = dir ? std::filesystem::path(*dir) : engine::DefaultPersistentDataPath();
  // Each test bot keeps its own preferences: bots sharing a data folder never share a file.
  if (auto bot = args.IntValue("-bot"); bot && *bot > 0 && !o.batchMode) o.preferencesFile = BotModule::PreferencesFile(*bot);
  return o;
}

// Creates the application data folder; false (with a message) when it cannot be made.
bool PrepareDataFolder(const engine::WorldOptions& options) {
  std::error_code ec;
  std::filesystem::create_directories(options.persistentDataPath, ec);
  if (!ec) return true;
  std::fprintf(stderr, "tidewatch: data folder %s cannot be created: %s\n",
               options.persistentDataPath.string().c_str(), ec.message().c_str());
  return false;
}

int FrameRateFrom(const engine::CommandLine& args) {
  int fps = args.IntValue("-framerate").value_or(kDefaultFrameRate);
  return fps < 1 || fps > 1000 ? kDefaultFrameRate : fps;
}

// "-utcstart UNIX_SECONDS": the moment the server's UTC clock starts from. Unset: the system
// clock. A switch without a value, or with anything but a moment the switch takes, is an error
// (false).
bool UtcStartFrom(const engine::CommandLine& args, std::optional<int64_t>& start) {
  start.reset();
  if (!args.Has("-utcstart")) return true;
  const auto text = args.Value("-utcstart");
  if (!text) return false;
  start = util::ParseUtcStart(*text);
  return start.has_value();
}

int RunServer(const engine::CommandLine& args) {
  auto options = OptionsFrom(args);
  if (!PrepareDataFolder(options)) return 1;
  int port = args.IntValue("-port").value_or(kDefaultGamePort);
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr, "tidewatch: -port must be 1..65535\n");
    return 2;
  }
  std::optional<int64_t> utcStart;
  if (!UtcStartFrom(args, utcStart)) {
    std::fprintf(stderr, "tidewatch: -utcstart needs a moment in unix seconds (0..%lld), e.g. -utcstart 1907496000\n",
                 static_cast<long long>(util::kLatestUtcStart));
    return 2;
  }
  const int fps = FrameRateFrom(args);
  options.frameRate = fps;
  // No fast lists in the allocator: the network thread frees every packet the game's thread
  // made, and the blocks it cannot keep land on the game thread's fast lists, which the next
  // large request or a free next to the heap's top then merges in one long walk on the game
  // thread, every frame. Without them each block is merged as it is freed, on the freeing
  // thread. Set before the world and its threads start.
#if defined(__GLIBC__)
  mallopt(M_MXFAST, 0);
#endif

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  engine::World world(std::move(options));
  // The world's UTC starts at the given moment and runs on at the system clock's pace, so that
  // timers, the game day's turn and the daily restart move as they would from then. Set before
  // any service or thread of the world reads it.
  if (utcStart) {
    const engine::UtcClock::TimePoint at{std::chrono::seconds(*utcStart)};
    world.utc().Advance(at - world.utc().Now());
  }
  net::NetworkServer::For(world).stopSignal = &gStop;
  // From here a stop signal ends the process within its bound, even while it starts.
  StopWatchdog watchdog(AtomicFileUtility::For(world));
  watchdog.Step("başlangıç");
  {
    engine::World::Scope scope(world);
    engine::Log::Info("[Tidewatch] Sunucu başlıyor: port {}, veri klasörü {}", port,
                      world.persistentDataPath().string());
    if (utcStart)
      engine::Log::Info("[Tidewatch] Sunucu saati {} UTC'den başlıyor (-utcstart)",
                        util::FormatUtc(world.utc().Now(), "yyyy-MM-dd HH:mm:ss"));
    // Broken game data or a port that cannot be opened stop the start before the first frame.
    if (!StartDedicatedServer(world)) {
      engine::Log::Error("[Tidewatch] Başlangıç durduruldu: oyun verisi hatalı ya da port açılamadı, sunucu açılmadı");
      world.RunQuit();
      return 1;
    }
  }

  FramePacer pacer(fps);
  while (!gStop.load() && !world.QuitRequested()) {
    pacer.Follow(world, fps, false);
    watchdog.Step("kare " + std::to_string(world.time().frameCount));
    world.Step(pacer.WaitNextFrame());
  }

  engine::World::Scope scope(world);
  engine::Log::Info("[Tidewatch] Sunucu duruyor");
  // Every record the save store holds goes to the writer before any quit step can hold the
  // stop, so that the forced stop at the bound writes those too, not only what was queued.
  watchdog.Step("kayıtların yazıcıya verilmesi");
  PlayerSaveUtility::PumpFlushes(true);
  watchdog.Step("çıkış adımları (oturumların kaydı, denetim kaydı, kayıt yazıcısı)");
  const bool restarting = ServerEndedForRestart(world);
  world.RunQuit();
  engine::Log::Info("[Tidewatch] Sunucu durdu");
  return restarting ? kRestartExitStatus : 0;
}
// The game client: a window when a display exists (drawn in memory otherwise), or no
// graphics at all with -nographics. Tests and tools end it with -quitafter SECONDS or
// -quitframes N and may save a frame with -screenshot PATH.
int RunClient(const engine::CommandLine& args) {
  auto options = OptionsFrom(args);
  if (!PrepareDataFolder(options)) return 1;
  const int fps = FrameRateFrom(args);
  double quitAfter = -1;
  if (auto v = args.Value("-quitafter")) {
    char* end = nullptr;
    quitAfter = std::strtod(v->c_str(), &end);
    if (end == v->c_str() || *end != '\0' || !(quitAfter >= 0)) {
      std::fprintf(stderr, "tidewatch: -quitafter needs a number of seconds\n");
      return 2;
    }
  }
  int quitFrames = -1;
  if (args.Has("-quitframes")) {
    auto n = args.IntValue("-quitframes");
    if (!n || *n < 1) {
      std::fprintf(stderr, "tidewatch: -quitframes needs a positive number\n");
      return 2;
    }
    quitFrames = *n;
  }
  auto screenshot = args.Value("-screenshot");
  app::WindowSize size;
  if (auto v = args.Value("-window")) {
    auto parsed = app::WindowSize::Parse(*v);
    if (!parsed) {
      std::fprintf(stderr, "tidewatch: -window needs WIDTHxHEIGHT (64..8192 each), e.g. 1280x720\n");
      return 2;
    }
    size = *parsed;
  }

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  engine::World world(std::move(options));
  render::Graphics* gfx = nullptr;
  {
    engine::World::Scope scope(world);
    engine::Log::Info("[Tidewatch] İstemci başlıyor: veri klasörü {}", world.persistentDataPath().string());
    if (world.hasGraphicsDevice()) {
      render::GraphicsOptions go;
      go.title = "Tidewatch";
      go.width = size.width;
      go.height = size.height;
      gfx = render::Graphics::Open(world, go);
      if (!gfx) engine::Log::Warning("[Tidewatch] Grafik aygıtı açılamadı; çizim olmadan sürüyor");
      else engine::Log::Info("[Tidewatch] {} {}x{}", gfx->headless() ? "Ekransız çizim" : "Pencere", gfx->width(), gfx->height());
    }
    StartClient(world);
    if (world.HasScene("Client")) world.LoadSceneImmediate("Client");
    else BuildPlaceholderClientScene(world);
    if (world.QuitRequested()) {
      engine::Log::Error("[Tidewatch] Başlangıç durduruldu: oyun verisi hatalı, istemci açılmadı");
      return 1;
    }
  }

  FramePacer pacer(fps);
  const auto start = pacer.Now();
  int frames = 0;
  bool shotTaken = false;
  while (!gStop.load() && !world.QuitRequested()) {
    pacer.Follow(world, fps, true);
    double dt = pacer.WaitNextFrame();
    auto now = pacer.Now();
    if (gfx) gfx->PumpEvents();
    world.Step(dt);
    if (gfx) gfx->RenderFrame();
    ++frames;
    // The second frame has laid out and drawn everything once.
    if (screenshot && !shotTaken && frames >= 2 && gfx) {
      shotTaken = true;
      if (gfx->SaveScreenshot(*screenshot)) engine::Log::Info("[Tidewatch] Ekran görüntüsü: {}", *screenshot);
    }
    if (quitFrames > 0 && frames >= quitFrames) break;
    if (quitAfter >= 0 && std::chrono::duration<double>(now - start).count() >= quitAfter) break;
  }
  // A window writes a requested frame when it draws the next one.
  if (gfx && screenshot && shotTaken && !gfx->headless()) gfx->RenderFrame();

  engine::World::Scope scope(world);
  engine::Log::Info("[Tidewatch] İstemci kapanıyor");
  world.RunQuit();
  if (gfx) gfx->Close();
  engine::Log::Info("[Tidewatch] İstemci kapandı");
  // A quit asked for by game code carries its exit code (a test bot reports its end this way).
  return world.exitCode();
}

}  // namespace

int Run(int argc, char** argv) {
  auto args = engine::CommandLine::FromArgv(argc, argv);
  if (args.Has("-batchmode")) return RunServer(args);
  return RunClient(args);
}

}  // namespace tdw::app
