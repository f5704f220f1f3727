#pragma once
// Staff test keys on the local player's own ship: H takes 100 hit points, J adds 100
// experience. Only an administrator's client sends them, and the server checks the
// sender's role again before it acts.
#include "engine/Handle.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class AdminSystem;
class PlayerStatsOnline;

class PlayerStatsTestInput : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerStatsTestInput);

 public:
  static constexpr int TestDamage = 100;
  static constexpr int TestXp = 100;

  TDW_COMMAND(CmdTestDamage)();
  TDW_COMMAND(CmdTestXp)();

 protected:
  void Awake() override;
  void Update() override;

 private:
  // The parts are looked up once they exist (the template adds them in its own order).
  void FindParts();
  bool ServerSenderIsAdmin(const char* op);

  engine::Handle<PlayerStatsOnline> stats_;
  engine::Handle<AdminSystem> admin_;
};

}  // namespace tdw
