/*
 * Runs a chest from the server's search for an opener to its removal. FixedUpdate looks for the
 * nearest living player at a set interval; if he has the key, OpenChest marks the chest opened,
 * raises the events, takes the key, then draws, raises and grants the reward. It ends by sending
 * the opener's client the reward line and by delaying DestroyChest until the animation has had its
 * time. Clients run the animation in Update from the chest's frame lists. The subscribers and the
 * player list for chests without a map are shared by the world's chests.
 */
#include "game/items/ChestOnline.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/LootEvents.h"
#include "game/items/LootPicture.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/common/DedicatedServer.h"
#include "game/common/GameEvent.h"
#include "game/player/GrantCaller.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/loadout/TimedBuffRules.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/Rounding.h"

namespace tdw {

namespace {

// What all chests of a world share on the server: the opened event and the scene's players
// for chests without a map.
struct ChestShared {
  // The id is what a subscription is removed by, since two std::function values cannot be
  // compared.
  struct Entry {
    uint64_t id;
    ChestOnline::OpenedHandler fn;
  };
  std::vector<Entry> opened;
  uint64_t lastId = 0;
  std::vector<engine::Handle<PlayerStatsOnline>> cachedPlayers;
  // Far enough in the past for the first search to fill the list at once.
  double lastCacheTime = -999;
};

// Cuts the name at its last dot: "chest/open_01.png" becomes "chest/open_01". A name without a dot
// stays whole.
std::string PicturePath(std::string_view file) {
  auto dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

}  // namespace

uint64_t ChestOnline::SubscribeServerChestOpened(engine::World& world, OpenedHandler handler) {
  auto& s = world.Service<ChestShared>();
  // The count goes up before it is used, so ids start at 1 and are not reused after an
  // unsubscribe.
  s.opened.push_back({++s.lastId, std::move(handler)});
  return s.lastId;
}

void ChestOnline::UnsubscribeServerChestOpened(engine::World& world, uint64_t id) {
  auto& s = world.Service<ChestShared>();
  // An id that is unknown or already removed changes nothing.
  std::erase_if(s.opened, [id](const ChestShared::Entry& e) { return e.id == id; });
}

ChestOnline::ChestOnline() { UseFixedUpdate(); }

std::string ChestOnline::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

float ChestOnline::OpeningSeconds(const ChestDefinition& def) {
  if (def.openFrames.empty()) return 0.8f;
  // Twelve frames at 10 a second take 1.2 s, 1.5 s with the margin. A rate below 1 counts as 1,
  // which also rules out a division by zero.
  return static_cast<float>(def.openFrames.size()) / std::max(def.openFps, 1.0f) + 0.3f;
}

bool ChestOnline::ServerGuard(const char* op) const { return RequireServer(*this, "ChestOnline", op); }

void ChestOnline::Awake() {
  // Clients keep the kind the template carries: the definition does not travel.
  if (!definition) {
    // Falls back to an empty definition when the tables or the template's chest are missing, so
    // the pointer is set once Awake is done. On the server the spawner puts the real kind in its
    // place after creating the object.
    if (const auto* t = LootTables::Instance()) definition = t->GetChest(LootTables::kTemplateChestId);
    if (!definition) definition = std::make_shared<ChestDefinition>();
  }
}

void ChestOnline::OnStartServer() { opened = false; }

MapLocationOnline* ChestOnline::MapCached() {
  // The flag is kept apart from the handle so that a chest without a map location is looked up
  // once, not at each check.
  if (!mapLooked_) {
    mapLooked_ = true;
    myMapCached = engine::Handle<MapLocationOnline>(GetComponent<MapLocationOnline>());
  }
  return myMapCached.Get();
}

void ChestOnline::FixedUpdate() {
  if (!isServer() || opened || !definition) return;
  // Counted down on each physics step, ahead of the interval test; below that test it would lose
  // one step's time per check and run far too slowly.
  noKeyMessageCooldown -= world().time().fixedDeltaTime;
  const double now = world().time().time;
  if (now < nextCheckTime) return;
  // Set from the present time, so a long stall leads to one check and not to a run of missed ones.
  nextCheckTime = now + CheckInterval;
  CheckNearbyPlayers();
}

void ChestOnline::CheckNearbyPlayers() {
  if (!ServerGuard("CheckNearbyPlayers") || !definition) return;
  const engine::Vec2 here = transform().position().xy();
  // Distances are compared squared, which spares a square root per player.
  const float radiusSq = definition->pickupRadius * definition->pickupRadius;
  PlayerStatsOnline* best = nullptr;
  float bestSq = 0;
  // Of two at the same distance the one that came first among the map's players wins: the
  // older component (the set itself keeps no order).
  auto consider = [&](PlayerStatsOnline* p) {
    if (!p || p->Destroyed() || p->isDead) return;
    const float d = (p->transform().position().xy() - here).SqrMagnitude();
    // The border is outside: a player exactly at the radius does not open the chest.
    if (d >= radiusSq) return;
    if (!best || d < bestSq || (d == bestSq && p->InstanceId() < best->InstanceId())) {
      best = p;
      bestSq = d;
    }
  };
  if (auto* loc = MapCached()) {
    // The location is read at each check, so a chest moved to another map looks among the players
    // there.
    for (const auto& h : PlayerMapRegistry::GetPlayersOnMap(loc->mapNumber, loc->mapLayer)) consider(h.Get());
  } else {
    auto& shared = world().Service<ChestShared>();
    const double now = world().time().time;
    // One scan of the world serves the chests without a map for 2 s, so a player who has just
    // joined may be noticed that much later. Handles of players gone since then come back null and
    // are passed over.
    if (now - shared.lastCacheTime > CacheInterval) {
      shared.lastCacheTime = now;
      shared.cachedPlayers.clear();
      for (auto* p : world().FindObjectsOfType<PlayerStatsOnline>())
        shared.cachedPlayers.emplace_back(p);
    }
    for (const auto& h : shared.cachedPlayers) consider(h.Get());
  }
  // The nearest player alone is tried; a key holder farther away has to come closer than he is.
  if (!best) return;
  auto* identity = best->GetComponent<net::NetworkIdentity>();
  if (!identity) return;
  auto* items = best->GetComponent<PlayerItemInventoryOnline>();
  if (items && items->GetItemAmount(definition->requiredKeyItemId) >= 1) {
    OpenChest(identity);
    return;
  }
  // A different nearest player is told at once, even within the 3 s that hold back a repeat for
  // the same one.
  if (lastNoKeyPlayer.Get() != identity || noKeyMessageCooldown <= 0) {
    lastNoKeyPlayer = engine::Handle<net::NetworkIdentity>(identity);
    noKeyMessageCooldown = 3.0f;
    if (auto* conn = identity->connectionToClient()) TargetNoKey(conn, definition->displayName);
  }
}

const ChestRewardEntry* ChestOnline::PickRewardFor(const PlayerShipSkinOnline* skins) {
  if (!definition || definition->rewards.empty()) return nullptr;
  // The pointers lead into the definition's own reward list, so they hold as long as the
  // definition does.
  std::vector<const ChestRewardEntry*> candidates;
  candidates.reserve(definition->rewards.size());
  for (const auto& e : definition->rewards) {
    // Special skins the opener already has are left out of the draw. Without a skin component
    // nothing is left out.
    if (e.rewardType == ChestRewardType::ShipSkin && skins && skins->HasSpecialSkin(e.skinId)) continue;
    candidates.push_back(&e);
  }
  // Reached when the table holds nothing but skins he owns; the draw is then made from the full
  // table, and Grant turns down the skin.
  if (candidates.empty()) return definition->PickReward(world().random());
  return PickWeightedChestReward(candidates, world().random());
}

void ChestOnline::OpenChest(net::NetworkIdentity* collector) {
  if (!ServerGuard("OpenChest")) return;
  if (opened || !collector || !definition) return;
  // Set before any event is raised, so that neither a handler nor a later check can open the chest
  // a second time.
  opened = true;
  engine::GameObject& who = *collector->Owner();
  GameEvent<LootTrophyProgress>::Raise(world(), {collector, "chest_open", 1});
  GameEvent<ChestOpened>::Raise(world(), {who, definition->chestId});

  // The handlers see the chest opened, the key not yet taken and nothing drawn.
  auto handlers = world().Service<ChestShared>().opened;
  // The loop runs over a copy, so a handler may subscribe or unsubscribe meanwhile; the change
  // counts from the next chest opened.
  for (auto& h : handlers) {
    try {
      h.fn(*this, *collector, definition->chestId);
    } catch (const std::exception& e) {
      engine::Log::Error("[ChestOnline] ServerChestOpened dinleyicisi hata verdi: {}", e.what());
      break;
    } catch (...) {
      engine::Log::Error("[ChestOnline] ServerChestOpened dinleyicisi hata verdi");
      break;
    }
  }
  // A handler may take the collector away: nothing is granted then, but the opened chest
  // still goes, or it would lie on the sea for good.
  if (!collector->Owner() || collector->Destroyed()) {
    Invoke([this] { DestroyChest(); }, OpeningSeconds(*definition));
    return;
  }

  if (auto* items = who.GetComponent<PlayerItemInventoryOnline>())
    items->ServerConsumeItem(definition->requiredKeyItemId, 1, CallerMember(), CallerFile());

  const ChestRewardEntry* reward = PickRewardFor(who.GetComponent<PlayerShipSkinOnline>());
  // No reward, as with an empty table, leaves the amount at 0 and the opening goes on without a
  // grant.
  int amount = reward ? RollAmount(world().random(), reward->minAmount, reward->maxAmount) : 0;
  std::string line;
  if (reward) {
    // Timed rewards are counted in minutes or days and keep the amount that was rolled; the
    // bonuses below are for the other kinds.
    if (!IsTimedChestReward(reward->rewardType)) {
      // Halves go to the even number: 5 at a multiplier of 1.5 is 7.5 and becomes 8, while 3 gives
      // 4.5 and becomes 4.
      if (auto* skin = who.GetComponent<ShipSkinBonusManager>(); skin && amount >= 1)
        amount = static_cast<int>(util::RoundHalfEven(skin->GetChestRewardMultiplier() * static_cast<float>(amount)));
      // Each bonus works on the result of the one before, so changing their order can change the
      // rounded amount.
      amount = LootBonuses::ChestReward(world(), who, amount);
      if (amount >= 1)
        amount = LootBonuses::LootReward(world(), who, reward->rewardType == ChestRewardType::Pearl, amount);
    }
    // A roll of 5 days grants 2. The cap comes before Grant and the text, so both use the same
    // number.
    if (reward->rewardType == ChestRewardType::CrystalBlessing) amount = std::min(amount, MaxCrystalBlessingDays);
    // A line names only what was granted: a grant that did not happen shows the title alone.
    if (Grant(who, *reward, amount)) {
      line = BuildRewardText(reward, amount);
    } else {
      engine::Log::Warning("[ChestOnline] {} ödülü verilemedi: tür {}, id \"{}\", miktar {} (oyuncu {})",
                           definition->chestId, static_cast<int>(reward->rewardType),
                           reward->rewardType == ChestRewardType::ShipSkin ? std::to_string(reward->skinId)
                                                                           : reward->itemId,
                           amount, who.name());
    }
  }
  // Sent even when the line is empty, because this call also starts the opening animation on the
  // client.
  if (auto* conn = collector->connectionToClient()) TargetOpenChest(conn, line);
  // The object has to outlive the animation. Until then the opened flag keeps FixedUpdate from
  // searching again.
  Invoke([this] { DestroyChest(); }, OpeningSeconds(*definition));
}

// Hands the reward to the store that holds its kind. Gold and pearls are checked for a positive
// amount here; for items, ammo, cannons and the timed kinds the store's own answer decides. The
// result tells OpenChest whether to name the reward to the player.
bool ChestOnline::Grant(engine::GameObject& who, const ChestRewardEntry& reward, int amount) {
  // Taken once here and passed on with the fixed name "OpenChest", so the stores are told of the
  // opening and not of this helper.
  const std::string_view file = CallerFile();
  auto* wallet = who.GetComponent<PlayerWalletOnline>();
  switch (reward.rewardType) {
    case ChestRewardType::Gold:
      if (!wallet || amount < 1) return false;
      wallet->ServerAddGold(amount, "OpenChest", file);
      return true;
    case ChestRewardType::Pearl:
      if (!wallet || amount < 1) return false;
      wallet->ServerAddPearl(amount, "OpenChest", file);
      return true;
    case ChestRewardType::Item: {
      auto* items = who.GetComponent<PlayerItemInventoryOnline>();
      return items && !reward.itemId.empty() && items->ServerAddItem(reward.itemId, amount, "OpenChest", file);
    }
    case ChestRewardType::Ammo: {
      auto* ammo = who.GetComponent<PlayerAmmoInventoryOnline>();
      return ammo && !reward.itemId.empty() && ammo->ServerAddAmmo(reward.itemId, amount, "OpenChest", file);
    }
    case ChestRewardType::ShipSkin: {
      auto* skins = who.GetComponent<PlayerShipSkinOnline>();
      // The fallback draw may land on a skin the opener has: nothing new is unlocked.
      if (!skins || reward.skinId <= 0 || skins->HasSpecialSkin(reward.skinId)) return false;
      skins->ServerUnlockSpecialSkin(reward.skinId);  // held until the skins load, if need be
      return true;
    }
    case ChestRewardType::Cannon: {
      auto* cannons = who.GetComponent<PlayerCannonInventoryOnline>();
      return cannons && !reward.itemId.empty() &&
             cannons->ServerAddCannonToDepot(reward.itemId, amount, "OpenChest", file);
    }
    case ChestRewardType::XpBoost:
    case ChestRewardType::EliteBoost: {
      auto* buffs = who.GetComponent<PlayerTimedBuffOnline>();
      // Both boosts share one call; the flag picks the elite one.
      return buffs && buffs->ServerAddGainBoostMinutes(reward.rewardType == ChestRewardType::EliteBoost, amount);
    }
    case ChestRewardType::CrystalBlessing: {
      auto* buffs = who.GetComponent<PlayerTimedBuffOnline>();
      return buffs && buffs->ServerAddCrystalBlessingDays(amount);
    }
  }
  // Reached only by a reward type outside the cases above.
  return false;
}

std::string ChestOnline::BuildItemRewardText(std::string_view itemId, int amount) {
  const auto* db = ItemDatabase::Instance();
  const auto* def = db ? db->GetItem(itemId) : nullptr;
  // Without the database or an entry for the id the player still gets a line, with the amount and
  // a general word for the item.
  if (!def) return util::Format(L("CHEST_GENERIC_ITEM_REWARD", "+{0} Item"), FormatGroupedAmount(amount));
  return util::Format("+{0} {1}", FormatGroupedAmount(amount), def->displayName);
}

std::string ChestOnline::BuildAmmoRewardText(std::string_view ammoId, int amount) {
  const auto* db = AmmoDatabase::Instance();
  const auto* def = db ? db->GetAmmo(ammoId) : nullptr;
  // The same fallback as for items, under a text key of its own.
  if (!def) return util::Format(L("CHEST_GENERIC_AMMO_REWARD", "+{0} Gülle"), FormatGroupedAmount(amount));
  return util::Format("+{0} {1}", FormatGroupedAmount(amount), def->displayName);
}

std::string ChestOnline::BuildCannonRewardText(std::string_view cannonId, int amount) {
  const auto* db = CannonDatabase::Instance();
  const auto* def = db ? db->GetCannon(cannonId) : nullptr;
  // As above, with the general word for cannons.
  if (!def) return util::Format(L("CHEST_GENERIC_CANNON_REWARD", "+{0} Top"), FormatGroupedAmount(amount));
  return util::Format("+{0} {1}", FormatGroupedAmount(amount), def->displayName);
}

std::string ChestOnline::BuildRewardText(const ChestRewardEntry* reward, int amount) {
  // An empty text makes the client show the title alone.
  if (!reward) return {};
  const std::string n = FormatGroupedAmount(amount);
  switch (reward->rewardType) {
    case ChestRewardType::Gold: return util::Format(L("CHEST_GOLD_REWARD", "+{0} Altın"), n);
    case ChestRewardType::Pearl: return util::Format(L("CHEST_PEARL_REWARD", "+{0} İnci"), n);
    case ChestRewardType::Item: return BuildItemRewardText(reward->itemId, amount);
    case ChestRewardType::Ammo: return BuildAmmoRewardText(reward->itemId, amount);
    // A skin is unlocked and not counted, so the amount is left out of its text.
    case ChestRewardType::ShipSkin: return L("CHEST_SKIN_REWARD", "🚢 Özel Gemi Tasarımı kazandın!");
    case ChestRewardType::Cannon: return BuildCannonRewardText(reward->itemId, amount);
    case ChestRewardType::XpBoost:
      return util::Format(L("CHEST_XPBOOST_REWARD", "⭐ {0} dakika x1.5 XP takviyesi kazandın!"), n);
    case ChestRewardType::EliteBoost:
      return util::Format(L("CHEST_ELITEBOOST_REWARD", "⭐ {0} dakika x1.5 Elit Puan takviyesi kazandın!"), n);
    case ChestRewardType::CrystalBlessing:
      return util::Format(L("CHEST_CRYSTAL_BLESSING_REWARD", "💎 {0} gün Kristal Nimeti kazandın!"), n);
  }
  return {};
}

void ChestOnline::DestroyChest() {
  if (!ServerGuard("DestroyChest")) return;
  ChestSpawnerOnline* spawner = ownerSpawner.Get();
  // A chest that no living spawner owns reports to any spawner the world has.
  if (!spawner) spawner = world().FindObjectOfType<ChestSpawnerOnline>();
  // The spawner has to hear of it before the destroy, as it finds the chest by its object or its
  // network id.
  if (spawner) spawner->ServerNotifyCollected(this);
  net::NetworkServer::For(world()).Destroy(Owner());
}

// --- client ---

void ChestOnline::TargetOpenChestBody(net::NetworkConnection*, std::string rewardLine) {
  // Starts the opening from its first frame with a full frame's time, wherever the idle animation
  // stood.
  animTimer = 0;
  frameIndex = 0;
  playingOpenAnim = true;
  const std::string name = definition ? definition->displayName : std::string("Sandık");
  std::string text = util::Format(L("CHEST_OPENED_TITLE", "🎁 {0} Açıldı!"), name);
  if (!rewardLine.empty()) text += "\n" + rewardLine;
  ViewEvent<ShortNotice>::Raise(world(), {std::move(text)});
}

void ChestOnline::TargetNoKeyBody(net::NetworkConnection*, std::string chestName) {
  // The name comes with the call because the server's definition does not travel, and this client
  // may hold the template's kind.
  ViewEvent<ShortNotice>::Raise(world(),
                                {util::Format(L("CHEST_NO_KEY", "🔒 {0} açmak için anahtarınız yok!"), chestName)});
}

void ChestOnline::ShowFrame(const std::vector<std::string>& frames) {
  // The index can be past the end just after a change of lists. With 12 opening and 4 idle frames
  // it stands at 11, so the old picture stays until the next step turns 12 into 0.
  if (frameIndex < 0 || frameIndex >= static_cast<int>(frames.size())) return;
  const std::string& f = frames[static_cast<size_t>(frameIndex)];
  // The same frame comes up on many updates; leaving here saves the search for the picture child.
  if (f == shownFrame) return;
  shownFrame = f;
  // The client's view draws it (the template's picture child).
  if (auto* picture = GetComponentInChildren<LootPicture>(true)) picture->ShowPicture(PicturePath(f));
}

void ChestOnline::Update() {
  // The server ticks on the physics step; only the animation stops on the headless server.
  if (DedicatedServer::ActiveIn(world())) return;
  if (!definition) return;
  // A chest without opening frames goes on with its idle ones.
  const bool opening = playingOpenAnim && !definition->openFrames.empty();
  const auto& frames = opening ? definition->openFrames : definition->idleFrames;
  if (frames.empty()) return;
  // At least one frame a second, so a rate of 0 in the tables cannot divide by zero below.
  const float fps = std::max(opening ? definition->openFps : definition->idleFps, 1.0f);
  animTimer += world().time().deltaTime;
  if (animTimer >= 1.0f / fps) {
    animTimer = 0;
    ++frameIndex;
    if (opening) {
      if (frameIndex >= static_cast<int>(frames.size())) {
        // Holds the last opening frame and ends the animation; the idle frames take over from the
        // next update.
        frameIndex = static_cast<int>(frames.size()) - 1;
        playingOpenAnim = false;
      }
    } else {
      // The idle frames go round: with 4 of them the index after 3 is 0.
      frameIndex %= static_cast<int>(frames.size());
    }
  }
  ShowFrame(frames);
}

}  // namespace tdw
