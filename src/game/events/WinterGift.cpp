// The winter event's gift boxes and gift rounds on the server: one box per level bracket
// drifting on the bracket's maps, carried for points by the minute, and rounds of 12 hours
// whose best ten of each bracket win a puzzle piece, told at once or at the next login.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/StaffQuery.h"
#include "game/events/WinterEventManager.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/LootTables.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/login_bonus/GameDayRestartTime.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Runs a small state machine per level bracket: a box is either on the map (giftOnMap) or carried
// (giftHolders with giftHolderAcc), and GiftHoldStep places a new one when neither holds. GiftTick
// drives it, closing a finished round first and then paying or dropping carriers while the event
// is on. Points from whole minutes and from the started minute at the end of a carry meet in
// AddGiftScore, which saves the round after each payment. When the round number changes, the
// scores are ranked, pieces are awarded, and the list is cleared for the next round.
// GiftOnStartServer has to run before the first tick, because it loads the saved round and
// installs the pick-up check.
constexpr const char* kClass = "WinterEventManager";
// Midnight UTC of 1 January 2000 in Unix seconds, the zero point for counting rounds.
constexpr int64_t kUnix2000 = 946'684'800;
constexpr int64_t kRoundSeconds = 12 * 3600;
constexpr double kGiftTickSeconds = 0.5;
constexpr int kSnapRings = 6;
constexpr float kGiftPickupRadius = 1.0f;

// Rounds toward minus infinity, where plain division would round toward zero. With b = 43200, a =
// -1 gives -1 instead of 0, so the second before the zero point belongs to the round before it.
// Expects b to be positive.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int64_t UnixSeconds(util::SysTime t) {
  return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

uint32_t NetIdOf(const engine::GameObject* g) {
  const auto* identity = g ? g->GetComponent<net::NetworkIdentity>() : nullptr;
  return identity ? identity->netId() : 0;
}

}  // namespace

// Builds the box from the ordinary glitter prefab and gives it its own name and prefab id. If the
// base prefab can't be instantiated, the builder hands on the null, which SpawnGift checks for.
void WinterEventManager::InstallGiftTemplate(engine::World& world) {
  world.RegisterPrefab(kGiftPrefabName, [](engine::World& w) -> engine::GameObject* {
    engine::GameObject* g = w.Instantiate(GlitterPickupOnline::kPrefabName);
    if (!g) return nullptr;
    g->SetName(kGiftPrefabName);
    if (auto* id = g->GetComponent<net::NetworkIdentity>()) id->SetPrefabId(kGiftPrefabName);
    // A box is sailed over rather than brushed: a ship's width catches it.
    if (auto* pickup = g->GetComponent<GlitterPickupOnline>()) pickup->pickupRadius = kGiftPickupRadius;
    return g;
  });
}

// ---- brackets ----

int WinterEventManager::GiftBracketOfLevel(int level) {
  if (level <= GiftBrackets[0].upper) return 0;
  if (level <= GiftBrackets[1].upper) return 1;
  return 2;
}

// A missing player or level component counts as level 1, which keeps the bracket lookup usable.
int WinterEventManager::LevelOfPlayer(const engine::GameObject* player) {
  const auto* level = player ? player->GetComponent<PlayerLevelOnline>() : nullptr;
  return level ? level->currentLevel.Value() : 1;
}

WinterEventManager::GiftBracket WinterEventManager::GiftBracketBounds(int bracket) {
  return GiftBrackets[std::clamp(bracket, 0, GiftBracketCount - 1)];
}

uint32_t WinterEventManager::GiftHolderNetId(int bracket) const {
  if (bracket == 0) return giftHolder0.Value();
  if (bracket == 1) return giftHolder1.Value();
  return giftHolder2.Value();
}

// Assigns the synced field only when the value differs, so repeated clears with 0 cause no write.
void WinterEventManager::SetGiftHolderSync(int bracket, uint32_t netId) {
  auto& field = bracket == 0 ? giftHolder0 : bracket == 1 ? giftHolder1 : giftHolder2;
  if (field.Value() != netId) field = netId;
}

// Returns -1 for glitter that isn't one of the event's boxes. The null check has to come first,
// since an empty slot in giftOnMap could otherwise match a null pointer.
int WinterEventManager::GiftBracketOfGlitter(const GlitterPickupOnline* glitter) const {
  if (!glitter) return -1;
  for (int b = 0; b < GiftBracketCount; ++b)
    if (giftOnMap[b].Get() == glitter) return b;
  return -1;
}

// Account 0 marks a bracket without a carrier, so it is tested before the handle is compared.
bool WinterEventManager::IsHoldingGift(const engine::GameObject* player) const {
  if (!player) return false;
  for (int b = 0; b < GiftBracketCount; ++b)
    if (giftHolderAcc[b] != 0 && giftHolders[b].Get() == player) return true;
  return false;
}

// ---- picking up ----

bool WinterEventManager::GiftCanCollect(GlitterPickupOnline& glitter, net::NetworkIdentity& player) {
  const int b = GiftBracketOfGlitter(&glitter);
  if (b < 0) return true;
  if (!eventActive.Value()) return false;
  const engine::GameObject* p = player.Owner();
  if (!p || p->Destroyed() || AccountOf(p) < 1 || IsHoldingGift(p)) return false;
  return GiftBracketOfLevel(LevelOfPlayer(p)) == b;
}

// Returns false when the pickup isn't an event box, and true when it was one, even if nobody ends
// up carrying it.
bool WinterEventManager::GiftOnGlitterCollected(GlitterPickupOnline& glitter, net::NetworkIdentity* collector) {
  const int b = GiftBracketOfGlitter(&glitter);
  if (b < 0) return false;
  // The slot is emptied before the checks below. If there is no collector or the event is off, the
  // bracket has neither box nor carrier, and GiftHoldStep fills it again while the event runs.
  giftOnMap[b] = {};
  engine::GameObject* p = collector ? collector->Owner() : nullptr;
  if (!p || !eventActive.Value()) return true;
  giftHolders[b] = engine::Handle<engine::GameObject>(p);
  // The account is kept beside the ship handle, so the carry can still be paid after the ship is
  // gone. A value other than 0 also marks the bracket as carried.
  giftHolderAcc[b] = AccountOf(p);
  giftHoldStart[b] = world().time().unscaledTime;
  // Counts whole minutes already paid in this carry. It starts again from 0 together with
  // giftHoldStart, since both payment methods work out what is due from the two.
  giftMinutesPaid[b] = 0;
  SetGiftHolderSync(b, collector->netId());
  if (auto* conn = collector->connectionToClient()) TargetGiftText(conn, 0, giftPointsPerMinute);
  GiftSendInfo(p);
  const GiftBracket r = GiftBrackets[b];
  engine::Log::Info("[Winter] hediye paketi ({}-{}) alındı: hesap {}", r.lower, r.upper, giftHolderAcc[b]);
  return true;
}

// ---- placing ----

engine::Vec2 WinterEventManager::GiftSnapToFreeNode(engine::Vec2 point) { return FreeLatticeNodeNear(point, kSnapRings); }

// Places one box on a random map of the bracket. An early return leaves giftOnMap without a new
// box, so GiftHoldStep tries again on its next pass.
void WinterEventManager::SpawnGift(int bracket) {
  if (!RequireServer(*this, kClass, "SpawnGift")) return;
  if (bracket < 0 || bracket >= GiftBracketCount || giftGlitterPrefab.empty() || !giftGlitterDef) return;
  const GiftBracket r = GiftBrackets[bracket];
  auto& random = world().random();
  // The upper bound of Range is exclusive, hence the + 1. The layer comes out as 1 or 2, the same
  // two that GiftHolderOutOfBracket accepts.
  const MapId map{random.Range(r.lower, r.upper + 1), random.Range(1, 3)};
  engine::Vec3 at = EventWaterPoint(map, ShipPad, random);
  if (IsoSeaGrid::Enabled(world())) {
    // With the sea grid on, the random point is moved to a free node near it, searched within
    // kSnapRings rings.
    const engine::Vec2 node = GiftSnapToFreeNode({at.x, at.y});
    at = {node.x, node.y, 0};
  }
  engine::GameObject* g = world().Instantiate(giftGlitterPrefab);
  if (!g) return;
  // The prefab id is filled in only when empty, and before Spawn, so the object already has it
  // when it goes onto the network.
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(giftGlitterPrefab);
  g->transform().SetPosition(at);
  auto* pickup = g->GetComponent<GlitterPickupOnline>();
  if (pickup) {
    pickup->definition = giftGlitterDef;
    pickup->glitterId = giftGlitterDef->glitterId;
    pickup->noSpawner = true;
    // Collecting a box only raises the collected event: no loot, no notices, no spawner.
    pickup->quietPickup = true;
  }
  net::NetworkServer::For(world()).Spawn(g);
  if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(map.number, map.layer);
  giftOnMap[bracket] = engine::Handle<GlitterPickupOnline>(pickup);
  engine::Log::Info("[Winter] hediye paketi ({}-{}) → {}/{}", r.lower, r.upper, map.number, map.layer);
}

// ---- holding, dropping, scoring ----

bool WinterEventManager::GiftHolderOutOfBracket(int bracket, const engine::GameObject* holder) {
  const auto* loc = holder ? holder->GetComponent<MapLocationOnline>() : nullptr;
  if (!loc) return false;
  const GiftBracket r = GiftBracketBounds(bracket);
  const int n = loc->mapNumber, l = loc->mapLayer;
  return !(MapRulesOnline::IsGridMap(n) && n >= r.lower && n <= r.upper && (l == 1 || l == 2));
}

// Ends a carry and replaces the box. textKind 1 stands for a carrier that died or lost its
// connection, 2 for one that left the bracket's maps. oldHolder may be null, in which case the
// points are still booked but no text is sent.
void WinterEventManager::DropGift(int bracket, engine::GameObject* oldHolder, int textKind) {
  if (!RequireServer(*this, kClass, "DropGift")) return;
  if (bracket < 0 || bracket >= GiftBracketCount) return;
  // Must come before the fields are cleared: the payment needs the account, the start time and the
  // minutes paid, and is refused once the account is 0.
  PayPartialMinute(bracket, oldHolder);
  giftHolders[bracket] = {};
  giftHolderAcc[bracket] = 0;
  giftMinutesPaid[bracket] = 0;
  SetGiftHolderSync(bracket, 0);
  if (auto* conn = ConnectionOf(oldHolder)) TargetGiftText(conn, textKind, bracket);
  const GiftBracket r = GiftBrackets[bracket];
  if (textKind == 2) engine::Log::Info("[Winter] hediye paketi ({}-{}) grubun dışına çıkıldığı için düştü", r.lower, r.upper);
  // A new box at once, somewhere on the bracket's maps rather than where this one fell.
  SpawnGift(bracket);
}

// Pays the started minute at the end of a carry, rounded down. At 10 points a minute, 150 seconds
// held with 2 minutes paid leave 30 seconds, so 5 points. It doesn't record what it paid, so
// callers must clear the carry right afterwards or the same seconds would count twice.
void WinterEventManager::PayPartialMinute(int bracket, engine::GameObject* holder) {
  if (bracket < 0 || bracket >= GiftBracketCount || giftHolderAcc[bracket] == 0) return;
  const float seconds = static_cast<float>(world().time().unscaledTime - giftHoldStart[bracket] -
                                           static_cast<double>(giftMinutesPaid[bracket]) * 60.0);
  const float raw = std::floor(seconds * static_cast<float>(giftPointsPerMinute) / 60.0f);
  // Caps the part payment one point below a full minute, as whole minutes are paid by
  // GiftHoldStep. At 10 points a minute the most is 9; at 1 or 0 nothing is paid here. The lower
  // clamp turns a negative result into 0.
  const int points = static_cast<int>(std::clamp(raw, 0.0f, static_cast<float>(std::max(0, giftPointsPerMinute - 1))));
  if (points > 0) AddGiftScore(bracket, holder, points);
}

WinterEventManager::GiftScore* WinterEventManager::FindGiftScore(int bracket, int accountId) {
  for (GiftScore& g : giftScores)
    if (g.bracket == bracket && g.accountId == accountId) return &g;
  return nullptr;
}

// Books points under the bracket of the box, not of the carrier's present level, so levelling up
// during a carry doesn't move them. Must be called while giftHolderAcc is still set. A null or
// destroyed holder still scores, without a name update or client message.
void WinterEventManager::AddGiftScore(int bracket, engine::GameObject* holder, int points) {
  if (!RequireServer(*this, kClass, "AddGiftScore")) return;
  if (points < 1 || bracket < 0 || bracket >= GiftBracketCount || giftHolderAcc[bracket] == 0) return;
  // The account of the pick-up: points reach it also when its ship is already gone.
  const int account = giftHolderAcc[bracket];
  GiftScore* entry = FindGiftScore(bracket, account);
  if (!entry) {
    giftScores.push_back({bracket, account, 0, ""});
    // Taken from the vector after push_back, which may move the entries to new memory.
    entry = &giftScores.back();
  }
  // Stops at INT64_MAX instead of overflowing; the test subtracts first so that it can't overflow
  // itself.
  entry->score = entry->score > INT64_MAX - points ? INT64_MAX : entry->score + points;
  if (holder && !holder->Destroyed())
    if (const auto* profile = holder->GetComponent<PlayerShipProfileOnline>())
      if (const std::string& name = profile->playerName.Value(); !util::Trim(name).empty()) entry->name = name;
  // Saved at each payment, so a server that goes down loses no points already written.
  WriteGiftRound();
  if (holder && !holder->Destroyed()) {
    RpcGiftPoints(NetIdOf(holder), points);
    GiftSendInfo(holder);
  }
}

// Clears boxes and carriers of all brackets without placing new ones. Carriers get their started
// minute first; the round's scores stay and are still ranked when the round ends.
void WinterEventManager::GiftRemoveAll() {
  if (!RequireServer(*this, kClass, "GiftRemoveAll")) return;
  auto& server = net::NetworkServer::For(world());
  for (int b = 0; b < GiftBracketCount; ++b) {
    if (auto* box = giftOnMap[b].Get(); box && !box->Destroyed()) server.Destroy(&box->gameObject());
    giftOnMap[b] = {};
    engine::GameObject* holder = giftHolders[b].Get();
    PayPartialMinute(b, holder && !holder->Destroyed() ? holder : nullptr);
    giftHolders[b] = {};
    giftHolderAcc[b] = 0;
    giftMinutesPaid[b] = 0;
    SetGiftHolderSync(b, 0);
  }
}

void WinterEventManager::GiftTick() {
  if (!isServer()) return;
  const double now = world().time().unscaledTime;
  if (now < nextGiftTick) return;
  // Set from the current time, so a long pause leads to one pass and not to a burst of missed
  // ones.
  nextGiftTick = now + kGiftTickSeconds;
  // Rounds go on while the event is off, so points already earned still lead to awards. Running
  // before the hold step means that a minute paid in the tick of a round change counts for the new
  // round.
  GiftRoundStep(world().utc().Now());
  if (eventActive.Value()) GiftHoldStep();
}

// Handles each bracket in one of three ways: drop the box of a lost carrier, pay one that is still
// valid, or place a box where there is neither carrier nor box.
void WinterEventManager::GiftHoldStep() {
  const double now = world().time().unscaledTime;
  for (int b = 0; b < GiftBracketCount; ++b) {
    if (giftHolderAcc[b] != 0) {
      engine::GameObject* carrier = giftHolders[b].Get();
      if (carrier && carrier->Destroyed()) carrier = nullptr;
      net::NetworkConnection* conn = ConnectionOf(carrier);
      const auto* stats = carrier ? carrier->GetComponent<PlayerStatsOnline>() : nullptr;
      if (!carrier || !conn || !stats || stats->isDead.Value()) {
        // A dead but connected carrier is passed on and gets the text and its points message.
        // Without a connection null is passed, and the points go to the account alone.
        DropGift(b, conn ? carrier : nullptr, 1);
      } else if (GiftHolderOutOfBracket(b, carrier)) {
        DropGift(b, carrier, 2);
      } else {
        // Whole minutes since the pick-up. After 185 seconds with 1 minute paid this is 3, and the
        // loop makes two payments, so minutes missed during a stall are caught up.
        const int minutes = static_cast<int>((now - giftHoldStart[b]) / 60.0);
        while (giftMinutesPaid[b] < minutes) {
          ++giftMinutesPaid[b];
          AddGiftScore(b, carrier, giftPointsPerMinute);
        }
      }
    } else if (const auto* box = giftOnMap[b].Get(); !box || box->Destroyed()) {
      SpawnGift(b);
    }
  }
}

// ---- rounds ----

double WinterEventManager::RestartOffsetHours() const {
  const auto* restart = world().GetSingleton<GameDayRestartTime>();
  return restart ? restart->RestartHourUtc() + restart->RestartMinuteUtc() / 60.0 : 0.0;
}

int64_t WinterEventManager::GiftRoundAt(util::SysTime utc, double restartOffsetHours) {
  // Rounded to whole seconds, because hours with a fraction may not be exact in a double.
  // GiftRoundEndUtc does the same, so the two agree on the border.
  const auto offset = static_cast<int64_t>(std::llround(restartOffsetHours * 3600.0));
  return FloorDiv(UnixSeconds(utc) - kUnix2000 - offset, kRoundSeconds);
}

// The end is exclusive: it is the first second of the following round. Round 0 with 5.5 hours ends
// at 17:30, where GiftRoundAt already answers 1.
util::SysTime WinterEventManager::GiftRoundEndUtc(int64_t round, double restartOffsetHours) {
  const auto offset = static_cast<int64_t>(std::llround(restartOffsetHours * 3600.0));
  return util::SysTime(std::chrono::seconds(kUnix2000 + (round + 1) * kRoundSeconds + offset));
}

// Packs a result as rank, bracket index, piece flag and piece total: third place in bracket 1 with
// a piece and 7 in total is "3:1:1:7". The fields must stay free of semicolons, which separate
// waiting notices.
std::string WinterEventManager::GiftNoticeText(int rank, int bracket, bool pieceGiven, int pieces) {
  return fmt::format("{}:{}:{}:{}", rank, bracket, pieceGiven ? 1 : 0, pieces);
}

// A failed write is logged and not passed on, so the tick carries on with the scores in memory and
// the next write saves the full list again.
void WinterEventManager::WriteGiftRound() {
  try {
    std::filesystem::create_directories(world().persistentDataPath() / SaveDir);
    AtomicFileUtility::WriteAtomic((world().persistentDataPath() / SaveDir / GiftFile).string(),
                                   GiftRoundText(giftRound, giftScores));
  } catch (const std::exception& e) {
    engine::Log::Warning("[Winter] hediye paketi kaydı yazılamadı: {}", e.what());
  }
}

void WinterEventManager::GiftOnStartServer() {
  ReadGiftRound();
  // The check captures this manager and is registered under it; GiftOnStopServer removes it with
  // the same key.
  GlitterPickupOnline::SetServerCanCollect(
      world(), [this](GlitterPickupOnline& glitter, net::NetworkIdentity& who) { return GiftCanCollect(glitter, who); },
      this);
  const double offset = RestartOffsetHours();
  giftRoundEndUnix = UnixSeconds(GiftRoundEndUtc(GiftRoundAt(world().utc().Now(), offset), offset));
  // A round of the file that is not the current one is finalised by the first tick.
  nextGiftTick = 0;
}

void WinterEventManager::GiftOnStopServer() {
  GlitterPickupOnline::ClearServerCanCollect(world(), this);
  // The points reach the accounts; no client calls go out at the stop. Carriers live in
  // memory only: a server started again places new boxes for nobody.
  for (int b = 0; b < GiftBracketCount; ++b) {
    // Null as the holder books the points but skips the messages to clients.
    PayPartialMinute(b, nullptr);
    giftOnMap[b] = {};
    giftHolders[b] = {};
    giftHolderAcc[b] = 0;
    giftMinutesPaid[b] = 0;
  }
  // Written once more, since the payments above save only when points were due.
  WriteGiftRound();
}

void WinterEventManager::GiftRoundStep(util::SysTime now) {
  const double offset = RestartOffsetHours();
  const int64_t round = GiftRoundAt(now, offset);
  // Compares for any difference, not just a later round, so a moved restart time can also close a
  // round. After a long downtime only the saved round is finalised, and the numbering jumps
  // straight to the current one.
  if (round == giftRound) return;
  // INT64_MIN means that no round is known yet. Finalising has to come before the clear below,
  // because the ranking is read from giftScores.
  if (giftRound != INT64_MIN && !giftScores.empty()) FinalizeGiftRound(giftRound);
  giftRound = round;
  giftScores.clear();
  // Saves the new number with an empty list, so a restart doesn't find the awarded scores and
  // award them again.
  WriteGiftRound();
  giftRoundEndUnix = UnixSeconds(GiftRoundEndUtc(round, offset));
  for (const auto& [id, conn] : net::NetworkServer::For(world()).connections())
    if (const auto* identity = conn ? conn->identity() : nullptr) GiftSendInfo(identity->Owner());
}

// Ranks copies of one bracket's entries, leaving out staff and scores below 1. Ties go to the
// lower account id, which gives a fixed order, so the ranking window, the player's own rank and
// the awards agree for the same scores.
std::vector<WinterEventManager::GiftScore> WinterEventManager::GiftSorted(int bracket) const {
  std::vector<GiftScore> out;
  for (const GiftScore& g : giftScores)
    if (g.bracket == bracket && g.score >= 1 && !StaffQuery::IsStaff(world(), g.accountId)) out.push_back(g);
  std::sort(out.begin(), out.end(), [](const GiftScore& a, const GiftScore& b) {
    return a.score != b.score ? a.score > b.score : a.accountId < b.accountId;
  });
  return out;
}

// Awards the winners of each bracket and logs them on one line. The scores are left in place; both
// callers clear them afterwards.
void WinterEventManager::FinalizeGiftRound(int64_t round) {
  if (!RequireServer(*this, kClass, "FinalizeGiftRound")) return;
  std::string line = fmt::format("[Winter] hediye paketi turu bitti ({}):", round);
  for (int b = 0; b < GiftBracketCount; ++b) {
    const std::vector<GiftScore> ranked = GiftSorted(b);
    // A negative giftTopCount is raised to 0 first, as the cast to size_t would turn it into a
    // huge number.
    const size_t winners = std::min(ranked.size(), static_cast<size_t>(std::max(0, giftTopCount)));
    const GiftBracket r = GiftBrackets[b];
    for (size_t i = 0; i < winners; ++i) {
      const int rank = static_cast<int>(i) + 1;
      AwardGiftPiece(ranked[i].accountId, rank, b);
      line += fmt::format(" [{}-{} #{} hesap {} {}]", r.lower, r.upper, rank, ranked[i].accountId, ranked[i].score);
    }
  }
  engine::Log::Info("{}", line);
}

// Gives a winner its piece and its notice. The notice goes out even when no piece could be given,
// with the flag at 0, so a player with a complete puzzle still learns its rank.
void WinterEventManager::AwardGiftPiece(int accountId, int rank, int bracket) {
  if (!RequireServer(*this, kClass, "AwardGiftPiece")) return;
  if (accountId < 1) return;
  // The record of the last run, also while the event is off: the gift piece, else the lowest
  // missing one, none for a complete puzzle.
  PlayerState s = LoadPlayer(accountId);
  const int piece = MissingPieceFor(s, PieceGift);
  bool given = false;
  if (const auto granted = piece >= 0 ? ServerGrantPiece(accountId, piece) : std::nullopt) {
    // Replaced by the state after the grant, so the total in the notice includes the new piece.
    s = *granted;
    given = true;
    ActivityLog::Event(this, "winter.gift_piece",
                       fmt::format("Hediye paketi ilk 10 (#{}) → yapboz parçası {} (hesap {})", rank, piece + 1, accountId),
                       AuditSeverity::Info, std::nullopt, accountId);
  }
  const std::string notice = GiftNoticeText(rank, bracket, given, s.PieceTotal());
  engine::GameObject* online = FindOnlinePlayer(accountId);
  if (auto* conn = ConnectionOf(online)) {
    TargetGiftWon(conn, notice);
    SendState(online, s);
    return;
  }
  // Waits in the account until its next login.
  const std::string waiting = PlayerSaveUtility::LoadString(accountId, GiftNoticeKey, "");
  // Appended rather than overwritten, so a player who wins several rounds while away finds all the
  // results at the next login.
  PlayerSaveUtility::SaveString(accountId, GiftNoticeKey, waiting.empty() ? notice : waiting + ";" + notice);
  PlayerSaveUtility::Flush(accountId);
}

engine::GameObject* WinterEventManager::FindOnlinePlayer(int accountId) {
  engine::World* w = engine::World::Current();
  if (!w || accountId < 1) return nullptr;
  for (const auto& [id, conn] : net::NetworkServer::For(*w).connections()) {
    const auto* identity = conn ? conn->identity() : nullptr;
    engine::GameObject* player = identity ? identity->Owner() : nullptr;
    if (player && !player->Destroyed() && AccountOf(player) == accountId) return player;
  }
  return nullptr;
}

// Sends a player its score and rank in the bracket of its present level. Without a connection
// nothing happens. Rank 0 means unranked: no points yet, or staff, whose score is shown although
// GiftSorted leaves them out.
void WinterEventManager::GiftSendInfo(const engine::GameObject* player) {
  auto* conn = ConnectionOf(player);
  if (!conn) return;
  const int bracket = GiftBracketOfLevel(LevelOfPlayer(player));
  const int account = AccountOf(player);
  int64_t score = 0;
  int rank = 0;
  if (const GiftScore* own = account > 0 ? FindGiftScore(bracket, account) : nullptr; own && own->score > 0) {
    score = own->score;
    const std::vector<GiftScore> ranked = GiftSorted(bracket);
    for (size_t i = 0; i < ranked.size(); ++i)
      if (ranked[i].accountId == account) rank = static_cast<int>(i) + 1;
  }
  TargetGiftInfo(conn, score, rank, bracket);
}

// Awards the present standings at once. giftRound and the end time stay as they are, so points
// earned from now on are ranked again at the regular end. Carriers keep their boxes and their
// running minutes.
void WinterEventManager::ServerForceEndGiftRound() {
  if (!RequireServer(*this, kClass, "ServerForceEndGiftRound")) return;
  if (!giftScores.empty()) FinalizeGiftRound(giftRound);
  giftScores.clear();
  WriteGiftRound();
  for (const auto& [id, conn] : net::NetworkServer::For(world()).connections())
    if (const auto* identity = conn ? conn->identity() : nullptr) GiftSendInfo(identity->Owner());
}

// Called with the player's ship and account to hand over waiting results. Without a connection it
// returns before the save is touched, so the notices stay for a later login.
void WinterEventManager::ServerDeliverGiftNotices(engine::GameObject* player, int accountId) {
  auto* m = Instance();
  if (accountId < 1 || !player || !m || !m->isServer()) return;
  auto* conn = ConnectionOf(player);
  if (!conn) return;
  m->GiftSendInfo(player);
  const std::string waiting = PlayerSaveUtility::LoadString(accountId, GiftNoticeKey, "");
  if (waiting.empty()) return;
  for (const auto& part : util::Split(waiting, ';'))
    if (!part.empty()) m->TargetGiftWon(conn, std::string(part));
  // Emptied after sending and flushed, so the next login doesn't show the same results again.
  PlayerSaveUtility::SaveString(accountId, GiftNoticeKey, "");
  PlayerSaveUtility::Flush(accountId);
}

// ---- the ranking window's queries ----

std::vector<RankingEntry> WinterEventManager::ServerGetGiftTop(engine::GameObject& asker) const {
  std::vector<RankingEntry> rows;
  if (!eventActive.Value()) return rows;
  const std::vector<GiftScore> ranked = GiftSorted(GiftBracketOfLevel(LevelOfPlayer(&asker)));
  rows.reserve(ranked.size());
  for (size_t i = 0; i < ranked.size(); ++i)
    rows.push_back(RankingEntry{static_cast<int32_t>(i) + 1, ranked[i].accountId, ranked[i].name, ranked[i].score});
  return rows;
}

// Reads the entry directly and not through GiftSorted, so staff see their own points too. Answers
// also while the event is off, and gives 0 without an account or an entry.
int64_t WinterEventManager::ServerGetGiftScoreOf(engine::GameObject& asker) const {
  const int account = AccountOf(&asker);
  if (account < 1) return 0;
  const int bracket = GiftBracketOfLevel(LevelOfPlayer(&asker));
  for (const GiftScore& g : giftScores)
    if (g.bracket == bracket && g.accountId == account) return g.score;
  return 0;
}

}  // namespace tdw
