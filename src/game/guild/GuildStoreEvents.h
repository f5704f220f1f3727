#pragma once
// What the guild store tells the later subsystems, per world.
#include <cstdint>

namespace tdw {

// A guild was dissolved (its last member left); the rankings forget its snapshot.
struct GuildDisbanded {
  int guildId = 0;
};

// A guild was renamed: the guild ranking recomputes its totals so that it shows the new name.
struct GuildRenamed {
  int guildId = 0;
};

// The guild bank paid for work (tower building and repair); the amounts left the bank and the
// record was saved.
struct GuildBankSpent {
  int guildId = 0;
  int64_t gold = 0, pearl = 0;
};

}  // namespace tdw
