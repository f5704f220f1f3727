#pragma once
// The kraken creature rising out of the sea when the local player comes near: within
// `enterDistance` the rise frames of the player's side play once, then the side's final pose
// holds; the rise plays again only after the player has gone beyond `exitDistance` and come
// back. The combat panel shows `finalPose` for the creature. Nothing on a dedicated server.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "render/Sprite.h"

namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

class KrakenCreatureVisual : public engine::Component {
 public:
  render::SpriteRenderer* body = nullptr;
  float framesPerSecond = 15;
  float enterDistance = 15;
  float exitDistance = 16;
  std::vector<std::shared_ptr<render::Sprite>> rise;
  std::shared_ptr<render::Sprite> finalPose;  // may be unset
  engine::Vec2 poseOffset{0, 0};
  std::vector<std::shared_ptr<render::Sprite>> riseMirrored;
  std::shared_ptr<render::Sprite> finalPoseMirrored;
  engine::Vec2 poseOffsetMirrored{0, 0};
  bool inRange = false;
  bool playing = false;
  bool mirrored = false;
  int frame = 0;
  float timer = 0;

  // One frame's step against a player at `player` (the update's work, for the update and tests).
  void Step(engine::Vec3 player, float deltaTime);

 protected:
  void Update() override;

 private:
  void ShowFrame();
};

}  // namespace tdw
