// One client frame with 100 ships wearing sparkle, ghost and champion-trail skins, a third
// of each, most of them sailing; the camera sees about half of the crowd. The frame is the
// client world's whole step after warm-up. Reports allocations per frame (drops and sparkles
// come from their pools) and how many drops and sparkles lie outside the camera's view (none
// is spawned there; a few may drift out of it during their short life).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "engine/World.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/loadout/view/ShipSkinEffects.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Camera.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"

#include "support/CountingAllocator.h"
#include "support/SailingShips.h"
#include "support/ServerClientPair.h"

namespace {

using tdw::engine::Vec2;
using tdw::engine::Vec3;
using tdw::engine::World;

constexpr double kDt = 1.0 / 60;

std::shared_ptr<tdw::render::Sprite> Square(int px) {
  return tdw::render::PixelSprite::Draw(px, px, [](int, int, int, int) { return tdw::render::Color::White(); });
}

void RegisterShip(World& w) {
  w.RegisterPrefab("Ship", [](World& world) {
    auto* g = world.CreateObject("Ship");
    g->AddComponent<tdw::net::NetworkIdentity>();
    g->AddComponent<tdw::ShipNetworkSync>();
    g->AddComponent<tdw::ShipMovement>();
    g->AddComponent<tdw::ShipRemoteFollower>();
    world.CreateObject("Hull", g)->AddComponent<tdw::render::SpriteRenderer>();
    auto* sc = g->AddComponent<tdw::ShipSpriteController>();
    if (!world.isBatchMode()) {
      static thread_local auto hull = Square(128);
      sc->topright = sc->topleft = sc->bottomright = sc->bottomleft = hull;
      sc->ForceRefresh(hull);
    }
    world.CreateObject("ShipSkinSparkleEffect", g)->AddComponent<tdw::ShipSkinSparkleEffect>();
    return g;
  });
}

struct Crowd : tdw::bench::ServerClientPair {
  tdw::bench::SailingShips movers;
  tdw::ShipSkinDefinition ghost;
  std::shared_ptr<tdw::render::Sprite> sparkle = Square(32);
  tdw::render::Camera* camera = nullptr;

  Crowd(int count, bool skins) {
    Start(RegisterShip, "Ship");
    Step(10);
    movers.Spawn(server, "Ship", count);
    Step(10);
    World::Scope s(client);
    auto* cam = client.CreateObject("Camera");
    cam->transform().SetPosition({-10, 0, -10});
    camera = cam->AddComponent<tdw::render::Camera>();
    camera->orthographicSize = 12;
    ghost.hasGhostEffect = true;
    if (!skins) return;
    int i = 0;
    for (const auto& [id, identity] : tdw::net::NetworkClient::For(client).spawned()) {
      auto* g = identity->Owner();
      if (!g->GetComponent<tdw::ShipMovement>()) continue;
      switch (i++ % 3) {
        case 0: {
          auto* fx = g->GetComponentInChildren<tdw::ShipSkinSparkleEffect>(true);
          fx->sparkleSprite = sparkle;
          fx->SetActive(true, {1, 0.9f, 0.4f, 1});
          break;
        }
        case 1: {
          auto& pics = tdw::ShipSkinPictures::Of(client, ghost);
          pics.topRight = pics.topLeft = pics.bottomRight = pics.bottomLeft =
              g->GetComponent<tdw::ShipSpriteController>()->bottomleft;
          pics.ghostGlowTopRight = pics.ghostGlowTopLeft = pics.ghostGlowBottomRight = pics.ghostGlowBottomLeft = sparkle;
          tdw::ShipSkinGhostEffect::SetFor(*g, true, &ghost);
          break;
        }
        default:
          tdw::ChampionTrailEffect::SetFor(*g, true);
      }
    }
  }
  void ServerStep() {
    movers.Sail(server, [](size_t i) -> std::optional<Vec2> {
      if (i % 5 == 0) return std::nullopt;  // one in five stands still
      return Vec2{(i % 2 == 0) ? 5.0f : -5.0f, 2};
    });
    server.Step(kDt);
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      ServerStep();
      client.Step(kDt);
    }
  }
  // Drops and sparkles alive whose centre lies outside the camera's view.
  template <class T>
  int OutsideView(int& live) {
    const auto view = camera->ViewRect();
    int outside = 0;
    for (T* t : client.FindObjectsOfType<T>()) {
      ++live;
      const Vec3 p = t->transform().position();
      outside += p.x < view.xMin() - 1 || p.x > view.xMax() + 1 || p.y < view.yMin() - 1 || p.y > view.yMax() + 1;
    }
    return outside;
  }
};

// Argument 1: the skins' effects on; 0: the same crowd without them (the frame's own cost
// and allocations, for comparison).
void BM_ClientFrame100SkinnedShips(benchmark::State& state) {
  static Crowd* crowds[2] = {nullptr, nullptr};
  const int skins = state.range(0) ? 1 : 0;
  if (!crowds[skins]) crowds[skins] = new Crowd(100, skins == 1);
  Crowd* crowd = crowds[skins];
  crowd->Step(600);  // warm-up: the pools hold what the crowd keeps alive
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    crowd->ServerStep();
    const int64_t before = tdw::bench::ThreadAllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    crowd->client.Step(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++frames;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  int drops = 0, sparkles = 0;
  const int dropsOut = crowd->OutsideView<tdw::ChampionTrailDrop>(drops);
  const int sparklesOut = crowd->OutsideView<tdw::SparkleParticle>(sparkles);
  state.counters["drops"] = drops;
  state.counters["sparkles"] = sparkles;
  state.counters["outside_view"] = dropsOut + sparklesOut;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_ClientFrame100SkinnedShips)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
