/*
 * Finds the link under the pointer in the clicked line and hands it to the panel; other clicks do
 * nothing.
 */
#include "game/panels/chat/ChatLinkHandler.h"

#include "game/panels/chat/ChatPanelUI.h"
#include "ui/Text.h"

namespace tdw {

void ChatLinkHandler::OnPointerClick(ui::PointerEventData& e) {
  auto* text = GetComponent<ui::Text>();
  auto* panel = chat.Get();
  if (!text || !panel) return;
  if (auto link = text->FindLinkAt(e.position)) panel->StartWhisper(*link);
}

}  // namespace tdw
