/*
 * Covers the table that maps layer numbers 0 to 31 to names, and the bit masks built from those
 * names. A new LayerTable already holds the built-in names and the registered one, and the static
 * helpers on LayerMask answer from the defaults when no world is current.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/LayerMask.h"

using namespace tdw::physics;

// Game layers are registered once for every world.
TDW_PHYSICS_LAYER(11, "Reef");

namespace {

TEST(Layers, BuiltInAndRegisteredNames) {
  LayerTable t;
  EXPECT_EQ(t.NameToLayer("Default"), 0);
  EXPECT_EQ(t.NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(t.NameToLayer("UI"), 5);
  EXPECT_EQ(t.NameToLayer("Reef"), 11);
  EXPECT_EQ(t.LayerToName(11), "Reef");
  EXPECT_EQ(t.NameToLayer("reef"), -1) << "names are exact";
  EXPECT_EQ(t.NameToLayer(""), -1);
  EXPECT_EQ(t.LayerToName(3), "");
  EXPECT_EQ(t.LayerToName(-1), "");
  EXPECT_EQ(t.LayerToName(32), "");
}

TEST(Layers, MasksAndRenaming) {
  LayerTable t;
  EXPECT_EQ(t.GetMask({"Default", "Reef"}), (1 << 0) | (1 << 11));
  EXPECT_EQ(t.GetMask({"Nowhere"}), 0);
  std::vector<std::string> names{"Water", "Nowhere"};
  EXPECT_EQ(t.GetMask(names), 1 << 4);

  EXPECT_TRUE(t.SetLayerName(31, "Top"));
  // Bit 31 is the sign bit of int, so the expected mask is shifted as unsigned and then cast.
  EXPECT_EQ(t.GetMask({"Top"}), static_cast<int>(1u << 31));
  EXPECT_FALSE(t.SetLayerName(12, "Reef")) << "one name, one layer";
  EXPECT_FALSE(t.SetLayerName(32, "Past"));
  // An empty name frees "Reef" from layer 11. Without this step layer 12 would be refused it, as
  // above.
  EXPECT_TRUE(t.SetLayerName(11, ""));
  EXPECT_EQ(t.NameToLayer("Reef"), -1);
  EXPECT_TRUE(t.SetLayerName(12, "Reef"));

  LayerMask m = t.GetMask({"Reef", "UI"});
  EXPECT_TRUE(m.Contains(12));
  EXPECT_TRUE(m.Contains(5));
  EXPECT_FALSE(m.Contains(0));
  EXPECT_FALSE(m.Contains(40));
  EXPECT_TRUE(LayerMask(kAllLayers).Contains(31));
  EXPECT_FALSE(LayerMask(kDefaultRaycastLayers).Contains(2));
}

TEST(Layers, StaticHelpersWithoutAWorldUseTheDefaults) {
  EXPECT_EQ(LayerMask::NameToLayer("Reef"), 11);
  EXPECT_EQ(LayerMask::GetMask({"Reef"}), 1 << 11);
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
}

}  // namespace
