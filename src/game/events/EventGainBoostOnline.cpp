/*
 * Turns the enabled boosts of a world into gain factors and into slots of the buff row. Boosts
 * enter a per-world list when enabled and leave it when disabled; the factor functions walk that
 * list and multiply what is active. Grants and notices share one calculation, and the grant side
 * applies it only on a running server. On clients each boost compares its synchronised values once
 * a second with those it last showed, and raises show or hide events when they differ.
 */
#include "game/events/EventGainBoostOnline.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/items/LootRoster.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "net/NetworkServer.h"
#include "util/Rounding.h"
#include "util/Text.h"

namespace tdw {

namespace {
// The boosts enabled in one world, in the order they were enabled.
struct EnabledBoosts {
  std::vector<engine::Handle<EventGainBoostOnline>> list;
};

const engine::World* WorldOf(const engine::Component* player) {
  return player ? &player->world() : engine::World::Current();
}
bool ServerRuns(const engine::Component* player) {
  const engine::World* w = WorldOf(player);
  if (!w) return false;
  auto* server = w->FindService<net::NetworkServer>();
  return server && server->active();
}
const engine::GameObject* ShipOf(const engine::Component* player) { return player ? &player->gameObject() : nullptr; }

// Multipliers of 1 or less are passed over, so a boost can never lower a gain: 1.5 and 1.5 give
// 2.25, but 1.5 and 0.5 give 1.5.
double Factor(const engine::World* world, bool xp) {
  double f = 1.0;
  for (auto* b : EventGainBoostOnline::All(world)) {
    if (!b->boostActive) continue;
    const double m = xp ? b->xpMultiplier.Value() : b->eliteMultiplier.Value();
    if (m > 1.0) f *= m;
  }
  return f;
}
}  // namespace

int BoostedGain(int amount, double eventFactor, double personalFactor) {
  if (amount <= 0) return amount;
  const double factor = std::max(eventFactor, personalFactor);
  // Written as a negation so that a factor that is not a number also leaves the amount unchanged.
  if (!(factor > 1.0)) return amount;
  // With a factor of 1.5, 5 becomes 7.5 and rounds to 8, while 3 becomes 4.5 and rounds to 4.
  const double boosted = util::RoundHalfEven(static_cast<double>(amount) * factor);
  // The limit is tested on the double, since converting a value beyond int's range is undefined.
  return boosted >= static_cast<double>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                             : static_cast<int>(boosted);
}

std::vector<EventGainBoostOnline*> EventGainBoostOnline::All(const engine::World* world) {
  if (!world) world = engine::World::Current();
  std::vector<EventGainBoostOnline*> out;
  auto* enabled = world ? world->FindService<EnabledBoosts>() : nullptr;
  if (!enabled) return out;
  for (const auto& h : enabled->list)
    if (auto* b = h.Get()) out.push_back(b);
  return out;
}

void EventGainBoostOnline::AllInto(const engine::World& world, std::vector<EventGainBoostOnline*>& out) {
  out.clear();
  if (auto* enabled = world.FindService<EnabledBoosts>())
    for (const auto& h : enabled->list)
      if (auto* b = h.Get()) out.push_back(b);
}

std::vector<EventGainBoostOnline*> EventGainBoostOnline::WithKey(engine::World& world, std::string_view key) {
  std::vector<EventGainBoostOnline*> out;
  // Searches the world's objects and not the enabled list, which a disabled boost has already
  // left.
  for (auto* b : world.FindObjectsOfType<EventGainBoostOnline>(true))
    if (SameEventKey(b->eventKey, key)) out.push_back(b);
  return out;
}

double EventGainBoostOnline::EventXpFactor(const engine::World* world) { return Factor(world, true); }
double EventGainBoostOnline::EventEliteFactor(const engine::World* world) { return Factor(world, false); }

std::shared_ptr<render::Sprite> EventGainBoostOnline::AnyXpIcon() {
  for (auto* b : All())
    if (b->xpIcon) return b->xpIcon;
  return nullptr;
}

std::shared_ptr<render::Sprite> EventGainBoostOnline::AnyEliteIcon() {
  for (auto* b : All())
    if (b->eliteIcon) return b->eliteIcon;
  return nullptr;
}

int EventGainBoostOnline::DisplayXp(int amount, const engine::Component* player) {
  return BoostedGain(amount, EventXpFactor(WorldOf(player)),
                     PlayerTimedBuffOnline::GainBoostXpMultiplier(ShipOf(player)));
}

int EventGainBoostOnline::DisplayElite(int amount, const engine::Component* player) {
  return BoostedGain(amount, EventEliteFactor(WorldOf(player)),
                     PlayerTimedBuffOnline::GainBoostEliteMultiplier(ShipOf(player)));
}

int EventGainBoostOnline::BoostXp(int amount, const engine::Component* player) {
  // Uses the notice's own calculation, so what is granted and what is shown agree as long as the
  // factors are the same.
  return ServerRuns(player) ? DisplayXp(amount, player) : amount;
}

int EventGainBoostOnline::BoostElite(int amount, const engine::Component* player) {
  return ServerRuns(player) ? DisplayElite(amount, player) : amount;
}

void EventGainBoostOnline::ServerSetActive(bool on) {
  if (!RequireServer(*this, "EventGainBoostOnline", "ServerSetActive")) return;
  // Changes only the synchronised flag; a client's slots follow at its next check after the value
  // arrives.
  boostActive = on;
}

void EventGainBoostOnline::OnEnable() {
  auto& list = world().Service<EnabledBoosts>().list;
  std::erase_if(list, [](const auto& h) { return h.Get() == nullptr; });
  // A boost must be listed once only: listed twice, a multiplier of 1.5 would count as 2.25.
  if (std::none_of(list.begin(), list.end(), [this](const auto& h) { return h.Get() == this; })) list.emplace_back(this);
}

void EventGainBoostOnline::OnDisable() {
  // Looks the list up without creating one, and drops handles whose boost is gone along with this
  // one.
  if (auto* enabled = world().FindService<EnabledBoosts>())
    std::erase_if(enabled->list, [this](const auto& h) { return h.Get() == this || h.Get() == nullptr; });
  HideHud();
}

void EventGainBoostOnline::Update() {
  if (!isClient()) return;
  const double now = world().time().unscaledTime;
  if (now < nextUiCheck_) return;
  nextUiCheck_ = now + 1.0;
  ClientRefreshHud();
}

void EventGainBoostOnline::ClientRefreshHud() {
  if (!ViewEvent<BuffSlotShown>::HasSubscribers(world())) {
    // Forgetting the state while nobody listens means a buff row that subscribes later gets its
    // slots at the next check, even if no value has changed.
    shownState_.clear();
    return;
  }
  // All three values go into one text, such as "true|1.5|1.5", so a change in any of them
  // refreshes both slots.
  const std::string state = fmt::format("{}|{}|{}", boostActive.Value(), xpMultiplier.Value(), eliteMultiplier.Value());
  if (state == shownState_) return;
  shownState_ = state;
  auto slot = [&](const char* prefix, float multiplier, const std::shared_ptr<render::Sprite>& icon,
                  std::string_view titleKey, std::string_view titleFallback, std::string_view bodyKey,
                  std::string_view bodyFallback) {
    // For the key "republic" this gives "eventboost_xp_republic". HideHud builds the same text and
    // must stay in step, or the slot would remain visible.
    std::string key = prefix + eventKey;
    // The same threshold as in Factor: a slot appears only for a multiplier that really counts.
    if (!boostActive || !(multiplier > 1.0f)) {
      ViewEvent<BuffSlotHidden>::Raise(world(), {std::move(key)});
      return;
    }
    const std::string shortText = FormatMultiplier(multiplier);
    ViewEvent<BuffSlotShown>::Raise(
        world(), {std::move(key), icon, shortText, LocalizationManager::Text(titleKey, titleFallback),
                  util::ReplaceAll(LocalizationManager::Text(bodyKey, bodyFallback), "{0}", shortText)});
  };
  slot(XpSlotPrefix, xpMultiplier, xpIcon, "EVENT_BOOST_XP_TITLE", "XP Etkinliği", "EVENT_BOOST_XP_BODY",
       "Etkinlik boyunca {0} fazla XP kazanımı.");
  slot(EliteSlotPrefix, eliteMultiplier, eliteIcon, "EVENT_BOOST_ELITE_TITLE", "Elit Puan Etkinliği",
       "EVENT_BOOST_ELITE_BODY", "Etkinlik boyunca {0} fazla elit puan kazanımı.");
}

void EventGainBoostOnline::HideHud() {
  // Cleared even when no event is raised below, so a boost enabled again with the same values
  // shows its slots again.
  shownState_.clear();
  if (!isClient() || !ViewEvent<BuffSlotHidden>::HasSubscribers(world())) return;
  ViewEvent<BuffSlotHidden>::Raise(world(), {XpSlotPrefix + eventKey});
  ViewEvent<BuffSlotHidden>::Raise(world(), {EliteSlotPrefix + eventKey});
}

}  // namespace tdw
