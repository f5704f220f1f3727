#pragma once
// The player's settings a film changes while it records: sound effects and ambience on, the
// interface shown in English. The player's choices are taken once when the film first sets
// its own and put back once, whether the film ends, fails or the application quits.
#include <filesystem>
#include <optional>
#include <string_view>

#include "game/data/GameLanguage.h"

namespace tdw::engine {
class World;
}

namespace tdw {

// The folder a film writes into: "-demoout", else `folder` under the player's data folder;
// made when missing.
std::filesystem::path DemoOutputFolder(engine::World& world, std::string_view folder);

class DemoFilmSettings {
 public:
  // Keeps the player's choices (the first time only) and sets the film's.
  void Apply(engine::World& world);
  // Puts the kept choices back; nothing when none are kept or they are back already.
  void Restore(engine::World& world);
  bool changed() const { return saved_.has_value(); }

 private:
  struct Saved {
    std::optional<GameLanguage> shown;  // none without a localization manager
    int effectsOn = 1, ambienceOn = 1;
  };
  std::optional<Saved> saved_;
};

}  // namespace tdw
