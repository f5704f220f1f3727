/*
 * Carries out web requests through cpp-httplib, either blocking the caller or on one thread per
 * request. Both ways end in Run, which parses the address, sends, and turns each failure it
 * detects into Response::error. HttpService keeps a Job per thread: the worker posts the callback
 * to the world and then marks the job finished, and a later Send joins it. The destructor cancels
 * and joins what is left. mu_ guards the job list, while each job's clientMu guards the client
 * pointer shared between its worker and the destructor.
 */
#include "web/HttpClient.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/Log.h"
#include "engine/World.h"

namespace tdw::web {

Request Request::Get(std::string url) {
  Request r;
  r.method = "GET";
  r.url = std::move(url);
  return r;
}

Request Request::PostJson(std::string url, std::string jsonBody) {
  Request r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(jsonBody);
  r.contentType = "application/json";
  return r;
}

std::string Url::Origin() const { return scheme + "://" + host + ":" + std::to_string(port); }

std::optional<Url> ParseUrl(std::string_view url) {
  Url u;
  auto sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  u.scheme = std::string(url.substr(0, sep));
  std::transform(u.scheme.begin(), u.scheme.end(), u.scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (u.scheme != "http" && u.scheme != "https") return std::nullopt;
  std::string_view rest = url.substr(sep + 3);
  auto slash = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, slash);
  u.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (!u.path.empty() && u.path[0] == '?') u.path.insert(u.path.begin(), '/');
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  u.port = u.scheme == "https" ? 443 : 80;
  std::string_view host = authority;
  if (authority.front() == '[') {  // IPv6 literal
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // "[::1]:8080" gives host "::1" and leaves ":8080" for the port step.
    host = authority.substr(1, close - 1);
    authority.remove_prefix(close + 1);
    if (!authority.empty() && authority.front() != ':') return std::nullopt;
  } else {
    auto colon = authority.find(':');
    host = authority.substr(0, colon);
    authority = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
  }
  if (!authority.empty()) {
    std::string_view digits = authority.substr(1);
    int port = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The number must use up all the text after the colon, so "80x" and a bare ":" fail just as 0
    // and 65536 do.
    if (ec != std::errc{} || p != digits.data() + digits.size() || port < 1 || port > 65535) return std::nullopt;
    u.port = port;
  }
  if (host.empty()) return std::nullopt;
  for (char c : host)
    if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '\\') return std::nullopt;
  u.host = std::string(host);
  return u;
}

std::string TrimTrailingSlashes(std::string_view url) {
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  return std::string(url);
}

namespace {

using SteadyClock = std::chrono::steady_clock;

bool Expired(SteadyClock::time_point deadline, const std::atomic<bool>* cancel) {
  return SteadyClock::now() >= deadline || (cancel && cancel->load());
}

Response Run(const Request& request, const std::atomic<bool>* cancel,
             const std::function<void(httplib::Client*)>& onClient) {
  Response out;
  auto url = ParseUrl(request.url);
  if (!url) {
    out.error = "invalid address";
    return out;
  }
  if (request.method != "GET" && request.method != "POST") {
    out.error = "unsupported method";
    return out;
  }
  const auto start = SteadyClock::now();
  const auto deadline = start + request.timeout;
  auto asTimeval = [](std::chrono::milliseconds ms) {
    // 1500 ms becomes 1 s and 500000 us; zero or negative limits are raised to 1 ms.
    ms = std::max(ms, std::chrono::milliseconds(1));
    return std::pair<time_t, time_t>(static_cast<time_t>(ms.count() / 1000),
                                     static_cast<time_t>((ms.count() % 1000) * 1000));
  };

  httplib::Client client(url->Origin());
  if (!client.is_valid()) {
    out.error = "client could not be created";
    return out;
  }
  auto [sec, usec] = asTimeval(request.timeout);
  // Each limit bounds one network step, not their sum; the deadline checks below look at the
  // request as a whole.
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
  client.set_keep_alive(false);
  client.set_follow_location(false);
  // From here until onClient(nullptr) the destructor may stop this client from its own thread.
  if (onClient) onClient(&client);

  httplib::Request req;
  req.method = request.method;
  req.path = url->path;
  for (const auto& h : request.headers) req.headers.emplace(h.name, h.value);
  if (!request.body.empty() || request.method == "POST") {
    req.body = request.body;
    if (!request.contentType.empty()) req.headers.emplace("Content-Type", request.contentType);
  }
  bool tooLarge = false;
  bool late = false;
  std::string body;
  // The body is gathered here instead of in res. Returning false makes send fail, so the flags
  // keep the real reason for later.
  req.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
    if (Expired(deadline, cancel)) {
      late = true;
      return false;
    }
    // Checked before appending, so the body never grows past the limit; exactly 4 MiB still
    // passes.
    if (body.size() + n > kMaxResponseBytes) {
      tooLarge = true;
      return false;
    }
    body.append(data, n);
    return true;
  };
  req.progress = [&](uint64_t, uint64_t) {
    if (Expired(deadline, cancel)) {
      late = true;
      return false;
    }
    return true;
  };

  httplib::Response res;
  httplib::Error err = httplib::Error::Success;
  // A cancel that came before the client was registered could not stop its socket:
  // honour it here rather than wait out the whole request.
  if (cancel && cancel->load()) {
    if (onClient) onClient(nullptr);
    out.error = "cancelled";
    return out;
  }
  bool ok = client.send(req, res, err);
  // The client is a local: its pointer has to be withdrawn before Run returns and destroys it.
  if (onClient) onClient(nullptr);
  // The flags come before ok because an aborted transfer also reports failure. An answer completed
  // after the deadline or a cancel is dropped too.
  if (tooLarge) {
    out.error = "answer too large";
  } else if (late || (ok && Expired(deadline, cancel))) {
    out.error = cancel && cancel->load() ? "cancelled" : "timed out";
  } else if (!ok) {
    out.error = httplib::to_string(err);
    if (out.error.empty()) out.error = "request failed";
  } else {
    // Any status counts as an answer: a 404 leaves error empty, so TransportOk() is true and Ok()
    // false.
    out.status = res.status;
    out.body = std::move(body);
  }
  return out;
}

}  // namespace

Response SendBlocking(const Request& request, const std::atomic<bool>* cancel) {
  try {
    return Run(request, cancel, nullptr);
  } catch (const std::exception& e) {
    Response r;
    r.error = e.what();
    return r;
  }
}

HttpService::~HttpService() {
  std::list<std::unique_ptr<Job>> jobs;
  {
    std::lock_guard lock(mu_);
    jobs.swap(jobs_);
  }
  for (auto& j : jobs) {
    // The flag goes up before the client is looked up: a worker that registers later sees it in
    // Run and never sends. Holding clientMu keeps the client alive during stop(), since the worker
    // needs the same lock to withdraw it.
    j->cancel.store(true);
    std::lock_guard lock(j->clientMu);
    if (j->client) j->client->stop();
  }
  for (auto& j : jobs)
    if (j->thread.joinable()) j->thread.join();
}

size_t HttpService::InFlight() const { return inFlight_.load(); }

void HttpService::ReapFinished() {
  std::list<std::unique_ptr<Job>> done;
  {
    std::lock_guard lock(mu_);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if ((*it)->finished.load()) {
        done.push_back(std::move(*it));
        it = jobs_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Joined outside mu_; finished is the worker's last store, so the wait is short.
  for (auto& j : done)
    if (j->thread.joinable()) j->thread.join();
}

void HttpService::Send(engine::World& world, Request request, std::function<void(const Response&)> done) {
  ReapFinished();
  auto job = std::make_unique<Job>();
  Job* raw = job.get();
  // Counted before the thread starts, so the worker's decrement cannot come first.
  inFlight_.fetch_add(1);
  {
    std::lock_guard lock(mu_);
    jobs_.push_back(std::move(job));
  }
  raw->thread = std::thread([this, raw, &world, request = std::move(request), done = std::move(done)]() mutable {
    Response res;
    try {
      res = Run(request, &raw->cancel, [raw](httplib::Client* c) {
        std::lock_guard lock(raw->clientMu);
        raw->client = c;
      });
    } catch (const std::exception& e) {
      res = Response{};
      res.error = e.what();
    }
    // After cancellation the world is going away: its queue is no longer drained.
    if (!raw->cancel.load() && done) {
      // Only queued here; InFlight() can drop before the callback has run.
      world.Post([done = std::move(done), res = std::move(res)]() { done(res); });
    }
    inFlight_.fetch_sub(1);
    raw->finished.store(true);
  });
}

void Send(engine::World& world, Request request, std::function<void(const Response&)> done) {
  world.Service<HttpService>().Send(world, std::move(request), std::move(done));
}

std::shared_ptr<const PendingResponse> Start(engine::World& world, Request request) {
  auto pending = std::make_shared<PendingResponse>();
  // The callback shares ownership, so the caller may drop its pointer early. If the service
  // cancels the request, Done() stays false.
  Send(world, std::move(request), [pending](const Response& r) {
    pending->response_ = r;
    pending->done_ = true;
  });
  return pending;
}

}  // namespace tdw::web
