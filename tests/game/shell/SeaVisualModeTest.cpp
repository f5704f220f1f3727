#include "game/shell/SeaVisualMode.h"

#include <gtest/gtest.h>

#include "engine/Preferences.h"
#include "engine/World.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

engine::WorldOptions ClientOptions(const test::TempDir& dir) {
  engine::WorldOptions o;
  o.name = "client";
  o.persistentDataPath = dir.path();
  return o;
}

TEST(SeaVisualMode, SettingIsReadOnceStoredAndSaved) {
  test::TempDir dir;
  {
    engine::World w(ClientOptions(dir));
    EXPECT_FALSE(SeaVisualMode::Is3DIn(w));  // absent means flat
    w.prefs().SetInt(SeaVisualMode::PrefKey, 1);
    EXPECT_FALSE(SeaVisualMode::Is3DIn(w)) << "the stored value is read only once";
    SeaVisualMode::Set3DIn(w, true);
    EXPECT_TRUE(SeaVisualMode::Is3DIn(w));
  }
  {
    engine::Preferences saved(dir.path() / "preferences.txt");
    EXPECT_EQ(saved.GetInt(SeaVisualMode::PrefKey, -1), 1);
  }
  {
    engine::World w(ClientOptions(dir));
    engine::World::Scope scope(w);
    EXPECT_TRUE(SeaVisualMode::Is3D());
    SeaVisualMode::Set3D(false);
    EXPECT_FALSE(SeaVisualMode::Is3D());
    EXPECT_EQ(w.prefs().GetInt(SeaVisualMode::PrefKey, -1), 0);
  }
  {
    // Only 1 means three-dimensional.
    engine::World w(ClientOptions(dir));
    w.prefs().SetInt(SeaVisualMode::PrefKey, 2);
    EXPECT_FALSE(SeaVisualMode::Is3DIn(w));
  }
}

TEST(SeaVisualMode, SeaSpriteNames) {
  for (const char* name : {"water", "Water_01", "WATER tile", "wAtEr"}) EXPECT_TRUE(SeaVisualMode::IsSeaSpriteName(name)) << name;
  for (const char* name : {"", "wate", "sea_water", " water", "wätter", "island"})
    EXPECT_FALSE(SeaVisualMode::IsSeaSpriteName(name)) << name;
}

}  // namespace
}  // namespace tdw
