/*
 * Moves a ship from the edge of its map to the neighbouring one, with the server deciding and the
 * owning client showing it. ServerTryChangeMap checks edge, neighbour, level and combat, then
 * either starts a haven countdown or sets the new map and position. Update ticks that countdown,
 * which ends by calling ServerTryChangeMap again with the haven as required target. On the client
 * the ship is hidden when the jump begins, and a routine waits for the new map and position before
 * showing it again.
 */
#include "game/maps/MapTransitionOnline.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/common/ServerAuditLog.h"
#include "game/combat/view/ShipExplosionEffect.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/combat/view/ShipHitEffect.h"
#include "game/common/ChannelCountdown.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/MapViewEvents.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/SafeHavens.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/WorldBlocker.h"
#include "render/SpriteRenderer.h"
#include "util/Text.h"

namespace tdw {

using engine::Vec2;
using engine::Vec3;

namespace {

// One source in combat is enough; a ship without any status source counts as out of combat.
bool InCombat(const engine::Component& c) {
  for (const ShipStatusSource* s : c.gameObject().GetComponents<ShipStatusSource>())
    if (s->ShipInActiveCombat()) return true;
  return false;
}

bool AutoAttacking(const engine::Component& c) {
  for (const ShipStatusSource* s : c.gameObject().GetComponents<ShipStatusSource>())
    if (s->ShipIsAutoAttacking()) return true;
  return false;
}

// The most recent damage wins: ages of 12 and 3 seconds give 3. Without a source, known stays
// false and the huge start value comes back, so a caller has to look at known before using the
// result.
double SecondsSinceLastDamage(const engine::Component& c, bool& known) {
  double best = 1e18;
  known = false;
  for (const ShipStatusSource* s : c.gameObject().GetComponents<ShipStatusSource>()) {
    known = true;
    best = std::min(best, s->ShipSecondsSinceLastDamage());
  }
  return best;
}

}  // namespace

// --- rules ---

bool MapTransitionOnline::Edges::Direction(int& dCol, int& dRow) const {
  dCol = dRow = 0;
  // Horizontal edges go before vertical ones, so a corner never gives a diagonal step: with right
  // and top both set the result is (1, 0). With no flag set both steps stay 0.
  if (right) dCol = 1;
  else if (left) dCol = -1;
  else if (top) dRow = 1;
  else if (bottom) dRow = -1;
  else return false;
  return true;
}

// The limits are inclusive, and a point beyond the rect still counts as being at that edge. With x
// from 0 to 100 and m = 5, x = 95 sets right and x = 5 sets left. The flags are independent, so a
// corner sets two.
MapTransitionOnline::Edges MapTransitionOnline::EdgeFlags(const MapBox& rect, Vec2 p, float m) {
  const Vec3 mn = rect.min();
  const Vec3 mx = rect.max();
  Edges e;
  e.right = p.x >= mx.x - m;
  e.left = p.x <= mn.x + m;
  e.top = p.y >= mx.y - m;
  e.bottom = p.y <= mn.y + m;
  return e;
}

// The ship enters on the side opposite the one it left, pad units inside, and keeps its relative
// place along the edge, so maps of different sizes line up. Leaving to the right at y = 25 of 0 to
// 100, into a map with x 0 to 200 and y 0 to 400 and pad 10, lands at (10, 100).
Vec2 MapTransitionOnline::LandingPoint(const MapBox& o, const MapBox& n, Vec2 p, int dCol, int dRow, float pad) {
  const Vec3 omn = o.min(), omx = o.max(), nmn = n.min(), nmx = n.max();
  auto rel = [](float v, float lo, float hi) {
    // An empty range has no relative place, and dividing by it would give no usable number; the
    // negated test also catches NaN.
    if (!(hi - lo > 0)) return 0.0f;
    return std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f);
  };
  if (dCol != 0) {
    const float t = rel(p.y, omn.y, omx.y);
    const float x = dCol > 0 ? nmn.x + pad : nmx.x - pad;
    return {x, nmn.y + t * (nmx.y - nmn.y)};
  }
  const float t = rel(p.x, omn.x, omx.x);
  const float y = dRow > 0 ? nmn.y + pad : nmx.y - pad;
  return {nmn.x + t * (nmx.x - nmn.x), y};
}

// --- life cycle ---

void MapTransitionOnline::Awake() {
  // Either lookup may find nothing, so the methods below test these pointers; without a mover they
  // use the transform's position.
  mapLocation_ = GetComponent<MapLocationOnline>();
  movement_ = GetComponent<ShipMovement>();
}

void MapTransitionOnline::Update() {
  if (havenPending && isServer()) ServerTickHavenEntry();
  if (isClient() && isOwned()) {
    // On a host the server's own copy is the shown one; it is never clamped by the client.
    if (!isServer()) EnforceMapBoundary();
    CheckClientEdgeButton();
  }
}

// Unscaled, so slowing or pausing the game's time scale does not stretch the cooldown or the haven
// countdown.
double MapTransitionOnline::ServerNow() const { return world().time().unscaledTime; }

// The grid is asked first because it knows the box of this ship's own map; the sea map's bounds
// stand in when the grid or the location component is absent. On false, rect is left as it was.
bool MapTransitionOnline::CurrentRect(MapBox& rect) const {
  if (auto* layout = MapGridLayout::Instance(); layout && mapLocation_) {
    rect = layout->GetMapBounds(mapLocation_->mapNumber, mapLocation_->mapLayer);
    return true;
  }
  if (auto* sea = OnlineSeaMap::Instance()) {
    rect = sea->MapBounds();
    return true;
  }
  return false;
}

// --- server ---

void MapTransitionOnline::ServerTryChangeMap(int requiredTarget) {
  if (!RequireServer(*this, "MapTransitionOnline", "ServerTryChangeMap")) return;
  if (!mapLocation_) return;
  const double now = ServerNow();
  // Calls up to 0.05 s early are let through: a cooldown ending at 20.0 accepts a call from 19.95
  // on.
  if (now < serverNextChangeAllowed - 0.05) return;
  MapGridLayout* layout = MapGridLayout::Instance();
  if (!layout) return;
  // A target of 1 or more marks the call that ends a haven countdown; anything lower is a plain
  // change at whichever edge the ship is on.
  const bool havenCompletion = requiredTarget >= 1;
  // A ship that may not sail may not jump either: the same refusals as the move command.
  // A haven entry that ends so is cancelled aloud, or its countdown would just vanish.
  if (movement_ && movement_->ShipRefusesOrders()) {
    if (auto* conn = connectionToClient()) {
      // A sunk ship has its death panel; any other held ship hears why it stays.
      if (havenCompletion) TargetHavenEntryCancelled(conn, std::string("SAFEHAVEN_CANCEL_MOVED"));
      else if (!movement_->OrderStatus().dead) TargetMapChangeDeniedHeld(conn);
    }
    return;
  }

  const int oldN = mapLocation_->mapNumber;
  const int oldL = mapLocation_->mapLayer;
  const MapBox rect = layout->GetMapBounds(oldN, oldL);
  const Vec2 pos = transform().position().xy();
  // The final haven call uses the same widened strip as ServerAtHavenEdge. With the plain margin,
  // a ship the countdown still accepted could be turned away at the last step.
  const float margin = havenCompletion ? edgeMargin + HavenEdgeSlack : edgeMargin;
  Edges e = EdgeFlags(rect, pos, margin);
  SafeHavens::Def haven;
  if (havenCompletion && SafeHavens::TryGet(requiredTarget, haven)) {
    // A haven lies on one side of its parent map, left for a negative side and right for a
    // positive one. Dropping the other flags keeps a ship near a corner from being sent through
    // the top or bottom edge.
    e.top = e.bottom = false;
    e.left = e.left && haven.side < 0;
    e.right = e.right && haven.side > 0;
  }
  int dCol = 0, dRow = 0;
  int nn = 0, nl = 0;
  // The short circuit keeps the neighbour lookup from running with a zero step, which would mean
  // no edge at all.
  const bool found = e.Direction(dCol, dRow) && layout->TryGetNeighbor(oldN, oldL, dCol, dRow, nn, nl);
  // The neighbour has to be the very haven the countdown was started for, or the entry ends with a
  // message.
  if (havenCompletion && (!found || nn != requiredTarget)) {
    if (connectionToClient()) TargetHavenEntryCancelled(connectionToClient(), std::string("SAFEHAVEN_CANCEL_MOVED"));
    return;
  }
  if (!found) return;
  // A ship without a level component is not held back by level.
  if (auto* level = GetComponent<PlayerLevelOnline>(); level && !level->CanAccessMap(nn)) {
    if (connectionToClient()) TargetMapChangeDenied(connectionToClient());
    return;
  }
  // Only the way from a PvP map to a PvE map is closed in combat. Havens count as PvE, so this
  // also applies to them, both when the countdown would start and when it completes.
  if (!MapRulesOnline::IsPveMap(oldN, oldL) && MapRulesOnline::IsPveMap(nn, nl) && InCombat(*this)) {
    if (connectionToClient()) TargetMapChangeDeniedCombat(connectionToClient());
    return;
  }
  // The first attempt on a haven only starts the countdown. The completing call must get past this
  // branch, otherwise it would start a new countdown instead of entering.
  if (MapRulesOnline::IsSafeHaven(nn) && !havenCompletion) {
    ServerStartHavenEntry(nn);
    return;
  }

  const std::string from = fmt::format("{}/{}", oldN, oldL);
  const std::string to = fmt::format("{}/{}", nn, nl);
  ActivityLog::Event(this, "player.map", fmt::format("Harita değiştirdi: {} → {}", from, to), AuditSeverity::Info,
                     fmt::format(R"({{"from":"{}","to":"{}"}})", from, to), 0);

  Vec2 landing = LandingPoint(rect, layout->GetMapBounds(nn, nl), pos, dCol, dRow, teleportPadding);
  // Never land on an island: the nearest water around the landing point.
  Vec2 water;
  // If no water is found, the computed landing point is kept.
  if (WorldBlocker::TryGetNearestWater(landing, water)) landing = water;

  // Set only once every check has passed, so a refusal or the start of a countdown costs no
  // waiting time.
  serverNextChangeAllowed = now + MapChangeCooldownSeconds;
  // Sent before the map and position change, because its handler records the ship's base position
  // as the starting point that MapTransitionSynced measures arrival from.
  if (connectionToClient()) TargetBeginMapTransition(connectionToClient());
  mapLocation_->ServerSetMap(nn, nl);
  if (movement_) movement_->ServerClearTargetPosition({landing.x, landing.y, 0});
  else transform().SetPosition({landing.x, landing.y, 0});
  // With a mover, the frames below repeat the base position it holds after the placement, not the
  // landing point that was handed to it.
  const Vec3 placed = movement_ ? Vec3{movement_->ServerBasePos().x, movement_->ServerBasePos().y, 0}
                                : Vec3{landing.x, landing.y, 0};
  StartRoutine(ForcePositionFrames(placed, ForcePositionFrameCount));
  // MapCode is read after ServerSetMap, so it names the new map; the client waits until its own
  // code equals this one.
  if (connectionToClient())
    TargetShowMapChanged(connectionToClient(), mapLocation_->MapCode(), !MapRulesOnline::IsPveMap(nn, nl));
}

// Writes the position again on each of the given frames, so that another write to the transform in
// between does not last. It is taken by value since the coroutine outlives the caller's locals.
engine::Routine MapTransitionOnline::ForcePositionFrames(Vec3 pos, int frames) {
  for (int i = 0; i < frames; ++i) {
    transform().SetPosition(pos);
    co_await engine::NextFrame();
  }
}

void MapTransitionOnline::ServerStartHavenEntry(int target) {
  if (!RequireServer(*this, "MapTransitionOnline", "ServerStartHavenEntry")) return;
  // A repeated attempt during a countdown changes nothing, so clicking again neither restarts nor
  // shortens it.
  if (havenPending || !mapLocation_) return;
  // The ship is stopped before its position is noted: drift is measured from that point, and a
  // ship still under way would soon exceed the tolerance.
  if (movement_) movement_->StopNow();
  havenStartPos = movement_ ? movement_->ServerBasePos() : transform().position().xy();
  havenPending = true;
  havenTarget = target;
  // The starting map is kept so that a map change made by other means ends the entry.
  havenFromNumber = mapLocation_->mapNumber;
  havenFromLayer = mapLocation_->mapLayer;
  havenStartedAt = ServerNow();
  havenEndsAt = havenStartedAt + SafeHavens::EntrySeconds;
  // Remembering the number sent with the show call keeps the tick from sending the same second
  // again.
  havenLastSecondSent = static_cast<int>(SafeHavens::EntrySeconds);
  if (connectionToClient()) TargetHavenEntryShow(connectionToClient(), havenLastSecondSent);
}

void MapTransitionOnline::ServerTickHavenEntry() {
  if (!RequireServer(*this, "MapTransitionOnline", "ServerTickHavenEntry")) return;
  if (!havenPending) return;
  // With no client there is nobody to tell, so the entry is dropped without a message.
  if (!mapLocation_ || !connectionToClient()) {
    havenPending = false;
    return;
  }
  const double now = ServerNow();
  bool dead = false;
  for (const ShipStatusSource* s : gameObject().GetComponents<ShipStatusSource>()) dead = dead || s->ShipIsDead();
  if (mapLocation_->mapNumber != havenFromNumber || mapLocation_->mapLayer != havenFromLayer || dead) {
    // The empty key makes the client hide the countdown without a notice.
    ServerCancelHavenEntry("");
    return;
  }
  bool known = false;
  const double since = SecondsSinceLastDamage(*this, known);
  // Only damage younger than the countdown cancels it. Four seconds in, a hit 10 s ago is ignored
  // and one 2 s ago cancels; the 0.05 s lets a hit at about the moment of the start pass.
  if (known && since < (now - havenStartedAt) - 0.05) {
    ServerCancelHavenEntry("SAFEHAVEN_CANCEL_ATTACKED");
    return;
  }
  if (AutoAttacking(*this)) {
    ServerCancelHavenEntry("SAFEHAVEN_CANCEL_ATTACKING");
    return;
  }
  const Vec2 pos = movement_ ? movement_->ServerBasePos() : transform().position().xy();
  if (Vec2::Distance(pos, havenStartPos) > HavenMoveTolerance) {
    ServerCancelHavenEntry(HavenCancelMovingKey);
    return;
  }
  if (!ServerAtHavenEdge()) {
    ServerCancelHavenEntry("SAFEHAVEN_CANCEL_MOVED");
    return;
  }
  // The time is looked at after all the cancel conditions, so an attack or a move seen in the last
  // tick still prevents the entry.
  const double remaining = havenEndsAt - now;
  if (remaining <= 0) {
    // Cleared before the change is tried: the entry is over whatever the outcome, and after a
    // refusal the player has to begin a new countdown.
    havenPending = false;
    TargetHavenEntryHide(connectionToClient());
    ServerTryChangeMap(havenTarget);
    return;
  }
  // Rounded up, so 3.2 s left shows 4 and the 1 stays until the time runs out. A message goes out
  // when the whole second changes, not on every frame.
  const int seconds = static_cast<int>(std::ceil(remaining));
  if (seconds != havenLastSecondSent) {
    havenLastSecondSent = seconds;
    TargetHavenEntryUpdate(connectionToClient(), seconds);
  }
}

bool MapTransitionOnline::ServerAtHavenEdge() const {
  SafeHavens::Def haven;
  MapGridLayout* layout = MapGridLayout::Instance();
  // A target that is no haven, or an absent layout, counts as being off the edge, which makes the
  // tick cancel the entry.
  if (!SafeHavens::TryGet(havenTarget, haven) || !layout || !mapLocation_) return false;
  const MapBox rect = layout->GetMapBounds(mapLocation_->mapNumber, mapLocation_->mapLayer);
  const float s = edgeMargin + HavenEdgeSlack;
  const Vec2 pos = movement_ ? movement_->ServerBasePos() : transform().position().xy();
  // Only the haven's own side matters. With x from 0 to 100 and s = 8, a left haven needs x at 8
  // or less and a right one 92 or more.
  return haven.side < 0 ? pos.x <= rect.min().x + s : pos.x >= rect.max().x - s;
}

void MapTransitionOnline::ServerCancelHavenEntry(const std::string& reasonKey) {
  if (!RequireServer(*this, "MapTransitionOnline", "ServerCancelHavenEntry")) return;
  // Only the first cancel of an entry sends a message; later calls find nothing pending.
  if (!havenPending) return;
  havenPending = false;
  if (connectionToClient()) TargetHavenEntryCancelled(connectionToClient(), reasonKey);
}

// --- calls to the owning client ---

void MapTransitionOnline::Notice(const std::string& text) {
  // Kept in the list as well as raised, so the text is recorded even when nothing subscribes to
  // the event.
  clientNotices.push_back(text);
  ViewEvent<ShortNotice>::Raise(world(), {text});
}

void MapTransitionOnline::TargetHavenEntryShowBody(net::NetworkConnection*, int32_t seconds) {
  ClientHavenCountdown = seconds;
  // The {0} is passed on unfilled beside the number of seconds, so one text can serve the whole
  // countdown.
  ViewEvent<ChannelCountdownShown>::Raise(
      world(), {seconds, SafeHavens::L("SAFEHAVEN_ENTER_COUNTDOWN", "GÜVENLİ LİMANA GİRİLİYOR: {0} SANİYE"), true});
}

void MapTransitionOnline::TargetHavenEntryUpdateBody(net::NetworkConnection*, int32_t seconds) {
  ClientHavenCountdown = seconds;
  ViewEvent<ChannelCountdownUpdated>::Raise(world(), {seconds});
}

void MapTransitionOnline::TargetHavenEntryHideBody(net::NetworkConnection*) {
  // -1 stands for no countdown, since 0 could be read as a remaining second.
  ClientHavenCountdown = -1;
  ViewEvent<ChannelCountdownHidden>::Raise(world(), {});
}

void MapTransitionOnline::TargetHavenEntryCancelledBody(net::NetworkConnection*, std::string key) {
  ClientHavenLastCancel = key;
  ClientHavenCountdown = -1;
  ViewEvent<ChannelCountdownHidden>::Raise(world(), {});
  if (key.empty()) return;
  // This notice is joined from two texts that carry bonus map keys, unlike the cases below, which
  // look up the received key itself.
  if (key == HavenCancelMovingKey) {
    Notice(SafeHavens::L("BONUSMAP_CANCEL_MOVED", "Hareket ettin") + " — " +
           SafeHavens::L("BONUSMAP_CANCEL_ENTER", "haritaya giriş iptal edildi."));
  } else if (key == "SAFEHAVEN_CANCEL_ATTACKED") {
    Notice(SafeHavens::L(key, "Saldırıya uğradığın için Güvenli Liman'a giriş iptal edildi."));
  } else if (key == "SAFEHAVEN_CANCEL_ATTACKING") {
    Notice(SafeHavens::L(key, "Saldırdığın için Güvenli Liman'a giriş iptal edildi."));
  } else {
    Notice(SafeHavens::L(key, "Harita kenarından ayrıldığın için Güvenli Liman'a giriş iptal edildi."));
  }
}

void MapTransitionOnline::TargetBeginMapTransitionBody(net::NetworkConnection*) {
  transitionFromServerPos_ = movement_ ? movement_->ServerBasePos() : transform().position().xy();
  clientInTransition = true;
  ShowShipSprites(false);
  // The camera stays where it is while the ship jumps, instead of chasing it across the map.
  ViewEvent<MapJumpStarted>::Raise(world(), {});
}

void MapTransitionOnline::ShowShipSprites(bool on) {
  if (on) {
    // An invisible ship stays hidden to everyone but its owner.
    auto* items = GetComponent<PlayerItemInventoryOnline>();
    if (items && items->invisibleActive && !isLocalPlayer()) return;
  }
  // Hit, fire and explosion renderers switch themselves with their effects: hidden with the
  // ship, never shown by the jump.
  std::vector<const render::SpriteRenderer*> effects;
  for (auto* e : gameObject().GetComponentsInChildren<ShipHitEffect>(true)) effects.push_back(e->Renderer());
  for (auto* e : gameObject().GetComponentsInChildren<ShipFireEffect>(true)) effects.push_back(e->Renderer());
  for (auto* e : gameObject().GetComponentsInChildren<ShipExplosionEffect>(true)) effects.push_back(e->Renderer());
  for (auto* r : gameObject().GetComponentsInChildren<render::SpriteRenderer>(true)) {
    if (on && std::find(effects.begin(), effects.end(), r) != effects.end()) continue;
    r->SetEnabled(on);
  }
}

void MapTransitionOnline::TargetShowMapChangedBody(net::NetworkConnection*, std::string mapCode, bool) {
  // Counts again from the confirmed change; the cooldown set by the click began earlier, before
  // the server had answered.
  clientCooldownUntil_ = static_cast<float>(world().time().unscaledTime) + static_cast<float>(MapChangeCooldownSeconds);
  // A second change replaces the routine still waiting for the first. Two at once would each show
  // the ship and each count a finished change.
  if (finishTransitionRoutine_) StopRoutine(finishTransitionRoutine_);
  finishTransitionRoutine_ = StartRoutine(FinishMapTransitionWhenSynced(std::move(mapCode)));
}

void MapTransitionOnline::TargetMapChangeDeniedBody(net::NetworkConnection*) {
  Notice(SafeHavens::L("MAP_TRANSITION_LEVEL_TOO_LOW", "Bu haritaya geçmek için seviyeniz yetmiyor!"));
}

void MapTransitionOnline::TargetMapChangeDeniedCombatBody(net::NetworkConnection*) {
  Notice(SafeHavens::L("MAP_TRANSITION_PVP_COMBAT_BLOCK", "Aktif savaş esnasında PVE haritasına geçemezsin!"));
}

void MapTransitionOnline::TargetMapChangeDeniedHeldBody(net::NetworkConnection*) {
  Notice(SafeHavens::L(HeldShipDeniedKey, HeldShipDeniedText));
}

// --- client ---

bool MapTransitionOnline::MapTransitionSynced(const std::string& mapCode) const {
  // Map and position may not arrive together, so a matching map code alone is not enough on a
  // remote client: the ship must also be at rest and far enough from where the jump began. On a
  // host the position is the server's own, and the code decides.
  if (mapLocation_ && mapLocation_->MapCode() != mapCode) return false;
  if (!movement_ || isServer()) return true;
  if (auto* v = GetComponent<ShipNetworkSync>(); v && v->IsMoving()) return false;
  return Vec2::Distance(movement_->ServerBasePos(), transitionFromServerPos_) >= MapSyncArrivedDistance;
}

engine::Routine MapTransitionOnline::FinishMapTransitionWhenSynced(std::string mapCode) {
  // The wait is bounded, so an update that stays away, or a landing too near the old position,
  // cannot keep the ship hidden for good.
  const double until = world().time().unscaledTime + MapSyncWaitSeconds;
  bool synced = MapTransitionSynced(mapCode);
  while (!synced && world().time().unscaledTime < until) {
    co_await engine::NextFrame();
    synced = MapTransitionSynced(mapCode);
  }
  // The routine is past its last wait, so its handle is cleared; a later change then has nothing
  // to stop.
  finishTransitionRoutine_ = 0;
  clientInTransition = false;
  ++clientMapChangesFinished;
  // Without the new position the prediction keeps what it has rather than snap to a stale one.
  if (synced) {
    if (auto* prediction = GetComponent<ShipLocalPrediction>()) prediction->SnapToServerNow();
  }
  ShowShipSprites(true);
  // The camera returns to the ship and the map-change button hides.
  ViewEvent<MapJumpFinished>::Raise(world(), {});
  // Following the ship for a while is only worth a routine on the local player's ship and when
  // something listens.
  if (isLocalPlayer() && ViewEvent<MapJumpSettling>::HasSubscribers(world())) {
    if (snapCameraRoutine_) StopRoutine(snapCameraRoutine_);
    snapCameraRoutine_ = StartRoutine(SnapCameraAfterLongJump());
  }
  // Done after the wait, so on a normal change the layout and the quest markers already work with
  // the new map.
  if (mapLocation_) {
    if (auto* layout = MapGridLayout::Instance())
      layout->OnLocalPlayerMapChanged(mapLocation_->mapNumber, mapLocation_->mapLayer);
  }
  if (auto* quests = GetComponent<PlayerQuestOnline>()) quests->RespawnMarkersForCurrentMap();
}

engine::Routine MapTransitionOnline::SnapCameraAfterLongJump() {
  // The new position may arrive a few frames after the jump; keep the view on the ship until
  // it settles.
  const double until = world().time().unscaledTime + SnapCameraSeconds;
  while (world().time().unscaledTime < until) {
    ViewEvent<MapJumpSettling>::Raise(world(), {transform().position().xy(), SnapCameraDistance});
    co_await engine::NextFrame();
  }
  snapCameraRoutine_ = 0;
}

void MapTransitionOnline::ClientClickChangeMap() {
  if (!isOwned()) return;
  const float now = static_cast<float>(world().time().unscaledTime);
  if (now < clientCooldownUntil_) return;
  auto* level = GetComponent<PlayerLevelOnline>();
  MapGridLayout* layout = MapGridLayout::Instance();
  // These checks give an immediate answer and spare a needless command; ServerTryChangeMap decides
  // again by itself. If one of the three is absent, the command goes out unchecked.
  if (level && mapLocation_ && layout) {
    const int n = mapLocation_->mapNumber, l = mapLocation_->mapLayer;
    // Without an edge or a neighbour the target stays the present map. The PvP to PvE test then
    // cannot hold, and the command is still sent if the level allows the present map.
    int target = n, targetLayer = l;
    MapBox rect = layout->GetMapBounds(n, l);
    int dCol = 0, dRow = 0;
    if (EdgeFlags(rect, transform().position().xy(), edgeMargin).Direction(dCol, dRow)) {
      int nn = 0, nl = 0;
      if (layout->TryGetNeighbor(n, l, dCol, dRow, nn, nl)) target = nn, targetLayer = nl;
    }
    if (!level->CanAccessMap(target)) {
      Notice(SafeHavens::L("MAP_TRANSITION_LEVEL_TOO_LOW", "Bu haritaya geçmek için seviyeniz yetmiyor!"));
      return;
    }
    if (!MapRulesOnline::IsPveMap(n, l) && MapRulesOnline::IsPveMap(target, targetLayer) && InCombat(*this)) {
      Notice(SafeHavens::L("MAP_TRANSITION_PVP_COMBAT_BLOCK", "Aktif savaş esnasında PVE haritasına geçemezsin!"));
      return;
    }
  }
  // Starts at the click, so further clicks are ignored while the answer is under way, and also
  // after a refusal.
  clientCooldownUntil_ = now + static_cast<float>(MapChangeCooldownSeconds);
  CmdChangeMap();
}

bool MapTransitionOnline::IsLocalPlayerInActiveCombat() const { return InCombat(*this); }

void MapTransitionOnline::CheckClientEdgeButton() {
  MapBox rect;
  if (!mapLocation_ || !CurrentRect(rect)) return;
  bool visible = false;
  std::string notice;
  const float now = static_cast<float>(world().time().unscaledTime);
  // A map that arrives by the login load (or any placement not started by a jump) comes a few
  // frames before the ship's new position: until that has settled, the old position says
  // nothing about the new map's edges.
  if (mapLocation_->mapNumber != shownMapNumber_ || mapLocation_->mapLayer != shownMapLayer_) {
    shownMapNumber_ = mapLocation_->mapNumber;
    shownMapLayer_ = mapLocation_->mapLayer;
    // The larger value is taken so that a cooldown already running is never shortened: one lasting
    // until 50 stays when now plus the cooldown gives 48.
    clientCooldownUntil_ = std::max(clientCooldownUntil_, now + static_cast<float>(MapChangeCooldownSeconds));
  }
  const Edges edges = EdgeFlags(rect, transform().position().xy(), edgeMargin);
  MapGridLayout* layout = MapGridLayout::Instance();
  if (now < clientCooldownUntil_ || !edges.Any()) {
    // hidden, nothing to say
  } else if (!layout) {
    // No neighbour can be looked up without the layout, so being at the edge of the sea map's
    // bounds is enough to show the button.
    visible = true;
  } else {
    const int n = mapLocation_->mapNumber, l = mapLocation_->mapLayer;
    int dCol = 0, dRow = 0, nn = 0, nl = 0;
    edges.Direction(dCol, dRow);
    auto* level = GetComponent<PlayerLevelOnline>();
    if (!layout->TryGetNeighbor(n, l, dCol, dRow, nn, nl)) {
      // Only the numbered grid maps announce the end of the sea; on other maps the button just
      // stays hidden.
      if (MapRulesOnline::IsGridMap(n))
        notice = SafeHavens::L("MAP_TRANSITION_MAP_EDGE", "Haritanın son sınırına ulaştın!");
    } else if (level && !level->CanAccessMap(nn)) {
      auto* table = MapLevelRequirementDatabase::Instance();
      // For a haven the level of its parent map is the one that counts. Without the table the
      // notice names level 0.
      const int required = table ? table->GetRequiredLevel(MapRulesOnline::AccessMapNumber(nn)) : 0;
      notice = util::ReplaceAll(
          SafeHavens::L("MAP_TRANSITION_LEVEL_REQUIRED", "Bu haritaya geçebilmen için gereken seviye: {0}"), "{0}",
          std::to_string(required));
    } else if (!(!MapRulesOnline::IsPveMap(n, l) && MapRulesOnline::IsPveMap(nn, nl) &&
                 IsLocalPlayerInActiveCombat())) {
      // Reached when neither level nor combat stands in the way. A combat block hides the button
      // but leaves the notice empty.
      visible = true;
    }
  }
  // Raised on every pass, also when nothing has changed, so a subscriber has to cope with the same
  // state coming repeatedly.
  ViewEvent<MapEdgeButtonShown>::Raise(world(), {visible, this});
  // A notice is given when its text changes, not on every frame at the edge. Leaving the edge
  // empties the remembered text, so coming back gives the notice again.
  if (notice != lastEdgeBlockMessage_) {
    lastEdgeBlockMessage_ = notice;
    if (!notice.empty()) Notice(notice);
  }
}

void MapTransitionOnline::EnforceMapBoundary() {
  MapBox rect;
  // A box less than one unit wide is taken as no usable bounds; clamping to it would pull the ship
  // onto almost a single point.
  if (!CurrentRect(rect) || rect.size().x < 1) return;
  Vec3 p = transform().position();
  const Vec3 mn = rect.min(), mx = rect.max();
  // The transform is written only when the ship is outside, and z is kept as it is.
  if (p.x < mn.x || p.x > mx.x || p.y < mn.y || p.y > mx.y) {
    p.x = std::clamp(p.x, mn.x, mx.x);
    p.y = std::clamp(p.y, mn.y, mx.y);
    transform().SetPosition(p);
  }
}

}  // namespace tdw
