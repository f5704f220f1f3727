#pragma once
// Which set of rank icons the client draws: the preference "RankIconSet_New" (integer,
// default 1; the new set only when it equals 1), read once per world and then cached.
// Writing a changed value stores and saves it and tells the listeners of IconSetChanged.
#include <cstdint>
#include <functional>

namespace tdw {

struct RankDefinition {
  static constexpr const char* PrefKey = "RankIconSet_New";
  static bool UseNewIcons();
  static void SetUseNewIcons(bool useNew);
  // Listeners of icon set changes in the current world; returns an id for RemoveIconSetChanged.
  static uint64_t AddIconSetChanged(std::function<void()> listener);
  static void RemoveIconSetChanged(uint64_t id);
};

}  // namespace tdw
