#pragma once
// What the hourly auction can offer: one definition per possible slot, read from
// "tables/auction.json" in the order slots are built. A definition names its goods by the id
// of their own table (ammunition, harpoon, sail, item, cannon or buff id).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

// The number is also what the queued wins store.
enum class AuctionItemType : int32_t { Ammo = 0, Harpoon = 1, Sail = 2, Item = 3, Cannon = 4, Buff = 5, Crystal = 6, EliteDeck = 7 };

struct AuctionDefinition {
  std::string itemId;
  std::string displayName;
  std::string icon;
  std::string nameKey;
  std::string description;
  AuctionItemType itemType = AuctionItemType::Item;
  int32_t amount = 100;
  int64_t startingBid = 1000;
  bool activeInAuction = true;
};

// The buff ids a buff slot may grant.
bool IsAuctionBuffId(std::string_view id);
std::optional<AuctionItemType> ParseAuctionItemType(std::string_view name);

struct AuctionTable {
  static constexpr const char* kFile = "tables/auction.json";
  // {"items":[...]}; nothing when a record is faulty (every fault in `errors`). A buff slot
  // names one of the buffs a win can grant.
  static std::optional<std::vector<AuctionDefinition>> Parse(
      std::string_view file, const std::optional<std::string>& text, TableErrors& errors);
  static std::optional<std::vector<AuctionDefinition>> Load(const engine::World& world, TableErrors& errors);
};

}  // namespace tdw
