/*
 * Reads the gold and elite deck arrays and holds each record to its place in its array, since
 * position is what decides a deck's number. Parse runs ReadTier once for each tier with one shared
 * set of ids, then gives a table only if the error count did not move. Load supplies the text and
 * a picture check bound to the world; Install and Instance store and fetch the finished table.
 */
#include "game/data/DeckDatabase.h"

#include <set>

#include <fmt/format.h>

#include "engine/Resources.h"
#include "game/data/InstalledTable.h"

namespace tdw {

namespace {

// An id used by a gold deck is refused for an elite one too, because both calls fill the same
// seenIds. The list returned may be partial after a fault; the caller must go by the error count.
std::vector<DeckDefinition> ReadTier(TableReader& reader, const util::Json& root, DeckTier tier,
                                     std::set<std::string, std::less<>>& seenIds) {
  const char* name = tier == DeckTier::Gold ? "gold" : "elite";
  std::vector<DeckDefinition> defs;
  const util::Json* list = reader.Array(root, name);
  if (!list) return defs;
  if (list->size() > DeckDatabase::MaxDecksPerTier)
    reader.Fail(name, fmt::format("en fazla {} güverte olabilir", DeckDatabase::MaxDecksPerTier));
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("{}[{}]", name, i));
    if (!r.IsObject()) continue;
    const int number = static_cast<int>(i) + 1;
    DeckDefinition d;
    d.deckTier = tier;
    d.deckId = r.Id("deckId");
    d.displayName = r.Text("displayName", true);
    // The fallback 0 can never equal number, which starts at 1, so a record without deckIndex
    // fails the order check below.
    d.deckIndex = r.Int("deckIndex", 0, 0);
    d.icon = r.Picture("icon");
    d.bonusCannons = r.Int("bonusCannons", DeckDefinition::DefaultBonusCannons, 0);
    d.bonusHp = r.Int("bonusHp", DeckDefinition::DefaultBonusHp, 0);
    d.marketItemId = r.Text("marketItemId", true);
    r.OnlyMembers({"deckId", "displayName", "deckIndex", "icon", "bonusCannons", "bonusHp", "marketItemId"});
    if (d.deckIndex != number)
      reader.Fail(r.label() + ".deckIndex", fmt::format("{} olmalı (dizideki sırası), {} yazılmış", number, d.deckIndex));
    // For the third gold entry, i is 2 and number is 3, so the only id accepted is "gold_deck_3".
    if (std::string want = DeckDatabase::MarketItemId(tier, number); d.marketItemId != want)
      reader.Fail(r.label() + ".marketItemId", fmt::format("\"{}\" olmalı", want));
    if (!d.deckId.empty() && !seenIds.insert(d.deckId).second) reader.Fail(r.label(), "aynı deckId ikinci kez");
    defs.push_back(std::move(d));
  }
  return defs;
}

}  // namespace

std::string DeckDatabase::MarketItemId(DeckTier tier, int index) {
  return fmt::format("{}_deck_{}", tier == DeckTier::Gold ? "gold" : "elite", index);
}

std::optional<DeckDatabase> DeckDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors,
                                                std::function<bool(std::string_view)> pictureExists) {
  TableReader reader(kFile, errors, std::move(pictureExists));
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  DeckDatabase db;
  std::set<std::string, std::less<>> seen;
  // Gold goes first, so an id shared by both tiers is reported against the elite record.
  db.gold = ReadTier(reader, *root, DeckTier::Gold, seen);
  db.elite = ReadTier(reader, *root, DeckTier::Elite, seen);
  if (reader.ErrorCount() != before) return std::nullopt;
  return db;
}

std::optional<DeckDatabase> DeckDatabase::Load(const engine::World& world, TableErrors& errors) {
  return Parse(engine::Resources::LoadText(world, kFile), errors,
               [&world](std::string_view path) { return engine::Resources::Exists(world, path); });
}

const DeckDatabase* DeckDatabase::Instance() { return InstalledTable<DeckDatabase>::Current(); }

void DeckDatabase::Install(engine::World& world, DeckDatabase table) {
  InstalledTable<DeckDatabase>::Install(world, std::move(table));
}

}  // namespace tdw
