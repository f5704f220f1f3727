#pragma once
// Lists the computer ships of a world that carry it, on the server and on clients alike: a ship
// is listed from its network start until its stop (or its destruction, whichever comes first).
#include <vector>

#include "net/NetworkBehaviour.h"

namespace tdw {

class NpcNetwork : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(NpcNetwork);

 public:
  // Every started one of the world, in the order they started; a host lists each once.
  static const std::vector<NpcNetwork*>& All(engine::World& world);

  void OnStartServer() override;
  void OnStopServer() override;
  void OnStartClient() override;
  void OnStopClient() override;
  void OnDestroy() override;

 private:
  void Add();
  void Remove();
};

}  // namespace tdw
