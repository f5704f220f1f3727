#pragma once
// A texts table of the test's own for the client's localization manager.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "support/TempDir.h"

namespace tdw::test {

// One row of the texts table.
inline LocalizationEntry Entry(std::string key, std::string tr, std::string en = "", std::string de = "") {
  LocalizationEntry e;
  e.key = std::move(key);
  e.turkish = std::move(tr);
  e.english = std::move(en);
  e.german = std::move(de);
  return e;
}

// The client's localization manager booted as the game boots it, from a texts table holding
// `entries` written into the world's data folder (its dataPath, which the caller sets to a
// folder of the test's own).
inline LocalizationManager* BootLocalization(engine::World& w, const std::vector<LocalizationEntry>& entries) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& e : entries)
    rows.push_back({{"key", e.key}, {"turkish", e.turkish}, {"english", e.english}, {"german", e.german}});
  WriteText(w.dataPath() / LocalizationDatabase::kResourcePath, nlohmann::json{{"entries", rows}}.dump());
  LocalizationManager::Boot(w);
  engine::World::Scope scope(w);
  return LocalizationManager::Instance();
}

}  // namespace tdw::test
