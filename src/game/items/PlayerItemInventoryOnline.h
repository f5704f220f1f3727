#pragma once
// The ship's usable items: one stack count and one next-use time per item id, the toggle
// supplies that combat spends (powder, shield, shrapnel rain, eagle eye), the timed item
// effects (scouting, bloodlust, snowman, winter light, speed boosts) and the use command
// that routes an item by its flags. The server owns all of it; every client that sees the
// ship reads the synchronised stacks, flags and end times, and the owner's client gets the
// targeted calls.
//
// Every entry point cleans an item id like a save key (no "|", ";" or TAB, trimmed, at most
// 64 characters), so the dictionaries only ever hold cleaned ids. Every grant of an item
// anywhere in the program goes through ServerAddItem:
//   items->ServerAddItem("chest_key", 2);            // journalled with this call site
//   int added = 0;
//   items->ServerAddItem("powder", 500, &added);     // the amount that fitted under the cap
//
// Combat spends per fired cannon group and per hit taken: ServerConsumePowder,
// ServerConsumeSalvoItem, ServerConsumeShield touch one stack and save one key.
//
// The rules without engine state live in ItemInventoryRules; what the client hooks show goes
// to the world's PlayerItemInventoryPresenter, which the item view implements.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/common/HitPoints.h"
#include "game/items/ItemInventoryRules.h"
#include "game/maps/ShipInvisibility.h"
#include "game/combat/CombatItemEffects.h"
#include "game/player/GrantCaller.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncDictionary.h"

namespace tdw {

struct UsableItemDefinition;
class ShipMovement;
class PlayerSessionSaveOnline;
class MapTransitionOnline;
class PlayerStatsOnline;
class NpcIdentityOnline;
class PlayerItemInventoryPresenter;

class PlayerItemInventoryOnline : public net::NetworkBehaviour, public ShipInvisibility, public CombatItemEffects {
  TDW_NETWORK_BEHAVIOUR(PlayerItemInventoryOnline);

 public:
  struct StartingItem {
    std::string itemId;
    int32_t amount = 10;
  };
  using TalismanChannelAction = ItemInventoryRules::ChannelAction;

  static constexpr const char* SpeedStoneId = ItemInventoryRules::SpeedStoneId;
  static constexpr const char* StrongSpeedStoneId = ItemInventoryRules::StrongSpeedStoneId;
  static constexpr const char* PowderItemId = ItemInventoryRules::PowderItemId;
  static constexpr const char* ShieldItemId = ItemInventoryRules::ShieldItemId;
  static constexpr const char* ShrapnelRainItemId = ItemInventoryRules::ShrapnelRainItemId;
  static constexpr const char* EagleEyeItemId = ItemInventoryRules::EagleEyeItemId;
  static constexpr const char* TortugaLightId = "tortuga_light";
  static constexpr const char* ScoutEndKey = "ScoutKnowledgeEnd";
  static constexpr const char* TeleportBookCooldownKey = "TeleportBookCooldownEnd";
  static constexpr int32_t TalismanChannelSeconds = 15;
  static constexpr float BonusChannelMoveTolerance = 0.3f;
  static constexpr int32_t UncappedMax = ItemInventoryRules::UncappedMax;
  // How long the timer restore waits for the login's account id (real seconds).
  static constexpr double TimerRestoreWaitSeconds = 60;

  // --- tuning (scene data) ---
  // Given to every ship when it starts on the server; reaches only accounts without saved
  // items (the session load replaces the stacks of the others). Empty by default.
  std::vector<StartingItem> startingItems;
  int32_t maxItemPerType = 100000;  // the cap of capped stacks; below 1 acts as 1

  // --- synchronised state, in this order ---
  net::SyncDictionary<std::string, int32_t> itemAmounts{this, &PlayerItemInventoryOnline::OnItemAmountsChanged};
  net::SyncDictionary<std::string, double> nextUseTimes{this};
  SyncVar<bool> teleportBookChanneling{this, false};
  SyncVar<bool> speedBoostActive{this, false};
  SyncVar<bool> powderEnabled{this, false, &PlayerItemInventoryOnline::OnPowderEnabledChanged};
  SyncVar<bool> shieldEnabled{this, false, &PlayerItemInventoryOnline::OnShieldEnabledChanged};
  SyncVar<bool> shrapnelEnabled{this, false, &PlayerItemInventoryOnline::OnShieldEnabledChanged};
  SyncVar<bool> eagleEyeEnabled{this, false, &PlayerItemInventoryOnline::OnShieldEnabledChanged};
  // The ship's invisibility item runs.
  // The ship is invisible to other players (switched by staff; no item grants it).
  SyncVar<bool> invisibleActive{this, false, &PlayerItemInventoryOnline::OnInvisibleChanged};
  bool ShipInvisible() const override { return invisibleActive; }
  // Out of the sight of computer ships and towers: invisible or smoked.
  static bool HiddenFromSight(const engine::GameObject& ship);
  SyncVar<double> invisibleEndTime{this, 0.0, &PlayerItemInventoryOnline::OnInvisibleEndTimeChanged};
  SyncVar<double> invisibleCooldownEnd{this, 0.0};
  SyncVar<double> scoutEndTime{this, 0.0};
  SyncVar<double> bloodlustEndTime{this, 0.0};
  SyncVar<double> snowmanEndTime{this, 0.0};
  SyncVar<double> winterLightEndTime{this, 0.0};

  // --- server-only state ---
  float serverSnowmanXpPercent = 10;
  float serverWinterLightPercent = 100;
  bool isChannelingTalisman = false;
  uint64_t talismanChannelRoutine = 0;
  TalismanChannelAction pendingChannelAction = TalismanChannelAction::EnterHuntMap;
  // The talisman being channelled; its definition is looked up again when it completes.
  std::string channelingTalismanItemId;
  const UsableItemDefinition* channelingTalismanItem = nullptr;
  int32_t channelingBonusMapIndex = -1;
  std::string teleportBookItemId;
  int32_t teleportBookTargetMap = 0;
  int32_t teleportBookTargetLayer = 0;
  int32_t channelBonusMode = 0;
  engine::Vec2 channelStartPos{};
  // Requests that reached the server and passed the command checks (for the logbook and tests).
  int DebugCancelRequests = 0;
  int DebugLeaveRequests = 0;

  // --- stacks (any side) ---
  int32_t GetItemAmount(std::string_view itemId) const;
  double GetNextUseTime(std::string_view itemId) const;
  // 0 below 1, the id's cap above it, else the value (ItemInventoryRules with maxItemPerType).
  int32_t ClampItemAmount(std::string_view itemId, int64_t value) const {
    return ItemInventoryRules::ClampItemAmount(itemId, value, maxItemPerType);
  }
  int32_t CapOf(std::string_view itemId) const { return ItemInventoryRules::CapOf(itemId, maxItemPerType); }

  // --- stacks (server) ---
  // Grants `amount`. False with a warning for a blank id, an amount below 1, a disabled id,
  // an id the item table lacks (without a table any id goes), a stack already at its cap
  // and stacks not yet loaded for the account; true when anything was added. `added`
  // (optional) receives what fitted.
  bool ServerAddItem(std::string_view itemId, int32_t amount, int32_t* added, std::string_view caller = CallerMember(),
                     std::string_view callerFile = CallerFile());
  bool ServerAddItem(std::string_view itemId, int32_t amount, std::string_view caller = CallerMember(),
                     std::string_view callerFile = CallerFile()) {
    return ServerAddItem(itemId, amount, nullptr, caller, callerFile);
  }
  // Takes up to `amount`; a stack taken to 0 keeps its key. False (silently) for an amount
  // below 1, a blank id, an empty stack or stacks not yet loaded. A grant and a take both
  // write the stack's key into the account record at once, so a spend and its grant (a key
  // and a chest's gold) reach the disk in one write of it.
  bool ServerConsumeItem(std::string_view itemId, int32_t amount, std::string_view caller = CallerMember(),
                         std::string_view callerFile = CallerFile());
  // Removes the stacks below 1, with blank or disabled ids, or unknown to the item table.
  void ServerCleanInvalidItems();
  // A full session save (throttled by the session saver).
  void SaveItemsNow();
  // Writes one stack's key at once (the per-salvo and per-hit spending).
  void ServerSaveConsumable(std::string_view itemId, int32_t amount);
  void LogItemChange(std::string_view itemId, int64_t delta, int64_t countAfter, std::string_view caller,
                     std::string_view callerFile);
  void LogItemUsed(std::string_view itemId);
  static std::string L(std::string_view key, std::string_view fallback);

  // --- toggles, salvo items and speed stones ---
  TDW_COMMAND(CmdToggleBuffItem)(std::string itemId);
  void ServerToggleBuffItem(std::string_view itemId, const UsableItemDefinition* def);
  static bool IsPowderItem(std::string_view itemId, const UsableItemDefinition* def) {
    return ItemInventoryRules::IsPowderItem(itemId, def);
  }
  static bool IsShieldItem(std::string_view itemId, const UsableItemDefinition* def) {
    return ItemInventoryRules::IsShieldItem(itemId, def);
  }
  // One per fired cannon group while powder is on: true when one was spent (the group's
  // damage then counts 1.1 times).
  bool ServerConsumePowder();
  // One per hit taken while the shield is on: true when one was spent.
  bool ServerConsumeShield();
  // One per fired cannon group: the damage factor (1.1 shrapnel rain, 0.9 eagle eye, else 1).
  float ServerConsumeSalvoItem();
  // The cannon range factor: 1.25 eagle eye, 0.75 shrapnel rain, 1 otherwise and while
  // healing ammunition is selected.
  float SalvoRangeMultiplier() const;
  bool IsShrapnelActive() const;
  bool IsEagleEyeActive() const;
  int32_t GetPowderAmount() const { return GetItemAmount(PowderItemId); }
  int32_t GetShieldAmount() const { return GetItemAmount(ShieldItemId); }
  bool IsPowderActive() const { return powderEnabled && GetPowderAmount() > 0; }
  bool IsShieldActive() const { return shieldEnabled && GetShieldAmount() > 0; }
  bool IsSpeedGroupOnCooldown(double now) const;
  void SetSpeedGroupCooldown(double time);
  void ApplySpeedBoost(const UsableItemDefinition* def);
  TDW_CLIENT_RPC(RpcShowSpeedEffect)(bool on, std::string itemId);

  // --- item use and timed effects ---
  TDW_COMMAND(CmdUseItem)(std::string itemId);
  void ServerUseHealItem(std::string_view itemId, const UsableItemDefinition& def);
  void ServerUseScoutItem(std::string_view itemId, const UsableItemDefinition& def);
  void ServerUseBloodlustItem(std::string_view itemId, const UsableItemDefinition& def);
  void ServerUseSnowmanItem(std::string_view itemId, const UsableItemDefinition& def);
  void ServerUseWinterLightItem(std::string_view itemId, const UsableItemDefinition& def);
  void ServerUseCandleItem(std::string_view itemId, const UsableItemDefinition& def);
  bool IsBloodlustActive() const;
  bool IsSnowmanActive() const;
  bool IsWinterLightActive() const;
  // The experience and elite-point hooks of the stats (server side): the rules' bonus while
  // the effect runs and the ship is on the open sea.
  static int ApplySnowmanXpBonus(const engine::Component* player, int xp);
  static int WinterLightEliteBonus(const engine::Component* player, int baseAmount);
  TDW_TARGET_RPC(TargetItemUsed)(net::NetworkConnection* target, std::string itemId, float cooldownSeconds);
  TDW_TARGET_RPC(TargetCandleMessage)(net::NetworkConnection* target, bool lit);
  TDW_TARGET_RPC(TargetWinterLightBusy)(net::NetworkConnection* target);
  TDW_CLIENT_RPC(RpcHealPopup)(engine::Vec3 position, int32_t amount);

  // --- teleport channels ---
  // One 15-second channel per player carries the ship to the hunt map (talisman), back from
  // a special map (leave), into a bonus map or, with the teleport book, to a picked grid map.
  // Nothing is taken when it starts; moving, hitting and being hit cancel it.
  TDW_COMMAND(CmdCancelTalismanChannel)();
  TDW_COMMAND(CmdRequestLeaveHuntMap)();
  void ServerUseTeleportTalisman(std::string_view itemId, const UsableItemDefinition& def);
  engine::Vec3 GetRandomPositionInMap(int mapNumber, int mapLayer);
  void ServerCompleteLeaveHuntMap();
  void ServerReturnFromSpecialMapNow();
  engine::Routine ServerTalismanChannelRoutine();
  void ServerCompleteTalismanTeleport(std::string_view itemId, const UsableItemDefinition* def);
  void ServerCancelTalismanChannel(const std::string& reason);
  void ServerCancelTalismanChannelByAttacked();
  void ServerCancelTalismanChannelByNpcAttacked();
  void ServerCancelTalismanChannelByAttacking();
  void ServerCancelTalismanChannelByAttackingNpc();
  void CancelHavenEntry(const std::string& reasonKey);
  // The bonus-map wording of a cancel; none unless a channel runs in a bonus mode.
  std::optional<std::string> BonusChannelCancelMessage(std::string_view reasonKey, std::string_view fallback) const;
  // Moving cancels every channel but leaving the hunt or kraken map.
  bool ChannelCancelledByMovement() const {
    return ItemInventoryRules::ChannelCancelledByMovement(pendingChannelAction, channelBonusMode);
  }
  TDW_TARGET_RPC(TargetTalismanChannelShow)(net::NetworkConnection* target, int32_t seconds, int32_t bonusMode,
                                            int32_t bonusMapIndex);
  TDW_TARGET_RPC(TargetTeleportBookChannelShow)(net::NetworkConnection* target, int32_t seconds, int32_t mapNumber,
                                                int32_t mapLayer);
  TDW_TARGET_RPC(TargetTalismanChannelUpdate)(net::NetworkConnection* target, int32_t seconds);
  TDW_TARGET_RPC(TargetTalismanChannelHide)(net::NetworkConnection* target);
  TDW_TARGET_RPC(TargetTalismanChannelCancelled)(net::NetworkConnection* target, std::string reason);
  TDW_TARGET_RPC(TargetTalismanUsed)(net::NetworkConnection* target);
  TDW_TARGET_RPC(TargetLeftHuntMap)(net::NetworkConnection* target);

  // --- teleport book ---
  // The id of the first item with isTeleportBook; empty without one or without an item table.
  static std::string TeleportBookItemId();
  // Why the book may not be used now: none (allowed), an empty text (refused quietly) or a
  // message. Server only (none elsewhere).
  std::optional<std::string> TeleportBookBlockReason() const;
  std::optional<std::string> TeleportBookCooldownReason(std::string_view itemId) const;
  void ServerOpenTeleportBook(std::string_view itemId, const UsableItemDefinition& def);
  TDW_COMMAND(CmdTeleportBookToMap)(std::string itemId, int32_t mapNumber, int32_t mapLayer);
  void ServerCompleteTeleportBook();
  TDW_TARGET_RPC(TargetOpenTeleportBookMap)(net::NetworkConnection* target, std::string itemId);
  TDW_TARGET_RPC(TargetTeleportBookMessage)(net::NetworkConnection* target, std::string message);

  // --- bonus-map pieces ---
  void ServerUseBonusMap(int mapIndex);
  void ServerCombineBonusMapPieces(std::string_view itemId);
  TDW_TARGET_RPC(TargetBonusPieceInfo)(net::NetworkConnection* target, int32_t mapIndex);
  TDW_TARGET_RPC(TargetBonusMapCombined)(net::NetworkConnection* target, int32_t mapIndex, int32_t made);
  TDW_TARGET_RPC(TargetBonusMapMessage)(net::NetworkConnection* target, std::string key);
  // --- projectile items ---
  // One damaging shot in flight: the damage reserved on its target's pending damage.
  struct PendingProjectileItemReservation {
    engine::Handle<PlayerStatsOnline> player;
    engine::Handle<NpcIdentityOnline> npc;
    // Anything else with hit points that a thrown item may hit (an island tower).
    HitPointsHandle tower;
    int32_t amount = 0;
    bool bloodlustCrit = false;
  };
  std::vector<std::shared_ptr<PendingProjectileItemReservation>> pendingProjectileItemReservations;
  // The slows of computer ships, shared by every inventory of the world: the mover's instance
  // id → its mover and the network time the slow ends.
  struct NpcSlowTable {
    struct Entry {
      engine::Handle<ShipMovement> mover;
      double end = 0;
    };
    std::unordered_map<uint64_t, Entry> entries;
  };
  static constexpr size_t NpcSlowPruneAbove = 64;
  static constexpr float NpcSlowTickSeconds = 0.1f;

  TDW_COMMAND(CmdUseProjectileItem)(std::string itemId, uint32_t targetNetId);
  // The last request that passed the command checks (for the logbook and tests).
  std::string DebugLastProjectileItem;
  uint32_t DebugLastProjectileTarget = 0;
  static bool IsProjectileTargetStillAlive(const engine::GameObject* target);
  float ProjectileCooldown(std::string_view itemId, float baseSeconds) const;
  float ProjectileEffect(const engine::GameObject* target, float baseValue) const;
  TDW_TARGET_RPC(TargetProjectileItemRefused)(net::NetworkConnection* target, std::string message);
  TDW_CLIENT_RPC(RpcSpawnProjectileItem)(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallback,
                                          std::string itemId, float duration);
  TDW_CLIENT_RPC(RpcDamagePopup)(engine::Vec3 position, int32_t damage, bool shield);
  engine::Routine ApplyDamageAfterFlight(engine::Handle<engine::GameObject> target, int32_t damage, float delay,
                                         std::shared_ptr<PendingProjectileItemReservation> reservation);
  engine::Routine ApplySmokeAfterFlight(engine::Handle<engine::GameObject> target, float duration, float delay);
  static void ServerSlowNpc(ShipMovement* mover, float slowFactor, float durationSeconds);
  static engine::Routine SlowNpcRoutine(engine::Handle<ShipMovement> mover);

  // --- invisibility ---
  static constexpr double InvisibleSeconds = 86400;
  // The staff switch: on for 24 hours, or off.
  void ServerSetInvisible(bool on);
  // Attacking (a fired cannon group, a harpoon hit, a thrown item) and the expiry end it;
  // the owner's buff panel and strip are refreshed.
  void ServerBreakInvisible();
  // The expiry test run every server frame.
  void ServerCheckInvisibleExpiry();

  // --- what cannon combat asks of the items ---
  bool CombatInvisible() const override { return invisibleActive; }
  float CombatSalvoRangeMultiplier() const override { return SalvoRangeMultiplier(); }
  bool CombatBloodlust() const override { return IsBloodlustActive(); }
  void ServerCombatBreakInvisible() override { ServerBreakInvisible(); }
  bool ServerCombatUsePowder() override { return powderEnabled && ServerConsumePowder(); }
  float ServerCombatUseSalvoItem() override { return ServerConsumeSalvoItem(); }
  void ServerCombatCancelChannel(bool npcOrTower) override {
    if (npcOrTower) ServerCancelTalismanChannelByAttackingNpc();
    else ServerCancelTalismanChannelByAttacking();
  }

  // --- client refresh (owner's client): handed to the world's presenter ---
  TDW_TARGET_RPC(TargetRefreshBuffPanel)(net::NetworkConnection*) { QueueBuffPanelRefresh(); }
  TDW_TARGET_RPC(TargetRefreshActiveBuffIcons)(net::NetworkConnection*) { RefreshActiveBuffIcons(); }
  void QueueBuffPanelRefresh();
  void RefreshActiveBuffIcons();

  // Diagnostics for the logbook and tests: how many times each was sent by the server.
  int buffRefreshCallsSent = 0;
  int speedBoostsStarted = 0;

 protected:
  void Awake() override;
  void OnStartServer() override;
  void OnStopServer() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;
  void Update() override;

 private:
  bool Server(std::string_view op) const;
  // The world's client presentation; none on a world without views.
  PlayerItemInventoryPresenter* Presenter();
  // The sender owns the ship (the layer checks it too) and its login has finished.
  bool CommandAllowed(std::string_view op) const;
  bool LoginFinished() const;
  // The session load has restored the saved stacks (or the ship has no session saver).
  bool StacksLoaded();
  ShipMovement* Movement();
  PlayerSessionSaveOnline* SessionSave();
  void SendBothRefreshCalls();
  // Takes one item of a use path that removes an emptied key; the count after.
  int32_t TakeOneRemovingEmpty(std::string_view itemId, int32_t count);
  bool OnSpecialMap(bool& hasLocation) const;
  void ReturnReservation(PendingProjectileItemReservation& r, int32_t amount);
  void DropReservation(const std::shared_ptr<PendingProjectileItemReservation>& r);
  engine::Vec2 ShipPosition2D();
  void PlaceShip(engine::Vec3 at);
  void StartChannel(TalismanChannelAction action);
  int AccountId() const;
  bool IsSunk() const;
  double Now() const;
  void RunPlainItem(const std::string& id, const UsableItemDefinition& def);
  engine::Routine ServerLoadScoutWhenReady();
  engine::Routine SpeedBoostRoutine(std::string itemId, float multiplier, float durationSeconds);
  bool SpendToggle(const char* itemId, SyncVar<bool>& flag);
  void OnItemAmountsChanged(net::SyncDictionaryOp op, const std::string& key, const int32_t& before,
                            const int32_t& after);
  void OnPowderEnabledChanged(const bool& before, const bool& now);
  void OnShieldEnabledChanged(const bool& before, const bool& now);
  void OnInvisibleChanged(const bool& before, const bool& now);
  void OnInvisibleEndTimeChanged(const double& before, const double& now);

  engine::Handle<ShipMovement> movement_;
  engine::Handle<PlayerSessionSaveOnline> cachedSessionSave_;
  engine::Handle<MapTransitionOnline> cachedTransition_;
  uint64_t speedRoutine_ = 0;
  uint64_t timerRestoreRoutine_ = 0;
};

}  // namespace tdw
