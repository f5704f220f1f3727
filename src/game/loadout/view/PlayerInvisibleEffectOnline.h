#pragma once
// The shimmer the owner sees on their own ship while its invisibility item runs. Client
// only and not networked: other players' ships never show it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace tdw::render {
class Sprite;
class SpriteRenderer;
}  // namespace tdw::render

namespace tdw {

class PlayerItemInventoryOnline;

class PlayerInvisibleEffectOnline : public engine::Component {
 public:
  engine::Handle<engine::GameObject> effectRoot;
  engine::Handle<render::SpriteRenderer> effectRenderer;
  std::vector<std::shared_ptr<render::Sprite>> frames;
  float frameRate = 0.06f;

  void StartEffect();
  void StopEffect();
  bool Showing() const;
  int clientFrame = -1;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Routine AnimRoutine();
  engine::Handle<PlayerItemInventoryOnline> inventory_;
  uint64_t animRoutine_ = 0;
};

}  // namespace tdw
