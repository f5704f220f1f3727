#pragma once
// The quest catalogue: every quest definition of the game, in catalogue order. A scene
// object, one per world; the game's catalogue is data/tables/quests.json, checked when the
// program starts: a catalogue that breaks the rules below keeps the server from starting.
//
// Rules of a catalogue (Check):
//   - quest ids are unique and not blank;
//   - every level 1..15 has at least one quest;
//   - every level 1..14 has exactly one level-test quest, a normal quest listed first among
//     that level's quests; level 15 has none;
//   - goals count at least 1; a ReachCoord target is a coordinate ("3/1:BF 04");
//   - a raid event is "winter" or "invaders" (any case);
//   - every reward can be paid: an amount of 1 or more (within 32 bits for the kinds that
//     take 32-bit amounts), an id for the kinds that need one, and that id known to its
//     table once the world has the table.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "game/level/QuestDefinition.h"

namespace tdw {

class QuestDatabase : public engine::Component, public engine::WorldSingleton<QuestDatabase> {
 public:
  static constexpr const char* kFile = "tables/quests.json";
  static constexpr const char* kObjectName = "QuestDatabase";

  // Every definition in catalogue order; empty slots (null) are skipped by the lookups.
  std::vector<std::shared_ptr<const QuestDefinition>> allQuests;

  // The first definition whose id equals `questId` exactly (case-sensitive), or null.
  const QuestDefinition* GetQuest(std::string_view questId) const;
  // Every definition of exactly that level, in catalogue order, whatever its kind.
  std::vector<const QuestDefinition*> GetQuestsForLevel(int level) const;

  // Reads {"quests":[{...}]}; nothing (faults reported with the file and quest id) when a
  // record is malformed.
  static std::optional<std::vector<QuestDefinition>> Parse(const std::optional<std::string>& text,
                                                           TableErrors& errors);
  // The catalogue rules above; each fault is one line naming `file` and the quest id.
  // Reward ids are checked against the tables installed in the current world.
  static bool Check(const std::vector<QuestDefinition>& quests, std::string_view file, TableErrors& errors);
  // Whether a reward can ever be paid: its amount, its id and (once the world has the table)
  // that the id exists. `problem` receives why not.
  // The reward records of the array member `name` of `obj` (none when it is missing); each
  // fault is reported under `label`. Daily missions and the login calendar list their rewards so.
  static std::vector<QuestReward> ReadRewards(TableReader& reader, const util::Json& obj, std::string_view name,
                                              const std::string& label);
  static bool IsPayableReward(const QuestReward& reward, std::string* problem = nullptr);

  // Parses and checks the shipped catalogue and puts it into the world's scene, once; false
  // (every fault logged) for a missing or broken catalogue.
  static bool Ensure(engine::World& world);
  // The catalogue object from given definitions (tests, tools).
  static QuestDatabase* Build(engine::World& world, std::vector<QuestDefinition> quests);

 protected:
  void Awake() override { world().SetSingleton<QuestDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<QuestDatabase>(this); }
};

}  // namespace tdw
