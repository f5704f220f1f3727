/*
 * Composes transforms through the parent chain, keeps the object tree with its cached active
 * flags, and counts component changes for caches. A change of activity or parent first refreshes
 * the flags of the whole branch, then PropagateActive calls the world for each affected component,
 * so hooks see a settled tree. An object is listed either among its parent's children or among the
 * world's roots, and reparenting and sibling order edit those lists directly. Attach ties the
 * parts together: it gives a component its identity, drops kept lookups, moves the epoch if needed
 * and then activates.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>

#include "engine/ComponentEpoch.h"
#include "engine/World.h"

namespace tdw::engine {

namespace {
// Turns counter-clockwise about z, leaving v.z alone: (1, 0) by 90 degrees gives (0, 1). Zero
// degrees returns the input exactly, without trigonometry.
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0.0f) return v;
  float r = degrees * mathf::kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// --- Transform ---

GameObject* Transform::parent() const { return owner_ ? owner_->parent_ : nullptr; }

// Scales, rotates, then translates, and hands the result to the parent. With scale 2, rotation 90
// and position (5, 0), the local point (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 scaled{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
  Vec3 p = Rotate(scaled, localEulerAngles.z) + localPosition;
  GameObject* par = parent();
  return par ? par->transform().TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order, outermost ancestor first. An axis with zero scale can't
// be inverted and yields 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  GameObject* par = parent();
  Vec3 p = par ? par->transform().InverseTransformPoint(world) : world;
  Vec3 d = Rotate(p - localPosition, -localEulerAngles.z);
  auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {safeDiv(d.x, localScale.x), safeDiv(d.y, localScale.y), safeDiv(d.z, localScale.z)};
}

// Needs a parent; position() checks for one before calling.
Vec3 Transform::ChildPosition() const { return parent()->transform().TransformPoint(localPosition); }

void Transform::SetPosition(Vec3 p) {
  GameObject* par = parent();
  localPosition = par ? par->transform().InverseTransformPoint(p) : p;
}

float Transform::rotationZ() const {
  GameObject* par = parent();
  return localEulerAngles.z + (par ? par->transform().rotationZ() : 0.0f);
}

// The stored angle isn't wrapped: asking for 10 under a parent at 350 stores -340.
void Transform::SetRotationZ(float degrees) {
  GameObject* par = parent();
  localEulerAngles.z = degrees - (par ? par->transform().rotationZ() : 0.0f);
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated parent with uneven scale
// it is only an approximation.
Vec3 Transform::lossyScale() const {
  GameObject* par = parent();
  if (!par) return localScale;
  Vec3 ps = par->transform().lossyScale();
  return {ps.x * localScale.x, ps.y * localScale.y, ps.z * localScale.z};
}

// --- GameObject ---

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), id_(world.NextInstanceId()),
      life_(std::make_shared<const uint64_t>(id_)) {
  transform_.owner_ = this;
}

GameObject::~GameObject() = default;

// Sets this object's flag before descending, as each child reads its parent's flag.
void GameObject::RefreshActiveInHierarchy() {
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (GameObject* ch : children_) ch->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  // The whole branch knows its new state before the first component hears of it.
  RefreshActiveInHierarchy();
  PropagateActive(was);
}

// Needs the flags already refreshed and takes the state from before the change. Returning when
// nothing changed keeps hooks from running twice.
void GameObject::PropagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  // Components see the change in order; children follow their parent.
  for (size_t i = 0; i < components_.size(); ++i) {
    // Fetched by index on each round, since a hook may add a component and so reallocate the list.
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (now) world_->ActivateComponent(c);
    else world_->DeactivateComponent(c);
  }
  if (!now) {
    // Only a component that ever started a routine can own one (the walk is over all tasks).
    for (auto& c : components_)
      if (c->startedRoutines_) world_->StopRoutinesOf(c->id_);
  }
  // A copy, as a child's hooks may change the list; a few children are copied without a heap
  // allocation (pooled effects switch on and off every frame).
  constexpr size_t kInline = 8;
  GameObject* inlineKids[kInline];
  std::vector<GameObject*> manyKids;
  std::span<GameObject*> kids;
  if (children_.size() <= kInline) {
    std::copy(children_.begin(), children_.end(), inlineKids);
    kids = std::span<GameObject*>(inlineKids, children_.size());
  } else {
    manyKids = children_;
    kids = manyKids;
  }
  // A child that is switched off itself was inactive before and stays so, and its branch is
  // skipped. Any other child shared this object's old state, so the same wasActive holds for it.
  for (GameObject* ch : kids)
    if (ch->activeSelf_) ch->PropagateActive(wasActive);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  bool wasActive = activeInHierarchy();
  // Read before the links change, because both values are computed through the old parent.
  Vec3 worldPos = transform_.position();
  float worldRot = transform_.rotationZ();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    auto& roots = world_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  else world_->roots_.push_back(this);
  RefreshActiveInHierarchy();
  // The pose is restored before PropagateActive, so hooks already see the final position. Scale
  // isn't compensated: under a parent of scale 2 the object appears twice as large.
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotationZ(worldRot);
  }
  PropagateActive(wasActive);
}

int GameObject::GetSiblingIndex() const {
  const auto& sib = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find(sib.begin(), sib.end(), this);
  return it == sib.end() ? 0 : static_cast<int>(it - sib.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& sib = parent_ ? parent_->children_ : world_->roots_;
  auto it = std::find(sib.begin(), sib.end(), this);
  if (it == sib.end()) return;
  sib.erase(it);
  // The index counts places after the object was taken out: moving A to 1 in [A, B, C] inserts it
  // into [B, C] and gives [B, A, C].
  size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), sib.size());
  sib.insert(sib.begin() + static_cast<long>(at), this);
}

// Takes the first live child of each name and doesn't backtrack: for "A/B", if the first A has no
// B, a second A isn't tried. An empty path gives null.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* ch : cur->children_)
      if (!ch->Destroyed() && ch->name_ == part) { next = ch; break; }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

// Searches a child's whole branch before its next sibling; destroyed children are skipped with all
// below them.
GameObject* GameObject::FindInChildren(std::string_view name) const {
  for (GameObject* ch : children_) {
    if (ch->Destroyed()) continue;
    if (ch->name_ == name) return ch;
    if (GameObject* g = ch->FindInChildren(name)) return g;
  }
  return nullptr;
}

namespace {
std::atomic<uint64_t> componentEpoch{1};
struct ComponentWatch {
  bool named = false;
  std::type_index holder{typeid(void)};
  std::vector<std::type_index> types;
};
// A function-local static is built on first use, so a static initialiser elsewhere can name its
// types without depending on initialisation order.
ComponentWatch& Watch() {
  static ComponentWatch watch;
  return watch;
}
}  // namespace

// Relaxed order makes the count itself atomic but doesn't publish other data between threads.
uint64_t ComponentEpoch() { return componentEpoch.load(std::memory_order_relaxed); }
void NoteComponentChange() { componentEpoch.fetch_add(1, std::memory_order_relaxed); }

void WatchComponentChanges(const std::type_info& holder, std::vector<std::type_index> types) {
  ComponentWatch& w = Watch();
  w.holder = std::type_index(holder);
  w.types = std::move(types);
  w.types.push_back(w.holder);
  w.named = true;
}

// Unwatched types leave the count alone and the holder type moves it. Another watched type moves
// it only when a sibling is a holder.
void NoteComponentChange(const Component& c, const std::vector<std::unique_ptr<Component>>& siblings) {
  const ComponentWatch& w = Watch();
  if (!w.named) return NoteComponentChange();
  const std::type_index type(typeid(c));
  if (std::find(w.types.begin(), w.types.end(), type) == w.types.end()) return;
  if (type == w.holder) return NoteComponentChange();
  // A destroyed holder still in the list counts: its object's components are cached no longer
  // once the holder's own change moved the count.
  for (const auto& other : siblings)
    if (other && std::type_index(typeid(*other)) == w.holder) return NoteComponentChange();
}

// The order matters: owner, id and life token are set before the world sees the component, and the
// kept lookups are dropped before activation, so a hook that looks up components finds the new
// one.
void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->id_ = world_->NextInstanceId();
  raw->life_ = std::make_shared<const uint64_t>(raw->id_);
  components_.push_back(std::move(c));
  ForgetLookups();
  NoteComponentChange(*raw, components_);
  world_->Register(raw);
  if (activeInHierarchy()) world_->ActivateComponent(raw);
}

}  // namespace tdw::engine
