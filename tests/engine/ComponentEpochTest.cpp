#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentEpoch.h"
#include "engine/GameObject.h"
#include "engine/World.h"

using namespace tdw::engine;

namespace {

struct Holder : Component {};
struct Watched : Component {};
struct Other : Component {};

// With the changes named, a cache of a holder's watched components must see the count move
// whenever one of them could be gone or a lookup of them could answer differently, and
// nothing else should move it (the count stands through the other objects' churn).
TEST(ComponentEpoch, MovesForWatchedComponentsOfHoldersOnly) {
  WatchComponentChanges(typeid(Holder), {typeid(Watched)});
  World w;
  GameObject* plain = w.CreateObject("plain");
  GameObject* ship = w.CreateObject("ship");
  ship->AddComponent<Watched>();  // before it holds one: nothing is cached of it yet
  Watched* later = nullptr;
  struct Case {
    std::string what;
    std::function<void()> change;
    bool moves;
  };
  const std::vector<Case> cases = {
      {"another type on a plain object", [&] { plain->AddComponent<Other>(); }, false},
      {"a watched type on a plain object", [&] { plain->AddComponent<Watched>(); }, false},
      {"the holder type", [&] { ship->AddComponent<Holder>(); }, true},
      {"another type on the holder", [&] { ship->AddComponent<Other>(); }, false},
      {"a watched type on the holder", [&] { later = ship->AddComponent<Watched>(); }, true},
      {"a watched one destroyed on the holder", [&] { w.Destroy(later); w.Step(0.016); }, true},
      {"a watched one destroyed on a plain object", [&] { w.Destroy(plain->GetComponent<Watched>()); w.Step(0.016); }, false},
      {"the holder's object destroyed", [&] { w.Destroy(ship); w.Step(0.016); }, true},
  };
  for (const Case& c : cases) {
    const uint64_t before = ComponentEpoch();
    c.change();
    EXPECT_EQ(ComponentEpoch() != before, c.moves) << c.what;
  }
}

}  // namespace
