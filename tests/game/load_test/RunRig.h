#pragma once
// A load-test server on the real module list and "Player" template that starts one scenario
// run by its switch, its test bots as client worlds that log in with test tokens, and the
// run's report read back row by row.
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ReportWriter.h"
#include "game/load_test/RunReportRows.h"
#include "support/PlayerWorld.h"

namespace tdw::test {

struct RunRig {
  // `args`: the run's switch and whatever else the server starts with.
  explicit RunRig(std::vector<std::string> args, PlayerWorld::SetUp beforeStart = {})
      : w(PlayerWorld::Sea::Quiet, std::move(beforeStart), Args(reports.path(), std::move(args))) {}
  static std::vector<std::string> Args(const std::filesystem::path& dir, std::vector<std::string> extra) {
    std::vector<std::string> a{"-loadtest", "-loadtestlog", dir.string()};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }

  static int Account(int bot) { return LoadTestMode::BotAccountBase + bot; }
  // Test bot `bot` logs in, named as test bots are; `scene` builds its client scene.
  PlayerWorld::Client& Bot(int bot, const std::function<void(engine::World&)>& scene = {}) {
    auto& c = w.Connect(std::string(LoadTestMode::BotTokenPrefix) + std::to_string(bot), scene,
                        "Bot" + std::to_string(bot));
    w.WaitForLogin(c, Account(bot));
    return c;
  }
  // The bots' accounts hold a level past novice protection, as bots that have sailed before
  // (the protection refuses every attack on a novice).
  void PastNoviceProtection(std::initializer_list<int> bots) {
    engine::World::Scope s(w.world());
    for (int bot : bots) PlayerSaveUtility::SaveInt(Account(bot), "Level", 10);
  }
  void Leave(PlayerWorld::Client& c) {
    engine::World::Scope s(*c.world);
    c.manager->StopClient();
  }

  // The report's rows in order (the byte-order mark dropped).
  ReportLineList Rows(const std::string& file) const { return ReportLines(reports.path() / file); }
  // The value of the row `key` (its last one); "<missing>" without one.
  std::string Row(const std::string& file, const std::string& key) const {
    std::string value = "<missing>";
    for (auto& [k, v] : Rows(file))
      if (k == key) value = v;
    return value;
  }
  bool Has(const std::string& file, const std::string& key) const { return Row(file, key) != "<missing>"; }

  // Steps every world in frames of `dt` until `done` or `seconds` of world time have passed.
  bool Until(const std::function<bool()>& done, double seconds = 400, double dt = 0.05) {
    for (double t = 0; t < seconds; t += dt) {
      if (done()) return true;
      w.Step(1, dt);
    }
    return done();
  }
  bool UntilRow(const std::string& file, const std::string& key, double seconds = 400) {
    return Until([&] { return Has(file, key); }, seconds);
  }

  TempDir reports;
  PlayerWorld w;
};

}  // namespace tdw::test
