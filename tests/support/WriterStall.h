#pragma once
// Holds a world's background file writers, so tests can look at queued text
// deterministically: while stalled nothing queued is taken; after the release it is written.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <utility>

#include "game/common/AtomicFileUtility.h"

namespace tdw::test {

inline int64_t WriterStat(AtomicFileUtility::Writer& w, const char* key) {
  return nlohmann::json::parse(w.WriterStatsJson()).at(key).get<int64_t>();
}

class WriterStall {
 public:
  explicit WriterStall(AtomicFileUtility::Writer& writer) : writer_(writer) { writer_.SetHeld(true); }
  // Once released the stall no longer touches the writer (its world may be gone).
  void Release() {
    if (std::exchange(held_, false)) writer_.SetHeld(false);
  }
  ~WriterStall() { Release(); }

 private:
  AtomicFileUtility::Writer& writer_;
  bool held_ = true;
};

}  // namespace tdw::test
