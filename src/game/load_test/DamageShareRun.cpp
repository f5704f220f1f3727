/*
 * Damages an untouched computer ship in the bot's name, waits until the bot's player object is
 * gone and a new one exists for the same account, then sinks the ship without an attacker and
 * measures the change in the wallet. The account number is what links the two sessions, as the
 * objects differ. Handles carry the ship and both player objects across the waits, and each early
 * exit after the bot has joined writes an error row first.
 */
#include "game/load_test/DamageShareRun.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/load_test/LoadTestMode.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {

constexpr int32_t kMinNpcHp = 300;
constexpr double kLogoutWaitSeconds = 180;

// 0 stands for an object without a network identity.
uint32_t NetIdOf(const engine::GameObject& g) {
  const auto* id = g.GetComponent<net::NetworkIdentity>();
  return id ? id->netId() : 0;
}

}  // namespace

NpcIdentityOnline* FindDamageShareNpc(engine::World& world) {
  auto& server = net::NetworkServer::For(world);
  if (!server.active()) return nullptr;
  // The lowest network id first: the spawned table has no order of its own.
  NpcIdentityOnline* best = nullptr;
  uint32_t bestId = 0;
  for (const auto& [netId, identity] : server.spawned()) {
    if (!identity || identity->gameObject().Destroyed()) continue;
    auto* npc = identity->gameObject().GetComponent<NpcIdentityOnline>();
    // The reward must be above 0, or the final comparison would pass with nothing paid.
    if (!npc || npc->currentHp.Value() != npc->maxHp.Value() || npc->maxHp.Value() < kMinNpcHp ||
        npc->rewardGold <= 0)
      continue;
    if (!best || netId < bestId) {
      best = npc;
      bestId = netId;
    }
  }
  return best;
}

engine::Routine DamageShareServerTest(ServerLogger& logger, int bot) {
  engine::World& world = logger.world();
  ReportWriter w = ServerLogger::OpenReport("dmgshare_server.csv");
  const int account = LoadTestMode::BotAccountBase + bot;
  std::vector<engine::GameObject*> found;
  std::vector<int> accounts{account};
  co_await logger.WaitForBots(w, accounts, found);
  if (found.empty()) co_return;
  engine::Handle<engine::GameObject> first(found.front());
  co_await engine::WaitSecondsRealtime(4);
  ServerLogger::T(w, "session1_joined", first ? NetIdOf(*first) : 0u);

  NpcIdentityOnline* picked = FindDamageShareNpc(world);
  if (!picked) {
    ServerLogger::T(w, "error", "no suitable npc");
    co_return;
  }
  engine::Handle<NpcIdentityOnline> npc(picked);
  // Noted before any damage, so the comparison does not depend on the ship's later state.
  const int64_t expectedGold = picked->rewardGold;
  picked->useDamageShareReward = true;
  // Whole-number division: 1000 hit points give 333. A third leaves the ship afloat for the second
  // session while giving the bot a share.
  const int32_t damage = picked->maxHp.Value() / 3;
  picked->ServerTakeDamage(damage, first.Get());
  ServerLogger::T(w, "npc", picked->npcName.Value() + " hp=" + std::to_string(picked->maxHp.Value()) +
                                " rewardGold=" + std::to_string(expectedGold) +
                                " damage_by_bot=" + std::to_string(damage));

  const double logoutDeadline = world.time().unscaledTime + kLogoutWaitSeconds;
  while (first && world.time().unscaledTime < logoutDeadline) co_await engine::WaitSecondsRealtime(ServerLogger::BotPollSeconds);
  ServerLogger::T(w, "logged_out", !first);

  // The account again; after the 180 s without a logout that is the first object still.
  const double backDeadline = world.time().unscaledTime + ServerLogger::BotWaitSeconds;
  engine::GameObject* again = nullptr;
  // Searches by account because the returning bot has a new object, which the first handle cannot
  // follow.
  while (!(again = ServerLogger::FindPlayer(account))) {
    if (world.time().unscaledTime >= backDeadline) {
      ServerLogger::T(w, "error", "bot never came back");
      co_return;
    }
    co_await engine::WaitSecondsRealtime(ServerLogger::BotPollSeconds);
  }
  engine::Handle<engine::GameObject> second(again);
  co_await engine::WaitSecondsRealtime(4);
  ServerLogger::T(w, "session2_joined_new_ship", second ? NetIdOf(*second) : 0u);
  if (!npc || npc->gameObject().Destroyed()) {
    ServerLogger::T(w, "error", "npc despawned while bot was offline");
    co_return;
  }
  auto* wallet = second ? second->GetComponent<PlayerWalletOnline>() : nullptr;
  const int64_t goldBefore = wallet ? wallet->gold.Value() : 0;
  // One more than the hit points left, with no attacker, so the sinking blow itself is credited to
  // nobody.
  npc->ServerTakeDamage(npc->currentHp.Value() + 1, nullptr);
  co_await engine::WaitSecondsRealtime(1.5);
  // Fetched again because the player may have gone during the wait. A missing wallet counts as a
  // gain of 0, which fails, as the expected gold is positive.
  wallet = second ? second->GetComponent<PlayerWalletOnline>() : nullptr;
  const int64_t gained = wallet ? wallet->gold.Value() - goldBefore : 0;
  ServerLogger::T(w, "gold_gained", gained);
  ServerLogger::T(w, "gold_expected", expectedGold);
  // Only an exact match passes: with 500 expected, both 499 and 501 fail.
  const std::string_view result = gained == expectedGold ? std::string_view("PASS reward kept after relog") : "FAIL reward lost";
  ServerLogger::T(w, "RESULT", result);
}

}  // namespace tdw
