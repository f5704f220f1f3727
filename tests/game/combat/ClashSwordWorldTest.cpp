// The clash swords as three logged-in clients follow them, on the game's sea maps with the fake
// clock and the world's seeded random: the swords appear on two PvP maps, the clients' own
// ships pick one up and lose it by sinking, and every client gets each notice, the state at
// once on each change and every 3 s, and a last state when the event is switched off.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/combat/ClashEventSettings.h"
#include "game/combat/ClashSword.h"
#include "game/common/ShortNotice.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/PlayerWorld.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

using test::Part;
using Client = test::PlayerWorld::Client;

// What one client received and showed.
struct Seen {
  std::vector<ClashSwordNoticeMsg> notices;
  std::vector<double> stateTimes;
  std::vector<std::string> shown;
  ViewSubscription sub;
};

class ClashSwordWorld : public ::testing::Test {
 protected:
  ClashSwordWorld() {
    std::error_code ec;
    std::filesystem::create_directory_symlink(engine::SourceDataDir(), w.dir().path() / "res", ec);
    EXPECT_TRUE(EnsureWorldMaps(w.world()));
    const char* names[] = {"Ayla", "Baran", "Cem"};
    for (int i = 0; i < 3; ++i) {
      Client& c = w.AddClient(601 + i, {}, names[i]);
      clients.push_back(&c);
      Seen& s = seen[&c];
      engine::World::Scope scope(*c.world);
      // The client's own handling stays; the test only takes note of what arrives.
      auto& net = net::NetworkClient::For(*c.world);
      net.RegisterHandler<ClashSwordNoticeMsg>([&s](const ClashSwordNoticeMsg& m) {
        s.notices.push_back(m);
        ClashSword::OnNotice(m);
      });
      net.RegisterHandler<ClashSwordStateMsg>([&s, cw = c.world.get()](const ClashSwordStateMsg& m) {
        s.stateTimes.push_back(cw->time().unscaledTime);
        ClashSword::OnState(m);
      });
      s.sub = ViewEvent<ShortNotice>::Subscribe(*c.world, [&s](const ShortNotice& n) { s.shown.push_back(n.text); });
    }
  }
  ~ClashSwordWorld() override {
    engine::World::Scope s(w.world());
    ClashEventSettings::SetEnabled(false);
  }

  template <class F> decltype(auto) Server(F f) {
    engine::World::Scope s(w.world());
    return f();
  }
  template <class F> decltype(auto) On(const Client& c, F f) {
    engine::World::Scope s(*c.world);
    return f();
  }
  const ClashSword::Slot& Slot(size_t i) {
    return Server([i]() -> const ClashSword::Slot& { return ClashSword::ServerSlots().at(i); });
  }
  void Forget() {
    for (auto& [c, s] : seen) s.notices.clear(), s.stateTimes.clear(), s.shown.clear();
  }
  // One turn of the sword loop at most, and the frames its messages take.
  void Turn() {
    w.StepSeconds(0.2, 1.0 / 60);
    w.Step(2);
  }
  // The client's ship, standing exactly at `p` on that map (off the mover's lattice).
  engine::GameObject* Stand(const Client& c, int map, engine::Vec2 p) {
    engine::GameObject* g = w.ServerShipOf(c);
    Server([&] {
      Part<MapLocationOnline>(g)->ServerSetMap(map, 1);
      auto* mover = Part<ShipMovement>(g);
      mover->ServerClearTargetPosition({p.x, p.y, 0});
      mover->basePos = p;
      mover->ForceApplyPositionImmediate(p);
    });
    return g;
  }

  test::PlayerWorld w;
  std::vector<Client*> clients;
  std::map<const Client*, Seen> seen;
};

TEST_F(ClashSwordWorld, ThreeClientsFollowTheSwordsFromAppearanceThroughPickUpAndSinkingToTheEnd) {
  EXPECT_EQ(Server([] { return ClashSword::StatusJson(); }), "[]");
  Server([] {
    ClashEventSettings::SetBonuses(20, 50, 1.25f, 2);
    ClashEventSettings::SetEnabled(true);
  });
  Turn();
  // Two swords on two PvP maps, in water and clear of the edges.
  for (size_t i = 0; i < 2; ++i) {
    const ClashSword::Slot& slot = Slot(i);
    ASSERT_TRUE(slot.active) << i;
    EXPECT_GE(slot.map, 3);
    EXPECT_LE(slot.map, 15);
    Server([&] {
      const MapBox b = MapGridLayout::Instance()->GetMapBounds(slot.map, slot.layer);
      EXPECT_GE(slot.pos.x, b.min().x + 6 - 1e-3f);
      EXPECT_LE(slot.pos.x, b.max().x - 6 + 1e-3f);
      EXPECT_GE(slot.pos.y, b.min().y + 6 - 1e-3f);
      EXPECT_LE(slot.pos.y, b.max().y - 6 + 1e-3f);
      EXPECT_FALSE(WorldBlocker::IsSpawnBlocked(slot.pos.xy()));
    });
  }
  EXPECT_NE(Slot(0).map, Slot(1).map);
  for (const Client* c : clients) {
    const Seen& s = seen[c];
    ASSERT_EQ(s.notices.size(), 2u) << "within one turn of the loop";
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(s.notices[i].kind, ClashSword::NoticeSpawned);
      EXPECT_EQ(s.notices[i].map, Slot(i).map);
    }
    ASSERT_EQ(s.shown.size(), 2u);
    EXPECT_EQ(s.shown[0], On(*c, [&] { return ClashSword::NoticeText(s.notices[0]); }));
    const ClashSwordStateMsg st = On(*c, [] { return ClashSword::ClientState(); });
    EXPECT_TRUE(st.active);
    ASSERT_TRUE(st.maps && st.maps->size() == 2u);
    EXPECT_EQ((*st.maps)[1], Slot(1).map);
  }

  // Ayla's ship at exactly the reach picks sword 1 up; Baran's just beyond it does not.
  const int swordMap = Slot(0).map;
  const engine::Vec2 c = Server([&] {
    const auto m = MapGridLayout::Instance()->GetMapBounds(swordMap, 1).center;
    return engine::Vec2{std::round(m.x), std::round(m.y)};
  });
  ASSERT_TRUE(Server([&] { return ClashSword::ServerDemoPlaceAt(swordMap, 1, {c.x, c.y, 0}, false); }));
  engine::GameObject* ayla = Stand(*clients[0], swordMap, {c.x, c.y - 1.0f});
  engine::GameObject* baran = Stand(*clients[1], swordMap, {c.x + 1.01f, c.y});
  Forget();
  Turn();
  EXPECT_TRUE(Server([&] { return ClashSword::ServerIsHolder(ayla); }));
  EXPECT_FALSE(Server([&] { return ClashSword::ServerIsHolder(baran); }));
  const uint32_t aylaId = Part<net::NetworkIdentity>(ayla)->netId();
  for (const Client* cl : clients) {
    const Seen& s = seen[cl];
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].kind, ClashSword::NoticePicked);
    EXPECT_EQ(s.notices[0].name.value_or(""), "Ayla");
    EXPECT_EQ(s.shown, std::vector<std::string>{"Ayla Clash Kılıcı'nı aldı!"});
    EXPECT_FALSE(s.stateTimes.empty()) << "the state follows the pick-up at once";
    const ClashSwordStateMsg st = On(*cl, [] { return ClashSword::ClientState(); });
    ASSERT_TRUE(st.holderNetIds && st.holderNames && st.holderNetIds->size() == 2u && st.holderNames->size() == 2u);
    EXPECT_EQ((*st.holderNetIds)[0], aylaId);
    EXPECT_EQ((*st.holderNames)[0].value_or(""), "Ayla");
    EXPECT_EQ((*st.holderNetIds)[1], 0u);
  }

  // Ayla sinks: every client is told, and the sword lies on another map at once.
  Server([&] { Part<PlayerStatsOnline>(ayla)->isDead = true; });
  Forget();
  Turn();
  EXPECT_FALSE(Server([&] { return ClashSword::ServerIsHolder(ayla); }));
  for (const Client* cl : clients) {
    const Seen& s = seen[cl];
    ASSERT_EQ(s.notices.size(), 1u);
    EXPECT_EQ(s.notices[0].kind, ClashSword::NoticeDropped);
    EXPECT_EQ(s.notices[0].name.value_or(""), "Ayla");
    EXPECT_NE(s.notices[0].map, swordMap) << "another map than the one she sank on";
    EXPECT_EQ(s.notices[0].map, Slot(0).map);
    ASSERT_EQ(s.stateTimes.size(), 1u);
    const ClashSwordStateMsg st = On(*cl, [] { return ClashSword::ClientState(); });
    ASSERT_TRUE(st.maps && st.holderNetIds);
    EXPECT_EQ((*st.maps)[0], Slot(0).map);
    EXPECT_EQ((*st.holderNetIds)[0], 0u);
  }

  // Nothing changes: every client hears every 3 s.
  Forget();
  w.StepSeconds(10, 0.05);
  for (const Client* cl : clients) {
    const auto& times = seen[cl].stateTimes;
    ASSERT_GE(times.size(), 3u);
    for (size_t i = 1; i < times.size(); ++i) {
      EXPECT_GE(times[i] - times[i - 1], 3.0 - 1e-6);
      EXPECT_LE(times[i] - times[i - 1], 3.0 + 0.2 + 0.05 + 1e-6);
    }
  }

  // Switched off: one last state with nothing in it, then silence.
  Server([] { ClashEventSettings::SetEnabled(false); });
  Forget();
  w.StepSeconds(7, 0.05);
  EXPECT_EQ(Server([] { return ClashSword::StatusJson(); }), "[]");
  for (const Client* cl : clients) {
    EXPECT_EQ(seen[cl].stateTimes.size(), 1u);
    const ClashSwordStateMsg st = On(*cl, [] { return ClashSword::ClientState(); });
    EXPECT_FALSE(st.active);
    EXPECT_TRUE(!st.maps || st.maps->empty());
  }
}

}  // namespace
}  // namespace tdw
