#pragma once
// Behaviour monitoring: a profile per playing account, built from the reports of the ship
// mover, cannon combat, item use, chat and the session, scored every 20 s by the score model.
// A score of 60 or more is audited as "bot.suspect"; a finished session of 2 minutes or more
// is appended to the month's session file. The score only reports: nothing here kicks,
// mutes or bans anyone.
//
// The tables belong to the server's world; the clock is the process's real-time clock (the
// world's unscaled time), which a test may replace.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "game/bot_detection/BotBehaviorProfile.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class BotDetectionSystem : public engine::Component {
 public:
  static constexpr double TickSeconds = 20.0;
  static constexpr double WarnThreshold = 60.0;
  static constexpr double AlertThreshold = 80.0;
  static constexpr double ReflagCooldown = 300.0;
  static constexpr double MinSessionSecondsToScore = 120.0;
  static constexpr size_t MaxProfilesBeforeNew = 512;
  static constexpr const char* kObjectName = "[BotDetection]";
  // A 20-s pass is spread over consecutive frames, this many profiles a frame, so that a full
  // table (513 profiles) never costs a frame more than about a millisecond.
  static constexpr size_t ProfilesPerFrame = 48;

  // One world's tables.
  struct State {
    BotDetectionSystem* instance = nullptr;
    std::map<int, std::unique_ptr<BotBehaviorProfile>> profiles;
    std::map<int, float> lastScore;
    std::map<int, double> lastFlagTime;
    std::map<int, std::vector<std::string>> lastReasons;
    std::optional<std::filesystem::path> featureLogDir;
    // Seconds on the real-time clock; empty: the world's unscaled time.
    std::function<double()> clock;
  };

  // --- lifecycle (the network manager's server start and stop) ---
  static void EnsureStarted();
  static void StopAndDispose();

  // --- reports ---
  static void ReportMove(int accountId, std::string_view name, engine::Vec2 destination);
  static void ReportThrottle(int accountId, std::string_view name);
  static void ReportAttack(int accountId, std::string_view name);
  static void ReportItem(int accountId, std::string_view name);
  static void ReportChat(int accountId, std::string_view name);
  static void ReportSessionEnd(int accountId);

  // --- queries (the administration console) ---
  static float ScoreFor(int accountId);
  static std::string SuspectsJson();
  static std::string ModelJson();
  static const BotBehaviorProfile* ProfileOf(int accountId);
  static bool Started();

  static State& For(engine::World& world);
  static double Now(engine::World& world);

  // The audit's features object: the score, then each feature by name.
  static std::string FeaturesJson(float score, const BotFeatures& f);
  // One line of the session file (without the line feed).
  static std::string SessionLine(int64_t unixSeconds, const BotBehaviorProfile& p, std::string_view end, float score,
                                 const BotFeatures& f);

  double nextTick = 0;
  // The whole 20-s pass at once.
  void ScoreAll(double now);
  // One frame's share of the running pass: true while profiles of the pass are left.
  bool ScoreSlice(double now);
  // Starts a pass over every profile now in the table.
  void BeginPass();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void ScoreOne(State& s, int accountId, const BotBehaviorProfile& p, double now);
  std::vector<int> passAccounts_;
  size_t passNext_ = 0;
};

}  // namespace tdw
