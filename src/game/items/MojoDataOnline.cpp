/*
 * Carries out paid uses of the cauldron on the server and passes the results to the client. A
 * batch is split into single uses; each one draws entries from the reward table, rolls an amount
 * and a count per entry, grants them through the player's own components and gathers one text line
 * per successful grant. Those lines travel in one targeted call per use, and the call bodies at
 * the end turn them into view events. The table, price and limit are filled in when the scene
 * object is made, and a use without a table ends with a warning.
 */
#include "game/items/MojoDataOnline.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/SceneNames.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

std::string MojoDataOnline::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

// Where no server runs (the cauldron object itself may not be spawned yet).
bool MojoDataOnline::ServerGuard(std::string_view op) const {
  return RequireServer(net::NetworkServer::For(world()).active(), "MojoDataOnline", op);
}

// Takes the singleton slot only when it is empty, so an object that wakes later does not displace
// the registered one. OnStartServer takes it unconditionally.
void MojoDataOnline::Awake() {
  if (!world().GetSingleton<MojoDataOnline>()) world().SetSingleton<MojoDataOnline>(this);
}

void MojoDataOnline::OnStartServer() { world().SetSingleton<MojoDataOnline>(this); }

void MojoDataOnline::OnDestroy() { world().ClearSingleton<MojoDataOnline>(this); }

MojoDataOnline* MojoDataOnline::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  // The search comes before the table load, so an existing cauldron is returned even when the
  // table would not load. A failed load returns before anything is created.
  if (auto* existing = world.FindObjectOfType<MojoDataOnline>(true)) return existing;
  const MojoCauldronTable* table = MojoCauldronTable::Ensure(world);
  if (!table) return nullptr;
  auto* g = world.CreateObject(kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* c = g->AddComponent<MojoDataOnline>();
  // Set before the spawn below. The reward table is shared through its pointer while the two
  // numbers are copied, so a table installed later does not reach a cauldron that already exists.
  c->rewardTable = table->rewardTable;
  c->pearlCostPerUse = table->pearlCostPerUse;
  c->maxQtyPerUse = table->maxQtyPerUse;
  // Scene objects are spawned when the server starts; one made later is spawned here.
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return c;
}

// --- server ---

void MojoDataOnline::ServerGiveRewardsForPlayer(net::NetworkConnection* conn, int quantity) {
  if (!ServerGuard("ServerGiveRewardsForPlayer")) return;
  // Price and maximum quantity are not applied here. A quantity of 3 means three independent draws
  // and three targeted calls.
  for (int i = 0; i < quantity; ++i) ServerGiveRewards(conn);
}

void MojoDataOnline::ServerGiveRewards(net::NetworkConnection* conn) {
  net::NetworkIdentity* identity = conn ? conn->identity() : nullptr;
  // A connection without an identity still goes through a whole use with a null player: the
  // entries are drawn, each is logged as not granted, and the client gets an empty list.
  ServerGiveRewardsTo(identity ? identity->Owner() : nullptr, conn);
}

void MojoDataOnline::ServerGiveRewardsTo(engine::GameObject* player, net::NetworkConnection* conn) {
  if (!ServerGuard("ServerGiveRewards")) return;
  if (!rewardTable) {
    engine::Log::Warning("[MojoData] Reward Table yok!");
    return;
  }
  // The picks point into the table's own entries, so rewardTable must not be replaced while the
  // loop runs.
  auto picks = rewardTable->PickRewards(world().random());
  // Shown for deck rewards instead of a number. The fallback spells out seven days, so it has to
  // change together with MojoDeckDays.
  const std::string deckText = L("MOJO_REWARD_MOJODECK_DURATION", "7 Gün");
  std::vector<std::string> lines;
  lines.reserve(picks.size());
  for (const MojoRewardEntry* e : picks) {
    // Both are drawn for every entry, in this order, whatever it gives.
    const int64_t amount = RollAmount64(world().random(), e->minAmount, e->maxAmount);
    const int32_t count = static_cast<int32_t>(RollAmount64(world().random(), e->minCount, e->maxCount));
    if (player && Grant(*player, *e, amount, count)) {
      lines.push_back(MojoRewardLine(e, amount, count, deckText));
    } else {
      engine::Log::Warning("[MojoData] Ödül verilemedi: {} (tür {}, miktar {}, adet {}, oyuncu {})",
                           e->GetDisplayName(), MojoRewardTypeName(e->rewardType), amount, count,
                           player ? player->name() : std::string("yok"));
    }
  }
  if (conn) TargetShowRewards(conn, std::move(lines));
}

// Gold and pearls use the amount, the three asset kinds use the count, and the deck uses neither:
// it gives MojoDeckDays whatever was rolled.
bool MojoDataOnline::Grant(engine::GameObject& player, const MojoRewardEntry& e, int64_t amount, int32_t count) {
  const std::string_view file = CallerFile();
  constexpr std::string_view caller = "ServerGiveRewards";
  switch (e.rewardType) {
    case MojoRewardType::Gold:
    case MojoRewardType::Pearl: {
      auto* wallet = player.GetComponent<PlayerWalletOnline>();
      if (!wallet) return false;
      // Nothing is due below 1: the line still reports the amount drawn.
      if (amount < 1) return true;
      if (e.rewardType == MojoRewardType::Gold) wallet->ServerAddGold(amount, caller, file);
      else wallet->ServerAddPearl(amount, caller, file);
      return true;
    }
    case MojoRewardType::Ammo: {
      auto* ammo = player.GetComponent<PlayerAmmoInventoryOnline>();
      // The order of the tests matters: a missing inventory or blank id gives false before the
      // store is called, and otherwise the store's answer decides. Items and harpoons work alike.
      return ammo && !e.ammoAsset.empty() && ammo->ServerAddAmmo(e.ammoAsset, count, caller, file);
    }
    case MojoRewardType::Item: {
      auto* items = player.GetComponent<PlayerItemInventoryOnline>();
      return items && !e.itemAsset.empty() && items->ServerAddItem(e.itemAsset, count, caller, file);
    }
    case MojoRewardType::Harpoon: {
      auto* harpoon = player.GetComponent<PlayerHarpoonOnline>();
      return harpoon && !e.harpoonAsset.empty() && harpoon->ServerAddHarpoon(e.harpoonAsset, count, caller, file);
    }
    case MojoRewardType::MojoDeck: {
      auto* buffs = player.GetComponent<PlayerTimedBuffOnline>();
      if (!buffs) {
        engine::Log::Warning("[MojoData] PlayerTimedBuffOnline bulunamadi.");
        return false;
      }
      return buffs->ServerAddMojoDeckDays(MojoDeckDays);
    }
  }
  return false;
}

void MojoDataOnline::ServerAddMojo(engine::GameObject* collector, int amount, std::string_view callerFile) {
  if (!ServerGuard("ServerAddMojo")) return;
  if (!collector) return;
  if (auto* wallet = collector->GetComponent<PlayerWalletOnline>()) wallet->ServerAddMojo(amount, "ServerAddMojo", callerFile);
}

// --- client ---

void MojoDataOnline::TargetShowRewardsBody(net::NetworkConnection*, std::vector<std::string> lines) {
  // Only display text arrives here; the rewards were already granted on the server.
  ViewEvent<MojoRewardsShown>::Raise(world(), {std::move(lines)});
}

void MojoDataOnline::TargetShowMessageBody(net::NetworkConnection*, std::string message) {
  ViewEvent<ShortNotice>::Raise(world(), {std::move(message)});
}


}  // namespace tdw
