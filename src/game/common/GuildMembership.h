#pragma once
// The guild a player sails for, for the subsystems that come before the guilds in the module
// order (trophies, boarding, combat): the guild subsystem's install answers it for its world.
// Without guilds every player is guildless.
#include <functional>
#include <utility>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace tdw {

class GuildMembership {
 public:
  using GuildIdOf = std::function<int(const engine::GameObject& player)>;

  static void Set(engine::World& world, GuildIdOf answer) { world.Service<Slot>().guildIdOf = std::move(answer); }

  // The player's guild id; 0 for none.
  static int Of(const engine::GameObject* player) {
    if (!player) return 0;
    auto* slot = player->world().FindService<Slot>();
    return slot && slot->guildIdOf ? slot->guildIdOf(*player) : 0;
  }
  // Both players sail for one guild (an id above 0).
  static bool Same(const engine::GameObject* a, const engine::GameObject* b) {
    const int ga = Of(a);
    return ga > 0 && ga == Of(b);
  }

 private:
  struct Slot {
    GuildIdOf guildIdOf;
  };
};

}  // namespace tdw
