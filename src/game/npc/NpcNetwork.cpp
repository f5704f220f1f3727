#include "game/npc/NpcNetwork.h"

#include <algorithm>

#include "engine/World.h"

namespace tdw {

namespace {
struct NpcNetworkList {
  std::vector<NpcNetwork*> all;
};
}  // namespace

const std::vector<NpcNetwork*>& NpcNetwork::All(engine::World& world) { return world.Service<NpcNetworkList>().all; }

void NpcNetwork::Add() {
  auto& all = world().Service<NpcNetworkList>().all;
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void NpcNetwork::Remove() {
  if (auto* list = world().FindService<NpcNetworkList>()) std::erase(list->all, this);
}

void NpcNetwork::OnStartServer() { Add(); }
void NpcNetwork::OnStopServer() { Remove(); }
void NpcNetwork::OnStartClient() { Add(); }
void NpcNetwork::OnStopClient() { Remove(); }
// An object torn down with its world gets no stop call; the list must not keep it.
void NpcNetwork::OnDestroy() { Remove(); }

}  // namespace tdw
