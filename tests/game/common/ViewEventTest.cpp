// The per-world events from game state to views: who hears a raise, in which order, and
// what happens to handlers that come and go while one runs or outlive their world.
#include "game/common/ViewEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace tdw {
namespace {

// The value tells one raise from the next in the recorded calls; a raise with {} carries 0.
struct Ping {
  int value = 0;
};
// A second payload type without fields: subscribed in the same world as Ping, it shows that
// handlers are kept apart by type as well as by world.
struct Other {};

TEST(ViewEvent, HandlersOfTheRaisingWorldRunInSubscriptionOrder) {
  engine::World a({.name = "a"}), b({.name = "b"});
  std::vector<std::string> heard;
  // Raise returns false while the world has no subscriber for the payload type, so the caller can
  // tell that nobody heard it.
  EXPECT_FALSE(ViewEvent<Ping>::Raise(a, {1})) << "nobody listens yet";
  EXPECT_FALSE(ViewEvent<Ping>::HasSubscribers(a));

  // The returned handle must be kept in a variable: it ends the subscription when destroyed, so a
  // discarded result would drop the handler at the end of the statement.
  auto first = ViewEvent<Ping>::Subscribe(a, [&](const Ping& p) { heard.push_back("a1:" + std::to_string(p.value)); });
  auto second = ViewEvent<Ping>::Subscribe(a, [&](const Ping& p) { heard.push_back("a2:" + std::to_string(p.value)); });
  auto inB = ViewEvent<Ping>::Subscribe(b, [&](const Ping& p) { heard.push_back("b:" + std::to_string(p.value)); });
  auto otherType = ViewEvent<Other>::Subscribe(a, [&](const Other&) { heard.push_back("other"); });

  EXPECT_TRUE(ViewEvent<Ping>::Raise(a, {7}));
  EXPECT_EQ(heard, (std::vector<std::string>{"a1:7", "a2:7"})) << "another world and another type hear nothing";
  heard.clear();
  EXPECT_TRUE(ViewEvent<Ping>::Raise(b, {8}));
  EXPECT_EQ(heard, (std::vector<std::string>{"b:8"}));
  EXPECT_TRUE(ViewEvent<Ping>::HasSubscribers(a));
  EXPECT_TRUE(first.Active());
}

TEST(ViewEvent, DroppedSubscriptionsAreNotCalled) {
  engine::World w;
  int calls = 0;
  auto kept = ViewEvent<Ping>::Subscribe(w, [&](const Ping&) { calls += 1; });
  {
    auto scoped = ViewEvent<Ping>::Subscribe(w, [&](const Ping&) { calls += 100; });
    ViewEvent<Ping>::Raise(w, {});
    EXPECT_EQ(calls, 101);
  }
  // Only kept is left to hear this one: 101 + 1 = 102.
  ViewEvent<Ping>::Raise(w, {});
  EXPECT_EQ(calls, 102) << "destroyed with its scope";

  auto reset = ViewEvent<Ping>::Subscribe(w, [&](const Ping&) { calls += 1000; });
  reset.Reset();
  EXPECT_FALSE(reset.Active());
  reset.Reset();  // twice is harmless

  // Moving hands the order over: the moved-from one ends nothing, the target's old one ends.
  auto moved = std::move(kept);
  EXPECT_FALSE(kept.Active());
  // If the moved-from handle still owned the order, this would end the one that moved now holds,
  // and the raise below would count 10 instead of 11.
  kept.Reset();
  auto replaced = ViewEvent<Ping>::Subscribe(w, [&](const Ping&) { calls += 10000; });
  // The raise below counts 1 from moved and 10 from this new handler; the replaced one would add
  // 10000 if it were still alive.
  replaced = ViewEvent<Ping>::Subscribe(w, [&](const Ping&) { calls += 10; });
  calls = 0;
  ViewEvent<Ping>::Raise(w, {});
  EXPECT_EQ(calls, 11);

  moved.Reset();
  replaced.Reset();
  EXPECT_FALSE(ViewEvent<Ping>::HasSubscribers(w));
  EXPECT_FALSE(ViewEvent<Ping>::Raise(w, {}));
}

TEST(ViewEvent, HandlersComingAndGoingDuringARaise) {
  engine::World w;
  std::vector<std::string> heard;
  // Declared ahead of the handlers and left without a value, because the first handler refers to
  // all three before later and joined are assigned.
  std::optional<ViewSubscription> self, later, joined;
  // The first handler drops itself and the one after it, and subscribes a new one.
  self = ViewEvent<Ping>::Subscribe(w, [&](const Ping& p) {
    heard.push_back("self:" + std::to_string(p.value));
    // The handler drops itself in the middle of its own run and then goes on using its captures,
    // so the callable has to stay alive until it returns.
    self->Reset();
    later->Reset();
    if (!joined)
      joined = ViewEvent<Ping>::Subscribe(w, [&](const Ping& q) { heard.push_back("joined:" + std::to_string(q.value)); });
  });
  later = ViewEvent<Ping>::Subscribe(w, [&](const Ping&) { heard.push_back("later"); });
  auto last = ViewEvent<Ping>::Subscribe(w, [&](const Ping& p) { heard.push_back("last:" + std::to_string(p.value)); });

  EXPECT_TRUE(ViewEvent<Ping>::Raise(w, {1}));
  EXPECT_EQ(heard, (std::vector<std::string>{"self:1", "last:1"}))
      << "a handler dropped during the raise does not run; one joined during it waits for the next";
  heard.clear();
  // self and later are gone by now; joined was added behind last and is therefore heard after it.
  EXPECT_TRUE(ViewEvent<Ping>::Raise(w, {2}));
  EXPECT_EQ(heard, (std::vector<std::string>{"last:2", "joined:2"}));

  // A handler joined during a raise and dropped before that raise ended never runs.
  heard.clear();
  std::optional<ViewSubscription> brief;
  auto maker = ViewEvent<Ping>::Subscribe(w, [&](const Ping& p) {
    // Acts on the raise of 3 alone, so the raise of 4 shows whether brief slipped in afterwards.
    if (p.value != 3) return;
    brief = ViewEvent<Ping>::Subscribe(w, [&](const Ping&) { heard.push_back("brief"); });
    brief->Reset();
  });
  ViewEvent<Ping>::Raise(w, {3});
  ViewEvent<Ping>::Raise(w, {4});
  EXPECT_EQ(heard, (std::vector<std::string>{"last:3", "joined:3", "last:4", "joined:4"}));
}

TEST(ViewEvent, ARaiseInsideAHandlerReachesEveryone) {
  engine::World w;
  std::vector<int> heard;
  // The nested raise runs before second has heard the current value. The values 1, 2, 3 are noted
  // on the way in, then second notes -3, -2, -1 as the raises return; at 3 the nesting ends.
  auto outer = ViewEvent<Ping>::Subscribe(w, [&](const Ping& p) {
    heard.push_back(p.value);
    if (p.value < 3) ViewEvent<Ping>::Raise(w, {p.value + 1});
  });
  auto second = ViewEvent<Ping>::Subscribe(w, [&](const Ping& p) { heard.push_back(-p.value); });
  ViewEvent<Ping>::Raise(w, {1});
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, -3, -2, -1}));
}

// A view component holding its subscription as a member, the way panels do.
class Listener : public engine::Component {
 public:
  // Sum of the values heard. The test raises 1, 2, 4 and 8, so the sum shows which of them
  // arrived: 2 + 4 = 6.
  int heard = 0;

 protected:
  void Awake() override {
    // The lambda holds a bare this, so the subscription must not live longer than the component.
    ping_ = ViewEvent<Ping>::Subscribe(world(), [this](const Ping& p) { heard += p.value; });
  }
  // Ends the subscription at destruction and not when the object is deactivated, which is why a
  // hidden listener keeps counting.
  void OnDestroy() override { ping_.Reset(); }

 private:
  ViewSubscription ping_;
};

TEST(ViewEvent, AViewHearsFromItsWakeUntilItIsDestroyed) {
  engine::World w;
  auto* go = w.CreateObject("Panel");
  // Deactivated before the component is added, so that Awake, and the subscription made in it,
  // waits for the first activation.
  go->SetActive(false);
  auto* listener = go->AddComponent<Listener>();
  EXPECT_FALSE(ViewEvent<Ping>::Raise(w, {1})) << "not awake yet";
  go->SetActive(true);
  EXPECT_TRUE(ViewEvent<Ping>::Raise(w, {2}));
  go->SetActive(false);
  EXPECT_TRUE(ViewEvent<Ping>::Raise(w, {4})) << "a hidden panel still follows";
  EXPECT_EQ(listener->heard, 6);
  w.Destroy(go);
  // The step lets the requested destruction take place; OnDestroy has then dropped the only
  // subscription and 8 reaches nobody.
  w.Step(0.02);
  EXPECT_FALSE(ViewEvent<Ping>::Raise(w, {8}));
}

TEST(ViewEvent, ASubscriptionMayOutliveItsWorld) {
  auto w = std::make_unique<engine::World>();
  int calls = 0;
  auto sub = ViewEvent<Ping>::Subscribe(*w, [&](const Ping&) { ++calls; });
  auto* go = w->CreateObject("Panel");
  go->AddComponent<Listener>();  // destroyed with the world, its subscription with it
  ViewEvent<Ping>::Raise(*w, {1});
  EXPECT_EQ(calls, 1);
  // The world ends its subscriptions from its side while sub still exists, so the handle has to
  // report itself inactive and must not reach into the destroyed world.
  w.reset();
  EXPECT_FALSE(sub.Active());
  sub.Reset();  // nothing left to drop
}

}  // namespace
}  // namespace tdw
