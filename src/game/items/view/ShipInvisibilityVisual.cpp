/*
 * Hides another player's ship on this client while its invisibility runs, and shows it again
 * afterwards; the local player's own ship is left alone. RefreshInvisibleVisual makes the full
 * switch in either direction over the whole object tree. While the ship is invisible, LateUpdate
 * switches off again whatever other code has turned on, working from cached handles that Recache
 * renews at intervals. Sprites of ship effects are exempt in both paths.
 */
#include "game/items/view/ShipInvisibilityVisual.h"

#include <algorithm>
#include <string_view>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/ShipEffects.h"
#include "game/maps/view/SelfShownRenderers.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/view/ShipSkinEffects.h"
#include "physics/Collider2D.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

namespace tdw {
namespace {

// The icons that name the ship's rank or battle points, by their type's name.
bool IsRankOrPointIcon(const engine::Component& c) {
  // Matches parts of the class name, so renaming an icon class can add it to or drop it from the
  // switched components.
  const std::string_view name = typeid(c).name();
  return name.find("RankIcon") != std::string_view::npos || name.find("BattlePoint") != std::string_view::npos ||
         name.find("BpIcon") != std::string_view::npos;
}

// Lists the object and all its descendants, parents before children, without leaving out inactive
// ones.
void CollectAll(engine::GameObject& g, std::vector<engine::GameObject*>& out) {
  out.push_back(&g);
  for (engine::GameObject* c : g.children()) CollectAll(*c, out);
}

}  // namespace

PlayerItemInventoryOnline* ShipInvisibilityVisual::Inventory() {
  // Looked up again on each call until the inventory is found.
  if (!inventory_) inventory_ = GetComponent<PlayerItemInventoryOnline>();
  return inventory_.Get();
}

bool ShipInvisibilityVisual::IsExemptEffect(const render::SpriteRenderer& sprite) {
  return ShipEffects::CarriesEffect(sprite.gameObject());
}

void ShipInvisibilityVisual::RefreshInvisibleVisual(bool invisible) {
  auto* inv = Inventory();
  if (!inv || !inv->isClient() || inv->isLocalPlayer()) return;
  const bool show = !invisible;
  // A ship beyond sight stays with the distance fade, which switches its renderers on when
  // it comes close; showing them here would draw it far out of sight.
  const bool fadedOut = show && IsFadedOut();
  // What a part of the ship shows by its own rules (the reload icons, a rank icon without a
  // rank) is switched on again by that part, not here.
  std::vector<render::SpriteRenderer*> selfShown;
  std::vector<SelfShownRenderers*> owners;
  if (show) {
    owners = gameObject().GetComponentsInChildren<SelfShownRenderers>(true);
    for (SelfShownRenderers* o : owners) o->CollectSelfShownRenderers(selfShown);
  }
  auto ownedElsewhere = [&](const render::SpriteRenderer* r) {
    return std::find(selfShown.begin(), selfShown.end(), r) != selfShown.end();
  };
  std::vector<engine::GameObject*> all;
  CollectAll(gameObject(), all);
  for (engine::GameObject* g : all)
    for (const auto& c : g->components()) {
      engine::Component* comp = c.get();
      if (auto* sprite = dynamic_cast<render::SpriteRenderer*>(comp)) {
        // Hiding takes every sprite that is not exempt. Showing also leaves out the sprites of a
        // faded-out ship and those whose owner decides for itself.
        if (!IsExemptEffect(*sprite) && !fadedOut && !(show && ownedElsewhere(sprite))) sprite->SetEnabled(show);
      } else if (dynamic_cast<ui::Text*>(comp) || dynamic_cast<ui::Canvas*>(comp) ||
                 dynamic_cast<physics::Collider2D*>(comp) || IsRankOrPointIcon(*comp)) {
        // These follow the invisibility alone, even on a faded-out ship; colliders are included,
        // so a hidden ship has none enabled.
        comp->SetEnabled(show);
      }
    }
  if (show && !fadedOut)
    for (SelfShownRenderers* o : owners) o->ShowSelfShownAgain();
  // Renews the guard's lists right after hiding, so the next LateUpdate works with the ship's
  // present parts.
  if (invisible) Recache();
}

// The first fade source on the ship's own object decides; a ship without one counts as not faded
// out.
bool ShipInvisibilityVisual::IsFadedOut() const {
  for (const auto& c : gameObject().components())
    if (const auto* fade = dynamic_cast<const ShipFadeSource*>(c.get()))
      return fade->CurrentDistanceFadeAlpha() <= FadedOutAlpha;
  return false;
}

void ShipInvisibilityVisual::Recache() {
  engine::GameObject& g = gameObject();
  invisibleGuardSprites.clear();
  invisibleGuardTexts.clear();
  invisibleGuardCanvases.clear();
  // Includes inactive children, so a part that is activated later is already guarded.
  for (auto* s : g.GetComponentsInChildren<render::SpriteRenderer>(true))
    if (!IsExemptEffect(*s)) invisibleGuardSprites.emplace_back(s);
  for (auto* t : g.GetComponentsInChildren<ui::Text>(true)) invisibleGuardTexts.emplace_back(t);
  for (auto* c : g.GetComponentsInChildren<ui::Canvas>(true)) invisibleGuardCanvases.emplace_back(c);
  invisibleGuardRecacheAt = world().time().unscaledTime + GuardRecacheSeconds;
}

void ShipInvisibilityVisual::ClientEnforceInvisibleHidden() {
  auto* inv = Inventory();
  if (!inv || !inv->isClient() || !inv->invisibleActive || inv->isLocalPlayer()) return;
  const bool empty = invisibleGuardSprites.empty() && invisibleGuardTexts.empty() && invisibleGuardCanvases.empty();
  // New parts can join the ship while it is hidden, such as a label made later; the timed renewal
  // brings them under the guard. Empty lists are renewed at once.
  if (empty || world().time().unscaledTime >= invisibleGuardRecacheAt) Recache();
  // Destroyed parts give a null handle and are skipped, and only those found enabled are touched.
  for (auto& h : invisibleGuardSprites)
    if (auto* s = h.Get(); s && s->enabled()) s->SetEnabled(false);
  for (auto& h : invisibleGuardTexts)
    if (auto* t = h.Get(); t && t->enabled()) t->SetEnabled(false);
  for (auto& h : invisibleGuardCanvases)
    if (auto* c = h.Get(); c && c->enabled()) c->SetEnabled(false);
}

void ShipInvisibilityVisual::LateUpdate() { ClientEnforceInvisibleHidden(); }

}  // namespace tdw
