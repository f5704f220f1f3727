#pragma once
// The item bag: the usable items the local player holds as a scrolling grid of rows with
// icon, name, a short description and the count. A click uses the item (projectile items need
// a target), a row can be dragged onto a hotbar slot, a confirmed use runs the row's cooldown,
// and a search box filters by name. The maps bag is a copy made at run time that lists the
// bonus-map items and the bonus maps whose run is paused. The bag only sends requests; the
// server decides stock, cooldown and ownership.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/common/ViewEvent.h"
#include "game/data/GameLanguage.h"
#include "game/panels/items/InventoryGridLayout.h"
#include "render/Color.h"

namespace tdw::ui {
class Button;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

struct UsableItemDefinition;
class PlayerItemInventoryOnline;
class ItemPanelUI;

class ItemPanelRow : public engine::Component {
 public:
  engine::Handle<ui::Image> background, icon, cooldownImage;
  engine::Handle<ui::Text> nameText, descriptionText, amountText;
  engine::Handle<ui::Button> button;
  render::Color normalColor{0.2f, 0.15f, 0.1f, 0.9f};
  render::Color emptyColor{0.15f, 0.1f, 0.1f, 0.7f};
  const UsableItemDefinition* item = nullptr;
  engine::Handle<PlayerItemInventoryOnline> inventory;
  int32_t currentAmount = 0;
  engine::Handle<ui::Text> cooldownLabel;

  // Empty without a definition; the display name when the name key is blank; otherwise the
  // localised name with the display name as fallback.
  static std::string GetLocalizedName(const UsableItemDefinition* def);
  // The use action of a row (also the buff bag's for items that are not toggles).
  static void Activate(const UsableItemDefinition* def, PlayerItemInventoryOnline* inventory);
  // "Atış: 12.500"; "∞" from 1000000 up.
  static std::string AmountText(int32_t amount);
  // The short line under the name (bonus map, scout, projectile, speed).
  static std::string Description(const UsableItemDefinition& def, const PlayerItemInventoryOnline* inventory);

  void Setup(const UsableItemDefinition* def, int32_t amount, PlayerItemInventoryOnline* inv);
  void ApplyGridLayout(engine::Vec2 cellSize);
  void SetCooldown(float fill, float remainingSeconds);
  void WriteTexts();

 protected:
  void Update() override;

 private:
  int language_ = -2;
};

class ItemPanelUI : public engine::Component {
 public:
  enum class PanelMode { Items = 0, Maps = 1 };
  static constexpr float GridTopInset = 55;
  static constexpr float GridBottomPadding = 8;
  static constexpr float SearchLeft = 12;
  static constexpr float MinPanelWidth = 330;
  static constexpr const char* SearchInputName = "ItemSearchInput";
  static constexpr const char* PlaceholderKey =
      "AUTO_MAPS_ONLINE_CANVAS_MARKETPANEL_ITEMSPAGE_SEARCHINPUT_TEXT_AREA_PLACEHOLDER";

  PanelMode mode = PanelMode::Items;
  engine::Handle<engine::GameObject> root;
  engine::Handle<ItemPanelRow> rowPrefab;
  engine::Handle<ui::RectTransform> content;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<ui::RectTransform> backgroundRect;
  float rowHeight = 0;
  float rowSpacing = 4;
  float topPadding = 12;
  float bottomPadding = 12;
  float minHeight = 0;

  std::unique_ptr<InventoryGridLayout> grid;
  engine::Handle<PlayerItemInventoryOnline> inventory;
  std::map<std::string, engine::Handle<ItemPanelRow>, std::less<>> rowMap;
  engine::Handle<ui::InputField> searchInput;
  std::string searchQuery;
  bool gridReady = false;
  // What the last refresh counted (for the window's columns and tests).
  int lastVisible = 0, lastTotal = 0;

  void Toggle(PlayerItemInventoryOnline* inv);
  void Show(PlayerItemInventoryOnline* inv);
  void Hide();
  void Refresh(PlayerItemInventoryOnline* inv);
  void StartCooldown(std::string_view itemId, float seconds);
  void SetSearch(std::string_view text);
  bool IsOpen() const;

  // The world's maps bag, made from the items bag on first request.
  static ItemPanelUI* GetOrCreateMapsPanel(ItemPanelUI* itemsBag);
  // Trimmed, with "İ", "I" and "ı" as "i", lower-cased; blank gives "".
  static std::string NormalizeSearch(std::string_view text);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetUpGrid();
  void SetUpSearch();
  void SizeBackground(int rows);
  ItemPanelRow* AddRow(const UsableItemDefinition& def, int32_t amount, PlayerItemInventoryOnline* inv);
  engine::Routine CooldownRoutine(std::string itemId, float seconds);
  bool started_ = false;
  ViewSubscription used_, refresh_, bonusMaps_, icons_;
};

}  // namespace tdw
