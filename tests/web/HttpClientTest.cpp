// The HTTP client against a server on loopback inside the test.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/World.h"
#include "support/StepUntil.h"
#include "web/HttpClient.h"

namespace tdw::web {
namespace {

// An HTTP server that lives as long as one test, listening on a thread of its own. That thread
// holds a pointer to this object, so the object must stay where it was built until the destructor
// has joined it.
class LocalServer {
 public:
  LocalServer() {
    server.Get("/echo-headers", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Authorization") + "|" + req.get_header_value("Accept"), "text/plain");
    });
    server.Post("/echo-body", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "application/json");
    });
    server.Get("/denied", [](const httplib::Request&, httplib::Response& res) {
      res.status = 401;
      res.set_content(R"({"error":"nope"})", "application/json");
    });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the answer back for up to 300 x 10 ms, about 3 seconds, which the time limits in the
      // tests are measured against. Checking the flag on every turn lets the destructor finish
      // early.
      for (int i = 0; i < 300 && !stopping.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      // Ten bytes over the client's own limit, so the case follows the constant if it changes.
      res.set_content(std::string(kMaxResponseBytes + 10, 'x'), "text/plain");
    });
    // Binding happens here and not on the new thread, so the port is known before the constructor
    // returns and Url() can be used at once.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~LocalServer() {
    // The flag goes first so that a waiting /slow handler returns, then the listen loop is
    // stopped, then the thread joined. Without the join, destroying a running std::thread would
    // terminate the program.
    stopping = true;
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  // Written by the test's thread and read inside a handler, hence atomic.
  std::atomic<bool> stopping{false};
};

TEST(HttpUrl, ParsesAbsoluteAddressesAndRefusesOthers) {
  struct Case {
    const char* in;
    bool ok;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
  };
  // Accepted rows show what gets filled in: port 80 or 443 by scheme, "/" for a missing path,
  // "/?x" for a bare query, a lower-case scheme, and IPv6 hosts without brackets. Refused ones
  // include an empty host, user info, and ports that are 0, above 65535 or not fully numeric.
  const Case cases[] = {
      {"http://127.0.0.1:8090/api/me", true, "http", "127.0.0.1", 8090, "/api/me"},
      {"https://example.org", true, "https", "example.org", 443, "/"},
      {"HTTP://host/a?b=1", true, "http", "host", 80, "/a?b=1"},
      {"http://host?x", true, "http", "host", 80, "/?x"},
      {"http://[::1]:99/p", true, "http", "::1", 99, "/p"},
      {"ftp://host/x", false, "", "", 0, ""},
      {"host:80/x", false, "", "", 0, ""},
      {"http://:80/x", false, "", "", 0, ""},
      {"http://host:0/", false, "", "", 0, ""},
      {"http://host:70000/", false, "", "", 0, ""},
      {"http://host:8x/", false, "", "", 0, ""},
      {"http://user@host/", false, "", "", 0, ""},
  };
  for (const auto& c : cases) {
    auto u = ParseUrl(c.in);
    // Stops the test before an empty result could be dereferenced below.
    ASSERT_EQ(u.has_value(), c.ok) << c.in;
    if (!c.ok) continue;
    EXPECT_EQ(u->scheme, c.scheme) << c.in;
    EXPECT_EQ(u->host, c.host) << c.in;
    EXPECT_EQ(u->port, c.port) << c.in;
    EXPECT_EQ(u->path, c.path) << c.in;
  }
  EXPECT_EQ(TrimTrailingSlashes("http://a//"), "http://a");
  EXPECT_EQ(TrimTrailingSlashes("http://a"), "http://a");
}

TEST(HttpClient, DeliversResultsOnTheMainThreadInALaterFrame) {
  LocalServer site;
  engine::World world;
  auto mainThread = std::this_thread::get_id();
  Request get = Request::Get(site.Url("/echo-headers"));
  get.headers = {{"Authorization", "Bearer abc"}, {"Accept", "application/json"}};
  std::optional<Response> got;
  std::thread::id calledOn;
  Send(world, get, [&](const Response& r) {
    got = r;
    calledOn = std::this_thread::get_id();
  });
  // Gives the loopback answer time to arrive while the world is not stepped, so an early callback
  // would be caught here.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(got) << "results wait for the world's next frame";
  ASSERT_TRUE(test::StepUntil(world, [&] { return got.has_value(); }));
  EXPECT_EQ(calledOn, mainThread);
  EXPECT_TRUE(got->Ok());
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "Bearer abc|application/json");

  // Start returns a handle to poll instead of taking a callback; the world still has to be stepped
  // until it is done.
  auto post = Start(world, Request::PostJson(site.Url("/echo-body"), R"({"a":1})"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return post->Done(); }));
  EXPECT_EQ(post->Get().body, R"(application/json|{"a":1})");
}

TEST(HttpClient, ReportsStatusesTransportErrorsTimeoutsAndOversizedAnswers) {
  LocalServer site;
  engine::World world;

  auto denied = Start(world, Request::Get(site.Url("/denied")));
  ASSERT_TRUE(test::StepUntil(world, [&] { return denied->Done(); }));
  // A 401 is a completed exchange, so the transport succeeded though Ok() is false, and the body
  // stays available.
  EXPECT_TRUE(denied->Get().TransportOk());
  EXPECT_FALSE(denied->Get().Ok());
  EXPECT_EQ(denied->Get().status, 401);
  EXPECT_EQ(denied->Get().body, R"({"error":"nope"})");

  // A port nobody listens on: bind one, then close it.
  int closedPort = 0;
  {
    // The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
    // back. The socket never listens.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    closedPort = ntohs(addr.sin_port);
    close(fd);
  }
  auto refused = Start(world, Request::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return refused->Done(); }));
  // Status 0 marks that no HTTP answer came; the reason is in the error text.
  EXPECT_EQ(refused->Get().status, 0);
  EXPECT_FALSE(refused->Get().error.empty());

  Request slow = Request::Get(site.Url("/slow"));
  slow.timeout = std::chrono::milliseconds(300);
  auto t0 = std::chrono::steady_clock::now();
  auto late = Start(world, slow);
  ASSERT_TRUE(test::StepUntil(world, [&] { return late->Done(); }));
  // The handler would take about 3 seconds, so finishing within 2.5 shows that the 300 ms timeout
  // ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2500));
  EXPECT_EQ(late->Get().status, 0);
  EXPECT_FALSE(late->Get().Ok());

  auto huge = Start(world, Request::Get(site.Url("/huge")));
  ASSERT_TRUE(test::StepUntil(world, [&] { return huge->Done(); }));
  EXPECT_FALSE(huge->Get().Ok());
  EXPECT_EQ(huge->Get().error, "answer too large");
  // No part of an oversized answer is handed over.
  EXPECT_TRUE(huge->Get().body.empty());

  auto bad = Start(world, Request::Get("not a url"));
  ASSERT_TRUE(test::StepUntil(world, [&] { return bad->Done(); }));
  // A malformed address is reported through the same handle as a network failure, so callers need
  // one error path.
  EXPECT_EQ(bad->Get().error, "invalid address");
}

TEST(HttpClient, AWorldGoingAwayAbortsItsRequestsWithoutCallingBack) {
  LocalServer site;
  // Declared outside the world's block, so the flag can still be read after the world is gone.
  bool called = false;
  auto t0 = std::chrono::steady_clock::now();
  {
    engine::World world;
    Send(world, Request::Get(site.Url("/slow")), [&](const Response&) { called = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Confirms the request is still running when the world is destroyed; otherwise the checks
    // below would prove nothing.
    EXPECT_EQ(world.Service<HttpService>().InFlight(), 1u);
  }
  EXPECT_FALSE(called);
  // Covers the world's destruction too: waiting for the /slow answer would take about 3 seconds
  // and miss this limit.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2000));
}

}  // namespace
}  // namespace tdw::web
