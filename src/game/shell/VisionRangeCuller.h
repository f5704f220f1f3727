#pragma once
// Vision culling on the client: every networked object the client spawned gets a culler
// that stops drawing it while it lies beyond the local ship's visible distance
// (LookoutVision). Only drawing stops: the object, its components and their enabled states
// are untouched, so its state keeps arriving and its logic keeps running.
//
// Objects near the edge of vision are checked every frame; the others every 0.15 to
// 0.25 s, spread so that the checks of many objects fall on different frames.
#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"

namespace tdw::render {
class Drawable;
}

namespace tdw {

class VisionRangeCuller : public engine::Component {
 public:
  static constexpr float CheckInterval = 0.2f;
  static constexpr float EdgeBand = 2.0f;
  static constexpr float RendererRefreshInterval = 2.0f;
  static constexpr const char* kManagerObjectName = "VisionRangeCuller";

  // Adds a culler to every networked object the client spawned (on a persistent object).
  class Manager : public engine::Component, public engine::WorldSingleton<Manager> {
   public:
    // Creates the persistent manager object unless the process runs headless.
    static void Bootstrap(engine::World& world);
    size_t doneCount() const { return done_.size(); }
    // One frame's work (run after all other updates).
    void Frame();

   protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

   private:
    static constexpr uint64_t kNoVersion = ~uint64_t{0};
    std::unordered_set<uint32_t> done_;
    uint64_t seenVersion_ = kNoVersion;  // the client table's version at the last walk
  };

  // Checks the distance now and shows or hides the object.
  void CheckNow();
  // Switches the object's renderers off (or on again), retaking their list when the
  // hierarchy changed or the list is old.
  void SetHidden(bool hide);
  // Sets the force-off flag of every renderer of the list that still exists.
  static void Apply(std::span<const engine::Handle<render::Drawable>> renderers, bool off);

  // One frame's work (run after all other updates).
  void Frame();

  bool hidden() const { return hidden_; }
  double nextCheck() const { return nextCheck_; }
  size_t rendererCount() const { return renderers_.size(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  int HierarchyCount() const;
  void CollectRenderers();

  std::vector<engine::Handle<render::Drawable>> renderers_;
  // Nameplates this culler switched off (their texts are drawn by the interface, not as
  // renderers): only these are switched on again.
  std::vector<engine::Handle<engine::GameObject>> hiddenPlates_;
  void HideNameplates(bool hide);
  bool haveList_ = false;
  bool hidden_ = false;
  double nextCheck_ = 0;
  double nextRendererRefresh_ = 0;
  int lastHierarchyCount_ = -1;
};

}  // namespace tdw
