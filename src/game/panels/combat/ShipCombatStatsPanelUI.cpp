/*
 * Works out the local ship's attack power, range, reload and speed bonus and writes them as four
 * text lines. FindLocalShip fills the handles to the ship's components, Subscribe hooks the
 * cannon, ammunition and language events, and Refresh runs both before it calls ComputeFigures and
 * writes the lines. Update polls for what raises no event by comparing the speed bonus and the
 * damage key with the values last shown, so whatever draws them must also store them.
 */
#include "game/panels/combat/ShipCombatStatsPanelUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/combat/CombatRules.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/ShipMovement.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/loadout/ShipDesignFeatures.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {

namespace {
constexpr double kCheckSeconds = 0.25;
constexpr double kSearchSeconds = 2.0;
// Names the trophy bonus for both the power figure and the change check; with different keys a
// trophy change could go unnoticed.
constexpr const char* kTrophyNpcDamage = "NpcDamagePercent";

std::string CommaDecimal(std::string s) {
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

template <class T>
T* FindLocal(engine::World& w) {
  for (T* c : w.FindObjectsOfType<T>(true))
    if (c->isLocalPlayer()) return c;
  return nullptr;
}
}  // namespace

std::string ShipCombatStatsPanelUI::FormatAttackPower(int power) {
  return LocalizationManager::Amount(power) + "+";
}

std::string ShipCombatStatsPanelUI::FormatRange(float range) { return util::Format("{0:0.#}+(m)", range); }

std::string ShipCombatStatsPanelUI::FormatReload(float seconds) {
  return CommaDecimal(util::Format("{0:0.##}+(s)", seconds));
}

std::string ShipCombatStatsPanelUI::FormatSpeedBonus(float bonus) {
  return bonus > 0 ? CommaDecimal(util::Format("+{0:0.#}", bonus)) : "+0";
}

// Serves only to spot changes; ComputeFigures applies the percentages itself, one at a time.
// Bonuses of 10, 20 and 0 give 1.1 x 1.2 x 1 = 1.32, and losing the 20 drops it to 1.1.
float ShipCombatStatsPanelUI::DamageBonusKey(float bonusMapPercent, float trophyPercent, float skinPercent) {
  return (1 + bonusMapPercent / 100) * (1 + trophyPercent / 100) * (1 + skinPercent / 100);
}

// Power is summed over the cannons and then raised step by step. It is an int between steps, so
// each factor works on the previous whole number and reordering them can move the result slightly.
// A sum of 1000 with gunner support becomes about 1050, and a castle bonus of 10 percent then
// makes about 1155.
ShipCombatFigures ShipCombatStatsPanelUI::ComputeFigures(const PlayerCannonInventoryOnline& cannons,
                                                         const PlayerAmmoInventoryOnline* ammo,
                                                         const PlayerTimedBuffOnline* buffs, float skinNpcPercent) {
  ShipCombatFigures f;
  const engine::GameObject& ship = cannons.gameObject();
  const CannonDatabase* cannonTable = CannonDatabase::Instance();
  const AmmoDatabase* ammoTable = AmmoDatabase::Instance();
  const AmmoDefinition* a = nullptr;
  if (ammo && ammoTable) {
    const std::string& selected = ammo->selectedAmmoId;
    a = ammoTable->GetAmmo(selected);
  }
  int64_t sum = 0;
  float range = 0, reload = 0;
  // Every equipped kind, heal cannons included: the panel sums them all.
  for (const auto& e : cannons.equippedCannons) {
    if (e.count < 1 || !cannonTable) continue;
    const CannonDefinition* def = cannonTable->GetCannon(e.id);
    if (!def) continue;
    // Without known ammunition the base is 0 and the non-hollow bonus still counts. Ten cannons
    // with ammunition of 50 and a matching bonus of 5 add 10 x 55 = 550.
    const int perCannon = (a ? a->damagePerCannon : 0) +
                          (a && a->isHollowAmmo ? def->hollowAmmoDamageBonus : def->nonHollowAmmoDamageBonus);
    sum += static_cast<int64_t>(e.count) * perCannon;
    // The longest range and the shortest reload win. The first counted cannon sets both
    // unconditionally; otherwise the starting reload of 0 would beat every real one.
    if (!f.hasCannons || def->range > range) range = def->range;
    if (!f.hasCannons || def->reloadSeconds < reload) reload = def->reloadSeconds;
    f.hasCannons = true;
  }
  // The sum is kept in 64 bits and clamped here, so a huge loadout stops at the int limit instead
  // of wrapping.
  int power = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  if (buffs && buffs->hasGunnerSupport) power = CombatRules::Scale(power, 1.05f);
  if (const float castle = PlayerCastleOnline::Get(ship, CastleStat::DamagePercent); castle > 0)
    power = CombatRules::Scale(power, 1 + castle / 100);
  power = PlayerSkillTreeOnline::Boost(ship, SkillStat::DamagePercent, power);
  if (auto* maps = ship.GetComponent<PlayerBonusMapOnline>(); maps && maps->DamageBonusPercent() > 0)
    power = CombatRules::Scale(power, 1 + maps->DamageBonusPercent() / 100);
  power = TrophyBonusManager::Boost(ship, kTrophyNpcDamage, power);
  if (skinNpcPercent > 0) power = CombatRules::Scale(power, 1 + skinNpcPercent / 100);
  f.attackPower = power;
  // The flat skill range is added only when some cannon counted, so a ship without cannons keeps
  // range 0.
  if (f.hasCannons) range += PlayerSkillTreeOnline::Get(ship, SkillStat::CannonRangeFlat);
  if (const float off = PlayerCastleOnline::Get(ship, CastleStat::CannonReloadSeconds); off > 0)
    reload = CombatRules::CastleReload(reload, off);
  f.range = range;
  f.reload = reload * (buffs ? buffs->GetReloadMultiplier() : 1.0f);
  return f;
}

void ShipCombatStatsPanelUI::OnEnable() {
  FindLocalShip();
  Subscribe();
  Refresh();
}

void ShipCombatStatsPanelUI::OnDisable() { Unsubscribe(); }

void ShipCombatStatsPanelUI::OnDestroy() { Unsubscribe(); }

// Detaches from the objects that were hooked, not from cannonInv_ and ammoInv_, which may have
// been found anew. Zeroing the ids and the flag makes a second call do nothing, as when destroy
// follows disable, and lets Subscribe hook again on the next enable.
void ShipCombatStatsPanelUI::Unsubscribe() {
  if (auto* c = subscribedCannons_.Get(); c && equippedSub_) c->OnEquippedCannonsChanged.Unsubscribe(equippedSub_);
  if (auto* a = subscribedAmmo_.Get(); a && ammoSub_) a->OnSelectedAmmoIdChanged.Unsubscribe(ammoSub_);
  if (auto* loc = LocalizationManager::Instance(); loc && languageSub_) loc->OnLanguageChanged.Unsubscribe(languageSub_);
  equippedSub_ = ammoSub_ = languageSub_ = 0;
  subscribedCannons_.Reset();
  subscribedAmmo_.Reset();
  subscribed_ = false;
}

// Looks up only what is still empty, so it can be called repeatedly and picks up components that
// appear late. Skin, trophies and bonus maps are taken from the object that carries the movement
// component.
void ShipCombatStatsPanelUI::FindLocalShip() {
  engine::World& w = world();
  if (!cannonInv_) cannonInv_ = FindLocal<PlayerCannonInventoryOnline>(w);
  if (!ammoInv_) ammoInv_ = FindLocal<PlayerAmmoInventoryOnline>(w);
  if (!buffs_) buffs_ = FindLocal<PlayerTimedBuffOnline>(w);
  if (!movement_) movement_ = FindLocal<ShipMovement>(w);
  if (auto* m = movement_.Get()) {
    if (!skinOnline_) skinOnline_ = m->GetComponent<PlayerShipSkinOnline>();
    if (!trophyBonus_) trophyBonus_ = m->GetComponent<TrophyBonusManager>();
    if (!bonusMaps_) bonusMaps_ = m->GetComponent<PlayerBonusMapOnline>();
  }
}

void ShipCombatStatsPanelUI::Subscribe() {
  // The localisation manager may start after the panel.
  if (auto* loc = LocalizationManager::Instance(); loc && !languageSub_)
    languageSub_ = loc->OnLanguageChanged.Subscribe([this] { Refresh(); });
  // The flag is set only once the cannon inventory exists, so earlier calls leave the hook to a
  // later one and later calls add no second handler.
  if (subscribed_) return;
  auto* cannons = cannonInv_.Get();
  if (!cannons) return;
  subscribed_ = true;
  subscribedCannons_ = cannons;
  equippedSub_ = cannons->OnEquippedCannonsChanged.Subscribe([this] { Refresh(); });
  if (auto* ammo = ammoInv_.Get()) {
    subscribedAmmo_ = ammo;
    ammoSub_ = ammo->OnSelectedAmmoIdChanged.Subscribe([this](const std::string&, const std::string&) { Refresh(); });
  }
}

float ShipCombatStatsPanelUI::SkinNpcPercent() {
  auto* skin = skinOnline_.Get();
  if (!skin) return 0;
  const int32_t id = skin->selectedSkinId;
  const std::string& features = skin->designFeatures;
  // The feature is looked up again only when the skin id or the features string changes, because
  // the periodic check comes through here too. The flag forces the first lookup, whatever the id
  // is.
  if (!cachedFeaturesSet_ || id != cachedSkinId_ || features != cachedFeatures_) {
    cachedFeaturesSet_ = true;
    cachedSkinId_ = id;
    cachedFeatures_ = features;
    cachedSkinNpcPercent_ = ShipDesignFeatures::ValueOf(skin->GetFeatures(id), ShipDesignFeatures::Type::NpcDamage);
  }
  return cachedSkinNpcPercent_;
}

float ShipCombatStatsPanelUI::CurrentDamageBonusKey() {
  auto* maps = bonusMaps_.Get();
  auto* trophies = trophyBonus_.Get();
  return DamageBonusKey(maps ? maps->DamageBonusPercent() : 0, trophies ? trophies->GetBonusPercent(kTrophyNpcDamage) : 0,
                        SkinNpcPercent());
}

void ShipCombatStatsPanelUI::Write(engine::Handle<ui::Text>& text, const char* key, const char* fallback,
                                   const std::string& figure) {
  auto* t = text.Get();
  if (!t) return;
  t->text = includeLabelInText ? util::Format(LocalizationManager::Text(key, fallback), figure) : figure;
}

void ShipCombatStatsPanelUI::Refresh() {
  FindLocalShip();
  Subscribe();
  // Stored before the early return below, so that without a cannon inventory the periodic check
  // does not find the same difference again and call Refresh each time.
  shownDamageBonusKey_ = CurrentDamageBonusKey();
  auto* cannons = cannonInv_.Get();
  if (!cannons) return;
  ++refreshCount;
  const ShipCombatFigures f = ComputeFigures(*cannons, ammoInv_.Get(), buffs_.Get(), SkinNpcPercent());
  Write(attackPowerText, "UI_ATTACK_POWER_LABEL", "Saldırı Gücü: {0}", f.hasCannons ? FormatAttackPower(f.attackPower) : "-");
  Write(cannonRangeText, "UI_CANNON_RANGE_LABEL", "Top Saldırı Menzil: {0}", f.hasCannons ? FormatRange(f.range) : "-");
  Write(cannonSpeedText, "UI_CANNON_SPEED_LABEL", "Top Saldırı Hızı: {0}", f.hasCannons ? FormatReload(f.reload) : "-");
  RefreshShipSpeed();
}

void ShipCombatStatsPanelUI::RefreshShipSpeed() {
  auto* m = movement_.Get();
  shownSpeedBonus_ = m ? m->DisplaySpeedBonus() : 0;
  Write(shipSpeedText, "UI_SHIP_SPEED_LABEL", "Gemi hızı: {0}", FormatSpeedBonus(shownSpeedBonus_));
}

// Runs its checks at most every 0.25 s. While no movement component is known it only searches, at
// most every 2 s because the search goes through the world's objects, and redraws everything once
// one turns up.
void ShipCombatStatsPanelUI::Update() {
  const double now = world().time().unscaledTime;
  if (now < nextSpeedCheck_) return;
  nextSpeedCheck_ = now + kCheckSeconds;
  if (!movement_) {
    if (now < nextRefSearch_) return;
    nextRefSearch_ = now + kSearchSeconds;
    FindLocalShip();
    if (!movement_) return;
    Refresh();
    return;
  }
  // The tolerance keeps tiny changes from redrawing: a bonus going from 1.20 to 1.24 is left
  // alone, while 1.20 to 1.26 rewrites this one line.
  if (std::abs(movement_->DisplaySpeedBonus() - shownSpeedBonus_) > 0.05f) RefreshShipSpeed();
  if (std::abs(CurrentDamageBonusKey() - shownDamageBonusKey_) > 0.001f) Refresh();
}

void BuildShipCombatStatsPanel(engine::World& w, engine::GameObject* hud) {
  auto* rt = ui::RectTransform::Of(ui::CreateUiObject(w, "ShipCombatStatsPanel", hud));
  rt->Place({0, 0}, {12, 96}, {250, 92});
  rt->pivot = {0, 0};
  engine::GameObject* go = &rt->gameObject();
  go->SetActive(false);  // wakes with its lines in place
  auto* plate = go->AddComponent<ui::Image>();
  plate->color = render::Color{0.10f, 0.08f, 0.06f, 0.78f};
  plate->raycastTarget = false;
  auto* panel = go->AddComponent<ShipCombatStatsPanelUI>();
  // Both arrays and the row position share one index, so their order must match. Rows start at -6,
  // -26, -46 and -66; the last ends at -86, inside the plate's height of 92.
  engine::Handle<ui::Text>* lines[] = {&panel->attackPowerText, &panel->cannonRangeText, &panel->cannonSpeedText,
                                       &panel->shipSpeedText};
  const char* names[] = {"AttackPowerText", "CannonRangeText", "CannonSpeedText", "ShipSpeedText"};
  for (int i = 0; i < 4; ++i) {
    auto* line = ui::RectTransform::Of(ui::CreateUiObject(w, names[i], go));
    line->Place({0, 1}, {10, -6 - 20.0f * static_cast<float>(i)}, {232, 20});
    line->pivot = {0, 1};
    auto* t = line->gameObject().AddComponent<ui::Text>();
    t->fontSize = 15;
    t->color = render::Color::FromBytes(255, 236, 170);
    t->alignment = ui::TextAnchor::MiddleLeft;
    t->enableWordWrapping = false;
    t->raycastTarget = false;
    *lines[i] = t;
  }
  go->SetActive(true);
}

}  // namespace tdw
