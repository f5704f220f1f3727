/*
 * Reads the island records from JSON, checks them and turns each into a game object with tower
 * slot anchors under its sea map. Build loads the text, hands it to Parse and creates nothing
 * unless the whole text passed. Positions in the records are relative to the map's lower-left
 * corner, and Build adds that corner when it places objects. An island with its own outline also
 * takes over the matching path of the map's authored collider. CheckTiers stands apart and looks
 * only at a tower tier list.
 */
#include "game/guild/GuildIslands.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandRuntime.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/WorldBlocker.h"
#include "physics/LayerMask.h"
#include "physics/PolygonCollider2D.h"

namespace tdw::GuildIslands {

namespace {
// Accepts exactly two numbers and leaves the output untouched on anything else.
bool Point(const nlohmann::json& j, engine::Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}
// Appends as it reads, so after a failure the output still holds the points before the bad one.
// Callers must discard or refuse it then.
bool Points(const nlohmann::json& j, std::vector<engine::Vec2>& out) {
  if (!j.is_array()) return false;
  for (const auto& p : j) {
    engine::Vec2 v;
    if (!Point(p, v)) return false;
    out.push_back(v);
  }
  return true;
}
}  // namespace

bool Parse(const std::string& text, std::vector<GuildIslandRecord>& out) {
  // With exceptions off, broken JSON gives a discarded value, which is not an object and so ends
  // in the error below.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("islands") || !doc["islands"].is_array()) {
    engine::Log::Error("[GuildIslands] {}: \"islands\" listesi yok", File);
    return false;
  }
  bool ok = true;
  std::set<int> ids;
  for (const auto& e : doc["islands"]) {
    GuildIslandRecord r;
    r.mapNumber = e.value("map", 0);
    r.mapLayer = e.value("layer", 0);
    r.island = e.value("island", 0);
    r.part = e.value("part", 0);
    r.name = e.value("name", "");
    r.sprite = e.value("sprite", "");
    const int id = IslandRules::IslandIdOf(r.mapNumber, r.mapLayer);
    const bool placed = e.contains("position") && Point(e["position"], r.position);
    // The anchor count must match exactly, since slot numbers are taken from the order in this
    // list.
    const bool anchored = e.contains("slots") && Points(e["slots"], r.slots) && r.slots.size() == IslandRules::SlotsPerIsland;
    // A malformed outline is no fault: the half-read points are cleared and the island counts as
    // one without its own collider.
    if (e.contains("outline") && !Points(e["outline"], r.outline)) r.outline.clear();
    // A record with a bad place is left out before its id is noted. The other faults below keep
    // the record and go on, so one run logs every fault, but the result is still false.
    if (r.mapNumber < IslandRules::FirstIslandMap || r.mapNumber > IslandRules::LastIslandMap ||
        (r.mapLayer != 1 && r.mapLayer != 2) || !placed) {
      engine::Log::Error("[GuildIslands] {}: ada {} ({}/{}) geçersiz harita ya da konum", File, id, r.mapNumber, r.mapLayer);
      ok = false;
      continue;
    }
    if (!ids.insert(id).second) {
      engine::Log::Error("[GuildIslands] {}: ada {} iki kez tanımlı", File, id);
      ok = false;
    }
    if (!anchored) {
      engine::Log::Error("[GuildIslands] {}: ada {} için {} kule yuvası gerekli", File, id, IslandRules::SlotsPerIsland);
      ok = false;
    }
    out.push_back(std::move(r));
  }
  return ok;
}

bool CheckTiers(const std::vector<IslandTowerDefinition>& tiers) {
  std::set<int> seen;
  bool ok = true;
  for (const auto& t : tiers)
    if (!seen.insert(t.towerTier).second) {
      engine::Log::Error("[IslandManager] {}: kule seviyesi {} iki kez tanımlı", IslandManager::TowerFolder, t.towerTier);
      ok = false;
    }
  return ok;
}

bool Build(engine::World& world) {
  const auto text = engine::Resources::LoadText(world, File);
  if (!text) {
    engine::Log::Error("[GuildIslands] {} okunamadı", File);
    return false;
  }
  std::vector<GuildIslandRecord> records;
  if (!Parse(*text, records)) return false;
  auto* layout = MapGridLayout::Instance();
  const int islandLayer = physics::LayersOf(world).NameToLayer(WorldBlocker::IslandLayerName);
  for (const GuildIslandRecord& r : records) {
    engine::GameObject* sea = world.Find(fmt::format("SeaMap {}/{}", r.mapNumber, r.mapLayer));
    // A map that is not present in this world is skipped without failing the build.
    if (!sea || !layout) continue;
    const engine::Vec3 corner = layout->GetMapBounds(r.mapNumber, r.mapLayer).min();
    const std::string parentName = fmt::format("Map_{}_{}", r.mapNumber, r.mapLayer);
    engine::GameObject* parent = sea->FindChild(parentName);
    if (!parent) {
      parent = world.CreateObject(parentName, sea);
      parent->transform().SetPosition({corner.x, corner.y, 0});
    }
    if (!r.outline.empty()) {
      // The island brings its own outline: the authored shape gives that path up.
      int k = 0;
      for (engine::GameObject* child : sea->children()) {
        auto* col = child->GetComponent<physics::PolygonCollider2D>();
        // The counter moves only for children that carry a polygon collider and are not the parent
        // object. With island 1, the first such child is passed over and the second one is taken.
        if (!col || child == parent || k++ != r.island) continue;
        std::vector<std::vector<engine::Vec2>> paths;
        // The path is removed by rebuilding the list: of paths 0, 1 and 2 with part 1, the old 0
        // and 2 become 0 and 1. A part beyond the count removes nothing.
        for (int i = 0; i < col->pathCount(); ++i)
          if (i != r.part) paths.push_back(col->GetPath(i));
        col->SetPathCount(static_cast<int>(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i) col->SetPath(static_cast<int>(i), paths[i]);
        break;
      }
    }
    engine::GameObject* go = world.CreateObject("GuildIsland", parent);
    go->SetActive(false);  // the island wakes with its picture name and outline in place
    go->transform().SetPosition({corner.x + r.position.x, corner.y + r.position.y, 0});
    auto* runtime = go->AddComponent<IslandRuntime>();
    runtime->spriteName = r.sprite;
    if (!r.outline.empty()) {
      go->layer = islandLayer;
      // The outline goes in without the corner added, because its points lie around the island
      // object, which already stands at its position.
      go->AddComponent<physics::PolygonCollider2D>()->SetPath(0, r.outline);
    }
    for (size_t i = 0; i < r.slots.size(); ++i) {
      engine::GameObject* anchor = world.CreateObject(fmt::format("TowerSlot{}", i + 1), go);
      anchor->transform().SetPosition({corner.x + r.slots[i].x, corner.y + r.slots[i].y, 0});
      auto* slot = anchor->AddComponent<IslandTowerSlot>();
      // Slot numbers start at 1, matching the anchor names, while the record's list starts at 0.
      slot->slotIndex = static_cast<int32_t>(i + 1);
      runtime->slots.push_back(slot);
    }
    go->SetActive(true);
  }
  return true;
}

}  // namespace tdw::GuildIslands
