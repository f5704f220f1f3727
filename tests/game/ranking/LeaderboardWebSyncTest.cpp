// The push of the top lists to the website from the server the module list builds: the
// document byte for byte, its pacing in frame time, the key file's setting and its line break,
// a missing key file, a refused address and an unreachable website; and the website stand-in's
// endpoint, which takes a push only with its own key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DevSite.h"
#include "support/PlayerWorld.h"
#include "game/ranking/LeaderboardWebSync.h"
#include "game/ranking/RankingManagerOnline.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;
using test::PlayerWorld;

// Counts log entries, not occurrences: an entry that holds the fragment twice adds one.
int CountLogs(engine::World& w, std::string_view fragment) {
  int n = 0;
  for (const auto& e : w.CapturedLogs())
    if (e.message.find(fragment) != std::string::npos) ++n;
  return n;
}

TEST(LeaderboardPayload, TheDocumentIsExactlyTheGoldenText) {
  LeaderboardUpdatePayload p;
  p.apiKey = "k-1";
  p.onlineCount = 2;
  // The rows cover the edge cases of the text: quotes are escaped, Ş stays as UTF-8, a row with
  // rank 0 and score 0 is still written, and `elite`, left unset, appears as an empty array. The
  // fleet's total does not fit in 32 bits.
  p.xp = {{1, 7, "Anne \"the\" Bold", 900}, {0, 3, "Şule", 0}};
  p.battle = {{1, 4, "Bonny", 12}};
  p.fleets = {{1, 5, "Sea Wolves", "SW", 1234567890123}};
  EXPECT_EQ(p.ToJson(),
            R"({"apiKey":"k-1","onlineCount":2,"xp":[{"rank":1,"accountId":7,"playerName":"Anne \"the\" Bold","score":900},)"
            R"({"rank":0,"accountId":3,"playerName":"Şule","score":0}],"elite":[],)"
            R"("battle":[{"rank":1,"accountId":4,"playerName":"Bonny","score":12}],)"
            R"("fleets":[{"rank":1,"guildId":5,"guildName":"Sea Wolves","guildTag":"SW","totalXp":1234567890123}]})");
}

TEST(LeaderboardPayload, OnlyHttpsOrLoopbackHttpCarriesTheKey) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {{"https://example.org/api/game/leaderboard-update", true},
               {"http://127.0.0.1:8090/api/game/leaderboard-update", true},
               {"http://127.200.3.4:1/x", true},
               {"http://[::1]:8090/x", true},
               // Names are never loopback, whatever they resolve to or however they begin.
               {"http://localhost:1/x", false},
               {"http://127.evil.invalid:8090/api/game/leaderboard-update", false},
               {"http://127.0.0.1.evil.invalid/x", false},
               {"http://128.0.0.1/x", false},
               {"http://example.org/api/game/leaderboard-update", false},
               {"http://10.0.0.5/x", false},
               {"ftp://127.0.0.1/x", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(LeaderboardWebSync::IsAllowedAddress(c.url), c.allowed) << c.url;
}

// A server whose website is the stand-in, both holding `key` in their data folders.
struct PushWorld {
  // The server's store holds one sailor from its start; `url` replaces the website's address.
  explicit PushWorld(const std::string& serverKey, const std::string& siteKey = "secret-key", bool keyFile = true,
                     bool siteUp = true, const std::string& url = "")
      : site(devsite::Options{.port = 0, .dataDir = siteDir.path()}) {
    std::ofstream(siteDir.path() / devsite::DevSite::kApiKeyFile) << siteKey;
    if (siteUp) started = site.Start();
    // The callback prepares the data folder and the push address for the server world it is
    // handed. The strings and flags are captured by value; `site` is reached through this object.
    w = std::make_unique<PlayerWorld>(PlayerWorld::Sea::Quiet, [&, keyFile, siteUp, serverKey, url](engine::World& sw) {
      const fs::path data = sw.persistentDataPath();
      fs::create_directories(data / "ranking");
      // One account, 7, with its scores in tab-separated lines. They come back in the pushed
      // document as 9000, 40 and 15.
      std::ofstream(data / "ranking" / "accounts.dat") << "7\n";
      std::ofstream(data / "ranking" / "score_7.dat") << "Name\tAnne\nXp\t9000\nElite\t40\nBattle\t15\n";
      // Binary mode writes the key's bytes unchanged, so a test decides exactly which line break
      // the file ends with.
      if (keyFile) std::ofstream(data / LeaderboardWebSync::kDefaultApiKeyFile, std::ios::binary) << serverKey;
      // Instance() takes no world, so the server's world has to be current before it is asked.
      engine::World::Scope s(sw);
      auto* sync = LeaderboardWebSync::Instance();
      // A port nothing listens on stands for an unreachable website.
      sync->webApiUrl = !url.empty() ? url
                        : (siteUp ? site.BaseUrl() : std::string("http://127.0.0.1:9")) + LeaderboardWebSync::kPath;
    });
  }
  LeaderboardWebSync& sync() { return *LeaderboardWebSync::Instance(); }
  // The order of these members matters: `site` is built from the path of `siteDir`, and `w` comes
  // last so that the server is gone before the website it pushes to and the folder behind it.
  test::TempDir siteDir;
  devsite::DevSite site;
  bool started = false;
  std::unique_ptr<PlayerWorld> w;
};

TEST(LeaderboardWebSync, PushesOnTheFirstFrameThenEveryFiveMinutesOfFrameTime) {
  PushWorld p("secret-key\n");
  ASSERT_TRUE(p.started);
  EXPECT_EQ(p.sync().apiKey, "secret-key") << "the line break is not part of the key";
  // The reply arrives some frames after the push starts, so the test steps until the site has
  // accepted it.
  ASSERT_TRUE(p.w->StepUntil([&] { return p.site.LeaderboardUpdatesAccepted() == 1; }));
  const std::string body = p.site.LastLeaderboardUpdate();
  // No client is connected and the store holds no fleet, hence the count of 0 and the empty
  // `fleets`.
  EXPECT_EQ(body, R"({"apiKey":"secret-key","onlineCount":0,"xp":[{"rank":1,"accountId":7,"playerName":"Anne","score":9000}],)"
                  R"("elite":[{"rank":1,"accountId":7,"playerName":"Anne","score":40}],)"
                  R"("battle":[{"rank":1,"accountId":7,"playerName":"Anne","score":15}],"fleets":[]})");
  EXPECT_EQ(CountLogs(p.w->world(), "[LeaderboardWebSync] Key dosyasını başka kullanıcılar da okuyabiliyor"), 1)
      << "the key file was written readable by all";
  EXPECT_EQ(test::ReadText(p.siteDir.path() / devsite::DevSite::kLeaderboardUpdateFile), body);
  // Neither the key nor the document reaches the log.
  for (const auto& e : p.w->world().CapturedLogs()) EXPECT_EQ(e.message.find("secret-key"), std::string::npos) << e.message;
  // After 299 s the second push is not yet due; another 1.5 s makes 300.5 and passes the five
  // minutes. `pushesStarted` is checked because it does not depend on how fast the site answers.
  p.w->StepSeconds(299, 0.5);
  EXPECT_EQ(p.sync().pushesStarted, 1);
  p.w->StepSeconds(1.5, 0.5);
  EXPECT_EQ(p.sync().pushesStarted, 2);
  ASSERT_TRUE(p.w->StepUntil([&] { return p.site.LeaderboardUpdatesAccepted() == 2; }));
}

TEST(LeaderboardWebSync, AWrongKeyIsRefusedByTheSiteAndLoggedAsAWarning) {
  PushWorld p("another-key");
  ASSERT_TRUE(p.started);
  // A refused push still counts as finished, so this is the counter to wait for; the accepted
  // count would stay at 0.
  ASSERT_TRUE(p.w->StepUntil([&] { return p.sync().pushesFinished == 1; }));
  EXPECT_EQ(p.site.LeaderboardUpdatesAccepted(), 0);
  EXPECT_EQ(CountLogs(p.w->world(), "[LeaderboardWebSync] Gönderim hatası: HTTP 401"), 1);
}

TEST(LeaderboardWebSync, WithoutAKeyFileOneErrorAndNoPush) {
  // The site is up and has its key, so the missing file on the server's side is the only thing
  // that can hold the push back.
  PushWorld p("", "secret-key", false);
  p.w->StepSeconds(2);
  EXPECT_EQ(CountLogs(p.w->world(), "[LeaderboardWebSync] Key dosyası bulunamadı: "), 1);
  EXPECT_EQ(CountLogs(p.w->world(), "Sync devre dışı."), 1);
  EXPECT_EQ(p.sync().pushesStarted, 0);
  EXPECT_EQ(p.site.LeaderboardUpdatesAccepted(), 0);
}

TEST(LeaderboardWebSync, AnUnreachableWebsiteGivesOneWarningPerPushAndTheServerGoesOn) {
  // The last argument keeps the site from starting, and the address then points at a loopback port
  // where the connection fails.
  PushWorld p("secret-key", "secret-key", true, false);
  ASSERT_TRUE(p.w->StepUntil([&] { return p.sync().pushesFinished == 1; }));
  // The fragment ends at the colon because no HTTP status exists here and the rest depends on how
  // the connection failed.
  EXPECT_EQ(CountLogs(p.w->world(), "[LeaderboardWebSync] Gönderim hatası: "), 1);
  // Another 300 s make the next push due: a failure neither stops the timer nor brings the retry
  // forward.
  p.w->StepSeconds(300, 0.5);
  ASSERT_TRUE(p.w->StepUntil([&] { return p.sync().pushesFinished == 2; }));
  EXPECT_EQ(CountLogs(p.w->world(), "[LeaderboardWebSync] Gönderim hatası: "), 2);
}

TEST(LeaderboardWebSync, TheKeyFileIsASettingAndAPlainAddressElsewhereSwitchesThePushOff) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  // The path given on the command line is returned as it stands, not joined to the data folder;
  // the second world, without the option, falls back to a file inside that folder.
  o.args = engine::CommandLine(std::vector<std::string>{"-batchmode", "-apikeyfile", "/etc/tidewatch/key.txt"});
  engine::World w(o);
  EXPECT_EQ(LeaderboardWebSync::ApiKeyFileSetting(w), "/etc/tidewatch/key.txt");
  engine::WorldOptions plain;
  plain.persistentDataPath = dir.path();
  engine::World w2(plain);
  EXPECT_EQ(LeaderboardWebSync::ApiKeyFileSetting(w2), (dir.path() / "game_api_key.txt").string());

  // The keys match and the site is running, so the address alone must switch the push off.
  PushWorld p("secret-key", "secret-key", true, true, "http://example.org/api/game/leaderboard-update");
  p.w->StepSeconds(1);
  EXPECT_EQ(CountLogs(p.w->world(), "[LeaderboardWebSync] Adres ne https ne de yerel"), 1);
  // With a refused address the key is not even kept in memory, although its file exists.
  EXPECT_TRUE(p.sync().apiKey.empty());
  EXPECT_EQ(p.sync().pushesStarted, 0);
}

}  // namespace
}  // namespace tdw
