#include "ConnectionGuard.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tdw::devsite {

namespace {

// The peer's address when `fd` is a connection accepted on `port`; empty otherwise (a
// listening socket has no peer, and the process's own client sockets have another local port).
std::string AcceptedPeer(int fd, int port, int* peerPort) {
  sockaddr_storage local{}, peer{};
  socklen_t n = sizeof local;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n) != 0) return {};
  int localPort = local.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in&>(local).sin_port)
                  : local.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(local).sin6_port)
                                                : -1;
  if (localPort != port) return {};
  n = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &n) != 0) return {};
  char ip[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in&>(peer).sin_addr, ip, sizeof ip);
    *peerPort = ntohs(reinterpret_cast<sockaddr_in&>(peer).sin_port);
  } else if (peer.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6&>(peer).sin6_addr, ip, sizeof ip);
    *peerPort = ntohs(reinterpret_cast<sockaddr_in6&>(peer).sin6_port);
  } else {
    return {};
  }
  return ip;
}

constexpr auto kTick = std::chrono::milliseconds(100);

// The request's headers have all arrived and wait in the socket for a worker to read them.
bool HeadersWaiting(int fd) {
  char buf[8192];
  const ssize_t n = recv(fd, buf, sizeof buf, MSG_PEEK | MSG_DONTWAIT);
  return n > 0 && std::string_view(buf, static_cast<size_t>(n)).find("\r\n\r\n") != std::string_view::npos;
}

}  // namespace

void ConnectionGuard::Start(int port) {
  Stop();
  {
    std::lock_guard lock(mu_);
    port_ = port;
    stop_ = false;
  }
  timer_ = std::thread([this] { Run(); });
}

void ConnectionGuard::Stop() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  if (timer_.joinable()) timer_.join();
  std::lock_guard lock(mu_);
  for (auto& [ino, c] : conns_) close(c.dup);
  conns_.clear();
  dups_.clear();
}

ConnectionGuardStats ConnectionGuard::Stats() const {
  std::lock_guard lock(mu_);
  return stats_;
}

void ConnectionGuard::HeadersIn(const std::string& address, int port) {
  std::lock_guard lock(mu_);
  for (auto& [ino, c] : conns_)
    if (c.port == port && c.address == address) c.headersIn = true;
}

void ConnectionGuard::Run() {
  std::unique_lock lock(mu_);
  while (!stop_) {
    cv_.wait_for(lock, kTick);
    if (stop_) break;
    lock.unlock();
    Scan();
    lock.lock();
  }
}

void ConnectionGuard::Scan() {
  std::lock_guard lock(mu_);
  if (port_ <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  std::unordered_set<ino_t> seen;
  if (DIR* dir = opendir("/proc/self/fd")) {
    const int own = dirfd(dir);
    while (dirent* e = readdir(dir)) {
      char* end = nullptr;
      long fd = std::strtol(e->d_name, &end, 10);
      if (end == e->d_name || *end != '\0' || fd == own || dups_.count(static_cast<int>(fd))) continue;
      struct stat st {};
      if (fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
      if (conns_.count(st.st_ino)) {
        seen.insert(st.st_ino);
        continue;
      }
      int peerPort = 0;
      std::string peer = AcceptedPeer(static_cast<int>(fd), port_, &peerPort);
      if (peer.empty()) continue;
      int dup = fcntl(static_cast<int>(fd), F_DUPFD_CLOEXEC, 0);
      if (dup < 0) continue;
      seen.insert(st.st_ino);
      dups_.insert(dup);
      conns_[st.st_ino] = Conn{dup, std::move(peer), peerPort, now, false, nextOrder_++, false};
    }
    closedir(dir);
  }
  // Gone from the server: only the guard's duplicate is left.
  for (auto it = conns_.begin(); it != conns_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    dups_.erase(it->second.dup);
    close(it->second.dup);
    it = conns_.erase(it);
  }
  auto shut = [&](Conn& c) {
    shutdown(c.dup, SHUT_RDWR);
    c.shut = true;
  };
  // Past the deadline, whatever the request is doing.
  for (auto& [ino, c] : conns_)
    if (!c.shut && now - c.since >= limits_.requestDeadline) {
      shut(c);
      ++stats_.pastDeadline;
    }
  std::unordered_map<std::string, std::vector<Conn*>> byAddress;
  for (auto& [ino, c] : conns_) {
    if (c.shut || c.headersIn || now - c.since < limits_.lateAfter) continue;
    if (HeadersWaiting(c.dup)) continue;
    byAddress[c.address].push_back(&c);
  }
  // An address over its share of late connections loses its newest ones; the ones it had keep going.
  for (auto& [address, list] : byAddress) {
    std::sort(list.begin(), list.end(), [](const Conn* a, const Conn* b) { return a->order < b->order; });
    if (limits_.maxPerAddress == 0 || list.size() <= limits_.maxPerAddress) continue;
    for (size_t i = limits_.maxPerAddress; i < list.size(); ++i) {
      shut(*list[i]);
      ++stats_.refusedPerAddress;
    }
    list.resize(limits_.maxPerAddress);
  }
  // Over the budget of all addresses: the addresses holding the most lose their newest
  // first, one at a time, so that every worker but a few stays free for real requests.
  const size_t budget = limits_.maxLateTotal ? limits_.maxLateTotal : std::max<size_t>(1, limits_.workers / 2);
  size_t late = 0;
  for (auto& [address, list] : byAddress) late += list.size();
  while (late > budget) {
    std::vector<Conn*>* most = nullptr;
    for (auto& [address, list] : byAddress)
      if (!most || list.size() > most->size() || (list.size() == most->size() && !list.empty() &&
                                                   list.back()->order > most->back()->order))
        most = &list;
    if (!most || most->empty()) break;
    shut(*most->back());
    most->pop_back();
    ++stats_.refusedOverall;
    --late;
  }
}

}  // namespace tdw::devsite
