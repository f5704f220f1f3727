#pragma once
// A texts table of the test's own for the client's localization manager.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"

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

// A localization manager on a new object of `w` holding `entries`, woken after its table is set
// as the boot wakes the client's.
inline LocalizationManager* MakeLocalization(engine::World& w, std::vector<LocalizationEntry> entries) {
  engine::World::Scope scope(w);
  auto* obj = w.CreateObject("Loc");
  obj->SetActive(false);
  auto* manager = obj->AddComponent<LocalizationManager>();
  auto db = std::make_shared<LocalizationDatabase>();
  db->entries = std::move(entries);
  manager->database = db;
  obj->SetActive(true);
  return manager;
}

}  // namespace tdw::test
