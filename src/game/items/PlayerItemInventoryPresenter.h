#pragma once
// What the item inventory shows on its owner's client (and, for the thrown items and the
// numbers, on every client that sees the ship): the bags, the active-buff slots, the channel
// countdown, the notices, the teleport book's map and the flights and numbers of the items.
// PlayerItemInventoryOnline's client calls and synchronised-field hooks hand their arguments
// to the world's presenter at the moment they arrive; the item view implements it (a world
// without one shows nothing).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/World.h"

namespace tdw {

class PlayerItemInventoryOnline;

class PlayerItemInventoryPresenter {
 public:
  virtual ~PlayerItemInventoryPresenter() = default;

  // --- stacks, toggles and the active-buff display (owner's client) ---
  // A stack changed (the key as the dictionary holds it).
  virtual void StackChanged(PlayerItemInventoryOnline& inventory, const std::string& itemId) = 0;
  virtual void RefreshActiveBuffIcons(PlayerItemInventoryOnline& inventory) = 0;
  // The buff bag redraws at most once a frame however many changes came in it.
  virtual void QueueBuffPanelRefresh(PlayerItemInventoryOnline& inventory) = 0;

  // --- item use ---
  virtual void ItemUsed(PlayerItemInventoryOnline& inventory, const std::string& itemId, float cooldownSeconds) = 0;
  // Lit, or refused on an action map (the candle, snowman and winter light).
  virtual void CandleMessage(PlayerItemInventoryOnline& inventory, bool lit) = 0;
  virtual void WinterLightBusy(PlayerItemInventoryOnline& inventory) = 0;
  // Every client that sees the ship.
  virtual void HealPopup(PlayerItemInventoryOnline& inventory, engine::Vec3 position, int32_t amount) = 0;
  // A message the server worded (a refused throw, the teleport book).
  virtual void Notice(PlayerItemInventoryOnline& inventory, const std::string& message) = 0;

  // --- teleport channels ---
  virtual void TalismanChannelShown(PlayerItemInventoryOnline& inventory, int32_t seconds, int32_t bonusMode,
                                    int32_t bonusMapIndex) = 0;
  virtual void TeleportBookChannelShown(PlayerItemInventoryOnline& inventory, int32_t seconds, int32_t mapNumber,
                                        int32_t mapLayer) = 0;
  virtual void ChannelUpdated(PlayerItemInventoryOnline& inventory, int32_t seconds) = 0;
  virtual void ChannelHidden(PlayerItemInventoryOnline& inventory) = 0;
  // An empty reason hides the countdown without a notice.
  virtual void ChannelCancelled(PlayerItemInventoryOnline& inventory, const std::string& reason) = 0;
  virtual void TalismanUsed(PlayerItemInventoryOnline& inventory) = 0;
  virtual void LeftHuntMap(PlayerItemInventoryOnline& inventory) = 0;
  // The teleport book's pick on the world map.
  virtual void TeleportBookPick(PlayerItemInventoryOnline& inventory, const std::string& itemId) = 0;

  // --- bonus-map pieces ---
  virtual void BonusMapCombined(PlayerItemInventoryOnline& inventory, int32_t mapIndex, int32_t made) = 0;
  virtual void BonusPieceInfo(PlayerItemInventoryOnline& inventory, int32_t mapIndex) = 0;
  // The bonus maps' message under its key.
  virtual void BonusMapMessage(PlayerItemInventoryOnline& inventory, const std::string& key) = 0;

  // --- thrown items (every client that sees the shooter) ---
  virtual void ProjectileFlight(PlayerItemInventoryOnline& inventory, engine::Vec3 from, uint32_t targetNetId,
                                engine::Vec3 fallback, const std::string& itemId, float duration) = 0;
  virtual void DamagePopup(PlayerItemInventoryOnline& inventory, engine::Vec3 position, int32_t damage,
                           bool shield) = 0;

  static PlayerItemInventoryPresenter* Of(engine::World& world) {
    auto* slot = world.FindService<Slot>();
    return slot ? slot->presenter.get() : nullptr;
  }
  static void Install(engine::World& world, std::unique_ptr<PlayerItemInventoryPresenter> presenter) {
    world.Service<Slot>().presenter = std::move(presenter);
  }

 private:
  struct Slot {
    std::unique_ptr<PlayerItemInventoryPresenter> presenter;
  };
};

}  // namespace tdw
