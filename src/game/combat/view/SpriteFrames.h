#pragma once
// What the ship effects share: a list of frames (slots may be empty), the renderer lookup
// (the field, else the object's own renderer, else the first among its children, inactive
// ones included) and the one-shot routine that shows the frames once and hides the renderer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

using SpriteFrameList = std::vector<std::shared_ptr<render::Sprite>>;

// The renderer an effect drives: `field` when set, else found on `owner` or its children.
render::SpriteRenderer* FindEffectRenderer(const engine::Component& owner,
                                           const engine::Handle<render::SpriteRenderer>& field);

// Seconds per frame for a rate; rates below 1 count as 1.
double SecondsPerFrame(float fps);

// Enables the renderer at `order`, shows each set slot for one frame time (an empty slot keeps
// the previous picture) and disables the renderer after the last; `done` is cleared at the end.
engine::Routine PlayFramesOnce(engine::Handle<render::SpriteRenderer> renderer, SpriteFrameList frames, float fps,
                               int order, uint64_t* done);

}  // namespace tdw

namespace tdw {
// A picture of the game data by resource path (with or without extension), loaded once per
// world and shared; null for an empty or missing path.
std::shared_ptr<render::Sprite> CombatPicture(std::string_view path);
// The pictures of a list of paths, a missing one an empty slot.
SpriteFrameList CombatPictures(const std::vector<std::string>& paths);
// The pictures of one record's frame list, made once per world under (`kind`, `id`); later
// calls hand out the same list without allocating.
const SpriteFrameList& CombatStrip(int kind, std::string_view id, const std::vector<std::string>& paths);
}  // namespace tdw
