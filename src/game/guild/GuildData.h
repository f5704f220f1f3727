#pragma once
// One guild's record: its members with the names shown in the guild panels.
#include <string>
#include <vector>

namespace tdw {

struct GuildMember {
  int accountId = 0;
  std::string playerName;
  int level = 1;  // the member's player level, kept in step by the level component
};

class GuildData {
 public:
  int guildId = 0;
  std::vector<GuildMember> members;

  GuildMember* GetMember(int accountId) {
    for (auto& m : members)
      if (m.accountId == accountId) return &m;
    return nullptr;
  }
};

}  // namespace tdw
