#include "game/panels/loadout/SpyPanelUI.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/loadout/PlayerSpyOnline.h"
#include "game/shell/ServerTextTranslator.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {

void SpyPanelUI::Awake() {
  result_ = ViewEvent<SpyResultShown>::Subscribe(world(),
                                                 [this](const SpyResultShown& e) { ShowResult(e.message, e.success); });
}

void SpyPanelUI::ShowResult(std::string_view message, bool success) {
  shownMessage = ServerTextTranslator::Translate(message);
  shownSuccess = success;
  open = true;
}

void SpyPanelUI::RequestSpy(std::string_view searchText) {
  auto* local = net::NetworkClient::For(world()).localPlayer();
  auto* spy = local ? local->Owner()->GetComponent<PlayerSpyOnline>() : nullptr;
  if (spy) spy->CmdSpyTarget(std::string(searchText));
}

}  // namespace tdw
