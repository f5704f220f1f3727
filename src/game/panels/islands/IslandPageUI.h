#pragma once
// The guild window's islands page: one entry per island the guild owns, with its map, the
// date it was taken and its tower slots; a slot opens the tower window. It shows what the
// guild window hands it and sends nothing itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/GameMessages.h"
#include "game/guild/IslandManager.h"
#include "util/Json.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Text;
}

namespace tdw {

class IslandEntryUI;

class IslandPageUI : public engine::Component {
 public:
  static constexpr const char* LayoutFile = "IslandsUI/IslandPage.json";

  // ---- scene data ----
  engine::Handle<engine::GameObject> contentRoot;
  // The layout of one entry (a node of the interface tree files): texts "IslandNameText" and
  // "CaptureDateText", and under "Slots" the slot elements in slot order, each with its
  // "Icon", its bar "HpFill" and its empty-slot picture ("emptySprite").
  std::optional<util::Json> entryPrefab;
  std::vector<IslandTowerDefinition> towerDefinitions;
  std::shared_ptr<render::Sprite> debugLeviathanSprite, debugHydraSprite, debugTitanSprite;  // tiers 0, 1, 2
  // The line the list shows while the guild owns no island.
  engine::Handle<ui::Text> emptyText;

  // The page built from its layout file under `parent`: its "page" with the tower tiers of the
  // resource folder and the tier pictures of the layout.
  static IslandPageUI* Build(engine::World& world, engine::GameObject* parent);

  // Rebuilds every entry from the list (none empties the page).
  void Refresh(const std::vector<OwnedIslandInfo>* islands);
  void Refresh(const std::vector<OwnedIslandInfo>& islands) { Refresh(&islands); }
  std::shared_ptr<render::Sprite> GetTowerIcon(int32_t tier) const;
  // The entries of the last rebuild, in order.
  std::vector<IslandEntryUI*> Entries() const;

 private:
  IslandEntryUI* MakeEntry(const OwnedIslandInfo& island);
};

}  // namespace tdw
