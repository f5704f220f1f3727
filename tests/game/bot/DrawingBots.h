#pragma once
// Bot client processes that draw in memory (the HUD and the panels exist only where there is
// a graphics device), started as the client program starts with "-bot N" and its switches,
// connected to a BotRig's server and stepped beside it on the fake clock.
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "game/bot/BotRig.h"

namespace tdw::test {

// How a drawing bot starts: its world's name ("bot" + n when empty), its screen, its frame
// length (the rig's step when 0), whether every frame is drawn, what is set on the world
// before the client starts and after (stored preferences, a stored language), and whether a
// frame of the bot also steps the rig's server.
struct DrawingBotOptions {
  std::string worldName;
  int width = 800, height = 600;
  double frameSeconds = 0;
  bool drawEveryFrame = false;
  std::function<void(engine::World&)> beforeStart, afterStart;
  bool stepServerBeside = false;
};

struct DrawingBot {
  DrawingBot(BotRig& rig, const std::string& n, std::vector<std::string> extra, bool drawEveryFrame = false,
             std::string worldName = {})
      : DrawingBot(rig, n, std::move(extra),
                   DrawingBotOptions{.worldName = std::move(worldName), .drawEveryFrame = drawEveryFrame}) {}
  DrawingBot(BotRig& rig, const std::string& n, std::vector<std::string> extra, const DrawingBotOptions& o) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::WorldOptions co;
    co.name = o.worldName.empty() ? "bot" + n : o.worldName;
    co.noGraphics = false;
    co.persistentDataPath = rig.dir().path() / co.name;
    std::vector<std::string> args{"-bot", n, "-loadtestlog", rig.out().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    co.args = engine::CommandLine(std::move(args));
    world = std::make_unique<engine::World>(co);
    world->EnableLogCapture(true);
    world->utc().SetFixedUnixSeconds(BotRig::kStartUnix);
    engine::World::Scope s(*world);
    if (o.beforeStart) o.beforeStart(*world);
    StartClient(*world);
    if (o.afterStart) o.afterStart(*world);
    world->LoadSceneImmediate("Client");
    net::NetworkManager::Instance()->transport = rig.transport();
    driver = std::make_unique<clientdriver::ClientDriver>(
        *world, clientdriver::DriverOptions{.width = o.width, .height = o.height,
                                            .frameSeconds = o.frameSeconds > 0 ? o.frameSeconds : rig.dt,
                                            .drawEveryFrame = o.drawEveryFrame});
    if (o.stepServerBeside)
      driver->beside = [&rig](double dt) {
        if (rig.server()) rig.server()->Step(dt);
      };
  }
  bool Quit() const { return world->QuitRequested(); }
  std::unique_ptr<engine::World> world;
  std::unique_ptr<clientdriver::ClientDriver> driver;
};

// Steps the server and every running bot one frame at a time until `done` or `seconds` of
// fake time; a bot that asked to quit is no longer stepped, as its process would have ended.
inline bool StepBots(BotRig& rig, const std::vector<DrawingBot*>& bots, const std::function<bool()>& done,
                     double seconds) {
  for (int i = 0; i < static_cast<int>(seconds / rig.dt) && !done(); ++i) {
    rig.server()->Step(rig.dt);
    for (auto* b : bots)
      if (!b->Quit()) b->driver->Frame();
  }
  return done();
}

inline std::vector<std::string> EventLines(BotRig& rig, int bot) {
  return BotRig::Lines(rig.out() / LoadTestMode::Bot::EventLogName(bot));
}

inline std::vector<std::string> RowsWithPrefix(const std::vector<std::string>& lines, std::string_view prefix) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

// The value of the first row "key,..." (three-column rows: after ",0,"), or none.
inline std::optional<std::string> RowValue(const std::vector<std::string>& lines, std::string_view key,
                                           bool threeColumns = true) {
  const std::string start = std::string(key) + (threeColumns ? ",0," : ",");
  for (const auto& l : lines)
    if (l.rfind(start, 0) == 0) return l.substr(start.size());
  return std::nullopt;
}

}  // namespace tdw::test
