/*
 * Keeps callback lists for outgoing messages and client calls, and a table that turns message type
 * ids into names. Subscribing yields a token, the only handle for removing that callback. Reports
 * run on the caller's stack, in subscription order, and pass string views, so a subscriber that
 * keeps a name must copy it.
 */
#include "net/NetworkDiagnostics.h"

#include <algorithm>

#include <fmt/format.h>

#include "net/NetworkMessages.h"
#include "net/StateBatch.h"

namespace tdw::net {

OutgoingDiagnostics::OutgoingDiagnostics() {
  NoteName<msg::Ready>();
  NoteName<msg::NotReady>();
  NoteName<msg::AddPlayer>();
  NoteName<msg::Scene>();
  NoteName<msg::Spawn>();
  NoteName<msg::ObjectDestroy>();
  NoteName<msg::ObjectHide>();
  NoteName<msg::Ownership>();
  NoteName<msg::EntityState>();
  NoteName<msg::EntityStatesTag>();
  NoteName<msg::SpawnShortTag>();
  NoteName<msg::RpcTag>();
  NoteName<msg::CommandTag>();
  NoteName<msg::TimePing>();
  NoteName<msg::TimePong>();
}

int OutgoingDiagnostics::Subscribe(Fn fn) {
  subscribers_.emplace_back(nextToken_, std::move(fn));
  return nextToken_++;
}

void OutgoingDiagnostics::Unsubscribe(int token) {
  std::erase_if(subscribers_, [token](const auto& s) { return s.first == token; });
}

// The first name noted for an id stays; later ones are ignored.
void OutgoingDiagnostics::NoteName(uint32_t typeId, std::string_view name) {
  if (!names_.contains(typeId)) names_.emplace(typeId, std::string(name));
}

// For an unknown id the view points into unknown_, so the next unknown lookup overwrites it. Id
// 255 reads "0x000000ff".
std::string_view OutgoingDiagnostics::NameOf(uint32_t typeId) {
  auto it = names_.find(typeId);
  if (it != names_.end()) return it->second;
  unknown_ = fmt::format("0x{:08x}", typeId);
  return unknown_;
}

void OutgoingDiagnostics::Report(std::string_view name, size_t bytes, int recipients) {
  // A message that goes to nobody is not reported.
  if (recipients <= 0) return;
  const OutgoingMessage report{name, bytes, recipients};
  for (size_t i = 0; i < subscribers_.size(); ++i) subscribers_[i].second(report);
}

int ClientCallObservers::Subscribe(Fn fn) {
  subscribers_.emplace_back(nextToken_, std::move(fn));
  return nextToken_++;
}

void ClientCallObservers::Unsubscribe(int token) {
  std::erase_if(subscribers_, [token](const auto& s) { return s.first == token; });
}

void ClientCallObservers::Notify(std::string_view component, std::string_view call) const {
  for (size_t i = 0; i < subscribers_.size(); ++i) subscribers_[i].second(component, call);
}

}  // namespace tdw::net
