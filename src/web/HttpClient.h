#pragma once
// HTTP(S) client for JSON web services. Requests run on background threads; their results
// come back on the owning world's main thread (World::Post), so callers never lock.
//
//   web::Request r = web::Request::Get(base + "/api/me");
//   r.headers.push_back({"Authorization", "Bearer " + token});
//   web::Send(world, std::move(r), [](const web::Response& res) { ... });   // later frame
//
// Routines poll a pending request instead of taking a callback:
//   auto pending = web::Start(world, std::move(r));
//   auto answered = engine::WaitUntil([p = pending.get()] { return p->Done(); });
//   co_await answered;   // named: GCC 12 mishandles temporaries in co_await operands
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Client;
}
namespace tdw::engine {
class World;
}

namespace tdw::web {

struct Header {
  std::string name;
  std::string value;
};

struct Request {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // absolute: http://host[:port]/path or https://...
  std::vector<Header> headers;
  std::string body;
  std::string contentType;     // sent with a body
  // Whole-request limit: connecting, sending and reading the answer together.
  std::chrono::milliseconds timeout{20000};

  static Request Get(std::string url);
  static Request PostJson(std::string url, std::string jsonBody);
};

struct Response {
  int status = 0;      // 0 when no answer came
  std::string body;    // "" when there is none
  std::string error;   // transport error ("" when an answer came)
  bool TransportOk() const { return error.empty(); }
  // Completed without a transport error and with a status from 200 to 299.
  bool Ok() const { return error.empty() && status >= 200 && status <= 299; }
};

struct Url {
  std::string scheme;  // "http" or "https"
  std::string host;
  int port = 0;
  std::string path;    // with query, at least "/"
  std::string Origin() const;  // scheme://host:port
};
// Splits an absolute http or https address; none when it is not one.
std::optional<Url> ParseUrl(std::string_view url);

// Answers larger than this are cut off and reported as a transport error.
inline constexpr size_t kMaxResponseBytes = 4u << 20;

// Runs one request on the calling thread. `cancel`, when given, aborts it early.
Response SendBlocking(const Request& request, const std::atomic<bool>* cancel = nullptr);

// The result of a request started with Start(), filled on the main thread.
class PendingResponse {
 public:
  bool Done() const { return done_; }
  const Response& Get() const { return response_; }

 private:
  friend std::shared_ptr<const PendingResponse> Start(engine::World& world, Request request);
  bool done_ = false;
  Response response_;
};

// Per-world owner of the request threads (World::Service<HttpService>()). Its destructor
// aborts requests still running and joins their threads; their results are dropped.
class HttpService {
 public:
  HttpService() = default;
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  void Send(engine::World& world, Request request, std::function<void(const Response&)> done);
  size_t InFlight() const;

 private:
  struct Job {
    std::thread thread;
    std::atomic<bool> finished{false};
    std::atomic<bool> cancel{false};
    std::mutex clientMu;
    httplib::Client* client = nullptr;  // while its request runs
  };
  void ReapFinished();

  mutable std::mutex mu_;
  std::list<std::unique_ptr<Job>> jobs_;
  std::atomic<size_t> inFlight_{0};
};

// Starts the request in `world`; `done` runs on its main thread in a later frame, once.
void Send(engine::World& world, Request request, std::function<void(const Response&)> done);
std::shared_ptr<const PendingResponse> Start(engine::World& world, Request request);

// The address with every trailing "/" removed.
std::string TrimTrailingSlashes(std::string_view url);

}  // namespace tdw::web
