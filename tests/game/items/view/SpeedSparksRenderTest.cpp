// The speed stone's sparks and the teleport book's sprite drawn headless to PNG files for a
// person to look at: the own ship sailing with the strong stone's golden trail, then standing
// with the plain stone's blue sparks about it over the book's rune circle. Each picture is
// also checked where its effect should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/data/ItemDatabase.h"
#include "game/items/view/ItemFxCommon.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/view/SpeedBoostFx.h"
#include "game/items/view/TeleportBookEffect.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "render/Graphics.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

std::shared_ptr<render::Texture> Render(test::CameraRig& rig, Vec2 centre, float size, const std::string& file) {
  return rig.RenderView(centre, size, "tidewatch-items", file);
}

// How many live sparks of the ship are drawn in their colour: a warm (golden) or cold (blue)
// pixel at the spark's centre.
int SparksSeen(test::CameraRig& rig, const render::Texture& t, const SpeedBoostFx& fx, bool golden) {
  int seen = 0;
  for (const auto& s : fx.sparks()) {
    if (!s.alive || s.sr->color.a < 0.5f) continue;
    const Vec2 p = rig.Cam().WorldToScreenPoint(s.sr->transform().position());
    const auto c = t.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
    if (golden ? (c.r > 170 && c.r > c.b + 50) : (c.b > 170 && c.b > c.r + 30)) ++seen;
  }
  return seen;
}

TEST(SpeedSparksRender, AGoldenTrailBehindASailingShipAndBlueSparksOverTheTeleportBook) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no login calendar over the picture
  rig.StartClient(800, 600);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  for (engine::World* w : {rig.client.get(), rig.server.get()}) ASSERT_TRUE(EnsureItemTable(*w));
  Vec2 open;
  {
    engine::World::Scope scope(*rig.server);
    open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->transform().SetPosition({open.x, open.y, 0});
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
  }
  rig.Step(30);
  auto boost = [&](const char* id) {
    engine::World::Scope scope(*rig.server);
    auto* inv = rig.ServerShip()->GetComponent<PlayerItemInventoryOnline>();
    inv->ApplySpeedBoost(ItemDatabase::Instance()->GetItem(id));
  };
  // Sailing west with the strong stone.
  boost("strong_speed_stone");
  {
    engine::World::Scope scope(*rig.server);
    const Vec2 west = WorldBlocker::GetNearestWater({open.x - 12, open.y});
    rig.ServerShip()->GetComponent<ShipMovement>()->MoveTo({west.x, west.y, 0});
  }
  rig.Step(90);
  auto* fx = rig.ClientShip()->GetComponent<SpeedBoostFx>();
  ASSERT_TRUE(fx && fx->running() && fx->strong());
  ASSERT_GT(fx->AliveCount(), 40);
  const Vec3 ship = rig.ClientShip()->transform().position();
  auto sailing = Render(rig, {ship.x + 1.2f, ship.y}, 3.2f, "speed-sparks.png");
  ASSERT_TRUE(sailing);
  EXPECT_GT(SparksSeen(rig, *sailing, *fx, true), 10) << "golden sparks drawn where they live";
  {
    engine::World::Scope scope(*rig.client);
    int behind = 0;
    for (const auto& s : fx->sparks())
      if (s.alive && s.sr->transform().position().x > ship.x) ++behind;
    EXPECT_GT(behind, fx->AliveCount() * 3 / 4) << "the trail lies east, behind a ship sailing west";
  }

  // Standing over the book's rune circle with the plain stone.
  {
    engine::World::Scope scope(*rig.server);
    rig.ServerShip()->GetComponent<ShipMovement>()->StopNow();
  }
  rig.Step(150);  // the golden sparks die out
  boost("speed_stone");
  {
    engine::World::Scope scope(*rig.server);
    rig.ServerShip()->GetComponent<PlayerItemInventoryOnline>()->teleportBookChanneling = true;
  }
  rig.Step(60);
  auto* book = rig.ClientShip()->GetComponent<TeleportBookEffect>();
  ASSERT_TRUE(book && book->shown() && book->fxRenderer());
  ASSERT_TRUE(fx->running() && !fx->strong());
  const Vec3 here = rig.ClientShip()->transform().position();
  auto standing = Render(rig, {here.x, here.y}, 2.2f, "teleport-book-sparks.png");
  ASSERT_TRUE(standing);
  EXPECT_GT(SparksSeen(rig, *standing, *fx, false), 3) << "blue sparks about the standing ship";
  {
    engine::World::Scope scope(*rig.client);
    // The circle's outer ring shows beyond the hull, on the side under the ship.
    const render::Rect b = book->fxRenderer()->WorldBounds();
    const Vec3 edge{b.x + b.width * 0.5f, b.y + b.height * (0.5f - 0.41f), 0};
    const Vec2 p = rig.Cam().WorldToScreenPoint(edge);
    int blue = 0;
    for (int dy = -3; dy <= 3; ++dy) {
      const auto c = standing->GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y) + dy);
      blue = std::max(blue, c.b - c.r);
    }
    EXPECT_GT(blue, 60) << "the rune circle is drawn under the ship";
  }
}

}  // namespace
}  // namespace tdw
