#pragma once
// The player's trophies; they come with the trophies subsystem. So far the component
// keeps the account it was loaded for and the progress added per requirement key.
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <algorithm>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/trophy_room/TrophyProgressKeys.h"

namespace tdw {

class PlayerTrophyOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  std::map<std::string, int64_t, std::less<>> progress;

  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }
  static void ServerAdd(const engine::Component* player, std::string_view requirementKey, int64_t amount) {
    if (!player || amount < 1) return;
    auto* t = player->GetComponent<PlayerTrophyOnline>();
    if (!t) return;
    int64_t add = amount > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : amount;
    t->progress[std::string(requirementKey)] += add;
  }
  // One hit on a named target: "hit:" + the trimmed name.
  static void ServerRecordHit(const engine::GameObject* attacker, std::string_view targetName) {
    if (!attacker || util::Trim(targetName).empty()) return;
    ServerAdd(attacker->GetComponent<PlayerTrophyOnline>(), TrophyProgressKeys::Hit(targetName), 1);
  }
  // A kill: the generic key and, when given, the named key, once for the killer and once for
  // each other distinct contributor present.
  template <class Range>
  static void ServerRecordKill(const engine::GameObject* killer, const Range& contributors, std::string_view genericKey,
                               std::string_view namedKey) {
    std::vector<const engine::GameObject*> counted;
    auto count = [&](const engine::GameObject* who) {
      if (!who || who->Destroyed() || std::find(counted.begin(), counted.end(), who) != counted.end()) return;
      counted.push_back(who);
      auto* t = who->GetComponent<PlayerTrophyOnline>();
      ServerAdd(t, genericKey, 1);
      if (!namedKey.empty()) ServerAdd(t, namedKey, 1);
    };
    count(killer);
    for (const engine::GameObject* c : contributors) count(c);
  }
  // Admirals: event ships, or names beginning "Admiral " (any case).
  static bool IsAdmiral(std::string_view npcName, bool isEventNpc);
  // Whether the player is near enough the admiral's level for the admiral trophies: the
  // admirals of the top map count up to their level + AdmiralLevelSlack; event ships and
  // other names for every level.
  static bool AdmiralNearLevel(const engine::Component* player, std::string_view npcName, bool isEventNpc);
  static constexpr int AdmiralLevelSlack = 2;
  struct AdmiralLevel {
    std::string_view name;
    int level;
  };
  static constexpr AdmiralLevel AdmiralTopMap[] = {{"Admiral Sinclair's", 5}, {"Admiral Calico's", 8},
                                                   {"Admiral Kiribati", 11}, {"Admiral Lucia", 13},
                                                   {"Admiral Quintor", 15}};
  // The real damage of one hit on a computer ship: "damage:" + the trimmed name and, for an
  // admiral near the attacker's level, "admiral_damage".
  static void ServerRecordNpcDamage(const engine::GameObject* attacker, std::string_view npcName, bool isEventNpc,
                                    int realDamage);
  // A sunk admiral: "admiral_last_hit" for the last hitter whatever its level, then
  // "admiral_sink" once for each distinct participant near the admiral's level.
  template <class Range>
  static void ServerRecordAdmiralSunk(const engine::GameObject* lastHitter, const Range& contributors,
                                      std::string_view npcName, bool isEventNpc) {
    if (!IsAdmiral(npcName, isEventNpc)) return;
    if (lastHitter) ServerAdd(lastHitter->GetComponent<PlayerTrophyOnline>(), "admiral_last_hit", 1);
    std::vector<const engine::GameObject*> counted;
    auto count = [&](const engine::GameObject* who) {
      if (!who || who->Destroyed() || std::find(counted.begin(), counted.end(), who) != counted.end()) return;
      counted.push_back(who);
      auto* t = who->GetComponent<PlayerTrophyOnline>();
      if (t && AdmiralNearLevel(t, npcName, isEventNpc)) ServerAdd(t, "admiral_sink", 1);
    };
    for (const engine::GameObject* c : contributors) count(c);
    count(lastHitter);
  }
  // A player kill for the trophies "pvp_kill" and "pvp_kill_equal", when the pair may count:
  // two different accounts, not of one guild, a victim at most one level below the killer,
  // at most three counts per killer and victim a UTC day.
  static void ServerRecordPvpKill(const engine::Component* killer, const engine::Component* victim);
  std::map<std::pair<int, int64_t>, int> pvpPairCounts;  // (victim account, UTC day) -> counted

  // Raises a progress key to at least the value (levels and other high-water marks).
  static void ServerAtLeast(const engine::Component* player, std::string_view requirementKey, int64_t value) {
    if (!player) return;
    auto* t = player->GetComponent<PlayerTrophyOnline>();
    if (!t) return;
    auto& v = t->progress[std::string(requirementKey)];
    if (v < value) v = value;
  }
  // A won boarding counts for the attacker, with the gold it took; a repelled one for the
  // defender. The per-pair limits on these counts come with the trophies.
  static void ServerRecordBoardingWin(const engine::Component* attacker, const engine::Component* target,
                                      int64_t stolenGold) {
    if (!attacker || !target || attacker->GetComponent<PlayerTrophyOnline>() == nullptr) return;
    ServerAdd(attacker, "boarding_win", 1);
    if (stolenGold > 0) ServerAdd(attacker, "boarding_gold", stolenGold);
  }
  static void ServerRecordBoardingDefended(const engine::Component* defender, const engine::Component* attacker) {
    if (!defender || !attacker) return;
    ServerAdd(defender, "boarding_defend", 1);
  }
};

}  // namespace tdw
