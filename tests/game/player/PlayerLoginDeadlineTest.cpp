// A connection that asks for a ship and never finishes its login is dropped at the login
// deadline, and its ship goes with it; one whose login finishes just before stays.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/network/SessionRig.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerLoginDeadline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkMessages.h"

namespace tdw {
namespace {

// A bare client as a hostile one would be: it readies, asks for its ship and says nothing more.
struct SilentClient {
  explicit SilentClient(test::SessionRig& rig) : transport(rig.transport->CreateClient()) {
    transport->Connect("server", rig.sm->port);
    net::NetworkWriter w;
    for (const auto& m : {net::EncodeMessage(net::msg::Ready{}), net::EncodeMessage(net::msg::AddPlayer{})}) {
      w.WriteVarUInt(m.size());
      w.WriteBytes(m);
    }
    hello = w.buffer();
  }
  void Poll(double t) {
    std::vector<net::TransportEvent> ev;
    transport->Poll(t, ev);
    for (auto& e : ev) {
      if (e.type == net::TransportEvent::Type::Connected && !greeted) greeted = transport->Send(hello, net::Channel::Reliable);
      if (e.type == net::TransportEvent::Type::Disconnected) dropped = true;
    }
  }
  std::unique_ptr<net::ClientTransport> transport;
  std::vector<uint8_t> hello;
  bool greeted = false;
  bool dropped = false;
};

TEST(PlayerLoginDeadline, DropsAConnectionWhoseLoginNeverFinishesAndRemovesItsShip) {
  test::SessionRig rig({"-logindeadline", "2"});
  SilentClient silent(rig), late(rig);
  double t = 0;
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      rig.Step();
      t += rig.dt;
      silent.Poll(t);
      late.Poll(t);
    }
  };
  auto shipOf = [&](const SilentClient& c) -> PlayerIdentityOnline* {
    for (const auto& [id, conn] : rig.S().connections())
      if (conn->identity() && conn->connectionId() == (&c == &silent ? 1 : 2))
        return conn->identity()->Owner()->GetComponent<PlayerIdentityOnline>();
    return nullptr;
  };
  step(3);
  ASSERT_TRUE(silent.greeted && late.greeted);
  ASSERT_EQ(rig.ServerPlayers().size(), 2u);
  ASSERT_NE(shipOf(silent), nullptr);
  ASSERT_NE(shipOf(late), nullptr);
  EXPECT_FLOAT_EQ(shipOf(silent)->GetComponent<PlayerLoginDeadline>()->DeadlineSeconds(), 2.0f);

  // Both asked for their ships in the first frames; the deadline is 2 s (120 frames) on.
  step(110);
  EXPECT_FALSE(silent.dropped);
  EXPECT_EQ(rig.S().connections().size(), 2u);
  {
    // The login finishes a few frames before the deadline, as after a slow token check.
    engine::World::Scope scope(*rig.server);
    shipOf(late)->ServerLoginDemoShip("Late Captain", 77);
  }
  step(20);

  EXPECT_TRUE(silent.dropped);
  EXPECT_FALSE(late.dropped);
  ASSERT_EQ(rig.S().connections().size(), 1u);
  std::vector<PlayerIdentityOnline*> ships = rig.ServerPlayers();
  ASSERT_EQ(ships.size(), 1u) << "the never-logged-in ship is gone at once";
  EXPECT_EQ(ships[0]->playerId.Value(), 77);
  EXPECT_TRUE(rig.ServerLogged("[PlayerLoginDeadline] Giriş 2 sn içinde tamamlanmadı"));

  // The logged-in one stays well past the deadline.
  step(240);
  EXPECT_FALSE(late.dropped);
  EXPECT_EQ(rig.ServerPlayers().size(), 1u);
}

// Without the switch the deadline leaves room for the website's 15 s token check.
TEST(PlayerLoginDeadline, TheDefaultDeadlineOutlastsTheWebsiteCheck) {
  test::SessionRig rig;
  SilentClient silent(rig);
  double t = 0;
  for (int i = 0; i < 3; ++i) {
    rig.Step();
    silent.Poll(t += rig.dt);
  }
  auto players = rig.ServerPlayers();
  ASSERT_EQ(players.size(), 1u);
  float deadline = players[0]->GetComponent<PlayerLoginDeadline>()->DeadlineSeconds();
  EXPECT_GT(deadline, 15.0f);
  // Still connected a second after the website's check would have given up.
  for (int i = 0; i < 16 * 60; ++i) {
    rig.Step();
    silent.Poll(t += rig.dt);
  }
  EXPECT_FALSE(silent.dropped);
  EXPECT_EQ(rig.ServerPlayers().size(), 1u);
}

}  // namespace
}  // namespace tdw
