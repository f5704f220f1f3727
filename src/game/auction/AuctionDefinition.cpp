/*
 * Reads the auction table from JSON into definitions and checks each record on the way. Load
 * fetches the text and Parse does the work: faults are collected in the caller's error list, and a
 * single one makes the whole result empty, so a caller never gets a partly valid table.
 */
#include "game/auction/AuctionDefinition.h"

#include <array>

#include "engine/Resources.h"
#include "engine/World.h"
#include "util/NameTable.h"

namespace tdw {
namespace {

// Kept in the order of AuctionItemType's numbers, since names are turned into values through this
// list: "Buff" at index 5 is Buff = 5.
constexpr std::array<std::string_view, 8> kTypeNames = {"Ammo", "Harpoon", "Sail", "Item", "Cannon", "Buff", "Crystal", "EliteDeck"};
constexpr std::array<std::string_view, 4> kBuffIds = {"gun_loader", "fuse_boy", "repairman_john", "crystal_blessing"};

}  // namespace

bool IsAuctionBuffId(std::string_view id) {
  for (auto b : kBuffIds)
    if (b == id) return true;
  return false;
}

std::optional<AuctionItemType> ParseAuctionItemType(std::string_view name) {
  return util::ValueNamed<AuctionItemType>(kTypeNames, name);
}

std::optional<std::vector<AuctionDefinition>> AuctionTable::Parse(std::string_view file, const std::optional<std::string>& text,
                                                                  TableErrors& errors) {
  // The list may already hold errors from an earlier step, so success is judged by whether it grew
  // here and not by whether it is empty.
  const size_t before = errors.size();
  TableReader reader(file, errors);
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* items = reader.Array(*root, "items");
  if (!items) return std::nullopt;
  std::vector<AuctionDefinition> out;
  for (size_t i = 0; i < items->size(); ++i) {
    TableReader::Record r(reader, (*items)[i], "items[" + std::to_string(i) + "]");
    if (!r.IsObject()) continue;
    r.OnlyMembers({"itemId", "displayName", "icon", "nameKey", "description", "itemType", "amount", "startingBid",
                   "activeInAuction"});
    AuctionDefinition d;
    d.itemId = r.Id("itemId");
    d.displayName = r.Text("displayName", true);
    d.icon = r.Picture("icon");
    d.nameKey = r.Text("nameKey", false);
    d.description = r.Text("description", false);
    if (auto type = ParseAuctionItemType(r.Text("itemType", true))) d.itemType = *type;
    else reader.Fail(r.label() + ".itemType", "Ammo, Harpoon, Sail, Item, Cannon, Buff, Crystal ya da EliteDeck olmalı");
    d.amount = r.Int("amount", 100, 1);
    d.startingBid = r.Long("startingBid", 1000);
    if (d.startingBid < 0) reader.Fail(r.label() + ".startingBid", "en az 0 olmalı");
    d.activeInAuction = r.Bool("activeInAuction", true);
    if (d.itemType == AuctionItemType::Buff && !IsAuctionBuffId(d.itemId))
      reader.Fail(r.label() + ".itemId", "gun_loader, fuse_boy, repairman_john ya da crystal_blessing olmalı");
    // Faulty records are put into out as well, so a repeated id is found even when the earlier
    // record has other errors.
    for (const auto& earlier : out)
      if (earlier.itemId == d.itemId) reader.Fail(r.label() + ".itemId", "iki kez tanımlı");
    out.push_back(std::move(d));
  }
  if (errors.size() != before) return std::nullopt;
  return out;
}

std::optional<std::vector<AuctionDefinition>> AuctionTable::Load(const engine::World& world, TableErrors& errors) {
  return Parse(kFile, engine::Resources::LoadText(world, kFile), errors);
}

}  // namespace tdw
