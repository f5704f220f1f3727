/*
 * Keeps one handler per message id and runs it for each arriving message, telling the caller
 * through Result how the message fared.
 */
#include "net/NetworkMessages.h"

#include <exception>

namespace tdw::net {

bool MessageHandlers::RegisterRaw(uint32_t id, std::string name, bool requireAuthentication, Raw fn) {
  auto it = handlers_.find(id);
  // Two type names with the same hash would otherwise take each other's messages; the same name
  // may replace its handler.
  if (it != handlers_.end() && it->second.name != name) {
    engine::Log::Error("[NetworkMessages] İleti kimliği çakışıyor: {} ve {}", it->second.name, name);
    return false;
  }
  handlers_[id] = Entry{std::move(name), requireAuthentication, std::move(fn)};
  return true;
}

MessageHandlers::Result MessageHandlers::Dispatch(NetworkConnection& conn, std::span<const uint8_t> message) {
  NetworkReader r(message);
  uint32_t id = r.ReadUInt32Fixed();
  if (!r.ok()) return Result::Malformed;
  auto it = handlers_.find(id);
  if (it == handlers_.end()) return Result::Unknown;
  if (it->second.requireAuthentication && !conn.isAuthenticated()) return Result::Unauthenticated;
  auto fn = it->second.fn;  // the handler may replace itself
  std::string name = it->second.name;
  try {
    fn(conn, r);
  } catch (const std::exception& e) {
    engine::Log::Error("[NetworkMessages] {} işleyicisi hata verdi: {}", name, e.what());
    return Result::Handled;
  }
  // A typed handler marks the reader failed when its fields do not fill the message exactly, which
  // surfaces here as Malformed.
  return r.ok() ? Result::Handled : Result::Malformed;
}

}  // namespace tdw::net
