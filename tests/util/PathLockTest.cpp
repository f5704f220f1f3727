#include "util/PathLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

using namespace tdw::util;

TEST(PathLock, OnePathHasOneLockWhoeverAsks) {
  const std::string a = "/data/players/42.json";
  std::string sameText = "/data/players/";
  sameText += "42.json";
  EXPECT_EQ(&PathLock::For(a), &PathLock::For(sameText));
  EXPECT_EQ(&PathLock::For(a), &PathLock::For(std::string_view(a)));
  // The table is fixed: many paths share its locks rather than growing it.
  auto distinctLocks = [](size_t paths) {
    std::unordered_set<std::mutex*> seen;
    for (size_t i = 0; i < paths; ++i) seen.insert(&PathLock::For("/data/players/" + std::to_string(i) + ".json"));
    return seen.size();
  };
  EXPECT_LE(distinctLocks(3 * PathLock::kStripes), PathLock::kStripes);
  // The account writer's threads hold eight batches of 16 paths at once: they must almost
  // never meet on a lock, or they take turns at the device.
  EXPECT_GE(distinctLocks(8 * 16), 120u);
}

TEST(PathLock, WritersOfOnePathTakeTurnsAcrossThreads) {
  // Each writer takes the lock through its own copy of the path, as two worlds would.
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, path = std::string("/data/bokor/bokor_usage.json")] {
      for (int i = 0; i < 200; ++i) {
        std::lock_guard turn(PathLock::For(path));
        if (inside.fetch_add(1) != 0) overlapped = true;
        std::this_thread::yield();
        inside.fetch_sub(1);
      }
    });
  }
  for (auto& w : writers) w.join();
  EXPECT_FALSE(overlapped.load());
}
