/*
 * Credit feeds two parallel tables for each hit: the damage sum per attacker object and the
 * account behind that object. Resolve later uses the accounts to carry the damage of vanished
 * objects over to the players' present ones. The remaining queries read only living attackers, so
 * callers that want reconnected players included run Resolve first.
 */
#include "game/npc/DamageShareOwners.h"

#include "game/common/Saturating.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {
bool Alive(const DamageTable::Key& k) {
  engine::GameObject* g = k.Get();
  return g && !g->Destroyed();
}
}  // namespace

void DamageShareOwners::AddDamage(DamageTable& table, const DamageTable::Key& key, int32_t amount) {
  int32_t& sum = table.At(key, 0);
  sum = AddSaturating(sum, amount);
}

void DamageShareOwners::Credit(DamageTable& table, DamageAccounts& accounts, engine::GameObject* attacker,
                               int32_t amount) {
  if (!attacker) return;
  AddDamage(table, attacker, amount);
  Record(accounts, attacker);
}

int DamageShareOwners::AccountOf(const engine::GameObject* attacker) {
  auto* wallet = attacker ? attacker->GetComponent<PlayerWalletOnline>() : nullptr;
  return wallet ? std::max(0, wallet->FindAccountId()) : 0;
}

void DamageShareOwners::Record(DamageAccounts& accounts, engine::GameObject* attacker) {
  // The account has to be stored while the attacker lives, because a destroyed object has no
  // wallet left to read.
  if (!attacker || accounts.Contains(attacker)) return;
  if (int id = AccountOf(attacker); id > 0) accounts.Set(attacker, id);
}

engine::GameObject* DamageShareOwners::FindOnlinePlayer(int accountId) {
  if (accountId < 1) return nullptr;
  auto* server = net::NetworkServer::Current();
  if (!server) return nullptr;
  for (const auto& [id, conn] : server->connections()) {
    net::NetworkIdentity* player = conn ? conn->identity() : nullptr;
    engine::GameObject* g = player ? player->Owner() : nullptr;
    if (g && !g->Destroyed() && AccountOf(g) == accountId) return g;
  }
  return nullptr;
}

void DamageShareOwners::Resolve(DamageTable& table, DamageAccounts& accounts) {
  // The vanished entries are copied out first, since the moves below erase from and append to the
  // table being walked.
  std::vector<std::pair<DamageTable::Key, int32_t>> gone;
  for (const auto& [k, dmg] : table)
    if (!Alive(k)) gone.emplace_back(k, dmg);
  for (const auto& [k, dmg] : gone) {
    const int32_t* account = accounts.Find(k);
    if (!account) continue;
    // The id is copied because the pointer leads into accounts, which is changed below.
    const int id = *account;
    engine::GameObject* now = FindOnlinePlayer(id);
    if (!now) continue;
    table.Erase(k);
    accounts.Erase(k);
    // Damage dealt since the reconnect is kept: 300 from the old object and 200 from the new one
    // give a single entry of 500.
    AddDamage(table, now, dmg);
    accounts.Set(now, id);
  }
}

std::vector<engine::GameObject*> DamageShareOwners::LivingAttackers(const DamageTable& table) {
  std::vector<engine::GameObject*> out;
  for (const auto& [k, d] : table)
    if (Alive(k)) out.push_back(k.Get());
  return out;
}

int64_t DamageShareOwners::LivingTotal(const DamageTable& table) {
  // The sum is 64-bit because a single entry can already reach the 32-bit limit.
  int64_t total = 0;
  for (const auto& [k, d] : table)
    if (Alive(k) && d > 0) total += d;
  return total;
}

engine::GameObject* DamageShareOwners::TopAttacker(const DamageTable& table) {
  engine::GameObject* best = nullptr;
  // Starting from 0 means that an entry without positive damage is never chosen.
  int32_t bestDamage = 0;
  for (const auto& [k, d] : table) {
    if (!Alive(k) || d <= bestDamage) continue;
    bestDamage = d;
    best = k.Get();
  }
  return best;
}

}  // namespace tdw
