#pragma once
// The rules the ship's inventories share (cannons, sails, pirate crew): two synchronised
// stacks keyed by item id, the depot (owned, not mounted) and the equipped stack (mounted, or
// aboard), bound to one account and stored under two keys of its account file once loaded.
// Each inventory keeps its own limit and strength; the moves, grants, removals, loading and
// saving are these, written once.
//
// Invariants after every operation: no entry holds a count below 1; equip and unequip only
// move counts between the stacks; no count passes MaxCount, the account store's cap per
// stored count, so what memory holds is what the file can keep.
//
// Server only (the components guard each operation). Operations report what they moved; the
// component asks for a save where its rules say so, and the stacks reach the account's
// memory at the end of that frame: a burst of grants formats the stored text once, not once
// per grant. Whatever writes the account out (the session save, a disconnect, a takeover,
// the restart, the component's stop) stores the stacks at once.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/common/PlayerSaveUtility.h"
#include "game/loadout/SyncItemCounts.h"

namespace tdw {

class InventoryStacks {
 public:
  static constexpr int32_t MaxCount = PlayerSaveUtility::MaxDictionaryAmount;

  struct Keys {
    const char* depot;
    const char* equipped;
  };
  // The strength of an id for the strongest-first orders.
  using Power = std::function<int64_t(std::string_view id)>;

  InventoryStacks(SyncItemCounts& depot, SyncItemCounts& equipped, Keys keys)
      : depot_(depot), equipped_(equipped), keys_(keys) {}

  // --- account ---
  int accountId() const { return accountId_; }
  bool loadedForAccount() const { return loaded_; }
  // The binding rule: an id of 0 or less is ignored, and so is the account already loaded;
  // a loaded inventory saves its old account first. True when the inventory must now load
  // for the new account (accountId() already names it).
  bool Bind(int newAccountId);
  // Marks the inventory loaded and fills both stacks from the account's two keys with the
  // entries whose id `isValid` accepts and whose count is above 0. The account store keeps
  // no order of its own: the stored ids enter in id order.
  void Load(const std::function<bool(std::string_view)>& isValid);
  // Asks for both stacks to be stored; StorePending does it once per frame.
  void RequestSave() {
    savePending_ = true;
    ++saveRequests_;
  }
  bool savePending() const { return savePending_; }
  void StorePending() {
    if (savePending_) Save();
  }
  // Writes both stacks to the account's memory now when loaded for an account above 0;
  // true when it wrote. A pending request is settled either way.
  bool Save();
  // How many saves the inventory's rules asked for (the logbook and tests read it).
  int saveRequests() const { return saveRequests_; }

  // --- queries ---
  int TotalEquipped() const;
  int TotalDepot() const;

  // --- moves ---
  // Puts up to `amount` of `id` from the depot on the ship, no more than `freeSlots`. Nothing
  // for an amount below 1, a blank id, an id not in the depot or no free slot. The number
  // moved.
  int Equip(std::string_view id, int amount, int64_t freeSlots);
  // Takes up to `amount` of `id` off the ship into the depot. Nothing for an amount below 1,
  // a blank id or an id not equipped. The number moved.
  int Unequip(std::string_view id, int amount);
  // Returns equipped items to the depot until at most max(0, limit) are equipped, the
  // earliest equipped entries first. Within the limit it neither allocates nor changes
  // anything. The number moved.
  int64_t ReturnExcess(int64_t limit);
  // The depot ids with a count of at least 1, strongest first; equal strengths in id order.
  std::vector<std::string> DepotIdsStrongestFirst(const Power& power) const;
  // Fills up to `freeSlots` from the depot, strongest first; mounted items stay. The number
  // moved (0 without a free slot or a depot item).
  int64_t FillStrongestFirst(const Power& power, int64_t freeSlots);
  // Moves every equipped item back to the depot. The number moved.
  int64_t UnequipAll();
  // Removes the id from the depot when its count there is below 1, then from the ship.
  void CleanZero(std::string_view id);

  // --- grants and removals ---
  struct Grant {
    int64_t added = 0;  // what fitted below MaxCount (0: the stack is at the cap)
    int32_t countAfter = 0;
  };
  // Adds `amount` (at least 1) of `id` to the depot in 64 bits, the count stopping at MaxCount.
  Grant AddToDepot(std::string_view id, int amount);
  // Takes up to `amount` of `id` out of the depot, never from the ship; the entry goes when
  // nothing is left. The number removed (0 for bad input or an id not in the depot).
  int RemoveFromDepot(std::string_view id, int amount);

 private:
  // Moves up to n of id from one stack to the other, no further than the target's room.
  int MoveBetween(SyncItemCounts& from, SyncItemCounts& to, std::string_view id, int64_t n);
  void WriteKey(const char* key, const SyncItemCounts& stack);

  SyncItemCounts& depot_;
  SyncItemCounts& equipped_;
  Keys keys_;
  int accountId_ = 0;
  bool loaded_ = false;
  bool savePending_ = false;
  int saveRequests_ = 0;
  std::vector<std::pair<std::string, int>> saveScratch_;
};

}  // namespace tdw
