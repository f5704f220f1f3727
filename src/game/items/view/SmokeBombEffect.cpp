/*
 * Shows an object's smoke as an animated, fading cloud and feeds the local player's smoke slot.
 * Ensure adds or wakes the component; each LateUpdate then turns the object's smoke end time into
 * the seconds left, and that one number decides whether the cloud shows, how faded it is and what
 * the slot displays. The cloud object is built when smoke first shows and kept for later smokes.
 * The hull renderer found in Awake supplies sorting, visibility and alpha. Without an item
 * definition the cloud has no frames, which the code allows for.
 */
#include "game/items/view/SmokeBombEffect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/SpriteFrames.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/ItemDatabase.h"
#include "game/items/view/ItemFxCommon.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/SmokeBomb.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Material.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {

constexpr int kCloudStrip = 21;  // the smoke cloud's frames among the combat strips

// The smoke bomb of the world's item table, looked up once per table and shared by every
// cloud of the world.
struct SmokeItemCache {
  // Compared with the current table by address, so a table that has been replaced brings a new
  // search.
  const ItemDatabase* table = nullptr;
  const UsableItemDefinition* item = nullptr;
};

const SpriteFrameList& CloudFrames(const UsableItemDefinition* item) {
  static const SpriteFrameList kNone;
  return item ? CombatStrip(kCloudStrip, item->itemId, item->iconFrames) : kNone;
}

}  // namespace

// False only for a server without a client: a host has both active, and with neither active the
// second test is true.
bool SmokeBombEffect::ClientRuns(engine::World& world) {
  return net::NetworkClient::For(world).active() || !net::NetworkServer::For(world).active();
}

SmokeBombEffect* SmokeBombEffect::Ensure(engine::GameObject* object) {
  if (!object || !ClientRuns(object->world())) return nullptr;
  if (!(NetworkTimeNow() < SmokeBomb::EndTime(object))) return nullptr;
  auto* fx = object->GetComponent<SmokeBombEffect>();
  if (!fx) fx = object->AddComponent<SmokeBombEffect>();
  if (!fx->enabled()) fx->SetEnabled(true);
  return fx;
}

// For example, 0.175 s left gives 0.5; more than 0.35 s is held at 1.
float SmokeBombEffect::FadeAt(double secondsLeft) {
  return std::clamp(static_cast<float>(secondsLeft / FadeSeconds), 0.0f, 1.0f);
}

float SmokeBombEffect::FrameRate(const UsableItemDefinition& item, size_t frameCount) {
  if (item.iconFrameRate > 0) return item.iconFrameRate;
  return static_cast<float>(frameCount) / std::max(item.smokeDuration, 0.1f);
}

bool SmokeBombEffect::IsLocal() const {
  auto* id = GetComponent<net::NetworkIdentity>();
  return id && id->isLocalPlayer();
}

void SmokeBombEffect::Awake() {
  // Found before the cloud exists, so the cloud's own renderer is never taken for the hull.
  anchor_ = FindShipRenderer(gameObject());
}

void SmokeBombEffect::FindItem() {
  if (itemSearched_) return;
  const ItemDatabase* table = ItemDatabase::Instance();
  if (!table) return;  // looked for again once the table is there
  // Set only once a table exists, so an early frame does not use up this cloud's single search.
  itemSearched_ = true;
  auto& cache = world().Service<SmokeItemCache>();
  if (cache.table != table || !cache.item) {
    cache.table = table;
    cache.item = FirstItemWith([](const UsableItemDefinition& d) { return d.isSmokeBomb; });
  }
  item_ = cache.item;
}

std::shared_ptr<render::Sprite> SmokeBombEffect::BuffIcon() const {
  if (!item_) return nullptr;
  return CombatPicture(!item_->smokeBuffIcon.empty() ? item_->smokeBuffIcon : item_->GetMainIcon());
}

void SmokeBombEffect::Build() {
  if (fx_) return;
  engine::GameObject* g = world().CreateObject(FxObjectName, &gameObject());
  auto* sr = g->AddComponent<render::SpriteRenderer>();
  fx_ = sr;
  auto* anchor = anchor_.Get();
  if (anchor) {
    sr->sortingLayer = anchor->sortingLayer;
    sr->sortingOrder = anchor->sortingOrder + SortingOffset;
  }
  if (item_ && !item_->smokeEffectMaterial.empty()) sr->material = render::Material::Load(world(), item_->smokeEffectMaterial);
  // Covers both an item that names no material and one whose material did not load.
  if (!sr->material && anchor) sr->material = anchor->material;
  if (item_) {
    g->transform().localPosition = {item_->smokeEffectOffset.x, item_->smokeEffectOffset.y, 0};
    const float s = std::max(item_->smokeEffectScale, 0.01f);
    g->transform().localScale = {s, s, s};
  }
}

void SmokeBombEffect::LateUpdate() {
  if (!ClientRuns(world())) return;
  FindItem();
  const double secondsLeft = std::max(0.0, SmokeBomb::EndTime(&gameObject()) - NetworkTimeNow());
  const bool visible = secondsLeft > HiddenBelowSeconds;
  if (visible != shown_) {
    shown_ = visible;
    if (visible) {
      Build();
      // Each new smoke starts the strip from its first frame; smoke prolonged while the cloud
      // shows leaves it running.
      frameTimer_ = 0;
      frameIndex_ = 0;
      const SpriteFrameList& frames = CloudFrames(item_);
      fx_->sprite = frames.empty() ? nullptr : frames.front();
      fx_->gameObject().SetActive(true);
    } else if (IsLocal()) {
      ViewEvent<ItemEffectSlotHidden>::Raise(world(), {"smoke"});
    }
  }
  render::SpriteRenderer* fx = fx_.Get();
  if (!fx || !fx->gameObject().activeSelf()) {
    if (!shown_) SetEnabled(false);
    return;
  }
  if (!shown_) {
    fx->gameObject().SetActive(false);
    SetEnabled(false);
    return;
  }
  local_ = IsLocal();
  if (local_) {
    const double now = world().time().unscaledTime;
    // Subscribers are checked before the timer is moved on, so a display that appears late is
    // served on the next frame, not up to 0.2 s later.
    if (now >= nextUiRefresh_ && ViewEvent<ItemEffectSlotShown>::HasSubscribers(world())) {
      nextUiRefresh_ = now + UiRefreshSeconds;
      ViewEvent<ItemEffectSlotShown>::Raise(world(), {"smoke", BuffIcon(), secondsLeft});
    }
  }
  FollowAnchor(FadeAt(secondsLeft));
  Animate(world().time().deltaTime);
}

void SmokeBombEffect::FollowAnchor(float fade) {
  render::SpriteRenderer* fx = fx_.Get();
  const render::SpriteRenderer* anchor = anchor_.Get();
  const bool on = !anchor || RendererShown(anchor);
  // Only the renderer is switched: LateUpdate returns early on an inactive cloud object, so it
  // would not bring the cloud back when the hull reappears.
  if (fx->enabled() != on) fx->SetEnabled(on);
  if (!on) return;
  const ItemColor c = item_ ? item_->smokeEffectColor : ItemColor{};
  const float anchorAlpha = anchor ? anchor->color.a : 1.0f;
  fx->color = {c.r, c.g, c.b, c.a * fade * anchorAlpha};
  fx->transform().SetRotationZ(0);  // upright while the ship turns
}

void SmokeBombEffect::Animate(float dt) {
  const SpriteFrameList& frames = CloudFrames(item_);
  // Also keeps item_ from being null below, as no item means no frames.
  if (frames.size() < 2) return;
  if (!StepFrameLoop(frameTimer_, frameIndex_, static_cast<int>(frames.size()), dt,
                     1.0f / FrameRate(*item_, frames.size())))
    return;
  if (const auto& f = frames[static_cast<size_t>(frameIndex_)]) fx_->sprite = f;
}

void SmokeBombEffect::OnDestroy() {
  if (auto* fx = fx_.Get()) world().Destroy(&fx->gameObject());
  // The identity may go first when the whole object goes.
  if (local_ || IsLocal()) ViewEvent<ItemEffectSlotHidden>::Raise(world(), {"smoke"});
}

}  // namespace tdw
