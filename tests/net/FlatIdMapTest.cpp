/*
 * Applies one seeded stream of operations to a FlatIdMap and a std::map and compares results at
 * each step, then the whole contents. A second test checks the sorted walk and erasing on a fixed
 * set of ids.
 */
#include "net/FlatIdMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

using tdw::net::FlatIdMap;

// Both overloads copy in iteration order to the same vector type, so comparing them checks order
// as well as contents.
std::vector<std::pair<int, int>> Entries(const FlatIdMap<int, int>& m) { return {m.begin(), m.end()}; }
std::vector<std::pair<int, int>> Entries(const std::map<int, int>& m) { return {m.begin(), m.end()}; }

TEST(FlatIdMap, BehavesAsAnOrderedMapUnderRandomInsertsAndErases) {
  FlatIdMap<int, int> flat;
  std::map<int, int> ref;
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> key(-40, 200), op(0, 9);
  for (int step = 0; step < 4000; ++step) {
    const int k = key(rng);
    switch (op(rng)) {
      // There are only 241 possible keys, so over 4000 steps these writes both overwrite and
      // insert.
      case 0: case 1: case 2: case 3:
        flat[k] = step;
        ref[k] = step;
        break;
      case 4: case 5: case 6:
        ASSERT_EQ(flat.erase(k), ref.erase(k)) << "erase " << k;
        break;
      case 7:
        ASSERT_EQ(flat.count(k), ref.count(k)) << "count " << k;
        ASSERT_EQ(flat.find(k) == flat.end(), ref.find(k) == ref.end()) << "find " << k;
        if (flat.find(k) != flat.end()) {
          ASSERT_EQ(flat.find(k)->second, ref.at(k));
        }
        break;
      case 8:
        // A read through [] inserts a default value, as std::map's does.
        ASSERT_EQ(flat[k], ref[k]) << "[] " << k;
        break;
      default:
        // A clear needs op 9 to fall on step 9, 509 and so on up to 3509, which lets the maps
        // refill in between.
        if (step % 500 == 9) {
          flat.clear();
          ref.clear();
        }
        break;
    }
    ASSERT_EQ(flat.size(), ref.size());
  }
  EXPECT_EQ(Entries(flat), Entries(ref));
  EXPECT_FALSE(flat.empty());
}

TEST(FlatIdMap, WalksInAscendingIdsWhateverTheInsertOrder) {
  FlatIdMap<int, char> m;
  // The value derives from the id (7 gives 'h'), so a value under the wrong id shows in the walk.
  for (int id : {7, 3, 11, 1, 5}) m[id] = static_cast<char>('a' + id);
  std::vector<int> ids;
  for (const auto& [id, v] : m) {
    ids.push_back(id);
    EXPECT_EQ(v, static_cast<char>('a' + id));
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 5, 7, 11}));
  EXPECT_EQ(m.erase(4), 0u);
  EXPECT_EQ(m.erase(5), 1u);
  EXPECT_FALSE(m.contains(5));
  EXPECT_TRUE(m.contains(11));
}

}  // namespace
