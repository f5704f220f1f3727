#pragma once
// The effect probe's bot half ("-fxprobe" on a bot): counts the combat visual messages this
// client receives (as the spawner's handler takes them, through every reconnect), the projectile
// visuals that became active, the damage numbers shown and the client calls of the two
// combat components by name, and writes the running totals to "fxprobe_bot{N}.csv" every
// 5 s. It lives on the bot's "[LoadTest]" object; the server half is FxProbe.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/load_test/ReportWriter.h"

namespace tdw {

class ProjectileVisual;

class FxProbeBot : public engine::Component {
 public:
  static constexpr std::string_view Header = "t_s,legacy,fx_msgs,projectiles_seen,popups,rpcs";
  static constexpr float WriteEverySeconds = 5;
  // Past this many remembered projectiles the destroyed ones are forgotten.
  static constexpr size_t ProjectileMapLimit = 20000;

  static std::string FileName(int bot) { return "fxprobe_bot" + std::to_string(bot) + ".csv"; }

  struct Counts {
    int64_t fxMsgs = 0;
    int64_t popups = 0;
    int64_t projectileSpawnsSeen = 0;
    // Client calls of the combat components by name, in first-seen order.
    std::vector<std::pair<std::string, int64_t>> rpcCount;
  };

  void InitBot(const std::filesystem::path& folder, int bot);
  // Looks at every projectile visual once (the frame's scan).
  void ScanProjectiles();
  const Counts& counts() const { return *counts_; }
  size_t projectilesRemembered() const { return projActive_.size(); }
  // The rpcs cell: "name=count" pairs joined by blanks, in first-seen order.
  static std::string RpcCell(const Counts& c);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct Seen {
    engine::Handle<ProjectileVisual> visual;
    bool active = false;
  };
  ReportWriter w_;
  bool initialised_ = false;
  double t0_ = 0;
  double nextWrite_ = 0;
  // Shared with the handlers this probe hands the network layer.
  std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
  std::unordered_map<uint64_t, Seen> projActive_;
  ViewSubscription popupShown_;
  ViewSubscription fxReceived_;
  int callToken_ = 0;
};

}  // namespace tdw
