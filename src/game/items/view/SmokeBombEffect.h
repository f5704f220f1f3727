#pragma once
// The smoke cloud over a smoked player ship, computer ship or island tower: the smoke bomb's
// icon frames on a child "SmokeBombFx", upright over the hull while it turns, hidden with the
// hull and fading out over the last 0.35 s of the smoke. On the smoked player's own client the
// smoke slot of the active-buff display counts down with it.
//
// Added by Ensure when the object's smoke end time changes or the object starts on a client;
// it switches itself off once the cloud is hidden, and the next Ensure switches it on again.
// Nothing is added where no client runs (the dedicated server).
#include <cstddef>
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::render {
class Sprite;
class SpriteRenderer;
}  // namespace tdw::render

namespace tdw {

struct UsableItemDefinition;

class SmokeBombEffect : public engine::Component {
 public:
  static constexpr float FadeSeconds = 0.35f;
  // Less smoke than this left counts as none.
  static constexpr double HiddenBelowSeconds = 0.02;
  static constexpr double UiRefreshSeconds = 0.2;
  static constexpr const char* FxObjectName = "SmokeBombFx";
  // Over the hull.
  static constexpr int SortingOffset = 3;

  // The object's effect, added when missing and switched on, while the object is smoked on a
  // world where a client runs; null otherwise (nothing changes).
  static SmokeBombEffect* Ensure(engine::GameObject* object);
  // The cloud's share of its alpha with `secondsLeft` of smoke left: 1 until the last 0.35 s.
  static float FadeAt(double secondsLeft);
  // Frames per second of the cloud's animation: `iconFrameRate` above 0, else one pass over
  // the smoke's duration.
  static float FrameRate(const UsableItemDefinition& item, size_t frameCount);
  // Whether a world runs a client (a host, a client, or a scene with no networking at all).
  static bool ClientRuns(engine::World& world);

  // The object is the local player's ship.
  bool IsLocal() const;
  bool shown() const { return shown_; }
  int frameIndex() const { return frameIndex_; }
  render::SpriteRenderer* anchorRenderer() const { return anchor_.Get(); }
  render::SpriteRenderer* fxRenderer() const { return fx_.Get(); }
  const UsableItemDefinition* item() const { return item_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void FindItem();
  void Build();
  void FollowAnchor(float fade);
  void Animate(float dt);
  std::shared_ptr<render::Sprite> BuffIcon() const;

  engine::Handle<render::SpriteRenderer> anchor_;
  engine::Handle<render::SpriteRenderer> fx_;
  const UsableItemDefinition* item_ = nullptr;
  bool itemSearched_ = false;
  bool shown_ = false;
  bool local_ = false;
  float frameTimer_ = 0;
  int frameIndex_ = 0;
  double nextUiRefresh_ = 0;
};

}  // namespace tdw
