#pragma once
// What the guild store tells the later subsystems, per world.
namespace tdw {

// A guild was dissolved (its last member left); the rankings forget its snapshot.
struct GuildDisbanded {
  int guildId = 0;
};

}  // namespace tdw
