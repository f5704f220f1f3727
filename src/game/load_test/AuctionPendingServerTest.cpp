// The pending-reward run: auction wins queued in a test bot's save before it logs in must
// arrive in its inventories at the login, leaving nothing queued.
#include <fmt/format.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/auction/AuctionManager.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/load_test/EventScenarioRuns.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"

namespace tdw {

namespace {

// Auction item types of the queue's entries.
constexpr int kAmmo = 0, kSail = 2, kItem = 3, kCannon = 4;

}  // namespace

std::string PlantedAuctionQueue() {
  // Three fields each: the winning bid, the optional fourth, is left out.
  return fmt::format("{}:{}:5;{}:{}:2;{}:{}:300;{}:{}:2", kCannon, ServerLogger::Fixture("cannon_admiral"), kSail,
                     ServerLogger::Fixture("rig_sail"), kAmmo, ServerLogger::Fixture("flares"), kItem,
                     ServerLogger::Fixture("hell_fire"));
}

engine::Routine AuctionPendingServerTest(ServerLogger& logger, RunArgs args) {
  engine::World& world = logger.world();
  ReportWriter w = ServerLogger::OpenReport(args.report);
  const int account = LoadTestMode::BotAccountBase + args.bot;
  PlayerSaveUtility::SaveString(account, AuctionManager::PendingRewardKey, PlantedAuctionQueue());
  PlayerSaveUtility::FlushNow(account);
  ServerLogger::T(w, "setup",
                  fmt::format("pending for {}: 5x cannon_admiral, 2x rig_sail, 300x flares, 2x hell_fire", account));

  const double deadline = world.time().unscaledTime + ServerLogger::BotWaitSeconds;
  while (!ServerLogger::FindPlayer(account)) {
    if (world.time().unscaledTime >= deadline) {
      ServerLogger::T(w, "error", "bot never joined");
      co_return;
    }
    co_await engine::NextFrame();
  }
  // The login loads its parts one per frame and delivers the queue at its end.
  co_await engine::WaitSecondsRealtime(10);

  engine::GameObject* bot = ServerLogger::FindPlayer(account);
  if (!bot) {
    ServerLogger::T(w, "error", "bot never joined");
    co_return;
  }
  int64_t cannons = 0, sails = 0, flares = 0, hellFire = 0;
  if (auto* c = bot->GetComponent<PlayerCannonInventoryOnline>()) {
    const std::string id = ServerLogger::Fixture("cannon_admiral");
    cannons = int64_t{c->depotCannons.CountOf(id)} + c->equippedCannons.CountOf(id);
  }
  if (auto* s = bot->GetComponent<PlayerShipInventoryOnline>()) {
    const std::string id = ServerLogger::Fixture("rig_sail");
    sails = int64_t{s->depotSails.CountOf(id)} + s->equippedSails.CountOf(id);
  }
  if (auto* a = bot->GetComponent<PlayerAmmoInventoryOnline>()) flares = a->GetAmmoAmount(ServerLogger::Fixture("flares"));
  if (auto* i = bot->GetComponent<PlayerItemInventoryOnline>()) hellFire = i->GetItemAmount(ServerLogger::Fixture("hell_fire"));
  const std::string left = PlayerSaveUtility::LoadString(account, AuctionManager::PendingRewardKey, "");
  ServerLogger::T(w, "after_login",
                  fmt::format("cannon_admiral={}/5 rig_sail={}/2 flares={}/300 hell_fire={}/2 pending_left='{}'", cannons,
                              sails, flares, hellFire, left));
  ServerLogger::T(w, "done", true);
}

}  // namespace tdw
