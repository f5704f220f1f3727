#pragma once
// The client's presentation of the item inventory: what its client calls and hooks show in the
// bags, the active-buff display, the channel countdown and the notice line, worded in the
// player's language, and the thrown items' flights and numbers. It tells the panels through
// their view events; a dedicated server shows nothing.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "game/items/PlayerItemInventoryPresenter.h"

namespace tdw {

// A ship's pending buff-bag redraw (the owner's client): one per frame however many changes
// arrived in it.
class ItemBuffBagRefresh : public engine::Component {
 public:
  bool queued = false;
};

class PlayerItemInventoryView : public PlayerItemInventoryPresenter {
 public:
  // Makes this world's item inventories present through this view (once per world).
  static void Install(engine::World& world);

  void StackChanged(PlayerItemInventoryOnline& inventory, const std::string& itemId) override;
  void RefreshActiveBuffIcons(PlayerItemInventoryOnline& inventory) override;
  void QueueBuffPanelRefresh(PlayerItemInventoryOnline& inventory) override;

  void ItemUsed(PlayerItemInventoryOnline& inventory, const std::string& itemId, float cooldownSeconds) override;
  void CandleMessage(PlayerItemInventoryOnline& inventory, bool lit) override;
  void WinterLightBusy(PlayerItemInventoryOnline& inventory) override;
  void HealPopup(PlayerItemInventoryOnline& inventory, engine::Vec3 position, int32_t amount) override;
  void Notice(PlayerItemInventoryOnline& inventory, const std::string& message) override;

  void TalismanChannelShown(PlayerItemInventoryOnline& inventory, int32_t seconds, int32_t bonusMode,
                            int32_t bonusMapIndex) override;
  void TeleportBookChannelShown(PlayerItemInventoryOnline& inventory, int32_t seconds, int32_t mapNumber,
                                int32_t mapLayer) override;
  void ChannelUpdated(PlayerItemInventoryOnline& inventory, int32_t seconds) override;
  void ChannelHidden(PlayerItemInventoryOnline& inventory) override;
  void ChannelCancelled(PlayerItemInventoryOnline& inventory, const std::string& reason) override;
  void TalismanUsed(PlayerItemInventoryOnline& inventory) override;
  void LeftHuntMap(PlayerItemInventoryOnline& inventory) override;
  void TeleportBookPick(PlayerItemInventoryOnline& inventory, const std::string& itemId) override;

  void BonusMapCombined(PlayerItemInventoryOnline& inventory, int32_t mapIndex, int32_t made) override;
  void BonusPieceInfo(PlayerItemInventoryOnline& inventory, int32_t mapIndex) override;
  void BonusMapMessage(PlayerItemInventoryOnline& inventory, const std::string& key) override;

  void ProjectileFlight(PlayerItemInventoryOnline& inventory, engine::Vec3 from, uint32_t targetNetId,
                        engine::Vec3 fallback, const std::string& itemId, float duration) override;
  void DamagePopup(PlayerItemInventoryOnline& inventory, engine::Vec3 position, int32_t damage, bool shield) override;

  // The texts of the timed item slot: a speed stone's "%{0} hız artışı\nKalan süre: {1}s"
  // with its percent and whole seconds, or only the seconds left for an item without a boost.
  static std::string SpeedBuffBody(float speedMultiplier, float durationSeconds);
  // A salvo item's tooltip with the count left, thousands grouped with ".".
  static std::string SalvoItemBody(std::string_view body, int64_t count);

 private:
  void RefreshSalvoItemIcon(PlayerItemInventoryOnline& inventory, std::string_view itemId, bool active,
                            std::string_view title, std::string_view body);
};

}  // namespace tdw
