/*
 * Runs the world map panel: a grid picture carrying lock overlays, safe-haven markers, owner tags,
 * the player's icon and, during a teleport pick, clickable cells. Their places are worked out from
 * the picture's size and counted from its pivot, so the open and pick routines first wait for the
 * layout. Owner tags are stored by island and redrawn from that store when they arrive or the map
 * opens. A pick holds one callback, which Pick takes out before it closes the map. BuildWorldMap
 * creates the objects and wires them up.
 */
#include "game/panels/maps/WorldMapUI.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/LevelViewEvents.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/SafeHavens.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/common/UiCopy.h"
#include "game/shell/AudioManager.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using ui::RectTransform;

namespace {

// A child of the picture placed from the picture's pivot.
RectTransform* PlaceOnPicture(GameObject* go, const RectTransform* picture, Vec2 center, Vec2 size) {
  auto* rt = RectTransform::Ensure(go);
  // With the anchors on the picture's pivot, anchoredPosition is a point in the picture's own
  // space, the space GetCellRect answers in.
  rt->anchorMin = rt->anchorMax = picture->pivot;
  rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = center;
  rt->sizeDelta = size;
  return rt;
}

// Just below the topmost child of its parent.
void SecondFromTop(GameObject* go) {
  GameObject* parent = go->parent();
  if (!parent) return;
  const int count = static_cast<int>(parent->children().size());
  // The count includes the object itself: among 5 children it takes index 3, and an only child
  // gets 0.
  go->SetSiblingIndex(std::max(0, count - 2));
}

void DestroyAll(engine::World& w, std::vector<engine::Handle<GameObject>>& list) {
  for (auto& h : list)
    if (GameObject* g = h.Get()) {
      // Hidden first, so it disappears at once, whenever the destruction itself takes effect.
      g->SetActive(false);
      w.Destroy(g);
    }
  list.clear();
}

}  // namespace

// --- wake and frame ---

void WorldMapUI::Awake() {
  if (auto* b = openButton.Get()) b->onClick.AddListener([this] { ToggleMap(); });
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { CloseMap(); });
  // Only panelRoot is switched; this component's own object isn't touched, so the open button
  // works and events arrive while the map is closed.
  if (auto* root = panelRoot.Get()) root->SetActive(false);
  isOpen = false;
  levelChanged_ = ViewEvent<LevelOverlaysChanged>::Subscribe(world(), [this](const LevelOverlaysChanged&) {
    UpdateLevelOverlays();
  });
  ownersShown_ = ViewEvent<WorldMapOwnersShown>::Subscribe(world(), [this](const WorldMapOwnersShown& e) {
    ReceiveOwnerTags(e.islandIds, e.tags);
  });
  bookPick_ = ViewEvent<TeleportBookPickRequested>::Subscribe(world(), [this](const TeleportBookPickRequested& e) {
    OnTeleportBookPick(e.inventory, e.itemId);
  });
}

void WorldMapUI::Update() {
  if (isOpen) UpdatePlayerIcon();
}

GameObject* WorldMapUI::LocalPlayer() const {
  auto* id = net::NetworkClient::For(world()).localPlayer();
  return id ? id->Owner() : nullptr;
}

PlayerLevelOnline* WorldMapUI::LocalLevel() const {
  GameObject* player = LocalPlayer();
  return player ? player->GetComponent<PlayerLevelOnline>() : nullptr;
}

bool WorldMapUI::CanEnter(const PlayerLevelOnline* level, int mapNumber) const {
  // With no level component, no map is barred; the overlays follow the same rule and draw no
  // locks.
  return !level || level->CanAccessMap(mapNumber);
}

Vec2 WorldMapUI::PictureSize() const {
  GameObject* pic = mapPanel.Get();
  return pic ? RectTransform::Of(pic)->size() : Vec2{};
}

Vec2 WorldMapUI::PicturePivot() const {
  GameObject* pic = mapPanel.Get();
  return pic ? RectTransform::Of(pic)->pivot : Vec2{0.5f, 0.5f};
}

// --- open and close ---

void WorldMapUI::ToggleMap() {
  if (isOpen) CloseMap();
  else OpenMap();
}

void WorldMapUI::OpenMap() {
  isOpen = true;
  if (auto* root = panelRoot.Get()) root->SetActive(true);
  UpdatePlayerIcon();
  // Draws the tags already known, then requests the current ones; a new set arrives through
  // WorldMapOwnersShown and ReceiveOwnerTags.
  RedrawOwnerTags();
  if (GameObject* player = LocalPlayer())
    if (auto* guild = player->GetComponent<PlayerGuildOnline>()) guild->CmdRequestWorldMapOwners();
  if (openRoutine_) StopRoutine(openRoutine_);
  openRoutine_ = StartRoutine(AfterOpen());
}

// The picture has its size only after the layout ran.
engine::Routine WorldMapUI::AfterOpen() {
  co_await engine::EndOfFrame();
  co_await engine::EndOfFrame();
  if (PictureSize().x < 1) co_await engine::WaitSeconds(0.2);
  // Cleared before the routine ends, so a later OpenMap doesn't stop one that is already over.
  openRoutine_ = 0;
  UpdateLevelOverlays();
  // Markers come before the icon, which copies a marker's position when the player is in a haven.
  UpdateHavenMarkers();
  UpdatePlayerIcon();
}

void WorldMapUI::CloseMap() {
  isOpen = false;
  EndTeleportPick();
  if (auto* root = panelRoot.Get()) root->SetActive(false);
}

// --- layout ---

WorldMapUI::CellLayout WorldMapUI::GetCellLayout() const {
  // Even cells from the paddings alone, used where a row has no measured bounds. The origin is the
  // grid's lower left corner counted from the pivot: a picture 350 wide with a centred pivot and a
  // left padding of 10 starts at 10 - 175 = -165.
  const Vec2 size = PictureSize(), pivot = PicturePivot();
  CellLayout l;
  l.cellWidth = (size.x - paddingLeft - paddingRight) / static_cast<float>(std::max(1, gridCols));
  l.cellHeight = (size.y - paddingBottom - paddingTop) / static_cast<float>(std::max(1, gridRows));
  l.origin = {paddingLeft - size.x * pivot.x, paddingBottom - size.y * pivot.y};
  return l;
}

std::pair<float, float> WorldMapUI::GetHavenRowRange(int row) const {
  // Measured bounds count up from the picture's bottom at the reference height. On a picture 600
  // high, if that is half the reference, with a centred pivot, a bound of 100 becomes 50 - 300 =
  // -250. A row outside the table gets an even share of the height, with row 0 at the bottom.
  if (row >= 0 && row < static_cast<int>(rowBounds.size())) {
    const Vec2 size = PictureSize(), pivot = PicturePivot();
    const float s = size.y / HavenBoundsReferenceHeight, b = -pivot.y * size.y;
    return {b + s * rowBounds[row].first, b + s * rowBounds[row].second};
  }
  const CellLayout l = GetCellLayout();
  const float bottom = l.origin.y + l.cellHeight * static_cast<float>(row);
  return {bottom, bottom + l.cellHeight};
}

WorldMapUI::CellRect WorldMapUI::GetCellRect(int row, int col) const {
  const auto [bottom, top] = GetHavenRowRange(row);
  const Vec2 size = PictureSize(), pivot = PicturePivot();
  const float s = size.x / GridInsetReferenceWidth;
  // Side insets are measured at the reference width and scaled. At scale 1, a picture 350 wide
  // with insets of 15 and 4 columns has cells of (350 - 30) / 4 = 80, and with a centred pivot
  // column 0 is centred on 15 - 175 + 40 = -120. The max keeps a zero column count from dividing
  // by zero.
  const float c = (size.x - s * (gridLeftInset + gridRightInset)) / static_cast<float>(std::max(1, gridCols));
  CellRect r;
  r.center = {s * gridLeftInset - size.x * pivot.x + c * static_cast<float>(col) + c / 2, (bottom + top) / 2};
  r.size = {c, top - bottom};
  return r;
}

Vec2 WorldMapUI::GetTagPosition(int mapNumber, int mapLayer) const {
  const auto [row, col] = CellOfMap(mapNumber, mapLayer);
  // A column's own x in tagColumnX wins and is used as it stands, without scaling to the picture;
  // other columns use the cell's centre.
  const float x = col >= 0 && col < static_cast<int>(tagColumnX.size()) ? tagColumnX[col] : GetCellRect(row, col).center.x;
  return {x, GetHavenRowRange(row).second - tagBelowRowTop};
}

// Two map numbers share a row and each has two layers side by side. Map 4, layer 2 gives row 3 / 2
// = 1 and column 1 * 2 + 2 - 1 = 3. Valid for numbers from 1 up and layers 1 and 2.
std::pair<int, int> WorldMapUI::CellOfMap(int n, int l) { return {(n - 1) / 2, ((n - 1) % 2) * 2 + l - 1}; }

// Inverse of CellOfMap for columns 0 to 3: row 1, column 3 gives map 2 + 1 + 1 = 4 and layer 2.
std::pair<int, int> WorldMapUI::MapOfCell(int row, int col) { return {row * 2 + (col > 1 ? 1 : 0) + 1, col % 2 == 1 ? 2 : 1}; }

// Islands go in pairs from map 4 on: 1 and 2 are its layers 1 and 2, and island 3 is map 5, layer
// 1. Callers must pass an id of at least 1.
std::pair<int, int> WorldMapUI::IslandMap(int islandId) { return {(islandId - 1) / 2 + 4, islandId % 2 == 1 ? 1 : 2}; }

// --- the player icon ---

void WorldMapUI::UpdatePlayerIcon() {
  GameObject* icon = playerIcon.Get();
  GameObject* pic = mapPanel.Get();
  if (!icon || !pic) return;
  GameObject* player = LocalPlayer();
  auto* loc = player ? player->GetComponent<MapLocationOnline>() : nullptr;
  const int n = loc ? loc->mapNumber.Value() : 0, l = loc ? loc->mapLayer.Value() : 0;
  auto* rt = RectTransform::Ensure(icon);
  if (n < 1 || l < 1) {
    icon->SetActive(false);
    return;
  }
  if (MapRulesOnline::IsSafeHaven(n)) {
    auto it = havenMarkers.find(n);
    RectTransform* marker = it == havenMarkers.end() ? nullptr : it->second.Get();
    if (!marker) {
      icon->SetActive(false);
      return;
    }
    rt->anchorMin = rt->anchorMax = marker->anchorMin;
    rt->anchoredPosition = marker->anchoredPosition;
    icon->SetActive(true);
    return;
  }
  // A third layer has no cell: CellOfMap(1, 3) would give column 2, which belongs to map 2.
  if (!MapRulesOnline::IsGridMap(n) || l > 2) {
    icon->SetActive(false);
    return;
  }
  const auto [row, col] = CellOfMap(n, l);
  rt->anchorMin = rt->anchorMax = RectTransform::Of(pic)->pivot;
  rt->anchoredPosition = GetCellRect(row, col).center;
  icon->SetActive(true);
}

// --- level overlays ---

void WorldMapUI::UpdateLevelOverlays() {
  // Old overlays go first, even when the level or picture is missing, so no lock outlives the
  // state it was drawn for.
  DestroyAll(world(), overlays);
  PlayerLevelOnline* level = LocalLevel();
  GameObject* pic = mapPanel.Get();
  if (!level || !pic) return;
  auto* picRt = RectTransform::Of(pic);
  for (int row = 0; row < gridRows; ++row)
    for (int col = 0; col < gridCols; ++col) {
      const int n = MapOfCell(row, col).first;
      if (!MapRulesOnline::IsGridMap(n) || level->CanAccessMap(n)) continue;
      const CellRect cell = GetCellRect(row, col);
      GameObject* go = ui::CreateUiObject(world(), fmt::format("Overlay_{0}_{1}", n, col), pic);
      PlaceOnPicture(go, picRt, cell.center, cell.size);
      auto* img = go->AddComponent<ui::Image>();
      img->color = lockedColor;
      img->raycastTarget = false;
      SecondFromTop(go);
      overlays.emplace_back(go);
    }
}

// --- haven markers ---

void WorldMapUI::UpdateHavenMarkers() {
  GameObject* pic = mapPanel.Get();
  if (!pic) return;
  const Vec2 size = PictureSize(), pivot = PicturePivot();
  if (size.x < 1) return;
  auto* picRt = RectTransform::Of(pic);
  auto badge = render::PixelSprite::LoadPicture(HavenBadgePath);
  PlayerLevelOnline* level = LocalLevel();
  for (const SafeHavens::Def& haven : SafeHavens::All) {
    RectTransform* marker = nullptr;
    if (auto it = havenMarkers.find(haven.mapNumber); it != havenMarkers.end()) marker = it->second.Get();
    // Objects are made once per haven and kept; size, place and lock are refreshed on each call.
    if (!marker) {
      GameObject* go = ui::CreateUiObject(world(), "SafeHaven_" + std::to_string(haven.mapNumber), pic);
      marker = RectTransform::Of(go);
      auto* img = go->AddComponent<ui::Image>();
      img->sprite = badge;
      img->preserveAspect = true;
      img->raycastTarget = false;
      if (!badge) img->color = {0.35f, 0.55f, 0.25f, 0.95f};
      GameObject* lockGo = ui::CreateUiObject(world(), "Lock", go);
      RectTransform::Of(lockGo)->Stretch();
      auto* lock = lockGo->AddComponent<ui::Image>();
      lock->color = lockedColor;
      lock->raycastTarget = false;
      havenMarkers[haven.mapNumber] = marker;
      havenLocks[haven.mapNumber] = lock;
    }
    const auto [bottom, top] = GetHavenRowRange((haven.parentNumber - 1) / 2);
    const float height = std::max(10.0f, top - bottom - havenVerticalInset);
    const float badgeH = badge ? badge->rect().height : 0;
    // Keeps the picture's proportions: 40 by 80 at height 60 gives a width of 30. Without a
    // picture the block is half as wide as high.
    const float width = badgeH > 0 ? height * badge->rect().width / badgeH : height / 2;
    // Outside the picture's left or right edge: for a picture 350 wide with a centred pivot, a
    // marker width of 30 and a gap of 5, x is -175 - 15 - 5 = -195, or 195 on the other side.
    const float x = haven.side < 0 ? -pivot.x * size.x - width / 2 - havenEdgeGap
                                   : size.x - pivot.x * size.x + width / 2 + havenEdgeGap;
    PlaceOnPicture(&marker->gameObject(), picRt, {x, (bottom + top) / 2}, {width, height});
    if (auto* lock = havenLocks[haven.mapNumber].Get())
      lock->gameObject().SetActive(level && !level->CanAccessMap(haven.mapNumber));
  }
  // Markers made above would otherwise cover the icon, so it is raised again.
  if (GameObject* icon = playerIcon.Get()) icon->SetAsLastSibling();
}

// --- owner tags ---

void WorldMapUI::ReceiveOwnerTags(const std::optional<std::vector<int32_t>>& islandIds,
                                  const std::optional<std::vector<std::string>>& tags) {
  // Each message replaces the whole set, so missing lists leave no tags.
  ownerTagByIslandId.clear();
  if (islandIds && tags) {
    // Lists of unequal length are read up to the end of the shorter one. For a repeated id the
    // last entry counts, and a blank one removes the tag.
    const size_t n = std::min(islandIds->size(), tags->size());
    for (size_t i = 0; i < n; ++i) {
      const int id = (*islandIds)[i];
      if (id <= 0) continue;
      const std::string& tag = (*tags)[i];
      if (util::IsNullOrWhiteSpace(tag)) ownerTagByIslandId.erase(id);
      else ownerTagByIslandId[id] = std::string(util::Trim(tag));
    }
  }
  RedrawOwnerTags();
}

void WorldMapUI::UpdateOwnerTag(int islandId, std::string_view tag) {
  if (islandId <= 0) return;
  if (util::IsNullOrWhiteSpace(tag)) ownerTagByIslandId.erase(islandId);
  else ownerTagByIslandId[islandId] = std::string(util::Trim(tag));
  RedrawOwnerTags();
}

void WorldMapUI::RedrawOwnerTags() {
  DestroyAll(world(), ownerTags);
  ui::Text* prefab = tagPrefab.Get();
  GameObject* root = tagRoot.Get();
  if (!prefab || !root) return;
  for (const auto& [id, tag] : ownerTagByIslandId) {
    if (id < 1 || id > IslandCount || util::IsNullOrWhiteSpace(tag)) continue;
    GameObject* go = UiCopy::Copy(&prefab->gameObject(), root, "OwnerTag_" + std::to_string(id));
    if (!go) continue;
    go->SetActive(true);
    auto* rt = RectTransform::Ensure(go);
    // Anchored to the tag layer's centre, while GetTagPosition counts from the picture's pivot;
    // the two agree when the layer covers the picture and the pivot is centred.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    const auto [n, l] = IslandMap(id);
    rt->anchoredPosition = GetTagPosition(n, l);
    if (auto* text = go->GetComponent<ui::Text>()) text->text = tag;
    ownerTags.emplace_back(go);
  }
}

// --- teleport pick ---

void WorldMapUI::BeginTeleportPick(std::function<void(int, int)> onPick) {
  // A new pick replaces one still open, whose callback is then never called.
  teleportPickCallback = std::move(onPick);
  if (!isOpen) OpenMap();
  if (pickRoutine_) StopRoutine(pickRoutine_);
  pickRoutine_ = StartRoutine(AfterPickStart());
}

engine::Routine WorldMapUI::AfterPickStart() {
  co_await engine::EndOfFrame();
  co_await engine::EndOfFrame();
  if (PictureSize().x < 1) co_await engine::WaitSeconds(0.25);
  pickRoutine_ = 0;
  if (IsTeleportPicking()) BuildPickCells();
}

// Only the scene's first world map (inactive ones count) offers the pick. The inventory is
// held by handle: the player may be gone by the time the pick is made.
void WorldMapUI::OnTeleportBookPick(PlayerItemInventoryOnline& inventory, std::string itemId) {
  if (world().FindObjectOfType<WorldMapUI>(true) != this) return;
  BeginTeleportPick([inv = engine::Handle<PlayerItemInventoryOnline>(&inventory), id = std::move(itemId)](
                        int mapNumber, int mapLayer) {
    if (PlayerItemInventoryOnline* items = inv.Get()) items->CmdTeleportBookToMap(id, mapNumber, mapLayer);
  });
}

void WorldMapUI::EndTeleportPick() {
  // Reached through CloseMap too, so closing the map abandons the pick; stopping the routine keeps
  // cells from appearing afterwards.
  teleportPickCallback = nullptr;
  if (pickRoutine_) {
    StopRoutine(pickRoutine_);
    pickRoutine_ = 0;
  }
  DestroyPickObjects();
}

void WorldMapUI::DestroyPickObjects() {
  DestroyAll(world(), teleportPickCells);
  if (GameObject* hint = teleportPickHint.Get()) {
    hint->SetActive(false);
    world().Destroy(hint);
  }
  teleportPickHint = {};
}

void WorldMapUI::BuildPickCells() {
  DestroyPickObjects();
  GameObject* pic = mapPanel.Get();
  if (!pic) return;
  auto* picRt = RectTransform::Of(pic);
  PlayerLevelOnline* level = LocalLevel();
  GameObject* player = LocalPlayer();
  auto* loc = player ? player->GetComponent<MapLocationOnline>() : nullptr;
  const int curN = loc ? loc->mapNumber.Value() : 0, curL = loc ? loc->mapLayer.Value() : 0;
  const float hoverA = teleportPickHoverColor.a;
  // The image carries the hover colour and the button tints it, so the idle tint is the ratio of
  // the two alphas: 0.1 over 0.4 gives 0.25, and 0.4 * 0.25 is 0.1 again. A hover alpha near zero
  // skips the division, and the clamp keeps idle from exceeding hover.
  const float idle = hoverA <= 0.001f ? 0.0f : std::clamp(teleportPickIdleColor.a / hoverA, 0.0f, 1.0f);
  for (int row = 0; row < gridRows; ++row)
    for (int col = 0; col < gridCols; ++col) {
      const auto [n, l] = MapOfCell(row, col);
      // No cell for maps off the grid, barred maps or the player's own place. An unknown place is
      // 0, 0 and matches no cell.
      if (!MapRulesOnline::IsGridMap(n) || !CanEnter(level, n) || (n == curN && l == curL)) continue;
      const CellRect cell = GetCellRect(row, col);
      GameObject* go = ui::CreateUiObject(world(), fmt::format("TeleportPick_{0}_{1}", n, l), pic);
      // The margin comes off both sides, so 80 wide with a margin of 2 leaves 76; a cell never
      // gets smaller than 4 either way.
      const Vec2 size{std::max(4.0f, cell.size.x - 2 * teleportPickCellMargin),
                      std::max(4.0f, cell.size.y - 2 * teleportPickCellMargin)};
      PlaceOnPicture(go, picRt, cell.center, size);
      auto* img = go->AddComponent<ui::Image>();
      img->color = teleportPickHoverColor;
      auto* button = go->AddComponent<ui::Button>();
      button->targetGraphic = img;
      button->colors.normalColor = button->colors.selectedColor = {1, 1, 1, idle};
      button->colors.highlightedColor = button->colors.pressedColor = {1, 1, 1, 1};
      button->colors.colorMultiplier = 1;
      button->colors.fadeDuration = 0.08f;
      // The n = n form copies the structured bindings, which a lambda can't capture by plain name
      // before C++20.
      button->onClick.AddListener([this, n = n, l = l] { Pick(n, l); });
      teleportPickCells.emplace_back(go);
    }

  GameObject* hintParent = panelRoot.Get() ? panelRoot.Get() : pic;
  GameObject* hint = ui::CreateUiObject(world(), "TeleportPickHint", hintParent);
  hint->SetAsLastSibling();
  auto* hrt = RectTransform::Of(hint);
  const Vec2 picSize = PictureSize();
  hrt->pivot = {0.5f, 0};
  hrt->anchorMin = hrt->anchorMax = {0.5f, 0.5f};
  // The hint's lower edge rests above the picture's top: 600 high with a centred pivot, placed at
  // y = -40 with a gap of 8, gives 300 - 40 + 8 = 268. This holds while picture and hint share a
  // parent and are both anchored to its centre.
  hrt->anchoredPosition = {picRt->anchoredPosition.x,
                           (1 - picRt->pivot.y) * picSize.y + picRt->anchoredPosition.y + teleportPickHintGap};
  hrt->sizeDelta = {picSize.x + 40, 32};
  auto* bg = hint->AddComponent<ui::Image>();
  bg->color = {0, 0, 0, 0.65f};
  bg->raycastTarget = false;
  GameObject* textGo = ui::CreateUiObject(world(), "Text", hint);
  RectTransform::Of(textGo)->Stretch(8, 2, 8, 2);
  auto* text = textGo->AddComponent<ui::Text>();
  const char* fallback = "Işınlanmak istediğin haritayı seç";
  auto* loc10n = LocalizationManager::Instance();
  text->text = loc10n ? loc10n->Get("TELEPORT_BOOK_PICK_HINT", fallback) : fallback;
  text->alignment = ui::TextAnchor::MiddleCenter;
  text->enableAutoSizing = true;
  text->fontSizeMin = 12;
  text->fontSizeMax = 20;
  text->color = {1, 0.85f, 0.45f, 1};
  text->raycastTarget = false;
  if (auto* prefab = tagPrefab.Get()) text->font = prefab->font;
  teleportPickHint = hint;
  // Raised above the new cells; BuildWorldMap gives the icon no raycasts, so it doesn't block
  // their clicks.
  if (GameObject* icon = playerIcon.Get()) icon->SetAsLastSibling();
}

void WorldMapUI::Pick(int mapNumber, int mapLayer) {
  UIAudioManager::PlayClick();
  // Taken out before CloseMap, which clears the callback through EndTeleportPick, and called last,
  // so that it may open the map or start a new pick.
  auto pending = std::move(teleportPickCallback);
  CloseMap();
  if (pending) pending(mapNumber, mapLayer);
}

// --- the HUD's panel ---

// A dark frame in the middle of the screen holding the grid picture, its close button and
// the tag layer; the open button sits under the top bar on the right.
void BuildWorldMap(engine::World& w) {
  engine::World::Scope scope(w);
  GameObject* hud = GameSceneHud(w);
  if (!hud || w.FindObjectOfType<WorldMapUI>(true)) return;
  GameObject* holder = ui::CreateUiObject(w, "WorldMapUI", hud);
  RectTransform::Of(holder)->Stretch();

  auto button = [&](const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, const char* picture,
                    render::Color fallback) {
    GameObject* go = ui::CreateUiObject(w, name, parent);
    RectTransform::Of(go)->Place(anchor, pos, size);
    auto* img = go->AddComponent<ui::Image>();
    img->sprite = render::PixelSprite::LoadPicture(picture);
    img->preserveAspect = true;
    // A missing picture leaves a flat block in the fallback colour, so the button can still be
    // seen.
    if (!img->sprite) img->color = fallback;
    auto* b = go->AddComponent<ui::Button>();
    b->targetGraphic = img;
    return b;
  };
  ui::Button* open = button("WorldMapButton", holder, {1, 1}, {-250, -130}, {56, 56}, "WorldMapUI/open_button",
                            render::Color::FromBytes(200, 170, 90));

  GameObject* root = ui::CreateUiObject(w, "WorldMapPanel", holder);
  RectTransform::Of(root)->Place({0.5f, 0.5f}, {0, -20}, {470, 780});
  auto* frame = root->AddComponent<ui::Image>();
  frame->color = {0.05f, 0.07f, 0.1f, 1};  // opaque: the sea never shows through

  GameObject* pic = ui::CreateUiObject(w, "MapPanel", root);
  auto* picRt = RectTransform::Of(pic);
  picRt->Place({0.5f, 0.5f}, {0, -40}, {350, 600});
  auto* grid = pic->AddComponent<ui::Image>();
  grid->sprite = render::PixelSprite::LoadPicture("WorldMapUI/world_map");
  if (!grid->sprite) grid->color = render::Color::FromBytes(30, 80, 120);
  grid->raycastTarget = false;

  GameObject* tags = ui::CreateUiObject(w, "OwnerTags", pic);
  RectTransform::Of(tags)->Stretch();
  GameObject* templ = ui::CreateUiObject(w, "OwnerTagTemplate", holder);
  RectTransform::Of(templ)->Place({0.5f, 0.5f}, {0, 0}, {80, 20});
  auto* tagText = templ->AddComponent<ui::Text>();
  tagText->fontSize = 14;
  tagText->fontStyle = ui::FontStyle::Bold;
  tagText->alignment = ui::TextAnchor::MiddleCenter;
  tagText->color = render::Color::FromBytes(255, 230, 140);
  tagText->outlineWidth = 2;
  tagText->outlineColor = render::Color::FromBytes(10, 8, 4);
  tagText->enableWordWrapping = false;
  tagText->raycastTarget = false;
  templ->SetActive(false);

  // Created after the tag layer so that it lies on top, where SecondFromTop leaves it when lock
  // overlays are added.
  GameObject* icon = ui::CreateUiObject(w, "PlayerIcon", pic);
  RectTransform::Of(icon)->Place({0.5f, 0.5f}, {0, 0}, {26, 26});
  auto* iconImg = icon->AddComponent<ui::Image>();
  iconImg->sprite = render::PixelSprite::LoadPicture("WorldMapUI/player_icon");
  iconImg->preserveAspect = true;
  iconImg->raycastTarget = false;
  if (!iconImg->sprite) iconImg->color = render::Color::FromBytes(230, 60, 50);
  icon->SetActive(false);

  ui::Button* close = button("CloseButton", root, {1, 1}, {-22, -22}, {32, 32}, "WorldMapUI/close_button",
                             render::Color::FromBytes(200, 70, 60));

  holder->SetActive(false);  // the panel wakes with its objects in place
  auto* panel = holder->AddComponent<WorldMapUI>();
  panel->mapPanel = pic;
  panel->playerIcon = icon;
  panel->openButton = open;
  panel->closeButton = close;
  panel->panelRoot = root;
  panel->tagPrefab = tagText;
  panel->tagRoot = tags;
  // Awake now finds the buttons to listen to and hides the panel, leaving the open button in view.
  holder->SetActive(true);
}

// Worlds that never draw have no HUD.

}  // namespace tdw
