/*
 * Plays bonus maps on the server with bots, using the commands a client would send, and logs each
 * stage for comparison with the expected values. The main routine is one long chain for bot A:
 * pieces become maps, a map opens a run, and the run is fought, left, resumed, completed, lost and
 * cut off, while bot B is a second player on the same map in another layer. Each stage relies on
 * the map items, paused wave and position left by the one before, so stages cannot be reordered
 * freely. Waits end on a condition or a time limit, and the rows then show the state reached. A
 * shorter routine prepares one bot for a client session.
 */
#include "game/load_test/BonusMapRuns.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/BonusMapNpcBrain.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/items/MojoDataOnline.h"
#include "game/items/MojoRewardDefinition.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using util::ToText;
using Npcs = std::vector<engine::Handle<NpcIdentityOnline>>;

// A bot's account is this base plus its number, so bot 5 plays as 990000005 and, in the main run,
// its partner as 990000006.
constexpr int kAccountBase = 990000000;
constexpr int kMojoRolls = 20000;
// Salvos averaged on each side of the buff comparison, so that the spread of single salvos hardly
// moves the ratio.
constexpr int kAvgRounds = 4000;
// Measured on the game's clock; with one round a second, a fight gets up to about 240 rounds
// before it is given up.
constexpr double kFightSeconds = 240;
// The bound of a wait for a map change or a wave: the 15 s entry or leave channel, or the
// first-wave, between-waves or return delay, with room for a busy server's slow frames.
constexpr double kBoundSeconds = 40;
constexpr std::string_view kSource = __FILE__;

// A handle whose object was destroyed tests as empty, so the caller gets null instead of a stale
// component.
template <class C>
C* Part(const engine::Handle<engine::GameObject>& g) {
  return g ? g->GetComponent<C>() : nullptr;
}

// Measured in the x-y plane, where the ships move; a difference in z does not count.
float Distance(const engine::GameObject& a, const engine::GameObject& b) {
  const engine::Vec3 p = a.transform().position(), q = b.transform().position();
  return std::hypot(p.x - q.x, p.y - q.y);
}

std::string MapCodeOf(const engine::Handle<engine::GameObject>& g) {
  auto* loc = Part<MapLocationOnline>(g);
  return loc ? loc->MapCode() : "-";
}

void Grant(const engine::Handle<engine::GameObject>& g, std::string_view item, int amount, std::string_view caller) {
  if (auto* items = Part<PlayerItemInventoryOnline>(g)) items->ServerAddItem(item, amount, caller, kSource);
}

// Runs the server body of the use command, so the item passes the same checks as a client's
// request. Without the inventory or the command nothing happens, and the next row shows an
// unchanged state.
void Use(const engine::Handle<engine::GameObject>& g, const std::string& item) {
  auto* items = Part<PlayerItemInventoryOnline>(g);
  if (!items) return;
  if (auto cmd = ServerLogger::UserCode(*items, "CmdUseItem")) (*cmd)(item);
}

void Leave(const engine::Handle<engine::GameObject>& g) {
  auto* items = Part<PlayerItemInventoryOnline>(g);
  if (!items) return;
  if (auto cmd = ServerLogger::UserCode(*items, "CmdRequestLeaveHuntMap")) (*cmd)();
}

// Writes the hit points directly and does not touch the dead flag, so it is no replacement for a
// respawn.
void Heal(const engine::Handle<engine::GameObject>& g) {
  if (auto* stats = Part<PlayerStatsOnline>(g)) stats->currentHp = stats->maxHp.Value();
}

// Sinks every live NPC of the player's current wave, the player as the attacker.
void KillAll(const engine::Handle<engine::GameObject>& g) {
  auto* maps = Part<PlayerBonusMapOnline>(g);
  if (!maps) return;
  // A copy is walked, because sinking a ship may change the player's list of live ships during the
  // loop.
  const Npcs copy = maps->AliveNpcs();
  for (const auto& h : copy)
    if (auto* npc = h.Get(); npc && npc->currentHp.Value() > 0) npc->ServerTakeDamage(npc->currentHp.Value(), g.Get());
}

// Counts objects that still exist, sunk or not, in a list taken earlier; this shows whether a
// wave's ships were really removed, which the count of live ships cannot.
int Existing(const Npcs& npcs) {
  return static_cast<int>(std::count_if(npcs.begin(), npcs.end(), [](const auto& h) { return h.Alive(); }));
}

// Steps frame by frame until `done` holds or `bound` seconds of the game's clock have passed:
// the channels, the waves and the return after a completion all count that clock.
engine::Routine Until(engine::World& w, double bound, std::function<bool()> done) {
  // The condition is tested before the first frame passes, so one that already holds costs no
  // wait. Running out of time is not reported, and callers read the state afterwards. Whatever the
  // condition captures by reference must outlive the wait.
  const double deadline = w.time().time + bound;
  while (!done() && w.time().time < deadline) co_await engine::NextFrame();
}

// The ships a wave of the table puts on the sea: its named ships, else its random count
// drawn from the map's default kinds.
int WaveSize(const BonusMapDatabase::MapDef& def, size_t wave) {
  // Waves are indexed from 0 here, while the game's wave numbers start at 1: wave 2 of a run is
  // index 1. Past the end the answer is 0.
  if (wave >= def.waves.size()) return 0;
  int named = 0;
  // An entry with a ship name but a count of 0 still puts out one ship, so named counts of 3 and 0
  // make 4; entries without a name are skipped.
  for (const auto& n : def.waves[wave].npcs)
    if (!n.prefab.empty()) named += std::max(n.count, 1);
  if (named > 0) return named;
  // One usable default kind is enough for a random wave; with only blank kinds no ship can be
  // drawn and the size is 0.
  const bool kinds = std::any_of(def.defaultNpcs.begin(), def.defaultNpcs.end(), [](const auto& k) { return !k.empty(); });
  return kinds ? std::max(def.waves[wave].randomNpcCount, 1) : 0;
}

// A missing inventory reads as 0, the same as an item the player does not have.
int Amount(const engine::Handle<engine::GameObject>& g, std::string_view item) {
  auto* items = Part<PlayerItemInventoryOnline>(g);
  return items ? items->GetItemAmount(item) : 0;
}

// Counts 20000 draws of the mojo table by item id, reward type or "null"; nothing without
// the mojo service or its table.
std::optional<std::map<std::string, int>> MojoRolls(engine::World& w) {
  auto* mojo = MojoDataOnline::Instance();
  if (!mojo || !mojo->rewardTable) return std::nullopt;
  std::map<std::string, int> counts;
  for (int i = 0; i < kMojoRolls; ++i)
    for (const MojoRewardEntry* e : mojo->rewardTable->PickRewards(w.random())) {
      // The order decides the name: an empty draw first, then the item's id, and the reward type
      // only for entries without an item. One roll can give several entries, so the counts need
      // not add up to 20000.
      if (!e) ++counts["null"];
      else if (!e->itemAsset.empty()) ++counts[e->itemAsset];
      else ++counts[std::string(MojoRewardTypeName(e->rewardType))];
    }
  return counts;
}

// The damage check: the mean salvo of ten of the first cannon with and without the three
// damage buffs, the buffs' end times put back afterwards.
std::string DamageFormula(const engine::Handle<engine::GameObject>& g) {
  // The whole check runs without a wait, so no frame of the game passes while the buff end times
  // are changed.
  auto* combat = Part<PlayerCombatOnline>(g);
  auto* maps = Part<PlayerBonusMapOnline>(g);
  const auto* cannons = CannonDatabase::Instance();
  const auto* ammos = AmmoDatabase::Instance();
  if (!combat || !maps || !cannons || cannons->cannons.empty() || !ammos || ammos->allAmmos.empty())
    return "skipped (calc/cannon/ammo missing)";
  const std::vector<SalvoMember> members{{&cannons->cannons.front(), 10}};
  const AmmoDefinition& ammo = ammos->allAmmos.front();
  auto avg = [&] {
    double sum = 0;
    for (int i = 0; i < kAvgRounds; ++i) sum += combat->CalculateGroupDamage(members, ammo);
    return sum / kAvgRounds;
  };
  // The real end times are kept before they are overwritten, so buffs won earlier in the run
  // survive the check.
  const int64_t kept[3] = {maps->dmgEnd0.Value(), maps->dmgEnd1.Value(), maps->dmgEnd2.Value()};
  // An end time of 0 lies in the past, so the first average is taken without the three buffs.
  for (int i = 0; i < 3; ++i) maps->SetDamageEnd(i, 0);
  const double a = avg();
  // One hour ahead is far longer than the check takes, so the three buffs hold through the whole
  // second average.
  for (int i = 0; i < 3; ++i) maps->SetDamageEnd(i, PlayerBonusMapOnline::UnixNow() + 3600);
  const double b = avg();
  // Read while the buffs still run; after the restoring loop below it would show the player's own
  // bonus instead.
  const float bonus = maps->DamageBonusPercent();
  for (int i = 0; i < 3; ++i) maps->SetDamageEnd(i, kept[i]);
  // The expected bonus is the sum of the three maps' damage prizes in the loaded table.
  float expected = 0;
  if (const BonusMapDatabase* db = BonusMapDatabase::Load())
    for (int i = 0; i < 3; ++i)
      expected += PlayerBonusMapOnline::PrizeValue(db->Get(i), BonusMapDatabase::PrizeType::Damage);
  // With a total bonus of 30 the expected ratio is 1 + 30 / 100 = 1.30. An average of 0 without
  // buffs gives a ratio of 0 instead of a division by zero.
  return fmt::format("bonus%={} (expect {}) avg damage {} -> {} ratio {} (expect ~{})", ToText(bonus), ToText(expected),
                     ToText(a, "0"), ToText(b, "0"), ToText(a != 0 ? b / a : 0.0, "0.000"),
                     ToText(1.0 + expected / 100.0, "0.00"));
}

// The full run: A goes through each stage, and B is used to show that two players on the same
// bonus map do not share ships. The pointers taken from A hold only while A exists, which is why
// nearly every wait is followed by a check of lost().
engine::Routine BonusMapServerTest(ServerLogger& logger, int firstBot) {
  engine::World& w = logger.world();
  ReportWriter r = ServerLogger::OpenReport("bonusmap_server.csv");
  auto T = [&r](std::string_view key, const ReportValue& v) { ServerLogger::T(r, key, v); };
  const int a = kAccountBase + firstBot, b = a + 1;
  // Clears what an earlier run may have saved, so that A starts at no paused wave and with no
  // buffs. For B only the waves matter, as its buffs are not reported.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    PlayerSaveUtility::SaveInt(a, "BonusMap_Wave_" + n, 0);
    PlayerSaveUtility::SaveLong(a, "BonusMap_HullEnd_" + n, 0);
    PlayerSaveUtility::SaveLong(a, "BonusMap_DmgEnd_" + n, 0);
    PlayerSaveUtility::SaveInt(b, "BonusMap_Wave_" + n, 0);
  }
  PlayerSaveUtility::FlushNow(a);
  PlayerSaveUtility::FlushNow(b);
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  if (!db) T("0_db", "MISSING");
  else {
    // Shows "-" for a map the table does not have, so a short table still gives a readable row.
    auto waves = [&](size_t i) { return i < db->maps.size() ? std::to_string(db->maps[i].waves.size()) : "-"; };
    T("0_db", fmt::format("{} maps, waves {}/{}/{}", db->maps.size(), waves(0), waves(1), waves(2)));
  }
  {
    // Indexing the counts adds a missing key with 0, so a piece that was not drawn is printed as
    // 0.
    if (auto counts = MojoRolls(w))
      T("0_mojo_rolls", fmt::format("green {} red {} blue {} /{}", (*counts)["bonus_piece_green"],
                                    (*counts)["bonus_piece_red"], (*counts)["bonus_piece_blue"], kMojoRolls));
  }

  std::vector<int> accounts;
  accounts.push_back(a);
  accounts.push_back(b);
  std::vector<engine::GameObject*> found;
  co_await logger.WaitForBots(r, accounts, found);
  if (found.empty()) co_return;
  // Held as handles, so that a bot leaving the game during a later wait can be noticed.
  engine::Handle<engine::GameObject> A = found[0], B = found[1];
  co_await engine::WaitSeconds(8);

  auto* bonusA = Part<PlayerBonusMapOnline>(A);
  T("0_component", bonusA ? "PlayerBonusMapOnline present" : "MISSING");
  // The missing table ends the run only here, after the rows on the table, the rolls and the
  // component have been written.
  if (!db || db->maps.empty()) {
    T("error", "no BonusMapDatabase");
    co_return;
  }
  if (!bonusA) {
    T("error", "no PlayerBonusMapOnline");
    co_return;
  }
  const BonusMapDatabase::MapDef& green = db->maps.front();
  const int R = green.piecesRequired;
  const double W = db->firstWaveDelay, G = db->betweenWavesDelay, C = db->returnAfterCompleteSeconds;
  const std::string piece = green.pieceItemId, mapItem = green.mapItemId;
  auto* locA = Part<MapLocationOnline>(A);
  // The place A comes from; later returns, after leaving, completing or respawning, are compared
  // with this pair.
  const int startNumber = locA->mapNumber.Value(), startLayer = locA->mapLayer.Value();
  auto pieces = [&] { return Amount(A, piece); };
  auto maps = [&] { return Amount(A, mapItem); };
  auto savedWave = [&] { return PlayerSaveUtility::LoadInt(a, "BonusMap_Wave_0", -1); };
  auto stats = [&] { return Part<PlayerStatsOnline>(A); };
  auto alive = [&] { return bonusA->AliveCount(); };
  // This has to come first in each condition: bonusA and locA are plain pointers into A's object,
  // and once A is gone they must not be read.
  auto lost = [&] { return !A || !Part<PlayerBonusMapOnline>(A); };
  auto expectStart = [&] { return fmt::format("{}/{}", startNumber, startLayer); };
  // Compares the map number only, since a run gets a layer of its own that is not known
  // beforehand.
  auto onBonusMap = [&] { return !lost() && locA->mapNumber.Value() == green.mapNumber; };
  auto atStart = [&] {
    return !lost() && locA->mapNumber.Value() == startNumber && locA->mapLayer.Value() == startLayer;
  };
  // Entered and the wave of the run on the sea: the map change after the channel, then the
  // first-wave delay.
  auto waveUp = [&] { return onBonusMap() && alive() > 0; };
  // The sea around A's start spot is cleared once: a computer ship's hit there would break
  // off the entry channel, as any hit does.
  ServerLogger::ClearCreaturesNear(startNumber, startLayer, {A->transform().position().xy()}, ServerLogger::ClearRadius);

  T("0_start_map", expectStart());
  // One piece short, to show that pieces do not merge early. With 10 required this gives 9 pieces
  // and 0 maps, and the next piece turns them into 0 and 1.
  Grant(A, piece, R - 1, "BonusMapServerTest");
  T("1_almost", fmt::format("need={} pieces={} maps={} (expect {}/0)", R, pieces(), maps(), R - 1));
  Grant(A, piece, 1, "BonusMapServerTest");
  T("1_last_piece", fmt::format("pieces={} maps={} (expect 0/1)", pieces(), maps()));
  // Several merges in one grant: with 10 required, 23 pieces make two more maps and leave 3, so
  // the totals are 3 pieces and 3 maps.
  Grant(A, piece, 2 * R + 3, "BonusMapServerTest");
  T("1_plus_more", fmt::format("pieces={} maps={} (expect 3/3)", pieces(), maps()));
  // Using a loose piece should change nothing; the three left over let the row show it.
  Use(A, piece);
  T("1_click_piece", fmt::format("pieces={} (expect 3, not consumed)", pieces()));
  Use(A, mapItem);
  // One second is well inside the 15 s channel, so the row catches the map before it is spent.
  co_await engine::WaitSeconds(1);
  if (lost()) co_return;
  T("2_during_channel", fmt::format("map={}/{} maps={} (not consumed yet)", locA->mapNumber.Value(),
                                    locA->mapLayer.Value(), maps()));
  co_await Until(w, kBoundSeconds, onBonusMap);
  if (lost()) co_return;
  // Entering spends one of the three maps, so two should be left.
  T("2_entered", fmt::format("map={}/{} maps={} (expect {}/x, 2) pausedWave={} PreHunt={}/{} inRun={}",
                             locA->mapNumber.Value(), locA->mapLayer.Value(), maps(), green.mapNumber,
                             bonusA->pausedWave0.Value(), PlayerSaveUtility::LoadInt(a, "PreHuntMapNumber", -1),
                             PlayerSaveUtility::LoadInt(a, "PreHuntMapLayer", -1), ToText(bonusA->IsInRun())));
  const int wave1 = WaveSize(green, 0);
  // The first-wave delay starts after the entry, so the limit is that delay plus the common bound.
  // The wait asks for the full wave, not just its first ship.
  co_await Until(w, W + kBoundSeconds, [&] { return lost() || alive() >= wave1; });
  if (lost()) co_return;

  // These handles are kept for the chase and the ring, so the readings follow the same ships even
  // if the live list changes.
  Npcs snapshot = bonusA->AliveNpcs();
  {
    std::string list;
    for (const auto& h : snapshot)
      if (auto* npc = h.Get())
        list += fmt::format("{}@{} ", npc->npcName.Value(), ToText(Distance(npc->gameObject(), *A), "0.0"));
    NpcIdentityOnline* first = snapshot.empty() ? nullptr : snapshot.front().Get();
    T("3_wave1_spawned",
      fmt::format("count={} (expect {}) {} maps={} brain={}", snapshot.size(), wave1, list,
                  first ? MapCodeOf(&first->gameObject()) : "-",
                  ToText(first && first->GetComponent<BonusMapNpcBrain>() != nullptr)));
  }
  // Taken before A is moved; the later wait for a hit and the gun-fire row both compare with it.
  const int hp0 = stats()->currentHp.Value();
  engine::Vec2 water{};
  if (auto* layout = MapGridLayout::Instance()) {
    const auto box = layout->GetMapBounds(locA->mapNumber.Value(), locA->mapLayer.Value());
    const engine::Vec3 max = box.center + box.extents;
    // A is sent 8 units inside the map's upper right corner, to the nearest water, so the wave has
    // a way to go. With a centre of 0 and extents of 100 the point asked for is (92, 92).
    water = WorldBlocker::GetNearestWater({max.x - 8, max.y - 8});
    if (auto* mover = Part<ShipMovement>(A)) mover->ForceSetPosition({water.x, water.y, 0});
  }
  double startSum = 0;
  for (const auto& h : snapshot)
    if (auto* npc = h.Get()) {
      const engine::Vec3 p = npc->gameObject().transform().position();
      // Measured to the spot A is sent to and not to its transform, so the starting distance does
      // not depend on when the move shows there.
      startSum += std::hypot(p.x - water.x, p.y - water.y);
    }
  // At least 1, so that an empty wave gives an average of 0 instead of a division by zero.
  const double n = std::max<size_t>(snapshot.size(), 1);
  {
    NpcIdentityOnline* first = snapshot.empty() ? nullptr : snapshot.front().Get();
    auto* firstMover = first ? first->GetComponent<ShipMovement>() : nullptr;
    auto* moverA = Part<ShipMovement>(A);
    T("3_npc_speed", firstMover ? fmt::format("{} u/s (player {})", ToText(firstMover->GetCurrentMoveSpeed(), "0.00"),
                                              ToText(moverA ? moverA->GetCurrentMoveSpeed() : 0.0f, "0.00"))
                                : "-");
  }
  // Five readings, at 5, 10, 15, 20 and 25 seconds; a falling average distance shows that the
  // ships come after A.
  for (int counter = 1; counter < 6; ++counter) {
    co_await engine::WaitSeconds(5);
    if (lost()) co_return;
    double sum = 0;
    for (const auto& h : snapshot)
      if (auto* npc = h.Get()) sum += Distance(npc->gameObject(), *A);
    const engine::Vec3 p = A->transform().position();
    T("3_chase_" + std::to_string(5 * counter) + "s",
      fmt::format("avg distance {} (start {}) player at ({}, {}) hp {}", ToText(sum / n, "0.0"),
                  ToText(startSum / n, "0.0"), ToText(std::round(p.x), "0"), ToText(std::round(p.y), "0"),
                  stats()->currentHp.Value()));
  }
  co_await engine::WaitSeconds(20);
  // A wave that spawned far from A's corner may still be closing in: the ring is read once a
  // shot of it has landed.
  co_await Until(w, kBoundSeconds, [&] { return lost() || stats()->currentHp.Value() < hp0; });
  if (lost()) co_return;
  {
    std::vector<NpcIdentityOnline*> live;
    for (const auto& h : snapshot)
      if (auto* npc = h.Get()) live.push_back(npc);
    std::string list;
    // 999 is the starting value of both minimums and stays in the row when there is nothing to
    // measure: no ship for the first, fewer than two for the second.
    double toPlayer = 999, between = 999;
    for (size_t i = 0; i < live.size(); ++i) {
      const double d = Distance(live[i]->gameObject(), *A);
      list += (i ? " " : "") + ToText(d, "0.0");
      toPlayer = std::min(toPlayer, d);
      // Starting at i + 1 compares each pair of ships once and no ship with itself.
      for (size_t j = i + 1; j < live.size(); ++j)
        between = std::min<double>(between, Distance(live[i]->gameObject(), live[j]->gameObject()));
    }
    NpcIdentityOnline* first = snapshot.empty() ? nullptr : snapshot.front().Get();
    auto* brain = first ? first->GetComponent<BonusMapNpcBrain>() : nullptr;
    auto* gunner = first ? first->GetComponent<NpcCombatController>() : nullptr;
    T("3_ring", fmt::format("distances to player [{}] standoff={} range={} minToPlayer={} (expect >3.5) "
                            "minBetweenNpcs={} (expect >3)",
                            list, brain ? ToText(brain->Standoff(), "0.0") : "-",
                            gunner ? ToText(gunner->attackRange, "0") : "-", ToText(toPlayer, "0.0"),
                            ToText(between, "0.0")));
  }
  T("3_auto_fire", fmt::format("player hp {} -> {} (expect lower)", hp0, stats()->currentHp.Value()));
  Heal(A);
  // The required number of pieces makes one map for B, which goes in while A is still in its run,
  // so both are on the bonus map for the isolation check.
  Grant(B, piece, R, "BonusMapServerTest");
  if (auto* locB = Part<MapLocationOnline>(B))
    ServerLogger::ClearCreaturesNear(locB->mapNumber.Value(), locB->mapLayer.Value(), {B->transform().position().xy()},
                                     ServerLogger::ClearRadius);
  Use(B, mapItem);
  auto* walletA = Part<PlayerWalletOnline>(A);
  // Purse and powder are read before the wave is sunk, so the differences hold the wave's reward
  // together with what the single kills pay.
  const int64_t pearl0 = walletA->pearl.Value(), gold0 = walletA->gold.Value();
  const int powder0 = Amount(A, PlayerItemInventoryOnline::PowderItemId);
  KillAll(A);
  // The paused wave moves on to 2 when wave 1 is cleared, before the ships of wave 2 appear, so it
  // marks the moment the reward can be read.
  co_await Until(w, kBoundSeconds, [&] { return lost() || bonusA->pausedWave0.Value() == 2; });
  if (lost()) co_return;
  {
    const BonusMapDatabase::WaveReward reward = green.waves.empty() ? BonusMapDatabase::WaveReward{} : green.waves[0].reward;
    T("4_wave1_cleared",
      fmt::format("pearl +{} (wave {} + npc kills) gold +{} (wave {}+npc) powder +{} (expect {}) pausedWave={} (expect 2)",
                  walletA->pearl.Value() - pearl0, reward.pearls, walletA->gold.Value() - gold0, reward.gold,
                  Amount(A, PlayerItemInventoryOnline::PowderItemId) - powder0, reward.powder,
                  bonusA->pausedWave0.Value()));
  }
  const int wave2 = WaveSize(green, 1);
  // Both parts are needed: the wave number alone could change before its ships are there, and the
  // ship count alone does not tell which wave it belongs to.
  co_await Until(w, G + kBoundSeconds, [&] { return lost() || (bonusA->RunWave() == 2 && alive() >= wave2); });
  if (lost()) co_return;
  T("4_wave2_spawned", fmt::format("wave={} alive={} (expect 2/{})", bonusA->RunWave(), alive(), wave2));
  co_await engine::WaitSeconds(10);
  co_await Until(w, kBoundSeconds, [&] {
    auto* locB = Part<MapLocationOnline>(B);
    return lost() || !locB || locB->mapNumber.Value() == green.mapNumber;
  });
  if (lost()) co_return;
  {
    auto* bonusB = Part<PlayerBonusMapOnline>(B);
    // Without B there is no connection to look for, and the answer stays at "does not see".
    auto* conn = B ? B->GetComponent<net::NetworkIdentity>()->connectionToClient() : nullptr;
    bool sees = false;
    for (const auto& h : bonusA->AliveNpcs())
      if (auto* npc = h.Get(); npc && conn)
        if (auto* id = npc->netIdentity()) sees = sees || id->observers().contains(conn->connectionId());
    T("5_isolation", fmt::format("A={} B={} (expect same map, different layer) B alive npcs={} B sees A's npcs={} "
                                 "(expect False)",
                                 MapCodeOf(A), MapCodeOf(B), bonusB ? bonusB->AliveCount() : 0, ToText(sees)));
  }
  // A leave channel breaks off at any hit, as every channel does, and the wave keeps firing:
  // A's hull takes none of it while A leaves, and the channel runs its 15 s.
  auto leave = [&]() -> engine::Routine {
    // Set before the leave request, so that not even the first moment of the channel can be broken
    // by a hit.
    if (stats()) stats()->adminGodMode = true;
    Leave(A);
    // Left, and the run paused by the layer's watch, its ships gone.
    co_await Until(w, kBoundSeconds, [&] { return lost() || (!onBonusMap() && !bonusA->IsInRun() && alive() == 0); });
    // Taken back after a timeout too, provided A still exists, because later stages need A to take
    // damage again.
    if (!lost() && stats()) stats()->adminGodMode = false;
  };
  // An entry from the start map, its spot cleared of what could hit A during the channel.
  auto enter = [&]() -> engine::Routine {
    // The place is read at the moment of the call, so the clearing follows A to wherever it stands
    // before this entry.
    ServerLogger::ClearCreaturesNear(locA->mapNumber.Value(), locA->mapLayer.Value(), {A->transform().position().xy()},
                                     ServerLogger::ClearRadius);
    Use(A, mapItem);
    co_await Until(w, W + kBoundSeconds, waveUp);
  };
  Heal(A);
  // Marked after the healing, so the exit row compares with full hit points.
  int hpMark = stats()->currentHp.Value();
  co_await leave();
  if (lost()) co_return;
  T("6_hit_during_exit",
    fmt::format("hp {} -> {} (NPCs kept firing; exit must still complete)", hpMark, stats()->currentHp.Value()));
  T("6_left", fmt::format("map={} (expect {}) inRun={} npcs={} pausedWave={} (expect 2) saved={} maps={}", MapCodeOf(A),
                          expectStart(), ToText(bonusA->IsInRun()), alive(), bonusA->pausedWave0.Value(), savedWave(),
                          maps()));
  // Resuming a paused run should cost no map, so the count before the entry is kept for the row.
  int mapsMark = maps();
  co_await enter();
  if (lost()) co_return;
  T("7_resumed", fmt::format("map={} wave={} (expect 2) maps {}->{} (expect same) alive={}", MapCodeOf(A),
                             bonusA->RunWave(), mapsMark, maps(), alive()));

  // This lambda is a routine, as leave and enter are: its captures live in the lambda object, so
  // it is kept in a named local and awaited while that is in scope. It sinks the current ships
  // once a second and so clears wave after wave until the run ends, A is lost or the time is up.
  auto fight = [&]() -> engine::Routine {
    const double deadline = w.time().time + kFightSeconds;
    while (!lost() && bonusA->IsInRun() && w.time().time < deadline) {
      KillAll(A);
      Heal(A);
      co_await engine::WaitSeconds(1);
    }
  };
  // Read before the run is completed, because a hull prize raises the maximum, and the row shows
  // both values.
  const int maxMark = stats()->maxHp.Value();
  co_await fight();
  if (lost()) co_return;
  T("8_completed", fmt::format("inRun={} pausedWave={} hullEnd={} dmgEnd={} dmg%={} maxHp {}->{} appliedHp={}",
                               ToText(bonusA->IsInRun()), bonusA->pausedWave0.Value(), bonusA->hullEnd0.Value(),
                               bonusA->dmgEnd0.Value(), ToText(bonusA->DamageBonusPercent()), maxMark,
                               stats()->maxHp.Value(), bonusA->AppliedHpBonus()));
  // A completed run sends A back by itself after its delay, so nothing is requested here; the wait
  // only allows for that delay.
  co_await Until(w, C + kBoundSeconds, atStart);
  if (lost()) co_return;
  T("8_returned", fmt::format("map={} (expect {})", MapCodeOf(A), expectStart()));
  // Completing the map again should add to one of the two end times, so both are kept for the
  // comparison.
  const int64_t hullMark = bonusA->hullEnd0.Value(), dmgMark = bonusA->dmgEnd0.Value();
  co_await enter();
  // No check of lost() is needed before this, as the fight makes it before it touches A.
  co_await fight();
  if (lost()) co_return;
  T("9_second_completion",
    fmt::format("hullEnd {}->{} dmgEnd {}->{} (one grows by 10 days=864000) maxHp={} dmg%={}", hullMark,
                bonusA->hullEnd0.Value(), dmgMark, bonusA->dmgEnd0.Value(), stats()->maxHp.Value(),
                ToText(bonusA->DamageBonusPercent())));
  co_await Until(w, C + kBoundSeconds, atStart);
  if (lost()) co_return;
  // After two completions this entry opens a new run instead of resuming one; the count kept here
  // shows what it costs.
  mapsMark = maps();
  co_await enter();
  if (lost()) co_return;
  T("10_entered_for_sink", fmt::format("map={} maps {}->{} alive={}", MapCodeOf(A), mapsMark, maps(), alive()));
  // Taken before A is sunk, since the live list cannot show afterwards whether these objects were
  // removed.
  snapshot = bonusA->AliveNpcs();
  {
    NpcIdentityOnline* first = snapshot.empty() ? nullptr : snapshot.front().Get();
    // Ten more than the current hit points, so the blow empties the hull; it is credited to a ship
    // of the wave, or to no attacker when there is none.
    stats()->ServerTakeDamage(stats()->currentHp.Value() + 10, first ? &first->gameObject() : nullptr);
  }
  // Waits for the sinking and the removal of the ships together, because the ships may go some
  // frames after A is marked dead.
  co_await Until(w, kBoundSeconds, [&] { return lost() || (stats()->isDead.Value() && Existing(snapshot) == 0); });
  if (lost()) co_return;
  T("10_sunk", fmt::format("dead={} inRun={} pausedWave={} (expect 1, kept) npc objects left={} (expect 0) saved={}",
                           ToText(stats()->isDead.Value()), ToText(bonusA->IsInRun()), bonusA->pausedWave0.Value(),
                           Existing(snapshot), savedWave()));
  // The respawn is asked for with the player's own command, so the row tests the path a real
  // player takes from a lost run.
  if (auto cmd = ServerLogger::UserCode(*stats(), "CmdRequestRespawn")) (*cmd)();
  co_await Until(w, kBoundSeconds, [&] { return lost() || (!stats()->isDead.Value() && atStart()); });
  if (lost()) co_return;
  T("10_respawned", fmt::format("map={} (expect {}) hp={}/{}", MapCodeOf(A), expectStart(), stats()->currentHp.Value(),
                                stats()->maxHp.Value()));
  mapsMark = maps();
  // A respawned ship may have less than full hit points, which the row above shows, and A goes
  // into another fight.
  Heal(A);
  co_await enter();
  if (lost()) co_return;
  T("10_reenter_after_sink", fmt::format("map={} wave={} (expect 1) maps {}->{} (expect same) alive={}", MapCodeOf(A),
                                         bonusA->RunWave(), mapsMark, maps(), alive()));
  // The damage check that follows is done outside a run, with the wave's ships gone.
  co_await leave();
  if (lost()) co_return;
  T("11_damage_formula", DamageFormula(A));
  {
    auto* bonusB = Part<PlayerBonusMapOnline>(B);
    auto* statsB = Part<PlayerStatsOnline>(B);
    // The lookup by account is needed besides the handle, because a ship can stay at sea after its
    // player has left; the handle alone would then still look like a bot in play.
    if (B && ServerLogger::FindPlayer(b) && bonusB && Part<MapLocationOnline>(B))
      T("12_b_outcome", fmt::format("B (idle, NPCs hunting) map={} dead={} pausedWave={}", MapCodeOf(B),
                                    ToText(statsB && statsB->isDead.Value()), bonusB->pausedWave0.Value()));
    else T("12_b_outcome", "B already logged off (idle bot quit) - skipped");
  }
  // Enough pieces for one more map, so the last entry does not depend on what the earlier stages
  // left over.
  Grant(A, piece, R, "BonusMapServerTest");
  co_await enter();
  if (lost()) co_return;
  snapshot = bonusA->AliveNpcs();
  const int waveMark = bonusA->pausedWave0.Value();
  // Called directly while A stays connected, so the same component can still be read afterwards:
  // the run should end and its ships go, with the wave kept in the save.
  bonusA->ServerOnDisconnect();
  co_await engine::WaitSeconds(1);
  if (lost()) co_return;
  T("12_disconnect", fmt::format("wave {} -> {} saved={} npc objects {} -> {} (expect same wave, 0 left)", waveMark,
                                 bonusA->pausedWave0.Value(), savedWave(), snapshot.size(), Existing(snapshot)));
  T("done", true);
}

// Prepares one bot with pieces, maps, mojo and running buffs and then watches. No step here uses a
// map item, so the wave it waits for has to be started from the bot's side.
engine::Routine BonusMapUiServer(ServerLogger& logger, int firstBot) {
  engine::World& w = logger.world();
  ReportWriter r = ServerLogger::OpenReport("bonusmapui_server.csv");
  auto T = [&r](std::string_view key, const ReportValue& v) { ServerLogger::T(r, key, v); };
  const int account = kAccountBase + firstBot;
  for (int i = 0; i < 3; ++i) PlayerSaveUtility::SaveInt(account, "BonusMap_Wave_" + std::to_string(i), 0);
  // Flushed before the wait for the bot, so that its login starts without a paused wave.
  PlayerSaveUtility::FlushNow(account);
  const double deadline = w.time().unscaledTime + ServerLogger::BotWaitSeconds;
  engine::Handle<engine::GameObject> bot;
  while (!(bot = ServerLogger::FindPlayer(account)) && w.time().unscaledTime < deadline) co_await engine::NextFrame();
  if (!bot) {
    T("error", "bot never joined");
    co_return;
  }
  co_await engine::WaitSecondsRealtime(6);
  auto* maps = Part<PlayerBonusMapOnline>(bot);
  auto* stats = Part<PlayerStatsOnline>(bot);
  if (!maps || !stats) {
    T("error", "no PlayerBonusMapOnline");
    co_return;
  }
  // Stays on to the end of the routine, so the bot cannot be sunk while the wave is left alive for
  // a long time.
  stats->adminGodMode = true;
  Grant(bot, "bonus_piece_green", 22, "BonusMapUiServer");
  Grant(bot, "bonus_piece_red", 12, "BonusMapUiServer");
  Grant(bot, "bonus_map_blue", 2, "BonusMapUiServer");
  if (auto* wallet = Part<PlayerWalletOnline>(bot)) wallet->ServerAddMojo(300, "BonusMapUiServer", kSource);
  const int64_t now = PlayerBonusMapOnline::UnixNow();
  // End times in seconds from now: 432000 is 5 days of 86400, 1036800 is 12 days and 1555200 is 18
  // days, so the three buffs show different times left.
  maps->SetDamageEnd(0, now + 432000);
  maps->SetDamageEnd(1, now + 1036800);
  maps->SetHullEnd(2, now + 1555200);
  // Follows the hull buff set just above, so that the maximum hit points take it in before the row
  // is written.
  maps->ServerRecalculateHp();
  T("given", fmt::format("green maps={} dmg%={} hull={}", Amount(bot, "bonus_map_green"),
                         ToText(maps->DamageBonusPercent()), maps->HullBonusHp()));
  const double waveDeadline = w.time().unscaledTime + 200;
  // The bot is tested before its component is read, since it may leave during any of these
  // half-second waits.
  while (bot && maps->AliveCount() == 0 && w.time().unscaledTime < waveDeadline)
    co_await engine::WaitSecondsRealtime(0.5);
  if (!bot) co_return;
  T("wave_spawned", maps->AliveCount());
  // The wave is left alive for this time, 25 s or 90 s with the switch, before it is sunk.
  co_await engine::WaitSecondsRealtime(LoadTestMode::HasArg("-npcjump") ? 90 : 25);
  if (!bot) co_return;
  // Sinking the wave moves the paused wave on, and the row below records the number reached.
  KillAll(bot);
  T("wave1_killed", fmt::format("wave now {}", maps->pausedWave0.Value()));
  T("done", true);
}

}  // namespace

// Hands on the bot number by value, so the running routine keeps no reference to the arguments;
// the logger is held by reference and must outlive it.
engine::Routine StartBonusMapServerTest(ServerLogger& logger, const RunArgs& args) {
  return BonusMapServerTest(logger, args.bot);
}

engine::Routine StartBonusMapUiServer(ServerLogger& logger, const RunArgs& args) {
  return BonusMapUiServer(logger, args.bot);
}

}  // namespace tdw
