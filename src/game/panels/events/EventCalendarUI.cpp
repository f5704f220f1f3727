#include "game/panels/events/EventCalendarUI.h"

#include "engine/GameObject.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

namespace tdw {

void EventCalendarUI::Ensure(ui::Canvas* rootCanvas, std::shared_ptr<const ui::Font> font) {
  if (!rootCanvas || rootCanvas->Owner()->FindChild(kObjectName)) return;
  engine::GameObject* go = ui::CreateUiObject(rootCanvas->world(), kObjectName, rootCanvas->Owner());
  go->AddComponent<EventCalendarUI>()->font = std::move(font);
}

}  // namespace tdw
