/*
 * Keeps a player's balances on the server, changes them through checked adds and spends, and shows
 * them on the owner's client. The 64-bit currencies share Add and Spend, while mojo, a 32-bit
 * count, has its own pair with the same steps: server check, load, range check, change, save,
 * journal. A change reaches the account's store at once but only sets exportPending_ for the JSON
 * file, which LateUpdate writes. An account id must be bound first, since the save paths return
 * early without one. On the client, the sync hooks raise view events for the local player only.
 */
#include "game/player/PlayerWalletOnline.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/common/AtomicFileUtility.h"
#include "game/player/PlayerViewEvents.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/player/WalletCommands.h"
#include "game/player/WalletEvents.h"
#include "game/player/WalletExport.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerWalletOnline";
}

// `op` ends up in the warning, so Add and Spend pass on the name of the public method that called
// them, not their own.
bool PlayerWalletOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

bool PlayerWalletOnline::CommandAllowed(std::string_view op) const {
  if (!Server(op)) return false;
  // Asks FindAccountId instead of reading accountId, so a command passes as soon as the profile or
  // identity has an id, even if the wallet has not loaded yet.
  if (FindAccountId() >= 1) return true;
  engine::Log::Warning("[{}] {}: giriş tamamlanmadı, komut reddedildi.", kClass, op);
  return false;
}

// Returns the synchronised field itself, so an assignment through the reference changes the
// wallet. Mojo cannot be reached this way because its field is 32-bit.
net::SyncVar<int64_t>& PlayerWalletOnline::Balance(Currency c) {
  switch (c) {
    case Currency::Gold: return gold;
    case Currency::Pearl: return pearl;
    case Currency::Coin: return coin;
    case Currency::Crystal: return crystal;
    case Currency::VoodooCrates: return voodooCrates;
  }
  // Reached only by a value outside the enum, as each named currency returns above.
  return gold;
}

// These keys must stay equal to those in ServerLoadWallet and ServerSaveWallet: SaveChanged writes
// under them, and a key renamed only here would not be read back at the next load.
std::string_view PlayerWalletOnline::SaveKey(Currency c) {
  switch (c) {
    case Currency::Gold: return "Wallet_Gold";
    case Currency::Pearl: return "Wallet_Pearl";
    case Currency::Coin: return "Wallet_Coin";
    case Currency::Crystal: return "Wallet_Crystal";
    case Currency::VoodooCrates: return "Wallet_VoodooCrates";
  }
  return "Wallet_Gold";
}

// One balance changed: the other saved values already hold the wallet's values, so only
// this key is written (the result on disk is that of a full save, at an eighth of the cost
// on the reward paths).
void PlayerWalletOnline::SaveChanged(std::string_view key, int64_t value) {
  // Without an account the change stays in memory: nothing is stored and no export is requested.
  if (accountId <= 0) return;
  // Mojo is read back with LoadInt, so it is written with SaveInt. The cast loses nothing, because
  // the callers pass a 32-bit count widened to int64_t.
  if (key == "Wallet_Mojo") PlayerSaveUtility::SaveInt(accountId, key, static_cast<int>(value));
  else PlayerSaveUtility::SaveLong(accountId, key, value);
  PlayerSaveUtility::Flush(accountId);
  exportPending_ = true;
}

// Names for the activity log only, separate from the save keys. Mojo passes its own literal.
std::string_view PlayerWalletOnline::CurrencyCode(Currency c) {
  switch (c) {
    case Currency::Gold: return "gold";
    case Currency::Pearl: return "pearl";
    case Currency::Coin: return "coin";
    case Currency::Crystal: return "crystal";
    case Currency::VoodooCrates: return "voodoo_crate";
  }
  return "gold";
}

// ---- server start and stop ----

void PlayerWalletOnline::OnStartServer() {
  // The account may not be known yet. Nothing loads then, and the first add or spend tries again
  // through EnsureWalletLoaded.
  if (int id = FindAccountId(); id > 0) ServerSetAccountIdAndLoad(id);
}

void PlayerWalletOnline::OnStartClient() { RefreshLocalUI(); }

void PlayerWalletOnline::OnStartLocalPlayer() {
  RefreshLocalUI();
  ViewEvent<LocalWalletStarted>::Raise(world(), {});
}

void PlayerWalletOnline::OnStopServer() {
  // A wallet that never loaded holds no stored balances, so saving it could overwrite the
  // account's real ones with zeros.
  if (walletLoaded && accountId > 0) {
    ServerSaveWallet();
    // Called directly because ServerSaveWallet only sets the flag, and a stopping object cannot
    // count on another LateUpdate.
    ServerExportWalletJson();
  }
}

void PlayerWalletOnline::OnApplicationQuit() {
  // Testing isServer here keeps the export's own server check from logging a warning on a client.
  if (exportPending_ && isServer()) ServerExportWalletJson();
}

// ---- binding and loading ----

int PlayerWalletOnline::FindAccountId() const {
  // The first positive id wins: profile, then identity, then the wallet's own. With a profile id
  // of 0 and an identity id of 42 the result is 42; with neither, it is accountId, which is 0
  // until bound.
  if (auto* p = GetComponent<PlayerShipProfileOnline>(); p && p->accountId > 0) return p->accountId;
  if (auto* i = GetComponent<PlayerIdentityOnline>(); i && i->playerId > 0) return i->playerId;
  return accountId;
}

void PlayerWalletOnline::EnsureWalletLoaded() {
  if (walletLoaded && accountId > 0) return;
  if (int id = FindAccountId(); id > 0) ServerSetAccountIdAndLoad(id);
}

void PlayerWalletOnline::ServerSetAccountIdAndLoad(int newAccountId) {
  if (!Server("ServerSetAccountIdAndLoad")) return;
  // Binding the account that is already loaded does nothing, so its load stages are not raised a
  // second time.
  if (newAccountId < 1 || (walletLoaded && newAccountId == accountId)) return;
  if (walletLoaded && accountId > 0) {
    // Another account's balances must not become this one's defaults for keys it lacks.
    if (exportPending_) ServerExportWalletJson();
    // The export above has to come first, while accountId and the balances still belong to the old
    // account. Without these resets, 500 gold left here would become the new account's gold if it
    // had no Wallet_Gold key.
    gold = 0;
    pearl = 0;
    coin = 0;
    crystal = 0;
    voodooCrates = 0;
    bokorUsed = 0;
    mojo = 0;
    bokorPrizes = std::string();
  }
  // Set before the load, which reads the store under accountId.
  accountId = newAccountId;
  ServerLoadWallet();
  // Set before the stages are raised, so a listener that adds or spends finds the wallet ready and
  // EnsureWalletLoaded does not load it again.
  walletLoaded = true;
  // The progression parts of the account load in their order; several of them take the
  // account id from the wallet from now on.
  using Stage = WalletLoadStage;
  for (Stage stage : {Stage::Quests, Stage::Level, Stage::StuckLevelTestRepair, Stage::TimedBuffs, Stage::Trophies,
                      Stage::BonusMaps, Stage::Castles, Stage::SkillTree, Stage::Invite})
    GameEvent<WalletAccountLoaded>::Raise(world(), {stage, &gameObject(), accountId.Value()});
}

void PlayerWalletOnline::ServerLoadWallet() {
  if (!Server("ServerLoadWallet")) return;
  if (accountId < 1) return;
  // The field's current value goes in as the default, so a key the account lacks leaves the
  // balance as it was.
  gold = PlayerSaveUtility::LoadLong(accountId, "Wallet_Gold", gold);
  pearl = PlayerSaveUtility::LoadLong(accountId, "Wallet_Pearl", pearl);
  mojo = PlayerSaveUtility::LoadInt(accountId, "Wallet_Mojo", mojo);
  coin = PlayerSaveUtility::LoadLong(accountId, "Wallet_Coin", coin);
  crystal = PlayerSaveUtility::LoadLong(accountId, "Wallet_Crystal", crystal);
  voodooCrates = PlayerSaveUtility::LoadLong(accountId, "Wallet_VoodooCrates", voodooCrates);
  bokorPrizes = PlayerSaveUtility::LoadString(accountId, "Bokor_Prizes", bokorPrizes.Value());
  bokorUsed = PlayerSaveUtility::LoadLong(accountId, "Bokor_Used", bokorUsed);
}

void PlayerWalletOnline::ServerSaveWallet() {
  if (!Server("ServerSaveWallet")) return;
  if (accountId <= 0) return;
  PlayerSaveUtility::SaveLong(accountId, "Wallet_Gold", gold);
  PlayerSaveUtility::SaveLong(accountId, "Wallet_Pearl", pearl);
  PlayerSaveUtility::SaveInt(accountId, "Wallet_Mojo", mojo);
  PlayerSaveUtility::SaveLong(accountId, "Wallet_Coin", coin);
  PlayerSaveUtility::SaveLong(accountId, "Wallet_Crystal", crystal);
  PlayerSaveUtility::SaveLong(accountId, "Wallet_VoodooCrates", voodooCrates);
  PlayerSaveUtility::SaveString(accountId, "Bokor_Prizes", bokorPrizes.Value());
  PlayerSaveUtility::SaveLong(accountId, "Bokor_Used", bokorUsed);
  PlayerSaveUtility::Flush(accountId);
  // The export is written once at the end of the frame: a burst of rewards formats one
  // file text, and the writer keeps only the newest text per path anyway.
  exportPending_ = true;
}

void PlayerWalletOnline::LateUpdate() {
  if (exportPending_) ServerExportWalletJson();
}

void PlayerWalletOnline::ServerForceSaveIfLoaded() {
  if (!Server("ServerForceSaveIfLoaded")) return;
  // The same guard as in OnStopServer: only a loaded wallet may overwrite the stored one.
  if (walletLoaded && accountId > 0) {
    ServerSaveWallet();
    ServerExportWalletJson();
  }
}

void PlayerWalletOnline::ServerExportWalletJson() {
  if (!Server("ServerExportWalletJson")) return;
  // Cleared before the work, so an export that throws is logged once and not repeated every frame;
  // the next saved change sets it again.
  exportPending_ = false;
  if (accountId <= 0) return;
  try {
    // The writer makes the folder the first time: a login burst's exports ask no folder of
    // the disk in the frame.
    const std::filesystem::path dir = world().persistentDataPath() / WalletExport::Folder;
    auto* profile = GetComponent<PlayerShipProfileOnline>();
    // A ship without a profile component is exported with an empty name.
    std::string text = WalletExport::Json(
        accountId, profile ? std::string_view(profile->playerName.Value()) : std::string_view{}, gold, pearl, coin);
    AtomicFileUtility::WriteAtomicAsync((dir / WalletExport::FileName(accountId)).string(), std::move(text));
  } catch (const std::exception& e) {
    engine::Log::Error("[WalletExport] accountId={} hata: {}", accountId, e.what());
  }
}

// ---- adds and spends ----

void PlayerWalletOnline::Add(Currency c, int64_t amount, std::string_view op, std::string_view caller,
                             std::string_view callerFile) {
  if (!Server(op)) return;
  // Must come before the balance is read: a load that ran after the add would replace the sum with
  // the stored value.
  EnsureWalletLoaded();
  // Zero and negative amounts are dropped without a log entry, so an add can never lower a
  // balance.
  if (amount < 1) return;
  auto& balance = Balance(c);
  int64_t before = balance;
  balance = AddSaturating(before, amount);
  SaveChanged(SaveKey(c), balance);
  // Journals what was really credited. With a balance 10 below the 64-bit maximum, adding 25 stops
  // at the maximum and logs 10.
  ActivityLog::Money(this, accountId, CurrencyCode(c), balance.Value() - before, balance, caller, callerFile, {});
}

bool PlayerWalletOnline::Spend(Currency c, int64_t amount, std::string_view op, std::string_view caller,
                               std::string_view callerFile) {
  if (!Server(op)) return false;
  EnsureWalletLoaded();
  auto& balance = Balance(c);
  // Refusing amounts below 1 keeps a negative spend from raising the balance. With 100 in hand,
  // spending 100 leaves 0, while 101 returns false with nothing saved or journalled.
  if (amount <= 0 || balance < amount) return false;
  balance = balance.Value() - amount;
  SaveChanged(SaveKey(c), balance);
  ActivityLog::Money(this, accountId, CurrencyCode(c), -amount, balance, caller, callerFile, {});
  return true;
}

// In these wrappers `c` and `f` are the calling member's name and source file, as TDW_CALLER
// supplies them; `c` is not a currency here.
void PlayerWalletOnline::ServerAddGold(int64_t a, std::string_view c, std::string_view f) { Add(Currency::Gold, a, "ServerAddGold", c, f); }
void PlayerWalletOnline::ServerAddPearl(int64_t a, std::string_view c, std::string_view f) { Add(Currency::Pearl, a, "ServerAddPearl", c, f); }
void PlayerWalletOnline::ServerAddCoin(int64_t a, std::string_view c, std::string_view f) { Add(Currency::Coin, a, "ServerAddCoin", c, f); }
void PlayerWalletOnline::ServerAddCrystal(int64_t a, std::string_view c, std::string_view f) { Add(Currency::Crystal, a, "ServerAddCrystal", c, f); }
void PlayerWalletOnline::ServerAddVoodooCrates(int64_t a, std::string_view c, std::string_view f) {
  Add(Currency::VoodooCrates, a, "ServerAddVoodooCrates", c, f);
}

void PlayerWalletOnline::ServerAddMojo(int amount, std::string_view caller, std::string_view callerFile) {
  if (!Server("ServerAddMojo")) return;
  EnsureWalletLoaded();
  if (amount < 1) return;
  int before = mojo;
  // Saturates like the 64-bit currencies: a wrapped count would turn into a negative one.
  mojo = AddSaturating(before, amount);
  SaveChanged("Wallet_Mojo", mojo);
  // The logged change is again the credited part: 2147483640 mojo plus 10 stops at 2147483647 and
  // logs 7.
  ActivityLog::Money(this, accountId, "mojo", static_cast<int64_t>(mojo.Value()) - before, mojo.Value(), caller,
                     callerFile, {});
}

bool PlayerWalletOnline::ServerSpendGold(int64_t a, std::string_view c, std::string_view f) { return Spend(Currency::Gold, a, "ServerSpendGold", c, f); }
bool PlayerWalletOnline::ServerSpendPearl(int64_t a, std::string_view c, std::string_view f) { return Spend(Currency::Pearl, a, "ServerSpendPearl", c, f); }
bool PlayerWalletOnline::ServerSpendCoin(int64_t a, std::string_view c, std::string_view f) { return Spend(Currency::Coin, a, "ServerSpendCoin", c, f); }
bool PlayerWalletOnline::ServerSpendCrystal(int64_t a, std::string_view c, std::string_view f) { return Spend(Currency::Crystal, a, "ServerSpendCrystal", c, f); }
bool PlayerWalletOnline::ServerSpendVoodooCrates(int64_t a, std::string_view c, std::string_view f) {
  return Spend(Currency::VoodooCrates, a, "ServerSpendVoodooCrates", c, f);
}

bool PlayerWalletOnline::ServerSpendGoldCounted(int64_t amount, std::string_view caller, std::string_view callerFile) {
  if (!ServerSpendGold(amount, caller, callerFile)) return false;
  // Raised only after the spend went through, so a refused one is not counted.
  GameEvent<WalletGoldSpentCounted>::Raise(world(), {this, amount});
  return true;
}

bool PlayerWalletOnline::ServerSpendPearlAndRefresh(int64_t amount, std::string_view caller, std::string_view callerFile) {
  if (!ServerSpendPearl(amount, caller, callerFile)) return false;
  // Sends the balances straight to the owner's client besides the normal synchronisation. With no
  // connection this is skipped, and the spend still returns true.
  if (auto* conn = connectionToClient()) TargetForceRefreshWallet(conn, gold.Value(), pearl.Value());
  return true;
}

bool PlayerWalletOnline::ServerSpendMojo(int amount, std::string_view caller, std::string_view callerFile) {
  if (!Server("ServerSpendMojo")) return false;
  EnsureWalletLoaded();
  if (amount <= 0 || mojo < amount) return false;
  mojo = mojo.Value() - amount;
  SaveChanged("Wallet_Mojo", mojo);
  ActivityLog::Money(this, accountId, "mojo", -static_cast<int64_t>(amount), mojo.Value(), caller, callerFile, {});
  return true;
}

void PlayerWalletOnline::ServerSetCurrencies(int64_t newGold, int64_t newPearl, std::string_view caller,
                                             std::string_view callerFile) {
  if (!Server("ServerSetCurrencies")) return;
  EnsureWalletLoaded();
  // Copied after the load and before the assignments, so the journal can show the difference from
  // the stored balances.
  int64_t goldBefore = gold, pearlBefore = pearl;
  // Negative targets become 0, which keeps the balances non-negative.
  gold = std::max<int64_t>(0, newGold);
  pearl = std::max<int64_t>(0, newPearl);
  // Two balances changed, so one full save with a single flush covers both.
  ServerSaveWallet();
  // Differences of two non-negative balances cannot overflow.
  ActivityLog::Money(this, accountId, "gold", gold.Value() - goldBefore, gold, caller, callerFile, {});
  // Both currencies are journalled on each call, even when one has not changed and its difference
  // is 0.
  ActivityLog::Money(this, accountId, "pearl", pearl.Value() - pearlBefore, pearl, caller, callerFile, {});
}

// ---- commands ----

// The bodies belong to the items (WalletCommands); they journal their spends under this file.

void PlayerWalletOnline::ServerUseMojoKazan(int qty) {
  if (!CommandAllowed("CmdUseMojoKazan")) return;
  // The body is optional: while none is set, the command passes its check and does nothing.
  if (const auto& body = world().Service<WalletCommands>().useMojoKazan) body(*this, qty, __FILE__);
}

void PlayerWalletOnline::ServerUseVoodooCrates(int qty) {
  if (!CommandAllowed("CmdUseVoodooCrates")) return;
  double now = NetworkTimeNow();
  if (now - lastVoodooUseTime < VoodooThrottleSeconds) return;
  // Stored before the body runs, so a use that achieves nothing still starts the wait, while a
  // throttled one does not extend it. For calls at 10.0, 10.3 and 10.6 seconds, the second is
  // dropped and the third runs, being 0.6 after the first.
  lastVoodooUseTime = now;
  if (const auto& body = world().Service<WalletCommands>().useVoodooCrates) body(*this, qty, __FILE__);
}

// ---- client side ----

void PlayerWalletOnline::TargetVoodooResultBody(net::NetworkConnection*, std::string key, std::string gotThisTime) {
  ViewEvent<VoodooUseResult>::Raise(world(), {std::move(key), std::move(gotThisTime)});
}

void PlayerWalletOnline::TargetShowNpcRewardBody(net::NetworkConnection*, std::string npcName, int64_t g, int64_t p,
                                                 int32_t xp) {
  // The final 0 is the crystal amount, so both reward calls end in the same event.
  ViewEvent<NpcRewardShown>::Raise(world(), {std::move(npcName), g, p, xp, 0});
}

void PlayerWalletOnline::TargetShowNpcRewardWithCrystalBody(net::NetworkConnection*, std::string npcName, int64_t g,
                                                            int64_t p, int32_t xp, int64_t c) {
  ViewEvent<NpcRewardShown>::Raise(world(), {std::move(npcName), g, p, xp, c});
}

void PlayerWalletOnline::TargetForceRefreshWalletBody(net::NetworkConnection*, int64_t newGold, int64_t newPearl) {
  // Gold and pearls come from the message itself; it carries no coins, so the client's
  // synchronised value fills that place.
  ViewEvent<WalletShown>::Raise(world(), {newGold, newPearl, coin});
}

void PlayerWalletOnline::RefreshLocalUI() {
  // Keeps another player's ship on this client from putting its balances into the local player's
  // display.
  if (!isLocalPlayer()) return;
  ViewEvent<WalletShown>::Raise(world(), {gold, pearl, coin});
}

// Gold, pearl and coin share one event, so a change to one of them sends all three again.
void PlayerWalletOnline::OnGoldChanged(const int64_t&, const int64_t&) { RefreshLocalUI(); }
void PlayerWalletOnline::OnPearlChanged(const int64_t&, const int64_t&) { RefreshLocalUI(); }
void PlayerWalletOnline::OnCoinChanged(const int64_t&, const int64_t&) { RefreshLocalUI(); }
void PlayerWalletOnline::OnCrystalChanged(const int64_t&, const int64_t& now) {
  if (!isLocalPlayer()) return;
  ViewEvent<CrystalsShown>::Raise(world(), {now});
}
void PlayerWalletOnline::OnMojoChanged(const int32_t&, const int32_t& now) {
  if (!isLocalPlayer()) return;
  ViewEvent<MojoShown>::Raise(world(), {now});
}
void PlayerWalletOnline::OnVoodooCratesChanged(const int64_t&, const int64_t&) {
  if (!isLocalPlayer()) return;
  ViewEvent<VoodooCratesChanged>::Raise(world(), {});
}
// Raises the same empty event as a change in the crate count, so one listener covers both.
void PlayerWalletOnline::OnBokorPrizesChanged(const std::string&, const std::string&) {
  if (!isLocalPlayer()) return;
  ViewEvent<VoodooCratesChanged>::Raise(world(), {});
}

}  // namespace tdw
