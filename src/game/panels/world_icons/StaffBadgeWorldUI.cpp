/*
 * Shows a staff label under a ship's nameplate according to the ship's role. Awake subscribes to
 * role changes and Start reads the current role, and both lead to Refresh, which builds the text
 * once and afterwards only restyles, shows or hides it. The component sits on the nameplate
 * object, whose direct parent is taken as the ship.
 */
#include "game/panels/world_icons/StaffBadgeWorldUI.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/panels/world_icons/ShipWorldIcons.h"
#include "game/panels/world_icons/WorldNameplateLock.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

engine::GameObject* StaffBadgeWorldUI::Ship() const { return gameObject().parent(); }

void StaffBadgeWorldUI::Awake() {
  roleShown_ = ViewEvent<StaffRoleShown>::Subscribe(world(), [this](const StaffRoleShown& e) {
    if (e.ship && e.ship == Ship()) Refresh(e.role);
  });
}

void StaffBadgeWorldUI::Start() {
  engine::GameObject* ship = Ship();
  // A ship without an AdminSystem counts as a plain player and gets no badge.
  auto* admin = ship ? ship->GetComponent<AdminSystem>() : nullptr;
  Refresh(admin ? admin->role.Value() : StaffRole::Player);
}

void StaffBadgeWorldUI::Refresh(StaffRole role) {
  if (world().isBatchMode()) return;
  ui::Text* text = badge_.Get();
  // Returns before the build step, so ships that never have a staff role never create the object.
  if (role == StaffRole::Player) {
    if (text) text->gameObject().SetActive(false);
    return;
  }
  if (!text) {
    auto* lock = GetComponent<WorldNameplateLock>();
    auto* g = world().CreateObject(BadgeName, &gameObject());
    // The plate's own height is subtracted so that the badge ends up at RootY from the ship: with
    // the plate at -1.2, the local y is -2.05 + 1.2 = -0.85.
    const float plateY = lock ? lock->localOffset.y : gameObject().transform().localPosition.y;
    g->transform().localPosition = {0, RootY - plateY, 0};
    g->transform().localScale = {ShipWorldIcons::TextUnit, ShipWorldIcons::TextUnit, 1};
    // Scaled by 0.1, the box is 4 by 0.6 world units.
    ui::RectTransform::Ensure(g)->sizeDelta = {40, 6};
    auto* canvas = g->AddComponent<ui::Canvas>();
    canvas->renderMode = ui::RenderMode::WorldSpace;
    canvas->sortingOrder = lock ? lock->sortingOrder : ShipWorldIcons::NameplateSortingOrder;
    text = g->AddComponent<ui::Text>();
    // The account id's font, when the nameplate has that line.
    for (engine::GameObject* child : gameObject().children())
      if (child->name() == "IdText")
        if (auto* id = child->GetComponent<ui::Text>()) text->font = id->font;
    text->fontSize = FontSize;
    text->fontStyle = ui::FontStyle::Bold;
    text->alignment = ui::TextAnchor::MiddleCenter;
    text->enableWordWrapping = false;
    text->overflow = ui::TextOverflow::Overflow;
    text->raycastTarget = false;
    text->outlineShare = ShipWorldIcons::OutlineShare;
    text->outlineColor = render::Color::FromBytes(0, 0, 0, 220);
    if (lock) {
      // Held unrotated and in the plate's drawing order with the other texts.
      lock->texts.emplace_back(text);
      lock->meshRenderers.emplace_back(canvas);
    }
    // Remembering the text keeps later calls from building a second badge and adding it to the
    // lock's lists again.
    badge_ = text;
  }
  // Any role other than Player and Admin is labelled as a moderator, so a new role would need its
  // own case here.
  const bool admin = role == StaffRole::Admin;
  text->text = admin ? "ADMIN" : "MOD";
  text->color = admin ? AdminColor : ModColor;
  text->gameObject().SetActive(true);
}

}  // namespace tdw
