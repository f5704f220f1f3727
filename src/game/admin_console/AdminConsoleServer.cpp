/*
 * Runs an HTTP server on the loopback address and carries its API calls to the game's main thread.
 * The accept thread collects bytes until ParseRequest has a whole request, then a worker answers
 * it through Respond. Calls that need game state wait as jobs in jobs_ until Pump runs the
 * handler; those that changed stored values wait in awaitingDisk_ until the change is durable.
 * jobsGate_ guards both lists, connGate_ the ready connections, and a job's atomic state decides
 * which thread may settle it. StopTransport releases the waiters before it joins the workers.
 */
#include "game/admin_console/AdminConsoleServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/admin_console/ServerFrameStats.h"
#include "game/common/ValueTransaction.h"
#include "util/Crypto.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::Log;

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kTextType = "text/plain";
constexpr const char* kPagePath = "admin-console/index.html";

void NameThread(const char* name) { pthread_setname_np(pthread_self(), name); }

std::string ErrorMessage(int err) { return std::strerror(err); }

// A line of `bytes` from `pos`: it must have fewer than `limit` bytes before its line feed
// (its carriage return counted). At the end of what arrived, the line waits for more bytes,
// or, once the client has stopped sending, is what was read (none when nothing was).
enum class LineStatus { Line, More, None };
// pos moves only when a line is returned. With a limit of 8, the ten bytes "GET / HTTP" hold no
// line feed among the first 8 and give None at once, without waiting for the rest.
LineStatus NextLine(std::string_view bytes, size_t& pos, size_t limit, bool ended, std::string& line) {
  const std::string_view rest = bytes.substr(pos);
  const size_t scan = std::min(rest.size(), limit);
  const size_t lf = rest.substr(0, scan).find('\n');
  if (lf == std::string_view::npos) {
    if (rest.size() >= limit) return LineStatus::None;  // too long, whatever follows
    if (!ended) return LineStatus::More;
    if (rest.empty()) return LineStatus::None;
    line.assign(rest);
    pos = bytes.size();
    return LineStatus::Line;
  }
  line.assign(rest.substr(0, lf));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  pos += lf + 1;
  return LineStatus::Line;
}

// Deadlines use the steady clock, so setting the system time neither cuts a connection short nor
// keeps it open.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// send may take only part of the bytes, so the loop goes on with the remainder. The time-out set
// by SetTimeouts ends it as a failed send.
void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
    // which by default ends the whole process.
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a failed answer is dropped
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Splits the milliseconds as timeval needs them: 1500 becomes 1 second and 500000 microseconds.
void SetTimeouts(int fd, int ms) {
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "+" is a space; a "%" without two hex digits stays as written; the result must be UTF-8.
std::optional<std::string> DecodeComponent(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A; the loop then skips the two digits.
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  // Checked on the whole result, because one character may be spread over several escapes:
  // "%C3%A7" is valid together, while "%C3" alone is not.
  if (!util::IsValidUtf8(out)) return std::nullopt;
  return out;
}

std::string JsonError(std::string_view message) {
  return R"({"ok":false,"error":)" + ServerAuditLog::JsonString(message) + "}";
}

// Any group or other permission bit counts, not just the read bits. A file that can't be examined
// gives false.
bool OthersMayRead(const std::filesystem::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

// The whole token as the file's text, owner-only from its first byte on.
bool WriteOwnerOnly(const std::filesystem::path& path, std::string_view text, std::string& error) {
  // The text goes into a neighbouring temporary file that is then renamed over the target. A
  // reader sees the old content or the whole new one, never a part; being in the same folder keeps
  // the rename within one file system.
  const std::filesystem::path tmp = path.string() + ".tmp";
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  ::unlink(tmp.c_str());
  // O_EXCL makes the open fail if the name exists again after the unlink, so the text never lands
  // in a file someone else created with wider permissions.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = ErrorMessage(errno);
    return false;
  }
  // The mode given to open is reduced by the process's umask; fchmod sets it exactly.
  bool ok = ::fchmod(fd, 0600) == 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename, or a crash could leave the final name pointing at
  // an empty file.
  if (ok) ok = ::fsync(fd) == 0;
  // errno is read before close, which may overwrite it.
  if (!ok) error = ErrorMessage(errno);
  ::close(fd);
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    error = ErrorMessage(errno);
    ok = false;
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

// Answers 503 to every job of `jobs` still in state `from` (moving it to `to`), so that no
// waiter is left hanging at a stop.
template <typename Jobs>
void AnswerUnavailable(Jobs& jobs, int from, int to, const char* why) {
  // The exchange succeeds only for jobs still in `from`; one settled by another thread is skipped,
  // so its answer isn't overwritten. The answer is filled in before SetDone, since the waiter
  // reads it as soon as it wakes.
  for (auto& pending : jobs) {
    int expected = from;
    if (!pending->state.compare_exchange_strong(expected, to)) continue;
    pending->job.status = 503;
    pending->job.responseJson = JsonError(why);
    pending->SetDone();
  }
}

}  // namespace

// How long a waiter gives a job the main thread took to finish and reach the disk.
constexpr int kDiskWaitMs = 30000;

// --- jobs ---

void AdminConsoleServer::PendingJob::SetDone() {
  {
    // Set under the lock, so a waiter that has just found done_ false can't miss the notification
    // that follows.
    std::lock_guard lock(mu_);
    done_ = true;
  }
  cv_.notify_all();
}

// Returns whether the job is done. A negative time-out waits without limit, so it only returns
// true.
bool AdminConsoleServer::PendingJob::WaitDone(int timeoutMs) {
  std::unique_lock lock(mu_);
  if (timeoutMs < 0) {
    cv_.wait(lock, [&] { return done_; });
    return true;
  }
  return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done_; });
}

bool AdminConsoleServer::PendingJob::IsDone() const {
  std::lock_guard lock(mu_);
  return done_;
}

// Keys compare without regard to case, for headers as well as for query and form keys: "host"
// finds "Host".
bool AdminConsoleServer::KeyLess::operator()(std::string_view a, std::string_view b) const {
  return util::CompareOrdinalIgnoreCase(a, b) < 0;
}

AdminConsoleServer::Params::Params(std::initializer_list<value_type> pairs) {
  for (const auto& [key, value] : pairs) insert_or_assign(key, value);
}

void AdminConsoleServer::Params::insert_or_assign(std::string key, std::string value) { (*this)[key] = std::move(value); }

// Keeps the first value of a repeated key, where insert_or_assign keeps the last. ParseRequest
// uses this one for headers, ParseUrlEncoded the other for queries and forms.
bool AdminConsoleServer::Params::try_emplace(std::string key, std::string value) {
  if (index_.count(key)) return false;
  (*this)[key] = std::move(value);
  return true;
}

// pairs_ holds the order of arrival and index_ maps a key to its place there. A repeated key keeps
// its first place and spelling: "a=1&b=2&A=3" yields a=3, then b=2. The stored places stay right
// only while pairs_ is appended to and nothing is removed from it.
std::string& AdminConsoleServer::Params::operator[](std::string_view key) {
  if (const auto it = index_.find(key); it != index_.end()) return pairs_[it->second].second;
  index_.emplace(std::string(key), pairs_.size());
  return pairs_.emplace_back(std::string(key), std::string()).second;
}

const std::string& AdminConsoleServer::Params::at(std::string_view key) const {
  const auto it = index_.find(key);
  if (it == index_.end()) throw std::out_of_range("no such request key");
  return pairs_[it->second].second;
}

AdminConsoleServer::Params::const_iterator AdminConsoleServer::Params::find(std::string_view key) const {
  const auto it = index_.find(key);
  return it == index_.end() ? pairs_.end() : pairs_.begin() + static_cast<std::ptrdiff_t>(it->second);
}

AdminConsoleServer::Settings& AdminConsoleServer::SettingsFor(engine::World& world) {
  return world.Service<Settings>();
}

// --- life cycle ---

void AdminConsoleServer::EnsureStarted() {
  // Without a current world, or with a console already there, nothing happens, so repeated calls
  // do no harm.
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  // Before anything else: the server's first event must find its folder.
  ServerAuditLog::EnsurePathsCached();
  engine::GameObject* go = w->CreateObject("[AdminConsoleServer]");
  // The console must outlive a scene change, since its threads and open connections hang on this
  // object.
  w->DontDestroyOnLoad(go);
  go->AddComponent<AdminConsoleServer>()->StartServer();
}

void AdminConsoleServer::StopAndDispose() {
  AdminConsoleServer* console = Instance();
  if (!console) return;
  // The threads end first. The singleton is then cleared here rather than left to OnDestroy, so
  // that Instance no longer finds a console that has been stopped.
  console->ShutdownServer();
  console->world().ClearSingleton<AdminConsoleServer>(console);
  console->world().Destroy(console->Owner());
}

// Must be called on the main thread, because Pump runs the handlers, which touch game state.
void AdminConsoleServer::PumpNow() {
  if (auto* console = Instance()) console->Pump();
}

int AdminConsoleServer::ActivePort() {
  auto* console = Instance();
  return console ? console->port_ : -1;
}

std::string AdminConsoleServer::TokenPath() {
  // Without a world only the bare file name is left, which is relative to the working directory.
  engine::World* w = engine::World::Current();
  return w ? (w->persistentDataPath() / TokenFileName).string() : std::string(TokenFileName);
}

std::string AdminConsoleServer::PortPath() {
  // The port file lies beside the token file, so a tool that finds one finds both.
  return (std::filesystem::path(TokenPath()).parent_path() / PortFileName).string();
}

std::string AdminConsoleServer::HtmlPath() {
  engine::World* w = engine::World::Current();
  if (!w) return std::string();
  const auto path = engine::Resources::Resolve(*w, kPagePath);
  return path ? path->string() : std::string();
}

void AdminConsoleServer::Awake() {
  // Kept for Respond, which resolves the page's path on worker threads.
  world_ = &world();
  world().SetSingleton<AdminConsoleServer>(this);
}

void AdminConsoleServer::Update() { Pump(); }

void AdminConsoleServer::OnApplicationQuit() {
  ShutdownServer();
  ServerAuditLog::Flush();
}

void AdminConsoleServer::OnDestroy() {
  ShutdownServer();
  world().ClearSingleton<AdminConsoleServer>(this);
}

// The threads have to be joined by now: destroying a std::thread that is still joinable ends the
// process. After an earlier shutdown this finds nothing left to do.
AdminConsoleServer::~AdminConsoleServer() { StopTransport(); }

// Sets up everything the worker threads read before any of them starts: the audit service, the
// clock, the handler and the token.
void AdminConsoleServer::StartServer() {
  engine::World& w = world();
  ServerAuditLog::EnsurePathsCached();
  audit_ = &ServerAuditLog::For(w);
  // Gives the lockout check a valid time even for a request that arrives before the first Pump.
  utcNowMs_ = w.utc().UnixMilliseconds();
  // The settings are read once. Changing the time-out or the handler later has no effect on a
  // console that is already running.
  const Settings& settings = SettingsFor(w);
  mainThreadTimeoutMs_ = settings.mainThreadTimeoutMs;
  handler_ = settings.handler ? settings.handler : std::function<void(Job&)>(&AdminConsoleServer::Handle);
  // With Listen::None the handler and the clock are ready, but no port, token or thread is set up.
  if (running_ || settings.listen == Listen::None) return;

  // Port 0 lets the system pick a free one; Bind then stores the real number in port_.
  const int resolved = settings.listen == Listen::EphemeralPort ? 0 : ResolvePort();
  port_ = resolved;
  token_ = LoadOrCreateToken(TokenPath());

  // Exactly this port or none: a console that moved elsewhere would leave the operator's
  // token going to whatever holds the expected one.
  if (!Bind(resolved)) {
    // Taken at once, since the file removal below may change errno.
    const std::string failure = ErrorMessage(errno);
    // No stale port file may send the operator's token to whoever holds that port now.
    std::error_code ec;
    std::filesystem::remove(PortPath(), ec);
    Log::Error("[AdminConsole] Başlatılamadı (port {}): {}", resolved, failure);
    return;
  }
  // The accept loop sleeps in poll without a time-out when no request is arriving; writing to this
  // descriptor is how Wake gets it out of there.
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Must be true before the accept thread starts, because its loop ends as soon as it reads false.
  running_ = true;
  // Written after Bind, so that it names the port really in use, even one the system picked.
  WritePortFile();
  {
    std::lock_guard lock(connGate_);
    // A former stop leaves this true, and new workers would return at once.
    stopWorkers_ = false;
  }
  // A worker stays occupied for as long as its request waits for the main thread, so this number
  // bounds how many requests can be under way together.
  for (int i = 0; i < MaxConcurrentConnections; ++i) workers_.emplace_back([this] { WorkerLoop(); });
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  Log::Info("[AdminConsole] Hazır: http://127.0.0.1:{}/   (jeton dosyası: {})", port_, TokenPath());
  ServerAuditLog::Log("console.start", AuditSeverity::Notice, 0, "",
                      "Yönetim konsolu 127.0.0.1:" + std::to_string(port_) + " üzerinde başladı.", "system");
}

// On failure errno still tells the reason, which StartServer logs. listener_ is set only on
// success.
bool AdminConsoleServer::Bind(int port) {
  // The listener doesn't block, because the accept loop calls accept4 until nothing is left, and
  // the last of those calls must return.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return false;
  }
  socklen_t len = sizeof addr;
  // For port 0 this reads back the number the system chose.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) port_ = ntohs(addr.sin_port);
  listener_ = fd;
  return true;
}

// The flush comes after the threads have ended, so it covers what they recorded last.
void AdminConsoleServer::ShutdownServer() {
  StopTransport();
  ServerAuditLog::Flush();
}

// May run several times, on quit, on destroy and from the destructor: each step checks whether
// there is something left to do.
void AdminConsoleServer::StopTransport() {
  // The flag must fall before Wake. The other way round, the accept loop could wake, still read
  // true and go back to sleep for good.
  const bool wasRunning = running_.exchange(false);
  Wake();
  // Joined before the descriptors are closed, as the loop polls them, and a closed number may be
  // given to another file at once.
  if (acceptThread_.joinable()) acceptThread_.join();
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
  if (wakeFd_ >= 0) ::close(wakeFd_);
  wakeFd_ = -1;
  if (wasRunning) RemovePortFile();
  // Queued jobs are answered now: no main thread will take them any more.
  {
    // Workers may be blocked waiting for these jobs. They must be answered before the join below,
    // which would otherwise last until their time-outs ran out.
    std::lock_guard lock(jobsGate_);
    AnswerUnavailable(jobs_, PendingJob::Queued, PendingJob::Cancelled, "Sunucu kapanıyor.");
    jobs_.clear();
    queued_ = 0;
    // Done, but not known to be on disk: the operator is not told it was saved.
    AnswerUnavailable(awaitingDisk_, PendingJob::Taken, PendingJob::Answered,
                      "Sunucu kapanıyor; işlemin diske yazıldığı doğrulanamadı.");
    awaitingDisk_.clear();
  }
  {
    std::lock_guard lock(connGate_);
    stopWorkers_ = true;
    // Connections no worker has begun are closed without an answer, and each is taken off the
    // count that was raised when it was accepted.
    for (auto& [fd, request] : ready_) {
      ::close(fd);
      activeConnections_.fetch_sub(1);
    }
    ready_.clear();
  }
  connSignal_.notify_all();
  for (auto& t : workers_)
    if (t.joinable()) t.join();
  workers_.clear();
}

// A failure is only logged; the console goes on serving on its port.
void AdminConsoleServer::WritePortFile() {
  std::string error;
  if (!WriteOwnerOnly(PortPath(), std::to_string(port_), error))
    Log::Error("[AdminConsole] Port dosyası yazılamadı: {} ({})", PortPath(), error);
}

void AdminConsoleServer::RemovePortFile() {
  // Only a file naming this console's port: never one a later console has written since.
  const std::string path = PortPath();
  // A file that is missing or can't be read is left alone.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in) return;
  in.close();
  if (util::Trim(text.str()) != std::to_string(port_)) return;
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// --- threads ---

// A connection whose request is still arriving.
struct AdminConsoleServer::Reading {
  int fd = -1;
  int64_t deadlineMs = 0;  // on the steady clock: the whole request by then
  std::string bytes;
};

// One thread holds all connections whose requests are still arriving, so a slow client ties up no
// worker. A request goes to ready_ once it is whole, refused or late.
void AdminConsoleServer::AcceptLoop() {
  NameThread("AdminConsoleAccept");
  std::deque<Reading> reading;  // in order of arrival, so the first has the nearest deadline
  std::vector<pollfd> fds;
  // The descriptor passes to the workers here and stays in activeConnections_; the worker closes
  // it and lowers the count.
  auto handOver = [&](int fd, Parsed request) {
    {
      std::lock_guard lock(connGate_);
      ready_.emplace_back(fd, std::move(request));
    }
    connSignal_.notify_one();
  };
  auto drop = [&](int fd) {
    ::close(fd);
    activeConnections_.fetch_sub(1);
  };
  while (running_) {
    fds.clear();
    // The order matters: the listener is 0, the wake descriptor 1 and reading[i] is found at i +
    // 2. reading must therefore keep its order until the results below have been used.
    fds.push_back({listener_, POLLIN, 0});
    fds.push_back({wakeFd_, POLLIN, 0});
    for (const Reading& r : reading) fds.push_back({r.fd, POLLIN, 0});
    // -1 waits without limit. As soon as a request is arriving, the wait ends at the latest when
    // the oldest one's deadline is reached.
    int timeout = -1;
    if (!reading.empty())
      timeout = static_cast<int>(std::clamp<int64_t>(reading.front().deadlineMs - SteadyMs(), 0, SocketTimeoutMs));
    // The short sleep keeps a lasting poll error from turning into a busy loop. An interrupted
    // poll goes on: revents are still 0, so that pass only checks deadlines.
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (!running_) break;
    // Reading resets the counter; left alone, it would make each later poll return at once.
    if (fds[1].revents) {
      uint64_t count = 0;
      [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
    }

    // Read what came; a request that is whole (or can no longer be) goes to the workers.
    std::vector<bool> gone(reading.size(), false);
    for (size_t i = 0; i < reading.size(); ++i) {
      if (!fds[i + 2].revents) continue;
      Reading& r = reading[i];
      bool ended = false, failed = false;
      char buf[4096];
      for (;;) {
        const ssize_t n = ::recv(r.fd, buf, sizeof buf, 0);
        if (n > 0) {
          r.bytes.append(buf, static_cast<size_t>(n));
          // Caps what one connection can store. ParseRequest then judges the bytes so far and
          // applies the exact limits.
          if (r.bytes.size() > MaxRequestLineBytes + 2 * MaxHeaderBytes + MaxBodyBytes) break;  // parsed below
          continue;
        }
        // The client has stopped sending but may still read, so what arrived is parsed as final
        // and answered.
        if (n == 0) ended = true;
        else if (errno == EINTR) continue;
        else if (errno != EAGAIN && errno != EWOULDBLOCK) failed = true;
        break;
      }
      if (failed) {
        drop(r.fd);
        gone[i] = true;
        continue;
      }
      // Parsing starts again from the first byte each time; an empty result means the request
      // isn't complete and the connection stays in reading.
      if (auto parsed = ParseRequest(r.bytes, ended)) {
        handOver(r.fd, std::move(*parsed));
        gone[i] = true;
      }
    }
    // A request not whole in time is refused as an unreadable one.
    const int64_t now = SteadyMs();
    for (size_t i = 0; i < reading.size(); ++i) {
      if (gone[i] || reading[i].deadlineMs > now) continue;
      Parsed late;
      late.refused = Answer{400, kTextType, "bad request"};
      handOver(reading[i].fd, std::move(late));
      gone[i] = true;
    }
    // Rebuilt in the same order, which keeps the nearest deadline at the front.
    std::deque<Reading> kept;
    for (size_t i = 0; i < reading.size(); ++i)
      if (!gone[i]) kept.push_back(std::move(reading[i]));
    reading.swap(kept);

    if (!fds[0].revents) continue;
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR) continue;
        // A connection that can't be accepted keeps the listener readable, so without freeing a
        // descriptor poll would return at once again and again.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          // Out of descriptors: make room by closing the connection reading longest.
          if (!reading.empty()) {
            drop(reading.front().fd);
            reading.pop_front();
          }
        }
        break;
      }
      // The count includes connections already handed to the workers, so reading can be empty
      // while the limit is reached; the new connection is then the one closed.
      if (activeConnections_.load() >= MaxOpenConnections) {
        // Full: the connection reading longest gives way, so that a client holding many
        // slow connections cannot keep a new one out.
        if (reading.empty()) {
          ::close(fd);
          continue;
        }
        drop(reading.front().fd);
        reading.pop_front();
      }
      activeConnections_.fetch_add(1);
      // The deadline is fixed at accept and isn't moved by arriving bytes, so sending one byte at
      // a time gains no extra time.
      reading.push_back(Reading{fd, SteadyMs() + SocketTimeoutMs, {}});
    }
  }
  for (const Reading& r : reading) drop(r.fd);
}

void AdminConsoleServer::WorkerLoop() {
  NameThread("AdminConsoleConn");
  for (;;) {
    int fd = -1;
    Parsed request;
    {
      std::unique_lock lock(connGate_);
      connSignal_.wait(lock, [&] { return stopWorkers_ || !ready_.empty(); });
      // Checked before ready_, so a stopping worker takes no further connection; StopTransport
      // closes those itself.
      if (stopWorkers_) return;
      fd = ready_.front().first;
      request = std::move(ready_.front().second);
      ready_.pop_front();
      // Done under the same lock as the removal from ready_, so anyone holding connGate_ finds the
      // descriptor in one of the two.
      serving_.insert(fd);
    }
    // An exception leaving a thread's function would end the process.
    try {
      ServeConnection(fd, std::move(request));
    } catch (...) {
      // One connection's failure never reaches the others or the game.
    }
    {
      std::lock_guard lock(connGate_);
      // Taken out before the close, because the accept thread may get the same number for a new
      // connection right after it.
      serving_.erase(fd);
    }
    ::close(fd);
    activeConnections_.fetch_sub(1);
  }
}

void AdminConsoleServer::Wake() {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void AdminConsoleServer::ServeConnection(int fd, Parsed request) {
  // The accept thread read the request without blocking; the answer is written blocking,
  // within the send time-out.
  const int flags = ::fcntl(fd, F_GETFL, 0);
  // SendAll gives up on the first EAGAIN, so on a socket that doesn't block a long answer could be
  // cut off as soon as the send buffer was full.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  SetTimeouts(fd, SocketTimeoutMs);
  const Answer a = request.refused ? std::move(*request.refused) : Respond(std::move(request));
  std::string bytes = Head(a.status, a.contentType, a.body.size());
  bytes += a.body;
  SendAll(fd, bytes);
}

// Has three outcomes: no value when more bytes are needed, a Parsed with refused set when the
// answer is already known, or a whole request. It keeps nothing between calls.
std::optional<AdminConsoleServer::Parsed> AdminConsoleServer::ParseRequest(std::string_view bytes, bool ended) {
  Parsed p;
  auto refuse = [&](int status, std::string body) {
    p.refused = Answer{status, kTextType, std::move(body)};
    return std::optional<Parsed>(std::move(p));
  };
  size_t pos = 0;
  std::string line;
  switch (NextLine(bytes, pos, MaxRequestLineBytes, ended, line)) {
    case LineStatus::More: return std::nullopt;
    case LineStatus::None: return refuse(400, "bad request");
    case LineStatus::Line: break;
  }
  const std::vector<std::string> parts = util::Split(line, ' ');
  // "GET /api/status HTTP/1.1" splits into exactly three parts. A second space, a target not
  // beginning with "/" or a method longer than 16 characters is refused.
  if (parts.size() != 3 || parts[0].empty() || parts[0].size() > 16 || parts[1].empty() || parts[1][0] != '/' ||
      !parts[2].starts_with("HTTP/"))
    return refuse(400, "bad request");
  p.method = parts[0];
  p.target = parts[1];

  size_t headerBytes = 0;
  for (;;) {
    switch (NextLine(bytes, pos, MaxRequestLineBytes, ended, line)) {
      case LineStatus::More: return std::nullopt;
      case LineStatus::None: return refuse(400, "bad request");
      case LineStatus::Line: break;
    }
    if (line.empty()) break;
    // The 2 stands for the line's carriage return and line feed, which NextLine has removed.
    headerBytes += line.size() + 2;
    if (headerBytes > MaxHeaderBytes) return refuse(431, "headers too large");
    const size_t colon = line.find(':');
    // A line without a name before a colon is ignored but still counts towards the size limit.
    if (colon == std::string::npos || colon == 0) continue;
    p.headers.try_emplace(util::Trim(std::string_view(line).substr(0, colon)),
                          util::Trim(std::string_view(line).substr(colon + 1)));
  }

  auto header = [&](std::string_view name) -> std::optional<std::string> {
    auto it = p.headers.find(name);
    return it == p.headers.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  // A page under another name that resolves to this machine makes the browser send that name as
  // Host, and is refused here. A missing Host is refused too.
  if (!IsLocalHost(header("Host").value_or(""))) return refuse(403, "forbidden host");
  // Browsers ask with OPTIONS before a page from another origin may send a header such as
  // X-Console-Token; refusing it stops that request from being sent.
  if (util::EqualsAsciiIgnoreCase(p.method, "OPTIONS")) return refuse(403, "forbidden");
  if (!util::EqualsAsciiIgnoreCase(p.method, "GET") && !util::EqualsAsciiIgnoreCase(p.method, "POST"))
    return refuse(405, "method not allowed");

  // Only this header announces a body; without it the body stays empty, even if more bytes have
  // arrived.
  if (const auto length = header("Content-Length")) {
    const auto n = util::ParseLong(*length);
    if (!n || *n < 0) return refuse(400, "bad content-length");
    if (*n > MaxBodyBytes) return refuse(413, "body too large");
    const auto count = static_cast<size_t>(*n);
    // Asks for more while the client is still sending, and refuses only when it stopped short.
    if (bytes.size() - pos < count) {
      if (!ended) return std::nullopt;
      return refuse(400, "truncated body");
    }
    p.body = util::SanitizeUtf8(bytes.substr(pos, count));
  }
  return p;
}

// Runs on a worker thread. The order is deliberate: the page needs no token, other paths outside
// "/api/" get a 404, and everything after the token check may rely on it.
AdminConsoleServer::Answer AdminConsoleServer::Respond(Parsed request) {
  auto text = [](int status, std::string body) { return Answer{status, kTextType, std::move(body)}; };
  auto json = [](int status, std::string body) { return Answer{status, kJsonType, std::move(body)}; };
  auto header = [&](std::string_view name) -> std::optional<std::string> {
    auto it = request.headers.find(name);
    return it == request.headers.end() ? std::nullopt : std::optional<std::string>(it->second);
  };

  const std::string& target = request.target;
  const size_t q = target.find('?');
  Job job;
  job.method = request.method;
  // Without a "?" q is npos and the whole target is the path. The path is compared as sent,
  // without decoding escapes.
  job.path = target.substr(0, q);
  if (q != std::string::npos) ParseUrlEncoded(std::string_view(target).substr(q + 1), job.query);

  if (job.path == "/" || job.path == "/index.html") {
    // No secret in the page: it is served during a lockout too, so the operator can get in.
    // Found like every data file (the data folder, then its fallback); world options never change.
    const auto resolved = engine::Resources::Resolve(*world_, kPagePath);
    const std::string path = resolved ? resolved->string() : std::string(kPagePath);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream page;
    if (in) page << in.rdbuf();
    if (!in) return Answer{500, "text/plain; charset=utf-8", "admin-console/index.html bulunamadı: " + path};
    return Answer{200, "text/html; charset=utf-8", util::SanitizeUtf8(page.str())};
  }
  if (!job.path.starts_with("/api/")) return text(404, "not found");

  // The lockout stops guessing, never the operator: the right token is always let in and
  // lifts it; while it lasts every other request is answered 429 and not counted.
  const int64_t now = utcNowMs_.load();
  const auto given = header("X-Console-Token");
  if (!TokensEqual(given ? std::optional<std::string_view>(*given) : std::nullopt, token_)) {
    if (now < lockoutUntilMs_.load()) return json(429, JsonError("Çok fazla hatalı deneme. Bir dakika bekle."));
    // fetch_add returns the former count, hence the + 1. The attempt that reaches the limit starts
    // the lockout but still gets the 401 below; the ones after it get 429.
    if (authFailures_.fetch_add(1) + 1 >= MaxAuthFailures) {
      lockoutUntilMs_ = now + LockoutSeconds * 1000LL;
      authFailures_ = 0;
      Signal("console.lockout",
             "Yönetim konsolu " + std::to_string(LockoutSeconds) + " sn kilitlendi (arka arkaya hatalı jeton).");
    } else {
      Signal("console.badtoken", "Yönetim konsoluna hatalı jetonla erişim denemesi.");
    }
    return json(401, JsonError("Jeton geçersiz."));
  }
  // Resetting on success means only wrong attempts in a row add up to a lockout.
  authFailures_ = 0;
  // No time lies before the smallest value, so the lockout check is false from here on.
  lockoutUntilMs_ = INT64_MIN;

  // Only the audit files are read here, never game state: the main thread is not needed.
  if (job.path == "/api/history") return json(200, audit_ ? HistoryJson(*audit_, job.query) : BusyJson);
  if (job.path == "/api/economy") return json(200, audit_ ? EconomyJson(*audit_, job.query) : BusyJson);

  if (!request.body.empty()) ParseUrlEncoded(request.body, job.form);
  return AwaitMainThread(std::move(job));
}

// Blocks the worker until the main thread has answered or the wait runs out. A time-out has two
// outcomes, depending on whether Pump had already taken the job.
AdminConsoleServer::Answer AdminConsoleServer::AwaitMainThread(Job job) {
  if (!running_) return Answer{503, kJsonType, JsonError("Sunucu kapanıyor.")};
  auto pending = Enqueue(std::move(job));
  if (!pending->WaitDone(mainThreadTimeoutMs_)) {
    int expected = PendingJob::Queued;
    // Pump makes the exchange from Queued to Taken on the same state, so just one of the two wins.
    // If this one does, the entry stays in jobs_ and Pump skips it later.
    if (pending->state.compare_exchange_strong(expected, PendingJob::Cancelled)) {
      // Never run: an operator who tries again does not get the action twice.
      timedOutWaits_.fetch_add(1);
      return Answer{503, kJsonType, JsonError("Sunucu ana döngüsü yanıt vermedi.")};
    }
    timedOutWaits_.fetch_add(1);
    // The main thread has it and finishes it; what it changed may still be on its way to a
    // slow disk.
    if (!pending->WaitDone(kDiskWaitMs))
      return Answer{503, kJsonType, JsonError("İşlem yapıldı; diske yazıldığı henüz doğrulanamadı.")};
  }
  // Read only after WaitDone returned true; the mutex behind it makes the main thread's writes to
  // the job visible here.
  const Job& done = pending->job;
  return Answer{done.status, kJsonType, done.responseJson.value_or(R"({"ok":false})")};
}

std::shared_ptr<AdminConsoleServer::PendingJob> AdminConsoleServer::Enqueue(Job job) {
  // Shared, because the waiter may give up and leave while the main thread still works on the job.
  auto pending = std::make_shared<PendingJob>(std::move(job));
  std::lock_guard lock(jobsGate_);
  jobs_.push_back(pending);
  // Raised under the lock together with the list. Pump reads it without the lock, and a job it
  // just misses is taken in a later frame.
  queued_.fetch_add(1);
  return pending;
}

size_t AdminConsoleServer::QueuedJobs() const { return queued_.load(); }

void AdminConsoleServer::Signal(std::string_view kind, std::string_view message) {
  if (audit_) audit_->Record(kind, AuditSeverity::Alert, 0, "", message, "system", std::nullopt, std::nullopt, 0);
}

// --- main thread ---

void AdminConsoleServer::Pump() {
  ServerFrameStats::Sample();
  ServerAuditLog::Tick();
  utcNowMs_ = world().utc().UnixMilliseconds();
  // Frames without jobs end here without touching the lock.
  if (queued_.load() == 0) return;
  // Only jobs that are run count towards the limit; cancelled ones are cleared away without using
  // up the frame's share.
  for (int handled = 0; handled < MaxJobsPerFrame;) {
    std::shared_ptr<PendingJob> pending;
    {
      // Held just for the removal, so workers can queue jobs while a handler runs.
      std::lock_guard lock(jobsGate_);
      if (jobs_.empty()) break;
      pending = std::move(jobs_.front());
      jobs_.pop_front();
      queued_.fetch_sub(1);
    }
    int expected = PendingJob::Queued;
    if (!pending->state.compare_exchange_strong(expected, PendingJob::Taken)) continue;  // its caller gave up
    ++handled;
    bool awaitsDisk = false;
    {
      // A staff action's changes (a grant, a fine) reach the disk before the operator hears
      // that it was done, so an answer never names a change a crash then undoes.
      ValueTransaction tx;
      try {
        // An exception becomes a 500 and the job is still finished below, so its waiter isn't left
        // until the time-out.
        handler_(pending->job);
      } catch (const std::exception& e) {
        pending->job.status = 500;
        pending->job.responseJson = JsonError(std::string("Sunucu hatası: ") + e.what());
      } catch (...) {
        pending->job.status = 500;
        pending->job.responseJson = JsonError("Sunucu hatası: ");
      }
      if (tx.Touched()) {
        awaitsDisk = true;
        {
          std::lock_guard lock(jobsGate_);
          // The callback below marks a job as answered but doesn't take it off the list, so
          // finished entries are swept out whenever a new one is added.
          std::erase_if(awaitingDisk_, [](const auto& p) { return p->state.load() == PendingJob::Answered; });
          // From here StopTransport can find the job and answer it if the disk never confirms.
          awaitingDisk_.push_back(pending);
        }
        // Registered while tx is still open. The callback holds its own share of the job, which
        // stays alive even if the waiter has left.
        tx.OnDurable([pending] {
          int taken = PendingJob::Taken;
          // A stop may settle the same job from its side; whichever exchange comes first decides
          // the answer.
          if (pending->state.compare_exchange_strong(taken, PendingJob::Answered)) pending->SetDone();
        });
      }
    }
    if (!awaitsDisk) pending->SetDone();
  }
}

// --- rules ---

int AdminConsoleServer::ResolvePort(const char* value) {
  if (!value) return DefaultPort;
  const auto n = util::ParseInt(value);
  return n && *n >= 0 && *n <= 65535 ? *n : DefaultPort;
}

int AdminConsoleServer::ResolvePort() { return ResolvePort(std::getenv(PortVariable)); }

std::string AdminConsoleServer::LoadOrCreateToken(const std::string& path) {
  const std::filesystem::path file(path);
  {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (in) {
      std::string token = util::Trim(text.str());
      // A shorter text isn't accepted as a token; a new one is made and replaces the file. The 32
      // random bytes made below come to at least 43 characters in Base64, so they pass this check
      // at the next start.
      if (token.size() >= 32) {
        if (OthersMayRead(file)) {
          std::error_code ec;
          std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                       std::filesystem::perm_options::replace, ec);
          Log::Warning("[AdminConsole] Jeton dosyası başkalarınca okunabiliyordu, yalnız sahibine açıldı: {}{}", path,
                       ec ? " (değiştirilemedi: " + ec.message() + ")" : std::string());
        }
        return token;
      }
    }
  }
  std::string token = util::Base64UrlEncode(util::SecureRandomBytes(32));
  std::string error;
  // A failed write doesn't stop the console: the token holds for this run, and the next start
  // makes another.
  if (WriteOwnerOnly(file, token, error))
    Log::Warning("[AdminConsole] YENİ JETON ÜRETİLDİ -> {}  (bu dosyayı kimseyle paylaşma)", path);
  else
    Log::Error("[AdminConsole] Jeton diske yazılamadı: {} — bu oturum için geçici jeton kullanılıyor.", error);
  return token;
}

// Goes through all bytes of the longer text without stopping at a difference, so the time taken
// doesn't tell how many leading characters were right. A missing token equals nothing, not even
// another missing one.
bool AdminConsoleServer::TokensEqual(std::optional<std::string_view> a, std::optional<std::string_view> b) {
  if (!a || !b) return false;
  // The lengths count as a difference of their own, because the padding with 0 below would make a
  // text equal to itself followed by zero bytes.
  size_t diff = a->size() ^ b->size();
  const size_t n = std::max(a->size(), b->size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<uint8_t>(i < a->size() ? (*a)[i] : 0);
    const auto y = static_cast<uint8_t>(i < b->size() ? (*b)[i] : 0);
    diff |= static_cast<size_t>(x ^ y);
  }
  return diff == 0;
}

void AdminConsoleServer::ParseUrlEncoded(std::string_view text, Params& into) {
  if (text.empty()) return;
  // Split before decoding, so an escaped "&" stays within its value: "q=a%26b&limit=5" gives q =
  // "a&b" and limit = "5".
  for (const std::string& piece : util::Split(text, '&')) {
    if (piece.empty()) continue;
    const size_t eq = piece.find('=');
    auto key = DecodeComponent(std::string_view(piece).substr(0, eq));
    // A key without "=" is kept with an empty value.
    auto value = eq == std::string::npos ? std::optional<std::string>("")
                                         : DecodeComponent(std::string_view(piece).substr(eq + 1));
    // A pair that can't be decoded, has no key or is too long is left out by itself; the others
    // still count.
    if (!key || !value || key->empty()) continue;
    if (util::Utf16Length(*key) > 64 || util::Utf16Length(*value) > 4096) continue;
    into.insert_or_assign(std::move(*key), std::move(*value));
  }
}

bool AdminConsoleServer::IsLocalHost(std::string_view host) {
  if (host.empty()) return false;
  const size_t colon = host.rfind(':');
  if (colon != std::string_view::npos && colon != 0) host = host.substr(0, colon);
  std::string h = util::Trim(host);
  while (!h.empty() && (h.front() == '[' || h.front() == ']')) h.erase(h.begin());
  while (!h.empty() && (h.back() == '[' || h.back() == ']')) h.pop_back();
  h = util::ToLowerInvariant(h);
  return h == "127.0.0.1" || h == "localhost" || h == "::1";
}

// A status missing from this list goes out with the text "OK", so a new error code needs a line
// here.
const char* AdminConsoleServer::StatusText(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "OK";
  }
}

// bodyBytes must be the body's exact size in bytes, as the client reads that many.
std::string AdminConsoleServer::Head(int status, std::string_view contentType, size_t bodyBytes) {
  std::string h = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) + "\r\n";
  h += "Content-Type: " + std::string(contentType) + "\r\n";
  h += "Content-Length: " + std::to_string(bodyBytes) + "\r\n";
  h += "Cache-Control: no-store\r\n";
  h += "X-Content-Type-Options: nosniff\r\n";
  h += "X-Frame-Options: DENY\r\n";
  h += "Referrer-Policy: no-referrer\r\n";
  // The page may load nothing from elsewhere: its script and styles must be inline, its images
  // data URLs, and its requests go to this server alone.
  h += "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
       "connect-src 'self'; img-src data:\r\n";
  // Each connection carries one request, which this header tells the client; the empty line ends
  // the head.
  h += "Connection: close\r\n\r\n";
  return h;
}

}  // namespace tdw
