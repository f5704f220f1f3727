// A bot started with "-botcreds" logs in to the website stand-in with its line of the account
// file; the password goes to the website alone.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "DevSite.h"
#include "game/bot/BotRig.h"
#include "game/player/ClientLoginData.h"
#include "support/StepUntil.h"
#include "util/Text.h"

namespace tdw {
namespace {

using test::BotRig;

TEST(BotWebLogin, SucceedsIsRefusedOrFindsNoLineAndNeverWritesThePassword) {
  devsite::DevSite site{devsite::Options{.port = 0}};
  ASSERT_TRUE(site.Start()) << site.LastError();
  const std::string fileName = "Kaptan_Deniz";
  std::string error;
  auto account = site.Register("kaptan@example.org", fileName, "Gizli-Parola-77", &error);
  ASSERT_TRUE(account) << error;
  // The stand-in keeps names short and plain; a website answering with a long Turkish name is
  // a loopback server of the test's own.
  const std::string longName = "ŞahinÇağlarÖzgürİpek";  // 20 letters, most of two bytes
  httplib::Server longNames;
  longNames.Post("/api/login", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"token":"tok-4242","user":{"id":4242,"email":"s@example.org","username":")" + longName + R"("}})",
                    "application/json");
  });
  const int longPort = longNames.bind_to_any_port("127.0.0.1");
  ASSERT_GT(longPort, 0);
  std::thread serving([&] { longNames.listen_after_bind(); });
  struct Stop {
    httplib::Server& s;
    std::thread& t;
    ~Stop() {
      s.stop();
      t.join();
    }
  } stop{longNames, serving};

  BotRig rig(false);
  const auto creds = rig.dir().path() / "accounts.txt";
  {
    std::ofstream f(creds);
    f << "Kullanici Adi: " << fileName << " | Sifre: Yanlis-Parola-00 | not: eski\n"
      << "tek\n"
      << "Kullanici Adi: " << fileName << " | Sifre: Gizli-Parola-77 | not: yeni\n"
      << "uzun\tAyni-Parola-11\n";
  }
  const std::vector<std::string> args{"-botcreds", creds.string(), "-website", site.BaseUrl()};
  auto& refused = rig.AddBot("1", args);
  auto& good = rig.AddBot("2", args);
  auto& noLine = rig.AddBot("5", args);
  auto& cut = rig.AddBot("3", {"-botcreds", creds.string(), "-website", "http://127.0.0.1:" + std::to_string(longPort)});
  const auto events = [&](int n) { return BotRig::Lines(rig.out() / LoadTestMode::Bot::EventLogName(n)); };

  ASSERT_TRUE(test::StepUntilReal([&] { rig.Step(); }, [&] {
    return BotRig::CountPrefix(events(1), "login_") == 1 && BotRig::CountPrefix(events(2), "login_") == 1 &&
           BotRig::CountPrefix(events(3), "login_") == 1 && BotRig::CountPrefix(events(5), "login_") == 1;
  }));
  rig.StepSeconds(25);  // no retry after a refusal, also past the reconnect rule's 20 s

  EXPECT_EQ(events(2).at(1), "login_ok,0," + fileName) << "the account name from the file";
  {
    engine::World::Scope s(good);
    auto* login = ClientLoginData::Instance();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->playerName, fileName);
    EXPECT_EQ(login->accountId, account->account.id);
    EXPECT_FALSE(login->token.empty());
    EXPECT_FALSE(good.QuitRequested());
  }
  EXPECT_EQ(events(3).at(1), "login_ok,0,uzun");
  {
    engine::World::Scope s(cut);
    auto* login = ClientLoginData::Instance();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->playerName, "ŞahinÇağlarÖzgür") << "cut to 16 letters on letter boundaries";
    EXPECT_TRUE(util::IsValidUtf8(login->playerName));
    EXPECT_EQ(login->accountId, 4242);
    EXPECT_EQ(login->token, "tok-4242");
  }
  const auto refusedRows = events(1);
  EXPECT_EQ(BotRig::CountPrefix(refusedRows, "login_failed,0,"), 1);
  EXPECT_EQ(BotRig::CountPrefix(refusedRows, "login_"), 1) << "no retry";
  EXPECT_TRUE(refused.QuitRequested());
  EXPECT_EQ(refused.exitCode(), LoadTestMode::Bot::ExitLoginFailed);
  EXPECT_EQ(events(5).at(1), "login_error,0,no line 5 in the account file");
  EXPECT_TRUE(noLine.QuitRequested());

  // Neither password reaches a file of the output folder or a log line.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(rig.out())) {
    const auto text = BotRig::Read(entry.path());
    EXPECT_EQ(text.find("Parola"), std::string::npos) << entry.path();
    EXPECT_EQ(text.find("Ayni-"), std::string::npos) << entry.path();
  }
  for (auto* w : {&refused, &good, &noLine, &cut})
    for (const auto& e : w->CapturedLogs()) EXPECT_EQ(e.message.find("Parola"), std::string::npos) << e.message;
}

}  // namespace
}  // namespace tdw
