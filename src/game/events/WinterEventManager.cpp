#include "game/events/WinterEventManager.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/data/LocalizationManager.h"
#include "game/level/QuestDefinition.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr const char* kClass = "WinterEventManager";

// Kept per world: a test process runs several clients side by side.
struct WinterClientStateSlot {
  std::optional<WinterEventManager::PlayerState> state;
};

struct WinterManagers {
  std::vector<WinterEventManager*> list;
};

}  // namespace

// ---- the record ----

int WinterEventManager::PlayerState::PieceTotal() const { return std::popcount(static_cast<unsigned>(pieces) & 0xFu); }

std::string WinterEventManager::PlayerState::Serialize() const {
  return std::to_string(run) + "|" + std::to_string(pieces) + "|" + std::to_string(loginMask) + "|" +
         std::to_string(loginCount) + "|" + std::to_string(questCount) + "|" + (claimed ? "1" : "0") + "|" +
         std::to_string(cookies) + "|" + std::to_string(trades);
}

WinterEventManager::PlayerState WinterEventManager::PlayerState::Parse(std::string_view text) {
  PlayerState s;
  if (text.empty()) return s;
  const auto parts = util::Split(text, '|');
  auto part = [&](size_t i) -> std::string_view { return i < parts.size() ? std::string_view(parts[i]) : std::string_view(); };
  auto i32 = [&](size_t i) { return util::ParseInt(part(i)).value_or(0); };
  auto i64 = [&](size_t i) { return util::ParseLong(part(i)).value_or(0); };
  s.run = i64(0);
  s.pieces = i32(1);
  s.loginMask = i32(2);
  s.loginCount = i32(3);
  s.questCount = i32(4);
  s.claimed = part(5) == "1";
  s.cookies = i64(6);
  s.trades = i32(7);
  return s;
}

// ---- the manager ----

WinterEventManager* WinterEventManager::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<WinterEventManager>(true)) return existing;
  auto* g = world.CreateObject(kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* c = g->AddComponent<WinterEventManager>();
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return c;
}

std::string WinterEventManager::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string WinterEventManager::StatePath() const {
  return (world().persistentDataPath() / SaveDir / StateFile).string();
}

void WinterEventManager::OnStartServer() {
  // "1" or "0", ";" and the start in ticks; the start is kept while the event is off.
  try {
    if (const auto readPath = AtomicFileUtility::ResolveReadPath(StatePath())) {
      const auto text = engine::ReadFileText(*readPath);
      if (!text) throw std::runtime_error(*readPath + " açılamadı");
      const auto parts = util::Split(util::Trim(*text), ';');
      if (parts.size() >= 2)
        if (const auto ticks = util::ParseLong(parts[1])) {
          startTicksUtc = *ticks;
          eventActive = parts[0] == "1";
        }
    }
  } catch (const std::exception& e) {
    engine::Log::Warning("[Winter] kayıt okunamadı: {}", e.what());
    eventActive = false;
    startTicksUtc = 0;
  }
  // The last run's records stay readable while the event is off.
  runId = startTicksUtc;
}

void WinterEventManager::ServerDeliverGiftNotices(engine::GameObject*, int) {}

bool WinterEventManager::IsWinterNpcName(std::string_view name) {
  auto* m = Instance();
  if (!m || name.empty()) return false;
  for (const std::string& ship : m->shipNames)
    if (util::EqualsOrdinalIgnoreCase(ship, name)) return true;
  return false;
}

void WinterEventManager::ServerOnQuestCompleted(const engine::Component* player) {
  auto* m = Instance();
  const engine::GameObject* ship = player ? player->Owner() : nullptr;
  const int account = AccountOf(ship);
  if (!m || !m->isServer() || !m->eventActive.Value() || account < 1) return;
  PlayerState s = m->LoadPlayer(account);
  ++s.questCount;
  m->SavePlayer(account, s);
  m->SendState(ship, s);
}

int WinterEventManager::AccountOf(const engine::GameObject* player) {
  const auto* profile = player ? player->GetComponent<PlayerShipProfileOnline>() : nullptr;
  return profile ? profile->accountId.Value() : 0;
}

net::NetworkConnection* WinterEventManager::ConnectionOf(const engine::GameObject* player) {
  const auto* identity = player ? player->GetComponent<net::NetworkIdentity>() : nullptr;
  return identity ? identity->connectionToClient() : nullptr;
}

WinterEventManager::PlayerState WinterEventManager::LoadPlayer(int accountId) {
  PlayerState s = PlayerState::Parse(PlayerSaveUtility::LoadString(accountId, SaveKey, ""));
  if (s.run != runId.Value()) s = PlayerState{.run = runId.Value()};  // an earlier run's progress is gone
  return s;
}

void WinterEventManager::SavePlayer(int accountId, const PlayerState& state) {
  PlayerSaveUtility::SaveString(accountId, SaveKey, state.Serialize());
  PlayerSaveUtility::Flush(accountId);
}

void WinterEventManager::SendState(const engine::GameObject* player, const PlayerState& state) {
  if (auto* conn = ConnectionOf(player)) TargetState(conn, state.Serialize());
}

bool WinterEventManager::ServerSpendCookies(const engine::GameObject* player, int64_t amount) {
  if (!RequireServer(*this, kClass, "ServerSpendCookies")) return false;
  const int account = AccountOf(player);
  if (!eventActive.Value() || amount < 1 || account < 1) return false;
  PlayerState s = LoadPlayer(account);
  if (s.cookies < amount) {
    SendState(player, s);
    return false;
  }
  s.cookies -= amount;
  SavePlayer(account, s);
  SendState(player, s);
  return true;
}

void WinterEventManager::ServerRefundCookies(const engine::GameObject* player, int64_t amount) {
  if (!RequireServer(*this, kClass, "ServerRefundCookies")) return;
  const int account = AccountOf(player);
  if (amount < 1 || account < 1) return;
  PlayerState s = LoadPlayer(account);
  // A refund gives back what was taken: it never wraps a full purse.
  s.cookies = s.cookies > INT64_MAX - amount ? INT64_MAX : s.cookies + amount;
  SavePlayer(account, s);
  SendState(player, s);
}

std::string WinterEventManager::ServerBuyPiece(const engine::GameObject* player, const std::string& marketItemId,
                                               int64_t price) {
  if (!RequireServer(*this, kClass, "ServerBuyPiece")) return {};
  if (!eventActive.Value()) return L("WINTER_NOT_ACTIVE", "Kış Etkinliği şu an aktif değil.");
  const std::string_view prefix = PuzzleMarketPrefix;
  const auto n = marketItemId.starts_with(prefix) ? util::ParseInt(std::string_view(marketItemId).substr(prefix.size()))
                                                  : std::nullopt;
  const int account = AccountOf(player);
  if (!n || *n < 1 || *n > PieceCount || account < 1) return L("MARKET_ERROR_GENERIC", "Hata!");
  PlayerState s = LoadPlayer(account);
  const int piece = *n - 1;
  if (s.Has(piece)) return L("WINTER_PIECE_OWNED", "Bu yapboz parçası zaten sende.");
  auto* wallet = player->GetComponent<PlayerWalletOnline>();
  if (!wallet) return L("MARKET_INSUFFICIENT_FUNDS", "Yetersiz bakiye!");
  const int64_t cost = price < 1 ? piecePriceCoin : price;
  if (!wallet->ServerSpendCoin(cost, "ServerBuyPiece", __FILE__)) return L("MARKET_INSUFFICIENT_FUNDS", "Yetersiz bakiye!");
  s.pieces |= 1 << piece;
  SavePlayer(account, s);
  SendState(player, s);
  return util::Format(L("WINTER_PIECE_BOUGHT", "Yapboz parçası {0} satın alındı! ({1}/{2})"), *n, s.PieceTotal(), PieceCount);
}

void WinterEventManager::CmdRequestStateBody() {
  auto* sender = commandSender();
  const net::NetworkIdentity* identity = sender ? sender->identity() : nullptr;
  const engine::GameObject* player = identity ? identity->Owner() : nullptr;
  const int account = AccountOf(player);
  if (account < 1) return;
  SendState(player, LoadPlayer(account));
}

// ---- the client ----

void WinterEventManager::TargetStateBody(net::NetworkConnection*, std::string text) {
  SetClientState(PlayerState::Parse(text));
}

void WinterEventManager::Awake() {
  auto& list = world().Service<WinterManagers>().list;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void WinterEventManager::OnDestroy() {
  auto& list = world().Service<WinterManagers>().list;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

WinterEventManager* WinterEventManager::Instance() {
  engine::World* w = engine::World::Current();
  auto* managers = w ? w->FindService<WinterManagers>() : nullptr;
  if (!managers) return nullptr;
  // The first in the world's order (their ids), as a search of its components finds it.
  WinterEventManager* first = nullptr;
  for (WinterEventManager* m : managers->list)
    if (!m->Destroyed() && (!first || m->InstanceId() < first->InstanceId())) first = m;
  return first;
}

std::string WinterEventManager::QuestRunKey() {
  auto* m = Instance();
  if (!m || !m->eventActive.Value()) return {};
  return "w" + std::to_string(m->runId.Value()) + "d" + std::to_string(m->currentDay.Value());
}

bool WinterEventManager::IsQuestOpen(const QuestDefinition& quest) {
  if (!util::EqualsOrdinalIgnoreCase(quest.raidEvent, "winter")) return false;
  auto* m = Instance();
  if (!m || !m->eventActive.Value() || quest.questId.empty()) return false;
  for (const auto& id : util::Split(m->todaysQuestIds.Value(), ';'))
    if (id == quest.questId) return true;
  return false;
}

bool WinterEventManager::ClientActive() {
  auto* m = Instance();
  return m && m->eventActive.Value();
}

const WinterEventManager::PlayerState* WinterEventManager::ClientState() {
  engine::World* w = engine::World::Current();
  auto* slot = w ? w->FindService<WinterClientStateSlot>() : nullptr;
  return slot && slot->state ? &*slot->state : nullptr;
}

void WinterEventManager::SetClientState(std::optional<PlayerState> state) {
  if (engine::World* w = engine::World::Current()) w->Service<WinterClientStateSlot>().state = state;
}

}  // namespace tdw
