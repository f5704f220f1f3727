#pragma once
// One move of value (a purchase, a donation, a bid, a grant, a reward): every record it
// changes reaches the disk with the others in one transaction of the file writer, or none
// does, so a crash at any moment neither creates nor destroys value.
//
// While a scope is open on the main thread, each account changed through the account store
// joins it, and so do the preferences' saves and every file handed to the writer. When the
// outermost scope ends, the changed accounts are serialised at once (whatever their save
// interval) and everything goes to the writer as one transaction; the main thread never
// waits for it. What must be on disk before a player is told goes in OnDurable.
//
//   ValueTransaction tx;
//   wallet->ServerSpendGold(gold, TDW_CALLER);
//   store->ServerDonate(accountId, gold, 0, error);
//   tx.OnDurable([self = engine::Handle<PlayerGuildOnline>(this)] { if (self) self->Answer(...); });
//
// Scopes nest: an inner one joins the outermost. Main thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

class ValueTransaction {
 public:
  ValueTransaction();
  ~ValueTransaction();
  ValueTransaction(const ValueTransaction&) = delete;
  ValueTransaction& operator=(const ValueTransaction&) = delete;

  // Runs `fn` on the main thread once every record of the transaction is on disk (right
  // away without a world).
  void OnDurable(std::function<void()> fn);

  // Whether anything joined the transaction so far: an account, a file, a change of the
  // preferences (an outer scope's too).
  bool Touched() const;

  // For the stores. True while a scope is open in the current world.
  static bool IsOpen();
  static void TouchAccount(int accountId);
  // Takes the file into the open transaction; false when none is open.
  static bool AddFile(const std::string& path, std::string& text);
  // The text the open transaction holds for the file.
  static bool TryGetText(const std::string& path, std::string& text);
  // The sink of the world's preferences: into the open transaction, or a transaction of its own.
  static void SinkPreferences(engine::World& world, std::vector<std::pair<std::string, std::string>>& texts);

 private:
  engine::World* world_ = nullptr;
};

}  // namespace tdw
