// The bot score model: the built-in model's score and reasons, what a model file may and may
// not change, and the console's description of the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/World.h"
#include "game/bot_detection/BotScoreModel.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Scores hand-made feature vectors with the built-in parameters, then has real worlds load model
// files and checks which model ends up in use. The direct tests take a default Params, shift
// single features away from their means and read the score, the reasons or the JSON. The file
// tests go through Load, which writes the file, starts a new world and returns that world's model,
// while the captured log tells why a file was taken or refused.
BotFeatures AtMeans(const BotScoreModel::Params& m) {
  BotFeatures f;
  for (int i = 0; i < BotFeatures::Count; ++i) f[i] = m.mean[i];
  return f;
}

TEST(BotScoreModel, TheBuiltInModelScoresAndNamesOnlyWhatRaisesTheScore) {
  const BotScoreModel::Params m;
  BotFeatures f = AtMeans(m);
  // At the means each term weight * (value - mean) / scale is zero, so only the bias of -2.15 is
  // left: 100 / (1 + e^2.15) = 10.43.
  EXPECT_NEAR(m.Score(f), 10.43, 0.005);
  EXPECT_TRUE(m.TopReasons(f, 4).empty()) << "no contribution above 0.05";
  f[BotFeatures::MoveIntervalRegularity] = 0.9f;  // +4.09
  f[BotFeatures::MoveIntervalCv] = 0.4f;          // +2.27 (a low spread raises the score)
  f[BotFeatures::RouteCycleScore] = 0.5611f;      // +0.048: not above the threshold
  f[BotFeatures::ChatPerHour] = 30;               // lowers it: never a reason
  f[BotFeatures::GridAlignRatio] = 0.3f;          // +0.85
  // Reasons come by falling contribution, not by feature index: the regularity at index 1 stands
  // before the spread at index 0.
  EXPECT_EQ(m.TopReasons(f, 4), (std::vector<std::string>{"moveIntervalRegularity=0.9 (+4.09)",
                                                          "moveIntervalCv=0.4 (+2.27)",
                                                          "gridAlignRatio=0.3 (+0.85)"}));
  EXPECT_EQ(m.TopReasons(f, 1).size(), 1u);
  EXPECT_TRUE(m.TopReasons(f, 0).empty());
  // 60 needs z of about 0.405 and 80 about 1.386.
  BotFeatures g = AtMeans(m);
  // Solves the score for one feature: z = -2.15 + 1.45 * (x - mean) / scale must be 0.405465, so x
  // lies 2.555465 / 1.45 = 1.76 scales above the mean. Index 1 is MoveIntervalRegularity and 1.45
  // its weight.
  g[BotFeatures::MoveIntervalRegularity] = m.mean[1] + (0.405465f + 2.15f) / 1.45f * m.scale[1];
  EXPECT_NEAR(m.Score(g), 60.0, 0.01);
}

TEST(BotScoreModel, TheDescriptionListsEveryWeightWithoutSpaces) {
  EXPECT_EQ(BotScoreModel::Params().DescribeJson(),
            R"({"source":"built-in","trainedAt":"","features":[{"name":"moveIntervalCv","weight":-1.7},)"
            R"({"name":"moveIntervalRegularity","weight":1.45},{"name":"movesPerMinute","weight":0.2},)"
            R"({"name":"attacksPerMinute","weight":0.25},{"name":"activeMinuteRatio","weight":1.05},)"
            R"({"name":"longestIdleRatio","weight":-0.95},{"name":"destRepeatRatio","weight":1},)"
            R"({"name":"destSpreadNorm","weight":-0.55},{"name":"sessionHours","weight":0.45},)"
            R"({"name":"chatPerHour","weight":-0.3},{"name":"throttlePerHour","weight":0.55},)"
            R"({"name":"gridAlignRatio","weight":0.85},{"name":"routeCycleScore","weight":1.3}]})");
}

class BotModelFile : public ::testing::Test {
 protected:
  // Loads the model of a fresh world whose data folder holds `file` (none when empty).
  const BotScoreModel::Params& Load(const std::string& file) {
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    // The folder is shared by all loads of a test, so an earlier file has to go or the empty case
    // would still find it.
    std::filesystem::remove(dir.path() / "bot_model.json");
    if (!file.empty()) test::WriteText(dir.path() / "bot_model.json", file);
    w = std::make_unique<engine::World>(o);
    // Capture is on before EnsureLoaded runs, because Logged looks for the messages of that very
    // call.
    w->EnableLogCapture(true);
    engine::World::Scope s(*w);
    BotScoreModel::EnsureLoaded();
    // The result refers to the model of the present world, which the next Load replaces: read it
    // before loading again.
    return BotScoreModel::For(*w);
  }
  bool Logged(std::string_view start) const {
    const auto& logs = w->CapturedLogs();
    return std::any_of(logs.begin(), logs.end(), [&](const auto& e) { return e.message.starts_with(start); });
  }
  static std::string List(int n, const char* value) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += std::string(i ? "," : "") + value;
    return out + "]";
  }
  // Declared before the world and so destroyed after it: the data folder outlasts the world that
  // uses it.
  test::TempDir dir;
  std::unique_ptr<engine::World> w;
};

TEST_F(BotModelFile, AValidFileReplacesTheModelAMissingBiasReadsZeroAScaleOfZeroCountsAsOne) {
  std::string scale = "[0";
  for (int i = 1; i < 13; ++i) scale += ",1";
  scale += "]";
  std::string weight = "[2";
  for (int i = 1; i < 13; ++i) weight += ",0";
  weight += "]";
  const auto& n = Load(R"({"trainedAt":"2026-11-02","note":"n","mean":)" + List(13, "0") + R"(,"scale":)" + scale +
                       R"(,"weight":)" + weight + R"(,"extra":1})");
  EXPECT_EQ(n.Source, "bot_model.json");
  EXPECT_EQ(n.TrainedAt, "2026-11-02");
  EXPECT_EQ(n.bias, 0.0f);
  EXPECT_TRUE(Logged("[BotDetection] Model dosyadan yüklendi: "));
  BotFeatures f;
  f[0] = 0.5f;  // z = 2 * 0.5 / 1, the scale of 0 counting as 1
  EXPECT_NEAR(n.Score(f), 100.0 / (1.0 + std::exp(-1.0)), 1e-4);
  EXPECT_EQ(n.DescribeJson().substr(0, 92),
            R"({"source":"bot_model.json","trainedAt":"2026-11-02","features":[{"name":"moveIntervalCv","we)");
}

TEST_F(BotModelFile, TwelveMeansRefuseTheWholeFileAndBrokenTextIsReported) {
  const auto& m = Load(R"({"mean":)" + List(12, "0") + R"(,"scale":)" + List(13, "1") + R"(,"weight":)" +
                       List(13, "0") + R"(,"bias":3})");
  EXPECT_EQ(m.Source, "built-in");
  EXPECT_EQ(m.bias, -2.15f) << "nothing of the refused file is taken";
  EXPECT_TRUE(Logged("[BotDetection] bot_model.json geçersiz (alan sayısı uyuşmuyor) — gömülü ağırlıklar kullanılıyor."));
  // The array is never closed, so the parsing itself fails, which has another message than a wrong
  // count of values.
  const auto& broken = Load("{\"mean\": [1, 2");
  EXPECT_EQ(broken.Source, "built-in");
  EXPECT_TRUE(Logged("[BotDetection] bot_model.json okunamadı, gömülü ağırlıklar kullanılıyor: "));
  const auto& none = Load("");
  EXPECT_EQ(none.Source, "built-in");
  EXPECT_TRUE(w->CapturedLogs().empty()) << "a missing file is no news";
}

}  // namespace
}  // namespace tdw
