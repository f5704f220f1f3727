#pragma once
// The map title that briefly shows a map's name and kind after a map change (client).
// Only the call a map change makes exists so far; the panel itself is not built.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class MapTitleUI : public engine::Component, public engine::WorldSingleton<MapTitleUI> {
 public:
  void ShowMap(std::string_view title, bool pvp, bool rawTitle) {
    (void)title, (void)pvp, (void)rawTitle;
  }

 protected:
  void Awake() override { world().SetSingleton<MapTitleUI>(this); }
  void OnDestroy() override { world().ClearSingleton<MapTitleUI>(this); }
};

}  // namespace tdw
