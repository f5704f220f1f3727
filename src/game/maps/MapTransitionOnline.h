#pragma once
// Carries a player ship from its map to the neighbouring one at an edge, or into a safe
// haven after a 10-second entry countdown that damage, attacking or moving cancels. The
// server repeats every test on its own position of the ship; calls to the owning client
// drive the jump on its side and show the countdown and the refusals.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/MapBox.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class MapLocationOnline;
class ShipMovement;

// On the ship: the client's view of it, which hides its sprites for a jump and shows them
// again when the jump is over.
class MapJumpShipView {
 public:
  virtual void ShowShipForJump(bool on) = 0;

 protected:
  ~MapJumpShipView() = default;
};

class MapTransitionOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(MapTransitionOnline);

 public:
  MapTransitionOnline() { syncInterval = 0; }

  float edgeMargin = 1.2f;
  float teleportPadding = 2.0f;

  static constexpr double MapChangeCooldownSeconds = 1;
  static constexpr float HavenEdgeSlack = 0.8f;
  static constexpr float HavenMoveTolerance = 0.3f;
  static constexpr const char* HavenCancelMovingKey = "SAFEHAVEN_CANCEL_MOVING";
  // The refusal of a frozen, dizzy, smoked or doomed ship, with its Turkish fallback.
  static constexpr const char* HeldShipDeniedKey = "MAP_TRANSITION_SHIP_HELD";
  static constexpr const char* HeldShipDeniedText =
      "Gemin donmuşken, sersemlemişken, duman içindeyken ya da batmak üzereyken harita değiştiremezsin!";
  static constexpr float MapSyncWaitSeconds = 1;
  static constexpr float MapSyncArrivedDistance = 1;
  static constexpr int ForcePositionFrameCount = 5;

  // Edge flags of a point in a rectangle, in the order that decides: right, left, top, bottom.
  struct Edges {
    bool right = false, left = false, top = false, bottom = false;
    bool Any() const { return right || left || top || bottom; }
    // The grid step of the first flag that holds; false when none does.
    bool Direction(int& dCol, int& dRow) const;
  };
  static Edges EdgeFlags(const MapBox& rect, engine::Vec2 p, float margin);
  // Where a ship crossing from oldRect at p lands in newRect.
  static engine::Vec2 LandingPoint(const MapBox& oldRect, const MapBox& newRect, engine::Vec2 p, int dCol, int dRow,
                                   float padding);

  // --- server ---
  // Only the owner may ask; the request has no arguments to check.
  TDW_COMMAND(CmdChangeMap)() { ServerTryChangeMap(0); }
  // The cancel of the countdown panel: ends a pending haven entry of this ship.
  TDW_COMMAND(CmdCancelHavenEntry)() { ServerCancelHavenEntry(""); }

  void ServerTryChangeMap(int requiredTarget);
  void ServerStartHavenEntry(int target);
  void ServerTickHavenEntry();
  bool ServerAtHavenEdge() const;
  void ServerCancelHavenEntry(const std::string& reasonKey);
  bool ServerHavenEntryPending() const { return havenPending; }
  engine::Routine ForcePositionFrames(engine::Vec3 pos, int frames);

  // --- calls to the owning client ---
  TDW_TARGET_RPC(TargetHavenEntryShow)(net::NetworkConnection* target, int32_t seconds);
  TDW_TARGET_RPC(TargetHavenEntryUpdate)(net::NetworkConnection* target, int32_t seconds);
  TDW_TARGET_RPC(TargetHavenEntryHide)(net::NetworkConnection* target);
  TDW_TARGET_RPC(TargetHavenEntryCancelled)(net::NetworkConnection* target, std::string reasonKey);
  TDW_TARGET_RPC(TargetBeginMapTransition)(net::NetworkConnection* target);
  TDW_TARGET_RPC(TargetShowMapChanged)(net::NetworkConnection* target, std::string mapCode, bool pvp);
  TDW_TARGET_RPC(TargetMapChangeDenied)(net::NetworkConnection* target);
  TDW_TARGET_RPC(TargetMapChangeDeniedCombat)(net::NetworkConnection* target);
  TDW_TARGET_RPC(TargetMapChangeDeniedHeld)(net::NetworkConnection* target);

  // --- client ---
  void ClientClickChangeMap();
  // Shows the map-change button while the own ship is at an edge it may cross, and the
  // edge notices once each time the state changes.
  void CheckClientEdgeButton();
  void EnforceMapBoundary();
  bool IsLocalPlayerInActiveCombat() const;
  bool MapTransitionSynced(const std::string& mapCode) const;
  int ClientHavenCountdown = -1;
  std::string ClientHavenLastCancel;
  // Notices shown to the player, in order (also handed to the notice panel when one exists).
  std::vector<std::string> clientNotices;
  // Set while the client waits for the ship's new position after a jump.
  bool clientInTransition = false;
  int clientMapChangesFinished = 0;

  // --- server state ---
  double serverNextChangeAllowed = 0;
  engine::Vec2 havenStartPos;
  bool havenPending = false;
  int havenTarget = 0;
  int havenFromNumber = 0, havenFromLayer = 0;
  double havenStartedAt = 0, havenEndsAt = 0;
  int havenLastSecondSent = 0;

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool CurrentRect(MapBox& rect) const;
  void Notice(const std::string& text);
  // Has the ship's view switch its sprites off for a jump and back on (an invisible ship stays
  // hidden to all but its owner).
  void ShowShipSprites(bool on);
  engine::Routine FinishMapTransitionWhenSynced(std::string mapCode);
  // For a while after a jump, asks the sea camera back whenever it is far from the ship.
  engine::Routine SnapCameraAfterLongJump();
  static constexpr double SnapCameraSeconds = 1.5;
  static constexpr float SnapCameraDistance = 25;
  double ServerNow() const;

  MapLocationOnline* mapLocation_ = nullptr;
  ShipMovement* movement_ = nullptr;
  float clientCooldownUntil_ = 0;
  // The map the owning client last saw the ship on (number, layer; 0/0 before the first).
  int shownMapNumber_ = 0, shownMapLayer_ = 0;
  std::string lastEdgeBlockMessage_;
  engine::Vec2 transitionFromServerPos_;
  uint64_t finishTransitionRoutine_ = 0;
  uint64_t snapCameraRoutine_ = 0;
};

}  // namespace tdw
