/*
 * Fills a world with the market's objects, in one variant for the server and one for the client's
 * scene. Both make the world current and then let each class ensure its own object. The server
 * gathers the tables' success in one flag and returns it, while the client drops the results and
 * goes on without a table that failed.
 */
#include "game/market/MarketModule.h"

#include "engine/World.h"
#include "game/chat/ChatNetworkManager.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/CoinGrantQueueWatcher.h"
#include "game/market/CoinPackageDatabase.h"
#include "game/market/MarketDatabase.h"
#include "game/market/PearlEventManager.h"
#include "game/market/PearlEventNetworkOnline.h"
#include "game/market/PremiumDatabase.h"
#include "game/market/PremiumGrantQueueWatcher.h"
#include "game/market/RedeemCodeDatabase.h"
#include "game/market/StarterPackGrantQueueWatcher.h"
#include "game/market/VipMarketDatabase.h"
#include "game/market/StarterPackDatabase.h"

namespace tdw::MarketModule {

bool InstallServer(engine::World& world) {
  engine::World::Scope scope(world);
  // Starter packs come before the market in both installers: MarketDatabase asks for them through
  // MarketGoodsDeliverable while loading, and without them its pack offers could be logged as
  // undeliverable.
  bool ok = StarterPackDatabase::EnsureSceneObject(world) != nullptr;
  // The call stands to the left of &&, so each table is still tried, and its faults reported,
  // after an earlier one has failed.
  ok = MarketDatabase::EnsureSceneObject(world) != nullptr && ok;
  ok = VipMarketDatabase::EnsureSceneObject(world) != nullptr && ok;
  ok = BlackMarketDatabase::EnsureSceneObject(world) != nullptr && ok;
  ok = CoinPackageDatabase::EnsureSceneObject(world) != nullptr && ok;
  ok = PremiumDatabase::EnsureSceneObject(world) != nullptr && ok;
  ok = RedeemCodeDatabase::EnsureSceneObject(world) != nullptr && ok;
  RedeemCodeSource::RegisterTable<RedeemCodeDatabase>(world);
  ok = PearlEventManager::Install(world) && ok;
  PearlEventNetworkOnline::EnsureSceneObject(world);
  BlackMarketSwitch::EnsureSceneObject(world);
  // The web shop's three grant folders, one watcher each.
  if (!world.FindObjectOfType<CoinGrantQueueWatcher>(true)) {
    // The coin watcher stands for all three in the check above, so a second install adds no second
    // set.
    auto* queues = world.CreateObject("GrantQueues");
    queues->AddComponent<CoinGrantQueueWatcher>();
    queues->AddComponent<PremiumGrantQueueWatcher>();
    queues->AddComponent<StarterPackGrantQueueWatcher>();
  }
  return ok;
}

void InstallClientScene(engine::World& world) {
  engine::World::Scope scope(world);
  StarterPackDatabase::EnsureSceneObject(world);
  PremiumDatabase::EnsureSceneObject(world);
  MarketDatabase::EnsureSceneObject(world);
  VipMarketDatabase::EnsureSceneObject(world);
  BlackMarketDatabase::EnsureSceneObject(world);
  PearlEventNetworkOnline::EnsureSceneObject(world);
  BlackMarketSwitch::EnsureSceneObject(world);
}

}  // namespace tdw::MarketModule
