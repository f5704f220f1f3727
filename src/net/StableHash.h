#pragma once
// Stable 32-bit ids for names that travel on the wire (message types, remote calls).
// FNV-1a: the same name gives the same id in every build and on every platform.
#include <cstdint>
#include <string_view>

namespace tdw::net {

constexpr uint32_t StableHash(std::string_view s, uint32_t h = 2166136261u) {
  for (char c : s) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

// Id of the remote call "Class::Method".
constexpr uint32_t RuntimeRemoteCallId(std::string_view cls, std::string_view method) {
  return StableHash(method, StableHash("::", StableHash(cls)));
}
consteval uint32_t RemoteCallId(std::string_view cls, std::string_view method) { return RuntimeRemoteCallId(cls, method); }

}  // namespace tdw::net
