// The name keys of the shipped tables of data/ (items, ammunition, cannons, harpoons, sails,
// pirates, quests), read through the loaders the game uses: every one has a Turkish and an
// English text in the shipped localisation table, so no name falls back to its table's own
// Turkish name in English.
#include <gtest/gtest.h>

#include "game/ranking/RankDatabase.h"

#include <map>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/auction/AuctionDefinition.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LoadoutTables.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PirateDatabase.h"
#include "game/events/EventWiring.h"
#include "game/data/SailDatabase.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/invite/InviteDatabase.h"
#include "game/level/QuestDatabase.h"
#include "game/level/QuestText.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/npc/NpcShipKinds.h"
#include "game/market/MarketDatabase.h"
#include "game/market/StarterPackDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Collects text keys into one flat list of rows, each carrying a table label, a row id and the key
// to look up, and then checks that list against the localisation entries. Keys come from three
// sources: fields of loaded rows, keys built from a row's id, and literal lists for windows and
// notices. The label and id serve the failure messages, and the label also groups the rows so that
// a table that yielded nothing is noticed. One world is shared by the collecting and the checking,
// and the collecting fills it with the tables it reads.
struct NameKey {
  std::string table;
  std::string id;
  std::string key;
};

// Failures here are recorded with EXPECT_TRUE and ADD_FAILURE because gtest's ASSERT macros return
// without a value and so cannot be used in a function that returns one. A table that fails to load
// is skipped and the next ones are still read, so one run reports on as many tables as possible.
std::vector<NameKey> ShippedNameKeys(engine::World& world) {
  std::vector<NameKey> out;
  // An empty key adds no row, so a table whose rows all lack keys looks the same as one that was
  // not read: its label has a count of 0 in the test below.
  const auto add = [&out](const char* table, const std::string& id, const std::string& key) {
    if (!key.empty()) out.push_back({table, id, key});
  };
  TableErrors errors;
  auto items = ItemDatabase::Load(world, errors);
  // The message is streamed only on failure, but the list may be empty even then, and front() on
  // an empty list is undefined, hence the test first.
  EXPECT_TRUE(items) << (errors.empty() ? "" : errors.front());
  if (items)
    for (const auto& d : items->items) add("items", d.itemId, d.nameKey);
  // This has to run before the Instance() lookups below, which take the tables from the world and
  // do not load them here.
  EXPECT_TRUE(EnsureLoadoutTables(world));
  // The Instance() calls take no world argument, so the scope names the one they refer to. It
  // stays in force until the function returns.
  engine::World::Scope scope(world);
  // A null instance is passed over without a failure at this point. It shows later as a count of 0
  // for "ammos", and the four tables after it work the same way.
  if (const auto* t = AmmoDatabase::Instance())
    for (const auto& d : t->allAmmos) add("ammos", d.ammoId, d.nameKey);
  if (const auto* t = CannonDatabase::Instance())
    for (const auto& d : t->cannons) add("cannons", d.cannonId, d.nameKey);
  if (const auto* t = HarpoonDatabase::Instance())
    for (const auto& d : t->harpoons) add("harpoons", d.harpoonId, d.nameKey);
  if (const auto* t = SailDatabase::Instance())
    for (const auto& d : t->sails) add("sails", d.sailId, d.nameKey);
  if (const auto* t = PirateDatabase::Instance())
    for (const auto& d : t->pirates) add("pirates", d.pirateId, d.nameKey);
  auto quests = QuestDatabase::Parse(engine::ReadFileText(engine::SourceDataDir() / QuestDatabase::kFile), errors);
  EXPECT_TRUE(quests) << (errors.empty() ? "" : errors.front());
  if (quests)
    for (const auto& q : *quests) {
      // Quest keys are computed from the quest's id, not read from the row, so the name key is
      // required for each quest. The description key is required only when the row has description
      // text, so a quest with a description gives two rows with the same id.
      add("quests", q.questId, QuestText::NameKey(q.questId));
      if (!util::IsNullOrWhiteSpace(q.description)) add("quests", q.questId, QuestText::DescriptionKey(q.questId));
    }
  // The three markets' offers, named and described by key, and the market window's texts.
  const auto addOffers = [&](const char* table, const std::vector<MarketItemDefinition>& offers) {
    for (const auto& d : offers) {
      add(table, d.itemId, d.nameKey);
      add(table, d.itemId, d.descriptionKey);
    }
  };
  if (const auto* t = MarketDatabase::EnsureSceneObject(world)) addOffers("market", t->items);
  // Only the first market reads its offers from the returned object. For this one and the VIP
  // market the call is just a condition, and the offers come from the static DefaultItems().
  if (BlackMarketDatabase::EnsureSceneObject(world)) addOffers("black_market", BlackMarketDatabase::DefaultItems());
  if (VipMarketDatabase::EnsureSceneObject(world)) addOffers("vip_market", VipMarketDatabase::DefaultItems());
  // A literal key is passed as both id and key, since there is no table row to point to. A failure
  // message therefore shows the same text twice.
  for (const char* key :
       {"MARKET_TITLE", "MARKET_TAB_ITEMS", "MARKET_TAB_AUCTION", "MARKET_TAB_BLACK", "MARKET_TAB_VIP", "MARKET_AUCTION_EMPTY",
        "MARKET_SEARCH_PLACEHOLDER", "MARKET_FILTER_TITLE", "MARKET_BLACKMARKET_LOCKED", "MARKET_CONFIRM_BUY",
        "MARKET_CONFIRM_TOTAL", "MARKET_YES", "MARKET_NO", "MARKET_BUY", "MARKET_PER_PURCHASE", "MARKET_UNITS",
        "MARKET_DAYS_UNIT", "MARKET_CARD_TOTAL", "WINTER_BUFF_MAX_DAYS", "CURRENCY_GOLD", "CURRENCY_PEARL",
        "WINTER_COOKIES"})
    add("market_window", key, key);
  // The starter packs' names, and the texts the shop's grants, codes and code window compose.
  if (auto packs = StarterPackDatabase::Load(world, errors))
    for (const auto& p : *packs) add("starter_packs", p.packId, p.nameKey);
  for (const char* key :
       {"STARTERPACK_RECEIVED_TITLE", "CHEST_GOLD_REWARD", "CHEST_PEARL_REWARD", "STARTERPACK_MOJO_REWARD",
        "STARTERPACK_CRYSTAL_REWARD", "STARTERPACK_PREMIUM_REWARD", "STARTERPACK_SKIN_REWARD", "STARTERPACK_EXTRA_REWARD",
        "SUPPORT_BUFF_EBONY_DECK", "SUPPORT_BUFF_IVORY_DECK", "REDEEM_INVALID_CODE", "REDEEM_CODE_EXPIRED",
        "REDEEM_ALREADY_USED", "REDEEM_SUCCESS_TITLE", "REDEEM_TOO_MANY_ATTEMPTS", "MSG_GOLD_REWARD", "MSG_PEARL_REWARD",
        "REDEEM_MOJO_REWARD", "REDEEM_COIN_REWARD", "MSG_CRYSTAL_REWARD", "REDEEM_PREMIUM_REWARD", "REDEEM_ITEM_REWARD",
        "VOUCHER_LOG_REDEEMED", "REDEEM_PANEL_TITLE", "REDEEM_PANEL_HINT", "REDEEM_PANEL_BUTTON",
        "BUFF_TOOLTIP_PEARL_EVENT_TITLE", "BUFF_TOOLTIP_PEARL_EVENT_BODY"})
    add("shop", key, key);
  // The daily rank tiers' names, and the rankings window's texts.
  auto ranks = RankDatabase::Parse(engine::ReadFileText(engine::SourceDataDir() / RankDatabase::kFile), errors);
  EXPECT_TRUE(ranks) << (errors.empty() ? "" : errors.front());
  // The field rankName is passed as the key itself, and the number is turned into text only to
  // serve as the id.
  if (ranks)
    for (const auto& r : ranks->ranks) add("ranks", std::to_string(r.rankId), r.rankName);
  for (const char* key :
       {"RANKING_TITLE", "RANKING_TYPE_XP", "RANKING_TYPE_ELITE", "RANKING_TYPE_BATTLE", "RANKING_TYPE_NPC_DAMAGE",
        "RANKING_TYPE_PLAYER_DAMAGE", "RANKING_TYPE_GUILD", "RANKING_TYPE_SUNK", "RANKING_TYPE_CLASH", "RANKING_TYPE_RANK",
        "RANKING_TYPE_TOWER", "RANKING_TYPE_MONSTER_DAMAGE", "RANKING_TYPE_MONSTER_KILLS", "RANKING_TYPE_GIFT",
        "RANKING_EMPTY", "RANKING_UNRANKED", "RANKING_MY_ROW"})
    add("rankings_window", key, key);
  // The invites' texts, and the items their welcome reward and tiers pay (named by the item table).
  for (const char* key :
       {"INVITE_OK_ENTERED", "INVITE_OK_CLAIMED", "INVITE_NEW_FRIEND", "INVITE_FRIEND_QUALIFIED", "INVITE_ERR_NOT_READY",
        "INVITE_ERR_ALREADY", "INVITE_ERR_NOT_NEW", "INVITE_ERR_TOO_LATE", "INVITE_ERR_BAD_CODE", "INVITE_ERR_OWN_CODE",
        "INVITE_ERR_CIRCULAR", "INVITE_ERR_CLAIMED", "INVITE_ERR_LOCKED", "INVITE_TITLE", "INVITE_BUTTON_TIP",
        "INVITE_YOUR_CODE", "INVITE_COPY", "INVITE_HINT", "INVITE_REWARDS", "INVITE_FRIENDS", "INVITE_PROGRESS",
        "INVITE_PENDING", "INVITE_TIER_FRIEND_ONE", "INVITE_TIER_FRIENDS", "INVITE_CLAIM", "INVITE_CLAIMED",
        "INVITE_COUNTED", "INVITE_WAITING", "INVITE_NO_FRIENDS", "INVITE_ENTER_LABEL", "INVITE_CONFIRM", "INVITE_INPUT_PH",
        "INVITE_TIME_LEFT", "INVITE_INVITED_BY", "INVITE_REACH_LEVEL", "INVITE_SHARE_MSG", "INVITE_COPIED",
        "INVITE_FB_HINT", "INVITE_R_SKIN", "INVITE_R_PEARL", "INVITE_R_GOLD"})
    add("invite", key, key);
  // Both tables are needed: the invite rewards hold item ids, and the name keys for those ids are
  // found only in the item table.
  if (const InviteDatabase* invites = InviteDatabase::Load(world); invites && items) {
    // Joins a reward to the item table by id. An item paid by several tiers is added once for
    // each, which merely repeats its check.
    auto addReward = [&](const InviteDatabase::Reward& r) {
      for (const auto& i : r.items)
        for (const auto& d : items->items)
          if (d.itemId == i.itemId) add("invite_rewards", d.itemId, d.nameKey);
    };
    addReward(invites->welcomeReward);
    // Tier indexes run from 0 to TierCount() - 1, and the result of GetTier is dereferenced
    // directly, so the loop must stay within that range.
    for (int t = 0; t < invites->TierCount(); ++t) addReward(invites->GetTier(t)->reward);
  }
  // The ship designs, named by their id.
  if (auto skins = ShipSkinDatabase::Load(world, errors))
    for (const auto& d : skins->skins) add("skins", std::to_string(d->skinId), "SKIN_NAME_" + std::to_string(d->skinId));
  else
    ADD_FAILURE() << (errors.empty() ? "skins" : errors.front());
  // The computer ships, named by their kind's id.
  auto npcs = NpcShipKinds::Parse(engine::ReadFileText(engine::SourceDataDir() / NpcShipKinds::kFile), errors);
  EXPECT_TRUE(npcs) << (errors.empty() ? "" : errors.front());
  if (npcs)
    for (const auto& k : npcs->kinds) add("npc_ships", k.id, "NPC_NAME_" + util::ToUpperInvariant(k.id));
  // The events of data/events: each event's name for the staff switch, and the texts of the
  // boosts' buff-row slots and the staff switch's answers.
  if (auto wiring = EventWiring::Load(world, errors)) {
    // Builds the key from the event's own key in upper case: "marduk" gives EVENT_NAME_MARDUK.
    const auto name = [](const std::string& key) { return "EVENT_NAME_" + util::ToUpperInvariant(key); };
    for (const auto& r : wiring->roamingShips) add("events", r.saveKey, name(r.saveKey));
    for (const auto& b : wiring->gainBoosts) add("events", b.eventKey, name(b.eventKey));
    // Spawners are listed by their own name but checked by their event's key, so spawners of one
    // event lead to the same text while a failure still tells which of them asked for it.
    for (const auto& c : wiring->chestSpawners) add("events", c.name, name(c.eventKey));
    for (const auto& g : wiring->glitterSpawners) add("events", g.name, name(g.eventKey));
  } else {
    // The error list is shared with the loads above, so back() is used to show the latest message
    // and not one left by an earlier table.
    ADD_FAILURE() << "data/events: " << (errors.empty() ? "" : errors.back());
  }
  // The auction's slots, named by key, and the texts of its bids, wins and page.
  if (auto slots = AuctionTable::Load(world, errors))
    for (const auto& d : *slots) add("auction", d.itemId, d.nameKey);
  for (const char* key :
       {"AUCTION_WON", "AUCTION_ELITE_DECK_MAX", "AUCTION_INSUFFICIENT_GOLD", "AUCTION_BID_PLACED",
        "AUCTION_ELITE_DECK_REFUNDED", "AUCTION_ELITE_DECK_REPLACED_GOLD", "AUCTION_OFFLINE_REWARDS_ADDED", "AUCTION_BID_DESC",
        "AUCTION_TOP_BIDDER_LABEL", "AUCTION_LAST_WINNER_LABEL", "AUCTION_INVALID_BID_AMOUNT", "AUCTION_TIMER_LABEL",
        "AUCTION_BID_BUTTON", "AUCTION_BID_PLACEHOLDER"})
    add("auction", key, key);
  // The winter puzzle's and login calendar's texts.
  for (const char* key : {"WINTER_PIECE_GOT", "WINTER_PIECE_CHEST", "WINTER_PIECE_SNOWMAN", "WINTER_PIECE_LOGIN",
                          "WINTER_PIECE_OWNED", "WINTER_PIECE_BOUGHT", "WINTER_NOT_ACTIVE", "WINTER_TRADE_DONE",
                          "WINTER_TRADE_NOT_ENOUGH", "WINTER_PUZZLE_NO_SKIN", "WINTER_PUZZLE_DONE", "WINTER_CAL_NOT_TODAY",
                          "MARKET_INSUFFICIENT_FUNDS", "MARKET_ERROR_GENERIC"})
    add("winter_puzzle", key, key);
  for (const char* key : {"EVENT_BOOST_XP_TITLE", "EVENT_BOOST_XP_BODY", "EVENT_BOOST_ELITE_TITLE", "EVENT_BOOST_ELITE_BODY",
                          "ADMIN_EVENT_STARTED", "ADMIN_EVENT_STOPPED", "ADMIN_EVENT_NOT_SWITCHABLE"})
    add("events", key, key);
  // The hunt's, the Champions event's and the invaders raid's notices, and the raid's staff switch.
  for (const char* key :
       {"NPC_ADMIRAL_SPOTTED", "CHAMPIONS_ADMIRAL_SPAWNED", "CHAMPIONS_SKIN_WON", "CHAMPIONS_COLLECTION_DONE",
        "INVADERS_SPAWNED", "INVADERS_ENDED", "ADMIN_INVADERS_MISSING", "ADMIN_INVADERS_ON", "ADMIN_INVADERS_OFF",
        "ADMIN_INVADERS_STATUS", "ADMIN_INVADERS_STATUS_ON", "ADMIN_INVADERS_STATUS_OFF", "ADMIN_EVENT_MANAGER_MISSING"})
    add("world_events", key, key);
  // The winter event's notices.
  for (const char* key : {"WINTER_COOKIES_GOT", "WINTER_SNOWMAN_SPAWNED", "WINTER_ADMIRAL_SPAWNED"}) add("world_events", key, key);
  return out;
}

TEST(ShippedNameKeys, EveryNameKeyOfTheShippedTablesHasTurkishAndEnglish) {
  engine::WorldOptions o;
  o.batchMode = true;
  o.noGraphics = true;
  // Points the world at the source data directory, the same one the direct ReadFileText calls use,
  // so both ways of reading see the same files.
  o.dataPath = engine::SourceDataDir();
  engine::World world(o);
  std::vector<std::string> problems;
  auto loc = LocalizationDatabase::Load(world, problems);
  // This one must be fatal, because loc is dereferenced on the lines that follow.
  ASSERT_TRUE(loc);
  // The map holds pointers into loc->entries, so loc must outlive it and its entries must not be
  // changed meanwhile. If a key occurs twice, the later entry replaces the earlier one. Lookups
  // are exact, including case.
  std::map<std::string, const LocalizationEntry*> byKey;
  for (const auto& e : loc->entries) byKey[e.key] = &e;

  const std::vector<NameKey> keys = ShippedNameKeys(world);
  std::map<std::string, int> perTable;
  // operator[] starts a new label at 0, and the loop below relies on the same behaviour: a label
  // with no rows reads as 0 and fails the check.
  for (const auto& k : keys) ++perTable[k.table];
  // Each table is read and names its rows by key.
  for (const char* table : {"items", "ammos", "cannons", "harpoons", "sails", "pirates", "quests", "starter_packs", "shop",
                            "market", "black_market", "vip_market", "market_window", "invite", "invite_rewards",
                            "events", "auction"})
    EXPECT_GT(perTable[table], 0) << table << " gave no name keys";
  for (const auto& k : keys) {
    auto it = byKey.find(k.key);
    if (it == byKey.end()) {
      ADD_FAILURE() << k.key << " (" << k.table << ": " << k.id << ") is not in the localisation table";
      // Without this the end iterator would be dereferenced below. The failure is not fatal, so
      // one run lists each missing key.
      continue;
    }
    // Text made only of white space counts as missing, and the two languages are checked
    // separately so that a failure tells which one is absent.
    EXPECT_FALSE(util::IsNullOrWhiteSpace(it->second->turkish)) << k.key << ": no Turkish text";
    EXPECT_FALSE(util::IsNullOrWhiteSpace(it->second->english)) << k.key << ": no English text";
  }
}

}  // namespace
}  // namespace tdw
