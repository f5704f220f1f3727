#pragma once
// What the guild store tells the later subsystems, per world.
namespace tdw {

// A guild was dissolved (its last member left); the rankings forget its snapshot.
struct GuildDisbanded {
  int guildId = 0;
};

// A guild was renamed: the guild ranking recomputes its totals so that it shows the new name.
struct GuildRenamed {
  int guildId = 0;
};

}  // namespace tdw
