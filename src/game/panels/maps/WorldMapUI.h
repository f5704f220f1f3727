#pragma once
// The world map panel: the open sea's 4 x 8 grid as a picture with the local player's map
// marked, the maps the player's level cannot enter darkened, the four safe havens hung
// beside the grid (locked while out of reach), the guild tag of each island's owner over its
// map, and a pick mode in which the teleport book asks the player for a target map. The pick
// is only the client's choice: the teleport book's server command checks the level gate.
// The scene's first world map answers the book's pick requests by sending the picked map.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"

namespace tdw::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class PlayerItemInventoryOnline;
class PlayerLevelOnline;

class WorldMapUI : public engine::Component {
 public:
  static constexpr float HavenBoundsReferenceHeight = 600;
  static constexpr float GridInsetReferenceWidth = 350;
  static constexpr int IslandCount = 24;
  static constexpr const char* HavenBadgePath = "SafeHaven/worldmap_haven";

  // --- scene ---
  engine::Handle<engine::GameObject> mapPanel;  // the grid picture; positions are local to its pivot
  engine::Handle<engine::GameObject> playerIcon;
  engine::Handle<ui::Button> openButton, closeButton;
  engine::Handle<engine::GameObject> panelRoot;
  engine::Handle<ui::Text> tagPrefab;
  engine::Handle<engine::GameObject> tagRoot;

  // --- layout ---
  int gridCols = 4, gridRows = 8;
  float paddingLeft = 0, paddingRight = 0, paddingBottom = 0, paddingTop = 0;
  render::Color lockedColor{0, 0, 0, 0.6f};
  // The drawn rows of the picture (bottom, top) on the reference height, row 0 first.
  std::vector<std::pair<float, float>> rowBounds{{11.7f, 87},     {87, 154},      {154, 221.3f},
                                                 {221.3f, 288.3f}, {288.3f, 355.7f}, {355.7f, 422.7f},
                                                 {422.7f, 490},   {490, 557}};
  float gridLeftInset = 20.9f, gridRightInset = 21.7f;
  float havenVerticalInset = 6, havenEdgeGap = 1;
  render::Color teleportPickHoverColor{1, 0.85f, 0.3f, 0.35f};
  render::Color teleportPickIdleColor{1, 1, 1, 0.08f};
  float teleportPickCellMargin = 2, teleportPickHintGap = 48;
  std::vector<float> tagColumnX{-132.9f, -52.5f, 28.9f, 111.3f};
  float tagBelowRowTop = 12;

  // --- state ---
  bool isOpen = false;
  std::vector<engine::Handle<engine::GameObject>> overlays;
  std::vector<engine::Handle<engine::GameObject>> ownerTags;
  std::map<int, std::string> ownerTagByIslandId;
  std::map<int, engine::Handle<ui::RectTransform>> havenMarkers;
  std::map<int, engine::Handle<ui::Image>> havenLocks;
  std::function<void(int, int)> teleportPickCallback;
  std::vector<engine::Handle<engine::GameObject>> teleportPickCells;
  engine::Handle<engine::GameObject> teleportPickHint;

  bool IsOpen() const { return isOpen; }
  bool IsTeleportPicking() const { return static_cast<bool>(teleportPickCallback); }

  void ToggleMap();
  void OpenMap();
  void CloseMap();
  // Opens the panel when closed and, a couple of frames later, offers the reachable maps;
  // a click closes the panel and then calls onPick (number, layer) once.
  void BeginTeleportPick(std::function<void(int, int)> onPick);
  void EndTeleportPick();
  void UpdateLevelOverlays();
  void UpdateHavenMarkers();
  void ReceiveOwnerTags(const std::optional<std::vector<int32_t>>& islandIds,
                        const std::optional<std::vector<std::string>>& tags);
  void UpdateOwnerTag(int islandId, std::string_view tag);
  void UpdatePlayerIcon();

  // --- layout functions (picture-local, from its pivot) ---
  struct CellLayout {
    float cellWidth = 0, cellHeight = 0;
    engine::Vec2 origin;
  };
  struct CellRect {
    engine::Vec2 center, size;
  };
  CellLayout GetCellLayout() const;
  std::pair<float, float> GetHavenRowRange(int row) const;  // (bottom, top)
  CellRect GetCellRect(int row, int col) const;
  engine::Vec2 GetTagPosition(int mapNumber, int mapLayer) const;

  // The grid's cell of a map: (row, column).
  static std::pair<int, int> CellOfMap(int mapNumber, int mapLayer);
  // The map a cell holds: (number, layer).
  static std::pair<int, int> MapOfCell(int row, int col);
  // The map an island lies on: (number, layer).
  static std::pair<int, int> IslandMap(int islandId);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Vec2 PictureSize() const;
  engine::Vec2 PicturePivot() const;
  engine::GameObject* LocalPlayer() const;
  PlayerLevelOnline* LocalLevel() const;
  bool CanEnter(const PlayerLevelOnline* level, int mapNumber) const;
  void RedrawOwnerTags();
  void DestroyPickObjects();
  void BuildPickCells();
  void Pick(int mapNumber, int mapLayer);
  engine::Routine AfterOpen();
  engine::Routine AfterPickStart();
  void OnTeleportBookPick(PlayerItemInventoryOnline& inventory, std::string itemId);

  ViewSubscription levelChanged_, ownersShown_, bookPick_;
  uint64_t openRoutine_ = 0, pickRoutine_ = 0;
};

// Builds the panel and its open button into the game scene's HUD (nothing without one).
void BuildWorldMap(engine::World& world);

}  // namespace tdw
