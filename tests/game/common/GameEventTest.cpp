// Events between subsystems: heard in subscription order by the raising world only, for the
// world's life, apart from a view event of the same type, and answered through the event.
#include "game/common/GameEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tdw {
namespace {

struct Sunk {
  int ship;
  int* bonus = nullptr;
};

TEST(GameEvent, SubscribersHearInOrderInTheirWorldOnlyAndCanAnswer) {
  engine::World a({.name = "a"}), b({.name = "b"});
  std::vector<std::string> heard;
  EXPECT_FALSE(GameEvent<Sunk>::Raise(a, {1})) << "nobody listens yet";
  GameEvent<Sunk>::Subscribe(a, [&](const Sunk& e) { heard.push_back("quests " + std::to_string(e.ship)); });
  GameEvent<Sunk>::Subscribe(a, [&](const Sunk& e) {
    heard.push_back("trophies " + std::to_string(e.ship));
    if (e.bonus) *e.bonus += 5;
  });
  GameEvent<Sunk>::Subscribe(b, [&](const Sunk&) { heard.push_back("other world"); });
  // A view of the same event type is a channel of its own.
  auto view = ViewEvent<Sunk>::Subscribe(a, [&](const Sunk&) { heard.push_back("view"); });

  int bonus = 0;
  EXPECT_TRUE(GameEvent<Sunk>::Raise(a, {7, &bonus}));
  EXPECT_EQ(heard, (std::vector<std::string>{"quests 7", "trophies 7"}));
  EXPECT_EQ(bonus, 5);
  EXPECT_TRUE(GameEvent<Sunk>::HasSubscribers(b));
}

}  // namespace
}  // namespace tdw
