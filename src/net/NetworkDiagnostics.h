#pragma once
// Read-only taps for measuring traffic, kept as services of the world they measure. The
// server's tap hears every message it hands the transport for a peer (its type name, or
// "Rpc:" and the call's name for a client call, its size and how many peers it goes to);
// the client's tap hears every client call it is about to run. A tap sees names and sizes
// only, so it can neither change nor drop a message; without a subscriber the send path pays
// one lookup and one test per packet.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "net/Serialization.h"

namespace tdw::net {

struct OutgoingMessage {
  std::string_view name;
  size_t bytes = 0;
  int recipients = 1;
};

class OutgoingDiagnostics {
 public:
  using Fn = std::function<void(const OutgoingMessage&)>;
  static OutgoingDiagnostics& For(engine::World& world) { return world.Service<OutgoingDiagnostics>(); }

  OutgoingDiagnostics();
  int Subscribe(Fn fn);
  void Unsubscribe(int token);
  bool active() const { return !subscribers_.empty(); }

  // Gives a message type its name in the reports (the layer's own are known; unknown ids are
  // reported by their number).
  void NoteName(uint32_t typeId, std::string_view name);
  template <class T> void NoteName() { NoteName(MessageId<T>(), MessageName<T>()); }
  std::string_view NameOf(uint32_t typeId);
  void Report(std::string_view name, size_t bytes, int recipients);

 private:
  std::vector<std::pair<int, Fn>> subscribers_;
  std::unordered_map<uint32_t, std::string> names_;
  std::string unknown_;
  int nextToken_ = 1;
};

// The client's observer of the client calls it runs: the component's type name and the
// call's name, before the call runs.
class ClientCallObservers {
 public:
  using Fn = std::function<void(std::string_view component, std::string_view call)>;
  static ClientCallObservers& For(engine::World& world) { return world.Service<ClientCallObservers>(); }

  int Subscribe(Fn fn);
  void Unsubscribe(int token);
  bool active() const { return !subscribers_.empty(); }
  void Notify(std::string_view component, std::string_view call) const;

 private:
  std::vector<std::pair<int, Fn>> subscribers_;
  int nextToken_ = 1;
};

}  // namespace tdw::net
