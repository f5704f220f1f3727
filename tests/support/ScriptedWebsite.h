#pragma once
// A scripted website on loopback answering the server's token check:
//   "good-N" -> 200 {"user":{"id":N,"username":"Captain N"}}
//   "good-N:Name"                            -> the same with the username Name
//   "slow-N", "slow-N:Name": the same once the test calls ReleaseSlow() (so the test acts
//                            first whatever the machine's load; at most kSlowLimit)
//   "deny"    -> 401        "zero" -> 200 with id 0      "empty" -> 200 with no body
//   anything else -> 401
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tdw::test {

class ScriptedWebsite {
 public:
  ScriptedWebsite() {
    server.Get("/api/me", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      // Two logins may be checked at once: each answer goes by its own request's header.
      const std::string auth = req.get_header_value("Authorization");
      {
        std::lock_guard lock(authMutex_);
        lastAuthorization = auth;
      }
      std::string token = auth.rfind("Bearer ", 0) == 0 ? auth.substr(7) : "";
      if (token.rfind("slow-", 0) == 0) {
        std::unique_lock lock(slowMutex_);
        slowReleased_.wait_for(lock, kSlowLimit, [this] { return slowOpen_; });
        token = "good-" + token.substr(5);
      }
      if (token.rfind("good-", 0) == 0) {
        int id = 0;
        auto [end, ec] = std::from_chars(token.data() + 5, token.data() + token.size(), id);
        std::string name = "Captain " + std::to_string(id);
        if (ec == std::errc() && end < token.data() + token.size() && *end == ':') name.assign(end + 1);
        nlohmann::json body = {{"user", {{"id", id}, {"email", "e@x"}, {"username", name}}}};
        res.set_content(body.dump(), "application/json");
      } else if (token == "zero") {
        res.set_content(R"({"user":{"id":0,"username":"Nobody"}})", "application/json");
      } else if (token == "empty") {
        res.status = 200;
      } else {
        res.status = 401;
        res.set_content(R"({"error":"unauthorized"})", "application/json");
      }
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // A stop before the loop runs would be missed and the join would hang.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedWebsite() {
    ReleaseSlow();
    server.stop();
    thread.join();
  }
  ScriptedWebsite(const ScriptedWebsite&) = delete;
  ScriptedWebsite& operator=(const ScriptedWebsite&) = delete;

  // Lets every held and later "slow-" answer go.
  void ReleaseSlow() {
    {
      std::lock_guard lock(slowMutex_);
      slowOpen_ = true;
    }
    slowReleased_.notify_all();
  }

  // With a trailing slash: the server's check removes it.
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::atomic<int> requests{0};
  std::string lastAuthorization;

  static constexpr std::chrono::seconds kSlowLimit{30};

 private:
  std::mutex slowMutex_;
  std::mutex authMutex_;
  std::condition_variable slowReleased_;
  bool slowOpen_ = false;
};

}  // namespace tdw::test
