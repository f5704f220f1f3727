#pragma once
// Holds a world's background file writers in their retry pause, so tests can look at queued
// text deterministically: a write whose folder can't be created fails, its writer sleeps
// the retry pause, and with one such write per writer thread nothing queued meanwhile is
// taken until the stall is released.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "game/common/AtomicFileUtility.h"
#include "support/TempDir.h"

namespace tdw::test {

inline int64_t WriterStat(AtomicFileUtility::Writer& w, const char* key) {
  return nlohmann::json::parse(w.WriterStatsJson()).at(key).get<int64_t>();
}

class WriterStall {
 public:
  // The pause must outlast what the test does while stalled.
  WriterStall(AtomicFileUtility::Writer& writer, const std::filesystem::path& scratch, int pauseMs = 1500)
      : writer_(writer), blocker_(scratch / "stall-blocker") {
    WriteText(blocker_, "a file where a folder should be");
    writer_.SetRetryDelayMs(pauseMs);
    // One at a time: a writer takes every text queued when it wakes, so each stalled write
    // must reach its retry pause before the next is queued for another writer.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; i < StalledWrites; ++i) {
      const int64_t failedBefore = WriterStat(writer_, "failed");
      writer_.WriteAtomicAsync((blocker_ / ("stalled" + std::to_string(i) + ".dat")).string(), "x");
      while (WriterStat(writer_, "failed") <= failedBefore && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_LT(std::chrono::steady_clock::now(), until) << "writers never reached their retry pause";
  }
  // The stalled writes, each written once after the release.
  static constexpr int StalledWrites = AtomicFileUtility::Writer::WriterThreads;
  // Lets the stalled write succeed at its next retry.
  void Release() {
    std::error_code ec;
    std::filesystem::remove(blocker_, ec);
  }
  ~WriterStall() { Release(); }

 private:
  AtomicFileUtility::Writer& writer_;
  std::filesystem::path blocker_;
};

}  // namespace tdw::test
