/*
 * Runs the HUD's minimap: a window of the sea map with dots for ships, NPCs, towers and glitter,
 * and a rectangle for the camera's view. BuildMinimap assembles the panel; LateUpdate then drives
 * Tick, which scans the spawned network objects and moves the dots on two timers, and refreshes
 * the rectangle, coordinates and picture on every run. ChartBounds gives the part of the map on
 * show, and dots, rectangle, picture and pointer input all use it, so they agree on position and
 * scale. The dot, object, kind and component maps share the netId as key, and RemoveDot drops an
 * id from them together.
 */
#include "game/panels/maps/MinimapController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/common/TowerHitPoints.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapDatabaseOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/SafeHavens.h"
#include "game/maps/ShipMovement.h"
#include "game/common/DedicatedServer.h"
#include "game/social/SocialNet.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/maps/MinimapSkin.h"
#include "game/panels/maps/WorldMapUI.h"
#include "ui/Button.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/LookoutVision.h"
#include "game/shell/SeaCameraController.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/PixelSprite.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"
#include "ui/Text.h"

namespace tdw {

using engine::Vec2;
using engine::Vec3;
using ui::RectTransform;

// --- pure mappings ---

Vec2 MinimapController::WorldToChart(Vec3 world, Vec3 mapMin, Vec3 mapMax, Vec2 size) {
  // Chart coordinates have their origin in the middle. On a map from 0 to 200 and a chart 100
  // wide, x = 50 gives the share 0.25 and lands at -50 + 25 = -25. The clamp puts a point outside
  // the map on the chart's edge, and an axis without length yields 0 instead of dividing by zero.
  auto axis = [](float v, float lo, float hi) { return hi == lo ? 0.0f : std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f); };
  return {-size.x / 2 + axis(world.x, mapMin.x, mapMax.x) * size.x,
          -size.y / 2 + axis(world.y, mapMin.y, mapMax.y) * size.y};
}

// The inverse of WorldToChart: on the same 100-wide chart, -25 gives (-25 + 50) / 100 = 0.25 and
// so x = 50 on a map from 0 to 200. The result has z = 0, so a caller that needs a depth must
// supply its own.
Vec3 MinimapController::ChartToWorld(Vec2 local, Vec3 mapMin, Vec3 mapMax, Vec2 size) {
  auto t = [](float p, float s) { return s == 0 ? 0.0f : std::clamp((p + s / 2) / s, 0.0f, 1.0f); };
  return {mapMin.x + t(local.x, size.x) * (mapMax.x - mapMin.x), mapMin.y + t(local.y, size.y) * (mapMax.y - mapMin.y), 0};
}

// The camera sees 2 * orthographicSize units in height and aspect times that in width. With size
// 5, aspect 2, a map 100 wide and a chart 200 wide, the rectangle is 20 / 100 * 200 = 40 wide. A
// map axis without length takes the whole chart.
Vec2 MinimapController::ViewRectSize(float orthographicSize, float aspect, Vec2 mapSize, Vec2 chartSize) {
  const float w = mapSize.x > 0 ? 2 * orthographicSize * aspect / mapSize.x * chartSize.x : chartSize.x;
  const float h = mapSize.y > 0 ? 2 * orthographicSize / mapSize.y * chartSize.y : chartSize.y;
  // The lower limit is itself capped by the chart, so a chart smaller than MinViewRectSize does
  // not turn the clamp's limits round.
  return {std::clamp(w, std::min(MinViewRectSize, chartSize.x), std::max(chartSize.x, 0.0f)),
          std::clamp(h, std::min(MinViewRectSize, chartSize.y), std::max(chartSize.y, 0.0f))};
}

// Towers, the own ship and group mates show at any distance, and everything shows while no local
// ship is known. The rest compares squared lengths, which saves a root: an offset of (6, 8) with a
// sight of 10 gives 100 <= 100 and still shows.
bool MinimapController::IsDotShown(ObjectKind kind, bool isLocalShip, bool hasLocalShip, bool groupMate,
                                   Vec2 fromLocalShip, float visibleDistance) {
  if (kind == ObjectKind::Tower || isLocalShip || !hasLocalShip || groupMate) return true;
  return fromLocalShip.x * fromLocalShip.x + fromLocalShip.y * fromLocalShip.y <= visibleDistance * visibleDistance;
}

namespace {

Vec2 ChartSize(const engine::Handle<RectTransform>& content) {
  RectTransform* rt = content.Get();
  return rt ? rt->size() : Vec2{};
}

}  // namespace

MapBox MinimapController::ChartWindow(const MapBox& map, float zoom, Vec2 around) {
  // Written as a negation so that a NaN zoom also falls back to the whole map.
  if (!(zoom > 1)) return map;
  const Vec3 half = map.extents * (1.0f / zoom);
  // Keeps the window inside the map instead of strictly centred. On an axis from 0 to 400 with
  // zoom 4 the half width is 50, so a ship at 20 gets the centre 50 and the window 0 to 100. An
  // axis no longer than the window is centred on its middle, which also keeps the clamp's limits
  // in order.
  auto axis = [](float c, float lo, float hi, float h) { return hi - lo <= 2 * h ? (lo + hi) / 2 : std::clamp(c, lo + h, hi - h); };
  const Vec3 lo = map.min(), hi = map.max();
  return {{axis(around.x, lo.x, hi.x, half.x), axis(around.y, lo.y, hi.y, half.y), map.center.z}, half};
}

MapBox MinimapController::ChartBounds() const {
  OnlineSeaMap* sea = OnlineSeaMap::Instance();
  if (!sea) return {};
  const MapBox map = sea->MapBounds();
  if (!(chartZoom > 1)) return map;
  net::NetworkIdentity* local = localPlayer.Get();
  // localPlayer is empty before the first scan and after ClearAllDots, so the client is asked
  // directly. With no ship at all the window sits on the map's centre.
  if (!local) local = net::NetworkClient::For(world()).localPlayer();
  const Vec2 around = local ? local->Owner()->transform().position().xy() : map.center.xy();
  return ChartWindow(map, chartZoom, around);
}

std::shared_ptr<render::Texture> MinimapController::DrawChart(const MapBox& map, float texelsPerUnit,
                                                              const render::Texture* water) {
  const Vec3 lo = map.min(), size = map.size();
  // At 2 texels per unit a map 400 wide gives 800 columns. The limits keep at least one texel for
  // an empty map and at most 2048 a side for a huge one, at a coarser scale.
  const int w = std::clamp(static_cast<int>(std::ceil(size.x * texelsPerUnit)), 1, 2048);
  const int h = std::clamp(static_cast<int>(std::ceil(size.y * texelsPerUnit)), 1, 2048);
  std::vector<uint8_t> land(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Samples the middle of each texel. Dividing by w and h rather than by texelsPerUnit spreads
      // the samples over the whole map even when the size was rounded up or capped.
      const Vec2 p{lo.x + (static_cast<float>(x) + 0.5f) * size.x / static_cast<float>(w),
                   lo.y + (static_cast<float>(y) + 0.5f) * size.y / static_cast<float>(h)};
      land[static_cast<size_t>(y) * w + x] = WorldBlocker::IsBlocked(p) ? 1 : 0;
    }
  // Outside the picture counts as sea, so land cut off by the map's edge gets a shore there too.
  auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : land[static_cast<size_t>(y) * w + x]; };
  // An empty water texture would make the modulo below divide by zero, so it counts as none and
  // the plain blue is used.
  const bool hasWater = water && water->width() > 0 && water->height() > 0 && !water->pixels().empty();
  auto texture = render::Texture::Create(w, h, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      render::Color32 c;
      if (!at(x, y)) {
        // The water picture is repeated texel for texel, not stretched: with a width of 256,
        // column 300 takes column 44.
        c = hasWater ? water->GetPixel32(x % water->width(), y % water->height()) : render::Color32{38, 92, 150, 255};
      } else if (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1)) {
        c = {92, 70, 40, 255};  // the shore, so small islands stand out from the sea
      } else {
        c = {206, 182, 126, 255};
      }
      texture->SetPixel32(x, y, c);
    }
  texture->Apply();
  return texture;
}

// Inherits the clamp of WorldToChart, so something outside the shown window comes out on the
// chart's border, not beyond it.
Vec2 MinimapController::WorldToMinimapLocal(Vec3 world) const {
  OnlineSeaMap* sea = OnlineSeaMap::Instance();
  if (!sea) return {};
  const MapBox b = ChartBounds();
  return WorldToChart(world, b.min(), b.max(), ChartSize(minimapContent));
}

Vec3 MinimapController::MinimapLocalToWorld(Vec2 local) const {
  OnlineSeaMap* sea = OnlineSeaMap::Instance();
  if (!sea) return {};
  const MapBox b = ChartBounds();
  return ChartToWorld(local, b.min(), b.max(), ChartSize(minimapContent));
}

Vec2 MinimapController::ClampViewRect(Vec2 local) const {
  const Vec2 chart = ChartSize(minimapContent);
  const Vec2 rect = viewRect ? viewRect->sizeDelta : Vec2{};
  // The rectangle's centre may move by half the free space: a chart 200 wide with a rectangle 40
  // wide allows -80 to 80. A rectangle larger than the chart leaves no space and stays at 0.
  const float hx = std::max(0.0f, (chart.x - rect.x) / 2), hy = std::max(0.0f, (chart.y - rect.y) / 2);
  return {std::clamp(local.x, -hx, hx), std::clamp(local.y, -hy, hy)};
}

// --- lifecycle ---

void MinimapController::Awake() {
  if (!mainCamera) mainCamera = render::Camera::Main(world());
  // The skin goes on the parent of the chart, so minimapContent has to be set before this runs.
  if (RectTransform* content = minimapContent.Get())
    if (engine::GameObject* panel = content->gameObject().parent()) MinimapSkin::Apply(RectTransform::Of(panel));
}

render::Camera* MinimapController::Camera() {
  if (!mainCamera) mainCamera = render::Camera::Main(world());
  return mainCamera;
}

// Drops the dots together with the caches and the local player; after the component is enabled
// again, scans build them anew.
void MinimapController::OnDisable() { ClearAllDots(); }

void MinimapController::LateUpdate() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  Tick(world().time().unscaledDeltaTime);
}

// The order matters. The scan finds new objects before the cleanup tests them, and UpdateDots
// fills visibleMateAccounts before UpdateMateDots reads it.
void MinimapController::Tick(float dt) {
  if (!OnlineSeaMap::Instance() || !Camera() || !minimapContent) return;
  scanTimer += dt;
  if (scanTimer >= objectScanInterval) {
    scanTimer = 0;
    ScanNetworkObjects();
    CleanupInvalidDots();
    UpdateMapCodeText();
    // Makes the dot update below due at once, so dots made by this scan get their place and colour
    // in the same run.
    dotTimer = DotUpdateInterval;
  }
  dotTimer += dt;
  if (dotTimer >= DotUpdateInterval) {
    dotTimer = 0;
    UpdateDots();
    UpdateMateDots();
  }
  UpdateViewRectFromCamera();
  UpdateCoordText();
  UpdateMinimapBackground();
}

// --- kinds and validity ---

MinimapController::ObjectKind MinimapController::ResolveKind(const engine::GameObject& g) {
  if (g.GetComponent<GlitterPickupOnline>()) return ObjectKind::Glitter;
  if (g.GetComponent<TowerHitPoints>()) return ObjectKind::Tower;
  if (g.GetComponent<NpcIdentityOnline>()) return ObjectKind::Npc;
  if (g.GetComponent<PlayerStatsOnline>() || g.GetComponent<PlayerIdentityOnline>() || g.GetComponent<ShipMovement>())
    return ObjectKind::Player;
  return ObjectKind::None;
}

// The components are examined once per netId. The answer stays until RemoveDot or ClearAllDots
// drops it, so a component added in between does not change the kind.
MinimapController::ObjectKind MinimapController::GetObjectKind(net::NetworkIdentity& obj) {
  auto [it, added] = kindCache.try_emplace(obj.netId(), ObjectKind::None);
  if (added) it->second = ResolveKind(*obj.Owner());
  return it->second;
}

// Spares the repeated component lookups of each dot update. A component the object lacks leaves
// its handle empty, so callers have to test each handle before use.
MinimapController::ComponentRefs& MinimapController::GetRefs(net::NetworkIdentity& obj) {
  auto [it, added] = refsCache.try_emplace(obj.netId());
  if (added) {
    engine::GameObject* g = obj.Owner();
    it->second.mapLoc = g->GetComponent<MapLocationOnline>();
    it->second.stats = g->GetComponent<PlayerStatsOnline>();
    it->second.npc = g->GetComponent<NpcIdentityOnline>();
    it->second.tower = g->GetComponent<TowerHitPoints>();
    it->second.profile = g->GetComponent<PlayerShipProfileOnline>();
  }
  return it->second;
}

bool MinimapController::IsDeadOrInvalid(net::NetworkIdentity& obj) {
  engine::GameObject* g = obj.Owner();
  if (!g || !g->activeInHierarchy()) return true;
  ComponentRefs& refs = GetRefs(obj);
  // An object on another map than the local ship counts as gone. The test is skipped when there is
  // no local ship yet, or when either side has no map location.
  if (net::NetworkIdentity* local = localPlayer.Get(); local && local != &obj) {
    MapLocationOnline* mine = GetRefs(*local).mapLoc.Get();
    if (mine && refs.mapLoc && !mine->IsSameMap(refs.mapLoc.Get())) return true;
  }
  switch (GetObjectKind(obj)) {
    // A tower or NPC without its component counts as gone, while a player without stats counts as
    // alive.
    case ObjectKind::Tower: return !refs.tower || refs.tower->HpCurrent() <= 0;
    case ObjectKind::Npc: return !refs.npc || refs.npc->currentHp <= 0;
    case ObjectKind::Player: return refs.stats && refs.stats->isDead;
    default: return false;
  }
}

bool MinimapController::IsInvisible(const engine::GameObject& g) {
  auto* items = g.GetComponent<PlayerItemInventoryOnline>();
  return items && items->invisibleActive;
}

ui::Image* MinimapController::GetPrefabFor(ObjectKind kind, bool isLocal) const {
  switch (kind) {
    case ObjectKind::Player: return isLocal ? playerDotPrefab.Get() : enemyDotPrefab.Get();
    // Glitter borrows the player's template; UpdateDots gives it its own colour.
    case ObjectKind::Glitter: return playerDotPrefab.Get();
    case ObjectKind::Npc:
    case ObjectKind::Tower: return npcDotPrefab ? npcDotPrefab.Get() : enemyDotPrefab.Get();
    default: return nullptr;
  }
}

// Builds a new object and copies only the look of the template, so the dot does not take over the
// template's inactive state. The prefab and minimapContent must both be set.
ui::Image* MinimapController::MakeDot(ui::Image* prefab, const std::string& name) {
  engine::GameObject* go = ui::CreateUiObject(world(), name, &minimapContent->gameObject());
  auto* rt = RectTransform::Of(go);
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = dotSize;
  auto* img = go->AddComponent<ui::Image>();
  img->sprite = prefab->sprite;
  img->color = prefab->color;
  img->preserveAspect = prefab->preserveAspect;
  // Dots lie over the chart and must let presses through to its drag handle.
  img->raycastTarget = false;
  return img;
}

// --- scan ---

void MinimapController::ScanNetworkObjects() {
  net::NetworkClient& client = net::NetworkClient::For(world());
  for (const auto& [netId, identity] : client.spawned()) {
    if (!identity || netId == 0 || !identity->Owner()) continue;
    const ObjectKind kind = GetObjectKind(*identity);
    if (kind == ObjectKind::None || IsDeadOrInvalid(*identity)) continue;
    const bool isLocal = kind == ObjectKind::Player && identity == client.localPlayer();
    // Set before the checks on dots below, so an invisible local ship is still known as the local
    // player.
    if (isLocal) localPlayer = identity;
    if (auto it = trackedObjects.find(netId); it != trackedObjects.end()) {
      // Already tracked under this id: the handle is renewed in case the id now belongs to another
      // object, and the dot is kept.
      it->second = identity;
      continue;
    }
    // Stops only the making of a new dot; UpdateDots removes one that exists already.
    if (IsInvisible(*identity->Owner())) continue;
    ui::Image* prefab = GetPrefabFor(kind, isLocal);
    if (!prefab) continue;
    dots[netId] = MakeDot(prefab, "Dot_" + std::to_string(netId));
    trackedObjects[netId] = identity;
  }
}

// Runs right after the scan because objects met before localPlayer was known passed without the
// map test; now those on other maps drop out. The ids are collected first, since RemoveDot erases
// from the map being walked.
void MinimapController::CleanupInvalidDots() {
  std::vector<uint32_t> gone;
  for (auto& [netId, h] : trackedObjects) {
    net::NetworkIdentity* obj = h.Get();
    if (!obj || GetObjectKind(*obj) == ObjectKind::None || IsDeadOrInvalid(*obj)) gone.push_back(netId);
  }
  for (uint32_t id : gone) RemoveDot(id);
}

void MinimapController::RemoveDot(uint32_t netId) {
  if (auto it = dots.find(netId); it != dots.end()) {
    if (ui::Image* img = it->second.Get()) world().Destroy(&img->gameObject());
    dots.erase(it);
  }
  if (auto it = trackedObjects.find(netId); it != trackedObjects.end()) {
    // Has to come before the erase, which would take away the handle it compares.
    if (localPlayer && it->second.Get() == localPlayer.Get()) localPlayer = {};
    trackedObjects.erase(it);
  }
  // With the caches cleared, the same netId is examined afresh if it turns up again.
  kindCache.erase(netId);
  refsCache.erase(netId);
}

// --- dots ---

void MinimapController::UpdateDots() {
  // Rebuilt on each update and filled only with mates whose dot is shown, so UpdateMateDots knows
  // whom it need not draw.
  visibleMateAccounts.clear();
  const float sight = LookoutVision::LocalVisibleDistanceIn(world());
  net::NetworkClient& client = net::NetworkClient::For(world());
  std::vector<uint32_t> remove;
  for (auto& [netId, h] : trackedObjects) {
    net::NetworkIdentity* obj = h.Get();
    if (!obj) {
      // An empty handle gets a second chance through the client, in case the id is spawned again
      // under a new identity.
      obj = client.FindSpawned(netId);
      if (obj) h = obj;
    }
    auto dotIt = dots.find(netId);
    ui::Image* dot = dotIt == dots.end() ? nullptr : dotIt->second.Get();
    if (!dot || !obj || GetObjectKind(*obj) == ObjectKind::None || IsDeadOrInvalid(*obj) ||
        IsInvisible(*obj->Owner())) {
      // Erasing is put off until after the loop, which is still walking trackedObjects.
      remove.push_back(netId);
      continue;
    }
    const ObjectKind kind = GetObjectKind(*obj);
    const Vec3 p = obj->Owner()->transform().position();
    RectTransform::Of(&dot->gameObject())->anchoredPosition = WorldToMinimapLocal(p);
    net::NetworkIdentity* local = localPlayer.Get();
    const bool isLocal = local && obj == local;
    ComponentRefs& refs = GetRefs(*obj);
    const bool mate = kind == ObjectKind::Player && !isLocal && refs.profile && SocialNet::IsGroupMate(refs.profile->accountId);
    // Without a local ship the offset becomes zero, and IsDotShown then shows the dot anyway.
    const Vec3 o = local ? local->Owner()->transform().position() : p;
    const bool show = IsDotShown(kind, isLocal, local != nullptr, mate, {p.x - o.x, p.y - o.y}, sight);
    // Out of sight only hides the dot. The object stays tracked, so the dot comes back without
    // being made anew.
    if (dot->gameObject().activeSelf() != show) dot->gameObject().SetActive(show);
    if (!show) continue;
    switch (kind) {
      case ObjectKind::Npc:
      case ObjectKind::Tower: dot->color = npcColor; break;
      case ObjectKind::Glitter: dot->color = glitterColor; break;
      default:
        if (isLocal) dot->color = localPlayerColor;
        else if (mate) {
          dot->color = groupMateColor;
          visibleMateAccounts.insert(refs.profile->accountId);
        } else dot->color = enemyPlayerColor;
    }
  }
  for (uint32_t id : remove) RemoveDot(id);
}

void MinimapController::ClearMateDots() {
  for (auto& [id, h] : mateDots)
    if (ui::Image* img = h.Get()) world().Destroy(&img->gameObject());
  mateDots.clear();
}

// Draws the group mates who have no shown dot of their own, from the positions SocialNet holds.
// Once those are no longer fresh, the dots are removed rather than left at old places.
void MinimapController::UpdateMateDots() {
  if (!SocialNet::HasFreshMatePositions() || !playerDotPrefab) {
    if (!mateDots.empty()) ClearMateDots();
    return;
  }
  const auto& list = SocialNet::MatePositions();
  // Ids and positions are parallel lists; taking the shorter length keeps both indexes valid.
  const size_t n = std::min(list.ids.size(), list.positions.size());
  auto listed = [&](int32_t id) {
    for (size_t i = 0; i < n; ++i)
      if (list.ids[i] == id) return true;
    return false;
  };
  for (auto it = mateDots.begin(); it != mateDots.end();) {
    // A mate who left the list or now has a shown ship dot loses this one; otherwise the same mate
    // would appear twice.
    if (!listed(it->first) || visibleMateAccounts.count(it->first)) {
      if (ui::Image* img = it->second.Get()) world().Destroy(&img->gameObject());
      it = mateDots.erase(it);
    } else {
      ++it;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const int32_t id = list.ids[i];
    if (visibleMateAccounts.count(id)) continue;
    // A new id gets an empty entry here, which leads to a new dot just as a destroyed one does. An
    // id listed twice shares one dot, and its last position wins.
    ui::Image* dot = mateDots[id].Get();
    if (!dot) {
      dot = MakeDot(playerDotPrefab.Get(), "GroupMateDot_" + std::to_string(id));
      mateDots[id] = dot;
    }
    dot->color = groupMateColor;
    RectTransform::Of(&dot->gameObject())->anchoredPosition = WorldToMinimapLocal(list.positions[i]);
  }
}

void MinimapController::ClearAllDots() {
  for (auto& [id, h] : dots)
    if (ui::Image* img = h.Get()) world().Destroy(&img->gameObject());
  dots.clear();
  ClearMateDots();
  trackedObjects.clear();
  kindCache.clear();
  refsCache.clear();
  localPlayer = {};
}

// --- camera rectangle ---

void MinimapController::EnsureViewRectOutline() {
  RectTransform* rect = viewRect.Get();
  if (!rect) return;
  if (!viewRectLines[0]) {
    // Full transparency hides the rectangle's own fill, so the chart shows through inside the
    // outline.
    if (auto* own = rect->gameObject().GetComponent<ui::Image>()) own->color = {1, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
      const std::string name = "ViewRectLine" + std::to_string(i);
      // Lines already present under the same name are reused, so no second set is made.
      engine::GameObject* line = rect->gameObject().FindChild(name);
      if (!line) line = ui::CreateUiObject(world(), name, &rect->gameObject());
      auto* img = line->GetComponent<ui::Image>();
      if (!img) img = line->AddComponent<ui::Image>();
      img->color = viewRectColor;
      img->raycastTarget = false;
      viewRectLines[i] = RectTransform::Of(line);
    }
    // No real scale is negative, so this forces the layout below to run for new lines.
    viewRectLineScale = -1;
  }
  ui::Canvas* canvas = rect->gameObject().GetComponentInParent<ui::Canvas>();
  ui::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  const float scale = root ? root->scaleFactor() : 1.0f;
  // The tolerance grows with the scales compared, so rounding noise does not trigger a new layout;
  // the tiny second term keeps it above zero when both are zero.
  const float tol = std::max(1e-6f * std::max(std::fabs(scale), std::fabs(viewRectLineScale)),
                             8 * std::numeric_limits<float>::denorm_min());
  if (std::fabs(scale - viewRectLineScale) <= tol) return;
  viewRectLineScale = scale;
  // Keeps a line at least one screen pixel thick: with a thickness of 1 and a scale of 0.5, it
  // becomes 1 / 0.5 = 2 units. The inner limit avoids a division by zero.
  const float t = std::max(viewRectThickness, 1 / std::max(scale, 0.0001f));
  struct Edge {
    Vec2 min, max, pivot, size;
  };
  // Bottom, top, left and right. Each line is anchored along its whole side and adds 0 to that
  // length, so it follows the rectangle's size without a new layout; only the thickness is fixed.
  const Edge edges[4] = {{{0, 0}, {1, 0}, {0.5f, 0}, {0, t}},
                         {{0, 1}, {1, 1}, {0.5f, 1}, {0, t}},
                         {{0, 0}, {0, 1}, {0, 0.5f}, {t, 0}},
                         {{1, 0}, {1, 1}, {1, 0.5f}, {t, 0}}};
  for (int i = 0; i < 4; ++i) {
    RectTransform* line = viewRectLines[i].Get();
    if (!line) continue;
    line->anchorMin = edges[i].min;
    line->anchorMax = edges[i].max;
    line->pivot = edges[i].pivot;
    line->anchoredPosition = {0, 0};
    line->sizeDelta = edges[i].size;
  }
}

void MinimapController::UpdateViewRectFromCamera() {
  RectTransform* rect = viewRect.Get();
  OnlineSeaMap* sea = OnlineSeaMap::Instance();
  render::Camera* cam = Camera();
  if (!rect || !sea || !cam) return;
  const MapBox b = ChartBounds();
  const Vec3 size = b.size();
  // The size must be set first, because ClampViewRect below reads it from the rectangle.
  rect->sizeDelta = ViewRectSize(cam->orthographicSize, cam->aspect(), {size.x, size.y}, ChartSize(minimapContent));
  EnsureViewRectOutline();
  rect->anchoredPosition = ClampViewRect(WorldToMinimapLocal(cam->transform().position()));
}

// Centres the camera on the point under the pointer, limited so that the view rectangle stays on
// the chart. The chart's window follows the ship and not the camera, so it does not slide away
// under a drag.
void MinimapController::MoveCameraByMinimapPointer(const ui::PointerEventData& e) {
  render::Camera* cam = Camera();
  if (!OnlineSeaMap::Instance() || !cam || !minimapContent) return;
  auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(minimapContent.Get(), e.position,
                                                                            e.pressEventCamera());
  if (!local) return;
  const Vec2 clamped = ClampViewRect(*local);
  // Moves the rectangle at once instead of waiting for the next Tick.
  if (RectTransform* rect = viewRect.Get()) rect->anchoredPosition = clamped;
  const Vec3 target = MinimapLocalToWorld(clamped);
  const Vec3 p = cam->transform().position();
  // The target carries z = 0, so the camera's own depth is kept.
  cam->transform().SetPosition({target.x, target.y, p.z});
  // While following stays on, the controller could pull the camera back to the ship.
  if (auto* follow = cam->gameObject().GetComponent<SeaCameraController>()) follow->followPlayer = false;
}

// --- texts and picture ---

void MinimapController::UpdateMapCodeText() {
  ui::Text* text = mapCodeText.Get();
  if (!text) return;
  net::NetworkIdentity* local = localPlayer.Get();
  MapLocationOnline* loc = local ? local->Owner()->GetComponent<MapLocationOnline>() : nullptr;
  if (!loc) {
    // A placeholder until the local ship and its map location are known.
    text->text = "1/1";
    return;
  }
  const int n = loc->mapNumber, l = loc->mapLayer;
  if (SafeHavens::IsHaven(n)) {
    auto* loc10n = LocalizationManager::Instance();
    text->text = loc10n ? loc10n->Get("SAFEHAVEN_SHORT", "Liman") : "Liman";
  } else {
    text->text = MapRulesOnline::DisplayCode(n, l);
  }
}

void MinimapController::UpdateCoordText() {
  net::NetworkIdentity* local = localPlayer.Get();
  // After ClearAllDots, or once the old ship is inactive, the local player is taken from the
  // client again without waiting for a scan.
  if (!local || !local->Owner()->activeInHierarchy())
    if (auto* mine = net::NetworkClient::For(world()).localPlayer()) {
      localPlayer = mine;
      local = mine;
    }
  OnlineSeaMap* sea = OnlineSeaMap::Instance();
  if (!local || !sea) return;
  const std::string coord = sea->GetCoordText(local->Owner()->transform().position());
  // The text is split at its first slash: "12/AB" puts "12" in one label and "AB" in the other.
  // Without a slash both labels keep their last value.
  const size_t slash = coord.find('/');
  if (slash == std::string::npos) return;
  if (auto* t = coordNumberText.Get()) t->text = coord.substr(0, slash);
  if (auto* t = coordLettersText.Get()) t->text = coord.substr(slash + 1);
}

// Works in two steps: on a map change it draws a picture of the whole map once, and afterwards
// only cuts out the window that ChartBounds gives, which is far cheaper than drawing again.
void MinimapController::UpdateMinimapBackground() {
  net::NetworkIdentity* local = localPlayer.Get();
  ui::Image* bg = minimapBackground.Get();
  MapDatabaseOnline* maps = MapDatabaseOnline::Instance();
  MapLocationOnline* loc = local ? local->Owner()->GetComponent<MapLocationOnline>() : nullptr;
  if (!bg || !maps || !loc) return;
  const int n = loc->mapNumber, l = loc->mapLayer;
  if (n != lastMapNumber || l != lastMapLayer) {
    const MapDefinition* def = maps->GetMap(n, l);
    std::shared_ptr<render::Sprite> picture;
    if (def && !def->MinimapOrSea().empty()) picture = render::PixelSprite::LoadPicture(def->MinimapOrSea());
    if (!picture) {
      // Warns once for the map, not on every run. lastMapNumber and lastMapLayer stay as they
      // were, so the next run tries again and the old picture remains meanwhile.
      if (warnedMapNumber == n && warnedMapLayer == l) return;
      warnedMapNumber = n;
      warnedMapLayer = l;
      engine::Log::Warning(
          "[MinimapController] Harita {0}/{1} için MapDatabaseOnline'da kayıt bulunamadı ya da Sea Sprite alanı boş — "
          "minimap arka planı güncellenmedi.",
          n, l);
      return;
    }
    lastMapNumber = n;
    lastMapLayer = l;
    // The map's water picture with its islands drawn over it from the map's own land.
    OnlineSeaMap* sea = OnlineSeaMap::Instance();
    chartPicture.reset();
    if (sea) {
      chartPictureBounds = sea->MapBounds();
      // Land comes from WorldBlocker at the time of this call and is not read again until the map
      // changes.
      chartPicture = DrawChart(chartPictureBounds, chartTexelsPerUnit, picture->texture().get());
    }
    bg->sprite = chartPicture ? render::Sprite::Whole(chartPicture) : std::move(picture);
    // Records the whole map as shown, so the comparison below sees a zoomed window as different
    // and cuts it out in this same run.
    chartShown = chartPictureBounds;
  }
  if (!chartPicture) return;
  // The background shows the part of the picture the chart shows, moved on by whole texels.
  const MapBox window = ChartBounds();
  // The size of one texel in world units: at 2 texels per unit it is 0.5, so a window that moved
  // by 0.3 keeps its sprite. The limit guards the division against zero.
  const float texel = 1.0f / std::max(0.01f, chartTexelsPerUnit);
  if (std::abs(window.center.x - chartShown.center.x) < texel && std::abs(window.center.y - chartShown.center.y) < texel &&
      std::abs(window.extents.x - chartShown.extents.x) < texel && bg->sprite && bg->sprite->texture() == chartPicture)
    return;
  chartShown = window;
  const Vec3 lo = chartPictureBounds.min(), size = chartPictureBounds.size();
  // Uses the picture's real size, since DrawChart may have rounded or capped it. With 800 texels
  // for 400 units the factor is 2, so a window that starts 100 units in and is 100 wide is cut
  // from texel 200 with a width of 200.
  const float sx = size.x > 0 ? static_cast<float>(chartPicture->width()) / size.x : 0;
  const float sy = size.y > 0 ? static_cast<float>(chartPicture->height()) / size.y : 0;
  const Vec3 wlo = window.min(), wsize = window.size();
  bg->sprite = render::Sprite::Create(chartPicture, {(wlo.x - lo.x) * sx, (wlo.y - lo.y) * sy, wsize.x * sx, wsize.y * sy});
}

// --- drag handle ---

void MinimapDragHandle::OnPointerDown(ui::PointerEventData& e) {
  // A press alone already moves the camera; OnDrag then repeats the same step for each move.
  if (auto* c = minimapController.Get()) c->MoveCameraByMinimapPointer(e);
}

void MinimapDragHandle::OnDrag(ui::PointerEventData& e) {
  if (auto* c = minimapController.Get()) c->MoveCameraByMinimapPointer(e);
}

}  // namespace tdw

// --- the HUD's panel ---

namespace tdw {

namespace {

// A template is never shown itself: it stays inactive, and MakeDot reads its sprite and colour.
ui::Image* DotTemplate(engine::World& w, const char* name, engine::GameObject* parent, render::Color color) {
  engine::GameObject* go = ui::CreateUiObject(w, name, parent);
  auto* img = go->AddComponent<ui::Image>();
  img->sprite = render::PixelSprite::LoadPicture("MinimapUI/minimap_dot");
  img->color = color;
  img->raycastTarget = false;
  go->SetActive(false);
  return img;
}

ui::Text* Label(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size,
                float fontSize) {
  engine::GameObject* go = ui::CreateUiObject(w, name, parent);
  RectTransform::Of(go)->Place({0.5f, 0.5f}, pos, size);
  auto* t = go->AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->color = render::Color::FromBytes(255, 240, 200);
  t->outlineWidth = 1.5f;
  t->outlineColor = render::Color::FromBytes(20, 12, 6);
  t->enableWordWrapping = false;
  t->raycastTarget = false;
  return t;
}

}  // namespace

// The panel under the top-right corner: the chart with its picture, the camera rectangle and
// the dot templates, the map code, the side buttons and the coordinate texts.
void BuildMinimap(engine::World& w) {
  engine::World::Scope scope(w);
  engine::GameObject* hud = GameSceneHud(w);
  // One minimap per world: a second call, or a world without a HUD, changes nothing.
  if (!hud || w.FindObjectOfType<MinimapController>(true)) return;
  engine::GameObject* panel = ui::CreateUiObject(w, "MinimapPanel", hud);
  RectTransform::Of(panel)->Place({1, 1}, {-170, -200}, {MinimapSkin::PanelW, MinimapSkin::PanelH});
  panel->AddComponent<ui::Image>()->color = {0, 0, 0, 0.4f};

  engine::GameObject* content = ui::CreateUiObject(w, "MinimapContent", panel);
  RectTransform::Of(content)->Place({0.5f, 0.5f}, MinimapSkin::MapWindowPos, MinimapSkin::MapWindowSize);
  auto* background = content->AddComponent<ui::Image>();
  background->color = render::Color::White();
  auto* drag = content->AddComponent<MinimapDragHandle>();

  engine::GameObject* view = ui::CreateUiObject(w, "ViewRect", content);
  RectTransform::Of(view)->Place({0.5f, 0.5f}, {0, 0}, {30, 20});
  // The rectangle lies on the chart, so it must let the pointer through to the MinimapDragHandle
  // beneath.
  view->AddComponent<ui::Image>()->raycastTarget = false;

  engine::GameObject* templates = ui::CreateUiObject(w, "DotTemplates", panel);
  // The templates are white because UpdateDots and UpdateMateDots set the colour of each dot they
  // show.
  ui::Image* own = DotTemplate(w, "PlayerDot", templates, render::Color::White());
  ui::Image* enemy = DotTemplate(w, "EnemyDot", templates, render::Color::White());
  ui::Image* npc = DotTemplate(w, "NpcDot", templates, render::Color::White());

  ui::Text* code = Label(w, "MapCodeText", panel, MinimapSkin::MapCodePos, {140, 26}, 16);
  auto sideButton = [&](const char* name) {
    engine::GameObject* go = ui::CreateUiObject(w, name, panel);
    RectTransform::Of(go)->Place({0.5f, 0.5f}, {0, 0}, MinimapSkin::SideButtonSize);
    auto* img = go->AddComponent<ui::Image>();
    auto* b = go->AddComponent<ui::Button>();
    b->targetGraphic = img;
    return b;
  };
  sideButton("SpyButton");
  ui::Button* mapButton = sideButton("MapButton");
  // The world map is looked up at each click, so it may be built after this panel. The listener
  // holds w by reference, so the world has to outlive the button.
  mapButton->onClick.AddListener([&w] {
    if (auto* map = w.FindObjectOfType<WorldMapUI>(true)) map->ToggleMap();
  });
  ui::Text* number = Label(w, "CoordNumberText", panel, {-40, -100}, {60, 22}, 15);
  ui::Text* letters = Label(w, "CoordLettersText", panel, {30, -100}, {60, 22}, 15);

  panel->SetActive(false);  // the controller wakes with its objects in place
  auto* c = panel->AddComponent<MinimapController>();
  // Awake starts from this handle to find the panel it skins, so it must be set before the panel
  // is switched on.
  c->minimapContent = RectTransform::Of(content);
  c->viewRect = RectTransform::Of(view);
  // A part of the map around the ship, large enough for the lookout's sight, where ships a few
  // units apart keep dots of their own.
  c->chartZoom = 4;
  c->mapCodeText = code;
  c->playerDotPrefab = own;
  c->enemyDotPrefab = enemy;
  c->npcDotPrefab = npc;
  c->coordNumberText = number;
  c->coordLettersText = letters;
  c->minimapBackground = background;
  // Links back so that presses on the chart reach the controller; without it the handle ignores
  // them.
  drag->minimapController = c;
  panel->SetActive(true);
}

}  // namespace tdw
