#pragma once
// A load-test server world of the real module list and "Player" template, with its report
// folder, for the scenario runs' tests: bots log in with their test tokens, creatures come
// from the real templates, and the reports are read back as rows.
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "game/load_test/RunReportRows.h"
#include "game/load_test/ServerLogger.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "net/NetworkIdentity.h"
#include "support/PlayerWorld.h"

namespace tdw::test {

struct PlayRunsRig {
  explicit PlayRunsRig(std::vector<std::string> extra = {}, PlayerWorld::SetUp beforeStart = {},
                       PlayerWorld::Sea sea = PlayerWorld::Sea::Quiet)
      : w(sea, std::move(beforeStart), Args(reports.path(), std::move(extra))) {}
  static std::vector<std::string> Args(const std::filesystem::path& dir, std::vector<std::string> extra) {
    std::vector<std::string> a{"-loadtest", "-loadtestlog", dir.string()};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  ServerLogger* logger() {
    auto* g = w.world().Find(ServerLogger::ObjectName);
    return g ? g->GetComponent<ServerLogger>() : nullptr;
  }
  PlayerWorld::Client& Bot(int n) {
    auto& c = w.Connect("brixhuno:" + std::to_string(n));
    w.WaitForLogin(c, 990000000 + n);
    return c;
  }
  // A computer ship or sea monster of the real templates on `map`/1 at `offset` from its centre.
  engine::GameObject* Spawn(const std::string& prefab, engine::Vec2 offset, int map = 1) {
    engine::World::Scope s(w.world());
    engine::GameObject* g = w.world().Instantiate(prefab);
    if (!g) throw std::logic_error("no template " + prefab);
    Part<net::NetworkIdentity>(g)->SetPrefabId(prefab);
    Part<MapLocationOnline>(g)->mapNumber = map;
    Part<MapLocationOnline>(g)->mapLayer = 1;
    const auto c = MapGridLayout::Instance()->GetMapBounds(map, 1).center;
    g->transform().SetPosition({c.x + offset.x, c.y + offset.y, 0});
    w.server().Spawn(g);
    w.Step();
    return g;
  }
  // The rows of a report, in order (the byte-order mark taken off).
  ReportLineList Rows(const std::string& file) const { return ReportLines(reports.path() / file); }
  std::vector<std::string> Keys(const std::string& file) const {
    std::vector<std::string> keys;
    for (auto& [k, v] : Rows(file)) keys.push_back(k);
    return keys;
  }
  // The value of the last row with that key ("" when none).
  std::string Value(const std::string& file, const std::string& key) const {
    std::string v;
    for (auto& [k, value] : Rows(file))
      if (k == key) v = value;
    return v;
  }
  bool Has(const std::string& file, const std::string& key) const {
    for (auto& [k, v] : Rows(file))
      if (k == key) return true;
    return false;
  }

  TempDir reports;
  PlayerWorld w;
};

}  // namespace tdw::test
