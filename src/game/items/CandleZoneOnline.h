#pragma once
// A lit candle on the sea: for a limited time it marks an elliptic zone on its map, and ships
// inside gain extra experience from computer ships. Overlapping candles raise the bonus a
// little, up to a cap. The server removes the candle when its time is up; the owner's client
// shows the candle slot with the current bonus while its ship is inside a zone.
//
// The zone's size comes from the template: the drawn ring's half-extents in world units
// (the headless server has no sprite bounds, so the zone test reads them and clients draw
// the ring at that size) times the ring's world scale and `areaScale`.
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

class MapLocationOnline;

class CandleZoneOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(CandleZoneOnline);

 public:
  static constexpr const char* kPrefabName = "Candle";
  static constexpr const char* kTemplateFile = "Items/candle_zone.json";
  static constexpr double UiRefreshSeconds = 0.25;
  static constexpr float MinDurationSeconds = 1;

  // --- tuning (the template may set others) ---
  float basePercent = 15;
  float perExtraCandlePercent = 1;
  float maxPercent = 20;
  engine::Handle<engine::GameObject> ringRoot;         // the drawn ring; the candle itself when not set
  engine::Vec2 ringHalfExtents{0, 0};                   // the drawn ring's half-size in world units
  std::string ringSprite;                               // the ring's picture, drawn by the client's view
  float areaScale = 0.85f;
  std::string buffIcon;

  // --- synchronised (the only field) ---
  SyncVar<double> expireTime{this, 0.0};

  // The live zones of this world, in the order they started (server and clients alike).
  struct Registry {
    std::vector<engine::Handle<CandleZoneOnline>> active;
    double nextUiRefresh = 0;
  };

  // Server: the candle goes out after the larger of 1 s and the duration.
  void ServerInit(float durationSeconds);
  // The border belongs to the zone.
  bool Contains(engine::Vec2 point) const;
  bool OnMap(int mapNumber, int mapLayer) const;
  bool Expired(double now) const { return expireTime > 0 && now >= expireTime; }

  // The bonus in per cent at a point: min(max, base + perExtra × (n − 1)) over the n live
  // zones covering it, the first met supplying the values and the icon; 0 with no icon.
  static float GetBonusPercent(int mapNumber, int mapLayer, engine::Vec2 position, std::string* icon = nullptr);
  // Experience from computer ships raised by the zones covering the player (server).
  static int ApplyXpBonus(const engine::GameObject* player, int xp);
  // The owner's candle slot, at most four times a second for all candles together (client).
  static void ClientRefreshBuffIcon();
  static size_t ActiveCount();

  // The candle's state as its template holds it: the object, its network identity, map
  // location and zone, and the ring's object; the template's view draws the ring.
  static engine::GameObject* MakeTemplate(engine::World& world);

 protected:
  void Awake() override;
  void Update() override;
  void OnStartServer() override;
  void OnStopServer() override;
  void OnStartClient() override;
  void OnStopClient() override;

 private:
  void Register();
  void Unregister();
  engine::Handle<MapLocationOnline> mapLocation_;
};

}  // namespace tdw
