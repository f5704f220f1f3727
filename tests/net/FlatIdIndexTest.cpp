/*
 * Runs a FlatIdIndex and an unordered_map through the same seeded operations and requires equal
 * answers, then pins the edge cases by hand. Both hold pointers into one vector, so a match means
 * the same slot.
 */
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "net/FlatIdIndex.h"

namespace {

using tdw::net::FlatIdIndex;

// Ids in sequence with gaps, as the server hands them out and takes them back: inserts,
// erases (which move later entries of a probe chain back) and lookups against a hash map.
TEST(FlatIdIndex, FindsWhatAHashMapFindsUnderSequentialInsertsAndRandomErases) {
  FlatIdIndex<int> table;
  std::unordered_map<uint32_t, int*> ref;
  std::vector<int> values(3000);
  std::mt19937 rng(7);
  uint32_t next = 0;
  for (int step = 0; step < 20000; ++step) {
    const uint32_t r = static_cast<uint32_t>(rng());
    // About two steps in three insert until id 2999 is used; after that every step erases, so the
    // table is also checked while it drains.
    if (r % 3 != 0 && next < values.size() - 1) {
      ++next;
      table.insert(next, &values[next]);
      ref[next] = &values[next];
    } else if (next > 0) {
      // The id lies in 1..next and may already be gone: r = 9 with next = 4 gives 2, and drawing 2
      // again must report nothing erased.
      const uint32_t id = 1 + r % next;
      ASSERT_EQ(table.erase(id), ref.erase(id) == 1) << "erase " << id;
    }
    // Reaches up to eight ids past the last insert, so misses are covered too.
    const uint32_t probe = next > 0 ? 1 + static_cast<uint32_t>(rng()) % (next + 8) : 1;
    auto it = ref.find(probe);
    ASSERT_EQ(table.find(probe), it == ref.end() ? nullptr : it->second) << "find " << probe << " at " << step;
    ASSERT_EQ(table.size(), ref.size());
  }
  for (uint32_t id = 1; id <= next + 8; ++id) {
    auto it = ref.find(id);
    ASSERT_EQ(table.find(id), it == ref.end() ? nullptr : it->second) << "find " << id;
  }
}

TEST(FlatIdIndex, RefusesIdZeroAndReplacesAValueKeptUnderTheSameId) {
  int a = 1, b = 2;
  FlatIdIndex<int> table;
  EXPECT_EQ(table.find(5), nullptr);
  EXPECT_FALSE(table.erase(5));
  table.insert(0, &a);
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find(0), nullptr);
  table.insert(5, &a);
  table.insert(5, &b);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.find(5), &b);
  EXPECT_TRUE(table.erase(5));
  EXPECT_EQ(table.find(5), nullptr);
  table.clear();
  EXPECT_EQ(table.size(), 0u);
}

}  // namespace
