/*
 * Moves a separate snowman object along the path its ship has taken, and drives the local player's
 * snowman slot. LateUpdate works out from the inventory's end time, the map, the ship's death and
 * the hull's visibility whether the snowman should show; Begin places it when that turns true, and
 * Follow runs on each frame it is shown. Follow records the ship's path in trail_ and asks
 * PointBehind for the place to stand, or hands over to Wander when the ship rests. Both ways set
 * followerPos_ and facing_, which ApplyVisual turns into picture, position and draw order.
 */
#include "game/items/view/SnowmanFollowerEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/ItemDatabase.h"
#include "game/items/view/ItemFxCommon.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/common/DedicatedServer.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace {
engine::Vec3 Flat(engine::Vec3 p) { return {p.x, p.y, 0}; }
float Dist2D(engine::Vec3 a, engine::Vec3 b) { return engine::Vec2::Distance({a.x, a.y}, {b.x, b.y}); }
}  // namespace

int SnowmanFollowerEffect::PickFacing(engine::Vec2 dir, int current) {
  if (dir.SqrMagnitude() < 1e-6f) return current;
  float angle = std::atan2(dir.y, dir.x) * 180.0f / std::numbers::pi_v<float>;
  if (angle < 0) angle += 360;
  int best = current;
  float bestDiff = 1e9f;
  for (int i = 0; i < 4; ++i) {
    float d = std::fabs(angle - facingAngles[static_cast<size_t>(i)]);
    // The shorter way round the circle: 350 degrees is 305 from 45, taken as 55, and 35 from 315,
    // so facing 3 wins.
    d = std::min(d, 360 - d);
    if (d < bestDiff) {
      bestDiff = d;
      best = i;
    }
  }
  return best;
}

// Walks back from the ship, newest trail point first, using up dist leg by leg. With the ship at x
// = 10, points at 7, 9 and 9.5 and dist 2, two legs of 0.5 leave 1, which falls in the leg from 9
// to 7 and gives x = 8.
engine::Vec3 SnowmanFollowerEffect::PointBehind(std::vector<engine::Vec3>& trail, engine::Vec3 ship, float dist,
                                                engine::Vec2& legDir) {
  legDir = {0, 0};
  if (trail.empty()) return ship;
  engine::Vec3 c = ship;
  float r = dist;
  for (size_t k = trail.size(); k-- > 0;) {
    const engine::Vec3 q = trail[k];
    const float e = Dist2D(c, q);
    if (r <= e) {
      const engine::Vec3 at = c + (q - c) * (r / std::max(e, 0.0001f));
      legDir = {c.x - q.x, c.y - q.y};
      // Keep q and its older neighbour; nothing further back is needed.
      if (k >= 2) trail.erase(trail.begin(), trail.begin() + static_cast<std::ptrdiff_t>(k - 1));
      return at;
    }
    r -= e;
    c = q;
  }
  return trail.front();
}

void SnowmanFollowerEffect::Awake() {
  inventory_ = GetComponent<PlayerItemInventoryOnline>();
  stats_ = GetComponent<PlayerStatsOnline>();
  mapLoc_ = GetComponent<MapLocationOnline>();
  shipRenderer_ = FindShipRenderer(gameObject());
  // A random start keeps several snowmen from bobbing in step.
  bobPhase_ = world().random().Range(0.0f, 10.0f);
}

bool SnowmanFollowerEffect::IsLocal() const {
  auto* id = GetComponent<net::NetworkIdentity>();
  return id && id->isLocalPlayer();
}

bool SnowmanFollowerEffect::FindItem() {
  if (!itemSearched_ && ItemDatabase::Instance()) {
    itemSearched_ = true;
    item_ = FirstItemWith([](const UsableItemDefinition& d) { return d.isSnowmanItem; });
    if (item_) frames_ = CombatPictures(item_->snowmanFrames);
  }
  return item_ != nullptr;
}

float SnowmanFollowerEffect::FollowDistance() const {
  return item_ ? std::max(item_->snowmanFollowDistance, 0.2f) : DefaultFollowDistance;
}

void SnowmanFollowerEffect::LateUpdate() {
  if (DedicatedServer::ActiveIn(world())) return;
  FindItem();
  auto* inv = inventory_.Get();
  const double left = inv ? std::max(0.0, inv->snowmanEndTime.Value() - NetworkTimeNow()) : 0.0;
  auto* loc = mapLoc_.Get();
  const bool special = loc && MapRulesOnline::IsSpecialMap(loc->mapNumber, loc->mapLayer);
  const bool running = left > 0.05 && !special;
  auto* stats = stats_.Get();
  const bool alive = running && !(stats && stats->isDead);
  const float dt = world().time().deltaTime;

  if (IsLocal()) {
    if (running) {
      const double now = world().time().unscaledTime;
      if (now >= nextUiRefresh_ && ViewEvent<ItemEffectSlotShown>::HasSubscribers(world())) {
        nextUiRefresh_ = now + UiRefreshSeconds;
        if (!buffIconLoaded_) {
          // Set before loading, so a missing picture is not loaded again at each refresh.
          buffIconLoaded_ = true;
          buffIcon_ = CombatPicture(BuffIconPath);
        }
        auto icon = buffIcon_ ? buffIcon_ : (item_ ? CombatPicture(item_->GetMainIcon()) : nullptr);
        ViewEvent<ItemEffectSlotShown>::Raise(world(), {"snowman", icon, left, item_ ? item_->snowmanXpPercent : 10.0f});
        iconShown_ = true;
      }
    } else {
      HideIcon();
    }
  }

  auto* ship = shipRenderer_.Get();
  const bool visible = !ship || RendererShown(ship);
  const bool want = visible && alive;
  // Acts on changes only: each return to view goes through Begin and starts behind the ship, not
  // where the snowman was last seen.
  if (want != shown_) {
    shown_ = want;
    if (want) Begin();
    else if (auto* f = follower_.Get()) f->SetActive(false);
  }
  if (shown_) Follow(dt);
}

// LateUpdate calls this on each frame the local player has no running snowman; iconShown_ lets the
// event out once per showing.
void SnowmanFollowerEffect::HideIcon() {
  if (!iconShown_) return;
  iconShown_ = false;
  if (ViewEvent<ItemEffectSlotHidden>::HasSubscribers(world())) ViewEvent<ItemEffectSlotHidden>::Raise(world(), {"snowman"});
}

void SnowmanFollowerEffect::Begin() {
  if (!follower_) {
    // Not a child of the ship, so the ship's moves and turns do not carry it along; OnDestroy has
    // to remove it.
    follower_ = world().CreateObject("SnowmanFollower_" + gameObject().name());
    auto* sr = follower_->AddComponent<render::SpriteRenderer>();
    if (auto* ship = shipRenderer_.Get(); ship && ship->material) sr->material = ship->material;
    followerRenderer_ = sr;
  }
  const float dist = FollowDistance();
  const engine::Vec3 s = Flat(transform().position());
  const engine::Vec3 b{s.x + dist * StartDirection.x, s.y + dist * StartDirection.y, 0};
  // Two points, oldest first, make a full-length trail at once, so PointBehind can already answer
  // with b in the first frame.
  trail_.assign({b, s});
  followerPos_ = b;
  facing_ = PickFacing({s.x - b.x, s.y - b.y}, facing_);
  lastShipPos_ = s;
  shipIdleTime_ = 0;
  wandered_ = false;
  hasWanderTarget_ = false;
  wanderWait_ = world().random().Range(0.5f, 2.0f);
  follower_->SetActive(true);
  ApplyVisual(0);
}

void SnowmanFollowerEffect::Follow(float dt) {
  const engine::Vec3 s = Flat(transform().position());
  if (trail_.empty() || Dist2D(trail_.back(), s) > TeleportJump) Begin();  // put back behind the ship
  const float dist = FollowDistance();
  const engine::Vec3 moved = s - lastShipPos_;
  if (moved.x * moved.x + moved.y * moved.y > 0.000004f) {
    shipIdleTime_ = 0;
    if (wandered_) {
      // The old trail would pull it back to the ship's former path in one jump; a straight line
      // from where it stands avoids that.
      trail_.assign({followerPos_, s});  // back from where it wandered to
      wandered_ = false;
      hasWanderTarget_ = false;
    }
  } else {
    shipIdleTime_ += dt;
    if (shipIdleTime_ >= IdleBeforeWander) {
      // The trail is left alone here; PointBehind would drag the snowman back from its walk.
      lastShipPos_ = s;
      Wander(dt);
      ApplyVisual(dt);
      return;
    }
  }
  lastShipPos_ = s;
  // The spacing keeps the trail short: a distance of 1.8 spans at most 36 legs of 0.05.
  if (Dist2D(trail_.back(), s) >= TrailPointSpacing) trail_.push_back(s);
  engine::Vec2 leg;
  followerPos_ = PointBehind(trail_, s, dist, leg);
  facing_ = PickFacing(leg, facing_);
  ApplyVisual(dt);
}

void SnowmanFollowerEffect::Wander(float dt) {
  const float dist = FollowDistance();
  const engine::Vec3 s = Flat(transform().position());
  engine::Random& rng = world().random();
  if (!hasWanderTarget_) {
    wanderWait_ -= dt;
    if (wanderWait_ > 0) return;
    // Up to ten random steps are tried for one that ends between 0.55 and 1 follow distance from
    // the ship, 0.99 to 1.8 for the default, so the snowman stays near without closing in. If all
    // fail, it tries again after half a second.
    for (int i = 0; i < 10; ++i) {
      const engine::Vec2 d = wanderDirs[static_cast<size_t>(rng.Range(0, static_cast<int>(wanderDirs.size())))].Normalized();
      const float step = rng.Range(WanderStepMin, WanderStepMax);
      const engine::Vec3 c{followerPos_.x + d.x * step, followerPos_.y + d.y * step, 0};
      const float fromShip = Dist2D(c, s);
      if (fromShip >= 0.55f * dist && fromShip <= dist) {
        wanderTarget_ = c;
        hasWanderTarget_ = true;
        break;
      }
    }
    if (!hasWanderTarget_) {
      wanderWait_ = 0.5f;
      return;
    }
  }
  const engine::Vec3 to = wanderTarget_ - followerPos_;
  facing_ = PickFacing({to.x, to.y}, facing_);
  const float rest = engine::Vec2{to.x, to.y}.Magnitude();
  const float stepLen = WanderSpeed * dt;
  // Landing exactly on the target avoids overshooting, and dividing by a rest of zero.
  followerPos_ = rest <= stepLen ? wanderTarget_ : followerPos_ + to * (stepLen / rest);
  wandered_ = true;
  const engine::Vec3 left = wanderTarget_ - followerPos_;
  if (left.x * left.x + left.y * left.y < 0.0001f) {
    hasWanderTarget_ = false;
    wanderWait_ = rng.Range(1.5f, 4.0f);
  }
}

void SnowmanFollowerEffect::ApplyVisual(float dt) {
  auto* sr = followerRenderer_.Get();
  if (!sr) return;
  if (item_ && !frames_.empty()) {
    // Clamped because the item may have fewer pictures than there are facings; the last one is
    // then used.
    const auto& frame = frames_[static_cast<size_t>(std::clamp(facing_, 0, static_cast<int>(frames_.size()) - 1))];
    if (frame && sr->sprite != frame) sr->sprite = frame;
  }
  bobPhase_ += dt;
  const float bob = item_ ? item_->snowmanBobAmount * std::sin(2.2f * bobPhase_) : 0.0f;
  const engine::Vec2 offset = item_ ? item_->snowmanOffset : engine::Vec2{0, 0};
  // Offset and bob go only into the drawn position; followerPos_ stays free of them for the next
  // path step.
  sr->transform().SetPosition({followerPos_.x + offset.x, followerPos_.y + offset.y + bob, 0});
  const float scale = item_ ? std::max(item_->snowmanScale, 0.01f) : 1.3f;
  sr->transform().localScale = {scale, scale, scale};
  if (auto* ship = shipRenderer_.Get()) {
    sr->sortingLayer = ship->sortingLayer;
    // Higher on the screen than the ship: behind it.
    sr->sortingOrder = followerPos_.y > transform().position().y ? ship->sortingOrder - 1 : ship->sortingOrder + 1;
  }
}

void SnowmanFollowerEffect::OnDisable() {
  if (auto* f = follower_.Get()) f->SetActive(false);
  // Makes the next LateUpdate after enabling see a change and call Begin.
  shown_ = false;
  HideIcon();
}

void SnowmanFollowerEffect::OnDestroy() {
  if (auto* f = follower_.Get()) world().Destroy(f);
}

}  // namespace tdw
