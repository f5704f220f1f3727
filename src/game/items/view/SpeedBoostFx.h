#pragma once
// The speed stone's spark trail: a fixed pool of 140 twinkling sparks per ship, made on the
// first boost and reused in turn. Moving, 65 sparks a second (95 for the strong stone) fall
// behind the hull and drift back; standing, about a third as many twinkle around its centre.
// A stop ends the emission at once and lets the live sparks finish; then the component
// switches itself off until the next boost. The dedicated server never builds it.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"

namespace tdw::render {
class Sprite;
class SpriteRenderer;
}  // namespace tdw::render

namespace tdw {

class SpeedBoostFx : public engine::Component {
 public:
  static constexpr int PoolSize = 140;

  struct Spark {
    engine::Handle<render::SpriteRenderer> sr;
    float born = 0, life = 1, size = 0.2f, twinkle = 10;
    engine::Vec3 drift{};
    render::Color color = render::Color::White();
    bool alive = false;
  };

  // The ship's effect, added when missing.
  static SpeedBoostFx* For(engine::GameObject& ship);
  // The alpha of the shared spark picture at pixel (x, y) of 64 x 64.
  static float SparkAlpha(int x, int y);
  static const std::shared_ptr<render::Sprite>& SparkSprite();

  // Emits for `duration` seconds (no limit for 0 or less) in the strong stone's colours when
  // `strongStone`. Nothing on the dedicated server.
  void Play(bool strongStone, float duration);
  void Stop() { running_ = false; }

  bool running() const { return running_; }
  bool strong() const { return strong_; }
  bool built() const { return !sparks_.empty(); }
  float clock() const { return clock_; }
  // The pool slot the next spark takes.
  int nextSlot() const { return nextSpark_; }
  int AliveCount() const;
  const std::vector<Spark>& sparks() const { return sparks_; }
  int spawned = 0;  // sparks emitted so far

  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Build();
  void SpawnSpark(engine::Vec3 at, engine::Vec3 pushBack);

  engine::Handle<render::SpriteRenderer> shipRenderer_;
  std::vector<Spark> sparks_;
  int nextSpark_ = 0;
  float spawnAcc_ = 0;
  engine::Vec3 lastPos_{};
  bool running_ = false;
  bool strong_ = false;
  float endTime_ = 0;
  float clock_ = 0;
};

}  // namespace tdw
