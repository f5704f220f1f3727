// Key bindings: the key enumeration's fixed names and numbers, the stored binding read
// exactly, and the cache of answers per world.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/World.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "render/Input.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using render::Key;

// Checks that key names and numbers stay fixed, that a stored binding is matched exactly by name,
// and that answers are cached separately for each world. KeyWorld gives a test a headless client
// world whose preferences live in a temporary directory of its own. The directory is declared
// before the world, so it is destroyed after it. GetSavedKey takes no world argument, so the tests
// enter a World::Scope first and the answer comes from that world's preferences and cache.
struct KeyWorld {
  test::TempDir dir;
  std::unique_ptr<engine::World> w;
  KeyWorld() {
    engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = true;
    o.persistentDataPath = dir.path();
    w = std::make_unique<engine::World>(o);
  }
};

TEST(KeyEnumeration, FixedNamesAndNumbers) {
  struct Case {
    Key key;
    const char* name;
    int number;
  } cases[] = {
      {Key::A, "A", 97},           {Key::Z, "Z", 122},           {Key::Space, "Space", 32},
      {Key::Alpha0, "Alpha0", 48}, {Key::Alpha9, "Alpha9", 57},  {Key::Keypad0, "Keypad0", 256},
      {Key::Keypad9, "Keypad9", 265}, {Key::PageUp, "PageUp", 280}, {Key::Mouse0, "Mouse0", 323},
      {Key::Mouse6, "Mouse6", 329},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.key), c.number) << c.name;
    EXPECT_EQ(render::KeyName(c.key), c.name);
    EXPECT_EQ(render::KeyFromName(c.name), c.key) << c.name;
  }
  // Every member round-trips by name, and the scan order is ascending.
  auto all = render::AllKeys();
  // Without this stop an empty list would skip the loop and pass with nothing checked.
  ASSERT_FALSE(all.empty());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(render::KeyFromName(render::KeyName(all[i])), all[i]) << render::KeyName(all[i]);
    if (i > 0) {
      // Strictly less, so a number listed twice fails as well as a wrong order.
      EXPECT_LT(all[i - 1], all[i]);
    }
  }
  EXPECT_EQ(render::KeyFromName("g"), Key::None) << "names are matched with their letter case";
}

TEST(KeyEnumeration, MouseButtonsAnswerAsKeys) {
  engine::World w;
  render::Input::Of(w).QueueMouseButton(0, true);
  // The button is only queued until a step; the step turns it into the state that GetKeyDown and
  // GetKey read.
  w.Step(0.016);
  auto& in = render::Input::Of(w);
  EXPECT_TRUE(in.GetKeyDown(Key::Mouse0));
  EXPECT_TRUE(in.GetKey(Key::Mouse0));
  EXPECT_FALSE(in.GetKey(Key::Mouse1));
}

TEST(GetSavedKey, StoredNamesParseExactlyElseTheDefault) {
  struct Case {
    const char* stored;  // null: nothing stored
    Key expected;
  } cases[] = {{nullptr, Key::F}, {"G", Key::G}, {"g", Key::F}, {"NoSuchKey", Key::F}, {"", Key::F},
               {"Mouse0", Key::Mouse0}};
  for (const Case& c : cases) {
    // A new world for each case: in a shared one the first answer for Attack with default F would
    // be cached and returned for the later cases.
    KeyWorld k;
    engine::World::Scope scope(*k.w);
    if (c.stored) k.w->prefs().SetString("KeyBind_Attack", c.stored);
    EXPECT_EQ(SettingsControlsUI::GetSavedKey("Attack", Key::F), c.expected) << (c.stored ? c.stored : "(none)");
    // Nothing is stored for Hotbar3, so its default comes back whatever Attack holds.
    EXPECT_EQ(SettingsControlsUI::GetSavedKey("Hotbar3", Key::Keypad3), Key::Keypad3);
  }
}

TEST(GetSavedKey, CachedPerWorldUntilCleared) {
  KeyWorld a, b;
  {
    engine::World::Scope scope(*a.w);
    EXPECT_EQ(SettingsControlsUI::GetSavedKey("Attack", Key::F), Key::F);
    a.w->prefs().SetString("KeyBind_Attack", "G");
    EXPECT_EQ(SettingsControlsUI::GetSavedKey("Attack", Key::F), Key::F) << "answered from the cache";
    // Attack with H has not been asked before, so this call reads the preferences and finds the G
    // that the cached answer for F still hides.
    EXPECT_EQ(SettingsControlsUI::GetSavedKey("Attack", Key::H), Key::G) << "the default is part of the cache key";
  }
  {
    engine::World::Scope scope(*b.w);
    b.w->prefs().SetString("KeyBind_Attack", "T");
    EXPECT_EQ(SettingsControlsUI::GetSavedKey("Attack", Key::F), Key::T) << "another world has its own cache";
  }
  engine::World::Scope scope(*a.w);
  SettingsControlsUI::ClearKeyCache();
  EXPECT_EQ(SettingsControlsUI::GetSavedKey("Attack", Key::F), Key::G);
  EXPECT_EQ(SettingsControlsUI::GetKeyName("Attack"), "KeyBind_Attack");
  EXPECT_EQ(SettingsControlsUI::KeyToDisplay(Key::Keypad1), "Keypad1");
}

}  // namespace
}  // namespace tdw
