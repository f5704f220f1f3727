#pragma once
// A client-side ship without networking, for the follower, sprite facing and wake rules: the
// mover and visual state, a hull child with its renderer and four distinct hull sprites;
// and the battle visuals world tests add to the player template.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/World.h"
#include "game/combat/view/ShipExplosionEffect.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/combat/view/ShipHitEffect.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/view/ShipSpriteController.h"
#include "render/SpriteRenderer.h"

namespace tdw::test {

inline std::shared_ptr<render::Sprite> SolidSprite(render::Color c, std::string name, int w = 40, int h = 30) {
  auto t = render::Texture::Create(w, h);
  t->Fill(c);
  auto s = render::Sprite::Whole(t);
  s->name = std::move(name);
  return s;
}

struct HullSprites {
  std::shared_ptr<render::Sprite> tr = SolidSprite(render::Color::Red(), "tr");
  std::shared_ptr<render::Sprite> tl = SolidSprite(render::Color::Green(), "tl");
  std::shared_ptr<render::Sprite> br = SolidSprite(render::Color::Blue(), "br");
  std::shared_ptr<render::Sprite> bl = SolidSprite(render::Color::Yellow(), "bl");
};

struct VisualShip {
  engine::GameObject* go = nullptr;
  ShipMovement* mover = nullptr;
  ShipNetworkSync* sync = nullptr;
  render::SpriteRenderer* hull = nullptr;
  ShipSpriteController* sprite = nullptr;
  ShipRemoteFollower* follower = nullptr;
};

// withFollower false leaves the facing to the synchronised state alone.
inline VisualShip MakeVisualShip(engine::World& w, const HullSprites& s, engine::Vec2 at = {}, bool withFollower = true,
                                 const char* name = "Ship") {
  engine::World::Scope scope(w);
  VisualShip v;
  v.go = w.CreateObject(name);
  v.go->transform().localPosition = {at.x, at.y, 0};
  auto* hullGo = w.CreateObject("Hull", v.go);
  v.hull = hullGo->AddComponent<render::SpriteRenderer>();
  v.hull->sprite = s.br;
  v.sync = v.go->AddComponent<ShipNetworkSync>();
  v.mover = v.go->AddComponent<ShipMovement>();
  v.sprite = v.go->AddComponent<ShipSpriteController>();
  v.sprite->topright = s.tr;
  v.sprite->topleft = s.tl;
  v.sprite->bottomright = s.br;
  v.sprite->bottomleft = s.bl;
  if (withFollower) v.follower = v.go->AddComponent<ShipRemoteFollower>();
  return v;
}

// Battle visuals beside the template's own: a hit effect (off), fire and an explosion.
inline void AddBattleVisuals(engine::GameObject& g) {
  engine::World& w = g.world();
  auto* hit = w.CreateObject("Hit", &g);
  hit->AddComponent<render::SpriteRenderer>()->SetEnabled(false);
  hit->AddComponent<ShipHitEffect>();
  // The fire effect names a renderer of its own; the explosion uses the one beside it.
  auto* fire = w.CreateObject("Fire", &g);
  auto* flames = w.CreateObject("Flames", fire)->AddComponent<render::SpriteRenderer>();
  fire->AddComponent<ShipFireEffect>()->fireRenderer = flames;
  auto* boom = w.CreateObject("Explosion", &g);
  boom->AddComponent<render::SpriteRenderer>();
  boom->AddComponent<ShipExplosionEffect>();
}

}  // namespace tdw::test
