/*
 * Holds the texts under which progress is reported, which must match the requirement keys in the
 * trophy table apart from letter case. TrophyDatabase::Check rejects blank requirement keys but
 * does not compare them with this list, so a renamed constant leaves its trophies without progress
 * and raises no error. The fixed keys contain no colon, which keeps them apart from the built
 * ones.
 */
#pragma once
// The progress keys that the game reports to the trophy sink: the fixed keys, and the built
// keys made of a prefix and the trimmed name of what was hit, damaged, sunk, killed or
// finished off (its letter case kept).
#include <string>
#include <string_view>

#include "util/Text.h"

namespace tdw {

struct TrophyProgressKeys {
  static constexpr std::string_view HitEventAdmiral = "hit_event_admiral";
  static constexpr std::string_view HitTower = "hit_tower";
  static constexpr std::string_view TowerDestroyed = "tower_destroy";
  static constexpr std::string_view PvpKill = "pvp_kill";
  static constexpr std::string_view PvpKillEqual = "pvp_kill_equal";
  static constexpr std::string_view BoardingWin = "boarding_win";
  static constexpr std::string_view BoardingGold = "boarding_gold";
  static constexpr std::string_view BoardingDefend = "boarding_defend";
  static constexpr std::string_view QuestComplete = "quest_complete";
  static constexpr std::string_view Level = "level";
  static constexpr std::string_view BattleRank = "battle_rank";
  static constexpr std::string_view PlayerDamage = "player_damage";
  static constexpr std::string_view HitNpc = "hit_npc";
  static constexpr std::string_view HitMonster = "hit_monster";
  static constexpr std::string_view SinkNpc = "sink_npc";
  static constexpr std::string_view KillMonster = "kill_monster";
  static constexpr std::string_view ChestOpen = "chest_open";
  static constexpr std::string_view GlitterPickup = "glitter_pickup";
  static constexpr std::string_view TowerDamage = "tower_damage";
  static constexpr std::string_view HarpoonDamage = "harpoon_damage";
  static constexpr std::string_view GoldSpent = "gold_spent";
  static constexpr std::string_view AdmiralDamage = "admiral_damage";
  static constexpr std::string_view AdmiralSink = "admiral_sink";
  static constexpr std::string_view AdmiralLastHit = "admiral_last_hit";

  // Trimming makes " Kraken " and "Kraken" report the same key, "hit:Kraken". A blank name gives
  // just "hit:", so callers that want no such key must test the name first, as the computer ship
  // and monster listeners do for Sink, Kill and LastHit.
  static std::string Hit(std::string_view name) { return "hit:" + util::Trim(name); }
  static std::string Damage(std::string_view name) { return "damage:" + util::Trim(name); }
  static std::string Sink(std::string_view name) { return "sink:" + util::Trim(name); }
  static std::string Kill(std::string_view name) { return "kill:" + util::Trim(name); }
  // TrophyText::Requirement cuts the "hit:", "damage:" and "lasthit:" prefixes off again to show
  // the target's name, so a changed prefix must be changed there too.
  static std::string LastHit(std::string_view name) { return "lasthit:" + util::Trim(name); }
};

}  // namespace tdw
