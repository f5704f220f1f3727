#pragma once
// The trophy table: every shelf and every trophy of the game, in table order. A scene object,
// one per world; the game's table is data/tables/trophies.json, checked when the program
// starts: duplicate shelf or trophy ids, a trophy naming a missing shelf or an unknown stat
// key keep the server from starting.
//
// The requirements are indexed by key (letter case ignored) when the table is built, so a
// progress report finds the trophies that list its key without walking the table; a key
// that no trophy lists costs one lookup.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "game/trophy_room/TrophyDefinitions.h"

namespace tdw {

// Hash and equality of progress keys with letter case ignored (ordinal, after simple
// upper-casing). The hash reads only the ASCII letters other than i and s, which no other
// character's upper case turns into, so texts equal by the comparison hash alike.
struct TrophyKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept;
};
struct TrophyKeyEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};

class TrophyDatabase : public engine::Component, public engine::WorldSingleton<TrophyDatabase> {
 public:
  static constexpr const char* kFile = "tables/trophies.json";
  static constexpr const char* kObjectName = "TrophyDatabase";

  struct Data {
    std::vector<TrophyShelfDefinition> shelves;
    std::vector<TrophyDefinition> trophies;
  };

  std::vector<TrophyShelfDefinition> allShelves;
  std::vector<TrophyDefinition> allTrophies;

  // The first entry with exactly that id; null for an empty id or none.
  const TrophyShelfDefinition* GetShelf(std::string_view shelfId) const;
  const TrophyDefinition* GetTrophy(std::string_view trophyId) const;
  std::vector<const TrophyDefinition*> GetTrophiesForShelf(std::string_view shelfId) const;

  // The table positions of the trophies with an id and a requirement of that key, in table
  // order, each once; null when none lists it.
  const std::vector<size_t>* TrophiesListing(std::string_view key) const;
  // Rebuilds the key index after allTrophies changed.
  void Reindex();

  static std::optional<Data> Parse(const std::optional<std::string>& text, TableErrors& errors);
  // Unique shelf and trophy ids, every trophy on an existing shelf with a known stat key;
  // each fault one line naming `file` and the id.
  static bool Check(const Data& data, std::string_view file, TableErrors& errors);
  // Parses and checks the shipped table and puts it into the world's scene, once; false
  // (every fault logged) for a missing or broken table.
  static bool Ensure(engine::World& world);
  static TrophyDatabase* Build(engine::World& world, Data data);

 protected:
  void Awake() override;
  void OnDestroy() override { world().ClearSingleton<TrophyDatabase>(this); }

 private:
  std::unordered_map<std::string, std::vector<size_t>, TrophyKeyHash, TrophyKeyEqual> byKey_;
};

}  // namespace tdw
