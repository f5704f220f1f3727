/*
 * Asks the current world's event system about pointer id -1, then about each touch's finger id
 * until one hits; without a world the answer is false.
 */
#include "ui/UiPointer.h"

#include "engine/World.h"
#include "render/Input.h"
#include "ui/EventSystem.h"

namespace tdw::ui {

bool UiPointer::IsOverUI() {
  auto* w = engine::World::Current();
  if (!w) return false;
  auto* es = w->FindService<EventSystem>();
  if (!es) return false;
  if (es->IsPointerOverGameObject(-1)) return true;
  for (const auto& t : render::Input::Of(*w).touches())
    if (es->IsPointerOverGameObject(t.fingerId)) return true;
  return false;
}

}  // namespace tdw::ui
