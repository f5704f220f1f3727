#pragma once
// The map title: after every map change it shows the map's name and its PvP or PvE kind for
// a few seconds. A safe haven shows its own title as it stands, auto-sized to fit.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/common/ViewEvent.h"

namespace tdw::ui {
class Text;
}

namespace tdw {

class MapTitleUI : public engine::Component, public engine::WorldSingleton<MapTitleUI> {
 public:
  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Text> mapText, typeText;
  float showSeconds = 3;
  uint64_t routine = 0;

  // The style of mapText as the scene made it, cached the first time a title shows.
  bool titleStyleCached = false;
  bool titleAutoSize = false, titleWrap = true;
  float titleFontMin = 0, titleFontMax = 0, titleFontSize = 0;

  // "Map 7-2" for a grid map, the raw title for a haven; "PVP" or "PVE".
  void ShowMap(std::string_view mapCode, bool pvp, bool rawTitle);
  static std::string TitleText(std::string_view mapCode, bool rawTitle);
  // Only a map with number and layer of at least 1 has a title: the hunt map (0/0) shows none.
  static bool ShowsTitle(int mapNumber, int mapLayer);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine Show(std::string text, bool pvp, bool rawTitle);
  ViewSubscription mapShown_;
  bool isInstance_ = false;
};

// Builds the title into the game scene's HUD canvas (nothing without one). Idempotent.
void BuildMapTitle(engine::World& world);

}  // namespace tdw
