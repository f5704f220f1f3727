#pragma once
// The networked scene object of a world event's manager: one per world, made on both sides
// with the event's tuning read from its file, and spawned at once on a running server.
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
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

}  // namespace tdw
