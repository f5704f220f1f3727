/*
 * Prepares a test bot's account on the server by waiting for its player to appear, then granting
 * currency or buying castle levels. Both routines poll for the player until a deadline and end
 * silently if it never comes. They then keep a handle across a further wait, because the player
 * may leave meanwhile, and fetch the components only after it. The vision routine needs its pearls
 * granted before the purchases, and the purchases before the activation.
 */
#include "game/load_test/PreparationRuns.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/castles/CastleDatabase.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/data/InstalledTable.h"
#include "game/load_test/LoadTestMode.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerWalletOnline.h"

namespace tdw {

namespace {

constexpr double kLookupSeconds = 300;
constexpr int kVisionRequestedSlot = 7;
constexpr int kSlotsPerCastle = 3;
constexpr int kPurchaseRounds = 5;
constexpr int64_t kVisionPearls = 5000000;

}  // namespace

// Zero means no grant: CoinGrantForTest skips gold and pearls at 0, so without the switch only the
// 1000 coins are added.
CoinGrant CoinGrantFor(bool buyAll) {
  if (buyAll) return {100000, 5000000000LL, 500000000};
  return {1000, 0, 0};
}

engine::Routine CoinGrantForTest(ServerLogger& logger, int bot) {
  engine::World& world = logger.world();
  const int account = LoadTestMode::BotAccountBase + bot;
  const double deadline = world.time().unscaledTime + kLookupSeconds;
  engine::GameObject* player = nullptr;
  while (!(player = ServerLogger::FindPlayer(account))) {
    if (world.time().unscaledTime >= deadline) co_return;
    co_await engine::WaitSecondsRealtime(ServerLogger::BotPollSeconds);
  }
  engine::Handle<engine::GameObject> held(player);
  co_await engine::WaitSecondsRealtime(2);
  auto* wallet = held ? held->GetComponent<PlayerWalletOnline>() : nullptr;
  if (!wallet) co_return;
  const CoinGrant grant = CoinGrantFor(LoadTestMode::HasArg("-buyalltest"));
  // Kept in a local until the routine ends, so that the context spans all the grants below.
  auto scope = ActivityLog::Context("loadtest", "coin buy test", std::nullopt);
  wallet->ServerAddCoin(grant.coins, TDW_CALLER);
  if (grant.gold > 0) wallet->ServerAddGold(grant.gold, TDW_CALLER);
  if (grant.pearls > 0) wallet->ServerAddPearl(grant.pearls, TDW_CALLER);
}

// Slot 7 is position 7 % 3 = 1 in its castle, so castle 2 gives 2 * 3 + 1 = 7 and castle 4 gives
// 13.
int VisionSlotFor(int skillCastle) { return skillCastle * kSlotsPerCastle + kVisionRequestedSlot % kSlotsPerCastle; }

engine::Routine TopBarServer(ServerLogger& logger) {
  engine::World& world = logger.world();
  co_await engine::WaitSecondsRealtime(2);
  if (!LoadTestMode::HasArg("-visionserver")) co_return;
  const int account = LoadTestMode::BotAccountBase + ServerLogger::RunBot();
  const double deadline = world.time().unscaledTime + kLookupSeconds;
  engine::GameObject* player = nullptr;
  while (!(player = ServerLogger::FindPlayer(account))) {
    if (world.time().unscaledTime >= deadline) co_return;
    co_await engine::NextFrame();
  }
  engine::Handle<engine::GameObject> held(player);
  co_await engine::WaitSecondsRealtime(28);
  auto* castle = held ? held->GetComponent<PlayerCastleOnline>() : nullptr;
  auto* wallet = held ? held->GetComponent<PlayerWalletOnline>() : nullptr;
  if (!castle || !wallet) co_return;
  // The castle feature is switched on for the whole process, as the bot's check needs it.
  auto* table = InstalledTable<CastleDatabase>::MutableIn(world);
  if (table) table->active = true;
  wallet->ServerAddPearl(kVisionPearls, TDW_CALLER);
  const std::string skillId = ServerLogger::Fixture("telescope");
  // Without a table or a matching skill the index stays -1 and the castle stays 7 / 3 = 2, which
  // leads back to slot 7.
  int skill = -1, skillCastle = kVisionRequestedSlot / kSlotsPerCastle;
  if (table)
    for (int i = 0; i < table->SkillCount(); ++i)
      if (const auto* s = table->GetSkill(i); s && s->id == skillId) {
        skill = i;
        skillCastle = s->castle;
      }
  const int slot = VisionSlotFor(skillCastle);
  std::string results;
  for (int round = 0; round < kPurchaseRounds; ++round) {
    results += castle->ServerBuySlotLevel(slot);
    results += "/";
    results += castle->ServerBuySkillLevel(skill);
    results += " ";
  }
  // The activation runs as an argument of this log call, after the five rounds of purchases;
  // removing the line would remove the activation too.
  engine::Log::Info("[visiontest] {}{}", results, castle->ServerActivate(skill, slot));
}

}  // namespace tdw
