#pragma once
// The game's UDP port when "-port" (server) or "-server HOST:PORT" (client) does not name one.
// Server start, application boot and the client's connection settings all read this one value.
namespace tdw {

inline constexpr int kDefaultGamePort = 7777;

}  // namespace tdw
