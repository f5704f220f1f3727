/*
 * Decides on the server who picks up a glitter and pays the reward, and on the client animates the
 * picture and words the notice. FixedUpdate leads through CheckPickupServer to CollectServer,
 * which calls the subscribers, lets Grant pay, tells the spawner and destroys the object. What
 * glitters of one world have in common (subscribers, the pick-up rule, the live set) sits in a
 * world service, so separate worlds do not mix. The client learns the kind from the synced
 * glitterId, whose change hook looks up the definition that Update and ShowFrame then draw from.
 */
#include "game/items/GlitterPickupOnline.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/items/LootEvents.h"
#include "game/items/LootPicture.h"
#include "game/items/MojoDataOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/common/DedicatedServer.h"
#include "game/common/GameEvent.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/GrantCaller.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/loadout/TimedBuffRules.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

// One instance per world, reached through world.Service. The live set holds raw pointers, so a
// glitter has to leave it before its memory goes; OnStopServer and OnDestroy see to that.
struct GlitterShared {
  struct Entry {
    uint64_t id;
    GlitterPickupOnline::CollectedHandler fn;
  };
  std::vector<Entry> collected;
  uint64_t lastId = 0;
  GlitterPickupOnline::CollectRule canCollect;
  // Compared by address only and not dereferenced here, so any stable pointer works as the
  // installer's mark.
  const void* canCollectOwner = nullptr;
  std::unordered_set<GlitterPickupOnline*> live;
};

// Cuts the name at its last dot: "glow.01.png" becomes "glow.01", and a name without a dot is
// returned whole.
std::string PicturePath(std::string_view file) {
  auto dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

}  // namespace

uint64_t GlitterPickupOnline::SubscribeServerCollected(engine::World& world, CollectedHandler handler) {
  auto& s = world.Service<GlitterShared>();
  // The counter goes up before use, so the first subscription gets id 1 and a caller can keep 0
  // for "not subscribed".
  s.collected.push_back({++s.lastId, std::move(handler)});
  return s.lastId;
}

void GlitterPickupOnline::UnsubscribeServerCollected(engine::World& world, uint64_t id) {
  std::erase_if(world.Service<GlitterShared>().collected, [id](const GlitterShared::Entry& e) { return e.id == id; });
}

void GlitterPickupOnline::SetServerCanCollect(engine::World& world, CollectRule rule, const void* owner) {
  auto& s = world.Service<GlitterShared>();
  s.canCollect = std::move(rule);
  // Setting an empty rule drops the owner too, so no owner is remembered without a rule.
  s.canCollectOwner = s.canCollect ? owner : nullptr;
}

void GlitterPickupOnline::ClearServerCanCollect(engine::World& world, const void* owner) {
  auto& s = world.Service<GlitterShared>();
  // After a second installer has replaced the rule, a late call from the first one finds another
  // owner and leaves the new rule in place.
  if (!s.canCollect || s.canCollectOwner != owner) return;
  s.canCollect = nullptr;
  s.canCollectOwner = nullptr;
}

// Hands out the set itself, not a copy. A glitter that starts or stops changes it, so a caller
// that destroys glitters while looping should walk a copy.
const std::unordered_set<GlitterPickupOnline*>& GlitterPickupOnline::ServerLive(engine::World& world) {
  return world.Service<GlitterShared>().live;
}

GlitterPickupOnline::GlitterPickupOnline() { UseFixedUpdate(); }

std::string GlitterPickupOnline::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

bool GlitterPickupOnline::ServerGuard(const char* op) const {
  return RequireServer(*this, "GlitterPickupOnline", op);
}

void GlitterPickupOnline::Awake() {
  // Fills the id only when it is empty, so one that is already set survives; OnStartServer later
  // overwrites it from the definition.
  if (definition && glitterId.Value().empty()) glitterId = definition->glitterId;
}

// Runs at each server start, so a glitter that is started again counts as uncollected and is
// listed again. The definition has to be in place by now for the clients to get the matching id.
void GlitterPickupOnline::OnStartServer() {
  world().Service<GlitterShared>().live.insert(this);
  live_ = true;
  collected = false;
  if (definition) glitterId = definition->glitterId;
}

void GlitterPickupOnline::OnStopServer() {
  // OnDestroy calls this method as well. The flag makes the second call, and a call on a copy that
  // was not started on a server, leave the world service alone.
  if (live_) world().Service<GlitterShared>().live.erase(this);
  live_ = false;
}

void GlitterPickupOnline::OnDestroy() { OnStopServer(); }

void GlitterPickupOnline::FixedUpdate() {
  if (!isServer() || collected || !definition) return;
  const double now = world().time().time;
  if (now < nextCheckTime) return;
  // The next check is counted from now, not from the missed deadline, so after a one-second stall
  // a single check runs instead of ten. nextCheckTime starts at 0, which lets the first physics
  // step check at once.
  nextCheckTime = now + CheckInterval;
  CheckPickupServer();
}

void GlitterPickupOnline::CheckPickupServer() {
  if (!ServerGuard("CheckPickupServer") || !definition) return;
  // The component is looked up once, and finding none is remembered too. Its map number and layer
  // are still read at each check, so a later change of map is noticed; without the component the
  // glitter counts as on map 1, layer 1.
  if (!mapLooked_) {
    mapLooked_ = true;
    myMapCached = engine::Handle<MapLocationOnline>(GetComponent<MapLocationOnline>());
  }
  int number = 1, layer = 1;
  if (auto* loc = myMapCached.Get()) {
    number = loc->mapNumber;
    layer = loc->mapLayer;
  }
  // The rule is asked before the distance is measured, so it runs for living players anywhere on
  // the map at each check. A true answer therefore does not mean that the player collects.
  const auto& rule = world().Service<GlitterShared>().canCollect;
  const engine::Vec2 here = transform().position().xy();
  // Squared distances spare a root: with a radius of 0.7 the limit is 0.49, so a player 0.6 away
  // (0.36) is in reach. A player exactly on the radius counts as well.
  const float radiusSq = pickupRadius * pickupRadius;
  PlayerStatsOnline* best = nullptr;
  net::NetworkIdentity* bestId = nullptr;
  float bestSq = 0;
  for (const auto& h : PlayerMapRegistry::GetPlayersOnMap(number, layer)) {
    PlayerStatsOnline* p = h.Get();
    if (!p || p->Destroyed() || p->isDead) continue;
    auto* id = p->GetComponent<net::NetworkIdentity>();
    if (!id) continue;
    if (rule && !rule(*this, *id)) continue;
    const float d = (p->transform().position().xy() - here).SqrMagnitude();
    if (d > radiusSq) continue;
    // Of two at the same distance the later among the map's players wins: the younger one.
    if (!best || d < bestSq || (d == bestSq && p->InstanceId() > best->InstanceId())) {
      best = p;
      bestId = id;
      bestSq = d;
    }
  }
  if (bestId) CollectServer(bestId);
}

void GlitterPickupOnline::CollectServer(net::NetworkIdentity* collector) {
  if (!ServerGuard("CollectServer")) return;
  if (collected || !collector || !definition) return;
  // Set before any handler or grant runs, so a call that comes back here during the pick-up stops
  // at the check above and the reward is paid once.
  collected = true;
  // The loop works on a copy, so a handler may subscribe or unsubscribe without upsetting it. Such
  // a change takes effect from the next pick-up.
  auto handlers = world().Service<GlitterShared>().collected;
  for (auto& h : handlers) {
    try {
      h.fn(*this, *collector);
    } catch (const std::exception& e) {
      engine::Log::Error("[GlitterPickup] ServerCollected dinleyicisi hata verdi: {}", e.what());
      // A handler that throws ends the round for the handlers after it; the reward and the removal
      // below still go on.
      break;
    }
  }
  engine::GameObject* who = collector->Owner();
  // Handlers have run by now and may have destroyed the collector, so it is checked again. A quiet
  // pick-up skips the reward, the events, the spawner and the notice, but the handlers were called
  // and the glitter is still destroyed.
  if (!quietPickup && who && !collector->Destroyed()) {
    GameEvent<LootTrophyProgress>::Raise(world(), {collector, "glitter_pickup", 1});
    // No entry may be drawn. The amount is then 0 and nothing is granted, yet the collected event,
    // the spawner call and the notice still follow.
    const GlitterLootEntry* reward = definition->PickReward(world().random());
    int amount = reward ? RollAmount(world().random(), reward->minAmount, reward->maxAmount) : 0;
    bool granted = false;
    if (reward) {
      if (amount >= 1 && reward->rewardType != GlitterRewardType::Hp)
        amount = LootBonuses::LootReward(world(), *who, reward->rewardType == GlitterRewardType::Pearl, amount);
      granted = Grant(*who, *collector, *reward, amount);
      // Grant answers false for KrakenQueue even when it did its work, so that kind is kept out of
      // the warning.
      if (!granted && reward->rewardType != GlitterRewardType::KrakenQueue)
        engine::Log::Warning("[GlitterPickup] {} ödülü verilemedi: tür {}, id \"{}\", miktar {} (oyuncu {})",
                             definition->glitterId, static_cast<int>(reward->rewardType), reward->itemId, amount,
                             who->name());
    }
    if (holdsKrakenDesign) GameEvent<KrakenDesignWon>::Raise(world(), {*collector});
    GameEvent<GlitterCollected>::Raise(world(), {*who, definition->glitterId});
    if (!noSpawner) {
      // The spawner that made the glitter comes first, then one among its parents, then one found
      // in the world. This has to happen before Destroy, because the spawner finds its record by
      // this object or its net id.
      GlitterSpawnerOnline* spawner = ownerSpawner.Get();
      if (!spawner) spawner = GetComponentInParent<GlitterSpawnerOnline>();
      if (!spawner) spawner = world().FindObjectOfType<GlitterSpawnerOnline>();
      if (spawner) spawner->ServerNotifyCollected(this);
    }
    if (auto* conn = collector->connectionToClient()) {
      int shown = amount;
      // Changes only the number in the notice. The experience was already granted with the
      // unchanged amount.
      if (reward && reward->rewardType == GlitterRewardType::Xp) shown = LootBonuses::ShownXp(world(), amount, collector);
      // Only a granted reward is named, with what was granted.
      std::shared_ptr<GlitterLootEntry> sent = granted ? std::make_shared<GlitterLootEntry>(*reward) : nullptr;
      TargetShowReward(conn, definition->displayName, sent, granted ? shown : 0);
    }
  }
  net::NetworkServer::For(world()).Destroy(Owner());
}

// Pays one entry through the component that holds that kind of goods. False means nothing was
// given, so CollectServer logs it and sends a notice without a reward line.
bool GlitterPickupOnline::Grant(engine::GameObject& who, net::NetworkIdentity& identity, const GlitterLootEntry& reward,
                                int amount) {
  const std::string_view file = CallerFile();
  auto* wallet = who.GetComponent<PlayerWalletOnline>();
  auto* stats = who.GetComponent<PlayerStatsOnline>();
  switch (reward.rewardType) {
    case GlitterRewardType::Gold:
      if (!wallet || amount < 1) return false;
      wallet->ServerAddGold(amount, "CollectServer", file);
      return true;
    case GlitterRewardType::Pearl:
      if (!wallet || amount < 1) return false;
      wallet->ServerAddPearl(amount, "CollectServer", file);
      return true;
    case GlitterRewardType::Xp:
      if (!stats || amount < 1) return false;
      stats->ServerAddXp(amount, true);
      return true;
    case GlitterRewardType::Hp:
      // A handler may have changed the player since the check, so death is tested again before
      // healing.
      if (!stats || amount < 1 || stats->isDead) return false;
      stats->ServerHeal(amount);
      return true;
    case GlitterRewardType::Mojo: {
      auto* mojo = MojoDataOnline::Instance();
      if (!mojo) mojo = world().FindObjectOfType<MojoDataOnline>(true);
      if (!mojo) {
        engine::Log::Warning("[GlitterPickup] MojoDataOnline bulunamadı.");
        return false;
      }
      if (!wallet || amount < 1) return false;
      mojo->ServerAddMojo(&who, amount, file);
      return true;
    }
    case GlitterRewardType::Item: {
      auto* items = who.GetComponent<PlayerItemInventoryOnline>();
      // Trim serves only to refuse a blank id; the id is passed on as written. The amount is not
      // tested here, so the inventory's answer decides, as with ammo and harpoons below.
      return items && !util::Trim(reward.itemId).empty() && items->ServerAddItem(reward.itemId, amount, "CollectServer", file);
    }
    case GlitterRewardType::Ammo: {
      auto* ammo = who.GetComponent<PlayerAmmoInventoryOnline>();
      return ammo && !util::Trim(reward.itemId).empty() && ammo->ServerAddAmmo(reward.itemId, amount, "CollectServer", file);
    }
    case GlitterRewardType::Harpoon: {
      auto* harpoon = who.GetComponent<PlayerHarpoonOnline>();
      return harpoon && !util::Trim(reward.itemId).empty() &&
             harpoon->ServerAddHarpoon(reward.itemId, amount, "CollectServer", file);
    }
    case GlitterRewardType::KrakenQueue:
      GameEvent<KrakenQueueWon>::Raise(world(), {identity});
      return false;  // the kraken event sends its own message
  }
  return false;
}

// --- client ---

std::string GlitterPickupOnline::GetItemDisplayName(std::string_view id) {
  const auto* db = ItemDatabase::Instance();
  const auto* d = db ? db->GetItem(id) : nullptr;
  // Falls back to the id itself when there is no database, no such item or only a blank name, so
  // the notice still names something. The ammo and harpoon versions do the same.
  return d && !util::Trim(d->displayName).empty() ? d->displayName : std::string(id);
}

std::string GlitterPickupOnline::GetAmmoDisplayName(std::string_view id) {
  const auto* db = AmmoDatabase::Instance();
  const auto* d = db ? db->GetAmmo(id) : nullptr;
  return d && !util::Trim(d->displayName).empty() ? d->displayName : std::string(id);
}

std::string GlitterPickupOnline::GetHarpoonDisplayName(std::string_view id) {
  const auto* db = HarpoonDatabase::Instance();
  const auto* d = db ? db->Get(id) : nullptr;
  return d && !util::Trim(d->displayName).empty() ? d->displayName : std::string(id);
}

std::string GlitterPickupOnline::NoticeText(std::string_view glitterName, const GlitterLootEntry* reward, int amount) {
  std::string body;
  const std::string n = FormatGroupedAmount(amount);
  if (reward) {
    switch (reward->rewardType) {
      case GlitterRewardType::Gold: body = util::Format(L("MSG_GOLD_WON", "{0} Altın kazandın."), n); break;
      case GlitterRewardType::Pearl: body = util::Format(L("MSG_PEARL_WON", "{0} İnci kazandın."), n); break;
      case GlitterRewardType::Xp: body = util::Format(L("MSG_EXP_WON", "{0} EXP kazandın."), n); break;
      case GlitterRewardType::Hp: body = util::Format(L("MSG_HP_WON", "{0} Can kazandın."), n); break;
      case GlitterRewardType::Mojo: body = util::Format(L("MSG_MOJO_WON", "⚗ {0} Mojo kazandın!"), n); break;
      case GlitterRewardType::Item:
        body = util::Format(L("MSG_ITEM_WON", "{0}x {1} kazandın."), n, GetItemDisplayName(reward->itemId));
        break;
      case GlitterRewardType::Ammo:
        body = util::Format(L("MSG_ITEM_WON", "{0}x {1} kazandın."), n, GetAmmoDisplayName(reward->itemId));
        break;
      case GlitterRewardType::Harpoon:
        body = util::Format(L("MSG_ITEM_WON", "{0}x {1} kazandın."), n, GetHarpoonDisplayName(reward->itemId));
        break;
      default: break;
    }
  }
  std::string text = util::Format(L("MSG_GLITTER_PICKED_TITLE", "{0} topladın!"), glitterName) + "\n" + body;
  // Without a reward line the text ends in the line break added above, and this loop takes it off.
  // With 5 gold and the fallback texts the second line is "5 Altın kazandın." and stays.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == '\r'))
    text.pop_back();
  return text;
}

void GlitterPickupOnline::TargetShowRewardBody(net::NetworkConnection*, std::string glitterName,
                                               std::shared_ptr<GlitterLootEntry> reward, int32_t amount) {
  ViewEvent<ShortNotice>::Raise(world(), {NoticeText(glitterName, reward.get(), amount)});
}

// Runs when the synced id changes. An unknown id keeps the previous definition, so the picture
// does not vanish.
void GlitterPickupOnline::OnGlitterIdChanged(const std::string&, const std::string& newId) {
  auto def = GlitterDatabase::GetGlitter(newId);
  if (!def) return;
  definition = def;
  if (GetComponentInChildren<LootPicture>(true) && !definition->animationFrames.empty()) {
    frameIndex = 0;
    // Forgetting the last frame makes ShowFrame draw even when the new kind's first frame has the
    // same name.
    shownFrame.clear();
    ShowFrame();
  }
}

void GlitterPickupOnline::ShowFrame() {
  const auto& frames = definition->animationFrames;
  // The index can lie past the end after a switch to a kind with fewer frames; nothing is drawn
  // then until Update wraps it.
  if (frameIndex < 0 || frameIndex >= static_cast<int>(frames.size())) return;
  const std::string& f = frames[static_cast<size_t>(frameIndex)];
  // Update calls this on each pass, so the picture child is searched for only when the frame
  // really changes.
  if (f == shownFrame) return;
  shownFrame = f;
  // The client's view draws it (the template's picture child).
  if (auto* picture = GetComponentInChildren<LootPicture>(true)) picture->ShowPicture(PicturePath(f));
}

void GlitterPickupOnline::Update() {
  // The server ticks on the physics step; the animation is a client's: a dedicated server's
  // copy leaves the pass.
  if (DedicatedServer::ActiveIn(world())) return StopUpdates();
  if (!definition || definition->animationFrames.empty()) return;
  animTimer += world().time().deltaTime;
  // The rate is held to at least 1, which rules out a division by zero. At 8 frames a second a
  // step comes once 0.125 s have gathered; the timer restarts at 0, so a long pass moves on by one
  // frame only.
  if (animTimer >= 1.0f / std::max(definition->animFps, 1.0f)) {
    animTimer = 0;
    frameIndex = (frameIndex + 1) % static_cast<int>(definition->animationFrames.size());
  }
  ShowFrame();
}

}  // namespace tdw
