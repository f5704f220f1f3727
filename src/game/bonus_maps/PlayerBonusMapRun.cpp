// The run of a bonus map on the server: the wave loop, the wave ships, the rewards, the
// completion and the return home; and the owner's client's reactions to the run's calls.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/bonus_maps/BonusMapNpcBrain.h"
#include "game/bonus_maps/BonusMapViewEvents.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ValueTransaction.h"
#include "game/common/ShortNotice.h"
#include "game/items/ItemViewEvents.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

// RunLoop is started for one map index and ends as soon as runMap differs from it. For every wave
// it calls ServerSpawnWave, polls AliveCount until no ship is left, grants the reward, then either
// stores the next wave number or hands over to ServerCompleteRun. Completion clears runMap,
// settles the map item and the prize, and starts ReturnAfter as a separate routine. Clear and
// completion messages pass through TellOnDurable, so the owner can hear of them later than the
// step that caused them. The Body methods at the end only turn received values into notices and
// view events.
constexpr const char* kClass = "PlayerBonusMapOnline";

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// An empty nameKey means there is nothing to look up and displayName is used as it is. Otherwise
// displayName is the fallback of the lookup.
std::string NameOf(std::string_view nameKey, const std::string& displayName) {
  return nameKey.empty() ? displayName : L(nameKey, displayName);
}

// Ammo is tried before items, so an id present in both tables gets its ammo name. An id found in
// neither is shown raw.
std::string ExtraName(const std::string& id) {
  if (const AmmoDatabase* ammo = AmmoDatabase::Instance())
    if (const AmmoDefinition* a = ammo->GetAmmo(id)) return NameOf(a->nameKey, a->displayName);
  if (const ItemDatabase* items = ItemDatabase::Instance())
    if (const auto* it = items->GetItem(id)) return NameOf(it->nameKey, it->displayName);
  return id;
}

}  // namespace

std::string PlayerBonusMapOnline::GroupThousands(int64_t n) {
  const bool negative = n < 0;
  // The sign is removed in unsigned arithmetic because the smallest int64_t has no positive
  // counterpart. For -5 the cast wraps to 2^64 - 5, and 0 minus that is 5.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  const size_t len = digits.size();
  for (size_t i = 0; i < len; ++i) {
    // A dot goes in wherever the digits still to come are a multiple of three. 1234567 has seven
    // digits, so dots fall before i = 1 (six left) and i = 4 (three left), giving 1.234.567. The i
    // > 0 test keeps 123456 from starting with a dot.
    if (i > 0 && (len - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// Lists only the positive amounts, in a fixed order with the extras last. A reward without any
// gives an empty string.
std::string PlayerBonusMapOnline::RewardText(const BonusMapDatabase::WaveReward& r, const engine::Component* player) {
  std::vector<std::string> parts;
  auto add = [&](int64_t n, std::string_view key, std::string_view fallback) {
    if (n > 0) parts.push_back(GroupThousands(n) + " " + L(key, fallback));
  };
  add(r.pearls, "BONUSMAP_R_PEARL", "İnci");
  add(r.gold, "BONUSMAP_R_GOLD", "Altın");
  add(r.powder, "BONUSMAP_R_POWDER", "Barut");
  add(r.shield, "BONUSMAP_R_SHIELD", "Kalkan");
  add(r.corsairHarpoon, "BONUSMAP_R_HARPOON", "Korsan Zıpkını");
  // XP and elite points are shown as EventGainBoostOnline displays them for this player, while
  // ServerGrantWaveReward hands the table's plain values to the stats component.
  if (r.xp > 0) parts.push_back(GroupThousands(EventGainBoostOnline::DisplayXp(r.xp, player)) + " XP");
  if (r.elitePoints > 0)
    parts.push_back(GroupThousands(EventGainBoostOnline::DisplayElite(r.elitePoints, player)) + " " +
                    L("BONUSMAP_R_ELITE", "Elit Puan"));
  for (const auto& e : r.extras)
    if (!e.id.empty() && e.amount > 0) parts.push_back(GroupThousands(e.amount) + " " + ExtraName(e.id));
  std::string text;
  // The separator is written only once text has content, so the result reads like "1.500 İnci, 20
  // Barut" with no comma at either end.
  for (const auto& p : parts) text += (text.empty() ? "" : ", ") + p;
  return text;
}

// Pays whatever the player has a component for; a missing component drops its own part and the
// rest is still paid. It opens no transaction itself, so RunLoop's must already be open for the
// reward to be saved together with the wave number.
void PlayerBonusMapOnline::ServerGrantWaveReward(const BonusMapDatabase::WaveReward& r) {
  if (!RequireServer(*this, kClass, "ServerGrantWaveReward")) return;
  constexpr std::string_view caller = "ServerGrantWaveReward";
  constexpr std::string_view file = __FILE__;
  if (auto* wallet = GetComponent<PlayerWalletOnline>()) {
    if (r.pearls > 0) wallet->ServerAddPearl(r.pearls, caller, file);
    if (r.gold > 0) wallet->ServerAddGold(r.gold, caller, file);
  }
  auto* items = GetComponent<PlayerItemInventoryOnline>();
  if (items && r.powder > 0) items->ServerAddItem("powder", r.powder, caller, file);
  if (items && r.shield > 0) items->ServerAddItem("shield", r.shield, caller, file);
  auto* harpoons = GetComponent<PlayerHarpoonOnline>();
  if (harpoons && r.corsairHarpoon > 0) harpoons->ServerAddHarpoon("corsairharpoon", r.corsairHarpoon, caller, file);
  if (auto* stats = GetComponent<PlayerStatsOnline>()) {
    if (r.xp > 0) stats->ServerAddXp(r.xp, true);
    if (r.elitePoints > 0) stats->ServerAddElitePoint(r.elitePoints, true);
  }
  const AmmoDatabase* ammoTable = AmmoDatabase::Instance();
  const HarpoonDatabase* harpoonTable = HarpoonDatabase::Instance();
  for (const auto& e : r.extras) {
    if (e.id.empty() || e.amount <= 0) continue;
    // The order of these lookups decides which inventory receives an extra: ammo first, then
    // harpoons, then items. An id unknown to both tables goes to the item inventory without a
    // check here.
    if (ammoTable && ammoTable->GetAmmo(e.id)) {
      if (auto* ammo = GetComponent<PlayerAmmoInventoryOnline>()) ammo->ServerAddAmmo(e.id, e.amount, caller, file);
    } else if (harpoonTable && harpoonTable->Get(e.id)) {
      if (harpoons) harpoons->ServerAddHarpoon(e.id, e.amount, caller, file);
    } else if (items) {
      items->ServerAddItem(e.id, e.amount, caller, file);
    }
  }
}

// Returns one prefab name for each ship to spawn. The wave's own list wins; the map's default
// ships are drawn at random only when that list yields nothing. Counts below one are read as one,
// so entries a x 2 and b x 0 give a, a, b.
std::vector<std::string> PlayerBonusMapOnline::WaveShipKinds(const BonusMapDatabase::MapDef& def,
                                                              const BonusMapDatabase::Wave& wave,
                                                              engine::Random& random) {
  std::vector<std::string> kinds;
  for (const auto& n : wave.npcs)
    if (!n.prefab.empty())
      for (int i = 0; i < std::max(n.count, 1); ++i) kinds.push_back(n.prefab);
  if (kinds.empty()) {
    // Holds pointers into def, which outlives this call; the names themselves are copied into
    // kinds. Draws are independent, so the same ship can come up several times in a wave.
    std::vector<const std::string*> set;
    for (const auto& k : def.defaultNpcs)
      if (!k.empty()) set.push_back(&k);
    if (!set.empty())
      for (int i = 0; i < std::max(wave.randomNpcCount, 1); ++i)
        kinds.push_back(*set[static_cast<size_t>(random.Range(0, static_cast<int>(set.size())))]);
  }
  return kinds;
}

// Places the ships in a ring around the player's current position, kept inside the bounds of the
// held map slot, and records them in alive_ for RunLoop to count.
void PlayerBonusMapOnline::ServerSpawnWave(const BonusMapDatabase::MapDef& def, const BonusMapDatabase::Wave& wave) {
  if (!RequireServer(*this, kClass, "ServerSpawnWave")) return;
  auto& random = world().random();
  const std::vector<std::string> kinds = WaveShipKinds(def, wave, random);
  // Nothing is added to alive_ on this path, so RunLoop gets no new ships to wait for.
  if (kinds.empty()) {
    engine::Log::Warning("[BonusMap] {}: dalga {} için NPC tanımlı değil — dalga atlanıyor.", def.displayName, runWave);
    return;
  }
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  const float rMin = db ? db->spawnRadiusMin : 7.0f;
  // The outer radius is raised to the inner one if the table has them reversed: 10 and 6 become 10
  // and 10.
  const float rMax = db ? std::max(db->spawnRadiusMax, rMin) : 13.0f;
  // Without a grid the box reaches 1000 units to each side of the player, so in practice only the
  // ring limits the spawn points.
  MapBox box{transform().position(), {1000, 1000, 0}};
  if (const MapGridLayout* grid = MapGridLayout::Instance()) box = grid->GetMapBounds(heldMapNumber, heldSlot);
  // Keeps ships two units off the map's edge. The floor of zero matters for tiny boxes: a negative
  // extent would give std::clamp a lower bound above its upper one, which is undefined.
  const float ex = std::max(box.extents.x - 2, 0.0f), ey = std::max(box.extents.y - 2, 0.0f);
  auto& server = net::NetworkServer::For(world());
  auto* ownerId = GetComponent<net::NetworkIdentity>();
  const int total = std::max(static_cast<int>(kinds.size()), 1);
  for (size_t k = 0; k < kinds.size(); ++k) {
    const engine::Vec2 anchor = transform().position().xy();
    engine::Vec2 point = anchor;
    bool found = false;
    // Up to 20 random points are tried for each ship, and the first one that is not blocked is
    // taken.
    for (int t = 0; t < 20 && !found; ++t) {
      engine::Vec2 dir{0, 0};
      // Draws from a square and keeps only points inside the unit circle, so no direction is
      // favoured. Points almost at the centre are redrawn because the division by len below needs
      // a real length. The zero start value forces the first draw.
      while (dir.x * dir.x + dir.y * dir.y < 1e-6f || dir.x * dir.x + dir.y * dir.y > 1)
        dir = {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
      const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
      const float radius = random.Range(rMin, rMax);
      // Clamping can bring a ship nearer than rMin. With the player at x = 10, the box centred on
      // 0 and ex = 12, a radius of 9 to the right gives 19, which becomes 12, only two units away.
      point = {std::clamp(anchor.x + dir.x / len * radius, box.center.x - ex, box.center.x + ex),
               std::clamp(anchor.y + dir.y / len * radius, box.center.y - ey, box.center.y + ey)};
      found = !WorldBlocker::IsSpawnBlocked(point);
    }
    // After 20 blocked tries the last point is moved to the nearest water rather than giving up
    // the ship.
    if (!found) point = WorldBlocker::GetNearestWater(point);
    engine::GameObject* g = world().Instantiate(kinds[k]);
    // A kind that cannot be created is skipped, but k and total still count it, so the brains'
    // indices may have a gap.
    if (!g) continue;
    if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(kinds[k]);
    g->transform().SetPosition({point.x, point.y, 0});
    auto* npc = g->GetComponent<NpcIdentityOnline>();
    if (npc) {
      npc->isEventNpc = false;
      npc->isEventCounterNpc = false;
    }
    auto* loc = g->GetComponent<MapLocationOnline>();
    if (loc) {
      // The fields are filled in before Spawn, so the ship already carries the run's map and slot
      // when it is spawned. ServerSetMap then sets the same values through the component's own
      // call.
      loc->mapNumber = heldMapNumber;
      loc->mapLayer = heldSlot;
    }
    server.Spawn(g);
    if (loc) loc->ServerSetMap(heldMapNumber, heldSlot);
    g->AddComponent<BonusMapNpcBrain>()->Init(ownerId, static_cast<int>(k), total);
    // Only ships with an NpcIdentityOnline are tracked; one without it does not hold up the wave.
    if (npc) alive_.emplace_back(npc);
  }
}

// With no connection the message is dropped and the run goes on unaffected.
void PlayerBonusMapOnline::SendWaveState(int idx) {
  if (auto* conn = connectionToClient()) TargetWaveState(conn, idx, runWave, Waves(idx), AliveCount());
}

engine::Routine PlayerBonusMapOnline::RunLoop(int idx) {
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  co_await engine::WaitSeconds(std::max(db ? db->firstWaveDelay : 4.0f, 0.5f));
  for (;;) {
    db = BonusMapDatabase::Load();
    const BonusMapDatabase::MapDef* def = db ? db->Get(idx) : nullptr;
    // The run may have ended or moved to another map during the wait before this line, so
    // everything is checked again before any ship is spawned.
    if (runMap != idx || !def || def->waves.empty()) co_return;
    const int waves = static_cast<int>(def->waves.size());
    // runWave counts from one and is pulled into the table's range: with five waves, 7 becomes 5
    // and 0 becomes 1. The index below is therefore always valid.
    runWave = std::clamp(runWave, 1, waves);
    const BonusMapDatabase::Wave& wave = def->waves[static_cast<size_t>(runWave - 1)];
    ServerSpawnWave(*def, wave);
    SendWaveState(idx);
    // No live count equals -1, so the first pass sends the state once more. After that it is sent
    // only when the count changes.
    int lastSent = -1;
    for (;;) {
      if (runMap != idx) co_return;
      const int alive = AliveCount();
      if (alive <= 0) break;
      if (alive != lastSent) {
        lastSent = alive;
        SendWaveState(idx);
      }
      co_await engine::WaitSeconds(WatchSeconds);
    }
    // Cleared: the reward and the next wave's key (or the completion) reach the disk together;
    // the owner hears of the wave once they have.
    const bool last = runWave >= waves;
    {
      // The transaction has its own block so that it closes before the pause between waves instead
      // of staying open across it.
      ValueTransaction tx;
      ServerGrantWaveReward(wave.reward);
      const std::string text = RewardText(wave.reward, this);
      ActivityLog::Event(this, "bonusmap.wave", util::Format("{0} — dalga {1}/{2} bitti", def->displayName, runWave, waves),
                         AuditSeverity::Info, std::nullopt, accountId);
      // The wave number is captured by value because runWave is raised below, possibly before the
      // message leaves. Clearing wave 2 must report 2 although runWave is 3 by then.
      TellOnDurable(tx, [idx, cleared = runWave, waves, text](PlayerBonusMapOnline& self, net::NetworkConnection* conn) {
        self.TargetWaveCleared(conn, idx, cleared, waves, text);
      });
      if (last) {
        // The loop forgets its own handle before ending, so the finished routine is not taken for
        // a running one.
        runRoutine_ = 0;
        ServerCompleteRun(idx, *def);
        co_return;
      }
      ++runWave;
      // Stores the wave to play next, not the one just cleared, so continuing from the stored
      // number does not pay this reward again.
      SetPausedWave(idx, runWave);
      ServerSave();
    }
    // db cannot be null here, since def was obtained from it and checked above.
    co_await engine::WaitSeconds(std::max(db->betweenWavesDelay, 0.5f));
  }
}

// tell runs later, so it must capture what it needs by value. The player is held by a handle
// because it may be gone by then, and the connection is looked up at delivery, not when the
// message is queued.
void PlayerBonusMapOnline::TellOnDurable(ValueTransaction& tx,
                                         std::function<void(PlayerBonusMapOnline&, net::NetworkConnection*)> tell) {
  tx.OnDurable([self = engine::Handle<PlayerBonusMapOnline>(this), tell = std::move(tell)] {
    if (!self) return;
    if (auto* conn = self->connectionToClient()) tell(*self, conn);
  });
}

void PlayerBonusMapOnline::ServerCompleteRun(int idx, const BonusMapDatabase::MapDef& def) {
  if (!RequireServer(*this, kClass, "ServerCompleteRun")) return;
  // idx is used directly as an index into paid below, so it has to be in range.
  if (idx < 0 || idx >= MaxMaps) return;
  // The map taken, the day's count and the prize reach the disk together; the owner is told
  // once they have.
  ValueTransaction tx;
  // With runMap at -1, a RunLoop still waiting on this map ends at its next check.
  runMap = -1;
  runRoutine_ = 0;
  SetPausedWave(idx, 0);
  // Read before it is reset, because it decides whether the map item is still owed. A value of 1
  // means no item is taken now; any other value makes the completion consume one.
  const int wasPaid = paid[static_cast<size_t>(idx)];
  paid[static_cast<size_t>(idx)] = 0;
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  const float after = std::max(db ? db->returnAfterCompleteSeconds : 8.0f, 1.0f);
  if (wasPaid != 1) {
    auto* inv = GetComponent<PlayerItemInventoryOnline>();
    // If the item cannot be taken, the run still ends, is saved and leads home, but gives no prize
    // and does not count towards the day.
    if (!inv || !inv->ServerConsumeItem(def.mapItemId, 1, "ServerCompleteRun", __FILE__)) {
      ServerSave();
      ActivityLog::Event(this, "bonusmap.complete", def.displayName + " tamamlandı ama harita eşyası yok — ödül verilmedi",
                         AuditSeverity::Alert, std::nullopt, accountId);
      TellOnDurable(tx, [](PlayerBonusMapOnline& self, net::NetworkConnection* conn) {
        self.TargetMessage(conn, "BONUSMAP_NO_MAP");
      });
      StartRoutine(ReturnAfter(after));
      return;
    }
  }
  // The day must be rolled over before the count is read, so the added run lands on the current
  // day.
  ServerRollDay();
  SetRunsToday(idx, GetRunsToday(idx) + 1);
  // Holds up to three codes, in the order prize, colour buffs, design. They are joined with
  // semicolons into the one string that PrizeLabel reads on the client.
  std::vector<std::string> codes;
  if (!def.prizes.empty()) codes.push_back(ServerApplyPrize(idx, def, RollPrize(def)));
  if (def.allColorBuffDays > 0) codes.push_back(ServerApplyAllColorBuffs(idx, def.allColorBuffDays));
  if (std::optional<std::string> design = ServerRollDesign(def)) codes.push_back(*design);
  std::string prize;
  for (const auto& c : codes) prize += (prize.empty() ? "" : ";") + c;
  if (prize.empty()) prize = NoPrizeText();
  ServerSave();
  ActivityLog::Event(this, "bonusmap.complete", def.displayName + " tamamlandı — ödül: " + prize, AuditSeverity::Info,
                     std::nullopt, accountId);
  // nearbyint rounds halves to the even number in the default mode, so 7.5 and 8.5 are both
  // announced as 8 seconds. The wait itself uses the unrounded value.
  TellOnDurable(tx, [idx, prize, seconds = static_cast<int32_t>(std::nearbyint(static_cast<double>(after)))](
                        PlayerBonusMapOnline& self, net::NetworkConnection* conn) {
    self.TargetCompleted(conn, idx, prize, seconds);
  });
  StartRoutine(ReturnAfter(after));
}

// Everything is tested after the wait, because the player can act during it. Someone who has
// started another run, left the held map or slot, or died is not moved.
engine::Routine PlayerBonusMapOnline::ReturnAfter(float seconds) {
  co_await engine::WaitSeconds(seconds);
  if (IsInRun() || heldSlot < 1) co_return;
  auto* loc = GetComponent<MapLocationOnline>();
  if (!loc || loc->mapNumber != heldMapNumber || loc->mapLayer != heldSlot) co_return;
  if (auto* stats = GetComponent<PlayerStatsOnline>(); stats && stats->isDead) co_return;
  if (auto* inv = GetComponent<PlayerItemInventoryOnline>()) inv->ServerReturnFromSpecialMapNow();
}

// --- owner's client: the views show these ---

void PlayerBonusMapOnline::TargetWaveStateBody(net::NetworkConnection*, int32_t mapIndex, int32_t wave,
                                               int32_t totalWaves, int32_t aliveCount) {
  ViewEvent<BonusMapWaveState>::Raise(world(), {mapIndex, wave, totalWaves, aliveCount});
}

void PlayerBonusMapOnline::TargetWaveClearedBody(net::NetworkConnection*, int32_t mapIndex, int32_t wave,
                                                 int32_t totalWaves, std::string rewardText) {
  // The server's reward text is shown as it came.
  const std::string text =
      util::Format(L("BONUSMAP_WAVE_CLEARED", "Dalga {0}/{1} temizlendi! Ödül: {2}"), wave, totalWaves, rewardText);
  Notice(text);
  // The log line gets the map's name in front, since the notice text alone does not say which map
  // it belongs to.
  ViewEvent<BonusMapLogged>::Raise(world(), {MapName(mapIndex) + " — " + text});
  ViewEvent<BonusMapWaveCleared>::Raise(world(), {mapIndex, wave, totalWaves, std::move(rewardText)});
}

void PlayerBonusMapOnline::TargetCompletedBody(net::NetworkConnection*, int32_t mapIndex, std::string prizeCode,
                                               int32_t secondsUntilReturn) {
  ViewEvent<HuntBuffHidden>::Raise(world(), {});
  const std::string name = MapName(mapIndex);
  // The prize arrives as a code and is put into words here on the client, unlike the wave reward,
  // which arrives as finished text.
  const std::string label = PrizeLabel(prizeCode);
  Notice(util::Format(L("BONUSMAP_COMPLETED",
                        "{0} tamamlandı! Kazandığın ödül: {1}. {2} sn sonra eski haritana dönüyorsun."),
                      name, label, secondsUntilReturn));
  ViewEvent<BonusMapLogged>::Raise(world(),
                                   {util::Format(L("BONUSMAP_COMPLETED_LOG", "{0} tamamlandı — ödül: {1}"), name, label)});
  // The event carries the raw code, which may be moved only now that PrizeLabel has read it.
  ViewEvent<BonusMapCompleted>::Raise(world(), {mapIndex, std::move(prizeCode), secondsUntilReturn});
}

}  // namespace tdw
