#pragma once
// One guild's record as the guild store keeps it: its members in joining order (the founder
// first), the pending applications, the bank, the daily tax, the description, the friend and
// enemy tags and the log, newest line first.
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/GameMessages.h"

namespace tdw {

// One member or one applicant (applicants always carry Member).
struct GuildMemberData {
  int accountId = 0;
  std::string playerName;
  int level = 1;  // the player's level as last reported
  GuildRank rank = GuildRank::Member;

  GuildMemberData() = default;
  GuildMemberData(int id, std::string name, int lvl, GuildRank r)
      : accountId(id), playerName(std::move(name)), level(lvl), rank(r) {}
};

// One line of the guild log.
struct GuildLogEntry {
  std::string date;        // the server's local "dd.MM HH:mm" when written
  std::string memberName;  // the actor shown
  std::string action;      // already in the server's language
  int64_t timestampUtc = 0;  // Unix seconds; 0: unknown (never dropped by age)
};

class GuildData {
 public:
  int guildId = 0;
  std::string guildName;
  std::string guildTag;
  int leaderAccountId = 0;
  std::string leaderName;
  std::string createDate;  // local "dd.MM.yyyy"
  int64_t bankGold = 0;
  int64_t bankPearl = 0;
  int taxPercent = 5;
  std::string description;
  std::vector<GuildMemberData> members;
  std::vector<GuildMemberData> applications;
  std::vector<std::string> enemyTags;
  std::vector<std::string> friendTags;
  std::vector<GuildLogEntry> logs;

  GuildMemberData* GetMember(int accountId) { return Find(members, accountId); }
  const GuildMemberData* GetMember(int accountId) const { return Find(members, accountId); }
  bool HasMember(int accountId) const { return GetMember(accountId) != nullptr; }
  GuildMemberData* GetApplication(int accountId) { return Find(applications, accountId); }
  const GuildMemberData* GetApplication(int accountId) const { return Find(applications, accountId); }
  bool HasApplication(int accountId) const { return GetApplication(accountId) != nullptr; }

  // Members in list order, each marked online while its account is registered online.
  std::vector<GuildMemberSnapshot> GetMemberSnapshots() const;
  // Applications in list order, never online.
  std::vector<GuildMemberSnapshot> GetApplicationSnapshots() const;
  // The newest `maxCount` log lines in log order.
  std::vector<GuildLogSnapshot> GetLogSnapshots(int maxCount) const;

 private:
  template <class List>
  static auto Find(List& list, int accountId) -> decltype(&list.front()) {
    for (auto& m : list)
      if (m.accountId == accountId) return &m;
    return nullptr;
  }
};

}  // namespace tdw
