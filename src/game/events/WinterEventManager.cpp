/*
 * Runs the winter event on the server and receives its results on the client. A once-a-second tick
 * derives day and phase from the run's start, picks the day's quests and keeps ice floes, mini
 * ships and snowmen afloat; handlers for deaths, hits, chests and glitter turn play into cookies,
 * puzzle pieces and admirals. Cookies gather in memory and join a player's saved record at the
 * next load, so changes to a record start with LoadPlayer and end with SavePlayer and usually
 * SendState. The run id ties records to one run: a new id discards older progress.
 */
#include "game/events/WinterEventManager.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <random>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/InstalledTable.h"
#include "game/data/LocalizationManager.h"
#include "game/data/TableReader.h"
#include "game/events/EventSceneObject.h"
#include "game/items/ChestOnline.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/items/LootTables.h"
#include "game/level/QuestDatabase.h"
#include "game/level/QuestDefinition.h"
#include "game/login_bonus/GameDayRestartTime.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "game/events/EventSchedule.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr const char* kClass = "WinterEventManager";

// Kept per world: Awake adds a manager, OnDestroy takes it out, and Instance chooses from this
// list instead of searching the scene.
struct WinterManagers {
  std::vector<WinterEventManager*> list;
};

}  // namespace

// ---- the record ----

int WinterEventManager::PlayerState::PieceTotal() const { return std::popcount(static_cast<unsigned>(pieces) & 0xFu); }

// Field order is the format, since Parse reads by position; a new field belongs at the end. In
// "900|5|3|2|4|0|120|1" the run is 900, pieces 5 means pieces 0 and 2, login mask 3 means days 0
// and 1, and 120 is the cookies. The same text is saved and sent to the client.
std::string WinterEventManager::PlayerState::Serialize() const {
  return std::to_string(run) + "|" + std::to_string(pieces) + "|" + std::to_string(loginMask) + "|" +
         std::to_string(loginCount) + "|" + std::to_string(questCount) + "|" + (claimed ? "1" : "0") + "|" +
         std::to_string(cookies) + "|" + std::to_string(trades);
}

// Never fails: a missing or unreadable field becomes 0, so a text with fewer fields still loads,
// and an empty one gives a fresh record.
WinterEventManager::PlayerState WinterEventManager::PlayerState::Parse(std::string_view text) {
  PlayerState s;
  if (text.empty()) return s;
  const auto parts = util::Split(text, '|');
  auto part = [&](size_t i) -> std::string_view { return i < parts.size() ? std::string_view(parts[i]) : std::string_view(); };
  auto i32 = [&](size_t i) { return util::ParseInt(part(i)).value_or(0); };
  auto i64 = [&](size_t i) { return util::ParseLong(part(i)).value_or(0); };
  s.run = i64(0);
  s.pieces = i32(1);
  s.loginMask = i32(2);
  s.loginCount = i32(3);
  s.questCount = i32(4);
  s.claimed = part(5) == "1";
  s.cookies = i64(6);
  s.trades = i32(7);
  return s;
}

// ---- the manager ----

WinterEventManager* WinterEventManager::EnsureSceneObject(engine::World& world) {
  // Both sides read the tuning: quests test ship names on the client too.
  return EnsureEventSceneObject<WinterEventManager>(world, kObjectName, kTuningFile, "[Winter]",
                                                    "etkinlik şablonsuz kalır.");
}

std::string WinterEventManager::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string WinterEventManager::StatePath() const {
  return (world().persistentDataPath() / SaveDir / StateFile).string();
}

// Subscribes to the game's server events, restores the saved switch and start, then resumes the
// event if it was on. The subscription ids are kept because OnStopServer needs them to
// unsubscribe.
void WinterEventManager::OnStartServer() {
  auto& w = world();
  diedSub_ = NpcIdentityOnline::ServerDied(w).Add(
      [this](NpcIdentityOnline& npc, engine::GameObject* killer, bool restart) { OnNpcDied(npc, killer, restart); });
  damagedSub_ = NpcIdentityOnline::ServerDamaged(w).Add(
      [this](NpcIdentityOnline& npc, engine::GameObject* attacker, int32_t before) { OnNpcDamaged(npc, attacker, before); });
  chestSub_ = ChestOnline::SubscribeServerChestOpened(
      w, [this](ChestOnline& chest, net::NetworkIdentity& opener, const std::string& id) { OnChestOpened(chest, opener, id); });
  killedSub_ = MonsterIdentityOnline::ServerKilled(w).Add(
      [this](MonsterIdentityOnline& m, engine::GameObject* killer, const std::vector<engine::GameObject*>& dealers) {
        OnMonsterKilled(m, killer, dealers);
      });
  glitterSub_ = GlitterPickupOnline::SubscribeServerCollected(
      w, [this](GlitterPickupOnline& glitter, net::NetworkIdentity& collector) { OnGlitterCollected(glitter, collector); });
  // "1" or "0", ";" and the start in ticks; the start is kept while the event is off.
  try {
    // With no file, fewer than two parts or unreadable ticks, the switch and the start stay as
    // they are. Both are set together, so the event is not switched on from a record without a
    // start.
    if (const auto readPath = AtomicFileUtility::ResolveReadPath(StatePath())) {
      const auto text = engine::ReadFileText(*readPath);
      if (!text) throw std::runtime_error(*readPath + " açılamadı");
      const auto parts = util::Split(util::Trim(*text), ';');
      if (parts.size() >= 2)
        if (const auto ticks = util::ParseLong(parts[1])) {
          startTicksUtc = *ticks;
          eventActive = parts[0] == "1";
        }
    }
  } catch (const std::exception& e) {
    // A file that cannot be read leaves the event off with no run, and the server start goes on.
    engine::Log::Warning("[Winter] kayıt okunamadı: {}", e.what());
    eventActive = false;
    startTicksUtc = 0;
  }
  // The last run's records stay readable while the event is off.
  runId = startTicksUtc;
  GiftOnStartServer();
  if (eventActive.Value()) {
    // A restart resumes the run as it was, without the 20-day rule; the spawns wait 10 s.
    UpdateDayAndPhase(world().utc().Now());
    SetSpawners(true);
    nextCheck = world().time().unscaledTime + 10.0;
  }
}

void WinterEventManager::OnStopServer() {
  auto& w = world();
  NpcIdentityOnline::ServerDied(w).Remove(diedSub_);
  NpcIdentityOnline::ServerDamaged(w).Remove(damagedSub_);
  // Cookies earned since the last periodic flush exist only in pendingCookies, so they are written
  // out before the server goes.
  FlushAllCookies();
  ChestOnline::UnsubscribeServerChestOpened(w, chestSub_);
  MonsterIdentityOnline::ServerKilled(w).Remove(killedSub_);
  GlitterPickupOnline::UnsubscribeServerCollected(w, glitterSub_);
  diedSub_ = damagedSub_ = killedSub_ = 0;
  chestSub_ = glitterSub_ = 0;
  GiftOnStopServer();
}

// The names are collected on the first call and kept lowered, because this runs for each hit on an
// NPC. ApplyTuning drops the set, since new prefabs may bring new names.
bool WinterEventManager::IsWinterNpcName(std::string_view name) {
  auto* m = Instance();
  if (!m || name.empty()) return false;
  if (!m->namesBuilt_) {
    m->namesBuilt_ = true;
    const auto add = [m](const std::string& prefab) {
      // A prefab without a known name is left out, so an empty name never enters the set.
      if (const std::string n = NpcNameOf(prefab); !n.empty()) m->winterNpcNames_.insert(util::ToLowerInvariant(n));
    };
    add(m->snowmanPrefab);
    for (const PhaseNpcs& p : m->phases) {
      add(p.miniShipPrefab);
      add(p.admiralPrefab);
    }
  }
  return m->winterNpcNames_.contains(util::ToLowerInvariant(name));
}

// Counts whatever completed quest the caller reports while the event runs; whether it was one of
// the day's winter quests is not checked here.
void WinterEventManager::ServerOnQuestCompleted(const engine::Component* player) {
  auto* m = Instance();
  const engine::GameObject* ship = player ? player->Owner() : nullptr;
  const int account = AccountOf(ship);
  if (!m || !m->isServer() || !m->eventActive.Value() || account < 1) return;
  PlayerState s = m->LoadPlayer(account);
  ++s.questCount;
  m->SavePlayer(account, s);
  m->SendState(ship, s);
}

// 0 stands for "no account", which is why callers test for values below 1 before they touch a
// record.
int WinterEventManager::AccountOf(const engine::GameObject* player) {
  const auto* profile = player ? player->GetComponent<PlayerShipProfileOnline>() : nullptr;
  return profile ? profile->accountId.Value() : 0;
}

net::NetworkConnection* WinterEventManager::ConnectionOf(const engine::GameObject* player) {
  const auto* identity = player ? player->GetComponent<net::NetworkIdentity>() : nullptr;
  return identity ? identity->connectionToClient() : nullptr;
}

// Loading can also write: buffered cookies are merged and saved at once. The run check comes
// before the merge, so the cookies land on the current run's record rather than on one about to be
// discarded.
WinterEventManager::PlayerState WinterEventManager::LoadPlayer(int accountId) {
  PlayerState s = PlayerState::Parse(PlayerSaveUtility::LoadString(accountId, SaveKey, ""));
  if (s.run != runId.Value()) s = PlayerState{.run = runId.Value()};  // an earlier run's progress is gone
  // Buffered cookies join the record at any load, so a spend right after an earning sees them.
  if (auto it = pendingCookies.find(accountId); it != pendingCookies.end()) {
    // The amount is copied out because erasing the entry invalidates the iterator. Erasing before
    // the save also means the same cookies cannot be merged twice.
    const int64_t amount = it->second.amount;
    pendingCookies.erase(it);
    // Tests the room left before adding, as the sum itself could overflow; a full purse stays at
    // the maximum.
    s.cookies = s.cookies > INT64_MAX - amount ? INT64_MAX : s.cookies + amount;
    SavePlayer(accountId, s);
  }
  return s;
}

// Flushes the account right after storing, so callers need no flush of their own.
void WinterEventManager::SavePlayer(int accountId, const PlayerState& state) {
  PlayerSaveUtility::SaveString(accountId, SaveKey, state.Serialize());
  PlayerSaveUtility::Flush(accountId);
}

// Sends the whole record rather than the change, so the client simply replaces what it has. A
// player without a connection is skipped.
void WinterEventManager::SendState(const engine::GameObject* player, const PlayerState& state) {
  if (auto* conn = ConnectionOf(player)) TargetState(conn, state.Serialize());
}

// Returns true only once the cookies are taken and saved, so the caller can hand over the goods
// afterwards. LoadPlayer adds buffered cookies first: 40 on record and 15 pending cover a price of
// 50 and leave 5.
bool WinterEventManager::ServerSpendCookies(const engine::GameObject* player, int64_t amount) {
  if (!RequireServer(*this, kClass, "ServerSpendCookies")) return false;
  const int account = AccountOf(player);
  if (!eventActive.Value() || amount < 1 || account < 1) return false;
  PlayerState s = LoadPlayer(account);
  if (s.cookies < amount) {
    // A refusal sends the record too, so a client showing an outdated balance is corrected.
    SendState(player, s);
    return false;
  }
  s.cookies -= amount;
  SavePlayer(account, s);
  SendState(player, s);
  return true;
}

// Has no check that the event is on, unlike spending: a purchase that fails just after the
// switch-off still gets its cookies back.
void WinterEventManager::ServerRefundCookies(const engine::GameObject* player, int64_t amount) {
  if (!RequireServer(*this, kClass, "ServerRefundCookies")) return;
  const int account = AccountOf(player);
  if (amount < 1 || account < 1) return;
  PlayerState s = LoadPlayer(account);
  // A refund gives back what was taken: it never wraps a full purse.
  s.cookies = s.cookies > INT64_MAX - amount ? INT64_MAX : s.cookies + amount;
  SavePlayer(account, s);
  SendState(player, s);
}

// Returns the text for the buyer, for success and refusal alike, and an empty one off the server.
// Piece numbers in market ids count from 1 while the record counts from 0: a suffix of "3" is
// piece 2, the bit worth 4.
std::string WinterEventManager::ServerBuyPiece(const engine::GameObject* player, const std::string& marketItemId,
                                               int64_t price) {
  if (!RequireServer(*this, kClass, "ServerBuyPiece")) return {};
  if (!eventActive.Value()) return L("WINTER_NOT_ACTIVE", "Kış Etkinliği şu an aktif değil.");
  const std::string_view prefix = PuzzleMarketPrefix;
  const auto n = marketItemId.starts_with(prefix) ? util::ParseInt(std::string_view(marketItemId).substr(prefix.size()))
                                                  : std::nullopt;
  const int account = AccountOf(player);
  // The account test also covers a null player, for whom AccountOf gives 0, so `player` may be
  // dereferenced below.
  if (!n || *n < 1 || *n > PieceCount || account < 1) return L("MARKET_ERROR_GENERIC", "Hata!");
  PlayerState s = LoadPlayer(account);
  const int piece = *n - 1;
  if (s.Has(piece)) return L("WINTER_PIECE_OWNED", "Bu yapboz parçası zaten sende.");
  auto* wallet = player->GetComponent<PlayerWalletOnline>();
  if (!wallet) return L("MARKET_INSUFFICIENT_FUNDS", "Yetersiz bakiye!");
  // A price below 1 means the market entry sets none, and the tuned piece price applies.
  const int64_t cost = price < 1 ? piecePriceCoin : price;
  // Payment comes after the refusals above and before the piece is set, so a failed payment leaves
  // the record untouched and an owned piece is never charged again.
  if (!wallet->ServerSpendCoin(cost, "ServerBuyPiece", __FILE__)) return L("MARKET_INSUFFICIENT_FUNDS", "Yetersiz bakiye!");
  s.pieces |= 1 << piece;
  SavePlayer(account, s);
  SendState(player, s);
  return util::Format(L("WINTER_PIECE_BOUGHT", "Yapboz parçası {0} satın alındı! ({1}/{2})"), *n, s.PieceTotal(), PieceCount);
}

// Answers while the event is off as well, so the last run's record can still be viewed. The gift
// standing follows the record as a separate message.
void WinterEventManager::CmdRequestStateBody() {
  auto* sender = commandSender();
  const net::NetworkIdentity* identity = sender ? sender->identity() : nullptr;
  const engine::GameObject* player = identity ? identity->Owner() : nullptr;
  const int account = AccountOf(player);
  if (account < 1) return;
  SendState(player, LoadPlayer(account));
  GiftSendInfo(player);
}

// ---- the client ----

void WinterEventManager::TargetStateBody(net::NetworkConnection*, std::string text) {
  // Stored before the event is raised, because listeners read the record through ClientState.
  SetClientState(PlayerState::Parse(text));
  ViewEvent<ClientStateChanged>::Raise(world(), {});
}

// The search keeps a manager from being listed twice if Awake runs again.
void WinterEventManager::Awake() {
  auto& list = world().Service<WinterManagers>().list;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void WinterEventManager::OnDestroy() {
  auto& list = world().Service<WinterManagers>().list;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

WinterEventManager* WinterEventManager::Instance() {
  engine::World* w = engine::World::Current();
  auto* managers = w ? w->FindService<WinterManagers>() : nullptr;
  if (!managers) return nullptr;
  // The first in the world's order (their ids), as a search of its components finds it.
  WinterEventManager* first = nullptr;
  for (WinterEventManager* m : managers->list)
    if (!m->Destroyed() && (!first || m->InstanceId() < first->InstanceId())) first = m;
  return first;
}

// Names one day of one run, so the key changes at each event day and with a new run: run 900 on
// day index 2 gives "w900d2". It is empty while the event is off.
std::string WinterEventManager::QuestRunKey() {
  auto* m = Instance();
  if (!m || !m->eventActive.Value()) return {};
  return "w" + std::to_string(m->runId.Value()) + "d" + std::to_string(m->currentDay.Value());
}

// Whole ids are compared after splitting, so an open "winter_10" does not also open "winter_1".
// Works on both sides, as it reads only the manager's shared values.
bool WinterEventManager::IsQuestOpen(const QuestDefinition& quest) {
  if (!util::EqualsOrdinalIgnoreCase(quest.raidEvent, "winter")) return false;
  auto* m = Instance();
  if (!m || !m->eventActive.Value() || quest.questId.empty()) return false;
  for (const auto& id : util::Split(m->todaysQuestIds.Value(), ';'))
    if (id == quest.questId) return true;
  return false;
}

bool WinterEventManager::ClientActive() {
  auto* m = Instance();
  return m && m->eventActive.Value();
}


// ---- tuning ----

bool WinterEventManager::ApplyTuning(std::string_view text) {
  // Errors are gathered and logged together at the end. Values go straight into the fields, so a
  // false result does not mean that the earlier tuning is still in place.
  TableErrors errors;
  TableReader reader(kTuningFile, errors);
  if (auto root = reader.Root(std::string(text))) {
    TableReader::Record r(reader, *root, "winter");
    const auto known = [&](const std::string& where, const std::string& id) { CheckEventTemplate(reader, world(), where, id); };
    daysPerPhase = r.Int("daysPerPhase", daysPerPhase, 0);
    if (const util::Json* list = reader.OptionalArray(*root, "phases", "winter")) {
      // Phases from the file replace the whole list and are not merged with the present ones;
      // their order in the file is the order in which they run.
      phases.clear();
      for (size_t i = 0; i < list->size(); ++i) {
        TableReader::Record p(reader, (*list)[i], fmt::format("winter.phases[{}]", i));
        PhaseNpcs phase;
        phase.label = p.Text("label", false);
        phase.miniShipPrefab = p.Text("miniShipPrefab", false);
        known(p.label() + ".miniShipPrefab", phase.miniShipPrefab);
        phase.miniShipsPerMap = p.Int("miniShipsPerMap", phase.miniShipsPerMap, 0);
        phase.miniShipRespawnSeconds = p.Float("miniShipRespawnSeconds", phase.miniShipRespawnSeconds, 0);
        phase.admiralPrefab = p.Text("admiralPrefab", false);
        known(p.label() + ".admiralPrefab", phase.admiralPrefab);
        phase.killsForAdmiral = p.Int("killsForAdmiral", phase.killsForAdmiral, 1);
        p.OnlyMembers({"label", "miniShipPrefab", "miniShipsPerMap", "miniShipRespawnSeconds", "admiralPrefab",
                       "killsForAdmiral"});
        phases.push_back(std::move(phase));
      }
    }
    mapNumberFrom = r.Int("mapNumberFrom", mapNumberFrom, 0);
    mapNumberTo = r.Int("mapNumberTo", mapNumberTo, 0);
    mapLayerFrom = r.Int("mapLayerFrom", mapLayerFrom, 0);
    mapLayerTo = r.Int("mapLayerTo", mapLayerTo, 0);
    iceFloePrefab = r.Text("iceFloePrefab", false);
    known("winter.iceFloePrefab", iceFloePrefab);
    iceFloesPerMap = r.Int("iceFloesPerMap", iceFloesPerMap, 0);
    iceFloeRespawnSeconds = r.Float("iceFloeRespawnSeconds", iceFloeRespawnSeconds, 0);
    snowmanPrefab = r.Text("snowmanPrefab", false);
    known("winter.snowmanPrefab", snowmanPrefab);
    snowmanPhase = r.Int("snowmanPhase", snowmanPhase, 0);
    snowmanCount = r.Int("snowmanCount", snowmanCount, 0);
    snowmanIntervalHours = r.Int("snowmanIntervalHours", snowmanIntervalHours, 1);
    skipMinutesBeforeDailyRestart = r.Int("skipMinutesBeforeDailyRestart", skipMinutesBeforeDailyRestart, 0);
    announce = r.Bool("announce", announce);
    chestPrefab = r.Text("chestPrefab", false);
    questsPerDay = r.Int("questsPerDay", questsPerDay, 0);
    cookiesPerHit = r.Int("cookiesPerHit", cookiesPerHit, 0);
    bigCookieNpcName = r.Text("bigCookieNpcName", false);
    // OnNpcDied compares names with this one to choose the larger cookie pool, so it must not stay
    // empty.
    if (bigCookieNpcName.empty()) bigCookieNpcName = "Evil Snowman";
    cookiesBigNpc = r.Int("cookiesBigNpc", cookiesBigNpc, 0);
    cookiesOtherNpc = r.Int("cookiesOtherNpc", cookiesOtherNpc, 0);
    cookiesIceFloe = r.Int("cookiesIceFloe", cookiesIceFloe, 0);
    iceFloeCookieChance = r.Float("iceFloeCookieChance", iceFloeCookieChance, 0);
    cookiesChest = r.Int("cookiesChest", cookiesChest, 0);
    chestCookieChance = r.Float("chestCookieChance", chestCookieChance, 0);
    cookiesGlitter = r.Int("cookiesGlitter", cookiesGlitter, 0);
    glitterCookieChance = r.Float("glitterCookieChance", glitterCookieChance, 0);
    giftGlitterPrefab = r.Text("giftGlitterPrefab", false);
    known("winter.giftGlitterPrefab", giftGlitterPrefab);
    const std::string giftDefId = r.Text("giftGlitterDef", false);
    // Stays null when no glitter is named or the name is unknown; the check below reports the
    // unknown name only where loot tables exist.
    giftGlitterDef = giftDefId.empty() ? nullptr : GlitterDatabase::GetGlitter(giftDefId);
    // A client's scene may hold no loot tables: the boxes' definition is the server's.
    if (LootTables::Instance() && !giftDefId.empty() && !giftGlitterDef)
      reader.Fail("winter.giftGlitterDef", "bilinmeyen parıltı: " + giftDefId);
    giftBoxFrames = r.TextList("giftBoxFrames");
    giftBoxFps = r.Float("giftBoxFps", giftBoxFps, 0);
    giftPointsPerMinute = r.Int("giftPointsPerMinute", giftPointsPerMinute, 1);
    giftTopCount = r.Int("giftTopCount", giftTopCount, 0);
    // A new member must be added to this list as well as read. The names from chestPieceChance to
    // loginOpensForPiece are not read in this method; the same text goes on to ApplyPuzzleTuning.
    r.OnlyMembers({"daysPerPhase", "phases", "mapNumberFrom", "mapNumberTo", "mapLayerFrom", "mapLayerTo",
                   "iceFloePrefab", "iceFloesPerMap", "iceFloeRespawnSeconds", "snowmanPrefab", "snowmanPhase",
                   "snowmanCount", "snowmanIntervalHours", "skipMinutesBeforeDailyRestart", "announce", "chestPrefab",
                   "questsPerDay", "cookiesPerHit", "bigCookieNpcName", "cookiesBigNpc", "cookiesOtherNpc",
                   "cookiesIceFloe", "iceFloeCookieChance", "cookiesChest", "chestCookieChance", "cookiesGlitter",
                   "glitterCookieChance",
                   "chestPieceChance", "tradeBasePrice", "tradePriceStep", "puzzleRewardSkinId", "calendarRewards",
                   "loginOpensForPiece", "giftGlitterPrefab", "giftGlitterDef", "giftBoxFrames", "giftBoxFps",
                   "giftPointsPerMinute", "giftTopCount"});
  }
  ApplyPuzzleTuning(text, errors);
  for (const auto& e : errors) engine::Log::Error("[Winter] {}", e);
  // The prefabs may have changed, so the cached names are dropped and the next IsWinterNpcName
  // call collects them again.
  namesBuilt_ = false;
  winterNpcNames_.clear();
  return errors.empty();
}

// ---- the switch, the day and the phase ----

namespace {

// One tick is 100 ns: 10,000,000 ticks a second times 86,400 seconds.
constexpr int64_t kTicksPerDay = 864'000'000'000LL;
// Unix seconds at 2000-01-01 00:00 UTC, the day that DayNumber counts as 0 when the restart is at
// midnight.
constexpr int64_t kUnix2000 = 946'684'800;

// A handle that no longer resolves, a destroyed ship and one without hit points all count as gone,
// so callers can pass Get() unchecked.
bool Living(const NpcIdentityOnline* npc) { return npc && !npc->Destroyed() && npc->currentHp >= 1; }

// An object without a map location is placed on map 0/0 instead of failing.
MapId MapOf(const engine::Component& c) {
  const auto* loc = c.GetComponent<MapLocationOnline>();
  return loc ? MapId{loc->mapNumber, loc->mapLayer} : MapId{0, 0};
}

}  // namespace

// Must match what OnStartServer reads: "1;" and the start ticks while on, "0;" and the same ticks
// while off.
std::string WinterEventManager::StateText() const {
  return std::string(eventActive.Value() ? "1" : "0") + ";" + std::to_string(startTicksUtc);
}

// A failed write is only logged; the event carries on in memory, and the file keeps its last good
// state.
void WinterEventManager::WriteState() {
  try {
    std::filesystem::create_directories(world().persistentDataPath() / SaveDir);
    AtomicFileUtility::WriteAtomicAsync(StatePath(), StateText());
  } catch (const std::exception& e) {
    engine::Log::Warning("[Winter] kayıt yazılamadı: {}", e.what());
  }
}

// Turning on settles the run before it sets runId, the day and the quests, because these are
// derived from startTicksUtc. Turning off leaves startTicksUtc alone, which is what lets a later
// start resume the run.
void WinterEventManager::ServerSetActive(bool on) {
  if (!RequireServer(*this, kClass, "ServerSetActive")) return;
  const util::SysTime now = world().utc().Now();
  if (on) {
    const int64_t nowTicks = util::ToTicks(now);
    // A start within 20 days carries on its run and everyone's progress.
    if (startTicksUtc < 1 || static_cast<double>(nowTicks - startTicksUtc) / kTicksPerDay > 20.0) startTicksUtc = nowTicks;
    eventActive = true;
    // When the start is new this id changes too, and LoadPlayer then replaces each record of the
    // former run with an empty one. After a start 19 days old the id stays and progress is kept.
    runId = startTicksUtc;
    // Values that no real day, slot or phase has. They make UpdateDayAndPhase pick quests at once,
    // and make the first tick clear the phase ships and treat the current snowman slot as not yet
    // served.
    lastQuestDay = -1;
    lastSnowSlot = INT64_MIN;
    lastPhaseSpawned = -1;
    UpdateDayAndPhase(now);
    SetSpawners(true);
    // Lets the next Update tick immediately, without the wait used after a server restart.
    nextCheck = 0;
    WriteState();
    engine::Log::Info("[Winter] başlatıldı {} (gün {})", util::FormatUtc(util::FromTicks(startTicksUtc), "u"),
                      currentDay.Value() + 1);
  } else {
    // The flag drops first, so the death and damage handlers return at once if the removal below
    // sets them off.
    eventActive = false;
    RemoveAll();
    SetSpawners(false);
    todaysQuestIds = "";
    WriteState();
    engine::Log::Info("[Winter] durduruldu");
  }
}

// Counts game days that begin at the daily restart rather than at midnight. With a restart at
// 03:00 UTC, 2000-01-02 02:59 is 86,340 shifted seconds and still day 0; one minute later it is
// 86,400 and day 1.
int64_t WinterEventManager::DayNumber(util::SysTime utc, int restartHourUtc, int restartMinuteUtc) {
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(utc.time_since_epoch()).count() - kUnix2000 -
                          restartHourUtc * 3600LL - restartMinuteUtc * 60LL;
  // Integer division rounds toward zero, which would give the days on either side of the origin
  // the same number 0. The negative branch rounds down instead: -1 second is day -1, and so is
  // -86,400.
  return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

// Counts restarts passed since the start, not spans of 24 hours: an event started at 02:00 with a
// restart at 03:00 is on day index 1 an hour later. Without restart settings the day turns at
// midnight UTC, and a clock behind the start gives 0.
int WinterEventManager::DayIndexAt(util::SysTime now) const {
  if (startTicksUtc < 1) return 0;
  const auto* restart = world().GetSingleton<GameDayRestartTime>();
  const int h = restart ? restart->RestartHourUtc() : 0, m = restart ? restart->RestartMinuteUtc() : 0;
  return static_cast<int>(std::max<int64_t>(0, DayNumber(now, h, m) - DayNumber(util::FromTicks(startTicksUtc), h, m)));
}

// With 5 days per phase and 3 phases, day 4 is phase 0, day 5 is phase 1, and day 20 would be
// phase 4 but stays at the last one, 2. Lengths below 2 count as 1, which also rules out a
// division by zero.
int WinterEventManager::PhaseOfDay(int day, int daysPerPhase, int phaseCount) {
  if (phaseCount < 1) return 0;
  return std::clamp(day / (daysPerPhase < 2 ? 1 : daysPerPhase), 0, phaseCount - 1);
}

// The phase must be stored before the quests are picked, since PickQuests looks at the current
// phase to decide which winter ships are about. Quests are picked once per day change, not at each
// tick.
void WinterEventManager::UpdateDayAndPhase(util::SysTime now) {
  const int day = DayIndexAt(now);
  const int phase = PhaseOfDay(day, daysPerPhase, static_cast<int>(phases.size()));
  if (currentDay.Value() != day) currentDay = day;
  if (currentPhase.Value() != phase) currentPhase = phase;
  if (day != lastQuestDay) {
    PickQuests(day);
    lastQuestDay = day;
  }
}

void WinterEventManager::Update() {
  if (!isServer()) return;
  // Every 0.5 s, also while the event is off: a round ends whether the event runs or not.
  GiftTick();
  if (!eventActive.Value()) return;
  const double now = world().time().unscaledTime;
  if (now < nextCheck) return;
  // Counted from now rather than from the missed time, so a long stall leads to one tick and not
  // to a burst.
  nextCheck = now + 1.0;
  ServerTick();
}

void WinterEventManager::ServerTick() {
  if (!RequireServer(*this, kClass, "ServerTick")) return;
  UpdateDayAndPhase(world().utc().Now());
  // The old phase's ships and kill counts go before TickMiniShips runs, so the new phase starts
  // from empty maps. This also happens on the first tick after a start, when lastPhaseSpawned is
  // -1.
  if (lastPhaseSpawned != currentPhase.Value()) {
    RemovePhaseShips();
    lastPhaseSpawned = currentPhase.Value();
  }
  TickIceFloes();
  TickMiniShips();
  TickSnowmen(world().utc().Now());
  const double now = world().time().unscaledTime;
  // Writing every 3 seconds gathers the many small per-hit amounts into one save and one message
  // per player.
  if (now >= nextCookieFlush) {
    nextCookieFlush = now + 3.0;
    FlushAllCookies();
  }
}

void WinterEventManager::SetSpawners(bool on) {
  if (!RequireServer(*this, kClass, "SetSpawners")) return;
  GlitterSpawnerOnline::ServerSetSpawningForKey(world(), EventKey, on);
  ChestSpawnerOnline::ServerSetSpawningForKey(world(), EventKey, on);
}

// Undoes what the ticks have put on the maps and forgets recorded damage; records and the run
// stay. Resetting lastPhaseSpawned makes the next start treat its phase as new.
void WinterEventManager::RemoveAll() {
  if (!RequireServer(*this, kClass, "RemoveAll")) return;
  GiftRemoveAll();
  RemovePhaseShips();
  RemoveSnowmen();
  npcDamage.clear();
  auto& server = net::NetworkServer::For(world());
  // Floes are destroyed directly, while ships go through DespawnShip, which settles their shared
  // rewards first. The collection is cleared after the walk, not during it.
  floes.ForEach([&](const engine::Handle<MonsterIdentityOnline>& h) {
    if (auto* floe = h.Get(); floe && !floe->Destroyed()) server.Destroy(&floe->gameObject());
  });
  floes.Clear();
  lastPhaseSpawned = -1;
}

// ---- spawns ----

const WinterEventManager::PhaseNpcs* WinterEventManager::CurrentPhaseDef() const {
  // Null when there are no phases or the index lies outside the list, so callers must test it.
  const int p = currentPhase.Value();
  return p >= 0 && p < static_cast<int>(phases.size()) ? &phases[static_cast<size_t>(p)] : nullptr;
}

// Hands the pool its limits and two callbacks: one tells whether a floe still counts as present,
// the other makes a new one on a given map. An empty prefab or a count below 1 turns floes off.
void WinterEventManager::TickIceFloes() {
  if (iceFloePrefab.empty() || iceFloesPerMap < 1) return;
  floes.Tick(
      Block(), {iceFloesPerMap, iceFloeRespawnSeconds, SpawnBudgetPerTick}, world().time().unscaledTime,
      [](const engine::Handle<MonsterIdentityOnline>& h) {
        const auto* floe = h.Get();
        return floe && !floe->Destroyed() && floe->currentHp >= 1;
      },
      [this](MapId map) -> std::optional<engine::Handle<MonsterIdentityOnline>> {
        engine::GameObject* g = world().Instantiate(iceFloePrefab);
        if (!g) return std::nullopt;
        // The prefab id, position and source prefab are filled in before Spawn, so the object is
        // complete when the server announces it.
        if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(iceFloePrefab);
        g->transform().SetPosition(EventWaterPoint(map, FloePad, world().random()));
        auto* floe = g->GetComponent<MonsterIdentityOnline>();
        // OnMonsterKilled recognises an event floe by this field; without it the kill would give
        // no cookies.
        if (floe) floe->sourcePrefab = iceFloePrefab;
        net::NetworkServer::For(world()).Spawn(g);
        if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(map.number, map.layer);
        if (!floe) return std::nullopt;
        return engine::Handle<MonsterIdentityOnline>(floe);
      });
}

void WinterEventManager::TickMiniShips() {
  const PhaseNpcs* phase = CurrentPhaseDef();
  if (!phase || phase->miniShipPrefab.empty() || phase->miniShipsPerMap < 1) return;
  miniShips.Tick(
      Block(), {phase->miniShipsPerMap, phase->miniShipRespawnSeconds, SpawnBudgetPerTick}, world().time().unscaledTime,
      [](const engine::Handle<NpcIdentityOnline>& h) { return Living(h.Get()); },
      [this, phase](MapId map) -> std::optional<engine::Handle<NpcIdentityOnline>> {
        NpcIdentityOnline* npc = SpawnShip(phase->miniShipPrefab, map, EventWaterPoint(map, ShipPad, world().random()));
        if (!npc) return std::nullopt;
        // The set is how OnNpcDied tells a mini ship from other NPCs, so a ship missing here would
        // not count toward the admiral.
        miniSet.insert(engine::Handle<NpcIdentityOnline>(npc));
        return engine::Handle<NpcIdentityOnline>(npc);
      });
}

// Without restart settings no time counts as close, so snowmen are never held back.
bool WinterEventManager::IsCloseToDailyRestart(util::SysTime now) const {
  const auto* restart = world().GetSingleton<GameDayRestartTime>();
  if (!restart) return false;
  return InDailyRestartWindow(now, {restart->RestartHourUtc(), restart->RestartMinuteUtc(), skipMinutesBeforeDailyRestart, 10});
}

// Sunk snowmen are dropped first, then a phase other than snowmanPhase clears the wave. Within the
// right phase each time slot brings one wave, which replaces what is left of the one before.
void WinterEventManager::TickSnowmen(util::SysTime now) {
  std::erase_if(snowmen, [](const engine::Handle<NpcIdentityOnline>& h) { return !Living(h.Get()); });
  if (snowmanPrefab.empty()) return;
  if (currentPhase.Value() != snowmanPhase) {
    if (!snowmen.empty()) RemoveSnowmen();
    return;
  }
  const int64_t slot = EventSchedule::SlotIndexAt(now, 0, snowmanIntervalHours);
  // A slot that falls in the restart window is served on the first tick after it.
  if (slot == lastSnowSlot || IsCloseToDailyRestart(now)) return;
  // Noted before anything is placed, so a slot counts as served even if no snowman could be
  // spawned, and the attempt is not repeated every second.
  lastSnowSlot = slot;
  RemoveSnowmen();
  std::vector<MapId> candidates = Maps();
  std::vector<std::string> placed;
  // Each map leaves the candidates once drawn, whether or not the spawn worked, so no map gets two
  // snowmen. With a count of 5 and 3 maps, at most 3 appear.
  for (int i = 0; i < snowmanCount && !candidates.empty(); ++i) {
    const auto pick = static_cast<size_t>(world().random().Range(0, static_cast<int>(candidates.size())));
    const MapId map = candidates[pick];
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    if (NpcIdentityOnline* npc = SpawnShip(snowmanPrefab, map, EventWaterPoint(map, ShipPad, world().random()))) {
      snowmen.emplace_back(npc);
      placed.push_back(map.Label());
    }
  }
  // The draw order is random; sorting gives the log and the announcement a steady reading order.
  std::sort(placed.begin(), placed.end());
  std::string joined;
  for (const auto& m : placed) joined += (joined.empty() ? "" : ", ") + m;
  engine::Log::Info("[Winter] kardan adam: {}", joined);
  if (announce && !placed.empty()) {
    std::string name = NpcNameOf(snowmanPrefab);
    if (name.empty()) name = "Snowman";
    RpcAnnounce(util::Format(L("WINTER_SNOWMAN_SPAWNED", "Kış Etkinliği! {0} görüldü: {1}"), name, joined));
  }
}

// Ships are despawned while the containers still hold them, and cleared afterwards. Kill counts go
// too, so kills from one phase do not help to call the next phase's admiral.
void WinterEventManager::RemovePhaseShips() {
  miniShips.ForEach([this](const engine::Handle<NpcIdentityOnline>& h) { DespawnShip(h.Get()); });
  for (const auto& [map, h] : admirals) DespawnShip(h.Get());
  miniShips.Clear();
  miniSet.clear();
  admirals.clear();
  killCounts.clear();
}

void WinterEventManager::RemoveSnowmen() {
  for (const auto& h : snowmen) DespawnShip(h.Get());
  snowmen.clear();
}

// Returns null when there is no prefab, nothing could be made or the object has no NPC identity,
// so callers must check before storing a handle.
NpcIdentityOnline* WinterEventManager::SpawnShip(const std::string& prefab, MapId map, engine::Vec3 at) {
  if (prefab.empty()) return nullptr;
  engine::GameObject* g = world().Instantiate(prefab);
  if (!g) return nullptr;
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(prefab);
  g->transform().SetPosition(at);
  // Marked as an NPC before Spawn, so the ship never enters the world as one that takes player
  // input.
  if (auto* mover = g->GetComponent<ShipMovement>()) {
    mover->acceptPlayerInput = false;
    mover->isNpc = true;
  }
  auto* npc = g->GetComponent<NpcIdentityOnline>();
  if (npc) npc->sourcePrefab = prefab;
  net::NetworkServer::For(world()).Spawn(g);
  if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(map.number, map.layer);
  return npc;
}

// Accepts null and destroyed ships, so the removal loops can pass handles straight in. A ship
// still afloat pays those who damaged it their part before it goes; a sunk one skips that step.
void WinterEventManager::DespawnShip(NpcIdentityOnline* ship) {
  if (!ship || ship->Destroyed()) return;
  if (ship->currentHp > 0) ship->ServerPayPartialSharedRewardsBeforeDespawn();
  net::NetworkServer::For(world()).Destroy(&ship->gameObject());
}

// Gives an empty name when the ship table is not installed, the prefab is empty or it has no
// entry; callers choose their own fallback.
std::string WinterEventManager::NpcNameOf(const std::string& prefab) {
  const auto* kinds = InstalledTable<NpcShipKinds>::Current();
  const auto* kind = kinds && !prefab.empty() ? kinds->Find(prefab) : nullptr;
  return kind ? kind->name : std::string();
}

// Sorts out what the ship was and updates the matching bookkeeping. A death for the restart still
// clears the ship from the lists but earns nothing: no cookies, no piece and no step toward an
// admiral.
void WinterEventManager::OnNpcDied(NpcIdentityOnline& ship, engine::GameObject* killer, bool forRestart) {
  if (!eventActive.Value()) return;
  const MapId map = MapOf(ship);
  const engine::Handle<NpcIdentityOnline> handle(&ship);
  // 1. The cookie pool, shared by damage.
  if (!forRestart && IsWinterNpcName(ship.npcName.Value())) {
    const int64_t pool = util::EqualsOrdinalIgnoreCase(ship.npcName.Value(), bigCookieNpcName) ? cookiesBigNpc : cookiesOtherNpc;
    if (auto it = npcDamage.find(handle); pool > 0 && it != npcDamage.end() && !it->second.empty()) {
      // Both lists share one index. A dealer who has left stays in as null, so that damage still
      // counts in the total and the share goes unpaid instead of enlarging the others'.
      std::vector<engine::GameObject*> dealers;
      std::vector<int64_t> damage;
      for (const auto& [player, dealt] : it->second) {
        dealers.push_back(player.Get());
        damage.push_back(dealt);
      }
      const std::vector<int64_t> shares = SharePool(pool, damage);
      for (size_t i = 0; i < dealers.size(); ++i)
        if (dealers[i] && shares[i] > 0) AddCookies(dealers[i], shares[i], true);
    }
  }
  // 2. Its damage record goes.
  npcDamage.erase(handle);
  // 3. A snowman of the wave: the shot that sank it earns the snowman piece.
  if (auto it = std::find(snowmen.begin(), snowmen.end(), handle); it != snowmen.end()) {
    // Erased before the piece is considered, so even a snowman lost to a restart or without a
    // killer leaves the wave.
    snowmen.erase(it);
    if (!forRestart && killer)
      ServerGivePiece(killer, PieceSnowman, L("WINTER_PIECE_SNOWMAN", "Kardan Adam'a son vuruşu yaptın!"));
    return;
  }
  // 4. The map's admiral.
  if (auto it = admirals.find(map); it != admirals.end() && it->second == handle) {
    // Freeing the map's entry lets the next full count of kills call another admiral.
    admirals.erase(it);
    return;
  }
  // 5. A mini ship counts toward the map's admiral.
  if (miniSet.erase(handle) == 0 || forRestart) return;
  const PhaseNpcs* phase = CurrentPhaseDef();
  if (!phase || phase->admiralPrefab.empty()) return;
  // With killsForAdmiral at 10, the tenth kill calls the admiral and the count returns to 0. If
  // one is still alive, the count is held at 10, so the first mini ship sunk after its end calls
  // the next.
  int count = killCounts[map] + 1;
  if (count >= phase->killsForAdmiral) {
    const auto it = admirals.find(map);
    if (it == admirals.end() || !Living(it->second.Get())) {
      count = 0;
      SpawnAdmiral(*phase, map, ship.transform().position());
    }
  }
  killCounts[map] = std::min(count, phase->killsForAdmiral);
}

// Places the admiral near the wreck of the ship whose sinking called it, and records it per map so
// that a second one is not called while it lives.
void WinterEventManager::SpawnAdmiral(const PhaseNpcs& phase, MapId map, engine::Vec3 wreck) {
  float x = 0, y = 0;
  // Draws from the square until the point falls inside the unit circle, which spreads points
  // evenly over the disc. (0.9, 0.9) gives 1.62 and is drawn again; (0.6, 0.5) gives 0.61, is kept
  // and scaled to at most 5 units.
  do {
    x = world().random().Range(-1.0f, 1.0f);
    y = world().random().Range(-1.0f, 1.0f);
  } while (x * x + y * y > 1.0f);
  // The drawn point may lie on land, so the ship is put on the nearest water instead.
  const engine::Vec2 at = WorldBlocker::GetNearestWater({wreck.x + x * 5, wreck.y + y * 5});
  NpcIdentityOnline* npc = SpawnShip(phase.admiralPrefab, map, {at.x, at.y, 0});
  if (!npc) return;
  admirals[map] = engine::Handle<NpcIdentityOnline>(npc);
  engine::Log::Info("[Winter] {} çıktı: {}", npc->npcName.Value(), map.Label());
  if (announce)
    RpcAnnounce(util::Format(L("WINTER_ADMIRAL_SPAWNED", "Kış Etkinliği! {0} görüldü: {1}"), npc->npcName.Value(), map.Label()));
}

// ---- cookies ----

std::vector<int64_t> WinterEventManager::SharePool(int64_t pool, const std::vector<int64_t>& damage) {
  // Shares follow damage, with at least 1 for anyone who dealt any. A pool of 10 over damage 996,
  // 2 and 2 gives 10, 1 and 1, so the sum can exceed the pool. Entries of 0 or less get nothing,
  // and the result keeps the order of the input.
  std::vector<int64_t> out(damage.size(), 0);
  double total = 0;
  for (int64_t d : damage) total += static_cast<double>(std::max<int64_t>(0, d));
  // Nobody dealt damage: this also keeps the division below away from zero.
  if (total < 1) return out;
  for (size_t i = 0; i < damage.size(); ++i)
    if (damage[i] >= 1)
      out[i] = std::max<int64_t>(1, util::RoundToLong(static_cast<double>(pool) * static_cast<double>(damage[i]) / total));
  return out;
}

// Only buffers: the amount reaches the record at the next LoadPlayer of that account or at the
// periodic flush. This keeps frequent small earnings from each causing a save.
void WinterEventManager::AddCookies(const engine::GameObject* player, int64_t amount, bool notify) {
  if (!RequireServer(*this, kClass, "AddCookies")) return;
  const int account = AccountOf(player);
  if (!eventActive.Value() || amount < 1 || account < 1) return;
  PendingCookies& p = pendingCookies[account];
  // Replaced at each earning, so after a player's ship object changes, the flush reports to the
  // latest one.
  p.player = engine::Handle<engine::GameObject>(const_cast<engine::GameObject*>(player));
  p.amount = p.amount > INT64_MAX - amount ? INT64_MAX : p.amount + amount;
  // Per-hit cookies pass false here, which spares the player a message for every shot.
  if (notify) {
    static const util::NumberCulture dotted{",", "."};
    Message(player, util::Format(L("WINTER_COOKIES_GOT", "+{0} Kurabiye Adam"), util::ToText(amount, "#,0", dotted)));
  }
}

void WinterEventManager::FlushAllCookies() {
  if (!RequireServer(*this, kClass, "FlushAllCookies")) return;
  // Damage records normally go with the ship's death; this drops those of ships that vanished
  // without one, which would otherwise pile up.
  std::erase_if(npcDamage, [](const auto& e) { return e.first.Get() == nullptr || e.first->Destroyed(); });
  if (pendingCookies.empty()) return;
  // The accounts are copied first because LoadPlayer erases entries from pendingCookies, which
  // would break a loop running over the map itself.
  std::vector<int> accounts;
  accounts.reserve(pendingCookies.size());
  for (const auto& [account, p] : pendingCookies) accounts.push_back(account);
  for (int account : accounts) {
    auto it = pendingCookies.find(account);
    if (it == pendingCookies.end()) continue;
    // Copied before LoadPlayer erases the entry that holds it. If the player has left meanwhile,
    // the cookies are saved all the same and just not sent.
    const engine::Handle<engine::GameObject> player = it->second.player;
    const PlayerState s = LoadPlayer(account);  // merges and saves the buffered amount
    if (auto* g = player.Get()) SendState(g, s);
  }
}

void WinterEventManager::Message(const engine::GameObject* player, const std::string& text) {
  if (auto* conn = ConnectionOf(player)) TargetMessage(conn, text);
}

void WinterEventManager::OnNpcDamaged(NpcIdentityOnline& ship, engine::GameObject* attacker, int32_t hpBefore) {
  if (!eventActive.Value() || !attacker || !IsWinterNpcName(ship.npcName.Value())) return;
  // The event carries the hit points from before the hit, so the damage is the difference: 300
  // before and 120 now makes 180. It adds up per ship and attacker until OnNpcDied shares out the
  // pool.
  const int64_t dealt = static_cast<int64_t>(hpBefore) - ship.currentHp.Value();
  if (dealt > 0) npcDamage[engine::Handle<NpcIdentityOnline>(&ship)][engine::Handle<engine::GameObject>(attacker)] += dealt;
  // Paid per hit whatever the damage, and separate from the pool shared when the ship sinks.
  if (cookiesPerHit > 0) AddCookies(attacker, cookiesPerHit, false);
}

void WinterEventManager::OnMonsterKilled(MonsterIdentityOnline& monster, engine::GameObject* killer,
                                         const std::vector<engine::GameObject*>& dealers) {
  if (!eventActive.Value() || cookiesIceFloe < 1 || iceFloePrefab.empty() || monster.sourcePrefab != iceFloePrefab) return;
  std::vector<int> rolled;
  // Skips missing players and those without an account, so neither takes up a roll.
  const auto roll = [&](engine::GameObject* p) {
    const int account = AccountOf(p);
    if (!p || account < 1 || std::find(rolled.begin(), rolled.end(), account) != rolled.end()) return;
    rolled.push_back(account);  // one roll per account
    if (world().random().ValueDouble() < iceFloeCookieChance) AddCookies(p, cookiesIceFloe, true);
  };
  for (engine::GameObject* p : dealers) roll(p);
  // The killer is usually among the dealers and has then rolled already; this catches one who is
  // not.
  if (killer && std::find(dealers.begin(), dealers.end(), killer) == dealers.end()) roll(killer);
}

void WinterEventManager::OnChestOpened(ChestOnline&, net::NetworkIdentity& opener, const std::string& chestId) {
  if (!eventActive.Value() || !util::EqualsOrdinalIgnoreCase(chestId, ChestId)) return;
  // The piece roll below draws a fresh number, so one chest may give both cookies and a piece, or
  // neither.
  if (world().random().ValueDouble() < chestCookieChance) AddCookies(opener.Owner(), cookiesChest, true);
  // The chest piece rolls on its own.
  if (world().random().ValueDouble() < chestPieceChance)
    ServerGivePiece(opener.Owner(), PieceChest, L("WINTER_PIECE_CHEST", "Kış Sandığı'ndan yapboz parçası çıktı!"));
}

void WinterEventManager::OnGlitterCollected(GlitterPickupOnline& glitter, net::NetworkIdentity& collector) {
  // A gift box is carried, not rolled for cookies.
  if (GiftOnGlitterCollected(glitter, &collector)) return;
  if (!eventActive.Value() || cookiesGlitter < 1) return;
  // Only glitter laid by a spawner carrying the winter key pays. Glitter without a spawner, or
  // whose spawner is gone, gives no cookies.
  const auto* spawner = glitter.ownerSpawner.Get();
  if (!spawner || !util::EqualsOrdinalIgnoreCase(spawner->eventKey, EventKey)) return;
  if (world().random().ValueDouble() < glitterCookieChance) AddCookies(collector.Owner(), cookiesGlitter, true);
}

// ---- quests ----

std::vector<std::string> PickWinterQuests(const std::vector<const QuestDefinition*>& quests, int day, int64_t runId,
                                          int perDay, bool winterNpcToday) {
  // The choice depends on nothing but the quests, day, run, count and the NPC flag. A server
  // restarted on the same day therefore offers the same quests again instead of a new draw.
  std::vector<const QuestDefinition*> c;
  for (const QuestDefinition* q : quests) {
    if (!q || !util::EqualsOrdinalIgnoreCase(q->raidEvent, "winter")) continue;
    // A quest to damage any winter NPC could not be finished on a day when none sails, so it is
    // left out.
    if (!winterNpcToday &&
        std::any_of(q->goals.begin(), q->goals.end(), [](const QuestGoal& g) {
          return g.goalType == QuestGoalType::DamageNPC && g.targetName == WinterEventManager::AnyWinterNpcTarget;
        }))
      continue;
    c.push_back(q);
  }
  // The shuffle works on positions, so the starting order must not depend on how the database
  // lists its quests.
  std::sort(c.begin(), c.end(), [](const QuestDefinition* a, const QuestDefinition* b) { return a->questId < b->questId; });
  // Folds the 64-bit run id into 32 bits so that both halves matter; the unsigned arithmetic may
  // wrap without harm. A run id of 0x100000002 folds to 3, and on day 1 the seed is 7919 + 93 =
  // 8012.
  const auto h = static_cast<uint32_t>(static_cast<uint64_t>(runId)) ^ static_cast<uint32_t>(static_cast<uint64_t>(runId) >> 32);
  const uint32_t seed = static_cast<uint32_t>(day) * 7919u + h * 31u;
  std::mt19937 rng(seed);
  // A Fisher-Yates shuffle from the back. The old value of `i` is tested before it drops, so four
  // quests give i = 3, 2, 1, and a list of none or one skips the loop.
  for (size_t i = c.size(); i-- > 1;) {
    std::uniform_int_distribution<size_t> pick(0, i);
    std::swap(c[i], c[pick(rng)]);
  }
  std::vector<std::string> taken;
  std::vector<QuestGoalType> kinds;
  std::vector<bool> used(c.size(), false);
  // The first pass takes at most one quest per kind of goal, judged by the first goal; a quest
  // without goals counts as KillNPC.
  for (size_t i = 0; i < c.size() && static_cast<int>(taken.size()) < perDay; ++i) {
    const QuestGoalType kind = c[i]->goals.empty() ? QuestGoalType::KillNPC : c[i]->goals.front().goalType;
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) continue;
    kinds.push_back(kind);
    taken.push_back(c[i]->questId);
    used[i] = true;
  }
  // Fills the places left over in shuffled order. With three a day and kinds A, A, B, the first
  // pass takes one A and the B, and this one adds the second A.
  for (size_t i = 0; i < c.size() && static_cast<int>(taken.size()) < perDay; ++i)
    if (!used[i]) taken.push_back(c[i]->questId);
  return taken;
}

// Publishes the day's ids joined by ";", the form IsQuestOpen splits again. Without a quest
// database the list is empty and no winter quest is open.
void WinterEventManager::PickQuests(int day) {
  if (!RequireServer(*this, kClass, "PickQuests")) return;
  std::vector<const QuestDefinition*> all;
  if (const auto* db = world().GetSingleton<QuestDatabase>())
    for (const auto& q : db->allQuests) all.push_back(q.get());
  const PhaseNpcs* phase = CurrentPhaseDef();
  // Either kind of phase ship is enough for a winter NPC to be about; snowmen count only in their
  // own phase.
  const bool phaseShips = phase && (!phase->miniShipPrefab.empty() || !phase->admiralPrefab.empty());
  const bool snowmen = !snowmanPrefab.empty() && currentPhase.Value() == snowmanPhase;
  std::string ids;
  for (const auto& id : PickWinterQuests(all, day, runId.Value(), questsPerDay, phaseShips || snowmen))
    ids += (ids.empty() ? "" : ";") + id;
  todaysQuestIds = ids;
  engine::Log::Info("[Winter] gün {} görevleri: {}", day + 1, ids);
}

// ---- client calls ----

void WinterEventManager::TargetMessageBody(net::NetworkConnection*, std::string text) {
  ViewEvent<ShortNotice>::Raise(world(), {std::move(text)});
}

void WinterEventManager::RpcAnnounceBody(std::string message) {
  // A server without a client of its own has nobody to show the notice to; one that is also a
  // client goes on.
  if (isServer() && !isClient()) return;
  ViewEvent<ShortNotice>::Raise(world(), {std::move(message)});
}

// ---- the gift round's file ----

std::string WinterEventManager::GiftRoundText(int64_t round, const std::vector<GiftScore>& scores) {
  // The round number stands on the first line, then one "bracket;account;score;name" line per
  // player, such as "0;17;250;Ada". Line breaks in a name become spaces, as they would split the
  // record; the name comes last so that a ";" in it does no harm.
  std::string out = std::to_string(round) + "\n";
  for (const GiftScore& g : scores) {
    std::string name = g.name;
    std::replace(name.begin(), name.end(), '\n', ' ');
    std::replace(name.begin(), name.end(), '\r', ' ');
    out += std::to_string(g.bracket) + ";" + std::to_string(g.accountId) + ";" + std::to_string(g.score) + ";" + name + "\n";
  }
  return out;
}

void WinterEventManager::ParseGiftRound(std::string_view text, int64_t& round, std::vector<GiftScore>& scores) {
  // INT64_MIN with no scores means "no round read". It stays that way when the first line is not a
  // number, and the other lines are then not looked at.
  round = INT64_MIN;
  scores.clear();
  const auto lines = util::Split(text, '\n');
  if (lines.empty()) return;
  const auto first = util::ParseLong(util::Trim(lines[0]));
  if (!first) return;
  round = *first;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // At most four parts: a name may hold ";".
    std::vector<std::string_view> parts;
    // Cuts off three fields and leaves the rest whole: "0;17;250;A;B" gives 0, 17, 250 and the
    // name "A;B". "0;17;250" stops early with three parts and is accepted with an empty name.
    while (parts.size() < 3) {
      const size_t cut = line.find(';');
      if (cut == std::string_view::npos) break;
      parts.push_back(line.substr(0, cut));
      line.remove_prefix(cut + 1);
    }
    parts.push_back(line);
    if (parts.size() < 3) continue;
    const auto bracket = util::ParseInt(parts[0]);
    const auto account = util::ParseInt(parts[1]);
    const auto score = util::ParseLong(parts[2]);
    // A faulty line is dropped by itself and the others still count. The bracket must be in range
    // here, so later code can rely on it.
    if (!bracket || *bracket < 0 || *bracket >= GiftBracketCount || !account || *account < 1 || !score) continue;
    scores.push_back({*bracket, *account, *score, parts.size() > 3 ? std::string(parts[3]) : std::string()});
  }
}

// The fields are reset first, so a missing or unreadable file leaves no round and no scores rather
// than those held before.
void WinterEventManager::ReadGiftRound() {
  giftRound = INT64_MIN;
  giftScores.clear();
  const std::string path = (world().persistentDataPath() / SaveDir / GiftFile).string();
  try {
    if (const auto readPath = AtomicFileUtility::ResolveReadPath(path)) {
      const auto text = engine::ReadFileText(*readPath);
      // A file that was found but cannot be read is raised as an error, so it ends in the same
      // warning as other failures instead of passing for an absent one.
      if (!text) throw std::runtime_error(*readPath + " açılamadı");
      ParseGiftRound(*text, giftRound, giftScores);
    }
  } catch (const std::exception& e) {
    engine::Log::Warning("[Winter] hediye paketi kaydı okunamadı: {}", e.what());
  }
}

}  // namespace tdw
