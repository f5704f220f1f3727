#include "game/network/TidewatchNetworkManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/Announcement.h"
#include "game/admin_console/ActivityLog.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/admin_console/ServerAuditLog.h"
#include "game/combat/ClashSword.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/common/ServerGuard.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/network/BotDetectionSystem.h"
#include "game/network/GroupManager.h"
#include "game/network/SocialNet.h"
#include "game/player/MobileSession.h"
#include "game/player/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerDeckOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/PlayerRankingStatsOnline.h"
#include "game/player/PlayerSaveUtility.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipInventoryOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"

namespace tdw {

using engine::Log;

namespace {


engine::GameObject* LivePlayerOf(net::NetworkConnection& conn) {
  net::NetworkIdentity* id = conn.identity();
  if (!id || id->Destroyed() || !id->Owner() || id->Owner()->Destroyed()) return nullptr;
  return id->Owner();
}

// The disconnect saves of a session that ends.
void DisconnectSaves(engine::GameObject& p) {
  if (auto* c = p.GetComponent<PlayerSessionSaveOnline>()) c->ServerSaveNow();
  if (auto* c = p.GetComponent<PlayerRankingStatsOnline>()) c->ServerForceSaveNow();
  if (auto* c = p.GetComponent<PlayerShipSkinOnline>()) c->ServerForceSaveNow();
  if (auto* c = p.GetComponent<PlayerStatsOnline>()) c->ServerForceSaveNow();
  if (auto* c = p.GetComponent<PlayerLevelOnline>()) c->ServerForceSaveNow();
}

}  // namespace

TidewatchNetworkManager* TidewatchNetworkManager::Instance() {
  auto* w = engine::World::Current();
  return w ? dynamic_cast<TidewatchNetworkManager*>(w->GetSingleton<net::NetworkManager>()) : nullptr;
}

TidewatchNetworkManager::Registry* TidewatchNetworkManager::CurrentRegistry() {
  auto* w = engine::World::Current();
  return w ? &w->Service<Registry>() : nullptr;
}

std::string TidewatchNetworkManager::LogoutMessage(int64_t sessionSeconds) {
  if (sessionSeconds < 0) return "Oyundan çıktı.";
  return fmt::format("Oyundan çıktı ({} dk oynadı).", sessionSeconds / 60);
}

// --- registry ---

void TidewatchNetworkManager::ServerRegisterOnlineAccount(int accountId, net::NetworkConnection* conn) {
  if (!RequireServer(net::NetworkServer::Active(), "TidewatchNetworkManager", "ServerRegisterOnlineAccount")) return;
  if (accountId <= 0 || !conn) return;
  Registry* reg = CurrentRegistry();
  auto it = reg->onlineByAccountId.find(accountId);
  if (it != reg->onlineByAccountId.end() && it->second && it->second.get() != conn) {
    std::shared_ptr<net::NetworkConnection> older = it->second;
    Log::Info("[TidewatchNetworkManager] Hesap {} yeniden girdi: eski bağlantı {} kapatılıyor", accountId,
              older->connectionId());
    if (engine::GameObject* p = LivePlayerOf(*older)) SaveEverythingOf(*p);
    // The layer reports the drop inside this call, while the registry still names the older
    // connection: its session closes like any dropped one.
    older->Disconnect();
    PlayerSaveUtility::ReleaseFromMemory(accountId);
  }
  reg->onlineByAccountId[accountId] = conn->shared_from_this();
  AdminSystem::ServerBroadcastOnlineCount(OnlineAccountCount());
}

bool TidewatchNetworkManager::ServerUnregisterOnlineAccount(int accountId, net::NetworkConnection* conn) {
  if (!RequireServer(net::NetworkServer::Active(), "TidewatchNetworkManager", "ServerUnregisterOnlineAccount")) return false;
  if (accountId <= 0) return false;
  Registry* reg = CurrentRegistry();
  auto it = reg->onlineByAccountId.find(accountId);
  if (it == reg->onlineByAccountId.end() || it->second.get() != conn) return false;
  reg->onlineByAccountId.erase(it);
  AdminSystem::ServerBroadcastOnlineCount(OnlineAccountCount());
  return true;
}

net::NetworkConnection* TidewatchNetworkManager::GetOnlineConnection(int accountId) {
  if (accountId <= 0) return nullptr;
  Registry* reg = CurrentRegistry();
  if (!reg) return nullptr;
  auto it = reg->onlineByAccountId.find(accountId);
  return it == reg->onlineByAccountId.end() ? nullptr : it->second.get();
}

int TidewatchNetworkManager::OnlineAccountCount() {
  Registry* reg = CurrentRegistry();
  return reg ? static_cast<int>(reg->onlineByAccountId.size()) : 0;
}

bool TidewatchNetworkManager::IsAccountCurrentlyOnline(int accountId) {
  if (!RequireServer(net::NetworkServer::Active(), "TidewatchNetworkManager", "IsAccountCurrentlyOnline")) return false;
  return GetOnlineConnection(accountId) != nullptr;
}

bool TidewatchNetworkManager::IsAccountOnlineOnOtherConnection(int accountId, net::NetworkConnection* conn) {
  net::NetworkConnection* online = GetOnlineConnection(accountId);
  return online && online != conn;
}

void TidewatchNetworkManager::SaveEverythingOf(engine::GameObject& p) {
  if (auto* c = p.GetComponent<PlayerSessionSaveOnline>()) c->ServerSaveNow();
  if (auto* c = p.GetComponent<PlayerRankingStatsOnline>()) c->ServerForceSaveNow();
  if (auto* c = p.GetComponent<PlayerShipSkinOnline>()) c->ServerForceSaveNow();
  if (auto* c = p.GetComponent<PlayerWalletOnline>()) c->ServerForceSaveIfLoaded();
  if (auto* c = p.GetComponent<PlayerCannonInventoryOnline>()) c->ServerSaveInventory();
  if (auto* c = p.GetComponent<PlayerShipInventoryOnline>()) c->ServerSaveInventory();
  if (auto* c = p.GetComponent<PlayerDeckOnline>()) c->ServerSave();
  if (auto* c = p.GetComponent<PlayerStatsOnline>()) c->ServerForceSaveNow();
  if (auto* c = p.GetComponent<PlayerLevelOnline>()) c->ServerForceSaveNow();
}

void TidewatchNetworkManager::ServerHandleDuplicateShip(engine::GameObject* newShip, int accountId) {
  if (!RequireServer(net::NetworkServer::Active(), "TidewatchNetworkManager", "ServerHandleDuplicateShip")) return;
  if (accountId <= 0 || !newShip) return;
  PlayerOfflineKeeper* old = PlayerOfflineKeeper::ServerFindOfflineShip(accountId);
  if (!old || old->Owner() == newShip) return;
  engine::GameObject& oldShip = old->gameObject();
  int map = 1, layer = 1;
  if (auto* loc = oldShip.GetComponent<MapLocationOnline>()) {
    map = loc->mapNumber.Value();
    layer = loc->mapLayer.Value();
  }
  engine::Vec3 pos = oldShip.transform().position();
  const bool special = MapRulesOnline::IsSpecialMap(map, layer);
  if (special) {
    // A hunt or event map is not kept across a reconnect: back to the map before it.
    map = std::max(1, PlayerSaveUtility::LoadInt(accountId, "PreHuntMapNumber", 1));
    layer = std::max(1, PlayerSaveUtility::LoadInt(accountId, "PreHuntMapLayer", 1));
  }
  if (auto* loc = newShip->GetComponent<MapLocationOnline>()) loc->ServerSetMap(map, layer);
  if (special) {
    if (auto* layout = MapGridLayout::Instance()) {
      MapBox b = layout->GetMapBounds(map, layer);
      if (b.extents.x * 2 > 1 && b.extents.y * 2 > 1) {
        auto& rnd = newShip->world().random();
        float x = rnd.Range(b.center.x - b.extents.x + 5, b.center.x + b.extents.x - 5);
        float y = rnd.Range(b.center.y - b.extents.y + 5, b.center.y + b.extents.y - 5);
        engine::Vec2 water = WorldBlocker::GetNearestWater({x, y});
        pos = {water.x, water.y, 0};
      }
    }
  }
  Log::Info("[TidewatchNetworkManager] Hesap {} çevrimdışı gemisini devraldı (harita {}/{})", accountId, map, layer);
  if (auto* mover = newShip->GetComponent<ShipMovement>()) mover->ServerClearTargetPosition(pos);
  else newShip->transform().SetPosition(pos);
  // What happened to the ship while it waited offline carries over: it may have been shot
  // at or sunk meanwhile.
  auto* oldStats = oldShip.GetComponent<PlayerStatsOnline>();
  auto* newStats = newShip->GetComponent<PlayerStatsOnline>();
  if (oldStats && newStats) newStats->ServerTakeOverHitPoints(*oldStats);
  if (auto* server = net::NetworkServer::Current()) server->Destroy(&oldShip);
  PlayerSaveUtility::ReleaseFromMemory(accountId);
}

bool TidewatchNetworkManager::CommandAllowed(net::NetworkConnection& conn, net::NetworkBehaviour& target,
                                             const net::RemoteSlot& slot) {
  // The login command is the one command a player object takes before its login finished.
  if (dynamic_cast<PlayerIdentityOnline*>(&target) && std::string_view(slot.name) == "CmdSetLoginInfo") return true;
  auto loggedIn = [](const engine::GameObject* g) {
    auto* id = g ? g->GetComponent<PlayerIdentityOnline>() : nullptr;
    return !id || id->playerId.Value() > 0;
  };
  engine::GameObject* sender = LivePlayerOf(conn);
  if (sender && loggedIn(sender) && loggedIn(target.Owner())) return true;
  Log::Warning("[TidewatchNetworkManager] {}::{} reddedildi: giriş tamamlanmadı (connId={})", target.NetClassName(),
               slot.name, conn.connectionId());
  return false;
}

// --- events ---

void TidewatchNetworkManager::Awake() {
  net::NetworkManager::Awake();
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
  }
}

void TidewatchNetworkManager::OnApplicationQuit() {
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
  if (!PlayerSaveUtility::FlushAllAndWait(15000))
    Log::Warning("[TidewatchNetworkManager] Kayıtlar 15 sn içinde yazılamadı; yazıcı kuyruğunda kalanlar çıkışta yazılır.");
}

void TidewatchNetworkManager::OnStartClient() {
  net::NetworkManager::OnStartClient();
  SocialNet::RegisterClient();
  Announcement::RegisterClient();
  CombatVisualSpawner::RegisterClient();
  ClashSword::RegisterClient();
}

void TidewatchNetworkManager::OnClientConnect() {
  if (!client().isHost() && onlineScene.empty() && !clientGameScene.empty() && world().HasScene(clientGameScene) &&
      world().ActiveScene() != clientGameScene) {
    world().LoadSceneImmediate(clientGameScene);
    client().PrepareSceneObjects();
  }
  net::NetworkManager::OnClientConnect();
}

void TidewatchNetworkManager::OnClientDisconnect() {
  net::NetworkManager::OnClientDisconnect();
  MobileSession::OnClientDisconnected();
  if (world().HasScene("Login")) world().LoadScene("Login");
}

void TidewatchNetworkManager::OnServerAddPlayer(net::NetworkConnection& conn) {
  net::NetworkManager::OnServerAddPlayer(conn);
}

void TidewatchNetworkManager::OnServerDisconnect(net::NetworkConnection& conn) {
  engine::GameObject* p = LivePlayerOf(conn);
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
      DisconnectSaves(*p);
    }
    if (auto* keeper = p->GetComponent<PlayerOfflineKeeper>()) {
      if (!keeper->isOffline.Value()) keeper->ServerBeginOfflineCountdown(offlineShipStaySeconds);
      // The ship stays in the world: the layer's default (removing it) does not run.
      return;
    }
  }
  net::NetworkManager::OnServerDisconnect(conn);
}

}  // namespace tdw
