#pragma once
// What the level component tells the later subsystems (raised on the server only).
namespace tdw {

namespace engine {
class Component;
}

// An account's level is known or changed (after the load, a step, the staff's maximum): the
// guild store keeps its member record's level in step. Raised only for an account above 0.
struct GuildMemberLevelKnown {
  int accountId = 0;
  int level = 0;
};

// A player reached a level by a step or the staff's maximum: trophies count it, then the
// invite that brought the player checks whether it now qualifies.
struct LevelReached {
  const engine::Component* player = nullptr;
  int level = 0;
};

}  // namespace tdw
