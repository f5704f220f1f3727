/*
 * Makes the bold, outlined name label over an object, at a given height, except in batch mode.
 */
#include "game/npc/view/OverheadName.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/view/WorldLabel.h"

namespace tdw {

ui::Text* OverheadName::Add(engine::World& world, engine::GameObject& owner, float y) {
  if (world.isBatchMode()) return nullptr;
  WorldLabelStyle style;
  style.box = {4, 0.3f};
  style.fontSize = 0.24f;
  style.bold = true;
  style.outlineWidth = 0.03f;
  style.outlineColor = render::Color::FromBytes(0, 0, 0, 220);
  style.sortingOrder = SortingOrder;
  ui::Text* text = MakeWorldLabel(world, "NameLabel", &owner, style);
  // The text is a child of the label's own object, so the parent is what gets placed.
  text->gameObject().parent()->transform().localPosition = {0, y, 0};
  return text;
}

}  // namespace tdw
