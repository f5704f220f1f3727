// Behaviour scoring on the server world the module list builds, with the real mover, cannon
// combat and item commands of connected clients as reporters and a fake real-time clock: when
// a profile is scored, the flags at exactly 60 and 80 and their cool-down, the start's audit,
// the session file at logout and at stop, and what the console answers.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/ServerAuditLog.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/ShipMovement.h"
#include "support/PlayerWorld.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "game/bot_detection/BotScoreModel.h"
#include "net/NetworkManager.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

// A model that ignores the features: its score is the bias alone. These biases give exactly
// 60 and 80 in single precision.
constexpr const char* kBias60 = "0.40546507";
constexpr float kBias80 = 1.3862942f;

std::string FlatModel(const char* bias) {
  std::string zeros = "[0,0,0,0,0,0,0,0,0,0,0,0,0]", ones = "[1,1,1,1,1,1,1,1,1,1,1,1,1]";
  return R"({"trainedAt":"t1","mean":)" + zeros + R"(,"scale":)" + ones + R"(,"weight":)" + zeros +
         R"(,"bias":)" + bias + "}";
}

class BotWorld : public ::testing::Test {
 protected:
  BotWorld()
      : pw(test::PlayerWorld::Sea::Quiet, [](engine::World& w) {
          std::filesystem::create_directories(w.persistentDataPath());
          test::WriteText(w.persistentDataPath() / "bot_model.json", FlatModel(kBias60));
        }) {
    BotDetectionSystem::For(pw.world()).clock = [this] { return clock; };
  }
  // Each order from the client's own ship; the world steps past the move rate limit.
  void Move(const test::PlayerWorld::Client& c, double seconds) {
    clock += seconds;
    engine::GameObject* mine = c.localPlayer();
    auto* mover = test::Part<ShipMovement>(mine);
    const engine::Vec2 from = test::Part<ShipMovement>(pw.ServerShipOf(c))->basePos.Value();
    ++seq;
    {
      engine::World::Scope s(*c.world);
      mover->CmdMoveToWorld(engine::Vec3{from.x + (seq % 2 ? 1.5f : -1.5f), from.y, 0}, from, seq);
    }
    pw.StepSeconds(0.25, 1.0 / 60);
  }
  void Attack(const test::PlayerWorld::Client& c) {
    clock += 1;
    {
      engine::World::Scope s(*c.world);
      test::Part<PlayerCombatOnline>(c.localPlayer())->CmdStartAutoAttack(0u);
    }
    pw.Step(3);
  }
  void UseItem(const test::PlayerWorld::Client& c) {
    {
      engine::World::Scope s(*c.world);
      test::Part<PlayerItemInventoryOnline>(c.localPlayer())->CmdUseItem(std::string("no_such_item"));
    }
    pw.Step(3);
  }
  // One scoring pass at the clock's time.
  void Tick(double seconds) {
    clock += seconds;
    pw.Step(2);
  }
  std::vector<ServerAuditLog::Entry> Audits(const char* kind) {
    ServerAuditLog::Filter f;
    f.kind = kind;
    auto list = ServerAuditLog::Latest(100, &f);
    std::reverse(list.begin(), list.end());
    return list;
  }
  void LogOut(test::PlayerWorld::Client& c, int accountId) {
    c.manager->StopClient();
    pw.StepUntil([&] { return BotDetectionSystem::ProfileOf(accountId) == nullptr; });
  }

  double clock = 1000;
  uint16_t seq = 0;
  test::PlayerWorld pw;
};

TEST_F(BotWorld, ScoresFlagsExportsAndAnswersTheConsole) {
  engine::World& w = pw.world();
  {
    auto started = Audits("bot.system");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].message, "Bot tespit sistemi açıldı (model: bot_model.json).");
    EXPECT_EQ(started[0].actor, "system");
    EXPECT_EQ(started[0].severity, AuditSeverity::Info);
  }
  auto& kaptan = pw.AddClient(301, {}, "Kaptan");
  auto& brief = pw.AddClient(302, {}, "Brief");
  auto& idle = pw.AddClient(303, {}, "Idle");
  UseItem(idle);  // only an item use: exported at the stop all the same
  ASSERT_NE(BotDetectionSystem::ProfileOf(303), nullptr);

  for (int i = 0; i < 11; ++i) {
    Move(kaptan, 5);
    Attack(kaptan);
  }
  const BotBehaviorProfile* p = BotDetectionSystem::ProfileOf(301);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->moveCount, 11);
  EXPECT_EQ(p->attackCount, 11);
  EXPECT_EQ(p->playerName, "Kaptan");
  const double start = p->sessionStart;
  Tick(200);
  EXPECT_EQ(BotDetectionSystem::ScoreFor(301), -1.0f) << "11 moves and 11 attacks are not scored";

  Move(kaptan, 1);
  Tick(21);
  EXPECT_EQ(BotDetectionSystem::ScoreFor(301), 60.0f);
  auto flags = Audits("bot.suspect");
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0].severity, AuditSeverity::Warn);
  EXPECT_EQ(flags[0].accountId, 301);
  EXPECT_EQ(flags[0].playerName, "Kaptan");
  EXPECT_EQ(flags[0].actor, "bot-detector");
  EXPECT_EQ(flags[0].message, "Bot şüphesi %60. Sebep: —");
  ASSERT_TRUE(flags[0].dataJson);
  EXPECT_TRUE(flags[0].dataJson->starts_with(R"({"score":60.0,"moveIntervalCv":)")) << *flags[0].dataJson;
  EXPECT_NE(flags[0].dataJson->find(R"(,"movesPerMinute":)"), std::string::npos);
  EXPECT_TRUE(flags[0].dataJson->ends_with("}"));
  EXPECT_EQ(flags[0].dataJson->find(' '), std::string::npos);

  // The score climbs to 80 within the cool-down: kept, not flagged again.
  BotScoreModel::For(w).bias = kBias80;
  Tick(21);
  EXPECT_EQ(BotDetectionSystem::ScoreFor(301), 80.0f);
  EXPECT_EQ(Audits("bot.suspect").size(), 1u);
  Tick(280);
  flags = Audits("bot.suspect");
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[1].severity, AuditSeverity::Alert);
  EXPECT_EQ(flags[1].message, "Bot şüphesi %80. Sebep: —");
  // The score only reports: the flagged player sails on, unmuted and connected.
  EXPECT_NE(pw.ServerShipOf(kaptan), nullptr);

  // A session of 119 s with 12 moves is never scored, and not exported at its logout.
  const double briefStart = clock;
  for (int i = 0; i < 12; ++i) Move(brief, i == 0 ? 0 : 1);
  clock = briefStart + 119;
  Tick(0);
  EXPECT_EQ(BotDetectionSystem::ScoreFor(302), -1.0f);

  // The console's answer: every scored account, then the model.
  const double sessionMin = (clock - start) / 60;
  const std::string suspects = BotDetectionSystem::SuspectsJson();
  EXPECT_EQ(suspects, R"([{"acc":301,"name":"Kaptan","score":80.0,"sessionMin":)" + util::ToText(sessionMin, "0.0") +
                          R"(,"moves":12,"attacks":11,"throttles":0,"reasons":[]}])");
  AdminConsoleServer::Job job;
  job.path = "/api/bots";
  AdminConsoleServer::Handle(job);
  EXPECT_EQ(job.status, 200);
  EXPECT_EQ(job.responseJson, R"({"ok":true,"suspects":)" + suspects + R"(,"model":)" + BotDetectionSystem::ModelJson() + "}");
  EXPECT_TRUE(BotDetectionSystem::ModelJson().starts_with(R"({"source":"bot_model.json","trainedAt":"t1",)"));

  LogOut(brief, 302);
  // Kaptan leaves just after midnight UTC on the 1st: the line goes into the new month's file.
  w.utc().SetFixedUnixSeconds(1801440005);  // 2027-02-01 00:00:05
  LogOut(kaptan, 301);
  EXPECT_EQ(BotDetectionSystem::ScoreFor(301), -1.0f) << "the tables forget a finished session";
  const std::string feb = pw.ReadData("bot_features/sessions-2027-02.jsonl");
  const auto lines = util::Split(feb, '\n');
  ASSERT_EQ(lines.size(), 2u) << feb;
  EXPECT_TRUE(lines[0].starts_with(R"({"t":1801440005,"acc":301,"name":"Kaptan","end":"logout","score":80.0,"label":null,"f":[)"))
      << lines[0];
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 6 + 12);
  EXPECT_TRUE(lines[0].ends_with("]}"));

  // The stop exports every remaining profile.
  w.GetSingleton<net::NetworkManager>()->StopServer();
  const auto after = util::Split(pw.ReadData("bot_features/sessions-2027-02.jsonl"), '\n');
  ASSERT_EQ(after.size(), 3u);
  EXPECT_TRUE(after[1].starts_with(R"({"t":1801440005,"acc":303,"name":"Idle","end":"shutdown",)")) << after[1];
  EXPECT_EQ(BotDetectionSystem::ProfileOf(303), nullptr);
  EXPECT_FALSE(BotDetectionSystem::Started());
}

TEST_F(BotWorld, ReportsBeforeTheStartAndWithoutAnAccountAreDropped) {
  engine::World& w = pw.world();
  BotDetectionSystem::ReportMove(0, "nobody", {1, 1});
  BotDetectionSystem::ReportChat(-3, "nobody");
  EXPECT_TRUE(BotDetectionSystem::SuspectsJson() == "[]");
  // The table can reach 513 profiles; a 514th account is not recorded.
  for (int id = 1; id <= 514; ++id) BotDetectionSystem::ReportChat(id, "");
  EXPECT_EQ(BotDetectionSystem::For(w).profiles.size(), 513u);
  EXPECT_EQ(BotDetectionSystem::ProfileOf(514), nullptr);
  w.GetSingleton<net::NetworkManager>()->StopServer();
  BotDetectionSystem::ReportChat(1, "late");
  EXPECT_EQ(BotDetectionSystem::ProfileOf(1), nullptr) << "reports are ignored while the system is not started";
}

TEST_F(BotWorld, APassOverManyProfilesIsSpreadOverFramesOncePerTwentySeconds) {
  engine::World& w = pw.world();
  auto& s = BotDetectionSystem::For(w);
  for (int id = 1; id <= 100; ++id)
    for (int m = 0; m < 12; ++m) BotDetectionSystem::ReportMove(id, "", {static_cast<float>(m), 0});
  clock += 200;
  pw.Step(1);
  EXPECT_EQ(s.lastScore.size(), BotDetectionSystem::ProfilesPerFrame);
  pw.Step(1);
  EXPECT_EQ(s.lastScore.size(), 2 * BotDetectionSystem::ProfilesPerFrame);
  pw.Step(1);
  EXPECT_EQ(s.lastScore.size(), 100u) << "every profile within three frames";
  // No second pass before 20 s have passed: a new report changes nothing that is scored.
  BotScoreModel::For(w).bias = kBias80;
  pw.Step(5);
  EXPECT_EQ(BotDetectionSystem::ScoreFor(100), 60.0f);
  clock += 20;
  pw.Step(3);
  EXPECT_EQ(BotDetectionSystem::ScoreFor(1), 80.0f);
  EXPECT_EQ(BotDetectionSystem::ScoreFor(100), 80.0f);
}

}  // namespace
}  // namespace tdw
