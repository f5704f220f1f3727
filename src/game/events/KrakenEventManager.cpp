#include "game/events/KrakenEventManager.h"

#include <algorithm>
#include <cmath>

#include "game/combat/CombatViewEvents.h"
#include "game/common/ChannelCountdown.h"
#include "game/common/DedicatedServer.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "net/NetworkTime.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {
namespace {

constexpr const char* kClass = "KrakenEventManager";
constexpr double kQueueCheckSeconds = 0.5;

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

}  // namespace

KrakenEventManager* KrakenEventManager::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<KrakenEventManager>(true)) return existing;
  auto* g = world.CreateObject(kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* c = g->AddComponent<KrakenEventManager>();
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return c;
}

void KrakenEventManager::Awake() {
  if (!world().GetSingleton<KrakenEventManager>()) world().SetSingleton<KrakenEventManager>(this);
  poisonTickSub_ = ViewEvent<KrakenPoisonTicked>::Subscribe(world(), [this](const KrakenPoisonTicked& e) {
    net::NetworkIdentity* id = net::NetworkClient::For(world()).FindSpawned(e.shipNetId);
    if (id && !id->Destroyed()) ClientPoisonTick(id->gameObject(), e.damage);
  });
}

net::NetworkConnection* KrakenEventManager::ConnectionOf(const net::NetworkIdentity* id) {
  return id && !id->Destroyed() ? id->connectionToClient() : nullptr;
}

// ---- the entry queue ----

void KrakenEventManager::ServerJoinQueue(net::NetworkIdentity* player) {
  if (!RequireServer(*this, kClass, "ServerJoinQueue")) return;
  net::NetworkConnection* conn = ConnectionOf(player);
  if (!conn) return;
  auto holds = [player](const std::vector<engine::Handle<net::NetworkIdentity>>& list) {
    return std::any_of(list.begin(), list.end(), [player](const auto& h) { return h.Get() == player; });
  };
  if (holds(queue_) || holds(channelGroup_)) {
    TargetMessage(conn, "KRAKEN_QUEUE_ALREADY", "Zaten Kraken sırasındasın.");
    return;
  }
  auto* location = player->GetComponent<MapLocationOnline>();
  if (static_cast<int>(queue_.size()) >= queueSize || !location ||
      MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer)) {
    TargetMessage(conn, "KRAKEN_QUEUE_UNAVAILABLE", "Şu an Kraken sırasına giremezsin.");
    return;
  }
  queue_.emplace_back(player);
  TargetMessage(conn, "KRAKEN_QUEUE_JOINED", "Kraken sırasına girdin!");
  SendQueueState();
}

void KrakenEventManager::SendQueueState() {
  for (size_t i = 0; i < queue_.size(); ++i)
    if (auto* conn = ConnectionOf(queue_[i].Get())) TargetQueueIcon(conn, static_cast<int32_t>(i + 1), queueSize);
}

void KrakenEventManager::CheckQueue() {
  const auto gone = [](const engine::Handle<net::NetworkIdentity>& h) { return !ConnectionOf(h.Get()); };
  const auto before = queue_.size();
  std::erase_if(queue_, gone);
  if (queue_.size() != before) SendQueueState();
  if (!channeling_ && phase != Phase::Final && queueSize > 0 && static_cast<int>(queue_.size()) >= queueSize)
    StartRoutine(ChannelRoutine());
}

engine::Routine KrakenEventManager::ChannelRoutine() {
  channeling_ = true;
  channelGroup_.assign(queue_.begin(), queue_.begin() + queueSize);
  queue_.erase(queue_.begin(), queue_.begin() + queueSize);
  SendQueueState();
  const int seconds = std::max(0, channelSeconds);
  for (const auto& h : channelGroup_)
    if (auto* conn = ConnectionOf(h.Get())) TargetChannelShow(conn, seconds);
  for (int s = seconds - 1; s >= 0; --s) {
    co_await engine::WaitSeconds(1);
    for (const auto& h : channelGroup_)
      if (auto* conn = ConnectionOf(h.Get())) TargetChannelUpdate(conn, s);
  }
  // The group sails into a fresh fight, never into the closing one.
  while (phase == Phase::Final) co_await engine::WaitSeconds(0.5f);
  for (const auto& h : channelGroup_) EnterMap(h.Get());
  channelGroup_.clear();
  channeling_ = false;
}

void KrakenEventManager::EnterMap(net::NetworkIdentity* player) {
  if (!player || player->Destroyed()) return;
  net::NetworkConnection* conn = ConnectionOf(player);
  if (conn) TargetChannelEnd(conn);
  auto* location = player->GetComponent<MapLocationOnline>();
  auto* stats = player->GetComponent<PlayerStatsOnline>();
  if (!location || (stats && stats->isDead) ||
      MapRulesOnline::IsSpecialMap(location->mapNumber, location->mapLayer))
    return;
  auto* identity = player->GetComponent<PlayerIdentityOnline>();
  if (const int account = identity ? identity->playerId.Value() : 0; account > 0) {
    PlayerSaveUtility::SaveInt(account, "PreHuntMapNumber", location->mapNumber);
    PlayerSaveUtility::SaveInt(account, "PreHuntMapLayer", location->mapLayer);
    PlayerSaveUtility::Flush(account);
  }
  TeleportTo(player->gameObject(), MapRulesOnline::KrakenMapNumber, 1);
  if (conn) TargetMapState(conn, static_cast<int32_t>(phase), reviveKills, tentaclesToRevive, "", "");
}

engine::Vec3 KrakenEventManager::RandomWaterPoint(int mapNumber, int mapLayer) {
  engine::Vec2 center{0, 0}, half{50, 50};
  if (const MapGridLayout* grid = MapGridLayout::Instance()) {
    const MapBox box = grid->GetMapBounds(mapNumber, mapLayer);
    center = box.center.xy();
    half = {box.extents.x, box.extents.y};
  }
  const engine::Vec2 nearest = WorldBlocker::GetNearestWater(center);
  auto& random = world().random();
  const float rx = std::max(0.0f, half.x - 8), ry = std::max(0.0f, half.y - 8);
  for (int i = 0; i < 100; ++i) {
    const engine::Vec2 p{center.x + random.Range(-rx, rx), center.y + random.Range(-ry, ry)};
    if (!WorldBlocker::IsSpawnBlocked(p)) return {p.x, p.y, 0};
  }
  return {nearest.x, nearest.y, 0};
}

void KrakenEventManager::TeleportTo(engine::GameObject& player, int mapNumber, int mapLayer) {
  const engine::Vec3 at = RandomWaterPoint(mapNumber, mapLayer);
  if (auto* location = player.GetComponent<MapLocationOnline>()) location->ServerSetMap(mapNumber, mapLayer);
  if (auto* mover = player.GetComponent<ShipMovement>()) mover->ServerClearTargetPosition(at);
  else player.transform().SetPosition(at);
}

void KrakenEventManager::Update() {
  if (!isServer()) return;
  UpdatePoisonDisplay();
  const double now = world().time().unscaledTime;
  if (now < nextTick_) return;
  nextTick_ = now + kQueueCheckSeconds;
  CheckQueue();
}

// ---- design and elite points ----

void KrakenEventManager::ServerAwardDesign(net::NetworkIdentity* player) {
  if (!RequireServer(*this, kClass, "ServerAwardDesign")) return;
  auto* skins = player && !player->Destroyed() ? player->GetComponent<PlayerShipSkinOnline>() : nullptr;
  if (!skins) return;
  skins->ServerUnlockSpecialSkin(designSkinId);
  if (auto* conn = ConnectionOf(player))
    TargetMessage(conn, "KRAKEN_DESIGN_WON", "Tebrikler! Kraken tasarımını kazandın!");
}

void KrakenEventManager::ServerNotifyElitePoints(engine::GameObject* player, int amount) {
  if (!RequireServer(*this, kClass, "ServerNotifyElitePoints")) return;
  auto* id = player && !player->Destroyed() ? player->GetComponent<net::NetworkIdentity>() : nullptr;
  if (auto* conn = ConnectionOf(id)) TargetElitePoints(conn, amount);
}

std::string KrakenEventManager::FormatElitePoints(int amount) {
  std::string s = util::ToText(int32_t{amount}, "N0");
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

// ---- poison ----

int KrakenEventManager::PoisonTickDamage(int hitDamage) const {
  const float tick = poisonDamageFraction * static_cast<float>(hitDamage);
  return std::max(1, static_cast<int>(util::RoundHalfEven(tick)));
}

void KrakenEventManager::ServerApplyPoison(engine::GameObject* target, int hitDamage, engine::GameObject* attacker) {
  if (!RequireServer(*this, kClass, "ServerApplyPoison")) return;
  if (!target || target->Destroyed() || poisonTicks < 1) return;
  StartRoutine(PoisonRoutine(target, PoisonTickDamage(hitDamage), attacker));
  if (auto* id = target->GetComponent<net::NetworkIdentity>()) {
    const double end = net::NetworkTime::time() + static_cast<double>(poisonIntervalSeconds) * poisonTicks;
    auto [it, fresh] = poisonEnds_.try_emplace(id->InstanceId(), engine::Handle<net::NetworkIdentity>(id), end);
    if (!fresh) {
      it->second.first = id;
      it->second.second = std::max(it->second.second, end);
    }
    nextPoisonIconTick_ = 0;  // the display refreshes at the next frame
  }
}

double KrakenEventManager::PoisonEndOf(const net::NetworkIdentity* target) const {
  if (!target) return 0;
  auto it = poisonEnds_.find(target->InstanceId());
  return it == poisonEnds_.end() ? 0 : it->second.second;
}

void KrakenEventManager::UpdatePoisonDisplay() {
  if (poisonEnds_.empty()) return;
  const double now = world().time().unscaledTime;
  if (now < nextPoisonIconTick_) return;
  nextPoisonIconTick_ = now + 1;
  const double clock = net::NetworkTime::time();
  for (auto it = poisonEnds_.begin(); it != poisonEnds_.end();) {
    net::NetworkIdentity* id = it->second.first.Get();
    if (!id || id->Destroyed()) {
      it = poisonEnds_.erase(it);
      continue;
    }
    int s = static_cast<int>(std::ceil(it->second.second - clock));
    auto* stats = id->GetComponent<PlayerStatsOnline>();
    bool drop = s < 1 || !stats || stats->isDead;
    if (drop) s = 0;
    if (auto* conn = ConnectionOf(id)) TargetPoisonIcon(conn, s);
    it = drop ? poisonEnds_.erase(it) : std::next(it);
  }
}

engine::Routine KrakenEventManager::PoisonRoutine(engine::Handle<engine::GameObject> target, int tick,
                                                  engine::Handle<engine::GameObject> attacker) {
  for (int i = 0; i < poisonTicks; ++i) {
    co_await engine::WaitSeconds(std::max(0.0f, poisonIntervalSeconds));
    engine::GameObject* t = target.Get();
    auto* stats = t && !t->Destroyed() ? t->GetComponent<PlayerStatsOnline>() : nullptr;
    if (!stats || stats->isDead) co_return;
    const int taken = stats->ServerTakeDamage(tick, attacker.Get(), true);
    stats->RpcKrakenPoisonTick(taken);
  }
}

// ---- the client ----

void KrakenEventManager::ClientPoisonTick(engine::GameObject& ship, int damage) {
  if (DedicatedServer::ActiveIn(world())) return;
  ++clientPoisonTicksShown;
  ViewEvent<DamageNumberShown>::Raise(world(), {ship.transform().position(), damage});
}

void KrakenEventManager::TargetMessageBody(net::NetworkConnection*, std::string key, std::string fallback) {
  ViewEvent<ShortNotice>::Raise(world(), {L(key, fallback)});
}

void KrakenEventManager::TargetQueueIconBody(net::NetworkConnection*, int32_t position, int32_t size) {
  ViewEvent<BuffSlotShown>::Raise(
      world(), {SlotQueue, nullptr, util::ToText(position) + "/" + util::ToText(size),
                L("KRAKEN_QUEUE_TITLE", "Kraken Sırası"),
                util::Format(L("KRAKEN_QUEUE_BODY", "Sıran: {0}/{1}. Sıra dolunca Kraken haritasına ışınlanırsın."),
                             position, size)});
}

void KrakenEventManager::TargetChannelShowBody(net::NetworkConnection*, int32_t seconds) {
  ViewEvent<ChannelCountdownShown>::Raise(
      world(), {seconds, L("KRAKEN_CHANNEL", "KRAKEN HARİTASINA IŞINLANIYOR: {0} SANİYE"), false});
}

void KrakenEventManager::TargetChannelUpdateBody(net::NetworkConnection*, int32_t seconds) {
  ViewEvent<ChannelCountdownUpdated>::Raise(world(), {seconds});
}

void KrakenEventManager::TargetChannelEndBody(net::NetworkConnection*) {
  ViewEvent<ChannelCountdownHidden>::Raise(world(), {});
  ViewEvent<BuffSlotHidden>::Raise(world(), {SlotQueue});
}

void KrakenEventManager::TargetMapStateBody(net::NetworkConnection*, int32_t phaseValue, int32_t kills, int32_t needed,
                                            std::string key, std::string fallback) {
  ViewEvent<BuffSlotShown>::Raise(world(), {SlotInside, nullptr, "", L("KRAKEN_MAP_NAME", "Kraken Haritası"),
                                            L("KRAKEN_MAP_BODY", "Kraken'i bul ve birlikte batırın.")});
  const auto shown = static_cast<Phase>(phaseValue);
  if (shown == Phase::Hidden) {
    ViewEvent<BuffSlotShown>::Raise(
        world(), {SlotTentacles, nullptr, util::ToText(kills) + "/" + util::ToText(needed),
                  L("KRAKEN_TENTACLE_TITLE", "Tentacle Sayacı"),
                  util::Format(L("KRAKEN_TENTACLE_BODY", "Kraken'in geri gelmesi için {0}/{1} tentacle batırıldı."),
                               kills, needed)});
    ViewEvent<BuffSlotHidden>::Raise(world(), {SlotDead});
  } else {
    ViewEvent<BuffSlotHidden>::Raise(world(), {SlotTentacles});
    if (shown == Phase::Final)
      ViewEvent<BuffSlotShown>::Raise(world(), {SlotDead, nullptr, "", L("KRAKEN_DEAD_TITLE", "Kraken Yenildi"),
                                                L("KRAKEN_DEAD_BODY", "Süre bitmeden haritadaki butları topla.")});
    else
      ViewEvent<BuffSlotHidden>::Raise(world(), {SlotDead});
  }
  if (!key.empty()) ViewEvent<ShortNotice>::Raise(world(), {L(key, fallback)});
}

void KrakenEventManager::TargetPoisonIconBody(net::NetworkConnection*, int32_t seconds) {
  if (seconds < 1) {
    ViewEvent<BuffSlotHidden>::Raise(world(), {SlotPoison});
    return;
  }
  ViewEvent<BuffSlotShown>::Raise(
      world(), {SlotPoison, nullptr, util::ToText(seconds) + "s", L("KRAKEN_POISON_TITLE", "Zehirlendin"),
                util::Format(L("KRAKEN_POISON_BODY", "Zehir canını düşürüyor, kalkan engelleyemez.\nKalan süre: {0}s"),
                             seconds)});
}

void KrakenEventManager::TargetElitePointsBody(net::NetworkConnection*, int32_t amount) {
  ViewEvent<ShortNotice>::Raise(
      world(), {util::Format(L("KRAKEN_ELITE_WON", "{0} Elit Puan kazandın."), FormatElitePoints(amount))});
}

}  // namespace tdw
