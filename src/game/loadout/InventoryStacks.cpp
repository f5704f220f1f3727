/*
 * Keeps a depot stack and an equipped stack for one account and moves counts between them. Bind
 * picks the account, Load fills the stacks, and Save writes them back under the bound account.
 * Equipping, unequipping, filling and returning excess all go through MoveBetween, which holds the
 * cap and the clean-up in one place. The stacks are references, so the objects behind them must
 * outlive this one.
 */
#include "game/loadout/InventoryStacks.h"

#include <algorithm>

#include "game/common/Saturating.h"

namespace tdw {

// --- account ---

bool InventoryStacks::Bind(int newAccountId) {
  if (newAccountId <= 0) return false;
  if (loaded_ && accountId_ == newAccountId) return false;
  // The save must come before the id changes, since Save writes under accountId_. After a true
  // result the caller has to run Load before anything saves: until then the stacks still hold the
  // old account's items under the new id.
  if (loaded_ && accountId_ > 0) Save();
  accountId_ = newAccountId;
  return true;
}

void InventoryStacks::Load(const std::function<bool(std::string_view)>& isValid) {
  loaded_ = true;
  // A request still pending was for the contents about to be cleared, so it is dropped.
  savePending_ = false;
  depot_.Clear();
  equipped_.Clear();
  auto fill = [&](const char* key, SyncItemCounts& stack) {
    for (const auto& [id, count] : PlayerSaveUtility::LoadIntDictionary(accountId_, key))
      if (count > 0 && isValid(id)) stack.Set(id, count);
  };
  fill(keys_.depot, depot_);
  fill(keys_.equipped, equipped_);
}

bool InventoryStacks::Save() {
  savePending_ = false;
  if (!loaded_ || accountId_ <= 0) return false;
  WriteKey(keys_.depot, depot_);
  WriteKey(keys_.equipped, equipped_);
  return true;
}

void InventoryStacks::WriteKey(const char* key, const SyncItemCounts& stack) {
  // The pairs are rebuilt in a kept buffer: grants save on every call.
  saveScratch_.resize(stack.size());
  size_t i = 0;
  for (const auto& e : stack) {
    saveScratch_[i].first.assign(e.id);
    saveScratch_[i].second = e.count;
    ++i;
  }
  PlayerSaveUtility::SaveIntDictionary(accountId_, key, saveScratch_);
}

// --- queries ---

int InventoryStacks::TotalEquipped() const { return ClampTo<int>(equipped_.Total()); }
int InventoryStacks::TotalDepot() const { return ClampTo<int>(depot_.Total()); }

// --- moves ---

int InventoryStacks::MoveBetween(SyncItemCounts& from, SyncItemCounts& to, std::string_view id, int64_t n) {
  // Both counts are read before any write, and the smallest of request, stock and room decides.
  // With 5 here, MaxCount - 2 there and n = 4, 2 move and 3 stay.
  const int32_t have = from.CountOf(id);
  const int32_t there = to.CountOf(id);
  // Nothing is lost to the cap: what would not fit stays where it was.
  n = std::min<int64_t>({n, have, static_cast<int64_t>(MaxCount) - there});
  if (n <= 0) return 0;
  // `id` may point into `from`'s entry: keep a copy past the writes.
  const std::string key(id);
  // An emptied entry may pass through 0 here; CleanZero removes it once both writes are done.
  from.Set(key, have - static_cast<int32_t>(n));
  to.Set(key, there + static_cast<int32_t>(n));
  CleanZero(key);
  return static_cast<int>(n);
}

int InventoryStacks::Equip(std::string_view id, int amount, int64_t freeSlots) {
  if (amount < 1 || id.empty() || depot_.CountOf(id) < 1) return 0;
  if (freeSlots <= 0) return 0;
  return MoveBetween(depot_, equipped_, id, std::min<int64_t>(amount, freeSlots));
}

int InventoryStacks::Unequip(std::string_view id, int amount) {
  if (amount < 1 || id.empty() || equipped_.CountOf(id) <= 0) return 0;
  return MoveBetween(equipped_, depot_, id, amount);
}

int64_t InventoryStacks::ReturnExcess(int64_t limit) {
  // With 6 of one id equipped first, then 5 of another, and a limit of 7, the excess is 4: the
  // first id drops to 2 and the second stays.
  int64_t excess = equipped_.Total() - std::max<int64_t>(0, limit);
  if (excess <= 0) return 0;
  int64_t moved = 0;
  // A move can remove the entry it empties, so the loop goes over the ids rather than the stack
  // itself.
  for (const std::string& id : equipped_.Ids()) {
    if (excess < 1) break;
    const int n = MoveBetween(equipped_, depot_, id, excess);
    // Only what really moved counts. A depot stack at MaxCount takes nothing, and the loop tries
    // the next id.
    excess -= n;
    moved += n;
  }
  return moved;
}

std::vector<std::string> InventoryStacks::DepotIdsStrongestFirst(const Power& power) const {
  std::vector<std::pair<int64_t, std::string>> ranked;
  // Each strength is asked for once, before sorting, so the comparison doesn't call power again
  // and again.
  for (const auto& e : depot_)
    if (e.count >= 1) ranked.emplace_back(power(e.id), e.id);
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    // Breaking ties by id keeps the result independent of the depot's own order.
    return a.second < b.second;
  });
  std::vector<std::string> ids;
  ids.reserve(ranked.size());
  for (auto& r : ranked) ids.push_back(std::move(r.second));
  return ids;
}

int64_t InventoryStacks::FillStrongestFirst(const Power& power, int64_t freeSlots) {
  if (freeSlots < 1) return 0;
  int64_t moved = 0;
  for (const std::string& id : DepotIdsStrongestFirst(power)) {
    if (freeSlots < 1) break;
    if (depot_.CountOf(id) < 1) continue;
    // One id may take all the free slots. With 5 free, 3 of the strongest and 4 of the next, 3 and
    // then 2 move.
    const int n = MoveBetween(depot_, equipped_, id, freeSlots);
    freeSlots -= n;
    moved += n;
  }
  return moved;
}

int64_t InventoryStacks::UnequipAll() {
  int64_t moved = 0;
  for (const std::string& id : equipped_.Ids()) {
    const int32_t count = equipped_.CountOf(id);
    if (count >= 1) moved += MoveBetween(equipped_, depot_, id, count);
  }
  return moved;
}

void InventoryStacks::CleanZero(std::string_view id) {
  // The pointer is tested first because an id may be in just one of the stacks, or in neither.
  if (const int32_t* c = depot_.Find(id); c && *c < 1) depot_.Remove(id);
  if (const int32_t* c = equipped_.Find(id); c && *c < 1) equipped_.Remove(id);
}

// --- grants and removals ---

InventoryStacks::Grant InventoryStacks::AddToDepot(std::string_view id, int amount) {
  const int32_t before = depot_.CountOf(id);
  // The sum is widened before adding, as a large count plus a large amount could overflow 32 bits
  // before the cap applies.
  const int64_t after = std::min<int64_t>(static_cast<int64_t>(before) + amount, MaxCount);
  // A full stack or an amount of 0 or less ends here, with the depot unchanged and the old count
  // reported.
  if (after <= before) return {0, before};
  depot_.Set(id, static_cast<int32_t>(after));
  return {after - before, static_cast<int32_t>(after)};
}

int InventoryStacks::RemoveFromDepot(std::string_view id, int amount) {
  const int32_t have = depot_.CountOf(id);
  if (amount <= 0 || id.empty() || have <= 0) return 0;
  const int n = std::min(amount, have);
  // The id is copied because it may point into the entry that is about to be removed.
  const std::string key(id);
  if (have - n < 1) depot_.Remove(key);
  else depot_.Set(key, have - n);
  return n;
}

}  // namespace tdw
