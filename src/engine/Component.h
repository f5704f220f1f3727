#pragma once
// Base of every behaviour attached to a GameObject.
//
// Life cycle, driven by the owning World:
//   Awake       once, when the component is added to an active object (or the object
//               first becomes active)
//   OnEnable    each time it becomes enabled and active
//   Start       once, before its first Update
//   FixedUpdate every fixed physics step (Time::fixedDeltaTime of game time), before the
//               frame's Update; only components that asked for it with UseFixedUpdate()
//   Update      every frame;  LateUpdate after every Update of the frame
//   OnDisable   when disabled or its object deactivated
//   OnDestroy   once, when destroyed (end of the frame of Destroy, or at once)
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/Routine.h"

namespace tdw::engine {

class GameObject;
class World;
struct Transform;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  GameObject* Owner() const { return owner_; }
  // Defined in GameObject.h, which every caller includes to use the transform.
  inline Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy (defined in GameObject.h).
  inline bool isActiveAndEnabled() const;
  bool Destroyed() const { return destroyed_ || destroyPending_; }

  uint64_t InstanceId() const { return id_; }
  LifeToken Life() const { return life_; }
  // The run-time class name without its namespace ("Button", "GuildPanelUI"), as listings of
  // the interface show it.
  virtual std::string TypeName() const;

  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;

  // Routines belong to this component: they stop when it is destroyed or its object is
  // deactivated.
  uint64_t StartRoutine(Routine r);
  void StopRoutine(uint64_t id);
  void StopAllRoutines();

  // Timed invocations, cancelled when the component is destroyed.
  uint64_t Invoke(std::function<void()> fn, double delaySeconds);
  uint64_t InvokeRepeating(std::function<void()> fn, double delaySeconds, double repeatSeconds);
  void CancelInvoke(uint64_t id);
  void CancelInvoke();
  bool IsInvoking() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  // The empty defaults mark the component as one that never needs the pass: the world
  // then leaves it out of that pass's list (no override calls them).
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // Call from the constructor: the world then runs FixedUpdate on every physics step. Most
  // components never need it, so the fixed pass walks only those that asked.
  void UseFixedUpdate() { wantsFixedUpdate_ = true; }
  // Call from Update (LateUpdate): that pass has nothing more to do here for the rest of the
  // component's life, say a client's work in a dedicated server's world. The world leaves the
  // component out of the pass from the next frame on, as it does the empty default.
  void StopUpdates() { noUpdate_ = true; }
  void StopLateUpdates() { noLateUpdate_ = true; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  uint64_t id_ = 0;
  LifeToken life_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyPending_ = false;
  bool destroyed_ = false;
  bool wantsFixedUpdate_ = false;
  bool startedRoutines_ = false;  // ever: its routines are stopped when it goes
  bool addedTimers_ = false;      // ever: its timers are cancelled when it goes
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  size_t registryIndex_ = 0;
  // Places in the world's Start, Update, LateUpdate and FixedUpdate lists (kept by the world).
  uint32_t startSlot_ = 0;
  uint32_t fixedSlot_ = 0;
  uint32_t updateSlot_ = 0;
  uint32_t lateUpdateSlot_ = 0;
};

}  // namespace tdw::engine
