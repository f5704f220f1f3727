#pragma once
// What one client may hold of the stand-in. cpp-httplib answers each connection on a worker
// thread that blocks in its reads, and its read time-out restarts with every byte, so a few
// connections that trickle their headers hold every worker and nobody else is answered.
// Its own settings bound a connection to one request; this bounds the rest from outside:
// the request as a whole gets a deadline from its accept, and an address may hold only a
// few connections that are late with their headers (the game server checks every login's
// token from its one address, so a burst of quick requests from one address is normal;
// a connection still without its headers half a second after its accept is not). httplib hands out no accepted socket, so the guard finds the
// server's connections among the process's descriptors as each is accepted (the task
// queue's enqueue runs right after the accept) and on a timer, keeps its own duplicate of
// each (so a shutdown can only ever reach that connection, never a reused descriptor), and
// shuts a connection down when its address holds too many late ones or its deadline
// passes: the worker then reads the end at once and lets go.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace tdw::devsite {

struct ConnectionLimits {
  // Connections one address may hold that are late with their headers (0: no limit).
  size_t maxPerAddress = 4;
  // Late connections all addresses together may hold (0: half the workers): many addresses
  // with a few slow connections each must not hold every worker. A connection whose whole
  // headers wait in its socket for a worker is not late.
  size_t maxLateTotal = 0;
  std::chrono::milliseconds lateAfter{500};
  // From the accept to the end of the answer: the headers, the body and the response.
  std::chrono::milliseconds requestDeadline{5000};
  // httplib's worker threads (its own default is the number of cores, at least 8).
  size_t workers = 32;
};

struct ConnectionGuardStats {
  uint64_t refusedPerAddress = 0;
  uint64_t refusedOverall = 0;  // late connections past maxLateTotal
  uint64_t pastDeadline = 0;
};

class ConnectionGuard {
 public:
  explicit ConnectionGuard(ConnectionLimits limits) : limits_(limits) {}
  ~ConnectionGuard() { Stop(); }
  ConnectionGuard(const ConnectionGuard&) = delete;
  ConnectionGuard& operator=(const ConnectionGuard&) = delete;

  // Watches the connections accepted on this local port, until Stop().
  void Start(int port);
  void Stop();
  // A connection was just accepted.
  void OnAccepted() { Scan(); }
  // The request of the connection from this peer has its headers (httplib's pre-routing).
  void HeadersIn(const std::string& address, int port);
  ConnectionGuardStats Stats() const;
  const ConnectionLimits& limits() const { return limits_; }

 private:
  struct Conn {
    int dup = -1;
    std::string address;
    int port = 0;
    std::chrono::steady_clock::time_point since;
    bool headersIn = false;
    uint64_t order = 0;
    bool shut = false;
  };
  void Scan();
  void Run();

  ConnectionLimits limits_;
  int port_ = 0;
  mutable std::mutex mu_;
  std::unordered_map<ino_t, Conn> conns_;  // by the socket's inode: its identity while open
  std::unordered_set<int> dups_;
  uint64_t nextOrder_ = 0;
  ConnectionGuardStats stats_;
  std::thread timer_;
  std::condition_variable cv_;
  bool stop_ = false;
};

}  // namespace tdw::devsite
