/*
 * Builds a hit-point bar from two stretched copies of one white pixel under a common parent.
 * Moving the parent moves both, and the caller gets the fill's object and renderer to update
 * later.
 */
#include "game/combat/view/WorldHpBar.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"

namespace tdw {

WorldHpBar WorldHpBar::Add(engine::World& world, engine::GameObject& owner, engine::Vec3 position, engine::Vec3 size,
                           int sortingOrder) {
  auto pixel = render::Sprite::Create(render::Texture::White(), {0, 0, 1, 1}, {0.5f, 0.5f}, 1.0f);
  auto* bar = world.CreateObject("HpBar", &owner);
  bar->transform().localPosition = position;
  auto* back = world.CreateObject("HpBack", bar);
  // The sprite is centred, so the extra 0.08 shows as a rim of 0.04 on each side.
  back->transform().localScale = {size.x + 0.08f, size.y + 0.08f, 1};
  auto* backRenderer = back->AddComponent<render::SpriteRenderer>();
  backRenderer->sprite = pixel;
  backRenderer->color = {0.05f, 0.07f, 0.1f, 0.85f};
  backRenderer->sortingOrder = sortingOrder;
  auto* fill = world.CreateObject("HpFill", bar);
  fill->transform().localScale = size;
  auto* fillRenderer = fill->AddComponent<render::SpriteRenderer>();
  fillRenderer->sprite = pixel;
  fillRenderer->sortingOrder = sortingOrder + 1;
  // Plain pointers: they are valid only while the bar's objects live.
  return {fill, fillRenderer};
}

}  // namespace tdw
