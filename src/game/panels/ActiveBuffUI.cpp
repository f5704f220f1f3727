#include "game/panels/ActiveBuffUI.h"

#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapViewEvents.h"
#include "game/player/PlayerViewEvents.h"

namespace tdw {

void ActiveBuffUI::Awake() {
  premium_ = ViewEvent<PremiumShown>::Subscribe(world(), [this](const PremiumShown& e) {
    if (e.premium) ShowPremium(e.remainingSeconds);
    else HidePremium();
  });
  // Off a hunt, bonus or kraken map its slots have nothing to show.
  map_ = ViewEvent<LocalMapShown>::Subscribe(world(), [this](const LocalMapShown& e) {
    if (!MapRulesOnline::IsSpecialMap(e.mapNumber, e.mapLayer)) HideHunt();
  });
}

void ActiveBuffUI::OnDestroy() {
  premium_.Reset();
  map_.Reset();
}

}  // namespace tdw
