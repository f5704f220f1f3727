#pragma once
// The HUD's minimap: the current map's picture with a dot for every ship, computer ship,
// tower and glitter pick-up the client knows on that map (nearby ones only, except the own
// ship, towers and group mates), dots for group mates the client cannot see, the outline of
// what the sea camera shows, the map's short name and the ship's grid coordinate. Pressing
// or dragging on the chart moves the sea camera there. Client only; new objects are looked
// for every 0.35 s and the dots follow 15 times a second, on unscaled time.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/MapBox.h"
#include "render/Color.h"
#include "render/Texture.h"
#include "ui/EventSystem.h"

namespace tdw::render {
class Camera;
}
namespace tdw::net {
class NetworkIdentity;
}
namespace tdw::ui {
class Image;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class TowerHitPoints;
class MapLocationOnline;
class NpcIdentityOnline;
class PlayerShipProfileOnline;
class PlayerStatsOnline;

class MinimapController : public engine::Component {
 public:
  enum class ObjectKind : int32_t { None = 0, Player = 1, Npc = 2, Glitter = 3, Tower = 4 };
  struct ComponentRefs {
    engine::Handle<MapLocationOnline> mapLoc;
    engine::Handle<PlayerStatsOnline> stats;
    engine::Handle<NpcIdentityOnline> npc;
    engine::Handle<TowerHitPoints> tower;
    engine::Handle<PlayerShipProfileOnline> profile;
  };
  static constexpr float DotUpdateInterval = 1.0f / 15;
  static constexpr float MinViewRectSize = 12;

  // --- scene ---
  engine::Handle<ui::RectTransform> minimapContent;
  engine::Handle<ui::RectTransform> viewRect;
  render::Camera* mainCamera = nullptr;  // the sea camera; looked up again when gone
  engine::Handle<ui::Text> mapCodeText;
  engine::Handle<ui::Image> playerDotPrefab, enemyDotPrefab, npcDotPrefab;
  engine::Vec2 dotSize{7, 7};
  render::Color localPlayerColor{0, 1, 0, 1};
  render::Color enemyPlayerColor{1, 0, 0, 1};
  render::Color npcColor{1, 0.55f, 0, 1};
  render::Color glitterColor{1, 0.9216f, 0.0157f, 1};
  render::Color groupMateColor{0.25f, 0.62f, 1, 1};
  float objectScanInterval = 0.35f;
  engine::Handle<ui::Text> coordNumberText, coordLettersText;
  engine::Handle<ui::Image> minimapBackground;
  render::Color viewRectColor{1, 1, 1, 0.95f};
  float viewRectThickness = 1.5f;
  // How many times the chart magnifies the map: at 1 the whole map fills it; above 1 it shows
  // a square part of the map of 1/chartZoom of its size around the own ship (kept inside the
  // map), so that ships a few units apart get dots of their own.
  float chartZoom = 1;
  // Texels per world unit of the chart picture drawn from the map's islands.
  float chartTexelsPerUnit = 3;

  // --- state ---
  std::map<uint32_t, engine::Handle<ui::Image>> dots;
  std::map<uint32_t, engine::Handle<net::NetworkIdentity>> trackedObjects;
  engine::Handle<net::NetworkIdentity> localPlayer;
  float scanTimer = 0;
  std::map<int32_t, engine::Handle<ui::Image>> mateDots;
  std::set<int32_t> visibleMateAccounts;
  int32_t lastMapNumber = -1, lastMapLayer = -1;
  int32_t warnedMapNumber = -1, warnedMapLayer = -1;
  float dotTimer = DotUpdateInterval;
  std::map<uint32_t, ObjectKind> kindCache;
  std::map<uint32_t, ComponentRefs> refsCache;
  std::array<engine::Handle<ui::RectTransform>, 4> viewRectLines;
  std::shared_ptr<render::Texture> chartPicture;  // of lastMapNumber/lastMapLayer
  MapBox chartPictureBounds;
  MapBox chartShown;  // the window whose part of the picture the background shows
  float viewRectLineScale = -1;

  void MoveCameraByMinimapPointer(const ui::PointerEventData& e);
  // The part of the current map the chart shows (the whole map at zoom 1).
  MapBox ChartBounds() const;
  static MapBox ChartWindow(const MapBox& map, float zoom, engine::Vec2 around);
  // The chart picture of a map: the water picture (tiled, or a plain sea colour without one)
  // with every blocked point of the map painted as land with a dark shore.
  static std::shared_ptr<render::Texture> DrawChart(const MapBox& map, float texelsPerUnit,
                                                    const render::Texture* water);
  engine::Vec2 WorldToMinimapLocal(engine::Vec3 world) const;
  engine::Vec3 MinimapLocalToWorld(engine::Vec2 local) const;
  engine::Vec2 ClampViewRect(engine::Vec2 local) const;
  // The chart mapping of a map rectangle onto a chart of `size`, without engine state.
  static engine::Vec2 WorldToChart(engine::Vec3 world, engine::Vec3 mapMin, engine::Vec3 mapMax, engine::Vec2 size);
  static engine::Vec3 ChartToWorld(engine::Vec2 local, engine::Vec3 mapMin, engine::Vec3 mapMax, engine::Vec2 size);
  // Whether a tracked object's dot shows: towers, the own ship and group mates always, and
  // everything while no local ship is known; the rest up to the visible distance, inclusive.
  static bool IsDotShown(ObjectKind kind, bool isLocalShip, bool hasLocalShip, bool groupMate, engine::Vec2 fromLocalShip,
                         float visibleDistance);
  // The camera rectangle's size on the chart.
  static engine::Vec2 ViewRectSize(float orthographicSize, float aspect, engine::Vec2 mapSize, engine::Vec2 chartSize);

  ObjectKind GetObjectKind(net::NetworkIdentity& obj);
  static ObjectKind ResolveKind(const engine::GameObject& obj);
  bool IsDeadOrInvalid(net::NetworkIdentity& obj);
  ui::Image* GetPrefabFor(ObjectKind kind, bool isLocal) const;
  ComponentRefs& GetRefs(net::NetworkIdentity& obj);

  void ScanNetworkObjects();
  void CleanupInvalidDots();
  void UpdateDots();
  void UpdateMateDots();
  void UpdateViewRectFromCamera();
  void UpdateCoordText();
  void UpdateMapCodeText();
  void UpdateMinimapBackground();
  void RemoveDot(uint32_t netId);
  void ClearMateDots();
  void ClearAllDots();
  void EnsureViewRectOutline();
  // One frame's cycle (run after the frame's updates).
  void Tick(float unscaledDelta);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  render::Camera* Camera();
  ui::Image* MakeDot(ui::Image* prefab, const std::string& name);
  static bool IsInvisible(const engine::GameObject& obj);
  bool disabledAsDedicated_ = false;
};

// Hands presses and drags on the chart to the controller.
class MinimapDragHandle : public engine::Component, public ui::IPointerDownHandler, public ui::IDragHandler {
 public:
  engine::Handle<MinimapController> minimapController;
  void OnPointerDown(ui::PointerEventData& e) override;
  void OnDrag(ui::PointerEventData& e) override;
};

// Builds the minimap panel into the game scene's HUD (nothing without one). Idempotent.
void BuildMinimap(engine::World& world);

}  // namespace tdw
