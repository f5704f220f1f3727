#pragma once
// What the load-test harness brings to a world. A server started with "-loadtest" gets the
// hidden "[LoadTest]" object with its logger (statistics, bot goods, scenario runs); a process
// started with "-bot N" (N above 0) is a test bot: no sound, no server of its own (the bot
// itself is the client's bot/ module). "-kcptimeout [ms]" lengthens the UDP time-out, also for the
// network managers of scenes loaded later. Any other world gets nothing.
namespace tdw::engine {
class GameObject;
class World;
}

namespace tdw::LoadTestModule {

// The fixture table is checked on every server (false when it is broken); the rest only
// under the switches.
bool InstallServer(engine::World& world);
// The login hears from the harness which tokens are its bots' (the server's subscriptions).
void ListenServer(engine::World& world);
// The client's part: the bot switches (defined with the client's views, as it mutes sound).
void InstallClient(engine::World& world);

// Shared by both sides: "-kcptimeout" now and after every scene load; the hidden "[LoadTest]"
// object, kept across scene loads, made on first use (the logger's, and the bot's of the
// client's bot/ module).
void ApplyKcpTimeout(engine::World& world);
engine::GameObject* HarnessObject(engine::World& world);

}  // namespace tdw::LoadTestModule
