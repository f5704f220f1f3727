#pragma once
// The logistic model that turns a session's behaviour numbers into a score from 0 to 100 and
// names the numbers that pushed it up. Built-in values, replaced once at the first load by a
// valid "bot_model.json" in the application data folder; nothing in the program writes it.
//
// The model belongs to a world; the static operations use the current world's, or the
// built-in values without a current world.
#include <array>
#include <string>
#include <vector>

#include "game/bot_detection/BotFeatures.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class BotScoreModel {
 public:
  static constexpr const char* kFileName = "bot_model.json";

  struct Params {
    // The built-in model, in feature order.
    std::array<float, BotFeatures::Count> mean = {2.0f, 0.28f, 11.0f, 5.0f,  0.89f, 0.035f, 0.62f,
                                                  0.47f, 4.5f, 0.6f,  2.5f, 0.1f,  0.55f};
    std::array<float, BotFeatures::Count> scale = {1.2f, 0.22f, 9.0f, 4.5f, 0.12f, 0.075f, 0.3f,
                                                   0.25f, 3.0f, 2.5f, 9.0f, 0.2f,  0.3f};
    std::array<float, BotFeatures::Count> weight = {-1.7f, 1.45f, 0.2f, 0.25f, 1.05f, -0.95f, 1.0f,
                                                    -0.55f, 0.45f, -0.3f, 0.55f, 0.85f, 1.3f};
    float bias = -2.15f;
    std::string Source = "built-in";
    std::string TrainedAt;
    // Set by the first load: the application data folder, or empty when there is none.
    bool loaded = false;
    std::string root;

    float Score(const BotFeatures& x) const;
    std::vector<std::string> TopReasons(const BotFeatures& x, int count) const;
    std::string DescribeJson() const;
    // Takes over a model file's values when they are valid, with the log lines of a load.
    void LoadFile(const std::string& path);
  };

  static void EnsureLoaded();
  static float Score(const BotFeatures& x);
  static std::vector<std::string> TopReasons(const BotFeatures& x, int count);
  static std::string DescribeJson();
  static std::string ModelPath();
  static const Params& Current();
  static Params& For(engine::World& world);
};

}  // namespace tdw
