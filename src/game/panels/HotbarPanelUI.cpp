/*
 * Keeps each hotbar slot's assignment and its widgets in step, and tells the owning hotbar when
 * either changes through a drag or a clear. InitSlot comes first, as it sets the owner and index
 * used in those calls.
 */
#include "game/panels/HotbarPanelUI.h"

#include <string>

#include "engine/GameObject.h"

namespace tdw {

void HotbarSlot::ShowEmpty() {
  assignedType = ActionType::None;
  assignedId.clear();
  if (auto* i = icon.Get()) {
    i->sprite = nullptr;
    i->SetEnabled(false);
  }
  if (auto* c = countText.Get()) c->text.clear();
  if (auto* b = background.Get()) b->color = emptyColor;
  if (auto* cd = cooldownImage.Get()) {
    cd->fillAmount = 0;
    cd->SetEnabled(false);
  }
}

void HotbarSlot::InitSlot(HotbarPanelUI* owner, int index) {
  owner_ = owner;
  index_ = index;
  if (auto* k = keyLabelText.Get()) k->text = std::to_string(index + 1);
  // ShowEmpty and not ClearSlot, so binding a slot never asks the owner to remove an assignment.
  ShowEmpty();
}

void HotbarSlot::AssignFromDrag(ActionType type, const std::string& id, std::shared_ptr<render::Sprite> sprite) {
  if (id.empty()) return;
  assignedType = type;
  assignedId = id;
  if (auto* i = icon.Get()) {
    // Test the sprite before the next line moves it away; afterwards the pointer is null.
    i->SetEnabled(sprite != nullptr);
    i->sprite = std::move(sprite);
  }
  if (auto* b = background.Get()) b->color = filledColor;
  if (auto* cd = cooldownImage.Get()) {
    cd->fillAmount = 0;
    cd->SetEnabled(false);
  }
  if (auto* o = owner_.Get()) o->StoreAssignment(index_, type, id);
}

void HotbarSlot::ClearSlot() {
  // An empty slot returns here, without a call to the owner.
  if (!HasAssignment()) return;
  ShowEmpty();
  if (auto* o = owner_.Get()) o->RemoveAssignment(index_);
}

void HotbarPanelUI::StoreAssignment(int /*index*/, HotbarSlot::ActionType /*type*/, const std::string& /*id*/) {}
void HotbarPanelUI::RemoveAssignment(int /*index*/) {}

}  // namespace tdw
