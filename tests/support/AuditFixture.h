/*
 * Gives audit tests a world that keeps its data in a temporary folder, and reads back the day
 * files found there. The constructor makes the world current, pins the clock and resolves the
 * log's paths. A test then moves time with Advance, and 12 hours on from noon starts the next
 * day's file name.
 */
#pragma once
// A server world with a pinned UTC clock and a resolved audit folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "support/TempDir.h"

namespace tdw::test {

// 2026-05-06 12:00:00 UTC
inline constexpr int64_t kNoonUnix = 1778068800;

class AuditTest : public ::testing::Test {
 protected:
  AuditTest() : world_(Options()), scope_(world_) {
    world_.EnableLogCapture(true);
    world_.utc().SetFixedUnixSeconds(kNoonUnix);
    log().EnsurePathsCached();
  }
  engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.persistentDataPath = dir_.path();
    o.batchMode = true;
    return o;
  }
  ServerAuditLog::Service& log() { return ServerAuditLog::For(world_); }
  void Advance(std::chrono::milliseconds d) { world_.utc().Advance(d); }
  std::filesystem::path AuditDir() { return dir_.path() / "audit"; }
  std::filesystem::path DayFile(const char* date) { return AuditDir() / (std::string("audit-") + date + ".jsonl"); }
  std::vector<std::string> Lines(const std::filesystem::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  // The order matters: the folder must exist when Options() reads its path, and the scope needs
  // the world. Destruction runs in reverse.
  TempDir dir_;
  engine::World world_;
  engine::World::Scope scope_;
};

}  // namespace tdw::test
