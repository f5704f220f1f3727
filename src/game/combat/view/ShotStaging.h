#pragma once
// How a client places a shot on the hull it leaves from.
#include "game/combat/CombatVisualSpawner.h"
#include "render/Rect.h"

namespace tdw {

// Finds the shooter by net id among this client's spawned objects: the controller's hull
// renderer, else the first active sprite renderer of the object or its children.
ShotShooter ResolveShooter(engine::World& world, uint32_t netId);
// The hull's facing and world bounds, when it can be seen: a renderer that is enabled, drawn by
// a camera and more than a quarter opaque. The facing defaults to the signs of `toTarget`.
bool ReadShooter(const ShotShooter& shooter, engine::Vec2 toTarget, engine::Vec2& facing, render::Rect& bounds);
// The flash size for a hull: its larger side x 0.24, within [0.22, 0.75].
float MuzzleSize(const render::Rect& bounds);

}  // namespace tdw
