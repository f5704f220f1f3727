/*
 * Gives each physics test its own world and scene, and builds an object with one collider in a
 * single call. The returned pointers are not owned by the caller; the objects belong to the world.
 */
#pragma once
// A world with helpers that place colliders.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/PhysicsScene.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"

namespace tdw::physics::test {

using engine::GameObject;
using engine::Vec3;
using engine::World;
using engine::WorldOptions;

inline std::unique_ptr<World> MakeWorld(const char* name = "physics") {
  WorldOptions o;
  o.name = name;
  return std::make_unique<World>(o);
}

class PhysicsTest : public ::testing::Test {
 protected:
  // Must be declared before scene, because members are initialised in declaration order and scene
  // is looked up from this world.
  std::unique_ptr<World> world = MakeWorld();
  PhysicsScene& scene = PhysicsScene::Of(*world);

  // Position and layer are set before the caller adds a collider, so the component starts out in
  // its final place.
  GameObject* Object(Vec3 pos, int layer = 0, const char* name = "obj") {
    GameObject* g = world->CreateObject(name);
    g->transform().localPosition = pos;
    g->layer = layer;
    return g;
  }
  // The size is the full width and height, and the rotation is in degrees.
  BoxCollider2D* Box(Vec3 pos, Vec2 size, float rotation = 0, int layer = 0) {
    GameObject* g = Object(pos, layer, "box");
    g->transform().localEulerAngles.z = rotation;
    auto* c = g->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    return c;
  }
  CircleCollider2D* Circle(Vec3 pos, float radius, int layer = 0) {
    auto* c = Object(pos, layer, "circle")->AddComponent<CircleCollider2D>();
    c->SetRadius(radius);
    return c;
  }
  PolygonCollider2D* Polygon(Vec3 pos, std::vector<Vec2> pts, int layer = 0) {
    auto* c = Object(pos, layer, "polygon")->AddComponent<PolygonCollider2D>();
    c->SetPath(0, pts);
    return c;
  }
};

}  // namespace tdw::physics::test
