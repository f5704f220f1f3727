/*
 * Sails a bot's ship along one fixed line again and again, changing its sails, stones or blessing
 * between the passes, and writes a report row for each completed pass. SpeedServerTest prepares
 * the ship, picks the line and runs the steps in order; MeasureSpeed sails one pass and
 * SpeedRowText formats its result. The first speed measured is kept in the logger as the base that
 * later rows are compared with, so the plain ship has to go first. Steps build on the equipment
 * and buffs left by the step before, which makes their order and the waits between them part of
 * the measurement.
 */
#include "game/load_test/SpeedRun.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/load_test/LoadTestMode.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerStatsOnline.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

constexpr double kMeasureSeconds = 3;
constexpr int kSailsOfEach = 3;
constexpr int kStonesEach = 5;
// Before each measurement the computer ships and sea monsters this close to the measured line
// are taken off the sea: a chase, a shot or a slowing hit would disturb the factor measured.
constexpr float kClearRadius = 20;
// Points 5 units apart with a clearing radius of 20 give overlapping circles, so no gap is left
// along the cleared stretch.
constexpr float kClearStep = 5;
// A pass sails about 3.3 seconds, 0.3 before the count and 3 in it, so 40 units cover a ship of up
// to about 12 units per second.
constexpr float kClearReach = 40;

std::string PointText(engine::Vec2 p) {
  return "(" + util::ToText(p.x, "F2") + ", " + util::ToText(p.y, "F2") + ")";
}

engine::Vec2 Plane(const engine::GameObject& g) {
  const engine::Vec3 p = g.transform().position();
  return {p.x, p.y};
}

// Points every few units along the stretch of the line towards the target that a measurement
// can sail, from the start.
std::vector<engine::Vec2> LinePoints(engine::Vec2 start, engine::Vec2 target) {
  const float length = std::hypot(target.x - start.x, target.y - start.y);
  const float reach = std::min(length, kClearReach);
  // Rounding up keeps the spacing at 5 or less: a reach of 12 gives 3 steps and points at 0, 4, 8
  // and 12, while a line of 100 is cut to 40 and gives 9 points.
  const int steps = std::max(1, static_cast<int>(std::ceil(reach / kClearStep)));
  std::vector<engine::Vec2> points;
  for (int i = 0; i <= steps; ++i) {
    // When start and target coincide the length is 0; t then stays 0 and the start is returned
    // twice instead of dividing by zero.
    const float t = length > 0 ? reach * static_cast<float>(i) / static_cast<float>(steps) / length : 0;
    points.push_back({start.x + (target.x - start.x) * t, start.y + (target.y - start.y) * t});
  }
  return points;
}

}  // namespace

std::string SpeedRowText(float speed, float base, const ShipMovement& mover, int movingFrames, int frames) {
  // A base of 0 (a first ship that could not move) gives no ratio: the difference reads 0.
  const double vsBase = base > 0 ? (static_cast<double>(speed) / base - 1.0) * 100.0 : 0.0;
  // The second value has forms for positive, negative and zero: 5.5 against a base of 5 prints
  // +10.0, 4.5 prints -10.0 and an equal speed prints 0.
  return util::Format(
      "measured={0:0.000}u/s vs_base={1:+0.0;-0.0;0}% formula={2:0.000} flatSpeedBonus={3} sailScale={4} "
      "speedMul={5} timedMul={6} trophyMul={7} hpPen={8} slow={9} moving={10}/{11}",
      speed, vsBase, mover.GetCurrentMoveSpeed(), mover.flatSpeedBonus.Value(), mover.sailSpeedBonusScale,
      mover.speedMultiplier.Value(), mover.timedBuffSpeedMultiplier.Value(), mover.trophySpeedMultiplier.Value(),
      mover.hpPenaltyMultiplier.Value(), mover.slowEffectMultiplier.Value(), movingFrames, frames);
}

// A ship that is missing, has no ShipMovement or disappears during the pass ends the routine
// without a row. The base then stays as it was, so the next completed pass may become the base.
engine::Routine MeasureSpeed(ServerLogger& logger, ReportWriter& w, std::string label, engine::GameObject* player,
                             engine::Vec2 start, engine::Vec2 target, double seconds) {
  engine::Handle<engine::GameObject> ship(player);
  auto* mover = player ? player->GetComponent<ShipMovement>() : nullptr;
  if (!mover) co_return;
  engine::Handle<ShipMovement> held(mover);
  mover->ForceSetPosition({start.x, start.y, 0});
  co_await engine::WaitSeconds(0.3);
  if (!held) co_return;
  held->MoveToWorld({target.x, target.y, 0}, false);
  // The ship is already under way when counting begins, which keeps the first moments after the
  // order out of the average.
  co_await engine::WaitSeconds(0.3);
  if (!held) co_return;
  engine::Vec2 last = Plane(*ship);
  double distance = 0, elapsed = 0;
  int movingFrames = 0, frames = 0;
  // The position is taken before this frame passes, so the first distance added and the first
  // deltaTime added cover the same frame.
  co_await engine::NextFrame();
  engine::World& world = logger.world();
  for (;;) {
    if (!held) co_return;
    ++frames;
    elapsed += world.time().deltaTime;
    const engine::Vec2 now = Plane(*ship);
    // Summing the path frame by frame counts a curve or detour at its full length, where the
    // straight distance from the start would read too slow.
    distance += std::hypot(double{now.x} - last.x, double{now.y} - last.y);
    last = now;
    if (held->IsMoving()) ++movingFrames;
    if (elapsed >= seconds) break;
    co_await engine::NextFrame();
  }
  held->StopNow();
  // The last frame may run past the requested time, so the division uses the time really elapsed;
  // the lower limit prevents a division by zero.
  const float speed = static_cast<float>(distance / std::max(elapsed, 0.001));
  // A negative base means that none is set yet. A measured 0 counts as set and is not replaced by
  // a later pass.
  if (logger.speedBase < 0) logger.speedBase = speed;
  ServerLogger::T(w, label, SpeedRowText(speed, logger.speedBase, *held, movingFrames, frames));
  co_await engine::WaitSeconds(0.5);
}

engine::Routine SpeedServerTest(ServerLogger& logger, int bot) {
  ReportWriter w = ServerLogger::OpenReport("speed_server.csv");
  std::vector<engine::GameObject*> found;
  std::vector<int> accounts{LoadTestMode::BotAccountBase + bot};
  co_await logger.WaitForBots(w, accounts, found);
  if (found.empty()) co_return;
  engine::Handle<engine::GameObject> ship(found.front());
  co_await engine::WaitSecondsRealtime(6);
  if (!ship) co_return;
  auto* stats = ship->GetComponent<PlayerStatsOnline>();
  auto* sails = ship->GetComponent<PlayerShipInventoryOnline>();
  auto* items = ship->GetComponent<PlayerItemInventoryOnline>();
  auto* buffs = ship->GetComponent<PlayerTimedBuffOnline>();
  auto* location = ship->GetComponent<MapLocationOnline>();
  auto* layout = MapGridLayout::Instance();
  if (!stats || !sails || !items || !buffs || !location || !layout) {
    ServerLogger::T(w, "error", "the bot's ship lacks what the run measures");
    co_return;
  }
  auto equip = ServerLogger::UserCode(*sails, "CmdEquipSail");
  auto unequipAll = ServerLogger::UserCode(*sails, "CmdUnequipAllSails");
  auto use = ServerLogger::UserCode(*items, "CmdUseItem");
  // The command bodies are looked up before the ship is changed, so a missing one ends the run
  // with the bot's equipment untouched.
  if (!equip || !unequipAll || !use) {
    ServerLogger::T(w, "error", "a command body of the run is missing");
    co_return;
  }

  stats->currentHp = stats->maxHp.Value();
  // The hit points stay full through the run: a low ship sails slower.
  stats->adminGodMode = true;
  const int mapNumber = location->mapNumber.Value(), mapLayer = location->mapLayer.Value();
  const MapBox box = layout->GetMapBounds(mapNumber, mapLayer);
  const engine::Vec2 start = Plane(*ship);
  // On each axis 1 unit inside the edge on the far side of the centre.
  auto far = [](float centre, float half, float at) { return centre > at ? centre + half - 1 : centre - half + 1; };
  // With a centre of 0, a half size of 50 and a start at 10, the target is -49. Heading for the
  // far side leaves the ship room to sail; a start exactly on the centre goes to the lower side.
  const engine::Vec2 target{far(box.center.x, box.extents.x, start.x), far(box.center.y, box.extents.y, start.y)};
  ServerLogger::T(w, "setup",
                  "map=" + std::to_string(mapNumber) + "-" + std::to_string(mapLayer) + " start=" + PointText(start) +
                      " target=" + PointText(target) + " maxEquippedSails=" + std::to_string(sails->maxEquippedSails));
  const std::vector<engine::Vec2> line = LinePoints(start, target);
  const std::string square = ServerLogger::Fixture("square_sail");
  const std::string rig = ServerLogger::Fixture("rig_sail");
  const std::string stone = ServerLogger::Fixture("speed_stone");
  const std::string strongStone = ServerLogger::Fixture("strong_speed_stone");
  // Step B equips one square sail and step C two more, three in all; steps D and H equip three rig
  // sails.
  sails->ServerAddSail(square, kSailsOfEach, "SpeedServerTest");
  sails->ServerAddSail(rig, kSailsOfEach, "SpeedServerTest");
  (*unequipAll)();
  // A blessing the bot already had would raise the base and hide the gain in step G.
  buffs->ServerClearCrystalBlessing();
  co_await engine::WaitSeconds(0.5);

  // Before each measurement: the sea near the line cleared again and the hit points full.
  auto measure = [&](const char* label) {
    ServerLogger::ClearCreaturesNear(mapNumber, mapLayer, line, kClearRadius);
    if (ship)
      if (auto* s = ship->GetComponent<PlayerStatsOnline>()) s->currentHp = s->maxHp.Value();
    return MeasureSpeed(logger, w, label, ship.Get(), start, target, kMeasureSeconds);
  };
  // A stone's use starts the shared cooldown of both stones; each step measures its own stone.
  auto useStone = [&](const std::string& id) {
    if (!ship) return;
    if (auto* held = ship->GetComponent<PlayerItemInventoryOnline>()) held->SetSpeedGroupCooldown(0);
    (*use)(id);
  };
  co_await measure("A_base_no_sails");
  (*equip)(square, int32_t{1});
  co_await measure("B_1_square_sail");
  (*equip)(square, int32_t{2});
  co_await measure("C_3_square_sails");
  (*unequipAll)();
  (*equip)(rig, int32_t{kSailsOfEach});
  co_await measure("D_3_rig_sails");
  (*unequipAll)();
  if (!ship) co_return;
  // Set replaces whatever amount the bot held, so the run starts from a known stock: step E uses
  // one stone, steps F and H one strong stone each.
  items->itemAmounts.Set(stone, kStonesEach);
  items->itemAmounts.Set(strongStone, kStonesEach);
  useStone(stone);
  co_await measure("E_speed_stone");
  // useStone zeroes the cooldown itself, so this wait is not for that. It puts more game time
  // between the two stones, and "timedMul" in the next row shows the multiplier in force.
  co_await engine::WaitSeconds(21);
  useStone(strongStone);
  co_await measure("F_strong_speed_stone");
  co_await engine::WaitSeconds(5);
  if (!ship) co_return;
  buffs->ServerAddCrystalBlessingDays(1);
  co_await engine::WaitSeconds(1);
  co_await measure("G_crystal_blessing");
  if (!ship) co_return;
  // The blessing goes before step H, which is meant to show sails and stone together without it.
  buffs->ServerClearCrystalBlessing();
  co_await engine::WaitSeconds(1);
  (*equip)(rig, int32_t{kSailsOfEach});
  co_await engine::WaitSeconds(16);
  useStone(strongStone);
  co_await measure("H_3_rig_plus_strong_stone");
  (*unequipAll)();
  co_await engine::WaitSeconds(6);
  // The ship is bare again as in step A, so a difference clearly away from 0 here means that
  // something lingered or the conditions drifted during the run.
  co_await measure("I_base_again");
  if (ship)
    if (auto* s = ship->GetComponent<PlayerStatsOnline>()) s->adminGodMode = false;
  ServerLogger::T(w, "done", true);
}

}  // namespace tdw
