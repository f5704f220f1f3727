// What the wallet's commands do with the items: the mojo cauldron's rewards and the bokor's
// voodoo crates. The wallet keeps the commands (their names and ids on the wire) and hands
// their bodies here; the spends are journalled under the wallet's source file it passes, as
// the wallet's own commands.
#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/Saturating.h"
#include "game/items/BokorRewards.h"
#include "game/items/BokorSettings.h"
#include "game/items/BokorUsageLedger.h"
#include "game/items/ItemsModule.h"
#include "game/items/MojoDataOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/SafeHavens.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/player/WalletCommands.h"

namespace tdw::ItemsModule {

namespace {

void UseMojoKazan(PlayerWalletOnline& wallet, int qty, std::string_view walletFile) {
  auto* cauldron = MojoDataOnline::Instance();
  if (!cauldron) cauldron = wallet.world().FindObjectOfType<MojoDataOnline>(true);
  if (!cauldron) {
    engine::Log::Warning("[Wallet] MojoDataOnline bulunamadi!");
    return;
  }
  // Without a reward table a use would win nothing: nothing is taken for it.
  if (!cauldron->rewardTable) {
    engine::Log::Warning("[MojoData] Reward Table yok!");
    return;
  }
  int limit = cauldron->maxQtyPerUse < 1 ? PlayerWalletOnline::DefaultMojoUseLimit : cauldron->maxQtyPerUse;
  qty = std::clamp(qty, 1, limit);
  if (wallet.mojo >= qty) {
    if (!wallet.ServerSpendMojo(qty, "CmdUseMojoKazan", walletFile)) return;
  } else {
    int64_t cost = static_cast<int64_t>(qty) * std::max(0, cauldron->pearlCostPerUse);
    if (!wallet.ServerSpendPearl(cost, "CmdUseMojoKazan", walletFile)) {
      if (auto* conn = wallet.connectionToClient())
        cauldron->TargetShowMessage(conn, fmt::format("Yetersiz Inci! En az {} incin olmali.", cost));
      return;
    }
  }
  cauldron->ServerGiveRewardsForPlayer(wallet.connectionToClient(), qty);
}

void UseVoodooCrates(PlayerWalletOnline& wallet, int qty, std::string_view walletFile) {
  if (!BokorRewards::IsUseOption(qty)) return;

  const char* refusal = nullptr;
  auto* location = wallet.GetComponent<MapLocationOnline>();
  if (!BokorSettings::Enabled()) refusal = "BOKOR_DISABLED";
  else if (!location || !SafeHavens::IsHaven(location->mapNumber)) refusal = "BOKOR_ONLY_IN_HAVEN";
  else if (wallet.voodooCrates < qty) refusal = "BOKOR_NOT_ENOUGH";
  else if (!BokorRewards::IsConfigured()) refusal = "BOKOR_NO_REWARDS";
  if (refusal) {
    wallet.TargetVoodooResult(wallet.connectionToClient(), std::string(refusal), std::string());
    return;
  }

  auto scope = ActivityLog::Context("bokor", "voodoo crate x" + std::to_string(qty), {});
  if (!wallet.ServerSpendVoodooCrates(qty, "CmdUseVoodooCrates", walletFile)) return;
  auto grant = BokorRewards::ServerGrant(wallet, qty);
  if (!grant) return;
  const BokorPrizeList& got = grant->granted;
  // The uses whose prize could not be granted give their crates back.
  if (grant->failedUses > 0) wallet.ServerAddVoodooCrates(grant->failedUses, "CmdUseVoodooCrates", walletFile);
  BokorPrizeList all = BokorRewards::Parse(wallet.bokorPrizes.Value());
  for (const auto& [id, amount] : got.entries()) all[id] = AddSaturating(all[id], amount);
  wallet.bokorPrizes = BokorRewards::Format(all);
  wallet.bokorUsed = AddSaturating<int64_t>(wallet.bokorUsed, qty - grant->failedUses);
  wallet.ServerSaveWallet();
  auto* profile = wallet.GetComponent<PlayerShipProfileOnline>();
  BokorUsageLedger::Record(wallet.accountId, profile ? std::string_view(profile->playerName.Value()) : std::string_view{},
                           wallet.bokorUsed);
  if (auto* session = wallet.GetComponent<PlayerSessionSaveOnline>()) session->ServerSaveNow();
  wallet.TargetVoodooResult(wallet.connectionToClient(), std::string("BOKOR_USED"), BokorRewards::Format(got));
}

}  // namespace

void ListenToWallet(engine::World& world) {
  auto& commands = world.Service<WalletCommands>();
  commands.useMojoKazan = UseMojoKazan;
  commands.useVoodooCrates = UseVoodooCrates;
}

}  // namespace tdw::ItemsModule
