/*
 * Keeps two kinds of HUD slot current: one for the player's target, and one for each recent
 * attacker, whose entries are stored in three maps under the same network id. Events subscribed in
 * Awake set the target, add attackers or push hit points at once, while Update periodically reads
 * the same objects again. Both paths end in RefreshSlot, which fills a slot and reports whether it
 * may stay; RefreshTarget and RefreshAttackers then drop what it refuses or what has timed out.
 * Rings are children of the ships, not of the panel, so each way of dropping an attacker also has
 * to switch its ring off.
 */
#include "game/panels/combat/CombatInfoPanelUI.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatViewEvents.h"
#include "game/common/HitPoints.h"
#include "game/events/view/KrakenCreatureVisual.h"
#include "game/common/TowerHitPoints.h"
#include "game/maps/MapViewEvents.h"
#include "game/maps/PlayerTargeting.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/maps/TargetableEntity.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

namespace {

// Gives 0 for null or for an object without a NetworkIdentity, and FindSpawned treats 0 as no
// object.
uint32_t NetIdOf(const engine::GameObject* go) {
  auto* id = go ? go->GetComponent<net::NetworkIdentity>() : nullptr;
  return id ? id->netId() : 0;
}

// A handle can be empty or still lead to an object already marked destroyed; both come back as
// null, so callers need one test.
engine::GameObject* Alive(const engine::Handle<engine::GameObject>& h) {
  engine::GameObject* g = h.Get();
  return g && !g->Destroyed() ? g : nullptr;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// --- one slot ---

void CombatInfoSlotUI::Set(std::string_view displayName, int hp, int maxHp, std::shared_ptr<render::Sprite> picture) {
  if (auto* t = nameText.Get()) t->text = std::string(displayName);
  if (auto* i = icon.Get()) {
    // Read before the move below, which leaves picture empty. A slot without a picture hides its
    // icon object instead of showing a blank image.
    const bool has = picture != nullptr;
    i->sprite = std::move(picture);
    i->gameObject().SetActive(has);
  }
  SetHpOnly(hp, maxHp);
}

// Negative hit points count as 0 and a maximum below 1 counts as 1, so the division is defined.
// The text is not capped as the bar is: 1200 of 1000 prints both numbers but fills the bar to 1.0,
// while 250 of 1000 fills it to 0.25.
void CombatInfoSlotUI::SetHpOnly(int hp, int maxHp) {
  hp = std::max(0, hp);
  maxHp = std::max(1, maxHp);
  if (auto* t = hpText.Get()) t->text = FormatNumber(hp) + " / " + FormatNumber(maxHp);
  SetHpFill(std::clamp(static_cast<float>(hp) / static_cast<float>(maxHp), 0.0f, 1.0f));
}

void CombatInfoSlotUI::SetHpFill(float fill) {
  auto* bar = hpBarFill.Get();
  if (!bar) return;
  // A Filled image crops itself by fillAmount. Another image type has its width scaled instead, so
  // it shrinks towards its pivot.
  if (bar->type == ui::ImageType::Filled) {
    bar->fillAmount = fill;
  } else {
    bar->transform().localScale.x = fill;
  }
}

std::string CombatInfoSlotUI::FormatNumber(int64_t value) { return RewardMessageUI::FormatNumber(value); }

void CombatInfoSlotUI::Layout() {
  // The flag is set before the lookups, so a slot that lacks one of its parts is not tried again.
  // Repeating the work would also shift the bar and text twice, because their new places are
  // worked out from their current ones.
  if (laidOut) return;
  laidOut = true;
  constexpr float k = PanelW / PanelPxW;
  constexpr float bgH = PanelPxH * k;  // 68.744
  constexpr float x = 38.093f, nameY = 13.749f, barW = 223.814f;
  auto* bgGo = gameObject().FindChild("Background");
  auto* bg = bgGo ? ui::RectTransform::Of(bgGo) : nullptr;
  if (!bg) return;
  bg->pivot = bg->anchorMin = bg->anchorMax = {0.5f, 0.5f};
  bg->anchoredPosition = {0, 0};
  bg->sizeDelta = {PanelW, bgH};
  if (auto* img = bgGo->GetComponent<ui::Image>()) {
    img->type = ui::ImageType::Simple;
    img->preserveAspect = false;
    img->raycastTarget = false;
  }
  if (auto* i = icon.Get())
    if (auto* rt = ui::RectTransform::Of(&i->gameObject())) {
      rt->anchoredPosition = {-133.856f, 0};
      rt->sizeDelta = {bgH - 16, bgH - 16};
      i->preserveAspect = true;
    }
  // The font is looked up from the topmost ancestor, so the slot must already be in the scene
  // hierarchy when this runs.
  engine::GameObject* top = &gameObject();
  while (top->parent()) top = top->parent();
  std::shared_ptr<const ui::Font> font = RankingPanelSkin::FontOf(top);
  if (auto* t = nameText.Get()) {
    if (auto* rt = ui::RectTransform::Of(&t->gameObject())) {
      rt->anchoredPosition = {x, nameY};
      rt->sizeDelta = {239.814f, 24};
    }
    t->enableAutoSizing = true;
    t->fontSizeMin = 11;
    t->fontSizeMax = 18;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->overflow = ui::TextOverflow::Ellipsis;
    t->enableWordWrapping = false;
    t->color = SettingsPanelSkin::Gold;
    if (font) t->font = font;
  }
  auto* backGo = gameObject().FindChild("HpBack");
  auto* back = backGo ? ui::RectTransform::Of(backGo) : nullptr;
  if (!back) return;
  // The old place and width of the bar's back are saved before they are overwritten; the fill and
  // the text below are placed relative to them.
  const engine::Vec2 p0 = back->anchoredPosition;
  const float w0 = back->sizeDelta.x;
  back->anchoredPosition = {x, -nameY};
  back->sizeDelta.x = barW;
  // The fill may be the same object as the back, which has just been moved and must not be moved
  // again.
  if (auto* f = hpBarFill.Get())
    if (auto* rt = ui::RectTransform::Of(&f->gameObject()); rt && rt != back) {
      // Horizontal offsets and widths grow with the bar. If the back was 200 wide, the scale is
      // 223.814 / 200, about 1.119, and a fill 10 units right of the back ends up about 11.19
      // units right of it. Vertical offsets stay as they were.
      const float scale = barW / std::max(1.0f, w0);
      const engine::Vec2 p = rt->anchoredPosition;
      rt->anchoredPosition = {scale * (p.x - p0.x) + x, p.y - p0.y - nameY};
      rt->sizeDelta.x *= scale;
    }
  if (auto* t = hpText.Get()) {
    if (auto* rt = ui::RectTransform::Of(&t->gameObject())) {
      const engine::Vec2 p = rt->anchoredPosition;
      // The text keeps its unscaled offset from the back and takes the bar's full width.
      rt->anchoredPosition = {p.x - p0.x + x, p.y - p0.y - nameY};
      rt->sizeDelta.x = barW;
    }
    if (font) t->font = font;
  }
}

// --- the panel ---

CombatInfoPanelUI* CombatInfoPanelUI::Instance() {
  auto* w = engine::World::Current();
  return w ? w->GetSingleton<CombatInfoPanelUI>() : nullptr;
}

double CombatInfoPanelUI::Now() const { return world().time().time; }

// Events carry network ids, and an id may have no living object here. The result is then null,
// which each caller has to accept.
engine::GameObject* CombatInfoPanelUI::FindSpawned(uint32_t id) const {
  if (id == 0) return nullptr;
  auto* client = world().FindService<net::NetworkClient>();
  net::NetworkIdentity* ident = client ? client->FindSpawned(id) : nullptr;
  return ident && !ident->Destroyed() ? ident->Owner() : nullptr;
}

void CombatInfoPanelUI::SetActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get(); g && !g->Destroyed() && g->activeSelf() != on) g->SetActive(on);
}

// Publishes the panel for Instance() and connects the events. Ids are resolved when an event
// arrives, not stored, so an AttackTargetShown for an object that isn't spawned here reaches
// SetTarget as null and hides the target slot.
void CombatInfoPanelUI::Awake() {
  world().SetSingleton(this);
  engine::World& w = world();
  cleared_ = ViewEvent<TargetSelectionCleared>::Subscribe(w, [this](const TargetSelectionCleared&) { ClearTarget(); });
  selected_ = ViewEvent<TargetSelected>::Subscribe(w, [this](const TargetSelected& e) { HideEnemyRingFor(e.target); });
  deselected_ = ViewEvent<TargetDeselected>::Subscribe(
      w, [this](const TargetDeselected& e) { ReshowEnemyRingIfAttacking(e.target); });
  attackTarget_ = ViewEvent<AttackTargetShown>::Subscribe(
      w, [this](const AttackTargetShown& e) { SetTarget(FindSpawned(e.targetNetId)); });
  health_ = ViewEvent<CombatHealthShown>::Subscribe(w, [this](const CombatHealthShown& e) {
    if (auto* obj = FindSpawned(e.targetNetId)) ForceSetHealth(obj, e.hp, e.maxHp);
  });
  attacker_ = ViewEvent<CombatAttackerShown>::Subscribe(
      w, [this](const CombatAttackerShown& e) { AddOrUpdateAttacker(FindSpawned(e.attackerNetId)); });
  registered_ = ViewEvent<AttackerRegistered>::Subscribe(
      w, [this](const AttackerRegistered& e) { AddOrUpdateAttacker(FindSpawned(e.attackerNetId)); });
  refresh_ = ViewEvent<CombatPanelRefresh>::Subscribe(w, [this](const CombatPanelRefresh&) { RefreshVisibleSlots(); });
  redraw_ = ViewEvent<ShipHpRedraw>::Subscribe(w, [this](const ShipHpRedraw&) { RefreshVisibleSlots(); });
  mapChanged_ = ViewEvent<MapJumpFinished>::Subscribe(w, [this](const MapJumpFinished&) { ClearAll(); });
}

// The rings sit on ships that can outlive the panel, and nothing else here would switch them off
// after it is gone.
void CombatInfoPanelUI::OnDestroy() {
  for (auto& [id, obj] : attackers) SetRing(Alive(obj), false);
  world().ClearSingleton(this);
}

// OnEnable sets the timer to 0, so the first Update after enabling refreshes without waiting.
void CombatInfoPanelUI::Update() {
  refreshTimer -= world().time().deltaTime;
  if (refreshTimer > 0) return;
  // Scene data may hold any interval; the clamp turns 0 into 0.02 seconds and 3 into 0.5 seconds.
  refreshTimer = std::clamp(refreshSeconds, 0.02f, 0.5f);
  RefreshTarget();
  RefreshAttackers();
}

void CombatInfoPanelUI::SetTarget(engine::GameObject* target) {
  currentTarget = target;
  // A new target starts with both clocks fresh, so it gets the full idle time and the full
  // out-of-range time before RefreshTarget can drop it.
  lastTargetActivityTime = lastInRangeTime = Now();
  if (!target) {
    SetActive(targetRoot, false);
    return;
  }
  SetActive(targetRoot, true);
  // The next periodic refresh decides whether the slot stands.
  (void)RefreshSlot(targetSlot.Get(), target, true);
}

void CombatInfoPanelUI::ClearTarget() {
  currentTarget = nullptr;
  SetActive(targetRoot, false);
}

// Activity on another object makes that object the target, and null clears the slot. For the same
// target just the idle clock is renewed; the range clock keeps running.
void CombatInfoPanelUI::MarkTargetActivity(engine::GameObject* target) {
  engine::GameObject* current = Alive(currentTarget);
  if (!target || !current || NetIdOf(target) != NetIdOf(current)) {
    SetTarget(target);
    return;
  }
  lastTargetActivityTime = Now();
}

// Called for every reported attack, so a known attacker keeps its slot and has its expiry clock
// restarted. The early return comes before the maps are touched, so no entry is made while the
// panel has nowhere to put a slot.
void CombatInfoPanelUI::AddOrUpdateAttacker(engine::GameObject* attacker) {
  if (!attacker || !attackersContent.Get() || !attackerSlotPrefab) return;
  const uint32_t id = NetIdOf(attacker);
  attackers[id] = attacker;
  attackerLastHit[id] = Now();
  CombatInfoSlotUI* slot = nullptr;
  if (auto it = attackerSlots.find(id); it != attackerSlots.end()) slot = it->second.Get();
  if (!slot || slot->Destroyed()) {
    slot = attackerSlotPrefab(attackersContent.Get());
    if (slot) {
      slot->gameObject().SetAsLastSibling();
      slot->Layout();
      attackerSlots[id] = slot;
    } else {
      // Without a slot the attacker stays in the other two maps until the next RefreshAttackers,
      // which removes it and its ring.
      attackerSlots.erase(id);
    }
  }
  if (slot) (void)RefreshSlot(slot, attacker, false);
  UpdateAttackersRoot();
  ShowRing(attacker);
}

// Shows pushed numbers without waiting for the next refresh, which will write the values of the
// object's own HitPoints over them. An object that is both target and attacker gets both slots
// updated. The push renews the target's idle clock but not an attacker's expiry.
void CombatInfoPanelUI::ForceSetHealth(engine::GameObject* target, int hp, int maxHp) {
  if (!target) return;
  const uint32_t id = NetIdOf(target);
  engine::GameObject* current = Alive(currentTarget);
  if (current && NetIdOf(current) == id)
    if (auto* slot = targetSlot.Get()) {
      lastTargetActivityTime = Now();
      slot->SetHpOnly(hp, maxHp);
      SetActive(targetRoot, true);
    }
  if (auto it = attackerSlots.find(id); it != attackerSlots.end())
    if (auto* slot = it->second.Get(); slot && !slot->Destroyed()) slot->SetHpOnly(hp, maxHp);
}

void CombatInfoPanelUI::RefreshVisibleSlots() {
  RefreshTarget();
  RefreshAttackers();
}

PlayerTargeting* CombatInfoPanelUI::LocalTargeting() {
  if (auto* t = targeting_.Get(); t && !t->Destroyed()) return t;
  // Searched until the local ship is there, then kept.
  for (auto* t : world().FindObjectsOfType<PlayerTargeting>(true))
    if (t->isLocalPlayer()) {
      targeting_ = t;
      return t;
    }
  return nullptr;
}

bool CombatInfoPanelUI::RefreshSlot(CombatInfoSlotUI* slot, engine::GameObject* obj, bool isTargetSlot) {
  if (!slot || slot->Destroyed() || !obj || obj->Destroyed()) return false;
  // The range test applies to the target slot, and just while the local ship's targeting is found.
  // With the default 2 seconds, a target last in range at 10.0 still stands at 11.9 and is refused
  // at 12.1.
  if (isTargetSlot)
    if (auto* targeting = LocalTargeting()) {
      if (targeting->IsTargetInRange(obj)) lastInRangeTime = Now();
      else if (Now() - lastInRangeTime > targetOutOfRangeSeconds) return false;
    }
  // The object's name is the fallback. The checks below run in order and a later match replaces an
  // earlier name, so a tower's display name wins over the others. A blank player name is skipped.
  std::string name = obj->name();
  int maxHp = 1, current = 0;
  bool dead = false, known = false;
  if (auto* hp = HitPoints::Of(obj)) {
    known = true;
    maxHp = hp->HpMax();
    // The two slot kinds read different values, so one ship shown in both may have two different
    // figures.
    current = isTargetSlot ? hp->EffectiveRemainingHp() : hp->HpCurrent();
    dead = hp->HpDead();
  }
  if (obj->GetComponent<PlayerStatsOnline>()) {
    auto* profile = obj->GetComponent<PlayerShipProfileOnline>();
    auto* identity = obj->GetComponent<PlayerIdentityOnline>();
    if (profile && !Blank(profile->playerName.Value())) name = profile->playerName.Value();
    else if (identity && !Blank(identity->playerName.Value())) name = identity->playerName.Value();
  }
  if (auto* n = obj->GetComponent<NpcIdentityOnline>()) name = NpcShipKinds::ShownName(world(), n->npcName.Value());
  if (auto* m = obj->GetComponent<MonsterIdentityOnline>()) name = m->monsterName;
  if (auto* t = obj->GetComponent<TowerHitPoints>()) name = t->TowerDisplayName();
  // An object without HitPoints is refused before anything is written, so the slot keeps its last
  // content until the caller hides or removes it.
  if (!known) return false;
  std::shared_ptr<render::Sprite> picture;
  if (auto* sr = obj->GetComponentInChildren<render::SpriteRenderer>(true)) picture = sr->sprite;
  // A finalPose sprite takes precedence over the one found on a renderer.
  if (auto* kraken = obj->GetComponent<KrakenCreatureVisual>(); kraken && kraken->finalPose) picture = kraken->finalPose;
  maxHp = std::max(1, maxHp);
  // A dead object is drawn with 0 hit points. The target slot is then given up if hideDeadTarget
  // is set, while a dead attacker stays listed until it expires or its object disappears.
  if (dead) {
    slot->Set(name, 0, maxHp, std::move(picture));
    return !(isTargetSlot && hideDeadTarget);
  }
  if (isTargetSlot) current = std::max(0, current);
  slot->Set(name, current, maxHp, std::move(picture));
  return true;
}

void CombatInfoPanelUI::RefreshTarget() {
  engine::GameObject* target = Alive(currentTarget);
  if (!target || !targetSlot.Get()) {
    if (!target) currentTarget = nullptr;
    SetActive(targetRoot, false);
    return;
  }
  // The target needs both a slot that may stand and activity within targetIdleSeconds, 7 by
  // default. Otherwise it is forgotten, and merely coming back into range doesn't restore it.
  if (RefreshSlot(targetSlot.Get(), target, true) && Now() - lastTargetActivityTime <= targetIdleSeconds) {
    SetActive(targetRoot, true);
    return;
  }
  currentTarget = nullptr;
  SetActive(targetRoot, false);
}

void CombatInfoPanelUI::RefreshAttackers() {
  std::vector<uint32_t> remove;
  const double now = Now();
  for (auto& [id, stored] : attackers) {
    engine::GameObject* obj = Alive(stored);
    if (!obj) {
      // An object that vanished may have been spawned again under the same id; the entry then
      // adopts the new one. If there is none, RefreshSlot gets null and the entry is removed.
      obj = FindSpawned(id);
      if (obj) stored = obj;
    }
    auto slotIt = attackerSlots.find(id);
    CombatInfoSlotUI* slot = slotIt == attackerSlots.end() ? nullptr : slotIt->second.Get();
    auto hitIt = attackerLastHit.find(id);
    const bool expired = hitIt != attackerLastHit.end() && now - hitIt->second > attackerExpireSeconds;
    if (!slot || slot->Destroyed() || expired || !RefreshSlot(slot, obj, false)) remove.push_back(id);
  }
  // Ids are collected first because RemoveAttacker erases from the map the loop above walks
  // through.
  for (uint32_t id : remove) RemoveAttacker(id);
  UpdateAttackersRoot();
}

// The object is looked up before its entry is erased, since its ring still has to be switched off
// at the end.
void CombatInfoPanelUI::RemoveAttacker(uint32_t id) {
  engine::GameObject* obj = nullptr;
  if (auto it = attackers.find(id); it != attackers.end()) obj = Alive(it->second);
  if (!obj) obj = FindSpawned(id);
  attackers.erase(id);
  attackerLastHit.erase(id);
  if (auto it = attackerSlots.find(id); it != attackerSlots.end()) {
    if (auto* slot = it->second.Get(); slot && !slot->gameObject().Destroyed()) world().Destroy(&slot->gameObject());
    attackerSlots.erase(it);
  }
  if (obj) SetRing(obj, false);
  UpdateAttackersRoot();
}

void CombatInfoPanelUI::ClearAttackers() {
  for (auto& [id, slot] : attackerSlots)
    if (auto* s = slot.Get(); s && !s->gameObject().Destroyed()) world().Destroy(&s->gameObject());
  for (auto& [id, obj] : attackers) SetRing(Alive(obj), false);
  attackers.clear();
  attackerSlots.clear();
  attackerLastHit.clear();
  SetActive(attackersRoot, false);
}

void CombatInfoPanelUI::ClearAll() {
  ClearTarget();
  ClearAttackers();
}

// Slots marked destroyed don't count, so the list's root hides as soon as no living slot remains.
void CombatInfoPanelUI::UpdateAttackersRoot() {
  bool any = false;
  for (auto& [id, slot] : attackerSlots)
    if (auto* s = slot.Get(); s && !s->Destroyed()) any = true;
  SetActive(attackersRoot, any);
}

// --- attacker rings ---

void CombatInfoPanelUI::HideEnemyRingFor(engine::GameObject* ship) { SetRing(ship, false); }

// Deselecting brings the ring back just for ships still on the attacker list. ShowRing tests
// selectionShown again, so that flag must already be off when the event arrives.
void CombatInfoPanelUI::ReshowEnemyRingIfAttacking(engine::GameObject* ship) {
  if (ship && attackers.contains(NetIdOf(ship))) ShowRing(ship);
}

void CombatInfoPanelUI::ShowRing(engine::GameObject* ship) {
  if (!ship || enemyRingChildName.empty()) return;
  // A selected ship already shows its selection circle.
  if (auto* t = ship->GetComponent<TargetableEntity>(); t && t->selectionShown) return;
  SetRing(ship, true);
}

// Looks among the direct children first and searches deeper if that fails. A ship without such a
// child is left as it is.
void CombatInfoPanelUI::SetRing(engine::GameObject* ship, bool on) {
  if (!ship || ship->Destroyed() || enemyRingChildName.empty()) return;
  engine::GameObject* ring = ship->FindChild(enemyRingChildName);
  if (!ring) ring = ship->FindInChildren(enemyRingChildName);
  if (ring && ring->activeSelf() != on) ring->SetActive(on);
}

}  // namespace tdw
