/*
 * Update feeds the local player's position into Step, which tracks the distance in the x/y plane
 * and advances the rise on a timer. ShowFrame picks the sprite and ends the rise once the frames
 * run out.
 */
#include "game/events/view/KrakenCreatureVisual.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"

namespace tdw {

void KrakenCreatureVisual::Update() {
  if (DedicatedServer::ActiveIn(world()) || !body) return;
  net::NetworkIdentity* local = net::NetworkClient::For(world()).localPlayer();
  if (!local || local->Destroyed()) return;
  Step(local->gameObject().transform().position(), world().time().deltaTime);
}

void KrakenCreatureVisual::Step(engine::Vec3 player, float deltaTime) {
  if (!body) return;
  const engine::Vec3 me = transform().position();
  const float dx = player.x - me.x, dy = player.y - me.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (inRange) {
    // Between the two distances nothing changes: the rise neither restarts nor stops.
    if (d > exitDistance) inRange = playing = false;
  } else if (d <= enterDistance) {
    // The side is chosen on entry only; a player crossing over while in range does not flip the
    // creature.
    inRange = true;
    mirrored = dx < 0;
    const engine::Vec2 offset = mirrored ? poseOffsetMirrored : poseOffset;
    auto& t = body->transform();
    t.localPosition = {offset.x, offset.y, t.localPosition.z};
    frame = 0;
    timer = 0;
    playing = true;
    ShowFrame();
  }
  if (!playing) return;
  timer += deltaTime;
  const float period = 1.0f / std::max(1.0f, framesPerSecond);
  // A long step catches up on frames: at 15 a second, 0.15 s shows two and carries the rest over.
  // ShowFrame clears `playing` past the last frame, which ends the loop.
  while (playing && timer >= period) {
    ++frame;
    timer -= period;
    ShowFrame();
  }
}

void KrakenCreatureVisual::ShowFrame() {
  const auto& frames = mirrored ? riseMirrored : rise;
  if (frame >= 0 && frame < static_cast<int>(frames.size())) {
    body->sprite = frames[static_cast<size_t>(frame)];
    return;
  }
  // An empty frame list lands here at once.
  body->sprite = mirrored ? finalPoseMirrored : finalPose;
  playing = false;
}

}  // namespace tdw
