#pragma once
// The round button beside the minimap that calls the guild for help: a white disc invisible
// at rest that glows gold under the pointer. A press sends the help call of the local
// player's guild component and, in a guild, greys the button out for the help-call cooldown
// (unscaled time, so also while the game is paused). One button per world.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
}

namespace tdw {

class GuildHelpButtonUI : public engine::Component {
 public:
  static constexpr engine::Vec2 CirclePos{-114, 10.5f};
  static constexpr engine::Vec2 CircleSize{46, 44};
  static constexpr int DiscSize = 64;

  engine::Handle<ui::Button> ButtonComponent;
  double cooldownUntil = 0;
  // Played on a press (the panels give the interface's open sound).
  std::function<void()> pressSound;

  // The world's button, or none.
  static GuildHelpButtonUI* Instance(engine::World& world);
  // Makes the button under `parent` once; nothing when one exists or `parent` is null.
  static GuildHelpButtonUI* EnsureCreated(engine::World& world, engine::GameObject* parent);
  // The disc picture, made once.
  static const std::shared_ptr<render::Sprite>& CircleSprite();
  // The disc's alpha at pixel (x, y): 255 x clamp(31 - d, 0, 1), truncated, d from the centre.
  static uint8_t DiscAlpha(int x, int y);

  void OnClick();

 protected:
  void Update() override;
  void OnDestroy() override;
};

}  // namespace tdw
