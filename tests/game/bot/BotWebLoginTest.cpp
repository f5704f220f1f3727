// A bot started with "-botcreds" logs in to the website stand-in with its line of the account
// file; the password goes to the website alone.
#include <gtest/gtest.h>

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
  const std::string longName = "ŞahinÇağlarÖzgürİpek";  // 20 letters, most of two bytes
  std::string error;
  auto account = site.Register("kaptan@example.org", longName, "Gizli-Parola-77", &error);
  ASSERT_TRUE(account) << error;

  BotRig rig(false);
  const auto creds = rig.dir().path() / "accounts.txt";
  {
    std::ofstream f(creds);
    f << "Kullanici Adi: " << longName << " | Sifre: Yanlis-Parola-00 | not: eski\n"
      << "tek\n"
      << "Kullanici Adi: " << longName << " | Sifre: Gizli-Parola-77 | not: yeni\n";
  }
  const std::vector<std::string> args{"-botcreds", creds.string(), "-website", site.BaseUrl()};
  auto& refused = rig.AddBot("1", args);
  auto& good = rig.AddBot("2", args);
  auto& noLine = rig.AddBot("5", args);
  const auto events = [&](int n) { return BotRig::Lines(rig.out() / LoadTestMode::Bot::EventLogName(n)); };

  ASSERT_TRUE(test::StepUntilReal([&] { rig.Step(); }, [&] {
    return BotRig::CountPrefix(events(1), "login_") == 1 && BotRig::CountPrefix(events(2), "login_") == 1 &&
           BotRig::CountPrefix(events(5), "login_") == 1;
  }));
  rig.StepSeconds(25);  // no retry after a refusal, also past the reconnect rule's 20 s

  EXPECT_EQ(events(2).at(1), "login_ok,0," + longName);
  {
    engine::World::Scope s(good);
    auto* login = ClientLoginData::Instance();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->playerName, util::TruncateCodePoints(longName, 16)) << "cut to 16 letters";
    EXPECT_EQ(util::CodePointCount(login->playerName), 16u);
    EXPECT_TRUE(util::IsValidUtf8(login->playerName));
    EXPECT_EQ(login->accountId, account->account.id);
    EXPECT_FALSE(login->token.empty());
    EXPECT_FALSE(good.QuitRequested());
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
  }
  for (auto* w : {&refused, &good, &noLine})
    for (const auto& e : w->CapturedLogs()) EXPECT_EQ(e.message.find("Parola"), std::string::npos) << e.message;
}

}  // namespace
}  // namespace tdw
