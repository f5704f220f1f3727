/*
 * Draws a trail of fading sprites behind a ship while its inventory's bloodlust end time lies
 * ahead. LateUpdate decides whether the effect is active, LayAlongPath drops pieces by distance
 * and time, and UpdatePieces animates them until they go back to the pool. The item's settings and
 * pictures are looked up once and shared by these steps. For the local player it also raises the
 * events of the effect slot.
 */
#include "game/items/view/BloodlustEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/ItemDatabase.h"
#include "game/items/view/ItemFxCommon.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/common/DedicatedServer.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "render/Material.h"
#include "render/SpriteRenderer.h"

namespace tdw {

// Without a lifetime of its own, a piece lasts for one pass through the frames: 12 frames at 8 a
// second give 1.5 s.
float BloodlustEffect::PieceLifetime(const UsableItemDefinition& item, size_t frameCount) {
  if (item.bloodlustTrailLifetime > 0) return item.bloodlustTrailLifetime;
  return static_cast<float>(frameCount) / std::max(item.iconFrameRate, 1.0f);
}

// A random start within the first quarter of the frames keeps neighbouring pieces from animating
// in step. With fewer than 8 frames the quarter is below 2 and every piece starts at frame 0.
int BloodlustEffect::PickFrameOffset(int frameCount, engine::Random& rng) {
  const int quarter = frameCount / 4;
  return quarter < 2 ? 0 : rng.Range(0, quarter);
}

// Grows evenly from 1 to growOverLife, which is held at 0.1 or more: a target of 1.5 gives 1.25 at
// half the life. A life of 0 counts as fully grown.
float BloodlustEffect::GrowthAt(float age, float life, float growOverLife) {
  const float k = life > 0 ? std::clamp(age / life, 0.0f, 1.0f) : 1.0f;
  return 1 + (std::max(growOverLife, 0.1f) - 1) * k;
}

// Opaque for the first 60 % of the life, then an even fade. For a life of 2 s the fade starts at
// 1.2 s, and at 1.6 s the alpha is 0.5.
float BloodlustEffect::AlphaAt(float age, float life) {
  const float fadeStart = 0.6f * life;
  const float fadeLength = std::max(life - fadeStart, 0.01f);
  return age <= fadeStart ? 1.0f : std::max(0.0f, 1 - (age - fadeStart) / fadeLength);
}

int BloodlustEffect::AliveCount() const {
  return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](const TrailPiece& p) { return p.alive; }));
}

void BloodlustEffect::Awake() {
  inventory_ = GetComponent<PlayerItemInventoryOnline>();
  stats_ = GetComponent<PlayerStatsOnline>();
  shipRenderer_ = FindShipRenderer(gameObject());
}

bool BloodlustEffect::IsLocal() const {
  auto* id = GetComponent<net::NetworkIdentity>();
  return id && id->isLocalPlayer();
}

// Searches only once, but not before the database exists, so early calls simply try again later.
// True needs both the item and at least one picture.
bool BloodlustEffect::FindItem() {
  if (!itemSearched_ && ItemDatabase::Instance()) {
    itemSearched_ = true;
    item_ = FirstItemWith([](const UsableItemDefinition& d) { return d.isBloodlustItem; });
    if (item_) {
      frames_ = CombatPictures(item_->iconFrames);
      // Missing pictures are dropped here, so later code can use any frame and the frame count
      // matches what is shown.
      std::erase(frames_, nullptr);
      icon_ = CombatPicture(item_->GetMainIcon());
      if (!item_->bloodlustEffectMaterial.empty()) material_ = render::Material::Load(world(), item_->bloodlustEffectMaterial);
    }
  }
  return item_ && !frames_.empty();
}

void BloodlustEffect::LateUpdate() {
  if (DedicatedServer::ActiveIn(world())) return;
  auto* inv = inventory_.Get();
  const double left = inv ? std::max(0.0, inv->bloodlustEndTime.Value() - NetworkTimeNow()) : 0.0;
  auto* stats = stats_.Get();
  // The effect stops 0.05 s before its end time, and at once on a dead ship even if time is left.
  const bool active = left > 0.05 && !(stats && stats->isDead);
  const float dt = world().time().deltaTime;
  if (active != shown_) {
    shown_ = active;
    // Forgetting the last drop makes the next trail start at the ship instead of being joined to
    // where the old one ended.
    hasLastDrop_ = false;
    if (!active && IsLocal()) ViewEvent<ItemEffectSlotHidden>::Raise(world(), {"bloodlust"});
  }
  if (shown_) {
    if (IsLocal()) {
      const double now = world().time().unscaledTime;
      if (now >= nextUiRefresh_) {
        nextUiRefresh_ = now + UiRefreshSeconds;
        // Fills icon_ for the event below, as LayAlongPath runs later in the frame. The result is
        // ignored because the slot does not depend on the trail's frames.
        FindItem();
        ViewEvent<ItemEffectSlotShown>::Raise(world(), {"bloodlust", icon_, left, 0});
      }
    }
    LayAlongPath(dt);
  }
  // Runs even when the effect is over, so pieces already laid finish their fade.
  UpdatePieces(dt);
}

// Expects to be called once a frame while the effect is active, since it adds dt to the time since
// the last drop.
void BloodlustEffect::LayAlongPath(float dt) {
  if (!FindItem()) return;
  if (auto* sr = shipRenderer_.Get(); sr && !RendererShown(sr)) {
    hasLastDrop_ = false;  // the ship is hidden
    return;
  }
  const engine::Vec3 s = transform().position();
  // The height is set to 0, so the distances below are measured in the plane only.
  const engine::Vec3 p{s.x + item_->bloodlustEffectOffset.x, s.y + item_->bloodlustEffectOffset.y, 0};
  const float spacing = std::max(item_->bloodlustTrailSpacing, 0.05f);
  if (!hasLastDrop_) {
    hasLastDrop_ = true;
    lastDropPos_ = p;
    Spawn(p);
    timeSinceDrop_ = 0;
    return;
  }
  timeSinceDrop_ += dt;
  const float d = engine::Vec3::Distance(lastDropPos_, p);
  // A move this long in one frame is not sailing, so no pieces are laid across the gap.
  if (d > JumpSpacings * spacing) {
    lastDropPos_ = p;  // a jump: the trail starts again here
    return;
  }
  if (d >= spacing) {
    // Steps towards the ship one spacing at a time, so pieces stay even at any frame rate. With a
    // spacing of 1 and a move of 2.5, pieces land at 1 and 2, and the remaining 0.5 counts towards
    // the next frame. Whatever exceeds the cap also waits for later frames.
    for (int i = 0; i < MaxPiecesPerFrame; ++i) {
      const engine::Vec3 to = p - lastDropPos_;
      const float rest = to.Magnitude();
      lastDropPos_ = rest <= spacing ? p : lastDropPos_ + to * (spacing / rest);
      Spawn(lastDropPos_);
      timeSinceDrop_ = 0;
      if (engine::Vec3::Distance(lastDropPos_, p) < spacing) break;
    }
  }
  // A ship that stands still or creeps never covers a spacing, so a piece is dropped by time
  // instead.
  if (timeSinceDrop_ >= StandingDropLifetimes * PieceLifetime(*item_, frames_.size())) {
    lastDropPos_ = p;
    Spawn(p);
    timeSinceDrop_ = 0;
  }
}

// Reuses a finished piece if there is one and otherwise adds to the pool. Needs a successful
// FindItem first, since it reads item_ and frames_ unchecked.
void BloodlustEffect::Spawn(engine::Vec3 at) {
  TrailPiece* piece = nullptr;
  for (auto& p : pieces_)
    if (!p.alive && p.renderer) {
      piece = &p;
      break;
    }
  if (!piece) {
    if (!poolRoot_) poolRoot_ = world().CreateObject("BloodlustTrail_" + gameObject().name());
    engine::GameObject* g = world().CreateObject("BloodlustTrailPiece", poolRoot_.Get());
    pieces_.push_back({g->AddComponent<render::SpriteRenderer>()});
    piece = &pieces_.back();
  }
  engine::Random& rng = world().random();
  render::SpriteRenderer* sr = piece->renderer.Get();
  engine::Transform& t = sr->transform();
  const engine::Vec2 jitter = InsideUnitDisc(rng) * std::max(item_->bloodlustPositionJitter, 0.0f);
  t.SetPosition({at.x + jitter.x, at.y + jitter.y, at.z});
  t.SetRotationZ(rng.Range(0.0f, 360.0f));
  const float jitterScale = item_->bloodlustScaleJitter;
  // The base scale is stored because UpdatePieces multiplies the growth onto it each frame. A
  // jitter of 0.2 gives 0.8 to 1.2 times the item's scale.
  piece->baseScale = std::max(item_->bloodlustEffectScale, 0.01f) * (1 + rng.Range(-jitterScale, jitterScale));
  t.localScale = {piece->baseScale, piece->baseScale, piece->baseScale};
  piece->frameOffset = PickFrameOffset(static_cast<int>(frames_.size()), rng);
  if (auto* ship = shipRenderer_.Get()) {
    sr->sortingLayer = ship->sortingLayer;
    sr->sortingOrder = ship->sortingOrder - 4;  // under the hull
    // The item's own material wins; without one the piece takes the ship's.
    const auto& mat = material_ ? material_ : ship->material;
    if (sr->material != mat) sr->material = mat;
  } else if (material_ && sr->material != material_) {
    sr->material = material_;
  }
  sr->sprite = frames_[static_cast<size_t>(piece->frameOffset)];
  const ItemColor& c = item_->bloodlustEffectColor;
  sr->color = {c.r, c.g, c.b, c.a};
  piece->age = 0;
  piece->alive = true;
  // Switched on last, when nothing of the piece's previous use is left on it.
  sr->gameObject().SetActive(true);
}

void BloodlustEffect::UpdatePieces(float dt) {
  if (!item_ || frames_.empty()) return;
  const float life = PieceLifetime(*item_, frames_.size());
  const int n = static_cast<int>(frames_.size());
  const ItemColor& c = item_->bloodlustEffectColor;
  for (auto& p : pieces_) {
    if (!p.alive) continue;
    render::SpriteRenderer* sr = p.renderer.Get();
    if (!sr) {
      // The renderer is gone, so the piece is retired; Spawn skips it because it also asks for a
      // renderer.
      p.alive = false;
      continue;
    }
    p.age += dt;
    if (p.age >= life) {
      p.alive = false;
      // Only switched off, so that Spawn can use the object again.
      sr->gameObject().SetActive(false);
      continue;
    }
    // The frames loop from the piece's offset: with 12 frames, offset 2 and 8 a second, an age of
    // 1.5 s gives 14 % 12 = 2.
    const int frame = std::min((p.frameOffset + static_cast<int>(p.age * std::max(item_->iconFrameRate, 1.0f))) % n, n - 1);
    if (sr->sprite != frames_[static_cast<size_t>(frame)]) sr->sprite = frames_[static_cast<size_t>(frame)];
    const float scale = p.baseScale * GrowthAt(p.age, life, item_->bloodlustGrowOverLife);
    sr->transform().localScale = {scale, scale, scale};
    sr->color = {c.r, c.g, c.b, c.a * AlphaAt(p.age, life)};
  }
}

// The pool root was created without the ship as its parent, so it has to be destroyed here. The
// slot is hidden as well, because LateUpdate can no longer do it.
void BloodlustEffect::OnDestroy() {
  if (auto* r = poolRoot_.Get()) world().Destroy(r);
  if (IsLocal()) ViewEvent<ItemEffectSlotHidden>::Raise(world(), {"bloodlust"});
}

}  // namespace tdw
