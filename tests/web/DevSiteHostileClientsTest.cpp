// The website stand-in against clients that hold its connections: slow headers from many
// addresses, a body declared far over the limit, and an account that logs in without end.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "DevSite.h"
#include "web/HttpClient.h"

namespace tdw::devsite {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// A TCP connection from a chosen loopback address, written to by hand.
class RawConn {
 public:
  RawConn(const char* from, int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &a.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
          ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawConn() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }
  bool Send(std::string_view s) { return ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
  // True once the server has closed its end (or answered and closed), waiting up to `wait`.
  bool ClosedWithin(std::chrono::milliseconds wait, std::string* got = nullptr) {
    auto until = Clock::now() + wait;
    char buf[4096];
    while (Clock::now() < until) {
      pollfd p{fd_, POLLIN, 0};
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
      if (::poll(&p, 1, std::max(1, left)) <= 0) continue;
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return true;
      if (got) got->append(buf, static_cast<size_t>(n));
    }
    return false;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

// A player's request gives up well before the slow connections' deadline: an answer that only
// came once the deadline had freed a worker would arrive too late.
constexpr auto kAnswerWait = std::chrono::seconds(6);
constexpr auto kSlowDeadline = std::chrono::seconds(8);

web::Response Post(const DevSite& site, const std::string& path, const json& body) {
  web::Request r = web::Request::PostJson(site.BaseUrl() + path, body.dump());
  r.timeout = kAnswerWait;
  return web::SendBlocking(r);
}

web::Response Me(const DevSite& site, const std::string& token) {
  web::Request r = web::Request::Get(site.BaseUrl() + "/api/me");
  r.headers.push_back({"Authorization", "Bearer " + token});
  r.timeout = kAnswerWait;
  return web::SendBlocking(r);
}

// Sends one more byte of a request line on every slow connection each 200 ms, for ever: each
// read restarts httplib's own time-out. It stops when it goes out of scope, whatever failed.
class Trickle {
 public:
  explicit Trickle(std::vector<std::unique_ptr<RawConn>>& slow)
      : thread_([this, &slow] {
          const std::string line = "GET /api/leaderboard HTTP/1.1\r\nHost: x\r\n";
          for (size_t k = 0; !stop_; ++k) {
            for (auto& c : slow) c->Send(std::string_view(line).substr(k % line.size(), 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
          }
        }) {}
  ~Trickle() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Many connections from several addresses, each trickling its request line a byte at a time:
// each address keeps only a few, each lasts no longer than the deadline, and a player's login
// and token check from another address are answered all along.
TEST(DevSiteHostileClients, SlowConnectionsFromManyAddressesLeaveLoginAndMeAnswered) {
  constexpr int kAddresses = 8, kPerAddress = 8;
  Options o{.port = 0};
  o.connectionLimits.requestDeadline = kSlowDeadline;
  DevSite site(o);
  ASSERT_TRUE(site.Start()) << site.LastError();
  ASSERT_TRUE(site.Register("slow@x.y", "Patient", "secret1", nullptr));

  std::vector<std::unique_ptr<RawConn>> slow;
  for (int a = 0; a < kAddresses; ++a) {
    std::string from = "127.0.1." + std::to_string(a + 1);
    for (int i = 0; i < kPerAddress; ++i) {
      slow.push_back(std::make_unique<RawConn>(from.c_str(), site.Port()));
      ASSERT_TRUE(slow.back()->ok());
    }
  }
  Trickle trickle(slow);

  // Answered while the slow connections still held their places (none had reached the deadline).
  auto check = [&](const char* when, bool slowStillOpen) {
    auto login = Post(site, "/api/login", {{"username", "Patient"}, {"password", "secret1"}});
    ASSERT_EQ(login.status, 200) << when << ": " << login.error;
    auto me = Me(site, json::parse(login.body)["token"]);
    EXPECT_EQ(me.status, 200) << when << ": " << me.error;
    if (slowStillOpen) {
      EXPECT_EQ(site.GuardStats().pastDeadline, 0u) << when << ": answered only once the deadline freed a worker";
    }
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  check("while every slow connection is open", true);
  // Each address keeps at most four, and all of them together half the workers (16). The
  // check's own login and token requests count as late too while a busy machine keeps their
  // workers from reading them for half a second, and each such one puts one more slow
  // connection out: at most two more refusals than the slow ones alone make.
  const auto cut = site.GuardStats();
  EXPECT_GT(cut.refusedPerAddress, 0u);
  const uint64_t refused = cut.refusedPerAddress + cut.refusedOverall;
  constexpr uint64_t kOverTheirShare = kAddresses * kPerAddress - 16;
  EXPECT_GE(refused, kOverTheirShare) << "more than 16 slow connections held";
  EXPECT_LE(refused, kOverTheirShare + 2) << "slow connections put out beyond the check's own two";
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  check("a moment later", true);

  // Every slow connection is gone soon after the deadline, whatever it still sends.
  size_t closed = 0;
  for (auto& c : slow) closed += c->ClosedWithin(kSlowDeadline + std::chrono::seconds(2));
  trickle.Stop();
  EXPECT_EQ(closed, slow.size());
  EXPECT_EQ(site.GuardStats().pastDeadline, 16u);
  check("after the deadline", false);
}

// Many addresses, each within its own share of slow connections, together hold far more
// connections than there are workers: registration and login are still answered before the
// deadline frees any worker, and the late connections past the overall budget go.
TEST(DevSiteHostileClients, SlowConnectionsWithinEachAddressShareCannotHoldEveryWorker) {
  constexpr int kAddresses = 64, kPerAddress = 4;
  Options o{.port = 0};
  o.connectionLimits.requestDeadline = kSlowDeadline;
  DevSite site(o);
  ASSERT_TRUE(site.Start()) << site.LastError();
  std::vector<std::unique_ptr<RawConn>> slow;
  for (int a = 0; a < kAddresses; ++a) {
    std::string from = "127.0.2." + std::to_string(a + 1);
    for (int i = 0; i < kPerAddress; ++i) {
      slow.push_back(std::make_unique<RawConn>(from.c_str(), site.Port()));
      ASSERT_TRUE(slow.back()->ok());
    }
  }
  Trickle trickle(slow);
  // Past the moment the slow ones count as late.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string name = "Crowded" + std::to_string(i);
    auto reg = Post(site, "/api/register",
                    {{"email", name + "@x.y"}, {"username", name}, {"password", "secret1"}});
    ASSERT_EQ(reg.status, 200) << reg.error;
    auto login = Post(site, "/api/login", {{"username", name}, {"password", "secret1"}});
    ASSERT_EQ(login.status, 200) << login.error;
    EXPECT_EQ(site.GuardStats().pastDeadline, 0u) << "answered only once the deadline freed a worker";
  }
  trickle.Stop();
  EXPECT_EQ(site.GuardStats().refusedPerAddress, 0u) << "each address kept to its share";
  EXPECT_GE(site.GuardStats().refusedOverall, static_cast<uint64_t>(kAddresses * kPerAddress) - 16);
}

// A second stand-in on a port that one already serves refuses to start, naming the port;
// the first one goes on answering every login.
TEST(DevSiteHostileClients, ASecondStandInOnATakenPortRefusesToStart) {
  DevSite first(Options{.port = 0});
  ASSERT_TRUE(first.Start()) << first.LastError();
  ASSERT_TRUE(first.Register("only@x.y", "Only", "secret1", nullptr));
  DevSite second(Options{.port = first.Port()});
  EXPECT_FALSE(second.Start());
  EXPECT_NE(second.LastError().find(std::to_string(first.Port())), std::string::npos) << second.LastError();
  for (int i = 0; i < 8; ++i) {
    auto login = Post(first, "/api/login", {{"username", "Only"}, {"password", "secret1"}});
    EXPECT_EQ(login.status, 200) << login.error;
  }
  EXPECT_EQ(first.TokenCount(), 8u + 1u);
}

// The game server checks every login's token from its one address: a burst of quick requests
// from one address is answered in full.
TEST(DevSiteHostileClients, ABurstOfQuickRequestsFromOneAddressIsAnswered) {
  DevSite site(Options{.port = 0});
  ASSERT_TRUE(site.Start()) << site.LastError();
  auto s = site.Register("burst@x.y", "Burst", "secret1", nullptr);
  ASSERT_TRUE(s);
  constexpr int kRequests = 40;
  std::vector<int> status(kRequests);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i)
    threads.emplace_back([&, i] {
      web::Request r = web::Request::Get(site.BaseUrl() + "/api/me");
      r.headers.push_back({"Authorization", "Bearer " + s->token});
      status[i] = web::SendBlocking(r).status;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::count(status.begin(), status.end(), 200), kRequests);
  EXPECT_EQ(site.GuardStats().refusedPerAddress, 0u);
}

// A body declared far over the limit is refused on its headers, not after waiting for it.
TEST(DevSiteHostileClients, ABodyDeclaredOverTheLimitIsRefusedAtOnce) {
  DevSite site(Options{.port = 0});
  ASSERT_TRUE(site.Start()) << site.LastError();
  for (const char* length : {"1000000000000", "65537", "99999999999999999999999", "-1"}) {
    RawConn c("127.0.0.1", site.Port());
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.Send(std::string("POST /api/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                   "Content-Length: ") +
                       length + "\r\n\r\n{"));
    std::string answer;
    EXPECT_TRUE(c.ClosedWithin(std::chrono::milliseconds(1000), &answer)) << length;
    EXPECT_NE(answer.find(" 413 "), std::string::npos) << length << ": " << answer;
  }
  auto ok = Post(site, "/api/register", {{"email", "a@b.c"}, {"username", "Within"}, {"password", "secret1"}});
  EXPECT_EQ(ok.status, 200) << "a body within the limit still goes through";
}

// Each login stores a token; an account keeps only its newest ten.
TEST(DevSiteHostileClients, AnAccountKeepsItsNewestTenTokens) {
  DevSite site(Options{.port = 0});
  ASSERT_TRUE(site.Start()) << site.LastError();
  auto first = site.Register("t@x.y", "Tokens", "secret1", nullptr);
  auto other = site.Register("o@x.y", "Other", "secret1", nullptr);
  ASSERT_TRUE(first && other);
  std::vector<std::string> tokens{first->token};
  for (int i = 0; i < 14; ++i) {
    auto s = site.Login("Tokens", "secret1", nullptr);
    ASSERT_TRUE(s);
    tokens.push_back(s->token);
  }
  EXPECT_EQ(site.TokenCount(first->account.id), 10u);
  EXPECT_EQ(site.TokenCount(other->account.id), 1u) << "another account's tokens are its own";
  for (size_t i = 0; i < tokens.size(); ++i)
    EXPECT_EQ(site.AccountOfToken(tokens[i]).has_value(), i >= tokens.size() - 10) << "token " << i;
  EXPECT_TRUE(site.AccountOfToken(other->token));
}

}  // namespace
}  // namespace tdw::devsite
