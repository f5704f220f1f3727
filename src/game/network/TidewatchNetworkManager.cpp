#include "game/network/TidewatchNetworkManager.h"

#include "game/events/WinterEventManager.h"
#include "game/ranking/ServerRestartManager.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin/Announcement.h"
#include "game/admin/StaffDirectory.h"
#include "game/player/ActivityLog.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/common/ValueTransaction.h"
#include "net/CommandScope.h"
#include "game/common/ServerAuditLog.h"
#include "game/combat/ClashSword.h"
#include "game/combat/view/ClashSwordView.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/common/SavedComponent.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "game/network/GameModules.h"
#include "game/social/GroupManager.h"
#include "game/panels/social/SocialUiBootstrap.h"
#include "game/social/SocialNet.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/player/ClientLoginData.h"
#include "game/player/MobileSession.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"

namespace tdw {

using engine::Log;

TidewatchNetworkManager* TidewatchNetworkManager::Instance() {
  auto* w = engine::World::Current();
  return w ? dynamic_cast<TidewatchNetworkManager*>(w->GetSingleton<net::NetworkManager>()) : nullptr;
}

std::string TidewatchNetworkManager::LogoutMessage(int64_t sessionSeconds) {
  if (sessionSeconds < 0) return "Oyundan çıktı.";
  return fmt::format("Oyundan çıktı ({} dk oynadı).", sessionSeconds / 60);
}

bool TidewatchNetworkManager::CommandAllowed(net::NetworkConnection& conn, net::NetworkBehaviour& target,
                                             const net::RemoteSlot& slot) {
  // The login command is the one command a player object takes before its login finished.
  if (auto* identity = dynamic_cast<PlayerIdentityOnline*>(&target); identity && identity->IsLoginCommand(slot)) return true;
  // A kicked or banned connection is on its way out: nothing it sends counts any more.
  if (auto* w = engine::World::Current()) {
    if (auto* staff = w->FindService<StaffDirectory>(); staff && staff->IsLeaving(conn.connectionId())) {
      Log::Warning("[TidewatchNetworkManager] {}::{} reddedildi: bağlantı kapatılıyor (connId={})", target.NetClassName(),
                   slot.name, conn.connectionId());
      return false;
    }
  }
  auto loggedIn = [](const engine::GameObject* g) {
    auto* id = g ? g->GetComponent<PlayerIdentityOnline>() : nullptr;
    return !id || id->playerId.Value() > 0;
  };
  engine::GameObject* sender = OnlineAccountRegistry::LivePlayerOf(conn);
  if (sender && loggedIn(sender) && loggedIn(target.Owner())) return true;
  Log::Warning("[TidewatchNetworkManager] {}::{} reddedildi: giriş tamamlanmadı (connId={})", target.NetClassName(),
               slot.name, conn.connectionId());
  return false;
}

// --- events ---

void TidewatchNetworkManager::Awake() {
  // A world that plays the game spawns its templates; the program's module list installs
  // them before the manager exists, a world put together around the manager gets them here.
  if (!world().HasPrefab("Player")) GameModules::InstallTemplates(world());
  net::NetworkManager::Awake();
  // A login burst's player builds (about seventy components each) take at most this much of
  // a server frame, so that a thousand players arriving together never push a frame past
  // its 16.7 ms: the rest of the burst waits its turn in arrival order. Four a frame at most,
  // as each new player's first views (every ship it sees, spawned to it) fall later in the
  // frame, outside the budget. And only into the room the last frame left under 13 ms: the
  // login steps and first views of the players built in the frames before, and a busy
  // machine, count in the frame's own work, so that a burst slows down instead of pushing
  // frames past 16.7 ms (a thousand logins take longer the busier the server already is).
  playerAddBudgetMs = 5;
  maxPlayerAddsPerFrame = 4;
  frameBudgetMs = 13;
  sendRate = tickRate = ServerSendRate(serverTickRate);
  server().sendRate = sendRate;
  server().tickRate = tickRate;
}

void TidewatchNetworkManager::Update() {
  const bool serving = server().active();
  sendRate = serving ? ServerSendRate(serverTickRate) : ClientSendRate(clientTickRate);
  net::NetworkManager::Update();
  if (serving) {
    GroupManager::ServerTick();
    ClashSword::ServerTick();
    PlayerCombatOnline::ServerTickPvpCounters();
  }
}

void TidewatchNetworkManager::OnApplicationQuit() {
  // The quit save runs while the players are still in the world, before the server closes.
  if (auto* restart = ServerRestartManager::Instance(); restart && server().active()) restart->ServerQuitSave();
  if (server().active()) StopServer();
}

void TidewatchNetworkManager::OnStartServer() {
  net::NetworkManager::OnStartServer();
  AdminConsoleServer::EnsureStarted();
  BotDetectionSystem::EnsureStarted();
  SocialNet::RegisterServer();
  ClashSword::RegisterServer();
  server().commandGate = [](net::NetworkConnection& conn, net::NetworkBehaviour& target, const net::RemoteSlot& slot) {
    return CommandAllowed(conn, target, slot);
  };
  // Every record a command changes reaches the disk in one transaction (a purchase's price
  // and goods, a donation's wallet and bank).
  net::SetCommandScope([] { return std::static_pointer_cast<void>(std::make_shared<ValueTransaction>()); });
  ServerAuditLog::Log("server.start", AuditSeverity::Notice, 0, "", "Sunucu başlatıldı.", "system");
}

void TidewatchNetworkManager::OnStopServer() {
  ServerAuditLog::Log("server.stop", AuditSeverity::Notice, 0, "", "Sunucu durduruldu.", "system");
  ServerAuditLog::Flush();
  BotDetectionSystem::StopAndDispose();
  AdminConsoleServer::StopAndDispose();
  net::NetworkManager::OnStopServer();
  // Close every session first, so that their disconnect saves are queued before the final
  // flush instead of after it.
  server().DisconnectAll();
  // Damage counted inside the file's write throttle is queued before the final flush.
  PlayerCombatOnline::ServerFlushPvpCounters();
  // So are the winter cookies earned since the event's last 3-second flush.
  if (auto* winter = WinterEventManager::Instance()) winter->FlushAllCookies();
  if (!PlayerSaveUtility::FlushAllAndWait(15000))
    Log::Warning("[TidewatchNetworkManager] Kayıtlar 15 sn içinde yazılamadı; yazıcı kuyruğunda kalanlar çıkışta yazılır.");
}

void TidewatchNetworkManager::OnStartHost() {
  // A host is server and client in one world: its world holds what a dedicated server's does.
  GameModules::InstallServer(world());
}

void TidewatchNetworkManager::OnStartClient() {
  clientReachedServer_ = false;
  net::NetworkManager::OnStartClient();
  SocialNet::RegisterClient();
  // The code-built panels come back on the game scene's canvas whenever they are missing.
  SocialUiBootstrap::Ensure();
  Announcement::RegisterClient();
  CombatVisualSpawner::RegisterClient();
  ClashSword::RegisterClient();
  // The swords and auras the handlers above show.
  ClashSwordView::Ensure();
  // The player ships this client meets show their hit points through the later subsystems.
  GameModules::ListenToPlayerShips(world());
}

void TidewatchNetworkManager::OnClientConnect() {
  clientReachedServer_ = true;
  if (clientSceneChanges && !client().isHost() && onlineScene.empty() && !clientGameScene.empty() &&
      world().HasScene(clientGameScene) && world().ActiveScene() != clientGameScene) {
    world().LoadSceneImmediate(clientGameScene);
    client().PrepareSceneObjects();
  }
  net::NetworkManager::OnClientConnect();
}

void TidewatchNetworkManager::OnClientDisconnect() {
  net::NetworkManager::OnClientDisconnect();
  MobileSession::OnClientDisconnected();
  // A server that never answered is reported on the login screen the client returns to.
  if (!clientReachedServer_)
    if (auto* data = ClientLoginData::Instance()) data->gameServerUnreachable = true;
  if (world().HasScene("Login")) world().LoadScene("Login");
}

void TidewatchNetworkManager::OnServerAddPlayer(net::NetworkConnection& conn) {
  net::NetworkManager::OnServerAddPlayer(conn);
}

void TidewatchNetworkManager::OnServerDisconnect(net::NetworkConnection& conn) {
  engine::GameObject* p = OnlineAccountRegistry::LivePlayerOf(conn);
  if (p) {
    auto* identity = p->GetComponent<PlayerIdentityOnline>();
    auto* profile = p->GetComponent<PlayerShipProfileOnline>();
    if (profile && profile->accountId > 0) BotDetectionSystem::ReportSessionEnd(profile->accountId);
    const int id = identity ? identity->playerId.Value() : 0;
    if (!identity || ServerUnregisterOnlineAccount(id, &conn)) {
      if (identity) GroupManager::ServerOnLogout(id);
      if (identity && id > 0) {
        int64_t sec = ActivityLog::SessionEnded(id);
        std::string data = fmt::format("{{\"sec\":{}", sec);
        if (auto* w = p->GetComponent<PlayerWalletOnline>())
          data += fmt::format(",\"gold\":{},\"pearl\":{},\"coin\":{}", w->gold, w->pearl, w->coin);
        data += "}";
        const engine::Component* source = profile ? static_cast<const engine::Component*>(profile) : identity;
        ActivityLog::Event(source, "player.logout", LogoutMessage(sec), AuditSeverity::Info, std::string_view(data), id);
      }
      ServerFlushSavedComponents(*p, SaveReason::Disconnect);
    }
    if (auto* bonus = p->GetComponent<PlayerBonusMapOnline>()) bonus->ServerOnDisconnect();
    // A ship left behind does not go on repairing by itself.
    if (auto* repair = p->GetComponent<PlayerRepairOnline>()) repair->ServerCancelRepairByLogout();
    if (auto* keeper = p->GetComponent<PlayerOfflineKeeper>()) {
      if (!keeper->isOffline.Value()) keeper->ServerBeginOfflineCountdown(offlineShipStaySeconds);
      // The ship stays in the world: the layer's default (removing it) does not run.
      return;
    }
  }
  net::NetworkManager::OnServerDisconnect(conn);
}

}  // namespace tdw
