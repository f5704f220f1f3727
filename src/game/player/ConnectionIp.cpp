/*
 * Reduces connection addresses to a comparable text and keeps the last usable one per account in
 * the current world's Store. Remember fills that map, Of reads it when the live connection offers
 * no address, and SameIp compares two results of Of. The overloads taking a connection extract its
 * address and call the text versions.
 */
#include "game/player/ConnectionIp.h"

#include <array>
#include <cctype>

#include "engine/World.h"
#include "net/NetworkConnection.h"

namespace tdw {

ConnectionIp::Store* ConnectionIp::Current() {
  auto* w = engine::World::Current();
  return w ? &w->Service<Store>() : nullptr;
}

std::optional<std::string> ConnectionIp::Normalize(std::string_view address) {
  // The cast is needed because std::isspace is undefined for negative char values.
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!address.empty() && isSpace(address.front())) address.remove_prefix(1);
  while (!address.empty() && isSpace(address.back())) address.remove_suffix(1);
  if (address.empty()) return std::nullopt;
  constexpr std::string_view kMapped = "::ffff:";
  if (address.size() >= kMapped.size()) {
    bool mapped = true;
    for (size_t i = 0; i < kMapped.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != kMapped[i]) mapped = false;
    if (mapped) address.remove_prefix(kMapped.size());
  }
  // Cuts an IPv6 zone suffix, which names a local interface and is no part of the address proper.
  if (size_t pct = address.find('%'); pct != std::string_view::npos && pct > 0) address = address.substr(0, pct);
  static constexpr std::array<std::string_view, 6> kNoAddress = {"localhost", "127.0.0.1", "::1",
                                                                  "0.0.0.0", "::", "demo"};
  for (auto none : kNoAddress)
    if (address == none) return std::nullopt;
  // Reached with empty text when the input was the mapped prefix alone.
  if (address.empty()) return std::nullopt;
  return std::string(address);
}

void ConnectionIp::Remember(int accountId, std::string_view connectionAddress) {
  Store* s = Current();
  if (!s || accountId < 1) return;
  // An address that normalises to nothing leaves the earlier remembered one in place.
  if (auto ip = Normalize(connectionAddress)) s->lastIpByAccount[accountId] = std::move(*ip);
}

// Asks in order the test override, the live connection and the remembered address. An empty answer
// from the override falls through to the other two.
std::optional<std::string> ConnectionIp::Of(int accountId, std::string_view connectionAddress) {
  Store* s = Current();
  if (s && s->TestOverride) {
    std::string o = s->TestOverride(accountId);
    if (!o.empty()) return o;
  }
  if (auto ip = Normalize(connectionAddress)) return ip;
  if (s && accountId >= 1)
    if (auto it = s->lastIpByAccount.find(accountId); it != s->lastIpByAccount.end()) return it->second;
  return std::nullopt;
}

bool ConnectionIp::SameIp(int accountA, std::string_view connA, int accountB, std::string_view connB) {
  // An account is never reported as sharing an address with itself. Ids below 1 name no account,
  // so two of them are still compared.
  if (accountA == accountB && accountA >= 1) return false;
  auto a = Of(accountA, connA);
  auto b = Of(accountB, connB);
  // Two unknown addresses do not count as equal.
  return a && b && *a == *b;
}

namespace {
std::string_view AddressOf(const net::NetworkConnection* conn) {
  return conn ? std::string_view(conn->address()) : std::string_view{};
}
}  // namespace

void ConnectionIp::Remember(int accountId, const net::NetworkConnection* conn) { Remember(accountId, AddressOf(conn)); }

std::optional<std::string> ConnectionIp::Of(int accountId, const net::NetworkConnection* conn) {
  return Of(accountId, AddressOf(conn));
}

bool ConnectionIp::SameIp(int accountA, const net::NetworkConnection* connA, int accountB,
                          const net::NetworkConnection* connB) {
  return SameIp(accountA, AddressOf(connA), accountB, AddressOf(connB));
}

}  // namespace tdw
