// The chest, glitter and candle objects, which server and clients build from the same
// templates: their state with the looks the client's views draw.
#include "game/items/view/LootTemplates.h"

#include "engine/World.h"
#include "game/items/CandleZoneOnline.h"
#include "game/items/ChestOnline.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/view/LootPictureView.h"
#include "game/maps/MapLocationOnline.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace {

engine::GameObject* MakeChest(engine::World& world) {
  auto* g = world.CreateObject(ChestOnline::kPrefabName);
  g->AddComponent<net::NetworkIdentity>();
  g->AddComponent<MapLocationOnline>();
  // The picture is a child object with a view of its own, made before ChestOnline joins the
  // parent, so the state component is never on the object without it.
  world.CreateObject("Picture", g)->AddComponent<LootPictureView>();
  g->AddComponent<ChestOnline>();
  return g;
}

engine::GameObject* MakeGlitter(engine::World& world) {
  auto* g = world.CreateObject(GlitterPickupOnline::kPrefabName);
  g->AddComponent<net::NetworkIdentity>();
  g->AddComponent<MapLocationOnline>();
  world.CreateObject("Picture", g)->AddComponent<LootPictureView>();
  g->AddComponent<GlitterPickupOnline>();
  return g;
}

engine::GameObject* MakeCandle(engine::World& world) {
  engine::GameObject* g = CandleZoneOnline::MakeTemplate(world);
  auto* zone = g->GetComponent<CandleZoneOnline>();
  // A template without a zone or a ring root is returned as it came, which costs only the drawing.
  engine::GameObject* ring = zone && zone->ringRoot ? zone->ringRoot.Get() : nullptr;
  if (!ring) return g;
  // Batch-mode worlds get the renderer too, so the ring has the same components everywhere; only
  // the picture and its size are left out there.
  auto* renderer = ring->AddComponent<render::SpriteRenderer>();
  // Clients draw the ring at the zone's drawn size.
  if (!world.isBatchMode()) {
    renderer->sprite = render::PixelSprite::LoadPicture(zone->ringSprite);
    renderer->drawMode = render::SpriteDrawMode::Sliced;
    // Half extents run from the centre to the edge, so they are doubled: 3 by 2 draws a ring of 6
    // by 4.
    renderer->size = {zone->ringHalfExtents.x * 2, zone->ringHalfExtents.y * 2};
  }
  return g;
}

}  // namespace

// Each builder is registered under the name constant of its state class, which the chest and
// glitter builders also give to their objects.
void InstallLootTemplates(engine::World& world) {
  world.RegisterPrefab(ChestOnline::kPrefabName, MakeChest);
  world.RegisterPrefab(GlitterPickupOnline::kPrefabName, MakeGlitter);
  world.RegisterPrefab(CandleZoneOnline::kPrefabName, MakeCandle);
}

}  // namespace tdw
