#pragma once
// The deck table (data/tables/decks.json): what gold decks 1..8 and elite decks 1..8 add
// to a ship. A deck's bonuses are found by its position: gold deck k is entry k of the gold
// array; the other fields describe the record (the market sells deck k of a tier under
// its market item id).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/SharedList.h"
#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

enum class DeckTier { Gold = 0, Elite = 1 };

struct DeckDefinition {
  static constexpr int DefaultBonusCannons = 6;
  static constexpr int DefaultBonusHp = 5000;
  std::string deckId;
  std::string displayName;
  int deckIndex = 0;
  DeckTier deckTier = DeckTier::Gold;
  std::string icon;  // picture path under data/
  int bonusCannons = DefaultBonusCannons;
  int bonusHp = DefaultBonusHp;
  std::string marketItemId;
};

class DeckDatabase {
 public:
  static constexpr const char* kFile = "tables/decks.json";
  static constexpr int MaxDecksPerTier = 8;

  // Shared with every player object of the world (its deck component reads them).
  SharedList<DeckDefinition> gold;
  SharedList<DeckDefinition> elite;

  // "gold_deck_3", "elite_deck_1": the market item that sells deck `index` of a tier.
  static std::string MarketItemId(DeckTier tier, int index);

  // {"gold":[...],"elite":[...]}, each record {"deckId":..,"displayName":..,"deckIndex":..,
  // "icon":..,"bonusCannons":..,"bonusHp":..,"marketItemId":..}. Entry k of an array must be
  // deck number k of its tier (at most 8) sold as MarketItemId(tier, k); nothing when any
  // record is faulty.
  static std::optional<DeckDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors,
                                           std::function<bool(std::string_view)> pictureExists = {});
  static std::optional<DeckDatabase> Load(const engine::World& world, TableErrors& errors);

  static const DeckDatabase* Instance();
  static void Install(engine::World& world, DeckDatabase table);
};

}  // namespace tdw
