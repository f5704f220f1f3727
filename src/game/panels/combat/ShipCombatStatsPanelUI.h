#pragma once
// Four figures of the local player's ship: attack power, cannon range, cannon reload
// (labelled cannon speed) and the speed bonus. They are worked out on the client from the
// synchronised loadout, buffs, castle, skills, trophies, skin and bonus maps, with the part
// of the salvo formula that does not depend on the target (the top of the damage roll at a
// full hit, against computer ships). The server never reads them.
//
// Equipping, removing or switching ammunition redraws at once; bonuses that expire or are
// slotted without an event (bonus maps, trophies, the skin's feature) are caught by a
// check at most every 0.25 s.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Text;
}

namespace tdw {

class PlayerCannonInventoryOnline;
class PlayerAmmoInventoryOnline;
class PlayerTimedBuffOnline;
class ShipMovement;
class PlayerShipSkinOnline;
class TrophyBonusManager;
class PlayerBonusMapOnline;

// The combat figures of a ship as the panel shows them.
struct ShipCombatFigures {
  bool hasCannons = false;
  int attackPower = 0;
  float range = 0;
  float reload = 0;
};

class ShipCombatStatsPanelUI : public engine::Component {
 public:
  // --- scene data ---
  bool includeLabelInText = true;
  engine::Handle<ui::Text> attackPowerText, cannonRangeText, cannonSpeedText, shipSpeedText;

  // --- formats (digits grouped with ".", "," as the decimal mark) ---
  static std::string FormatAttackPower(int power);     // 12345 -> "12.345+"
  static std::string FormatRange(float range);         // 12.34 -> "12.3+(m)"
  static std::string FormatReload(float seconds);      // 2.345 -> "2,35+(s)"
  static std::string FormatSpeedBonus(float bonus);    // 1.25 -> "+1,3"; 0 or less -> "+0"

  // The figures of the ship that carries `cannons` (its castle, skills, trophies, skin and
  // bonus maps on the same object), with the selected ammunition of `ammo` and the reload
  // factor of `buffs` (either may be null). `skinNpcPercent` is the skin's computer-ship
  // damage feature.
  static ShipCombatFigures ComputeFigures(const PlayerCannonInventoryOnline& cannons, const PlayerAmmoInventoryOnline* ammo,
                                          const PlayerTimedBuffOnline* buffs, float skinNpcPercent);
  // (1 + bonus-map damage %) x (1 + trophy computer-ship damage %) x (1 + skin %), each / 100.
  static float DamageBonusKey(float bonusMapPercent, float trophyPercent, float skinPercent);

  int refreshCount = 0;  // full redraws (for the tests)

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FindLocalShip();
  void Subscribe();
  void Unsubscribe();
  void Refresh();
  void RefreshShipSpeed();
  float CurrentDamageBonusKey();
  float SkinNpcPercent();
  void Write(engine::Handle<ui::Text>& text, const char* key, const char* fallback, const std::string& figure);

  engine::Handle<PlayerCannonInventoryOnline> cannonInv_;
  engine::Handle<PlayerAmmoInventoryOnline> ammoInv_;
  engine::Handle<PlayerTimedBuffOnline> buffs_;
  engine::Handle<ShipMovement> movement_;
  engine::Handle<PlayerShipSkinOnline> skinOnline_;
  engine::Handle<TrophyBonusManager> trophyBonus_;
  engine::Handle<PlayerBonusMapOnline> bonusMaps_;
  bool subscribed_ = false;
  uint64_t equippedSub_ = 0, ammoSub_ = 0, languageSub_ = 0;
  engine::Handle<PlayerCannonInventoryOnline> subscribedCannons_;
  engine::Handle<PlayerAmmoInventoryOnline> subscribedAmmo_;
  float shownSpeedBonus_ = -1;
  double nextSpeedCheck_ = 0;
  double nextRefSearch_ = 0;
  float shownDamageBonusKey_ = -1;
  int cachedSkinId_ = -1;
  std::string cachedFeatures_;
  bool cachedFeaturesSet_ = false;
  float cachedSkinNpcPercent_ = 0;
};

// The panel in the head-up display: a plate at the lower left with the four lines.
void BuildShipCombatStatsPanel(engine::World& world, engine::GameObject* hud);

}  // namespace tdw
