// The feature panel tests of the bot, each run whole: a drawing "-bot N" client world built
// through the module list against a "-loadtest" server with the test's own scenario, over the
// in-memory network on the fake clock, its rows read from the event log and its pictures kept
// for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "engine/Preferences.h"
#include "game/bot/BotRig.h"
#include "game/data/LocalizationManager.h"
#include "net/MemoryTransport.h"
#include "net/NetworkManager.h"
#include "render/ImageCodec.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using test::BotRig;
using Bot = LoadTestMode::Bot;

// A bot that draws in memory, as a bot process without a display does: the HUD and the panels
// exist only where there is a graphics device.
struct DrawingBot {
  DrawingBot(BotRig& rig, const std::string& n, std::vector<std::string> extra, int storedLanguage = -1) : rig(rig), n(n) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::WorldOptions co;
    co.name = "bot" + n;
    co.noGraphics = false;
    co.persistentDataPath = rig.dir().path() / co.name;
    std::vector<std::string> args{"-bot", n, "-loadtestlog", rig.out().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    co.args = engine::CommandLine(std::move(args));
    world = std::make_unique<engine::World>(co);
    world->EnableLogCapture(true);
    world->utc().SetFixedUnixSeconds(BotRig::kStartUnix);
    engine::World::Scope s(*world);
    StartClient(*world);
    // The player's own choice, made before any test runs.
    if (storedLanguage >= 0) LocalizationManager::Instance()->SetLanguage(static_cast<GameLanguage>(storedLanguage));
    world->LoadSceneImmediate("Client");
    net::NetworkManager::Instance()->transport = rig.transport();
    driver = std::make_unique<clientdriver::ClientDriver>(
        *world, clientdriver::DriverOptions{.width = 1280, .height = 720, .frameSeconds = 1.0 / 30, .drawEveryFrame = true});
    driver->beside = [&rig](double dt) {
      if (rig.server()) rig.server()->Step(dt);
    };
  }
  std::filesystem::path Events() const { return rig.out() / Bot::EventLogName(std::stoi(n)); }
  // The test's rows by key after its prefix (a repeated key keeps every value in order).
  std::map<std::string, std::vector<std::string>> Rows(std::string_view prefix) const {
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& line : BotRig::Lines(Events())) {
      if (line.rfind(prefix, 0) != 0) continue;
      const auto comma = line.find(',');
      if (comma == std::string::npos) continue;
      rows[line.substr(prefix.size(), comma - prefix.size())].push_back(line.substr(comma + 1));
    }
    return rows;
  }
  std::vector<std::string> Keys(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (const auto& line : BotRig::Lines(Events()))
      if (line.rfind(prefix, 0) == 0) keys.push_back(line.substr(prefix.size(), line.find(',') - prefix.size()));
    return keys;
  }
  // Runs the bot and its server for at most `seconds` of game time, until the row is written.
  bool RunUntilRow(std::string_view prefix, std::string_view key, double seconds) {
    const std::string wanted = std::string(prefix) + std::string(key) + ",";
    auto written = [&] { return BotRig::CountPrefix(BotRig::Lines(Events()), wanted) > 0; };
    for (int frame = 0; frame < static_cast<int>(seconds * 30); ++frame) {
      driver->Frame();
      if (frame % 15 == 0 && written()) return true;
    }
    return written();
  }
  // The rows for a person to read in the test's output.
  void Print(std::string_view prefix) const {
    for (const auto& line : BotRig::Lines(Events()))
      if (line.rfind(prefix, 0) == 0) std::printf("row: %s\n", line.c_str());
  }
  // A picture of the run, checked to be one, and kept where a person can open it.
  void Keep(const std::string& name) const {
    const auto path = rig.out() / name;
    ASSERT_TRUE(std::filesystem::exists(path)) << name;
    auto picture = render::ImageCodec::Decode(BotRig::Read(path));
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->width(), 1280) << name;
    const auto kept = std::filesystem::temp_directory_path() / "tidewatch-bot" / name;
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing);
    std::printf("picture: %s\n", kept.string().c_str());
  }
  BotRig& rig;
  std::string n;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<clientdriver::ClientDriver> driver;
};

// The eight bulk rows in their order, the guild refusal translated in English and German, the
// language shown at the end English and the player's stored choice untouched.
TEST(BotFeaturePanels, LanguageTestChecksEveryLanguageAndTheTranslatedRefusal) {
  BotRig rig;
  DrawingBot bot(rig, "21", {"-i18ntest"}, static_cast<int>(GameLanguage::Italian));
  ASSERT_TRUE(bot.driver->ready());
  ASSERT_TRUE(bot.RunUntilRow("i18n_", "done", 200)) << "the run ends";
  const auto rows = bot.Rows("i18n_");
  bot.Print("i18n_");
  std::vector<std::string> bulk;
  for (const auto& key : bot.Keys("i18n_"))
    if (key.rfind("bulk_", 0) == 0 && key.find("_sample") == std::string::npos) bulk.push_back(key);
  EXPECT_EQ(bulk, (std::vector<std::string>{"bulk_English", "bulk_German", "bulk_French", "bulk_Spanish", "bulk_Portuguese",
                                            "bulk_Italian", "bulk_Romanian", "bulk_Turkish"}));
  const std::regex shape(R"(templates ok=(\d+) mismatch=(\d+) \| plain ok=(\d+)/(\d+))");
  std::smatch m;
  for (const auto& key : bulk) {
    ASSERT_TRUE(std::regex_match(rows.at(key).at(0), m, shape)) << key << ": " << rows.at(key).at(0);
    const int checked = std::stoi(m[1].str()) + std::stoi(m[2].str()) + std::stoi(m[4].str());
    if (key == "bulk_English" || key == "bulk_German" || key == "bulk_Turkish")
      EXPECT_GT(checked, 0) << key;
    else
      EXPECT_EQ(checked, 0) << key << ": the table holds no text in this language, so nothing is checked";
    const size_t samples = rows.count(key + "_sample") ? rows.at(key + "_sample").size() : 0;
    EXPECT_LE(samples, 6u) << key;
  }
  EXPECT_EQ(rows.at("server_msg_English").at(0),
            "shown='You are not a member of a guild.' expected='You are not a member of a guild.'");
  EXPECT_EQ(rows.at("server_msg_German").at(0), "shown='Du bist in keiner Gilde.' expected='Du bist in keiner Gilde.'");
  EXPECT_EQ(rows.at("done").at(0), "True");
  EXPECT_FALSE(rows.count("error"));

  engine::World::Scope s(*bot.world);
  EXPECT_EQ(LocalizationManager::Instance()->CurrentLanguage(), GameLanguage::English) << "the run leaves English shown";
  engine::Preferences stored(bot.world->prefs().File());
  EXPECT_EQ(stored.GetInt(LocalizationManager::PrefsKey, -1), static_cast<int>(GameLanguage::Italian))
      << "a restarted bot opens in the player's language";
}

}  // namespace
}  // namespace tdw
