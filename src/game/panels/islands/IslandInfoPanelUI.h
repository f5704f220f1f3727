#pragma once
// A small panel for one island: its name, its owner guild's tag and the damage each guild has
// dealt to its towers, highest first. The totals are gathered where the server runs; a client
// that is not also the server shows no rows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "util/Json.h"

namespace tdw::ui {
class Button;
class Text;
}  // namespace tdw::ui

namespace tdw {

class IslandInfoPanelUI : public engine::Component, public engine::WorldSingleton<IslandInfoPanelUI> {
 public:
  static constexpr const char* LayoutFile = "IslandsUI/IslandPage.json";

  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Text> islandNameText, ownerText;
  engine::Handle<engine::GameObject> damageContent;
  // A row: a node of the interface tree files holding two texts (the guild, the total).
  std::optional<util::Json> damageRowPrefab;
  engine::Handle<ui::Button> closeButton;
  int32_t currentIslandId = -1;

  // The panel built from its layout file ("infoPanel", "damageRow") under `parent`.
  static IslandInfoPanelUI* Build(engine::World& world, engine::GameObject* parent);

  void ShowIsland(int32_t islandId, std::string_view displayName);
  void Hide();
  void RefreshDamageTable(int32_t islandId);
  // The label a row gives a guild: its tag where this client knows one, else its id.
  std::string GuildLabel(int32_t guildId) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
