/*
 * Hides networked objects beyond the local ship's sight. The Manager walks the client's spawned
 * table when its version changes and gives each usable object a culler, which from then on times
 * its own checks. CheckNow compares the distances and sets the next check time; SetHidden carries
 * out the result through the drawables' force-off flag and by deactivating nameplates.
 */
#include "game/shell/VisionRangeCuller.h"

#include <cmath>

#include "engine/GameObject.h"
#include "game/common/DedicatedServer.h"
#include "game/panels/world_icons/WorldNameplateLock.h"
#include "game/shell/LookoutVision.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Drawable.h"

namespace tdw {

namespace {
// Counts the object itself too, so one with two childless children gives 3. The count is a cheap
// sign of a changed hierarchy; replacing one part by another leaves it equal, which the timed list
// refresh covers.
int CountTransforms(const engine::GameObject& go) {
  int n = 1;
  for (const engine::GameObject* ch : go.children()) n += CountTransforms(*ch);
  return n;
}

// Appends to out, so the caller clears it first. Destroyed components can still be in the list and
// are passed over.
void CollectDrawables(const engine::GameObject& go, std::vector<engine::Handle<render::Drawable>>& out) {
  for (const auto& c : go.components())
    if (!c->Destroyed())
      if (auto* d = dynamic_cast<render::Drawable*>(c.get())) out.emplace_back(d);
  for (const engine::GameObject* ch : go.children()) CollectDrawables(*ch, out);
}
}  // namespace

// --- manager ---

void VisionRangeCuller::Manager::Bootstrap(engine::World& world) {
  if (world.isBatchMode() || world.GetSingleton<Manager>()) return;
  engine::GameObject* go = world.CreateObject(kManagerObjectName);
  world.DontDestroyOnLoad(go);
  go->AddComponent<Manager>();
}

void VisionRangeCuller::Manager::Awake() {
  if (!world().GetSingleton<Manager>()) world().SetSingleton<Manager>(this);
}

void VisionRangeCuller::Manager::OnDestroy() { world().ClearSingleton<Manager>(this); }

void VisionRangeCuller::Manager::LateUpdate() { Frame(); }

void VisionRangeCuller::Manager::Frame() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  auto* client = world().FindService<net::NetworkClient>();
  // Forgetting the ids and the version here makes the next connection's objects count as new, even
  // if their ids repeat.
  if (!client || !client->active()) {
    done_.clear();
    seenVersion_ = kNoVersion;
    return;
  }
  // Nothing joined or left the client's table since the last walk: every object has its culler.
  if (client->spawnedVersion() == seenVersion_) return;
  seenVersion_ = client->spawnedVersion();
  // The table's size sets how many ids may be remembered: with 100 objects spawned, the set is
  // cleared once it holds more than 456.
  const auto& spawned = client->spawned();
  // Ids of objects long gone pile up; starting over just gives every object its check again.
  if (done_.size() > 2 * spawned.size() + 256) done_.clear();
  for (const auto& [netId, identity] : spawned) {
    // Unusable identities are not marked as done, so a walk after a later version change can still
    // take them.
    if (done_.contains(netId) || !identity || identity->Destroyed()) continue;
    done_.insert(netId);
    engine::GameObject& go = identity->gameObject();
    auto* culler = go.GetComponent<VisionRangeCuller>();
    // An existing culler is kept, so clearing the id set does not lead to a second one on the same
    // object.
    if (!culler) culler = go.AddComponent<VisionRangeCuller>();
    // Checked at once, so a far object need not wait for its culler's first frame to be hidden.
    culler->CheckNow();
  }
}

// --- culler ---

void VisionRangeCuller::OnEnable() { nextCheck_ = 0; }

// A disabled culler makes no more checks, so it must not leave its object hidden.
void VisionRangeCuller::OnDisable() { SetHidden(false); }

void VisionRangeCuller::LateUpdate() { Frame(); }

void VisionRangeCuller::Frame() {
  if (world().time().unscaledTime >= nextCheck_) {
    CheckNow();
  } else if (hidden_ && HierarchyCount() != lastHierarchyCount_) {
    // A part added while hidden (an effect, a label) is hidden with the rest.
    SetHidden(true);
  }
}

void VisionRangeCuller::CheckNow() {
  engine::World& w = world();
  const double now = w.time().unscaledTime;
  auto* client = w.FindService<net::NetworkClient>();
  net::NetworkIdentity* local = client ? client->localPlayer() : nullptr;
  // With an active client but no local ship there is nothing to measure sight from, so the object
  // stays hidden; without an active client it is shown. The check repeats each frame until a local
  // ship exists.
  if (!local) {
    SetHidden(client && client->active());
    nextCheck_ = now;
    return;
  }
  if (local->Owner() == Owner()) {
    SetHidden(false);
    nextCheck_ = now + CheckInterval;
    return;
  }
  const engine::Vec3 a = local->transform().position();
  const engine::Vec3 b = transform().position();
  // Distance is measured in the xy plane; depth does not count.
  const float d = std::hypot(b.x - a.x, b.y - a.y);
  const float v = LookoutVision::LocalVisibleDistanceIn(w);
  SetHidden(d > v);
  if (std::fabs(d - v) <= EdgeBand)
    nextCheck_ = now;
  else
    nextCheck_ = now + CheckInterval * (0.75 + 0.5 * w.random().Value());
}

int VisionRangeCuller::HierarchyCount() const { return CountTransforms(gameObject()); }

void VisionRangeCuller::CollectRenderers() {
  renderers_.clear();  // keeps its capacity: no allocation once the list has its size
  CollectDrawables(gameObject(), renderers_);
}

void VisionRangeCuller::SetHidden(bool hide) {
  const double now = world().time().unscaledTime;
  const int count = HierarchyCount();
  // While the list is fresh and the count unchanged, only a change of state costs anything.
  // Otherwise the list is retaken below, even when the state stays the same.
  if (haveList_ && now < nextRendererRefresh_ && count == lastHierarchyCount_) {
    if (hide == hidden_) return;
    hidden_ = hide;
    Apply(renderers_, hidden_);
    HideNameplates(hidden_);
    return;
  }
  lastHierarchyCount_ = count;
  // Renderers that left the object must not stay switched off.
  if (haveList_ && hidden_) Apply(renderers_, false);
  CollectRenderers();
  haveList_ = true;
  nextRendererRefresh_ = now + RendererRefreshInterval;
  // The new list first takes on the state the old one had; the requested change, if there is one,
  // follows.
  if (hidden_) Apply(renderers_, true);
  if (hide != hidden_) {
    hidden_ = hide;
    Apply(renderers_, hidden_);
  }
  // Called even without a change of state, so a nameplate added while hidden goes off too. For a
  // shown object the record is already empty and nothing happens.
  HideNameplates(hidden_);
}

void VisionRangeCuller::HideNameplates(bool hide) {
  if (hide) {
    for (auto* plate : gameObject().GetComponentsInChildren<WorldNameplateLock>())
      if (plate->gameObject().activeSelf()) {
        plate->gameObject().SetActive(false);
        hiddenPlates_.emplace_back(&plate->gameObject());
      }
    return;
  }
  for (const auto& h : hiddenPlates_)
    if (engine::GameObject* g = h.Get()) g->SetActive(true);
  hiddenPlates_.clear();
}

void VisionRangeCuller::Apply(std::span<const engine::Handle<render::Drawable>> renderers, bool off) {
  for (const auto& h : renderers)
    if (render::Drawable* d = h.Get()) d->forceRenderingOff = off;
}


}  // namespace tdw
