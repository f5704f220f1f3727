/*
 * Builds the normal market's offer list from JSON text and places it in a world once.
 * EnsureSceneObject calls Load, which runs LoadCatalogue: Parse reads the scene file, LoadExtras
 * sends each file of the folder through the same Parse, and the two lists are joined. Faults
 * gather in one TableErrors list passed down the whole path, and a single fault in either source
 * withholds the whole catalogue. Overridden stands apart from loading and lays a price override
 * over one entry.
 */
#include "game/market/MarketDatabase.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/market/CatalogueFiles.h"
#include "game/market/MarketGoods.h"

namespace tdw {

// The match is exact, so "pearl" gives nothing; Parse reports that as a fault and does not fall
// back to a default currency.
std::optional<MarketCurrencyType> ParseMarketCurrency(std::string_view text) {
  if (text == "Gold") return MarketCurrencyType::Gold;
  if (text == "Pearl") return MarketCurrencyType::Pearl;
  if (text == "Coin") return MarketCurrencyType::Coin;
  if (text == "Cookie") return MarketCurrencyType::Cookie;
  return std::nullopt;
}

bool MarketDatabase::IsRetired(std::string_view itemId) {
  if (itemId.empty()) return false;
  for (std::string_view r : RetiredItemIds)
    if (r == itemId) return true;
  return false;
}

std::vector<MarketItemDefinition> MarketDatabase::WithoutRetired(std::vector<MarketItemDefinition> list) {
  std::erase_if(list, [](const MarketItemDefinition& d) { return IsRetired(d.itemId); });
  return list;
}

std::vector<MarketItemDefinition> MarketDatabase::WithExtras(std::vector<MarketItemDefinition> list,
                                                             const std::vector<MarketItemDefinition>& extras) {
  return CatalogueFiles::WithUnlisted(std::move(list), extras,
                                      [](const MarketItemDefinition& d) -> std::string_view { return d.itemId; });
}

std::optional<std::vector<MarketItemDefinition>> MarketDatabase::Parse(std::string_view file,
                                                                       const std::optional<std::string>& text,
                                                                       TableErrors& errors, bool single) {
  TableReader reader(file, errors);
  std::vector<MarketItemDefinition> out;
  auto readOne = [&](const util::Json& obj, std::string label) {
    TableReader::Record r(reader, obj, std::move(label));
    if (!r.IsObject()) return;
    r.OnlyMembers({"itemId", "displayName", "icon", "nameKey", "description", "descriptionKey", "currencyType", "price",
                   "amountPerPurchase"});
    MarketItemDefinition d;
    d.itemId = r.Id("itemId");
    d.displayName = r.Text("displayName", true);
    d.icon = r.Picture("icon");
    d.nameKey = r.Text("nameKey", false);
    d.description = r.Text("description", false);
    d.descriptionKey = r.Text("descriptionKey", false);
    const std::string currency = r.Text("currencyType", false);
    // An empty currency text keeps the struct's Gold; only a word that is present and unknown is a
    // fault.
    if (!currency.empty()) {
      if (auto c = ParseMarketCurrency(currency)) d.currencyType = *c;
      else reader.Fail(r.label() + ".currencyType", "Gold, Pearl, Coin ya da Cookie olmalı");
    }
    d.price = r.Long("price", 100);
    // Long gets a fallback of 100 but no lower bound, so a written price of 0 has to be refused
    // here.
    if (d.price < 1) reader.Fail(r.label() + ".price", "en az 1 olmalı");
    d.amountPerPurchase = r.Int("amountPerPurchase", 1, 1);
    out.push_back(std::move(d));
  };
  if (!CatalogueFiles::ReadRecords(reader, text, single, "item", "items", readOne)) return std::nullopt;
  return out;
}

std::vector<MarketItemDefinition> MarketDatabase::LoadExtras(const engine::World& world, std::string_view folder,
                                                             TableErrors& errors) {
  return CatalogueFiles::LoadFolder<MarketItemDefinition>(
      world, folder, errors, [](std::string_view rel, const std::optional<std::string>& text, TableErrors& e) {
        return Parse(rel, text, e, true);
      });
}

std::optional<std::vector<MarketItemDefinition>> MarketDatabase::LoadCatalogue(const engine::World& world,
                                                                               std::string_view sceneFile,
                                                                               std::string_view extrasFolder,
                                                                               TableErrors& errors) {
  // The caller's list may already hold faults, so only growth counts: two before and two after
  // still pass. LoadExtras returns a plain vector, so this count is how its faults show.
  const size_t before = errors.size();
  auto scene = Parse(sceneFile, engine::Resources::LoadText(world, sceneFile), errors, false);
  auto extras = LoadExtras(world, extrasFolder, errors);
  if (!scene || errors.size() != before) return std::nullopt;
  // An offer nothing can hand over would take the money and answer with an error: named
  // here with its file and record, so the list is mended before anyone buys it.
  for (size_t i = 0; i < scene->size(); ++i) {
    // Runs before the retired ids are dropped, so i is the record's position in the file as
    // written. A hit only warns; the offer stays in the catalogue.
    const std::string& id = (*scene)[i].itemId;
    if (!IsRetired(id) && !MarketGoodsDeliverable(id))
      engine::Log::Warning("[Market] {}: items[{}] ({}).itemId: hiçbir ürün türü teslim edemiyor", sceneFile, i, id);
  }
  // The extras are read a second time because the merged list no longer tells which file an offer
  // came from. Their faults can be ignored here: any found in the first reading has already ended
  // the function above.
  for (const std::string& rel : engine::Resources::ListFolder(world, extrasFolder, ".json")) {
    TableErrors ignored;
    if (auto one = Parse(rel, engine::Resources::LoadText(world, rel), ignored, true))
      for (const auto& d : *one)
        if (!MarketGoodsDeliverable(d.itemId))
          engine::Log::Warning("[Market] {}: item ({}).itemId: hiçbir ürün türü teslim edemiyor", rel, d.itemId);
  }
  // Only the scene list is filtered, so an extra that carries a retired id is still added.
  return WithExtras(WithoutRetired(std::move(*scene)), extras);
}

// The returned pointer is the slot's own object, which the next call with that slot rewrites in
// place. itemId is copied only when the slot is first filled, so a slot must stay with one offer.
// An entry at 500 Gold under an override of 20 Pearl, amount 3, comes back with its own texts and
// those three values; the entry itself is unchanged.
const MarketItemDefinition* MarketDatabase::Overridden(std::unique_ptr<MarketItemDefinition>& slot,
                                                       const MarketItemDefinition& entry, const MarketPriceOverride& o) {
  if (!slot) slot = std::make_unique<MarketItemDefinition>(entry);
  slot->displayName = entry.displayName;
  slot->nameKey = entry.nameKey;
  slot->icon = entry.icon;
  slot->description = entry.description;
  slot->descriptionKey = entry.descriptionKey;
  slot->currencyType = o.currency;
  slot->price = o.price;
  slot->amountPerPurchase = o.amountPerPurchase;
  return slot.get();
}

// The scope makes this world current, because MarketGoodsDeliverable asks the current world's
// tables during the load. The object is created only once the catalogue has loaded, so a failure
// returns null, leaves no empty market behind and lets a later call try again.
MarketDatabase* MarketDatabase::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.GetSingleton<MarketDatabase>()) return existing;
  TableErrors errors;
  auto items = Load(world, errors);
  for (const auto& e : errors) engine::Log::Error("[MarketDatabase] {}", e);
  if (!items) return nullptr;
  auto* db = world.CreateObject(kObjectName)->AddComponent<MarketDatabase>();
  db->items = std::move(*items);
  return db;
}

}  // namespace tdw
