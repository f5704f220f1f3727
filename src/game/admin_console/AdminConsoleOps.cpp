/*
 * Builds the console's read side as JSON text: server status, the players online, a live map
 * picture, one account's details, an account search and the catalogues of items and buffs. The
 * live views walk the connection table through ForEachPlayer and read components straight from
 * each player's object, while the account views fall back to the save file when FindOnline gives
 * null. Text is appended piece by piece, with a first flag or a count placing the commas. Nothing
 * here takes a lock or keeps state between calls, so the functions belong on the thread that runs
 * the world.
 */
#include "game/admin_console/AdminConsoleOps.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/admin_console/ModerationManager.h"
#include "game/admin_console/ServerFrameStats.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw::AdminConsoleOps {

namespace {

// The result carries its own quotation marks, which is why the callers append it directly after a
// colon with none of their own.
std::string Q(std::string_view s) { return ServerAuditLog::JsonString(s); }
const char* B(bool b) { return b ? "true" : "false"; }
template <typename T>
std::string N(T v) {
  return util::ToText(v);
}

// The player objects of the server's connections, in the connection table's order.
template <typename Fn>
void ForEachPlayer(Fn&& fn) {
  // Without a current world the callback is not run at all, so FindOnline gives null and
  // OnlinePlayersJson gives "[]".
  engine::World* w = engine::World::Current();
  if (!w) return;
  for (const auto& [id, conn] : net::NetworkServer::For(*w).connections()) {
    net::NetworkIdentity* identity = conn ? conn->identity() : nullptr;
    // A connection may be in the table before or after it has a player object; such entries are
    // passed over, so callbacks can take both references without a check.
    if (!identity || !identity->Owner()) continue;
    fn(*conn, *identity->Owner());
  }
}

// Gives null when the object lacks the component. The JSON builders test for that and write 0,
// false or an empty string instead of dropping the player.
template <typename T>
T* On(engine::GameObject& g) {
  return g.GetComponent<T>();
}

// A player without the admin component counts as role 0.
int RoleOf(engine::GameObject& g) {
  auto* admin = On<AdminSystem>(g);
  return admin ? static_cast<int>(admin->role.Value()) : 0;
}

// A punishment in the account's saved values, as the login enforces it: -1 is a ban without
// end; otherwise an end after now.
bool SavedInForce(int accountId, std::string_view key, bool permanentAllowed, int64_t nowUnix) {
  // A missing value loads as 0, which is never later than now, so an unpunished account reads as
  // free. The end is exclusive: with until 1000 the punishment holds at 999 and is over at 1000.
  // With permanentAllowed false, -1 is just a time long past.
  const int64_t until = PlayerSaveUtility::LoadLong(accountId, key, 0);
  return (permanentAllowed && until == -1) || until > nowUnix;
}

}  // namespace

// Writes at most three decimals and no trailing zeros, so 12.5 stays "12.5" and 3.0 becomes "3".
// Used for positions, speed, ping and bot score to keep the live text short.
std::string F(double value) { return util::ToText(value, "0.###"); }

// Appends one timed buff with its remaining seconds, or nothing once it has run out. The flag is
// cleared only when something is written, so expired buffs leave no stray comma. With an end of
// 1060 and a time of 1000 the entry has left 60; with an end of 1000 there is no entry.
void AppendBuff(std::string& out, bool& first, std::string_view id, int64_t endUnix, int64_t nowUnix) {
  if (nowUnix >= endUnix) return;
  if (!first) out += ',';
  first = false;
  out += R"({"id":)" + Q(id) + R"(,"left":)" + N(endUnix - nowUnix) + "}";
}

// Scans the connections for the account and gives its profile component, or null when it is not
// online. The pointer belongs to the player's object, so use it at once and don't keep it across
// frames.
PlayerShipProfileOnline* FindOnline(int accountId) {
  if (accountId < 1) return nullptr;
  PlayerShipProfileOnline* found = nullptr;
  ForEachPlayer([&](net::NetworkConnection&, engine::GameObject& g) {
    auto* profile = On<PlayerShipProfileOnline>(g);
    // The walk cannot be stopped from inside the callback, so the test on found makes the first
    // match win and later ones are ignored.
    if (!found && profile && profile->accountId.Value() == accountId) found = profile;
  });
  return found;
}

// Uses the same walk and the same first-match rule as FindOnline, so both name the same player for
// an account. The connection stays owned by the server's table.
net::NetworkConnection* FindConn(int accountId) {
  if (accountId < 1) return nullptr;
  net::NetworkConnection* found = nullptr;
  ForEachPlayer([&](net::NetworkConnection& conn, engine::GameObject& g) {
    auto* profile = On<PlayerShipProfileOnline>(g);
    if (!found && profile && profile->accountId.Value() == accountId) found = &conn;
  });
  return found;
}

std::string ServerStatusJson() {
  engine::World* w = engine::World::Current();
  if (!w) return "{}";
  auto& server = net::NetworkServer::For(*w);
  int online = 0;
  // Counts connections that have an identity, without asking for an owner object or a profile. The
  // number can therefore be higher than the length of the OnlinePlayersJson list.
  for (const auto& [id, conn] : server.connections())
    if (conn && conn->identity()) ++online;
  const ServerFrameStats& frames = ServerFrameStats::For(*w);
  // The lower bound keeps the division below from dividing by zero on a frame with no measured
  // time, and caps the shown rate at 10000. A frame of 0.05 seconds gives 20.
  const double frameSeconds = std::max(static_cast<double>(w->time().unscaledDeltaTime), 0.0001);
  std::string s = R"({"serverActive":)";
  s += B(server.active());
  s += R"(,"online":)" + N(online);
  s += R"(,"connections":)" + N(static_cast<int64_t>(server.connections().size()));
  s += R"(,"events":)" + N(ServerAuditLog::TotalEvents());
  s += R"(,"uptimeSec":)" + N(static_cast<int64_t>(std::floor(w->time().realtimeSinceStartup())));
  s += R"(,"fps":)" + util::ToText(1.0 / frameSeconds, "F0");
  s += R"(,"frameMsAvg":)" + util::ToText(frames.AvgMs, "F1");
  s += R"(,"frameMsMax":)" + util::ToText(frames.MaxMs, "F1");
  s += R"(,"hitches":)" + N(frames.Hitches);
  // This and the audit status go in unquoted, so both helpers must return a complete JSON value.
  s += R"(,"disk":)" + AtomicFileUtility::WriterStatsJson();
  s += R"(,"audit":)" + ServerAuditLog::DiskStatusJson();
  return s + "}";
}

std::string OnlinePlayersJson() {
  std::string s = "[";
  bool first = true;
  ForEachPlayer([&](net::NetworkConnection& conn, engine::GameObject& g) {
    auto* profile = On<PlayerShipProfileOnline>(g);
    // Leaves before the comma is written, so a player without a profile adds no empty element to
    // the array.
    if (!profile) return;
    auto* wallet = On<PlayerWalletOnline>(g);
    auto* level = On<PlayerLevelOnline>(g);
    auto* stats = On<PlayerStatsOnline>(g);
    auto* guild = On<PlayerGuildOnline>(g);
    if (!first) s += ',';
    first = false;
    s += R"({"acc":)" + N(profile->accountId.Value());
    s += R"(,"name":)" + Q(profile->playerName.Value());
    s += R"(,"gold":)" + N(wallet ? wallet->gold.Value() : 0);
    s += R"(,"pearl":)" + N(wallet ? wallet->pearl.Value() : 0);
    s += R"(,"coin":)" + N(wallet ? wallet->coin.Value() : 0);
    s += R"(,"level":)" + N(level ? level->currentLevel.Value() : 0);
    s += R"(,"elite":)" + N(stats ? stats->eliteLevel.Value() : 0);
    s += R"(,"hp":)" + N(stats ? stats->currentHp.Value() : 0);
    s += R"(,"dead":)" + std::string(B(stats && stats->isDead.Value()));
    s += R"(,"guild":)" + Q(guild ? guild->guildTag.Value() : std::string());
    s += R"(,"role":)" + N(RoleOf(g));
    s += R"(,"conn":)" + N(conn.connectionId()) + "}";
  });
  return s + "]";
}

std::string LiveWorldJson() {
  engine::World* w = engine::World::Current();
  if (!w) return "{}";
  auto& server = net::NetworkServer::For(*w);
  // Read once, in seconds, so that all buffs in this answer are measured from the same moment. The
  // "t" field beside it is in milliseconds.
  const int64_t now = w->utc().UnixSeconds();
  std::string s = R"({"t":)" + N(w->utc().UnixMilliseconds()) + R"(,"players":[)";
  bool first = true;
  ForEachPlayer([&](net::NetworkConnection& conn, engine::GameObject& g) {
    auto* profile = On<PlayerShipProfileOnline>(g);
    if (!profile) return;
    auto* guild = On<PlayerGuildOnline>(g);
    auto* location = On<MapLocationOnline>(g);
    auto* stats = On<PlayerStatsOnline>(g);
    auto* level = On<PlayerLevelOnline>(g);
    auto* mover = On<ShipMovement>(g);
    auto* ammo = On<PlayerAmmoInventoryOnline>(g);
    auto* items = On<PlayerItemInventoryOnline>(g);
    auto* buffs = On<PlayerTimedBuffOnline>(g);
    const int acc = profile->accountId.Value();
    const engine::Vec3 pos = g.transform().position();
    if (!first) s += ',';
    first = false;
    s += R"({"acc":)" + N(acc);
    s += R"(,"name":)" + Q(profile->playerName.Value());
    s += R"(,"guild":)" + Q(guild ? guild->guildTag.Value() : std::string());
    s += R"(,"x":)" + F(pos.x) + R"(,"y":)" + F(pos.y);
    s += R"(,"map":)" + N(location ? location->mapNumber.Value() : 0);
    s += R"(,"layer":)" + N(location ? location->mapLayer.Value() : 0);
    s += R"(,"hp":)" + N(stats ? stats->currentHp.Value() : 0);
    s += R"(,"maxHp":)" + N(stats ? stats->maxHp.Value() : 0);
    s += R"(,"dead":)" + std::string(B(stats && stats->isDead.Value()));
    s += R"(,"level":)" + N(level ? level->currentLevel.Value() : 0);
    s += R"(,"eliteLevel":)" + N(stats ? stats->eliteLevel.Value() : 0);
    s += R"(,"elitePoint":)" + N(stats ? stats->elitePoint.Value() : 0);
    s += R"(,"speed":)" + (mover ? F(mover->GetCurrentMoveSpeed()) : std::string("0"));
    s += R"(,"ammo":)" + Q(ammo ? ammo->selectedAmmoId.Value() : std::string());
    s += R"(,"invisible":)" + std::string(B(items && items->invisibleActive.Value()));
    s += R"(,"role":)" + N(RoleOf(g));
    s += R"(,"ping":)" + F(server.RoundTripMs(conn));
    s += R"(,"bot":)" + F(BotDetectionSystem::ScoreFor(acc));
    s += R"(,"buffs":[)";
    if (buffs) {
      bool firstBuff = true;
      AppendBuff(s, firstBuff, "crystal", buffs->crystalBlessingEndUnix.Value(), now);
      AppendBuff(s, firstBuff, "repairman", buffs->repairmanJohnEndUnix.Value(), now);
      AppendBuff(s, firstBuff, "fuse_boy", buffs->fuseBoyEndUnix.Value(), now);
      AppendBuff(s, firstBuff, "gun_loader", buffs->gunLoaderEndUnix.Value(), now);
      AppendBuff(s, firstBuff, "mojo_deck", buffs->mojoDeckEndUnix.Value(), now);
      // This buff has no end time, so left is -1 as a marker rather than a duration. It takes its
      // comma from firstBuff but does not clear the flag, which works because it comes last; an
      // entry added after it would need the flag cleared here.
      if (buffs->hasGunnerSupport.Value()) s += std::string(firstBuff ? "" : ",") + R"({"id":"gunner_support","left":-1})";
    }
    s += "]}";
  });
  s += R"(],"maps":[)";
  std::set<std::string> seen;
  // The same flag now serves the second array; without this reset the maps list would begin with a
  // comma.
  first = true;
  auto* layout = MapGridLayout::Instance();
  auto* sea = OnlineSeaMap::Instance();
  ForEachPlayer([&](net::NetworkConnection&, engine::GameObject& g) {
    auto* location = On<MapLocationOnline>(g);
    if (!location) return;
    const int map = location->mapNumber.Value();
    const int layer = location->mapLayer.Value();
    std::string key = N(map) + "/" + N(layer);
    // Each map and layer pair is described once however many ships are on it: two ships on map 3,
    // layer 1 share the key "3/1". The key is recorded before the bounds are known, so a pair
    // without a usable box is not looked up again for the next ship.
    if (!seen.insert(key).second) return;
    MapBox box;
    // The grid layout knows a box per map and layer and is preferred. Without it the sea map's
    // single box stands in for whatever map the ship is on, and with neither the list stays empty.
    if (layout) box = layout->GetMapBounds(map, layer);
    else if (sea) box = sea->MapBounds();
    else return;
    // Extents are half sizes, so this is the full width. A box no wider than 1 is treated as
    // having no bounds and left out.
    if (box.extents.x * 2 <= 1) return;
    if (!first) s += ',';
    first = false;
    s += R"({"key":)" + Q(key);
    s += R"(,"minX":)" + F(box.center.x - box.extents.x) + R"(,"maxX":)" + F(box.center.x + box.extents.x);
    s += R"(,"minY":)" + F(box.center.y - box.extents.y) + R"(,"maxY":)" + F(box.center.y + box.extents.y) + "}";
  });
  return s + "]}";
}

// Joins three sources for one account: live components when it is online, the save file when it is
// not, and the moderation register in both cases. An id below 1 is answered as not found before
// anything is looked up.
std::string PlayerDetailJson(int accountId) {
  if (accountId < 1) return R"({"found":false})";
  engine::World* w = engine::World::Current();
  if (!w) return R"({"found":false})";
  auto* profile = FindOnline(accountId);
  const auto* register_ = ModerationManager::Instance();
  const bool registerBanned = register_ && register_->IsBanned(accountId);
  const bool registerMuted = register_ && register_->IsMuted(accountId);
  const bool saved = PlayerSaveUtility::SaveFileExists(accountId);
  // Any one source is enough to be found, so an account that is banned in the register but has no
  // save still gets an answer, with an empty name and zero values.
  if (!profile && !saved && !registerBanned && !registerMuted) return R"({"found":false,"acc":)" + N(accountId) + "}";

  std::string name;
  int64_t gold = 0, pearl = 0, coin = 0, totalXp = 0, bp = 0, crates = 0, bokor = 0;
  int32_t level = 0;
  if (profile) {
    engine::GameObject& g = profile->gameObject();
    auto* wallet = On<PlayerWalletOnline>(g);
    auto* lvl = On<PlayerLevelOnline>(g);
    auto* stats = On<PlayerStatsOnline>(g);
    auto* ranking = On<PlayerRankingStatsOnline>(g);
    name = profile->playerName.Value();
    if (wallet) {
      gold = wallet->gold.Value();
      pearl = wallet->pearl.Value();
      coin = wallet->coin.Value();
      crates = wallet->voodooCrates.Value();
      bokor = wallet->bokorUsed.Value();
    }
    if (lvl) level = lvl->currentLevel.Value();
    if (stats) totalXp = stats->totalXp.Value();
    if (ranking) bp = ranking->battlePoint.Value();
  }
  const int64_t now = w->utc().UnixSeconds();
  bool banned = registerBanned;
  bool muted = registerMuted;
  // Either the register or the saved value is enough to report a punishment. The saved values are
  // consulted only for an account that is online or has a save file.
  if (profile || saved) {
    // Only a ban may be endless, so -1 counts here but not for the mute below.
    banned = banned || SavedInForce(accountId, "StaffBanUntil", true, now);
    muted = muted || SavedInForce(accountId, "StaffMuteUntil", false, now);
  }
  if (!profile) {
    name = PlayerSaveUtility::LoadString(accountId, "PlayerName", "");
    gold = PlayerSaveUtility::LoadLong(accountId, "Wallet_Gold", 0);
    pearl = PlayerSaveUtility::LoadLong(accountId, "Wallet_Pearl", 0);
    coin = PlayerSaveUtility::LoadLong(accountId, "Wallet_Coin", 0);
    level = PlayerSaveUtility::LoadInt(accountId, "Level", 0);
    totalXp = PlayerSaveUtility::LoadLong(accountId, "TotalXp", 0);
    // Battle points come from the ship kept after a disconnect when there is one, since
    // MoveBattlePoint can act on that ship; the saved rank value is the fallback. The other fields
    // are taken from the save.
    const auto* kept = PlayerOfflineKeeper::ServerFindOfflineShip(accountId);
    const auto* ranking = kept ? kept->gameObject().GetComponent<PlayerRankingStatsOnline>() : nullptr;
    bp = ranking ? ranking->battlePoint.Value() : PlayerSaveUtility::LoadLong(accountId, "RankBattle", 0);
    crates = PlayerSaveUtility::LoadLong(accountId, "Wallet_VoodooCrates", 0);
    bokor = PlayerSaveUtility::LoadLong(accountId, "Bokor_Used", 0);
    // Must stay after the last load of this account, including the ban and mute lookups above. It
    // is done only for offline accounts, as an online player's save data is still in use.
    PlayerSaveUtility::ReleaseFromMemory(accountId);
  }
  std::string s = R"({"found":true,"acc":)" + N(accountId);
  s += R"(,"online":)" + std::string(B(profile != nullptr));
  s += R"(,"name":)" + Q(name);
  s += R"(,"gold":)" + N(gold) + R"(,"pearl":)" + N(pearl) + R"(,"coin":)" + N(coin);
  s += R"(,"level":)" + N(level) + R"(,"totalXp":)" + N(totalXp) + R"(,"bp":)" + N(bp);
  s += R"(,"voodooCrates":)" + N(crates) + R"(,"bokorUsed":)" + N(bokor);
  s += R"(,"banned":)" + std::string(B(banned)) + R"(,"muted":)" + B(muted);
  return s + "}";
}

// Lists accounts that have a save file, matched by name or number. A limit outside 1 to 200 is
// replaced by 50 rather than clamped, so 500 gives 50 and not 200.
std::string SearchAccountsJson(std::string_view query, int limit) {
  if (limit < 1 || limit > 200) limit = 50;
  const std::string q = util::Trim(query);
  std::vector<int> ids;
  try {
    std::error_code ec;
    // The error code form reports a missing or unreadable folder through ec instead of throwing,
    // and the loop ends at the first error. The catch below covers what the path and string work
    // may still throw.
    for (std::filesystem::directory_iterator it(PlayerSaveUtility::SaveDir(), ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::filesystem::path& p = it->path();
      const std::string file = p.filename().string();
      if (!file.starts_with("player_") || p.extension() != ".dat") continue;
      const std::string stem = p.stem().string();
      // Seven is the length of "player_", so "player_42.dat" has the stem "player_42" and gives
      // 42. The prefix test above guarantees the stem is at least that long; substr would throw on
      // a shorter one.
      const auto id = util::ParseInt(std::string_view(stem).substr(7));
      if (id && *id > 0) ids.push_back(*id);
    }
    // An error part way through discards the ids gathered so far, so a partial listing is not
    // shown as if it were complete.
    if (ec) return "[]";
  } catch (const std::exception&) {
    return "[]";
  }
  // Directory order is unspecified; sorting gives the lowest ids first and makes the cut at the
  // limit repeatable.
  std::sort(ids.begin(), ids.end());
  const auto queryId = util::ParseInt(q);
  std::string s = "[";
  int found = 0;
  for (int id : ids) {
    // Checked before the name is fetched, so no further saves are read once the answer is full.
    if (found >= limit) break;
    std::string name;
    // A live name takes precedence; only offline accounts have their save loaded, and it is
    // released again at once so that a search does not leave every account in memory.
    const auto* profile = FindOnline(id);
    if (profile) {
      name = profile->playerName.Value();
    } else {
      name = PlayerSaveUtility::LoadString(id, "PlayerName", "");
      PlayerSaveUtility::ReleaseFromMemory(id);
    }
    // An empty query matches everyone. Names match on any part, ignoring case, but a number must
    // equal the whole id: "42" finds account 42 and a player called "Pirate42", but not account
    // 420 by its number.
    if (!q.empty() && !util::ContainsOrdinalIgnoreCase(name, q) && !(queryId && *queryId == id)) continue;
    if (found++ > 0) s += ',';
    s += R"({"acc":)" + N(id) + R"(,"name":)" + Q(name) + R"(,"online":)" + B(profile != nullptr) + "}";
  }
  return s + "]";
}

// Merges five databases into one list, in a fixed order; a database that is not loaded simply adds
// nothing. The kind is joined to the shown name so that entries from different databases can be
// told apart.
std::string ItemCatalogJson() {
  std::string s = "[";
  bool first = true;
  auto add = [&](const std::string& id, const std::string& display, std::string_view kind) {
    // An entry without an id could not be named in a give or take request, so it is dropped. One
    // without a display name shows its id instead.
    if (id.empty()) return;
    if (!first) s += ',';
    first = false;
    s += R"({"id":)" + Q(id) + R"(,"name":)" + Q((display.empty() ? id : display) + " · " + std::string(kind)) + "}";
  };
  if (const auto* t = ItemDatabase::Instance())
    for (const auto& e : t->items) add(e.itemId, e.displayName, "eşya");
  if (const auto* t = AmmoDatabase::Instance())
    for (const auto& e : t->allAmmos) add(e.ammoId, e.displayName, "gülle");
  if (const auto* t = CannonDatabase::Instance())
    for (const auto& e : t->cannons) add(e.cannonId, e.displayName, "top");
  if (const auto* t = SailDatabase::Instance())
    for (const auto& e : t->sails) add(e.sailId, e.displayName, "yelken");
  if (const auto* t = HarpoonDatabase::Instance())
    for (const auto& e : t->harpoons) add(e.harpoonId, e.displayName, "zıpkın");
  return s + "]";
}

// The ids match those LiveWorldJson writes for active buffs, so a change to one needs the same
// change in the other. The j delimiter is required: the permanent buff's names end in a bracket
// followed by a quote, which would close a plain raw string early.
std::string BuffCatalogJson() {
  return R"j([{"id":"repairman","tr":"Tamirci John","en":"Repairman John","timed":true},)j"
         R"j({"id":"fuse_boy","tr":"Fitilci Çocuk","en":"Fuse Boy","timed":true},)j"
         R"j({"id":"gun_loader","tr":"Topçu Yardımcısı","en":"Gun Loader","timed":true},)j"
         R"j({"id":"crystal","tr":"Kristal Kutsaması","en":"Crystal Blessing","timed":true},)j"
         R"j({"id":"mojo_deck","tr":"Mojo Güvertesi","en":"Mojo Deck","timed":true},)j"
         R"j({"id":"gunner_support","tr":"Topçu Desteği (kalıcı)","en":"Gunner Support (permanent)","timed":false}])j";
}

}  // namespace tdw::AdminConsoleOps
