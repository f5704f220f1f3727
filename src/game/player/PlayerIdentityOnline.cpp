#include "game/player/PlayerIdentityOnline.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/common/ValueTransaction.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ServerGuard.h"
#include "game/common/DedicatedServer.h"
#include "game/common/WebsiteSettings.h"
#include "game/player/ClientLoginData.h"
#include "game/player/ConnectionIp.h"
#include "game/player/LoginLoadedComponent.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerEvents.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/player/ShipNameplate.h"
#include "net/NetworkServer.h"
#include "util/Text.h"
#include "web/HttpClient.h"

namespace tdw {

using engine::Log;

void PlayerIdentityOnline::Awake() {
  if (apiBaseUrl.empty()) apiBaseUrl = WebsiteBaseUrl(world());
}

void PlayerIdentityOnline::Start() { RefreshText(); }

void PlayerIdentityOnline::OnStartLocalPlayer() {
  // Server texts start arriving right after the login: their translator builds its tables now.
  ViewEvent<LocalLoginStarting>::Raise(world(), {});
  auto* data = ClientLoginData::Instance();
  if (data) CmdSetLoginInfo(data->playerName, data->token);
  else CmdSetLoginInfo(std::string(login::kDefaultName), std::string());
}

void PlayerIdentityOnline::CmdSetLoginInfoBody(std::string requestedName, std::string token) {
  if (serverLoginHandled) {
    ServerRejectLogin(login::reason::kRepeated);
    return;
  }
  serverLoginHandled = true;
  if (auto problem = login::ArgumentProblem(requestedName, token)) {
    ServerRejectLogin(*problem);
    return;
  }
  token = login::Trimmed(token);
  net::NetworkConnection* conn = connectionToClient();

  if (token.empty()) {
    // Only the host's own in-process connection logs in without a token; a dedicated server
    // has none, and a remote peer on loopback is still a remote peer.
    if (conn && conn->isLocal() && !DedicatedServer::Active()) {
      ServerFinishLogin(requestedName, HostAccountId);
    } else {
      ServerRejectLogin(login::reason::kMissingToken);
    }
    return;
  }

  bool isBot = false;
  int botAccount = 0;
  float latency = 0;
  GameEvent<BotLoginTokenCheck>::Raise(world(), {token, &isBot, &botAccount, &latency});
  if (isBot && conn && login::IsLoopbackAddress(conn->address())) {
    serverTestBotLogin = true;
    if (latency > 0) StartRoutine(ServerBotLoginAfter(latency, requestedName, botAccount));
    else ServerLoadThenFinishLogin(std::move(requestedName), botAccount);
    return;
  }

  Log::Info("[PlayerIdentityOnline] Token doğrulanıyor: token {} — connId={}", login::Fingerprint(token),
            conn ? conn->connectionId() : -1);
  StartRoutine(ServerVerifyTokenAndLogin(std::move(token)));
}

engine::Routine PlayerIdentityOnline::ServerBotLoginAfter(double seconds, std::string requestedName, int accountId) {
  auto wait = engine::WaitSeconds(seconds);
  co_await wait;
  auto* conn = connectionToClient();
  if (!conn || !conn->isConnected()) co_return;
  ServerLoadThenFinishLogin(std::move(requestedName), accountId);
}

void PlayerIdentityOnline::ServerLoadThenFinishLogin(std::string requestedName, int accountId) {
  if (PlayerSaveUtility::BeginLoad(accountId)) {
    ServerFinishLogin(std::move(requestedName), accountId);
    return;
  }
  StartRoutine(ServerAwaitSaveThenFinishLogin(std::move(requestedName), accountId));
}

engine::Routine PlayerIdentityOnline::ServerAwaitSaveThenFinishLogin(std::string requestedName, int accountId) {
  // The account's file is read on the save store's reader; the frame goes on meanwhile.
  auto loaded = engine::WaitUntil([accountId] { return PlayerSaveUtility::IsLoadReady(accountId); });
  co_await loaded;
  auto* conn = connectionToClient();
  if (!conn || !conn->isConnected()) co_return;  // gone meanwhile: neither logged in nor rejected
  ServerFinishLogin(std::move(requestedName), accountId);
}

engine::Routine PlayerIdentityOnline::ServerVerifyTokenAndLogin(std::string token) {
  web::Request req = web::Request::Get(web::TrimTrailingSlashes(apiBaseUrl) + "/api/me");
  req.headers.push_back({"Authorization", "Bearer " + token});
  req.headers.push_back({"Accept", "application/json"});
  req.timeout = std::chrono::milliseconds(login::kVerifyTimeoutMs);
  auto pending = web::Start(world(), std::move(req));
  auto answered = engine::WaitUntil([p = pending.get()] { return p->Done(); });
  co_await answered;

  auto* conn = connectionToClient();
  if (!conn || !conn->isConnected()) co_return;  // gone meanwhile: neither logged in nor rejected
  const web::Response& res = pending->Get();
  if (!res.Ok()) {
    ServerRejectLogin(fmt::format(fmt::runtime(login::reason::kUnverified), res.status));
    co_return;
  }
  auto me = ParseMeWrapper(res.body);
  if (!me || !me->user || me->user->id <= 0) {
    ServerRejectLogin(login::reason::kInvalidUser);
    co_return;
  }
  // The name comes from the website's verified answer, not from the client.
  ServerLoadThenFinishLogin(me->user->username, me->user->id);
}

void PlayerIdentityOnline::ServerLoginDemoShip(std::string name, int accountId) {
  if (!RequireServer(net::NetworkServer::Active(), "PlayerIdentityOnline", "ServerLoginDemoShip")) return;
  if (serverLoginHandled) return;
  serverLoginHandled = true;
  ServerFinishLogin(std::move(name), accountId);
}

void PlayerIdentityOnline::ServerRejectLogin(std::string_view reason) {
  if (!RequireServer(net::NetworkServer::Active(), "PlayerIdentityOnline", "ServerRejectLogin")) return;
  net::NetworkConnection* conn = connectionToClient();
  Log::Warning("[PlayerIdentityOnline] Giriş reddedildi ({}) — connId={}", reason, conn ? conn->connectionId() : -1);
  std::string name = playerName.Value();
  ServerAuditLog::Signal("login.rejected", playerId.Value(), std::string_view(name),
                         std::string_view(fmt::format("Giriş reddedildi: {}", reason)), AuditSeverity::Alert);
  if (conn) conn->Disconnect();
}

void PlayerIdentityOnline::ServerFinishLogin(std::string requestedName, int verifiedAccountId) {
  if (!RequireServer(net::NetworkServer::Active(), "PlayerIdentityOnline", "ServerFinishLogin")) return;
  if (playerId.Value() != 0 && playerId.Value() != verifiedAccountId) {
    ServerRejectLogin(fmt::format(fmt::runtime(login::reason::kMovedAccount), playerId.Value(), verifiedAccountId));
    return;
  }
  if (verifiedAccountId < 1) {
    ServerRejectLogin(fmt::format(fmt::runtime(login::reason::kBadAccountId), verifiedAccountId));
    return;
  }
  // An account whose save file exists but cannot be read must not start a session whose
  // defaults would later be saved over it. (A read already found failing is not tried again.)
  bool unreadable = PlayerSaveUtility::IsLoadFailed(verifiedAccountId);
  if (!unreadable) {
    (void)PlayerSaveUtility::HasKey(verifiedAccountId, "RegisterDate");
    unreadable = PlayerSaveUtility::IsLoadFailed(verifiedAccountId);
  }
  if (unreadable) {
    ServerRejectLogin(login::reason::kSaveUnreadable);
    return;
  }
  bool banned = false;
  GameEvent<PlayerLoginBanCheck>::Raise(world(), {&gameObject(), verifiedAccountId, &banned});
  if (banned) return;
  net::NetworkConnection* conn = connectionToClient();
  playerName = login::LoginName(requestedName);
  playerId = verifiedAccountId;
  const int id = verifiedAccountId;
  serverLoginLoadsPending = true;

  OnlineAccountRegistry::ServerRegisterOnlineAccount(id, conn);
  if (conn) ConnectionIp::Remember(id, conn->address());
  GameEvent<PlayerLoginAccepted>::Raise(world(), {&gameObject(), id});
  if (auto* profile = GetComponent<PlayerShipProfileOnline>()) profile->ServerApplyLoginInfo(playerName.Value(), id);
  if (auto* session = GetComponent<PlayerSessionSaveOnline>()) session->ServerLoadSession();
  OnlineAccountRegistry::ServerHandleDuplicateShip(&gameObject(), id);
  GameEvent<PlayerLoginSessionStarted>::Raise(world(), {&gameObject(), id});

  if (serverLoginLoadRoutine) StopRoutine(serverLoginLoadRoutine);
  serverLoginLoadRoutine = 0;
  serverLoginLoadRoutine = StartRoutine(ServerLoadLoginDataStaggered(id));

  std::string name = playerName.Value();
  ServerAuditLog::Log("player.login", AuditSeverity::Info, id, std::string_view(name), "Oyuna giriş yaptı.", "system");
  ActivityLog::SessionStarted(id);
  RefreshText();
}

engine::Routine PlayerIdentityOnline::ServerLoadLoginDataStaggered(int accountId) {
  // One component a frame: step 1 in the login's own frame, step 7 six frames later.
  for (int step = 1; step <= 7; ++step) {
    if (step > 1) {
      auto frame = engine::NextFrame();
      co_await frame;
    }
    Log::Debug("[PlayerIdentityOnline] Giriş yüklemesi adım {}/7 — hesap {}, kare {}", step, accountId,
               world().time().frameCount);
    switch (step) {
      case 1:
        if (auto* c = GetComponent<PlayerWalletOnline>()) c->ServerSetAccountIdAndLoad(accountId);
        break;
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
        ServerLoadAtLoginStep(gameObject(), static_cast<LoginLoadStep>(step), accountId);
        break;
      case 7:
        // The auction's rewards, the rewards an earlier session could not pay (a full stack,
        // a missing inventory) and the event gifts, now that every inventory has loaded.
        {
          // Each delivery leaves its queue as it reaches the account: in one transaction.
          ValueTransaction tx;
          GameEvent<PlayerLoginDeliveries>::Raise(world(), {&gameObject(), this, accountId});
        }
        // Every source of maximum hit points has loaded: the restored hit points now stand.
        serverLoginLoadsPending = false;
        if (auto* c = GetComponent<PlayerStatsOnline>()) c->ServerFinishLoginHp();
        serverLoginLoadRoutine = 0;
        break;
      default:
        break;
    }
  }
}

void PlayerIdentityOnline::RefreshText() {
  auto* nameplate = GetComponent<ShipNameplate>();
  if (!nameplate) return;
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  int shown = profile && profile->displayAccountId.Value() >= 1 ? profile->displayAccountId.Value() : playerId.Value();
  nameplate->ShowNameplateId(shown);
}

}  // namespace tdw
