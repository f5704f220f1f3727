#include "app/Boot.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace tdw::app {

namespace {
std::atomic<bool> gStop{false};
extern "C" void OnStopSignal(int) { gStop.store(true); }

constexpr int kDefaultPort = 7777;
constexpr int kDefaultFrameRate = 60;

engine::WorldOptions OptionsFrom(const engine::CommandLine& args) {
  engine::WorldOptions o;
  o.args = args;
  o.batchMode = args.Has("-batchmode");
  o.noGraphics = o.batchMode || args.Has("-nographics");
  o.name = o.batchMode ? "server" : "client";
  auto dir = args.Value("-datadir");
  o.persistentDataPath = dir ? std::filesystem::path(*dir) : engine::DefaultPersistentDataPath();
  return o;
}

int RunServer(const engine::CommandLine& args) {
  auto options = OptionsFrom(args);
  std::error_code ec;
  std::filesystem::create_directories(options.persistentDataPath, ec);
  if (ec) {
    std::fprintf(stderr, "tidewatch: data folder %s cannot be created: %s\n",
                 options.persistentDataPath.string().c_str(), ec.message().c_str());
    return 1;
  }
  int port = args.IntValue("-port").value_or(kDefaultPort);
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr, "tidewatch: -port must be 1..65535\n");
    return 2;
  }
  int fps = args.IntValue("-framerate").value_or(kDefaultFrameRate);
  if (fps < 1 || fps > 1000) fps = kDefaultFrameRate;

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  engine::World world(std::move(options));
  {
    engine::World::Scope scope(world);
    engine::Log::Info("[Tidewatch] Sunucu başlıyor: port {}, veri klasörü {}", port,
                      world.persistentDataPath().string());
    world.RunBootHooks(engine::BootPhase::BeforeSceneLoad);
    if (world.HasScene("Server")) world.LoadSceneImmediate("Server");
    world.RunBootHooks(engine::BootPhase::AfterSceneLoad);
    // A start-up hook that found broken game data asks to quit before the first frame.
    if (world.QuitRequested()) {
      engine::Log::Error("[Tidewatch] Başlangıç durduruldu: oyun verisi hatalı, sunucu açılmadı");
      return 1;
    }
  }

  using Clock = std::chrono::steady_clock;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  auto last = Clock::now();
  auto next = last + frame;
  while (!gStop.load() && !world.QuitRequested()) {
    std::this_thread::sleep_until(next);
    auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    // A long stall (debugger, suspended VM) must not become one giant step.
    world.Step(std::min(dt, 0.25));
    next += frame;
    if (now - next > frame * 5) next = now + frame;
  }

  engine::World::Scope scope(world);
  engine::Log::Info("[Tidewatch] Sunucu duruyor");
  world.RunQuit();
  engine::Log::Info("[Tidewatch] Sunucu durdu");
  return 0;
}
}  // namespace

int Run(int argc, char** argv) {
  auto args = engine::CommandLine::FromArgv(argc, argv);
  if (args.Has("-batchmode")) return RunServer(args);
  std::fprintf(stdout, "tidewatch: the game client is not built yet; start the server with -batchmode\n");
  return 0;
}

}  // namespace tdw::app
