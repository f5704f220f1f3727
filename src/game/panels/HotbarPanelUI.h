#pragma once
// The hotbar: a row of slots driven by index (hotkey, count, cooldown, activation). The
// assignment of a slot is kept on the slot; the hotbar stores it under the keys of its index.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Color.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw {

class HotbarPanelUI;

class HotbarSlot : public engine::Component {
 public:
  enum class ActionType { None = 0, Item = 1, Ammo = 2, Harpoon = 3, BuffItem = 4 };

  engine::Handle<ui::Image> icon, background, cooldownImage;
  engine::Handle<ui::Text> countText, keyLabelText;
  render::Color emptyColor{0.08f, 0.07f, 0.06f, 0.55f};
  render::Color filledColor{0.10f, 0.08f, 0.06f, 0.90f};
  ActionType assignedType = ActionType::None;
  std::string assignedId;

  // Binds the slot to the hotbar and index, writes index + 1 into the key label and shows the
  // slot empty.
  void InitSlot(HotbarPanelUI* owner, int index);
  // Keeps an assignment (nothing for an empty id) and shows it; the owner stores it.
  void AssignFromDrag(ActionType type, const std::string& id, std::shared_ptr<render::Sprite> sprite);
  // Shows an assigned slot empty and drops the stored assignment of its index.
  void ClearSlot();

  bool HasAssignment() const { return assignedType != ActionType::None && !assignedId.empty(); }
  int index() const { return index_; }
  HotbarPanelUI* owner() const { return owner_.Get(); }

 private:
  void ShowEmpty();
  engine::Handle<HotbarPanelUI> owner_;
  int index_ = -1;
};

class HotbarPanelUI : public engine::Component {
 public:
  static constexpr int SlotCount = 9;
  // The centre of cell i of the nine-cell bar picture (1962 x 239: cells at a pitch of 213.9
  // from 124.5), at the given scale of that picture.
  static float NineCellX(int i, float scale) { return (124.5f + 213.9f * static_cast<float>(i)) * scale; }
  // Indexed from 0; whatever slot stands at an index is the one the hotbar drives.
  std::vector<engine::Handle<HotbarSlot>> slots;

  // The stored assignment of an index; the keys come with the hotbar's own issue, so these
  // only keep the hook in place.
  void StoreAssignment(int index, HotbarSlot::ActionType type, const std::string& id);
  void RemoveAssignment(int index);
};

}  // namespace tdw
