/*
 * Caps the frame rate, turns vsync off and starts one routine that keeps sending the ship to
 * random water points near its start. Home is read only after the opening wait, and the loop ends
 * once the ship's handle is no longer alive.
 */
#include "game/panels/bot/CrowdMoveProbe.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/view/ShipMovementInput.h"
#include "render/Graphics.h"

namespace tdw {

using engine::Vec2;

void CrowdMoveProbe::Start() {
  world().SetTargetFrameRate(FrameRate);
  render::Graphics::SetVsync(world(), false);
  StartRoutine(Wander());
}

Vec2 CrowdMoveProbe::PickTarget(Vec2 home) {
  auto& rng = world().random();
  // Uniform over the disc: the square root of a uniform radius.
  const float angle = 2 * std::numbers::pi_v<float> * rng.Value();
  // Without the root, points would crowd the middle. With radius 6, a draw of 0.25 gives r = 3, so
  // a quarter of the points fall in the inner quarter of the area.
  const float r = std::sqrt(rng.Value()) * radius;
  return WorldBlocker::GetNearestWater(home + Vec2{std::cos(angle), std::sin(angle)} * r);
}

engine::Routine CrowdMoveProbe::Wander() {
  ship_ = GetComponent<ShipMovement>();
  co_await engine::WaitSecondsRealtime(WaitBeforeSeconds);
  const auto p = transform().position();
  home_ = {p.x, p.y};
  while (ship_.Alive()) {
    last_ = PickTarget(home_);
    ++clicks_;
    if (auto* input = GetComponent<ShipMovementInput>()) input->RequestMoveFromClient({last_.x, last_.y, 0});
    co_await engine::WaitSecondsRealtime(world().random().Range(MinPause, MaxPause));
  }
}

}  // namespace tdw
