#pragma once
// Objects of a world: a name, an active flag, a place in the hierarchy, a transform and
// the components that give them behaviour. Objects are owned by their World.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw::engine {

class World;
class GameObject;

// Position, rotation (degrees; only z composes through the hierarchy, as suits a 2-D
// sea) and scale relative to the parent.
struct Transform {
  Vec3 localPosition;
  Vec3 localEulerAngles;
  Vec3 localScale{1, 1, 1};

  // A root's world position is its local one: asked for every ship many times a frame, so
  // only a child walks its parents.
  inline Vec3 position() const;
  void SetPosition(Vec3 p);
  float rotationZ() const;  // world z rotation in degrees
  void SetRotationZ(float degrees);
  Vec3 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  GameObject* parent() const;

 private:
  friend class GameObject;
  Vec3 ChildPosition() const;
  GameObject* owner_ = nullptr;
};

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  std::string tag;
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  // Kept up to date by SetActive and SetParent: asked for every component every frame.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  // Reparents; keeps the world position when asked (as the engine's SetParent does).
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  const std::vector<GameObject*>& children() const { return children_; }
  // Place among the parent's children (or the world's roots); later ones draw on top in
  // user interfaces. An index past the end moves the object to the end.
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // Direct child by name, or a path "A/B/C" of names.
  GameObject* FindChild(std::string_view nameOrPath) const;
  // Any descendant by name, depth first, inactive ones included.
  GameObject* FindInChildren(std::string_view name) const;

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // The first live component that is a T. Answers (misses too) are kept per type until the
  // object's components change, so a lookup repeated every frame walks and casts once.
  template <typename T> T* GetComponent() const {
    const void* key = &kLookupKey<T>;
    for (const LookupEntry& e : lookups_)
      if (e.key == key) return static_cast<T*>(e.hit);
    T* found = nullptr;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if ((found = dynamic_cast<T*>(c.get()))) break;
    lookups_.push_back({key, const_cast<std::remove_const_t<T>*>(found)});
    return found;
  }
  // The live components that are T, kept like GetComponent's answers until the object's
  // components change; for lookups repeated every frame. The list is valid until a
  // component comes or goes, so a caller that may add or remove one copies it first.
  template <typename T> const std::vector<T*>& KeptComponents() const {
    const void* key = &kLookupKey<T>;
    for (const auto& l : kept_)
      if (l->key == key) return static_cast<const KeptList<T>&>(*l).items;
    auto list = std::make_unique<KeptList<T>>();
    list->key = key;
    list->items = GetComponents<T>();
    const std::vector<T*>& items = list->items;
    kept_.push_back(std::move(list));
    return items;
  }
  template <typename T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <typename T> T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  uint64_t InstanceId() const { return id_; }
  LifeToken Life() const { return life_; }
  bool Destroyed() const { return destroyPending_ || destroyed_; }
  // Hidden objects (templates) are found only when asking for inactive objects too.
  bool isTemplate = false;

 private:
  friend class World;
  friend class Component;
  friend struct Transform;
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool wasActive);
  // Recomputes activeInHierarchy for this object and everything below it.
  void RefreshActiveInHierarchy();
  // Called whenever components_ or a component's destroyed flag changes.
  void ForgetLookups() {
    lookups_.clear();
    kept_.clear();
  }
  struct LookupEntry {
    const void* key;
    void* hit;
  };
  struct KeptListBase {
    virtual ~KeptListBase() = default;
    const void* key = nullptr;
  };
  template <typename T> struct KeptList final : KeptListBase {
    std::vector<T*> items;
  };
  template <typename T> static constexpr char kLookupKey = 0;
  template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto* ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  World* world_;
  std::string name_;
  uint64_t id_;
  LifeToken life_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool destroyed_ = false;
  bool keepAcrossScenes_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<LookupEntry> lookups_;
  mutable std::vector<std::unique_ptr<KeptListBase>> kept_;
};

inline Vec3 Transform::position() const {
  return owner_ && owner_->parent_ ? ChildPosition() : localPosition;
}

inline Transform& Component::transform() const { return owner_->transform(); }
inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

template <typename T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool inc) const { return owner_->GetComponentInChildren<T>(inc); }
template <typename T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

}  // namespace tdw::engine
