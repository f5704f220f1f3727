#pragma once
// The networked scene object of a world event's manager: one per world, made on both sides
// with the event's tuning read from its file, and spawned at once on a running server.
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

// A tuning file that cannot be read is logged as "<tag> <file> okunamadı; <consequence>".
template <typename Manager>
Manager* EnsureEventSceneObject(engine::World& world, const char* objectName, const char* tuningFile,
                                std::string_view tag, std::string_view consequence) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<Manager>(true)) return existing;
  auto* g = world.CreateObject(objectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* c = g->AddComponent<Manager>();
  if (const auto text = engine::Resources::LoadText(world, tuningFile))
    c->ApplyTuning(*text);
  else
    engine::Log::Error("{} {} okunamadı; {}", tag, tuningFile, consequence);
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return c;
}

// An event tuning's template id that the world holds no template of is reported under `where`;
// a blank id names no template.
inline void CheckEventTemplate(TableReader& reader, const engine::World& world, std::string_view where,
                               const std::string& id) {
  if (!id.empty() && !world.HasPrefab(id)) reader.Fail(where, fmt::format("unknown template \"{}\"", id));
}

}  // namespace tdw
