/*
 * Pulls logged-in test bots together on one map and, in fight mode, keeps a group of them
 * attacking each other. GatherBots calls Tick about once a second; Tick scans the server's spawned
 * objects, passes bots that have been known long enough to Gather, and then runs Fight. Gather
 * fills the fighter list that Fight works through, so a bot joins the fight only after Gather has
 * handled it. The bookkeeping is by account number, so an account is gathered once even if it logs
 * in again.
 */
#include "game/load_test/BotGatheringRun.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/LoadTestMode.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {

engine::Vec2 PlaneOf(const engine::GameObject& g) {
  const engine::Vec3 p = g.transform().position();
  return {p.x, p.y};
}

}  // namespace

engine::Vec2 BotGathering::Spot(int mapNumber, int n) {
  engine::Vec2 spot{0, 0};
  if (auto* layout = MapGridLayout::Instance()) {
    const MapBox box = layout->GetMapBounds(mapNumber, 1);
    // A box no wider than 1 counts as no usable bounds and leaves the spot at (0, 0); the eastward
    // shift below still applies to it.
    if (box.size().x > 1) spot = {box.center.x, box.center.y};
  }
  spot.x += EastStep * static_cast<float>(n % 2);
  return spot;
}

std::optional<size_t> BotGathering::ChooseTarget(const std::vector<engine::Vec2>& positions, size_t index,
                                                 engine::Random& random) {
  std::optional<size_t> choice;
  int c = 0;
  const engine::Vec2 me = positions[index];
  for (size_t j = 0; j < positions.size(); ++j) {
    if (j == index) continue;
    const double d = std::hypot(double{positions[j].x} - me.x, double{positions[j].y} - me.y);
    if (d > FightRange) continue;
    ++c;
    // With three candidates in range the first is taken at c = 1, kept with chance 1/2 at c = 2
    // and with 2/3 at c = 3, which leaves it 1/3 like the others.
    if (random.Range(0, c) == 0) choice = j;
  }
  return choice;
}

std::vector<engine::GameObject*> BotGathering::fighters() const {
  std::vector<engine::GameObject*> out;
  for (const auto& h : fighters_)
    if (auto* g = h.Get(); g && !g->Destroyed()) out.push_back(g);
  return out;
}

void BotGathering::Tick(engine::World& world, double now) {
  auto& server = net::NetworkServer::For(world);
  if (server.active()) {
    std::vector<std::pair<engine::GameObject*, int>> due;
    for (const auto& [netId, identity] : server.spawned()) {
      if (!identity || identity->gameObject().Destroyed()) continue;
      auto* profile = identity->gameObject().GetComponent<PlayerShipProfileOnline>();
      if (!profile) continue;
      const int accountId = profile->accountId.Value();
      // Accounts below the bot base are left where they are.
      if (accountId < LoadTestMode::BotAccountBase || gathered_.count(accountId)) continue;
      auto [seen, fresh] = firstSeen_.try_emplace(accountId, now);
      // The first sighting only stores the time: a bot first seen at 10.0 is due on the first tick
      // at 13.0 or later.
      if (fresh || now - seen->second < SettleSeconds) continue;
      due.emplace_back(&identity->gameObject(), accountId);
    }
    // The spawned table has no order of its own: bots due together are gathered by account.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (auto& [bot, accountId] : due) Gather(*bot, accountId, now);
  }
  if (fight_) Fight(world, now);
}

void BotGathering::Gather(engine::GameObject& bot, int accountId, double) {
  const engine::Vec2 water = WorldBlocker::GetNearestWater(Spot(mapNumber_, n_));
  ++n_;
  auto result = AdminConsoleOps::Teleport(accountId, water.x, water.y, mapNumber_, 1, "loadtest");
  if (!result.ok) engine::Log::Warning("[LoadTest] GatherBots: {}", result.messageEn);
  // A refused teleport is only logged; the account still counts as gathered and is not tried
  // again.
  gathered_.insert(accountId);
  if (!fight_) return;
  if (auto* cannons = bot.GetComponent<PlayerCannonInventoryOnline>()) cannons->ServerAutoEquipStrongestCannons();
  // Bots above the limit are armed and lose their protection too, but stay off this list, so Fight
  // neither refills them nor picks them as targets.
  if (accountId <= LoadTestMode::BotAccountBase + LastFighterBot) fighters_.emplace_back(&bot);
  if (auto* level = bot.GetComponent<PlayerLevelOnline>()) level->ServerBreakNoviceProtection();
}

void BotGathering::Fight(engine::World& world, double now) {
  // Dead handles must go first, because the loops below dereference the rest without a check.
  std::erase_if(fighters_, [](const engine::Handle<engine::GameObject>& h) { return !h || h->Destroyed(); });
  for (auto& h : fighters_) {
    auto* stats = h->GetComponent<PlayerStatsOnline>();
    if (!stats) continue;
    if (stats->maxHp.Value() < FighterHp) stats->maxHp = FighterHp;
    // The refill comes before the volley timer is checked, so it happens on every tick and not
    // just every fourth second.
    stats->currentHp = stats->maxHp.Value();
    stats->isDead = false;
  }
  if (now < nextFight_ || fighters_.empty()) return;
  nextFight_ = now + FightEverySeconds;
  std::vector<engine::Vec2> positions;
  positions.reserve(fighters_.size());
  // Positions run parallel to fighters_, so the index that ChooseTarget returns is valid in both
  // lists.
  for (auto& h : fighters_) positions.push_back(PlaneOf(*h));
  for (size_t i = 0; i < fighters_.size(); ++i) {
    auto target = ChooseTarget(positions, i, world.random());
    if (!target) continue;
    auto* combat = fighters_[i]->GetComponent<PlayerCombatOnline>();
    auto* targetId = fighters_[*target]->GetComponent<net::NetworkIdentity>();
    if (!combat || !targetId) continue;
    // The command's own checks answer for a refusal; the volley goes on either way.
    try {
      if (auto attack = ServerLogger::UserCode(*combat, "CmdStartAutoAttack")) (*attack)(targetId->netId());
    } catch (const std::exception& e) {
      engine::Log::Warning("[LoadTest] GatherBots: {}", e.what());
    }
  }
}

engine::Routine GatherBots(ServerLogger& logger) {
  // The run object lives in the coroutine's frame, so its lists and timers last from tick to tick.
  BotGathering run(LoadTestMode::HasArg("-gatherfight"));
  engine::World& world = logger.world();
  co_await engine::WaitSecondsRealtime(1);
  for (;;) {
    run.Tick(world, world.time().unscaledTime);
    co_await engine::WaitSecondsRealtime(1);
  }
}

}  // namespace tdw
