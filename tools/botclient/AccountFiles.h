#pragma once
// Account files written through the server's own save store into its data folder before the
// server starts, so that scripted players log in where accounts would be after a while.
#include <filesystem>
#include <string>

#include "engine/Math.h"
#include "engine/World.h"

namespace tdw::bot {

class AccountFiles {
 public:
  AccountFiles(const std::filesystem::path& dataDir, std::string worldName);
  // The account left off at sea: on that map, at that point.
  void AtSea(int account, int mapNumber, int mapLayer, engine::Vec2 at);
  // True once everything written has reached the disk (within timeoutMs).
  bool Finish(int timeoutMs);

 private:
  static engine::WorldOptions Options(const std::filesystem::path& dataDir, std::string worldName);
  engine::World world_;
  engine::World::Scope scope_;
};

}  // namespace tdw::bot
