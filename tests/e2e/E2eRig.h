#pragma once
// What every end-to-end run stands on: the shipped protocol, a scratch folder, the website
// stand-in on a port the system picks, and the real dedicated server started on the scratch
// folder against that website. Times are seconds on the real clock since the rig was made.
// The world's date is the rig's own: the website and every server it starts run their UTC
// clocks from one fixed moment, so no run depends on the day or the hour it happens to meet.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <signal.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "botclient/GameProtocol.h"
#include "botclient/ServerProcess.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace tdw::e2e {

// The server's stop on SIGTERM is bounded: a step still running 7 s after the signal is named
// in the log, the save writer gets the rest of 10 s and the process exits 3. The wait allows
// that bound and, beyond it, the sanitizers' check at exit on a busy machine.
inline constexpr double kStopBoundSeconds = 10;
inline constexpr double kStopWaitSeconds = kStopBoundSeconds + 20;
inline constexpr int kStopAtBoundStatus = 3;
inline constexpr double kStartWaitSeconds = 180;

// The moment every run's world starts from: 2030-06-12 12:00:00 UTC, a Wednesday three hours
// after the game day's turn at 09:00 and well inside its month, so that no run meets a day
// or a month end.
inline constexpr int64_t kWorldStartUnix = 1907496000;

// Stops `server` with SIGTERM and judges the end. A clean stop (exit 0) passes, and so does a
// stop at the bound whose save writer put every queued save on disk: a starved machine can
// hold a step past 7 s, and that is reported (with the held step) but is not a fault. A crash,
// a stop at the bound that lost saves, any other status, or a process still running after the
// wait fails, with the log's last lines.
inline testing::AssertionResult StopWithinBound(bot::ServerProcess& server) {
  const auto asked = std::chrono::steady_clock::now();
  server.Stop(kStopWaitSeconds);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
  const int st = server.exitDescription();
  const std::string tail = server.Tail();
  if (!server.crashed())
    return testing::AssertionSuccess();
  if (WIFSIGNALED(st)) {
    if (took >= kStopWaitSeconds)
      return testing::AssertionFailure() << "the server did not end within " << kStopWaitSeconds
                                         << " s of SIGTERM and was killed\n--- server log (last lines) ---\n" << tail;
    return testing::AssertionFailure() << "the server crashed (signal " << WTERMSIG(st) << ") after " << took
                                       << " s\n--- server log (last lines) ---\n" << tail;
  }
  const int code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  if (code == kStopAtBoundStatus) {
    // "... takılan adım: <step>. ..." at 7 s, then "(<step>; bekleyen kayıtlar yazıldı|yazılamadı)".
    std::string held = "?";
    if (const size_t at = tail.rfind("takılan adım: "); at != std::string::npos) {
      const size_t from = at + std::string("takılan adım: ").size();
      held = tail.substr(from, tail.find(". ", from) - from);
    }
    if (tail.find("bekleyen kayıtlar yazıldı") == std::string::npos)
      return testing::AssertionFailure() << "the stop reached its " << kStopBoundSeconds << " s bound held in \""
                                         << held << "\" and did not write every queued save"
                                         << "\n--- server log (last lines) ---\n" << tail;
    std::fprintf(stderr, "[ e2e rig ] the server's stop reached its bound after %.1f s, held in \"%s\"; every queued save was written\n",
                 took, held.c_str());
    testing::Test::RecordProperty("stop_at_bound", held);
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the server ended with status " << code << " after " << took
                                     << " s\n--- server log (last lines) ---\n" << tail;
}

class Rig {
 public:
  using Clock = std::chrono::steady_clock;

  Rig() : t0_(Clock::now()) {}
  ~Rig() { KeepFields(); }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // Loads the protocol and starts the website stand-in; "" when both are up, else what failed.
  std::string Start() {
    std::string error;
    protocol_ = bot::GameProtocol::Load(error);
    if (!protocol_) return "set-up: " + error;
    devsite_ = std::make_unique<test::ChildProcess>(
        TDW_DEVSITE_BINARY, std::vector<std::string>{"-port", "0", "-datadir", (dir_ / "devsite").string(), "-utcstart",
                                                     std::to_string(utcNow())});
    if (!devsite_->Started()) return "website: not started";
    const std::string out = devsite_->ReadUntil("dinleniyor", std::chrono::seconds(20));
    std::smatch url;
    if (!std::regex_search(out, url, std::regex(R"(http://127\.0\.0\.1:(\d+))")))
      return "website: no address in its output:\n" + out;
    website_ = url[0];
    web_ = std::make_unique<httplib::Client>("127.0.0.1", std::stoi(url[1]));
    web_->set_connection_timeout(10);
    web_->set_read_timeout(30);
    server_.KeepLogIn((dir_ / "server.log").string());
    return {};
  }

  const bot::GameProtocol& protocol() const { return *protocol_; }
  httplib::Client& web() { return *web_; }
  const std::string& website() const { return website_; }
  std::string serverData() const { return (dir_ / "server").string(); }
  // The website stand-in's data folder.
  std::string websiteData() const { return (dir_ / "devsite").string(); }
  // Every line the server wrote in this run.
  std::string serverLog() const { return (dir_ / "server.log").string(); }
  bot::ServerProcess& server() { return server_; }
  uint16_t port() const { return port_; }
  double now() const { return std::chrono::duration<double>(Clock::now() - t0_).count(); }
  // The world's UTC in unix seconds: the fixed start moment plus the whole seconds since the
  // rig was made. The website and each server start their clocks here, so a restarted server
  // goes on from about where the last one was.
  int64_t utcNow() const { return kWorldStartUnix + static_cast<int64_t>(now()); }
  // The switch that starts a server's clock at utcNow(), for a server a case starts itself.
  std::vector<std::string> ClockSwitch() const { return {"-utcstart", std::to_string(utcNow())}; }

  // Starts the server on a free loopback port and waits for it to listen; the bound only ends a
  // start that hangs (a starved machine takes minutes to load the game with the sanitizers).
  // `extra` switches follow the rig's own.
  bool StartServer(const std::vector<std::string>& extra = {}) {
    port_ = bot::ServerProcess::FreeLoopbackPort();
    // The daily restart would end a run that meets 09:00 UTC: these runs do not depend on the
    // time of day (the restart sequence has its own tests).
    std::vector<std::string> args{"-website", website_, "-restartutc", "off"};
    const std::vector<std::string> clock = ClockSwitch();
    args.insert(args.end(), clock.begin(), clock.end());
    args.insert(args.end(), extra.begin(), extra.end());
    SeedFields();
    if (!port_ || !server_.Start(TDW_BINARY, port_, serverData(), args)) return false;
    const double until = now() + kStartWaitSeconds;
    while (!server_.listening() && server_.Pump() && now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return server_.listening();
  }

  // Pumps the server's log and runs `step` (the scripted players' turn) every 2 ms until `done`
  // holds or `seconds` have passed; `act`, when given, runs after each check that failed.
  bool Until(double seconds, const std::function<void()>& step, const std::function<bool()>& done,
             const std::function<void()>& act = {}) {
    for (const double end = now() + seconds; now() < end;) {
      server_.Pump();
      step();
      if (done()) return true;
      if (act) act();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // The server log's last lines, to follow a failed expectation.
  std::string Report() const { return "\n--- server log (last lines) ---\n" + server_.Tail(); }

  // Stops the server with SIGTERM (see StopWithinBound).
  testing::AssertionResult StopServer() { return StopWithinBound(server_); }

  // Stops the website stand-in; its exit code (0 for a clean stop).
  int StopWebsite() {
    devsite_->Signal(SIGTERM);
    return devsite_->Wait(std::chrono::seconds(10));
  }

 private:
  // The sea-grid obstacle fields a server probes at its first start are the same for every run
  // over the same map data: each run's first server starts as a restarted one does, from the
  // fields an earlier run kept (the server checks each file's digest and rebuilds what does not
  // match), so that no run spends its first minute probing beside its scripted players.
  static std::filesystem::path FieldCache() { return TDW_E2E_FIELD_CACHE; }
  std::filesystem::path RunFields() const { return dir_ / "server" / "seagrid"; }

  static void CopyFields(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::is_directory(from, ec)) return;
    std::filesystem::create_directories(to, ec);
    for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
      if (entry.path().extension() != ".field" || std::filesystem::exists(to / entry.path().filename(), ec)) continue;
      // Copied beside under a name of this process's own, then renamed: a reader never sees half
      // a file, and runs keeping the same field at once never write into each other's copy.
      const std::filesystem::path part =
          to / (entry.path().filename().string() + "." + std::to_string(getpid()) + ".part");
      if (std::filesystem::copy_file(entry.path(), part, std::filesystem::copy_options::overwrite_existing, ec))
        std::filesystem::rename(part, to / entry.path().filename(), ec);
      if (ec) std::filesystem::remove(part, ec);
    }
  }
  void SeedFields() {
    if (!seeded_ && !std::filesystem::exists(RunFields())) CopyFields(FieldCache(), RunFields());
    seeded_ = true;
  }
  void KeepFields() const { CopyFields(RunFields(), FieldCache()); }

  Clock::time_point t0_;
  test::TempDir dir_;
  std::optional<bot::GameProtocol> protocol_;
  std::unique_ptr<test::ChildProcess> devsite_;
  std::string website_;
  std::unique_ptr<httplib::Client> web_;
  bot::ServerProcess server_;
  uint16_t port_ = 0;
  bool seeded_ = false;
};

}  // namespace tdw::e2e
