#pragma once
// Turns a fresh, anonymous player object into a logged-in account on the server. The client
// sends its login name and the website's bearer token once its own player object starts;
// the server accepts one attempt per player object, proves the token (the host's own
// connection, a load-test bot, or the website's "/api/me") and runs the finishing order:
// register the account online, restore the session, take over a ship left offline, check
// staff role and ban, audit, and load the other components one per frame.
#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/common/TidewatchApiClient.h"
#include "game/player/LoginRules.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

// What the server reads of the website's "/api/me" answer: the web account client's record,
// read by its parser (ParseMeWrapper).
using ServerMeWrapper = MeWrapper;

class PlayerIdentityOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerIdentityOnline);

 public:
  static constexpr int HostAccountId = login::kHostAccountId;

  SyncVar<std::string> playerName{this, std::string(login::kDefaultName), &PlayerIdentityOnline::OnNameSynced};
  SyncVar<int32_t> playerId{this, 0, &PlayerIdentityOnline::OnIdSynced};

  // Base address of the token check; the configured website unless set.
  std::string apiBaseUrl;
  uint64_t serverLoginLoadRoutine = 0;
  // Server only: this connection logged in with a load-test bot's token (the harness arms and
  // counts only such accounts).
  bool serverTestBotLogin = false;
  bool serverLoginHandled = false;
  // From the verified login until its staggered loads are done: the account's values are
  // still arriving (the hit points wait for the maximum).
  bool serverLoginLoadsPending = false;

  // Sent once by the owning client when its own player object starts.
  TDW_COMMAND(CmdSetLoginInfo)(std::string requestedName, std::string token);
  // The gate that holds every other command until the login finished lets this one through;
  // it compares the call's id, which is what the wire carries.
  bool IsLoginCommand(const net::RemoteSlot& slot) const { return slot.id == tdwRemote_CmdSetLoginInfo().id; }

  // Ships the server makes itself (demonstrations): logged in without a token.
  void ServerLoginDemoShip(std::string name, int accountId);
  void ServerRejectLogin(std::string_view reason);
  void ServerFinishLogin(std::string requestedName, int verifiedAccountId);
  static std::string CleanName(std::string_view value) { return login::CleanName(value); }
  void RefreshText();

 protected:
  void Awake() override;
  void Start() override;
  void OnStartLocalPlayer() override;

 private:
  engine::Routine ServerVerifyTokenAndLogin(std::string token);
  engine::Routine ServerBotLoginAfter(double seconds, std::string requestedName, int accountId);
  // Finishes the login once the account's save file is in memory (read off the main thread).
  void ServerLoadThenFinishLogin(std::string requestedName, int accountId);
  engine::Routine ServerAwaitSaveThenFinishLogin(std::string requestedName, int accountId);
  engine::Routine ServerLoadLoginDataStaggered(int accountId);
  void OnNameSynced(const std::string&, const std::string&) { RefreshText(); }
  void OnIdSynced(const int32_t&, const int32_t&) { RefreshText(); }
};

}  // namespace tdw
