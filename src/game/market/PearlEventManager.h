#pragma once
// The pearl-pack promotion: for one configured window of time the pearls of every pearl pack
// are multiplied. The window is a start in UTC plus a duration, read once per world from the
// asset "PearlEventConfig"; without the asset the promotion is never active.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

struct StarterPackDefinition;

struct PearlEventConfig {
  int startYear = 2026;
  int startMonth = 1;
  int startDay = 1;
  int startHourUtc = 0;
  int startMinuteUtc = 0;
  float durationHours = 1;
  int pearlMultiplier = 3;

  // The asset's text; nothing (reported) when a member is of the wrong type or unknown.
  static std::optional<PearlEventConfig> Parse(std::string_view file, const std::optional<std::string>& text,
                                               TableErrors& errors);
};

class PearlEventManager {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static constexpr const char* ResourcePath = "PearlEventConfig";
  static constexpr const char* PearlPackIdPrefix = "pearl_pack_";

  // The current world's asset, loaded at the first use; none when it is missing.
  static const PearlEventConfig* Config();
  // The same, with one warning per world the first time it is missing.
  static const PearlEventConfig* GetConfigOrWarn();
  // Loads the asset into the world now; false (errors logged with the file and member) when
  // it is there but broken. A missing asset is no fault: the promotion is then never active.
  static bool Install(engine::World& world);
  // Puts a window in place of the asset's (a staff tool or a test sets one; none ends it).
  static void SetConfig(engine::World& world, std::optional<PearlEventConfig> config);

  static bool IsPearlPack(std::string_view packId);
  // Seconds left in the window at `now`; 0 outside it or for a date that is no calendar
  // date (an error is logged at every such evaluation).
  static float GetSecondsRemaining(const PearlEventConfig& config, TimePoint now);
  static float GetSecondsRemaining(const PearlEventConfig& config);
  static float GetActiveEventSecondsRemaining();
  static int GetPearlMultiplierFor(const StarterPackDefinition* pack);
  // The window's multiplier rule alone: below 2 gives 1.
  static int EffectiveMultiplier(int configured) { return configured < 2 ? 1 : configured; }
};

}  // namespace tdw
