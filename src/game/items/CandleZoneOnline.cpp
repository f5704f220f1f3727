/*
 * Keeps the lit candles of a world in one shared registry and turns them into an experience bonus.
 * A candle enters the registry when its server or client side starts and leaves it when either
 * stops. On the server, Update destroys a candle whose time is up, and ApplyXpBonus raises a
 * player's experience by what GetBonusPercent finds at his position. On clients the same lookup
 * feeds the candle slot, refreshed by whichever candle updates first once the period is over.
 */
#include "game/items/CandleZoneOnline.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/items/ItemViewEvents.h"
#include "game/maps/MapLocationOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Rounding.h"

namespace tdw {

namespace {
// The static queries have no object to take a world from, so they pass the current one; without a
// world they get null and answer zero.
CandleZoneOnline::Registry* RegistryOf(engine::World* w) {
  return w ? &w->Service<CandleZoneOnline::Registry>() : nullptr;
}
}  // namespace

// --- life ---

void CandleZoneOnline::Awake() { mapLocation_ = GetComponent<MapLocationOnline>(); }

void CandleZoneOnline::Register() {
  auto& active = world().Service<Registry>().active;
  // On a host both starts add the same zone; it is held once.
  for (const auto& h : active)
    if (h.Get() == this) return;
  // Appending keeps the start order, which decides whose values GetBonusPercent uses where candles
  // overlap.
  active.emplace_back(this);
}

void CandleZoneOnline::Unregister() {
  auto& active = world().Service<Registry>().active;
  // Sweeps out dead handles as well. A second call, as when both sides of a host stop, finds
  // nothing to remove.
  std::erase_if(active, [this](const auto& h) { return !h || h.Get() == this; });
}

void CandleZoneOnline::OnStartServer() { Register(); }
void CandleZoneOnline::OnStartClient() { Register(); }
void CandleZoneOnline::OnStopServer() { Unregister(); }

void CandleZoneOnline::OnStopClient() {
  // Must come before the test below, or this candle's own entry would keep the list from being
  // empty.
  Unregister();
  // The last candle of this client went out: its slot goes at once, not at the next refresh.
  if (world().Service<Registry>().active.empty()) ViewEvent<CandleBuffHidden>::Raise(world(), {});
}

void CandleZoneOnline::ServerInit(float durationSeconds) {
  if (!RequireServer(*this, "CandleZoneOnline", "ServerInit")) return;
  // A duration of 0 at time 100 gives 101. The result has to be above 0, because Expired takes 0
  // as no end at all.
  expireTime = NetworkTimeNow() + std::max(MinDurationSeconds, durationSeconds);
}

void CandleZoneOnline::Update() {
  if (isServer()) {
    if (Expired(NetworkTimeNow())) {
      // Nothing of this candle may be touched after the destroy, hence the return.
      net::NetworkServer::For(world()).Destroy(&gameObject());
      return;
    }
  }
  if (isClient()) ClientRefreshBuffIcon();
}

// --- the zone ---

bool CandleZoneOnline::Contains(engine::Vec2 p) const {
  // Scales the offset from the ring's centre by the half-axes, so the ellipse becomes a unit
  // circle. Half-axes 2 and 1 with an offset of (1, 0.5) give 0.25 + 0.25, inside; an offset of
  // (2, 1) gives 2, outside.
  const engine::GameObject* ring = ringRoot ? ringRoot.Get() : &gameObject();
  const engine::Vec3 scale = ring->transform().lossyScale();
  const float ax = std::abs(ringHalfExtents.x * scale.x) * areaScale;
  const float ay = std::abs(ringHalfExtents.y * scale.y) * areaScale;
  // Half-extents left at their default of 0 cover nothing and would divide by zero below. The
  // negated test turns away NaN too.
  if (!(ax > 0) || !(ay > 0)) return false;
  const engine::Vec3 c = ring->transform().position();
  const float dx = (p.x - c.x) / ax, dy = (p.y - c.y) / ay;
  return dx * dx + dy * dy <= 1;
}

bool CandleZoneOnline::OnMap(int mapNumber, int mapLayer) const {
  const MapLocationOnline* l = mapLocation_.Get();
  return l && l->mapNumber == mapNumber && l->mapLayer == mapLayer;
}

size_t CandleZoneOnline::ActiveCount() {
  auto* r = RegistryOf(engine::World::Current());
  return r ? r->active.size() : 0;
}

float CandleZoneOnline::GetBonusPercent(int mapNumber, int mapLayer, engine::Vec2 position, std::string* icon) {
  // Cleared first, so that each return without a bonus leaves the caller an empty icon.
  if (icon) icon->clear();
  auto* r = RegistryOf(engine::World::Current());
  if (!r) return 0;
  const double now = NetworkTimeNow();
  const CandleZoneOnline* first = nullptr;
  int n = 0;
  for (const auto& h : r->active) {
    const CandleZoneOnline* z = h.Get();
    // A zone past its time can still be in the list until it is destroyed, so the time is tested
    // here as well.
    if (!z || z->Expired(now) || !z->OnMap(mapNumber, mapLayer) || !z->Contains(position)) continue;
    if (!first) first = z;
    ++n;
  }
  if (!first) return 0;
  if (icon) *icon = first->buffIcon;
  // With the default 15, 1 and 20, three candles give 17, six give 20, and a seventh is held at
  // 20.
  return std::min(first->maxPercent, first->basePercent + first->perExtraCandlePercent * static_cast<float>(n - 1));
}

int CandleZoneOnline::ApplyXpBonus(const engine::GameObject* player, int xp) {
  if (xp <= 0 || !player || ActiveCount() == 0) return xp;
  auto* location = player->GetComponent<MapLocationOnline>();
  if (!location) return xp;
  const float p = GetBonusPercent(location->mapNumber, location->mapLayer, player->transform().position().xy());
  if (!(p > 0)) return xp;
  const float bonus = p * static_cast<float>(xp) / 100.0f;
  // 200 experience at 17 per cent gives 34 more, 234 in all. The sum is made in 64 bits and then
  // capped, so a value near the int limit does not wrap to a negative one.
  const int64_t total = static_cast<int64_t>(xp) + util::RoundToInt(bonus);
  return static_cast<int>(std::min<int64_t>(total, 2147483647));
}

void CandleZoneOnline::ClientRefreshBuffIcon() {
  engine::World* w = engine::World::Current();
  auto* r = RegistryOf(w);
  if (!r) return;
  const double clock = w->time().unscaledTime;
  if (clock < r->nextUiRefresh) return;
  // The next time is shared through the registry, so the other candles updating in the same period
  // return early.
  r->nextUiRefresh = clock + UiRefreshSeconds;
  net::NetworkIdentity* local = net::NetworkClient::For(*w).localPlayer();
  auto* location = local ? local->Owner()->GetComponent<MapLocationOnline>() : nullptr;
  if (!location) {
    ViewEvent<CandleBuffHidden>::Raise(*w, {});
    return;
  }
  std::string icon;
  const float p =
      GetBonusPercent(location->mapNumber, location->mapLayer, local->Owner()->transform().position().xy(), &icon);
  if (p > 0) ViewEvent<CandleBuffShown>::Raise(*w, {std::move(icon), p});
  else ViewEvent<CandleBuffHidden>::Raise(*w, {});
}

// --- the template ---

engine::GameObject* CandleZoneOnline::MakeTemplate(engine::World& world) {
  auto* g = world.CreateObject(kPrefabName);
  g->AddComponent<net::NetworkIdentity>()->SetPrefabId(kPrefabName);
  g->AddComponent<MapLocationOnline>();
  auto* ring = world.CreateObject("Ring", g);
  auto* zone = g->AddComponent<CandleZoneOnline>();
  zone->ringRoot = ring;
  const auto text = engine::Resources::LoadText(world, kTemplateFile);
  // Parsing without exceptions makes a broken file a value that is no object, so it takes the same
  // path as a missing file.
  nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    engine::Log::Error("[Mum] {} okunamadı — mum şablonu varsayılan değerlerle kuruldu.", kTemplateFile);
    return g;
  }
  // A missing key keeps the default the zone was built with.
  zone->basePercent = j.value("basePercent", zone->basePercent);
  zone->perExtraCandlePercent = j.value("perExtraCandlePercent", zone->perExtraCandlePercent);
  zone->maxPercent = j.value("maxPercent", zone->maxPercent);
  zone->areaScale = j.value("areaScale", zone->areaScale);
  zone->buffIcon = j.value("buffIcon", std::string());
  if (auto it = j.find("ringHalfExtents"); it != j.end() && it->is_array() && it->size() == 2 &&
                                          (*it)[0].is_number() && (*it)[1].is_number())
    zone->ringHalfExtents = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  else
    engine::Log::Error("[Mum] {}: ringHalfExtents eksik — mum alanı boş kalır.", kTemplateFile);
  zone->ringSprite = j.value("ringSprite", std::string());
  return g;
}

}  // namespace tdw
