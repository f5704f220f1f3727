#pragma once
// The mojo cauldron window: the player's mojo and pearls, a choice of 1, 5, 25 or 100 uses and
// their pearl price when the mojo does not cover them, the button that sends the purchase, and
// the rewards the server reports, one tile per reward with a running total. Tiles accumulate
// across uses and openings until the list is cleared. The window listens to the cauldron's
// reward lines (MojoRewardsShown) and the wallet's mojo (MojoShown).
//
// Counts are read back from the reward lines' value texts: "x3" (kind 0), "1.250" (kind 1) or
// "7 Gün" (kind 2); a tile adds a new reward of its own label and kind to its total.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/items/MojoRewardDefinition.h"
#include "game/panels/hud/TopBarPanel.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw::ui {
class Button;
class Dropdown;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class MojoBonusMapsPanel;
class PlayerWalletOnline;

class MojoPanelUI : public engine::Component, public TopBarPanel {
 public:
  static constexpr const char* kObjectName = "MojoPanel";

  engine::Handle<engine::GameObject> panelRoot;
  engine::Handle<ui::Button> closeButton, useMojoButton, clearListButton;
  engine::Handle<ui::Text> mojoCountText, pearlCountText, costText;
  engine::Handle<ui::RectTransform> rewardContainer;
  engine::Handle<engine::GameObject> rewardRowPrefab;  // children "ItemIcon" and "ItemCount"
  int32_t pearlCostPerUse = 100;
  engine::Handle<ui::Dropdown> quantityDropdown;
  std::shared_ptr<const MojoRewardDefinition> rewardTable;  // for the tiles' icons
  int32_t localMojoCount = 0;
  std::vector<engine::Handle<engine::GameObject>> spawnedRows;
  bool opening = false;
  engine::Handle<MojoBonusMapsPanel> bonusMapsPanel;

  struct EarnedRow {
    engine::Handle<engine::GameObject> row;
    engine::Handle<ui::Text> count;
    int64_t total = 0;
    int32_t kind = 0;
  };
  std::map<std::string, EarnedRow> earned;

  // A count read from a value text: its form and its number; none when the text is no count.
  struct Count {
    int32_t kind = 0;
    int64_t value = 0;
  };
  static std::optional<Count> ReadCount(std::string_view text);
  // Uses for a drop-down choice: 1 -> 5, 2 -> 25, 3 -> 100, anything else -> 1.
  static int QuantityFor(int choice);

  void SetMojoCount(int count);
  void Toggle() override;
  std::string_view PanelTypeName() const override { return "MojoPanelUI"; }
  void Open();
  void Close();
  bool IsOpen() const;
  int Quantity() const;
  void SpawnRewardRow(const std::string& label, const std::string& icon, const std::string& countText);
  void RefreshUI();
  void ClearRewardRows();
  // The client side of the cauldron's reward lines of one use.
  void ShowRewards(const std::vector<std::string>& lines);
  // The use button: the purchase goes to the server through the local wallet.
  void UseMojo();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  PlayerWalletOnline* LocalWallet() const;
  ViewSubscription mojo_, rewards_;
};

// Builds the cauldron window into the HUD canvas, closed; its price and reward table are the
// installed cauldron table's.
MojoPanelUI* BuildMojoPanel(engine::World& world, engine::GameObject* hud);

}  // namespace tdw
