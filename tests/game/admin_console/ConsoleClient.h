#pragma once
// A raw HTTP client for the console's loopback port: sends the bytes as given and reads the
// whole answer until the server closes. The console's worlds run on the test's thread, so a
// request that needs the main thread is sent from a helper thread while the test steps.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/World.h"

namespace tdw::test {

// A connected socket; closed when it goes.
class ConsoleSocket {
 public:
  explicit ConsoleSocket(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // A bound on every read: a hanging server fails the test instead of stopping it.
    timeval tv{30, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("no console");
  }
  ~ConsoleSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  ConsoleSocket(const ConsoleSocket&) = delete;
  ConsoleSocket& operator=(const ConsoleSocket&) = delete;

  void Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;  // the server may close early (an answer before the whole body)
      done += static_cast<size_t>(n);
    }
  }
  void EndWriting() { ::shutdown(fd_, SHUT_WR); }
  int fd() const { return fd_; }
  // Everything until the server closes (or resets) the connection.
  std::string ReadAll() {
    std::string out;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return out;
      out.append(buf, static_cast<size_t>(n));
    }
  }

 private:
  int fd_ = -1;
};

struct ConsoleAnswer {
  std::string statusLine;
  std::map<std::string, std::string> headers;  // in arrival order is not kept: see `head`
  std::string head;
  std::string body;
};

inline ConsoleAnswer ParseAnswer(const std::string& raw) {
  ConsoleAnswer a;
  const size_t end = raw.find("\r\n\r\n");
  if (end == std::string::npos) return a;
  a.head = raw.substr(0, end + 4);
  a.body = raw.substr(end + 4);
  size_t pos = 0;
  bool first = true;
  while (pos < end) {
    const size_t eol = raw.find("\r\n", pos);
    const std::string line = raw.substr(pos, eol - pos);
    pos = eol + 2;
    if (first) {
      a.statusLine = line;
      first = false;
      continue;
    }
    const size_t colon = line.find(": ");
    if (colon != std::string::npos) a.headers[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return a;
}

// Sends `raw` and reads the answer on a helper thread while `step` runs on this one (the
// world's frames, which carry out the console's jobs).
inline ConsoleAnswer Exchange(int port, const std::string& raw, const std::function<void()>& step,
                              bool endWriting = false) {
  auto answer = std::async(std::launch::async, [port, raw, endWriting] {
    ConsoleSocket s(port);
    s.Send(raw);
    if (endWriting) s.EndWriting();
    return s.ReadAll();
  });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < limit)
    step();
  return ParseAnswer(answer.get());
}

inline std::string Request(const std::string& method, const std::string& target,
                           const std::optional<std::string>& token, const std::string& extra = "") {
  std::string r = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:8787\r\n";
  if (token) r += "X-Console-Token: " + *token + "\r\n";
  return r + extra + "\r\n";
}

}  // namespace tdw::test
