#pragma once
// The hull sprites of the default ship (skin 1): four diagonal pictures in the game data,
// loaded once per world and shared by every ship that shows them.
#include <memory>

#include "render/Sprite.h"

namespace tdw {

namespace engine {
class World;
}
class ShipSpriteController;

struct ShipHullSprites {
  static constexpr const char* TopRightPath = "Ships/Default_topright";
  static constexpr const char* TopLeftPath = "Ships/Default_topleft";
  static constexpr const char* BottomRightPath = "Ships/Default_bottomright";
  static constexpr const char* BottomLeftPath = "Ships/Default_bottomleft";

  std::shared_ptr<render::Sprite> topright, topleft, bottomright, bottomleft;
  bool complete() const { return topright && topleft && bottomright && bottomleft; }

  // The world's default hull sprites; all empty on a world without a graphics device (nothing
  // draws there) or when a picture is missing (reported once).
  static const ShipHullSprites& Default(engine::World& world);
  // Gives a ship's sprite facing the default hull and shows its bottom-right picture.
  static void Dress(ShipSpriteController& controller, engine::World& world);
};

}  // namespace tdw
