/*
 * Lays out pooled labels for the grid columns and rows in and near the game view, and shows the
 * local ship's coordinate as text. LateUpdate compares camera, screen and map with the values
 * stored at the last layout and, on a change, runs UpdateTop, UpdateLeft and then
 * HideCornerOverlap, which needs the results of both. Each grid line goes from world to screen to
 * container space. The two Build functions at the end create the objects and hand them to the
 * components through handles.
 */
#include "game/panels/maps/SeaMapCoordinateOverlay.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/OnlineMapBounds.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/common/DedicatedServer.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/hud/TopBarMenu.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"
#include "ui/Text.h"

namespace tdw {

using engine::Vec2;
using engine::Vec3;
using ui::RectTransform;

namespace {

// Only the fields listed here reach the labels, so a style newly set on the template has no effect
// until it is copied here too. Rich text and raycasts are switched off whatever the template says.
ui::Text* CopyLabel(const ui::Text& prefab, RectTransform* container, const std::string& name) {
  engine::GameObject* go = ui::CreateUiObject(container->gameObject().world(), name, &container->gameObject());
  RectTransform::Of(go)->sizeDelta = RectTransform::Of(&prefab.gameObject())->sizeDelta;
  auto* t = go->AddComponent<ui::Text>();
  t->font = prefab.font;
  t->fontSize = prefab.fontSize;
  t->fontStyle = prefab.fontStyle;
  t->color = prefab.color;
  t->alignment = prefab.alignment;
  t->enableWordWrapping = prefab.enableWordWrapping;
  t->overflow = prefab.overflow;
  t->enableAutoSizing = prefab.enableAutoSizing;
  t->fontSizeMin = prefab.fontSizeMin;
  t->fontSizeMax = prefab.fontSizeMax;
  t->outlineWidth = prefab.outlineWidth;
  t->outlineColor = prefab.outlineColor;
  t->richText = false;
  t->raycastTarget = false;
  return t;
}

// The label's text bounds in the interface's world space, widened by 2; none when empty.
std::optional<render::Rect> TextRect(ui::Text& t) {
  const Vec2 size = t.GetPreferredValues(t.text);
  if (size.x <= 0 || size.y <= 0) return std::nullopt;
  RectTransform* rt = RectTransform::Of(&t.gameObject());
  const render::Rect r = rt->rect();
  // The alignment value is read as a cell of a 3 by 3 grid: the remainder picks left, centre or
  // right, the quotient top, middle or bottom. A value of 4 gives 1 and 1, so a text 20 wide in a
  // box centred on 0 starts at x = -10. Reordering the enum would break this.
  const int a = static_cast<int>(t.alignment);
  const float x = a % 3 == 0 ? r.xMin() : (a % 3 == 1 ? r.center().x - size.x / 2 : r.xMax() - size.x);
  const float y = a / 3 == 0 ? r.yMax() - size.y : (a / 3 == 1 ? r.center().y - size.y / 2 : r.yMin());
  const Vec3 lo = t.transform().TransformPoint({x, y, 0});
  const Vec3 hi = t.transform().TransformPoint({x + size.x, y + size.y, 0});
  return render::Rect::MinMax(std::min(lo.x, hi.x) - 2, std::min(lo.y, hi.y) - 2, std::max(lo.x, hi.x) + 2,
                              std::max(lo.y, hi.y) + 2);
}

// The comparisons are strict, so rectangles that merely touch don't overlap: one ending at 10 and
// one starting at 10 give 10 < 10, which is false.
bool Overlap(const render::Rect& a, const render::Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

void Show(ui::Text* t, bool on) {
  if (t && t->gameObject().activeSelf() != on) t->gameObject().SetActive(on);
}

}  // namespace

// Label texts are cached for the whole run (one cache per thread, as worlds may step on several).
const std::string& SeaMapCoordinateOverlay::ColText(int column) {
  thread_local std::unordered_map<int, std::string> colText;
  auto [it, added] = colText.try_emplace(column);
  if (added) it->second = std::to_string(column);
  return it->second;
}

const std::string& SeaMapCoordinateOverlay::RowText(int rowIndex) {
  thread_local std::unordered_map<int, std::string> rowText;
  auto [it, added] = rowText.try_emplace(rowIndex);
  if (added) it->second = OnlineSeaMap::IndexToRow(rowIndex);
  return it->second;
}

void SeaMapCoordinateOverlay::Awake() {
  if (!targetCamera) targetCamera = render::Camera::Main(world());
  Grow(topLabels, topContainer.Get(), TopPoolStart);
  Grow(leftLabels, leftContainer.Get(), LeftPoolStart);
}

void SeaMapCoordinateOverlay::Grow(std::vector<engine::Handle<ui::Text>>& pool, RectTransform* container,
                                   size_t count) {
  // Without a template or container the pool keeps its size, which is why the layout loops are
  // bounded by the pool as well as by the grid.
  ui::Text* prefab = labelPrefab.Get();
  if (!prefab || !container) return;
  while (pool.size() < count) pool.emplace_back(CopyLabel(*prefab, container, fmt::format("Label{}", pool.size())));
}

float SeaMapCoordinateOverlay::ScaleFactor() const {
  // Read from the top container's canvas alone but used for both edges, so the two containers must
  // share a root canvas.
  ui::Canvas* canvas = topContainer ? topContainer->gameObject().GetComponentInParent<ui::Canvas>() : nullptr;
  ui::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  return root ? root->scaleFactor() : 1.0f;
}

render::Camera* SeaMapCoordinateOverlay::UiCamera() const {
  ui::Canvas* canvas = topContainer ? topContainer->gameObject().GetComponentInParent<ui::Canvas>() : nullptr;
  ui::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  if (!root || root->renderMode == ui::RenderMode::ScreenSpaceOverlay) return nullptr;
  return root->worldCamera.Get();
}

void SeaMapCoordinateOverlay::LateUpdate() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  if (!targetCamera) targetCamera = render::Camera::Main(world());
  render::Camera* cam = targetCamera.Get();
  OnlineSeaMap* map = OnlineSeaMap::Instance();
  if (!cam || !map) return;
  const Vec3 pos = cam->transform().position();
  const render::Rect pixels = cam->pixelRect();
  const auto& screen = render::Screen::Of(world());
  const float dx = pos.x - lastCamPos.x, dy = pos.y - lastCamPos.y, dz = pos.z - lastCamPos.z;
  // The limit is on the squared distance, so 1e-10 means a move of 0.00001 units. The NaN stored
  // by ForceRefresh and by the initial value makes the comparison false and its negation true,
  // which forces a layout.
  const bool moved = !(dx * dx + dy * dy + dz * dz < 1e-10f);  // NaN counts as moved
  const bool changed = moved || cam->orthographicSize != lastOrtho || !(pixels == lastPixelRect) ||
                       screen.width != lastScreenW || screen.height != lastScreenH || lastMap.Get() != map;
  if (changed) {
    // A change lays out now and sets 2; the next two still frames lower it to 1 and 0 and lay out
    // again; the third finds 0 and returns. A camera in motion keeps resetting it to 2.
    settleFrames = 2;
  } else if (settleFrames < 1) {
    return;
  } else {
    --settleFrames;
  }
  // Stored only on frames that lay out, so a drift too slow to count in one frame adds up against
  // the last laid-out position until it passes the limit.
  lastCamPos = pos;
  lastOrtho = cam->orthographicSize;
  lastPixelRect = pixels;
  lastScreenW = screen.width;
  lastScreenH = screen.height;
  lastMap = map;
  ++computations;
  // UpdateTop also brings back column labels that the previous HideCornerOverlap hid, so the
  // corner test must come last.
  UpdateTop(*cam, *map);
  UpdateLeft(*cam, *map);
  HideCornerOverlap();
}

void SeaMapCoordinateOverlay::UpdateTop(render::Camera& cam, OnlineSeaMap& map) {
  RectTransform* container = topContainer.Get();
  if (!container) return;
  const render::Rect v = cam.pixelRect();
  const SeaGridRecord& g = map.grid;
  // Columns under the view's two upper corners, widened by extraLabels and cut to the grid. In a
  // grid from 1 to 40, columns 2 to 12 with 3 extra become -1 to 15 and then 1 to 15, which needs
  // 15 labels. std::clamp requires minColumn not to exceed maxColumn.
  int first = map.GetColumnFromWorldX(cam.ScreenToWorldPoint({v.xMin(), v.yMax()}).x) - extraLabels;
  int last = map.GetColumnFromWorldX(cam.ScreenToWorldPoint({v.xMax(), v.yMax()}).x) + extraLabels;
  first = std::clamp(first, g.minColumn, g.maxColumn);
  last = std::clamp(last, g.minColumn, g.maxColumn);
  if (last >= first) Grow(topLabels, container, static_cast<size_t>(last - first + 1));
  render::Camera* uiCam = UiCamera();
  const render::Rect cr = container->rect();
  const auto top = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(container, {v.xMin(), v.yMax()}, uiCam);
  // How far the view's top edge lies from the container's top, negative when below it. With topY =
  // -6, an offset of 0 gives y = -6 and one of -50 gives -56; the first term of the minimum stops
  // labels from rising more than 20 above topY.
  const float c = top ? top->y - cr.yMax() : 0.0f;
  const float y = std::min(topY + 20, c + topY);
  // NearEdge compares screen pixels, so the margin is scaled: 10 units at a scale of 1.5 are 15
  // pixels.
  const float margin = EdgeMargin * ScaleFactor();
  const float mapTop = map.MapBounds().max().y;
  // Counts labels handed out, not columns: a skipped column takes none, so the used labels fill
  // the front of the pool and the rest can be hidden in one run.
  size_t used = 0;
  for (int col = first; col <= last && used < topLabels.size(); ++col) {
    const Vec2 s = cam.WorldToScreenPoint({map.GetWorldXForColumn(col), mapTop, 0});
    if (NearEdge(s.x, v.xMin(), v.xMax(), margin)) continue;
    ui::Text* label = topLabels[used].Get();
    if (!label) continue;
    ++used;
    Show(label, true);
    label->text = ColText(col);
    RectTransform* rt = RectTransform::Of(&label->gameObject());
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0.5f, 1};
    const auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(container, s, uiCam);
    // The anchor is the container's upper left corner, while local x counts from its pivot, so
    // xMin is taken off: in a container 800 wide with a centred pivot, local 100 becomes 100 + 400
    // = 500.
    rt->anchoredPosition = {(local ? local->x : 0.0f) - cr.xMin(), y};
  }
  for (size_t i = used; i < topLabels.size(); ++i) Show(topLabels[i].Get(), false);
}

void SeaMapCoordinateOverlay::UpdateLeft(render::Camera& cam, OnlineSeaMap& map) {
  RectTransform* container = leftContainer.Get();
  if (!container) return;
  const render::Rect v = cam.pixelRect();
  const SeaGridRecord& g = map.grid;
  const int minIndex = OnlineSeaMap::RowToIndex(g.minRow), maxIndex = OnlineSeaMap::RowToIndex(g.maxRow);
  // The upper edge gives the first row and the lower edge the last, so row indexes must grow
  // downwards in the world.
  int first = OnlineSeaMap::RowToIndex(map.GetRowFromWorldY(cam.ScreenToWorldPoint({v.xMin(), v.yMax()}).y));
  int last = OnlineSeaMap::RowToIndex(map.GetRowFromWorldY(cam.ScreenToWorldPoint({v.xMin(), v.yMin()}).y));
  first = std::clamp(first - extraLabels, minIndex, maxIndex);
  last = std::clamp(last + extraLabels, minIndex, maxIndex);
  if (last >= first) Grow(leftLabels, container, static_cast<size_t>(last - first + 1));
  render::Camera* uiCam = UiCamera();
  const render::Rect cr = container->rect();
  const auto edge = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(container, {v.xMin(), v.yMin()}, uiCam);
  const float b = edge ? edge->x - cr.xMin() : 0.0f;
  // Mirror of the top edge: an offset of 40 with leftX = 6 gives 46, while an offset of -30 still
  // gives 6, so the letters keep their inset from the container's left side.
  const float x = std::max(leftX, b + leftX);
  const float margin = EdgeMargin * ScaleFactor();
  const float mapLeft = map.MapBounds().min().x;
  size_t used = 0;
  for (int row = first; row <= last && used < leftLabels.size(); ++row) {
    const Vec2 s = cam.WorldToScreenPoint({mapLeft, map.GetWorldYForRowIndex(row), 0});
    if (NearEdge(s.y, v.yMin(), v.yMax(), margin)) continue;
    ui::Text* label = leftLabels[used].Get();
    if (!label) continue;
    ++used;
    Show(label, true);
    label->text = RowText(row);
    RectTransform* rt = RectTransform::Of(&label->gameObject());
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0.5f};
    const auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(container, s, uiCam);
    rt->anchoredPosition = {x, (local ? local->y : 0.0f) - cr.yMin()};
  }
  for (size_t i = used; i < leftLabels.size(); ++i) Show(leftLabels[i].Get(), false);
}

// Row letters win over column numbers: their bounds are gathered first, and a column label that
// meets one is hidden until the next layout.
void SeaMapCoordinateOverlay::HideCornerOverlap() {
  std::vector<render::Rect> rows;
  for (auto& h : leftLabels) {
    ui::Text* t = h.Get();
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    // The label was given a new anchor and position in this same pass, so its transforms are
    // brought up to date before its bounds are read.
    RectTransform::Of(&t->gameObject())->SyncChain();
    if (auto r = TextRect(*t)) rows.push_back(*r);
  }
  for (auto& h : topLabels) {
    ui::Text* t = h.Get();
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    RectTransform::Of(&t->gameObject())->SyncChain();
    const auto r = TextRect(*t);
    if (!r) continue;
    for (const render::Rect& row : rows)
      if (Overlap(*r, row)) {
        Show(t, false);
        break;
      }
  }
}

// --- the ship's coordinate ---

void PlayerCoordinateUI::Update() {
  ui::Text* text = coordinateText.Get();
  if (!text) return;
  // Looked up again for as long as the handle is empty, so a ship that appears after this text is
  // picked up on a later frame.
  if (!localPlayer)
    if (net::NetworkIdentity* id = net::NetworkClient::For(world()).localPlayer()) localPlayer = id->Owner();
  engine::GameObject* ship = localPlayer.Get();
  OnlineMapBounds* bounds = OnlineMapBounds::Instance();
  text->text = ship && bounds ? bounds->GetCoordinateText(ship->transform().position()) : "--/--";
}

// --- the HUD's overlay ---

void BuildSeaMapOverlay(engine::World& w) {
  engine::World::Scope scope(w);
  engine::GameObject* hud = GameSceneHud(w);
  if (!hud || w.FindObjectOfType<SeaMapCoordinateOverlay>(true)) return;
  // Under every panel, over the whole game view.
  engine::GameObject* root = ui::CreateUiObject(w, "SeaMapCoordinateOverlay", hud);
  root->SetAsFirstSibling();
  RectTransform::Of(root)->Stretch();
  auto container = [&](const char* name) {
    auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, root));
    rt->Stretch();
    return rt;
  };
  RectTransform* top = container("TopCoordinateLabels");
  RectTransform* left = container("LeftCoordinateLabels");
  engine::GameObject* prefabGo = ui::CreateUiObject(w, "CoordinateLabelTemplate", root);
  RectTransform::Of(prefabGo)->sizeDelta = {36, 18};
  auto* prefab = prefabGo->AddComponent<ui::Text>();
  prefab->fontSize = 13;
  prefab->alignment = ui::TextAnchor::MiddleCenter;
  prefab->color = {0.94f, 0.89f, 0.71f, 0.85f};
  prefab->outlineWidth = 1;
  prefab->outlineColor = {0.05f, 0.03f, 0.01f, 0.9f};
  prefab->enableWordWrapping = false;
  prefab->raycastTarget = false;
  prefabGo->SetActive(false);
  root->SetActive(false);  // the overlay wakes with its objects in place
  auto* overlay = root->AddComponent<SeaMapCoordinateOverlay>();
  overlay->topContainer = top;
  overlay->leftContainer = left;
  overlay->labelPrefab = prefab;
  overlay->topY = -(TopBarMenu::BarH + 6);  // the column numbers read just under the menu strip
  // Once active, Awake can fill the pools, which needs the containers and the template assigned
  // above.
  root->SetActive(true);
}

// Under the minimap frame, centred on its chart: the chart's column is its x, and the frame
// ends 327 units below the top edge.
void BuildPlayerCoordinate(engine::World& w) {
  engine::World::Scope scope(w);
  engine::GameObject* hud = GameSceneHud(w);
  if (!hud || w.FindObjectOfType<PlayerCoordinateUI>(true)) return;
  engine::GameObject* go = ui::CreateUiObject(w, "PlayerCoordinateText", hud);
  // The position is fixed by hand: 342 is 15 below the frame's lower end at 327, and nothing here
  // follows a change to the minimap.
  RectTransform::Of(go)->Place({1, 1}, {-175, -342}, {120, 24});
  auto* text = go->AddComponent<ui::Text>();
  text->fontSize = 17;
  text->fontStyle = ui::FontStyle::Bold;
  text->alignment = ui::TextAnchor::MiddleCenter;
  text->color = {0.94f, 0.89f, 0.71f, 1};
  text->outlineWidth = 1.5f;
  text->outlineColor = {0.05f, 0.03f, 0.01f, 0.9f};
  text->enableWordWrapping = false;
  text->raycastTarget = false;
  text->text = "--/--";
  go->AddComponent<PlayerCoordinateUI>()->coordinateText = text;
}

}  // namespace tdw
