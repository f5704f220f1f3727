#pragma once
// The loopback administration console: a small HTTP/1.1 server on 127.0.0.1 that checks an
// access token from a file in the data folder on every "/api/" request and hands every
// request that touches the game to the main thread, where `Handle` answers it.
//
// The transport is written on POSIX sockets rather than an HTTP library: its limits are part
// of its contract (lines refused at 2048 bytes, 431 above 8192 header bytes, fixed status
// texts and security headers, one request per connection), and no library lets us fix them all.
//
// Threads: "AdminConsoleAccept" accepts and reads every connection without blocking until
// its request is whole (request line, headers and body within 5 s together, else 400), so a
// client that sends slowly holds no worker: up to 256 connections are read at once, and when
// more come the one reading longest is closed. Whole requests go to a pool of 16 workers,
// which never touch game state: they check the token and the lockout and wait (at most
// 5000 ms) for the main thread's answer. The audit signals they raise go to the audit log of
// the console's own world, which the console holds from its start.
//
// The console binds exactly the port it is given ("TDW_CONSOLE_PORT", 0 for one the system
// picks, 8787 without a setting) or does not start; the bound port is written to
// "admin_console_port.txt" beside the token file, so that a tool reads where to connect
// instead of trusting whatever listens on a well-known port.
//
// The console object also drives, every frame, the audit log's hand-off and the world's
// frame statistics.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"

namespace tdw {

class AdminConsoleServer : public engine::Component, public engine::WorldSingleton<AdminConsoleServer> {
 public:
  static constexpr int DefaultPort = 8787;
  static constexpr size_t MaxRequestLineBytes = 2048;
  static constexpr size_t MaxHeaderBytes = 8192;
  static constexpr int64_t MaxBodyBytes = 65536;
  // The whole request (line, headers and body) must arrive within this time; the answer's
  // send has the same bound.
  static constexpr int SocketTimeoutMs = 5000;
  static constexpr int MainThreadTimeoutMs = 5000;
  static constexpr int MaxAuthFailures = 10;
  static constexpr int LockoutSeconds = 60;
  // Workers serving whole requests at once.
  static constexpr int MaxConcurrentConnections = 16;
  // Connections held open at once (being read, waiting for a worker or being served).
  static constexpr int MaxOpenConnections = 256;
  static constexpr int MaxJobsPerFrame = 32;
  static constexpr const char* PortVariable = "TDW_CONSOLE_PORT";
  static constexpr const char* TokenFileName = "admin_console_token.txt";
  static constexpr const char* PortFileName = "admin_console_port.txt";

  // Request maps compare their keys ignoring letter case, as the console page sends them.
  struct KeyLess {
    bool operator()(std::string_view a, std::string_view b) const;
    using is_transparent = void;
  };
  // The pairs of a query or form in the order they were received: a later pair with the same
  // key replaces the earlier one's value where that one stood.
  class Params {
   public:
    using value_type = std::pair<std::string, std::string>;
    using const_iterator = std::vector<value_type>::const_iterator;
    Params() = default;
    Params(std::initializer_list<value_type> pairs);
    void insert_or_assign(std::string key, std::string value);
    // Adds the pair unless the key is there already; true when added.
    bool try_emplace(std::string key, std::string value);
    std::string& operator[](std::string_view key);
    const_iterator find(std::string_view key) const;
    const std::string& at(std::string_view key) const;
    size_t count(std::string_view key) const { return index_.count(key); }
    const_iterator begin() const { return pairs_.begin(); }
    const_iterator end() const { return pairs_.end(); }
    size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }

   private:
    std::vector<value_type> pairs_;
    std::map<std::string, size_t, KeyLess> index_;
  };

  // One request for the main thread: the listener fills method, path, query and form; the
  // route sets the answer.
  struct Job {
    std::string method;
    std::string path;  // the target before the first "?"
    Params query;
    Params form;
    std::optional<std::string> responseJson;
    int32_t status = 200;
  };

  // A queued job and its hand-over: the main thread takes it (queued -> taken) or its waiter
  // gives up (queued -> cancelled), never both; `done` is set once the answer is in the job.
  class PendingJob {
   public:
    // Answered: carried out and answered after its changes reached the disk (or a stop).
    enum State : int { Queued = 0, Taken = 1, Cancelled = 2, Answered = 3 };
    explicit PendingJob(Job j) : job(std::move(j)) {}
    Job job;
    std::atomic<int> state{Queued};
    void SetDone();
    // True when done within the time; a negative time waits as long as it takes.
    bool WaitDone(int timeoutMs);
    bool IsDone() const;

   private:
    mutable std::mutex mu_;
    std::condition_variable cv_;
    bool done_ = false;
  };

  // How the console of one world listens. The real program keeps the default; test worlds
  // bind nothing, or an ephemeral loopback port when they test the transport.
  enum class Listen { ResolvedPort, EphemeralPort, None };
  struct Settings {
    Listen listen = Listen::ResolvedPort;
    // How long a connection waits for the main thread.
    int mainThreadTimeoutMs = MainThreadTimeoutMs;
    // The main thread's route handler (the routes' `Handle`).
    std::function<void(Job&)> handler;
  };
  static Settings& SettingsFor(engine::World& world);

  // Answers one request on the main thread: always sets `responseJson`, and `status` for an
  // error. Paths compare exactly.
  static void Handle(Job& job);

  // --- the routes' parameter readers (a missing key is the empty text) ---
  static std::string Get(const Params& map, std::string_view key);
  // Whole number, surrounding blanks and a sign allowed; else the fallback.
  static int32_t GetInt(const Params& map, std::string_view key, int32_t fallback);
  static int64_t GetLong(const Params& map, std::string_view key, int64_t fallback);
  // Invariant floating text (decimal point, exponent); else the fallback.
  static float GetFloat(const Params& map, std::string_view key, float fallback);
  // As the clash page types numbers: leading "x", "X" and "%" dropped, a decimal comma read as
  // a point; the fallback for anything else or a value that is not finite.
  static float ClashFloat(const Params& map, std::string_view key, float fallback);
  // Trimmed and cut to at most `max` characters.
  static std::string Bounded(std::string_view text, size_t max);
  // "[" + each entry's audit JSON object, joined by "," in the list's order + "]".
  static std::string EventsJson(const std::vector<ServerAuditLog::Entry>& entries);

  // The filter values the audit routes accept, compared exactly: anything else filters nothing.
  static constexpr std::array<std::string_view, 9> AllowedCategories{
      "money", "items", "staff", "guild", "combat", "player", "security", "system", "other"};
  static constexpr std::array<std::string_view, 11> AllowedUnits{
      "gold", "pearl", "coin", "mojo", "crystal", "item", "ammo", "cannon", "sail", "harpoon", "pirate"};
  // The answer while another audit file scan runs.
  static constexpr const char* BusyJson =
      R"({"ok":false,"busy":true,"message":"Başka bir kayıt taraması sürüyor, birkaç saniye sonra tekrar dene.",)"
      R"("messageEn":"Another log scan is running, try again in a few seconds."})";
  static ServerAuditLog::Filter BuildFilter(const Params& query);
  static std::string ScanJson(const ServerAuditLog::ScanInfo& info);
  // The two routes answered on a connection's thread: they read only that audit log's files,
  // one scan at a time.
  static std::string HistoryJson(ServerAuditLog::Service& audit, const Params& query);
  static std::string EconomyJson(ServerAuditLog::Service& audit, const Params& query);

  // Creates the console object once per server world (kept across scene loads) and starts it.
  static void EnsureStarted();
  // Shuts the console down and removes its object; nothing when not started.
  static void StopAndDispose();
  // Runs the instance's per-frame work at once.
  static void PumpNow();
  static int ActivePort();
  static std::string TokenPath();
  // "admin_console_port.txt" beside the token file: the bound port while the console runs.
  static std::string PortPath();
  static std::string HtmlPath();

  void StartServer();
  void ShutdownServer();
  bool running() const { return running_.load(); }
  int port() const { return port_; }

  // Queues a job for the main thread (what a connection does after its checks).
  std::shared_ptr<PendingJob> Enqueue(Job job);
  size_t QueuedJobs() const;
  // Waits that ran out before the main thread took their job.
  int64_t TimedOutWaits() const { return timedOutWaits_.load(); }

  // --- rules of the transport, free of sockets ---
  // The port from the value of "TDW_CONSOLE_PORT" (none when unset): 0 asks the system for
  // a free one; unset or not a port, the default.
  static int ResolvePort(const char* value);
  static int ResolvePort();
  // Reads the token file, or makes a new token and writes it owner-only.
  static std::string LoadOrCreateToken(const std::string& path);
  static bool TokensEqual(std::optional<std::string_view> a, std::optional<std::string_view> b);
  static void ParseUrlEncoded(std::string_view text, Params& into);
  static bool IsLocalHost(std::string_view host);
  static const char* StatusText(int status);
  static std::string Head(int status, std::string_view contentType, size_t bodyBytes);

  ~AdminConsoleServer() override;

 protected:
  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
 public:
  struct Answer {
    int status = 200;
    std::string contentType;
    std::string body;
  };
  // One request as read off a connection: either an answer already (the request was bad) or
  // the parts the checks after the body need.
  struct Parsed {
    std::optional<Answer> refused;
    std::string method;
    std::string target;
    Params headers;
    std::string body;
  };
  // Reads the request in `bytes` (what arrived so far; `ended` when nothing more will):
  // none while more bytes could still complete it. Checks the request line, the headers, the
  // host, the method and the body's length, in that order.
  static std::optional<Parsed> ParseRequest(std::string_view bytes, bool ended);

 private:
  struct Reading;
  bool Bind(int port);
  void AcceptLoop();
  void WorkerLoop();
  void ServeConnection(int fd, Parsed request);
  Answer Respond(Parsed request);
  void WritePortFile();
  void RemovePortFile();
  void Wake();
  Answer AwaitMainThread(Job job);
  void Pump();
  void StopTransport();
  void Signal(std::string_view kind, std::string_view message);

  engine::World* world_ = nullptr;
  ServerAuditLog::Service* audit_ = nullptr;
  int listener_ = -1;
  std::thread acceptThread_;
  std::vector<std::thread> workers_;
  std::atomic<bool> running_{false};
  std::string token_;
  int port_ = -1;
  int mainThreadTimeoutMs_ = MainThreadTimeoutMs;
  std::function<void(Job&)> handler_;

  mutable std::mutex jobsGate_;
  std::deque<std::shared_ptr<PendingJob>> jobs_;
  // Jobs carried out whose changes are on their way to the disk: answered once they are there
  // (or, at a stop, as not confirmed).
  std::vector<std::shared_ptr<PendingJob>> awaitingDisk_;
  std::atomic<size_t> queued_{0};

  int wakeFd_ = -1;  // an eventfd that wakes the accept thread's poll
  std::mutex connGate_;
  std::condition_variable connSignal_;
  std::deque<std::pair<int, Parsed>> ready_;  // whole requests waiting for a worker
  std::set<int> serving_;
  bool stopWorkers_ = false;

  std::atomic<int> authFailures_{0};
  std::atomic<int64_t> lockoutUntilMs_{INT64_MIN};
  // The world's UTC clock as the main thread last read it: workers never read the world.
  std::atomic<int64_t> utcNowMs_{0};
  std::atomic<int> activeConnections_{0};
  std::atomic<int64_t> timedOutWaits_{0};
};

}  // namespace tdw
