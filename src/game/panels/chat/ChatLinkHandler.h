#pragma once
// Put on every chat line: a click on a name link of the line starts a whisper to that name in
// the chat panel's input line.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/EventSystem.h"

namespace tdw {

class ChatPanelUI;

class ChatLinkHandler : public engine::Component, public ui::IPointerClickHandler {
 public:
  engine::Handle<ChatPanelUI> chat;
  void OnPointerClick(ui::PointerEventData& e) override;
};

}  // namespace tdw
