#pragma once
// The spy panel: the player types an account id or a name and asks; the panel opens with
// the server's answer, translated like every server text. Its full layout comes with the
// guild and tower panels; so far it keeps the last answer it showed.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class SpyPanelUI : public engine::Component {
 public:
  // Translates the message, opens the panel and shows it.
  void ShowResult(std::string_view message, bool success);
  // Sends the typed text through the local player's spy component.
  void RequestSpy(std::string_view searchText);

  bool open = false;
  std::string shownMessage;
  bool shownSuccess = false;

 protected:
  void Awake() override;

 private:
  ViewSubscription result_;
};

}  // namespace tdw
