/*
 * Places the grid maps in the world by arithmetic and looks the special maps up among the scene's
 * sea-map objects. Awake makes one instance the world's singleton and fills the registry that the
 * lookups and the client's visibility code read. When the local player changes map, the new one is
 * switched on first; maps beside it go off at once, and the others pass through a shared list that
 * a coroutine empties. Numbers and cells convert in both directions, so a change to one formula
 * needs the matching change in its inverse.
 */
#include "game/maps/MapGridLayout.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/OnlineMapBounds.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/SafeHavens.h"
#include "game/player/PlayerStatsOnline.h"

namespace tdw {

namespace {
int LimitGridNumber(int n) { return n <= 1 ? 1 : std::min(n, MapRulesOnline::GridMapLast); }
// Odd map numbers take columns 0 and 1, even ones 2 and 3, with layer 2 on the right of its pair.
// Map 4, layer 2 gives (3 % 2) * 2 + 1 = 3, in row 3 / 2 = 1.
int ColumnOf(int n, int l) { return ((n - 1) % 2) * 2 + (l > 1 ? 1 : 0); }
int RowOf(int n) { return (n - 1) / 2; }
const MapBox kFallbackBox{{0, 0, 0}, {25, 25, 25}};
}  // namespace

// A surplus instance leaves with isInstance_ still false, so its OnDestroy does not touch the
// registered singleton.
void MapGridLayout::Awake() {
  if (auto* other = Instance(); other && other != this) {
    world().Destroy(&gameObject());
    return;
  }
  world().SetSingleton<MapGridLayout>(this);
  isInstance_ = true;
  RegisterSceneMaps();
}

// Routines stop with the object, so a later switch must be free to start a new one.
void MapGridLayout::OnDisable() { stagedHideRoutine = 0; }

void MapGridLayout::OnDestroy() {
  if (isInstance_) world().ClearSingleton<MapGridLayout>(this);
}

// The key is the object's own number and layer, not SceneKey, so GetMap finds a bonus map only if
// its scene object carries layer 1. Of two objects with one key, the first met stays.
void MapGridLayout::RegisterSceneMaps() {
  for (OnlineSeaMap* m : world().FindObjectsOfType<OnlineSeaMap>(true)) {
    auto key = std::make_pair(m->mapNumber, m->mapLayer);
    if (maps.count(key)) {
      engine::Log::Warning("[MapGridLayout] Duplicate: {}/{}", m->mapNumber, m->mapLayer);
      continue;
    }
    maps.emplace(key, m);
  }
}

std::pair<int, int> MapGridLayout::SceneKey(int mapNumber, int mapLayer) {
  return {mapNumber, MapRulesOnline::IsBonusMap(mapNumber) ? 1 : mapLayer};
}

OnlineSeaMap* MapGridLayout::GetMap(int mapNumber, int mapLayer) const {
  auto it = maps.find(SceneKey(mapNumber, mapLayer));
  return it == maps.end() ? nullptr : it->second.Get();
}

engine::Vec2 MapGridLayout::GetMapOrigin(int mapNumber, int mapLayer) const {
  int col = 0, row = 0;
  MapToGrid(mapNumber, mapLayer, col, row);
  return {layout.originX + (layout.mapWorldWidth + layout.gapX) * static_cast<float>(col),
          layout.originY + (layout.mapWorldHeight + layout.gapY) * static_cast<float>(row)};
}

// Numbers outside the grid are pulled to the nearest grid map rather than refused: 0 is placed
// like map 1.
void MapGridLayout::MapToGrid(int mapNumber, int mapLayer, int& col, int& row) const {
  int n = LimitGridNumber(mapNumber);
  col = ColumnOf(n, mapLayer);
  row = RowOf(n);
}

// Inverse of MapToGrid: column 3, row 1 gives 1 * 2 + 3 / 2 + 1 = 4 and layer 3 % 2 + 1 = 2. Cells
// outside the grid are first moved to its edge.
void MapGridLayout::GridToMap(int col, int row, int& mapNumber, int& mapLayer) const {
  col = std::clamp(col, 0, std::max(0, layout.gridCols - 1));
  row = std::clamp(row, 0, std::max(0, layout.gridRows - 1));
  mapNumber = row * 2 + col / 2 + 1;
  mapLayer = col % 2 + 1;
}

// Special maps are tested before the grid arithmetic because their place comes from their scene
// object. Without that object, havens and the Kraken map yield an empty box, while bonus maps and
// the hunt map yield a 50 by 50 box around the world origin.
MapBox MapGridLayout::GetMapBounds(int n, int l) const {
  if (MapRulesOnline::IsSafeHaven(n)) {
    if (auto* m = GetMap(n, l)) return m->MapBounds();
    engine::Log::Error("[MapGridLayout] Güvenli Liman {} sahnede yok — Saltvane > Safe Havens > Setup çalıştır.", n);
    return MapBox::Empty();
  }
  if (MapRulesOnline::IsKrakenMap(n)) {
    if (auto* m = GetMap(n, l)) return m->MapBounds();
    engine::Log::Error("[MapGridLayout] Kraken haritası sahnede yok — Saltvane > Kraken Map > Setup çalıştır.");
    return MapBox::Empty();
  }
  if (MapRulesOnline::IsBonusMap(n)) {
    if (auto* m = GetMap(n, 1)) return m->MapBounds();
    engine::Log::Error("[MapGridLayout] Bonus harita {} sahnede yok — Saltvane > Bonus Maps > Setup çalıştır.", n);
    return kFallbackBox;
  }
  if (n == 0 && l == 0) {
    if (auto* m = GetMap(0, 0)) return m->MapBounds();
    engine::Log::Error(
        "[MapGridLayout] Av haritası (0/0) sahnede bulunamadı — bir OnlineSeaMap objesinin mapNumber/mapLayer "
        "alanları 0/0 olarak ayarlanmalı.");
    return kFallbackBox;
  }
  if (n < 1 || l < 1) return MapBox::Empty();
  // Grid maps come from the layout alone, never from the scene objects.
  engine::Vec2 o = GetMapOrigin(n, l);
  float hw = layout.mapWorldWidth / 2.0f, hh = layout.mapWorldHeight / 2.0f;
  return {{o.x + hw, o.y + hh, 0.0f}, {hw, hh, 0.5f}};
}

// When this returns false, nn and nl hold the starting map, not a neighbour.
bool MapGridLayout::TryGetNeighbor(int n, int l, int dCol, int dRow, int& nn, int& nl) const {
  nn = n;
  nl = l;
  auto link = SafeHavens::TryLink(n, l, dCol, dRow);
  // A governed edge is settled by the haven link alone; one without a target does not fall through
  // to the grid.
  if (link.governed) {
    if (!link.found) return false;
    nn = link.nn;
    nl = link.nl;
    return true;
  }
  if (!MapRulesOnline::IsGridMap(n) || l < 1 || l > 2) return false;
  int c = ColumnOf(n, l) + dCol;
  int r = RowOf(n) + dRow;
  // Must come before the conversion, since division truncates toward zero: column -1 would give a
  // plausible number with layer -1 % 2 + 1 = 0.
  if (c < 0 || c >= layout.gridCols || r < 0 || r >= layout.gridRows) return false;
  int number = r * 2 + c / 2 + 1;
  // A cell inside the grid can lack a map: right of 15/2 lies column 2, row 7, which works out as
  // 7 * 2 + 1 + 1 = 16.
  if (!MapRulesOnline::IsGridMap(number)) return false;
  nn = number;
  nl = c % 2 + 1;
  return true;
}

void MapGridLayout::OnLocalPlayerMapChanged(int n, int l) {
  bool special = (n == 0 && l == 0) || MapRulesOnline::IsBonusMap(n) || MapRulesOnline::IsKrakenMap(n);
  if (!special && (n < 1 || l < 1)) return;
  OnlineSeaMap* m = GetMap(n, l);
  // Returning before anything is switched leaves the previous map on show.
  if (!m) {
    engine::Log::Error("[MapGridLayout] Harita bulunamadı: {}/{}", n, l);
    return;
  }
  OnlineSeaMap::SetActiveInstance(m);
  if (OnlineMapBounds* bounds = OnlineMapBounds::Instance()) bounds->ShowMap(*m);
  m->PositionSelf();
  m->gameObject().SetActive(true);

  MapBox b = m->MapBounds();
  // Extents are half sizes, so this box reaches 0.875 map widths from the centre. For equal maps
  // 100 wide that is 87.5: past the near edge of a neighbour at 50 plus a small gap, short of the
  // next map at 150 or more.
  MapBox near{b.center, {b.extents.x * 1.75f, b.extents.y * 1.75f, b.extents.z}};
  stagedHide.clear();
  for (auto& [key, h] : maps) {
    OnlineSeaMap* other = h.Get();
    if (!other || other == m || !other->gameObject().activeSelf()) continue;
    if (other->MapBounds().Intersects(near)) other->gameObject().SetActive(false);
    else stagedHide.push_back(h);
  }
  // A routine still running drains the same member list, now refilled, so no second one is
  // started.
  if (!stagedHide.empty() && stagedHideRoutine == 0) stagedHideRoutine = StartRoutine(HideStaged());
  UpdateNpcVisibility(n, l);
}

engine::Routine MapGridLayout::HideStaged() {
  while (!stagedHide.empty()) {
    engine::Handle<OnlineSeaMap> h = stagedHide.back();
    stagedHide.pop_back();
    OnlineSeaMap* m = h.Get();
    // Frames pass between entries, so the active map is compared again at the moment of hiding.
    if (m && m != OnlineSeaMap::Instance()) m->gameObject().SetActive(false);
    co_await engine::NextFrame();
  }
  stagedHideRoutine = 0;
}

void MapGridLayout::UpdateNpcVisibility(int mapNumber, int mapLayer) {
  // Objects bound to a map (not ships of players) show only on the map the player sees;
  // those on the hunt map's number are left alone.
  for (MapLocationOnline* loc : world().FindObjectsOfType<MapLocationOnline>(true)) {
    if (loc->isLocalPlayer() || loc->GetComponent<PlayerStatsOnline>()) continue;
    // On a host the same objects are the server's: switching them off would stop the
    // world for every other player.
    if (loc->isServer()) continue;
    if (loc->mapNumber <= 0) continue;
    // The layer is compared as it stands, not through SceneKey: instances of a bonus map share a
    // scene map but keep their objects apart.
    bool want = loc->mapNumber == mapNumber && loc->mapLayer == mapLayer;
    if (loc->gameObject().activeSelf() != want) loc->gameObject().SetActive(want);
  }
}

}  // namespace tdw
