// The console's transport over real loopback sockets: what each malformed, oversized or
// refused request gets, word for word; the connection limit; the ports; the lockout; the
// hand-over of requests to the main thread.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <memory>
#include <vector>

#include "ConsoleRig.h"
#include "game/admin_console/ServerFrameStats.h"
#include "game/common/ServerAuditLog.h"

namespace tdw {
namespace {

using test::ConsoleAnswer;
using test::ConsoleRig;

constexpr const char* kFixedHeaders =
    "Cache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
    "connect-src 'self'; img-src data:\r\n"
    "Connection: close\r\n\r\n";

std::string ExpectedHead(const std::string& statusLine, const std::string& type, size_t length) {
  return statusLine + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(length) + "\r\n" +
         kFixedHeaders;
}

// Echoes what the listener decoded, so the query and form rules show in the answer.
void EchoOrRoute(AdminConsoleServer::Job& job) {
  if (job.path != "/api/echo") return AdminConsoleServer::Handle(job);
  auto dump = [](const AdminConsoleServer::Params& m) {
    std::string s = "{";
    for (const auto& [k, v] : m) s += (s.size() > 1 ? "," : "") + ServerAuditLog::JsonString(k) + ":" + ServerAuditLog::JsonString(v);
    return s + "}";
  };
  job.responseJson = R"({"m":")" + job.method + R"(","q":)" + dump(job.query) + R"(,"f":)" + dump(job.form) + "}";
}

// A request whose lines, CR included, are `sizes` bytes long before their line feeds:
// the first is the request line, the others header lines after Host and the token.
std::string Sized(const std::string& token, size_t requestLine, std::vector<size_t> headerLines = {}) {
  const std::string start = "GET /api/x?p=";
  const std::string version = " HTTP/1.1";
  std::string r = start + std::string(requestLine - start.size() - version.size() - 1, 'a') + version + "\r\n";
  r += "Host: 127.0.0.1\r\nX-Console-Token: " + token + "\r\n";
  for (size_t i = 0; i < headerLines.size(); ++i) {
    const std::string name = "X-P" + std::to_string(i) + ": ";
    r += name + std::string(headerLines[i] - name.size() - 1, 'b') + "\r\n";
  }
  return r + "\r\n";
}

// Header lines adding up to `total` bytes as the listener counts them (each line's length
// without its CR, plus 2), Host and token lines included.
std::string HeaderTotal(const std::string& token, size_t total) {
  size_t left = total - (std::string("Host: 127.0.0.1").size() + 2) - (std::string("X-Console-Token: ").size() + token.size() + 2);
  std::vector<size_t> lines;  // sizes with the CR, as `Sized` takes them
  while (left > 0) {
    const size_t counted = std::min<size_t>(left, 2000);
    lines.push_back(counted - 1);  // counted = length without CR + 2 = (size with CR) + 1
    left -= counted;
  }
  return Sized(token, 40, lines);
}

TEST(AdminConsoleTransport, EveryRefusalAndBoundaryAnswersExactly) {
  ConsoleRig rig([](AdminConsoleServer::Settings& s) { s.handler = EchoOrRoute; });
  ASSERT_GT(rig.port(), 0);
  const std::string token = rig.Token();
  ASSERT_EQ(token.size(), 43u);
  const std::string host = "Host: 127.0.0.1\r\n";
  const std::string tok = "X-Console-Token: " + token + "\r\n";
  const std::string text = "text/plain";
  const std::string json = "application/json; charset=utf-8";
  const std::string unknown = R"({"ok":false,"error":"Bilinmeyen uç."})";
  const std::string page = (rig.dir.path() / "res" / "admin-console" / "index.html").string();
  const std::string bigBody(65536, 'z');

  struct Row {
    const char* name;
    std::string request;
    std::string statusLine, type, body;
    bool endWriting = false;
  };
  const std::vector<Row> rows = {
      {"empty request line", "\r\n", "HTTP/1.1 400 Bad Request", text, "bad request"},
      {"double space", "GET  /api/x HTTP/1.1\r\n" + host + tok + "\r\n", "HTTP/1.1 400 Bad Request", text, "bad request"},
      {"method of 17", "ABCDEFGHIJKLMNOPQ /api/x HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400 Bad Request", text, "bad request"},
      {"method of 16", "ABCDEFGHIJKLMNOP /api/x HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 405 Method Not Allowed", text, "method not allowed"},
      {"target without slash", "GET api/x HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 400 Bad Request", text, "bad request"},
      {"version letter case", "GET /api/x http/1.1\r\n" + host + "\r\n", "HTTP/1.1 400 Bad Request", text, "bad request"},
      {"request line 2047", Sized(token, 2047), "HTTP/1.1 404 Not Found", json, unknown},
      {"request line 2048", Sized(token, 2048), "HTTP/1.1 400 Bad Request", text, "bad request"},
      {"header line 2047", Sized(token, 40, {2047}), "HTTP/1.1 404 Not Found", json, unknown},
      {"header line 2048", Sized(token, 40, {2048}), "HTTP/1.1 400 Bad Request", text, "bad request"},
      {"headers 8192", HeaderTotal(token, 8192), "HTTP/1.1 404 Not Found", json, unknown},
      {"headers 8193", HeaderTotal(token, 8193), "HTTP/1.1 431 Request Header Fields Too Large", text, "headers too large"},
      {"head cut off", "GET /api/x HTTP/1.1\r\n" + host, "HTTP/1.1 400 Bad Request", text, "bad request", true},
      {"host localhost:8787", "GET /api/x HTTP/1.1\r\nHost: localhost:8787\r\n" + tok + "\r\n", "HTTP/1.1 404 Not Found", json, unknown},
      {"host [::1]:8787", "GET /api/x HTTP/1.1\r\nHost: [::1]:8787\r\n" + tok + "\r\n", "HTTP/1.1 404 Not Found", json, unknown},
      {"host LocalHost", "GET /api/x HTTP/1.1\r\nHost: LocalHost\r\n" + tok + "\r\n", "HTTP/1.1 404 Not Found", json, unknown},
      {"host of another name", "GET /api/x HTTP/1.1\r\nHost: example.com\r\n" + tok + "\r\n", "HTTP/1.1 403 Forbidden", text, "forbidden host"},
      {"host 127.0.0.2", "GET /api/x HTTP/1.1\r\nHost: 127.0.0.2:8787\r\n" + tok + "\r\n", "HTTP/1.1 403 Forbidden", text, "forbidden host"},
      {"no host", "GET /api/x HTTP/1.1\r\n" + tok + "\r\n", "HTTP/1.1 403 Forbidden", text, "forbidden host"},
      {"OPTIONS", "options /api/x HTTP/1.1\r\n" + host + tok + "\r\n", "HTTP/1.1 403 Forbidden", text, "forbidden"},
      {"PUT", "PUT /api/x HTTP/1.1\r\n" + host + tok + "\r\n", "HTTP/1.1 405 Method Not Allowed", text, "method not allowed"},
      {"Content-Length 0", "POST /api/echo HTTP/1.1\r\n" + host + tok + "Content-Length: 0\r\n\r\n", "HTTP/1.1 200 OK", json, R"({"m":"POST","q":{},"f":{}})"},
      {"Content-Length 65536", "POST /api/x HTTP/1.1\r\n" + host + tok + "Content-Length: 65536\r\n\r\n" + bigBody, "HTTP/1.1 404 Not Found", json, unknown},
      {"Content-Length 65537", "POST /api/x HTTP/1.1\r\n" + host + tok + "Content-Length: 65537\r\n\r\n", "HTTP/1.1 413 Payload Too Large", text, "body too large"},
      {"Content-Length negative", "POST /api/x HTTP/1.1\r\n" + host + tok + "Content-Length: -1\r\n\r\n", "HTTP/1.1 400 Bad Request", text, "bad content-length"},
      {"Content-Length not a number", "POST /api/x HTTP/1.1\r\n" + host + tok + "Content-Length: 1e3\r\n\r\n", "HTTP/1.1 400 Bad Request", text, "bad content-length"},
      {"body shorter than announced", "POST /api/x HTTP/1.1\r\n" + host + tok + "Content-Length: 10\r\n\r\nshort", "HTTP/1.1 400 Bad Request", text, "truncated body", true},
      {"path outside /api/", "GET /apix HTTP/1.1\r\n" + host + tok + "\r\n", "HTTP/1.1 404 Not Found", text, "not found"},
      {"page missing", "GET /index.html HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 500 Internal Server Error", "text/plain; charset=utf-8", "admin-console/index.html bulunamadı: " + page},
      {"unknown route", "GET /api/Echo HTTP/1.1\r\n" + host + tok + "\r\n", "HTTP/1.1 404 Not Found", json, unknown},
      {"query rules", "get /api/echo?a=1&A=2&flag&=x&b=c+d%2B&e=%C3%A7&&bad=%FF&k" + std::string(65, 'k') + "=1 HTTP/1.1\r\n" + host + tok + "\r\n",
       "HTTP/1.1 200 OK", json, R"({"m":"get","q":{"a":"2","flag":"","b":"c d+","e":"ç"},"f":{}})"},
      {"form body", "POST /api/echo HTTP/1.1\r\n" + host + tok + "Content-Length: 11\r\n\r\nop=kick&x=1", "HTTP/1.1 200 OK", json, R"({"m":"POST","q":{},"f":{"op":"kick","x":"1"}})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ConsoleAnswer a = rig.Send(row.request, row.endWriting);
    EXPECT_EQ(a.head, ExpectedHead(row.statusLine, row.type, a.body.size()));
    EXPECT_EQ(a.body, row.body);
  }
  for (const auto& e : ServerAuditLog::Latest(500)) EXPECT_NE(e.kind, "console.badtoken") << "every row had the token";
}

// True while the server has neither answered nor closed the connection.
bool StillWaiting(int fd) {
  char c = 0;
  return ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// Slow clients hold no worker: with 64 of them (and more than the console keeps open) sending
// a request a byte at a time, the operator's request is answered while they are all still
// waiting, long before any of their deadlines could have freed a place.
TEST(AdminConsoleTransport, SlowClientsCannotKeepTheOperatorOut) {
  ConsoleRig rig;
  const std::string token = rig.Token();
  std::vector<std::unique_ptr<test::ConsoleSocket>> slow;
  for (int i = 0; i < 64; ++i) {
    slow.push_back(std::make_unique<test::ConsoleSocket>(rig.port()));
    slow.back()->Send("GET /api/status HTTP/1.1\r\nHo");
  }
  const ConsoleAnswer a = rig.Send(test::Request("GET", "/api/status", token));
  EXPECT_EQ(a.statusLine, "HTTP/1.1 200 OK");
  int waiting = 0;
  for (const auto& s : slow) waiting += StillWaiting(s->fd());
  EXPECT_EQ(waiting, 64) << "the operator was answered while every slow client still held its connection";

  // More connections than the console holds: the ones reading longest give way, never the
  // operator's.
  for (int i = 0; i < AdminConsoleServer::MaxOpenConnections; ++i) {
    slow.push_back(std::make_unique<test::ConsoleSocket>(rig.port()));
    slow.back()->Send("G");
  }
  EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", token)).statusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(slow.front()->ReadAll(), "") << "the oldest slow connection was closed unanswered";
}

// The request line, the headers and the body must all arrive within 5 s together: a client
// that keeps sending a byte now and then is answered 400 while it still sends.
TEST(AdminConsoleTransport, TheWholeRequestHasOneDeadline) {
  ConsoleRig rig;
  test::ConsoleSocket s(rig.port());
  s.Send("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
  std::atomic<bool> answered{false};
  std::thread trickle([&] {
    // Four times the deadline at a byte every 200 ms: each read alone would be quick.
    for (int i = 0; i < 100 && !answered; ++i) {
      s.Send("a");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  const ConsoleAnswer a = test::ParseAnswer(s.ReadAll());
  answered = true;
  trickle.join();
  EXPECT_EQ(a.statusLine, "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(a.body, "bad request");
}

// Listens on the IPv4 loopback port, or fails (the port is taken by someone else).
class HeldPort {
 public:
  explicit HeldPort(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 1) != 0)
      throw std::runtime_error("port " + std::to_string(port) + " is in use on this machine");
  }
  ~HeldPort() { ::close(fd_); }

 private:
  int fd_ = -1;
};

// A free loopback port number (free when asked: the console binds it right after).
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// The console binds exactly its port or does not start; the bound port is written beside
// the token, and a port taken by another program leaves no port file that points at it.
TEST(AdminConsoleTransport, ExactlyTheConfiguredPortOrNone) {
  struct Case {
    const char* value;
    int port;
  };
  for (const Case& c : std::vector<Case>{{nullptr, 8787}, {"", 8787}, {"0", 0}, {"65536", 8787}, {"-5", 8787},
                                         {"abc", 8787}, {"12.5", 8787}, {" 9000 ", 9000}, {"+9000", 9000},
                                         {"1", 1}, {"65535", 65535}}) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    EXPECT_EQ(AdminConsoleServer::ResolvePort(c.value), c.port);
  }
  auto portFile = [](const ConsoleRig& rig) { return rig.dir.path() / "data" / AdminConsoleServer::PortFileName; };

  // 0: a port the system picks, written beside the token; gone when the console stops.
  std::filesystem::path written;
  {
    ::setenv(AdminConsoleServer::PortVariable, "0", 1);
    ConsoleRig rig({}, AdminConsoleServer::Listen::ResolvedPort);
    ::unsetenv(AdminConsoleServer::PortVariable);
    ASSERT_TRUE(rig.console()->running());
    EXPECT_GT(rig.port(), 0);
    written = portFile(rig);
    EXPECT_EQ(test::ReadText(written.string()), std::to_string(rig.port()));
    EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", rig.Token())).statusLine, "HTTP/1.1 200 OK");
    AdminConsoleServer::StopAndDispose();
    EXPECT_FALSE(std::filesystem::exists(written));
  }

  // Taken by another program: no console, an error, the world runs on.
  const int taken = FreePort();
  HeldPort squatter(taken);
  ::setenv(AdminConsoleServer::PortVariable, std::to_string(taken).c_str(), 1);
  ConsoleRig rig({}, AdminConsoleServer::Listen::ResolvedPort);
  ::unsetenv(AdminConsoleServer::PortVariable);
  ASSERT_NE(rig.console(), nullptr) << "the object stays";
  EXPECT_FALSE(rig.console()->running());
  EXPECT_TRUE(rig.world->LogContains("[AdminConsole] Başlatılamadı (port " + std::to_string(taken) + "): "));
  EXPECT_FALSE(std::filesystem::exists(portFile(rig))) << "nothing points the operator at the squatter";
  // The world runs on, and the console's frames still sample the frame times.
  // The first window: eleven frames of 1 s and one of 40 ms (no hitch) close it at 11 s.
  for (int i = 0; i < 13; ++i) rig.world->Step(i == 3 ? 0.04 : 1.0);
  const ServerFrameStats& stats = ServerFrameStats::For(*rig.world);
  EXPECT_EQ(stats.Hitches, 11);
  EXPECT_NEAR(stats.AvgMs, 11040.0 / 12, 0.01);
  EXPECT_NEAR(stats.MaxMs, 1000, 0.01);
}

// Ten wrong tokens in a row lock out every request without the right token for a minute;
// the right token is always let in and lifts the lockout.
TEST(AdminConsoleTransport, TenWrongTokensLockOutGuessesButNeverTheRightToken) {
  ConsoleRig rig;
  const std::string token = rig.Token();
  auto badtokens = [&](std::string_view kind) {
    int n = 0;
    for (const auto& e : ServerAuditLog::Latest(500))
      if (e.kind == kind) ++n;
    return n;
  };
  const std::string denied = R"({"ok":false,"error":"Jeton geçersiz."})";
  const std::string locked = R"({"ok":false,"error":"Çok fazla hatalı deneme. Bir dakika bekle."})";

  // A right token between wrong ones starts the count again.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", "wrong")).body, denied);
  EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", token)).statusLine, "HTTP/1.1 200 OK");
  for (int i = 0; i < 9; ++i) {
    const ConsoleAnswer a = rig.Send(test::Request("GET", "/api/status", i % 2 ? std::nullopt : std::optional<std::string>("x")));
    EXPECT_EQ(a.statusLine, "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(a.body, denied);
  }
  EXPECT_EQ(badtokens("console.badtoken"), 14);
  EXPECT_EQ(badtokens("console.lockout"), 0);

  const ConsoleAnswer tenth = rig.Send(test::Request("GET", "/api/online", token + "x"));
  EXPECT_EQ(tenth.statusLine, "HTTP/1.1 401 Unauthorized");
  EXPECT_EQ(tenth.body, denied);
  EXPECT_EQ(badtokens("console.lockout"), 1);
  EXPECT_EQ(badtokens("console.badtoken"), 14);
  const auto lockout = ServerAuditLog::Latest(1).front();
  EXPECT_EQ(lockout.severity, AuditSeverity::Alert);
  EXPECT_EQ(lockout.message, "Yönetim konsolu 60 sn kilitlendi (arka arkaya hatalı jeton).");
  EXPECT_EQ(lockout.actor, "system");

  for (int64_t seconds : {0, 59}) {
    rig.world->utc().SetFixedUnixSeconds(ConsoleRig::kStartUnix + seconds);
    rig.Step();
    SCOPED_TRACE(seconds);
    for (const auto& guess : {std::optional<std::string>("z"), std::optional<std::string>()}) {
      const ConsoleAnswer a = rig.Send(test::Request("GET", "/api/status", guess));
      EXPECT_EQ(a.statusLine, "HTTP/1.1 429 Too Many Requests");
      EXPECT_EQ(a.body, locked);
    }
    // The page carries no secret: the operator can always load it.
    EXPECT_NE(rig.Send(test::Request("GET", "/", std::nullopt)).statusLine, "HTTP/1.1 429 Too Many Requests");
  }
  EXPECT_EQ(badtokens("console.badtoken"), 14) << "guesses during the lockout are not counted again";
  // The right token gets in during the lockout and ends it.
  EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", token)).statusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", "y")).statusLine, "HTTP/1.1 401 Unauthorized");
  // The count starts from 0 after a lockout: nine wrong ones lock nothing.
  for (int i = 0; i < 7; ++i) rig.Send(test::Request("GET", "/api/status", "y"));
  EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", "y")).body, denied);
  EXPECT_EQ(badtokens("console.lockout"), 1);
  // Ten again lock again, and the lockout ends by itself after the minute.
  EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", "y")).body, denied);
  EXPECT_EQ(badtokens("console.lockout"), 2);
  EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", "y")).body, locked);
  rig.world->utc().SetFixedUnixSeconds(ConsoleRig::kStartUnix + 59 + 60);
  rig.Step();
  EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", "y")).body, denied);
  EXPECT_EQ(rig.world->LogContains(token), false) << "the token is never logged";
}

TEST(AdminConsoleTransport, TimedOutJobsNeverRunUnlessTheMainThreadHasThem) {
  int runs = 0;
  int64_t timedOutBefore = 0;
  AdminConsoleServer* console = nullptr;
  ConsoleRig rig([&](AdminConsoleServer::Settings& s) {
    s.mainThreadTimeoutMs = 100;
    s.handler = [&](AdminConsoleServer::Job& job) {
      ++runs;
      if (job.path == "/api/slow") {
        // Holds the main thread until the connection has given up waiting.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (console->TimedOutWaits() == timedOutBefore && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
      }
      job.responseJson = R"({"ok":true,"ran":")" + job.path + R"("})";
    };
  });
  console = rig.console();
  const std::string token = rig.Token();

  // Nobody steps the world: the wait runs out while the job is queued.
  const ConsoleAnswer late = test::Exchange(rig.port(), test::Request("GET", "/api/late", token), [] {});
  EXPECT_EQ(late.statusLine, "HTTP/1.1 503 Service Unavailable");
  EXPECT_EQ(late.body, R"({"ok":false,"error":"Sunucu ana döngüsü yanıt vermedi."})");
  rig.Step();
  EXPECT_EQ(runs, 0) << "a cancelled job never runs";
  EXPECT_EQ(console->QueuedJobs(), 0u);

  // Taken by the main thread before the wait ran out: finished and answered.
  timedOutBefore = console->TimedOutWaits();
  const ConsoleAnswer slow = rig.Send(test::Request("GET", "/api/slow", token));
  EXPECT_EQ(slow.statusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(slow.body, R"({"ok":true,"ran":"/api/slow"})");
  EXPECT_EQ(runs, 1);
}

TEST(AdminConsoleTransport, ShutdownAnswersPendingRequestsAndARestartBindsAgain) {
  ConsoleRig rig;
  const std::string token = rig.Token();
  AdminConsoleServer* console = rig.console();
  const int port = rig.port();
  auto pending = std::async(std::launch::async, [&] {
    test::ConsoleSocket s(port);
    s.Send(test::Request("GET", "/api/status", token));
    return test::ParseAnswer(s.ReadAll());
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (console->QueuedJobs() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  ASSERT_EQ(console->QueuedJobs(), 1u);
  console->ShutdownServer();
  const ConsoleAnswer a = pending.get();
  EXPECT_EQ(a.statusLine, "HTTP/1.1 503 Service Unavailable");
  EXPECT_EQ(a.body, R"({"ok":false,"error":"Sunucu kapanıyor."})");

  AdminConsoleServer::StopAndDispose();
  rig.Step();
  EXPECT_EQ(AdminConsoleServer::ActivePort(), -1);
  AdminConsoleServer::EnsureStarted();
  ASSERT_GT(rig.port(), 0);
  EXPECT_EQ(rig.Token(), token) << "the token file is reused";
  EXPECT_EQ(rig.Send(test::Request("GET", "/api/status", token)).statusLine, "HTTP/1.1 200 OK");
}

}  // namespace
}  // namespace tdw
