/*
 * Keeps a queryable record of what one bot connection receives. OnSpawn creates an object and
 * attaches its template from GameProtocol; Apply uses that template's layout to tell which class
 * each payload entry belongs to, both for the spawn's full payload and for later updates from
 * OnState. OnRpc and OnMessage append calls and shots to lists. Wallet, combat and most calls are
 * taken from the own ship alone, recognised by client_.shipNetId() at the moment the data arrives.
 * Data that does not decode raises unreadable_.
 */
#include "botclient/SeaView.h"

#include <limits>

#include "botclient/WireFields.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/StableHash.h"

namespace tdw::bot {

namespace {
// The leading fields each behaviour is read for, in the order the game declares them.
using MoverFields = Fields<&ShipMovement::speedMultiplier, &ShipMovement::timedBuffSpeedMultiplier,
                           &ShipMovement::hpPenaltyMultiplier, &ShipMovement::trophySpeedMultiplier,
                           &ShipMovement::skinSpeedMultiplier, &ShipMovement::slowEffectMultiplier,
                           &ShipMovement::flatSpeedBonus, &ShipMovement::microCellsPerSecond, &ShipMovement::basePos>;
using NpcFields = Fields<&NpcIdentityOnline::npcName, &NpcIdentityOnline::currentHp, &NpcIdentityOnline::pendingDamage,
                         &NpcIdentityOnline::smokeEndTime, &NpcIdentityOnline::maxHp>;
using MonsterFields = Fields<&MonsterIdentityOnline::monsterName, &MonsterIdentityOnline::currentHp,
                             &MonsterIdentityOnline::pendingDamage, &MonsterIdentityOnline::maxHp>;
using TowerFields = Fields<&IslandTowerIdentity::towerSlotIndex, &IslandTowerIdentity::towerName,
                           &IslandTowerIdentity::currentHp, &IslandTowerIdentity::pendingDamage,
                           &IslandTowerIdentity::smokeEndTime, &IslandTowerIdentity::maxHp>;
using StatsFields = Fields<&PlayerStatsOnline::currentHp, &PlayerStatsOnline::maxHp>;
using WalletFields = Fields<&PlayerWalletOnline::gold, &PlayerWalletOnline::pearl>;
using CombatFields = Fields<&PlayerCombatOnline::nextFireTime, &PlayerCombatOnline::autoAttacking,
                            &PlayerCombatOnline::autoTarget>;

// Messages with another id are ignored by OnMessage and do not count as unreadable.
constexpr uint32_t kCombatFx = net::MessageId<CombatFxMessage>();
// The damage numbers a client shows, and the notices of a computer ship's reward.
constexpr uint32_t kPopupCalls[] = {net::RemoteCallId("PlayerCombatOnline", "RpcDamagePopup"),
                                    net::RemoteCallId("PlayerCombatOnline", "TargetDamagePopupForVictim")};
// The ids are computed from these class and method names, so the strings have to match the game's.
// A call whose id matches none of them passes through OnRpc without a trace.
constexpr uint32_t kRewardCalls[] = {net::RemoteCallId("PlayerWalletOnline", "TargetShowNpcReward"),
                                     net::RemoteCallId("PlayerWalletOnline", "TargetShowNpcRewardWithCrystal")};
constexpr uint32_t kRedeemResult = net::RemoteCallId("PlayerRedeemOnline", "TargetRedeemResult");
constexpr uint32_t kRankingTable = net::RemoteCallId("PlayerRankingRequestOnline", "TargetReceiveRanking");
constexpr uint32_t kRankingMyRow = net::RemoteCallId("PlayerRankingRequestOnline", "TargetReceiveMyRow");
constexpr uint32_t kWorldMapOwners = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveWorldMapOwners");

// Linear search over a fixed array. T is deduced from both arguments, so the list and the value
// must have the same type.
template <class T, size_t N> bool OneOf(const T (&list)[N], T v) {
  for (const T& x : list)
    if (x == v) return true;
  return false;
}
}  // namespace

const SeaView::Object* SeaView::Find(uint32_t netId) const {
  auto it = objects_.find(netId);
  return it == objects_.end() ? nullptr : &it->second;
}

// Needs the own ship's position, so it returns 0 until that ship has spawned. The strict
// comparison keeps the lower net id when two objects are equally far, since the map is walked in
// id order.
uint32_t SeaView::Nearest(ObjectKind kind) const {
  const Object* own = OwnShip();
  if (!own) return 0;
  uint32_t best = 0;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& [id, o] : objects_) {
    // Only a known hp of 0 rules an object out; -1 means not told yet, and such an object stays a
    // candidate.
    if (!o.visible() || !o.info || o.info->kind != kind || id == client_.shipNetId() || o.hp == 0) continue;
    const float d = engine::Vec2::Distance(o.position, own->position);
    if (d < bestDistance) bestDistance = d, best = id;
  }
  return best;
}

int SeaView::Count(ObjectKind kind) const {
  int n = 0;
  // Adds 1 for each match. Unlike Nearest, this includes the own ship and objects whose hp is 0.
  for (const auto& [id, o] : objects_) n += o.visible() && o.info && o.info->kind == kind;
  return n;
}

void SeaView::Clear() {
  objects_.clear();
  shots_.clear();
  popups_.clear();
  rewards_.clear();
  rankingAnswers_.clear();
  // Emptied rather than zeroed, so that not told yet stays distinct from a purse of 0.
  gold_.reset();
  goldSeen_.clear();
  pearl_.reset();
  autoAttacking_ = false;
  autoTarget_ = 0;
}

void SeaView::OnSpawn(const net::msg::Spawn& m, double) {
  Object& o = objects_[m.netId];
  // Overwrites an entry left by an earlier spawn of the same id, which clears its destroyed and
  // hidden flags and its old hit points. The spawn position stands until a mover entry in the
  // payload replaces it.
  o = Object{.prefab = m.prefabId, .info = protocol_.Template(m.prefabId), .position = m.position.xy()};
  Apply(m.netId, m.payload, true);
}

void SeaView::OnState(const net::msg::EntityState& m, double) { Apply(m.netId, m.payload, false); }

void SeaView::OnGone(uint32_t netId, bool destroyed, double) {
  // The entry stays in the map with its last values, so Find still returns it; Nearest and Count
  // pass over it through visible().
  auto it = objects_.find(netId);
  if (it == objects_.end()) return;
  (destroyed ? it->second.destroyed : it->second.hidden) = true;
}

// Updates for an id that never spawned, or whose template is unknown, are dropped without being
// counted, because no layout says how to read them.
void SeaView::Apply(uint32_t netId, std::span<const uint8_t> payload, bool full) {
  auto it = objects_.find(netId);
  if (it == objects_.end() || !it->second.info) return;
  Object& o = it->second;
  const bool own = netId == client_.shipNetId();
  // Shared by all entries of the payload. After one failure the && skips the remaining reads,
  // their values stay empty and nothing more is stored.
  bool ok = true;
  const bool framed = ForEachEntry(payload, [&](uint8_t index, std::span<const uint8_t> blob) {
    const auto& classes = o.info->layout.behaviours;
    if (index >= classes.size()) {
      ok = false;
      // Leaves the lambda, not Apply; the failure is counted once at the end.
      return;
    }
    const std::string& cls = classes[index];
    if (cls == "ShipMovement") {
      MoverFields::Values v;
      ok = ok && MoverFields::Read(blob, full, v);
      // The number is the place in the field list, counted from 0: basePos is the ninth of
      // MoverFields, hence 8. Inserting a field in a list shifts these numbers. An empty optional
      // leaves the last known value standing, here and in the branches below.
      if (auto& p = std::get<8>(v)) o.position = *p;
    } else if (cls == "NpcIdentityOnline") {
      NpcFields::Values v;
      ok = ok && NpcFields::Read(blob, full, v);
      if (auto& hp = std::get<1>(v)) o.hp = *hp;
      if (auto& max = std::get<4>(v)) o.maxHp = *max;
    } else if (cls == "MonsterIdentityOnline") {
      MonsterFields::Values v;
      ok = ok && MonsterFields::Read(blob, full, v);
      if (auto& hp = std::get<1>(v)) o.hp = *hp;
      if (auto& max = std::get<3>(v)) o.maxHp = *max;
    } else if (cls == "IslandTowerIdentity") {
      TowerFields::Values v;
      ok = ok && TowerFields::Read(blob, full, v);
      // Towers share one template per look, so the shown name is taken from the wire and kept on
      // the object.
      if (auto& name = std::get<1>(v)) o.name = *name;
      if (auto& hp = std::get<2>(v)) o.hp = *hp;
      if (auto& max = std::get<5>(v)) o.maxHp = *max;
    } else if (cls == "PlayerStatsOnline") {
      StatsFields::Values v;
      ok = ok && StatsFields::Read(blob, full, v);
      if (auto& hp = std::get<0>(v)) o.hp = *hp;
      if (auto& max = std::get<1>(v)) o.maxHp = *max;
    } else if (own && cls == "PlayerWalletOnline") {
      WalletFields::Values v;
      ok = ok && WalletFields::Read(blob, full, v);
      if (auto& g = std::get<0>(v)) {
        gold_ = *g;
        // Appended whenever a payload carries gold, without comparing it to the last entry, so
        // equal neighbours can occur.
        goldSeen_.push_back(*g);
      }
      if (auto& p = std::get<1>(v)) pearl_ = *p;
    } else if (own && cls == "PlayerCombatOnline") {
      CombatFields::Values v;
      ok = ok && CombatFields::Read(blob, full, v);
      if (auto& a = std::get<1>(v)) autoAttacking_ = *a;
      if (auto& t = std::get<2>(v)) autoTarget_ = *t;
    }
  });
  // One payload adds at most 1, however many of its entries failed.
  if (!framed || !ok) ++unreadable_;
}

// Pop-ups are recorded from whichever object sent them; the other calls count only when addressed
// to the own ship. Each branch reads the leading arguments it needs and leaves whatever follows
// unread.
void SeaView::OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) {
  if (OneOf(kPopupCalls, h.functionId)) {
    Popup p{.netId = h.netId, .time = now};
    if (!net::Read(args, p.at) || !net::Read(args, p.damage)) {
      ++unreadable_;
      return;
    }
    popups_.push_back(p);
  } else if (OneOf(kRewardCalls, h.functionId) && h.netId == client_.shipNetId()) {
    Reward r;
    if (!net::Read(args, r.name) || !net::Read(args, r.gold)) {
      ++unreadable_;
      return;
    }
    rewards_.push_back(r);
  } else if (h.functionId == kRedeemResult && h.netId == client_.shipNetId()) {
    RedeemAnswer a;
    if (!net::Read(args, a.success) || !net::Read(args, a.message)) {
      ++unreadable_;
      return;
    }
    redeemAnswers_.push_back(std::move(a));
  } else if (h.functionId == kRankingTable && h.netId == client_.shipNetId()) {
    RankingAnswer a;
    if (!net::Read(args, a.rows) || !net::Read(args, a.myRank)) {
      ++unreadable_;
      return;
    }
    rankingAnswers_.push_back(std::move(a));
  } else if (h.functionId == kRankingMyRow && h.netId == client_.shipNetId()) {
    // The own row arrives as a call of its own and completes the newest table, so a row with no
    // table before it counts as unreadable.
    if (rankingAnswers_.empty() || !net::Read(args, rankingAnswers_.back().myName) ||
        !net::Read(args, rankingAnswers_.back().myScore)) {
      ++unreadable_;
      return;
    }
    // Set only after both reads succeeded, so a half-read row is not taken for a complete one.
    rankingAnswers_.back().hasMyRow = true;
  } else if (h.functionId == kWorldMapOwners && h.netId == client_.shipNetId()) {
    WorldMapOwners w;
    if (!net::Read(args, w.islandIds) || !net::Read(args, w.tags)) {
      ++unreadable_;
      return;
    }
    // Replaces the previous answer as a whole, and only once both lists have been read.
    worldMapOwners_ = std::move(w);
  }
}

void SeaView::OnMessage(uint32_t id, net::NetworkReader& r, double) {
  if (id != kCombatFx) return;
  CombatFxMessage m;
  // The message must fill its data exactly: bytes left over mean the layout differs from what this
  // build expects.
  if (!net::Read(r, m) || !r.AtEnd()) {
    ++unreadable_;
    return;
  }
  shots_.push_back(m);
}

}  // namespace tdw::bot
