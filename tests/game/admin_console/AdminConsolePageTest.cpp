// The console page and the action route over a real loopback socket: the page the server serves
// writes every server text as text and keeps its token out of addresses and lasting storage;
// an action without the token changes nothing.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"
#include "ConsoleClient.h"

namespace tdw {
namespace {

using test::Part;
using test::PlayerWorld;

std::string Page() { return test::ReadText(engine::SourceDataDir() / "admin-console" / "index.html"); }

TEST(AdminConsolePage, WritesServerTextsAsTextAndKeepsTheTokenOutOfAddresses) {
  const std::string page = Page();
  ASSERT_FALSE(page.empty());
  for (const char* banned : {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write", "eval(", "new Function",
                             "localStorage", "indexedDB", "document.cookie", "http:", "https:", "ws:", "wss:", "//cdn",
                             "src=\"http", "<link", "<iframe", "token=", "?token"}) {
    SCOPED_TRACE(banned);
    EXPECT_EQ(page.find(banned), std::string::npos);
  }
  // Only this origin's own routes are fetched, and only through the one helper that sets the header.
  const std::regex fetchCall(R"(fetch\(([^,)]*))");
  int fetches = 0;
  for (std::sregex_iterator it(page.begin(), page.end(), fetchCall), end; it != end; ++it, ++fetches)
    EXPECT_EQ((*it)[1].str(), "path + query");
  EXPECT_EQ(fetches, 1);
  EXPECT_NE(page.find(R"("X-Console-Token": token)"), std::string::npos);
  // Images only as data addresses.
  const std::regex imageSource(R"(<img[^>]*src="([^"]*))");
  for (std::sregex_iterator it(page.begin(), page.end(), imageSource), end; it != end; ++it)
    EXPECT_EQ((*it)[1].str().rfind("data:", 0), 0u) << (*it)[1].str();
  // The page's every action is one of the route's operations.
  for (const char* op : {"give_currency", "take_currency", "give_item", "take_item", "kick", "ban", "unban", "mute",
                         "unmute", "heal", "respawn", "max_level", "invisible_on", "invisible_off", "teleport",
                         "apply_buff", "clear_buffs", "set_role", "restart_server", "cancel_restart"})
    EXPECT_NE(page.find(std::string("[\"") + op + "\""), std::string::npos) << op;
}

// A server whose console listens on an ephemeral loopback port, with one sailor logged in.
class ConsoleOverLoopback : public ::testing::Test {
 protected:
  ConsoleOverLoopback()
      : pw(PlayerWorld::Sea::Quiet, [](engine::World& w) {
          AdminConsoleServer::SettingsFor(w).listen = AdminConsoleServer::Listen::EphemeralPort;
        }) {
    sailor = &pw.AddClient(12, {}, "Deniz");
  }
  test::ConsoleAnswer Send(const std::string& raw) {
    return test::Exchange(AdminConsoleServer::ActivePort(), raw, [this] { pw.Step(); });
  }
  std::string Token() { return test::ReadText(pw.dir().path() / "data" / AdminConsoleServer::TokenFileName); }

  PlayerWorld pw;
  PlayerWorld::Client* sailor = nullptr;
};

TEST_F(ConsoleOverLoopback, AnActionWithoutTheTokenGets401AndChangesNothing) {
  ASSERT_GT(AdminConsoleServer::ActivePort(), 0);
  auto* wallet = Part<PlayerWalletOnline>(pw.ServerShipOf(*sailor));
  const int64_t before = wallet->gold.Value();
  const std::string body = "op=give_currency&acc=12&currency=gold&amount=1000";
  const std::string form = "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n";
  for (const std::optional<std::string>& token : {std::optional<std::string>(), std::optional<std::string>("wrong")}) {
    SCOPED_TRACE(token.value_or("no token"));
    const test::ConsoleAnswer a = Send(test::Request("POST", "/api/action", token, form) + body);
    EXPECT_EQ(a.statusLine, "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(a.body, R"({"ok":false,"error":"Jeton geçersiz."})");
    pw.Sync();
    EXPECT_EQ(wallet->gold.Value(), before);
  }
  // The same request with the token is carried out on the main thread.
  const test::ConsoleAnswer a = Send(test::Request("POST", "/api/action", Token(), form) + body);
  EXPECT_EQ(a.statusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(nlohmann::json::parse(a.body).at("ok"), true) << a.body;
  EXPECT_EQ(wallet->gold.Value(), before + 1000);

  // The page is served by the console itself, the token not needed for it.
  const test::ConsoleAnswer page = Send(test::Request("GET", "/", std::nullopt));
  EXPECT_EQ(page.statusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(page.body, Page());
}

TEST_F(ConsoleOverLoopback, AGrantIsAnsweredOnceItIsOnDisk) {
  auto* wallet = Part<PlayerWalletOnline>(pw.ServerShipOf(*sailor));
  const int64_t before = wallet->gold.Value();
  const std::string body = "op=give_currency&acc=12&currency=gold&amount=1000";
  const std::string raw = test::Request("POST", "/api/action", Token(),
                                        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                            std::to_string(body.size()) + "\r\n") +
                          body;
  test::WriterStall stall(AtomicFileUtility::For(pw.world()));
  const int port = AdminConsoleServer::ActivePort();
  auto answer = std::async(std::launch::async, [port, raw] {
    test::ConsoleSocket s(port);
    s.Send(raw);
    return s.ReadAll();
  });
  auto ready = [&] { return answer.wait_for(std::chrono::milliseconds(2)) == std::future_status::ready; };
  for (int i = 0; i < 3000 && wallet->gold.Value() == before; ++i) pw.Step();
  ASSERT_EQ(wallet->gold.Value(), before + 1000) << "carried out";
  // Its record is still with the held writer: no answer, however many frames run.
  for (int i = 0; i < 30; ++i) {
    pw.Step();
    ASSERT_FALSE(ready()) << "answered before the grant was on disk";
  }
  stall.Release();
  for (int i = 0; i < 3000 && !ready(); ++i) pw.Step();
  ASSERT_TRUE(ready());
  const test::ConsoleAnswer a = test::ParseAnswer(answer.get());
  EXPECT_EQ(a.statusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(nlohmann::json::parse(a.body).at("ok"), true) << a.body;
  EXPECT_NE(test::ReadText(PlayerSaveUtility::FilePath(12)).find("Wallet_Gold\t" + std::to_string(before + 1000) + "\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tdw
