/*
 * Keeps item counts in a flat, ordered vector and replicates them as a full state or as a list of
 * changes. On the changing side Set, Remove and Clear edit the entries and the running total, then
 * hand over to Changed, which queues the change and may run the hook. On the receiving side
 * ReadDelta replays the queue through Apply, which edits the same fields and runs the hook, while
 * ReadFull replaces everything without running it. Every path that touches entries_ must adjust
 * total_ as well.
 */
#include "game/loadout/SyncItemCounts.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "net/NetworkReader.h"
#include "net/NetworkWriter.h"
#include "net/Serialization.h"

namespace tdw {

const int32_t* SyncItemCounts::Find(std::string_view id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return &e.count;
  return nullptr;
}

SyncItemCounts::Entry* SyncItemCounts::FindEntry(std::string_view id) {
  for (Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

std::vector<std::string> SyncItemCounts::Ids() const {
  std::vector<std::string> ids;
  ids.reserve(entries_.size());
  for (const Entry& e : entries_) ids.push_back(e.id);
  return ids;
}

void SyncItemCounts::Set(std::string_view id, int32_t count) {
  if (Entry* e = FindEntry(id)) {
    // An equal count is no change: nothing is queued and the hook stays silent.
    if (e->count == count) return;
    const int32_t old = e->count;
    e->count = count;
    // The total moves by the difference, widened first so that the subtraction cannot overflow 32
    // bits.
    total_ += static_cast<int64_t>(count) - old;
    Changed(Op::Set, e->id, old, count);
    return;
  }
  entries_.push_back({std::string(id), count});
  total_ += count;
  Changed(Op::Add, entries_.back().id, 0, count);
}

bool SyncItemCounts::Remove(std::string_view id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) return false;
  // Moved out before the erase, because the id and old count are still needed for the queue and
  // the hook.
  Entry gone = std::move(*it);
  entries_.erase(it);
  total_ -= gone.count;
  Changed(Op::Remove, gone.id, gone.count, 0);
  return true;
}

// Queued and reported even when the dictionary is already empty, unlike the removal of an absent
// id.
void SyncItemCounts::Clear() {
  entries_.clear();
  total_ = 0;
  Changed(Op::Clear, std::string(), 0, 0);
}

void SyncItemCounts::Changed(Op op, const std::string& id, int32_t oldCount, int32_t newCount) {
  if (Recording()) {
    // Everything before a clear is moot for a client that replays the clear.
    if (op == Op::Clear) changes_.clear();
    // A burst of grants of one id between two sends goes out as one change: the client
    // ends in the same state and the pending list stays short.
    if (op == Op::Set && !changes_.empty() && changes_.back().id == id &&
        (changes_.back().op == Op::Add || changes_.back().op == Op::Set)) {
      // Only the count is replaced, the operation stays: Add 5 followed by Set 8 goes out as Add
      // 8. Just the last queued change is merged, so changes to A, B, A remain three.
      changes_.back().count = newCount;
    } else {
      changes_.push_back({op, op == Op::Clear ? std::string() : id, newCount});
    }
    MarkDirty();
  }
  if (HostRunsHooks()) Notify(op, id, oldCount, newCount);
}

// --- wire ---

void SyncItemCounts::WriteFull(net::NetworkWriter& w) const {
  w.WriteVarUInt(entries_.size());
  for (const Entry& e : entries_) {
    net::Write(w, e.id);
    net::Write(w, e.count);
  }
}

// The layout must mirror ReadDelta: a clear carries no id, and only Add and Set carry a count.
void SyncItemCounts::WriteDelta(net::NetworkWriter& w) const {
  w.WriteVarUInt(changes_.size());
  for (const Change& c : changes_) {
    w.WriteByte(static_cast<uint8_t>(c.op));
    if (c.op != Op::Clear) net::Write(w, c.id);
    if (c.op == Op::Add || c.op == Op::Set) net::Write(w, c.count);
  }
}

bool SyncItemCounts::ReadFull(net::NetworkReader& r) {
  uint64_t n = r.ReadVarUInt();
  // Checked before the vector is allocated. Each entry takes at least one byte, so a count above
  // the remaining bytes cannot be genuine.
  if (!r.ok() || n > r.remaining() || n > MaxEntries) return false;
  std::vector<Entry> read(static_cast<size_t>(n));
  // Views of the ids: the vector never grows, so they stay put.
  std::unordered_set<std::string_view> seen;
  for (Entry& e : read) {
    net::Read(r, e.id);
    net::Read(r, e.count);
    // A repeated id would make the two sides disagree about the order: refuse the state.
    if (!r.ok() || !seen.insert(e.id).second) return false;
  }
  // Reached only after every entry was read, so a refused state leaves the old entries and total
  // in place.
  entries_ = std::move(read);
  total_ = 0;
  for (const Entry& e : entries_) total_ += e.count;
  return true;
}

bool SyncItemCounts::ReadDelta(net::NetworkReader& r) {
  uint64_t n = r.ReadVarUInt();
  if (!r.ok() || n > r.remaining()) return false;
  for (uint64_t i = 0; i < n; ++i) {
    auto op = static_cast<Op>(r.ReadByte());
    std::string id;
    int32_t count = 0;
    if (op != Op::Clear) net::Read(r, id);
    if (op == Op::Add || op == Op::Set) net::Read(r, count);
    // Changes take effect one by one; those applied before a failing one stay applied.
    if (!r.ok() || !Apply(op, std::move(id), count)) return false;
  }
  return true;
}

// Add and Set are treated alike: whether the id is present decides between changing in place and
// appending, and the hook is told which one happened. An equal count still runs the hook here.
bool SyncItemCounts::Apply(Op op, std::string id, int32_t count) {
  switch (op) {
    case Op::Add:
    case Op::Set:
      if (Entry* e = FindEntry(id)) {
        const int32_t old = e->count;
        e->count = count;
        total_ += static_cast<int64_t>(count) - old;
        Notify(Op::Set, e->id, old, count);
      } else {
        if (entries_.size() >= MaxEntries) return false;
        entries_.push_back({std::move(id), count});
        total_ += count;
        Notify(Op::Add, entries_.back().id, 0, count);
      }
      return true;
    case Op::Remove: {
      auto it = std::find_if(entries_.begin(), entries_.end(), [&id](const Entry& e) { return e.id == id; });
      // Removing an id this side does not hold means the two sides differ, so the delta is
      // refused.
      if (it == entries_.end()) return false;
      Entry gone = std::move(*it);
      entries_.erase(it);
      total_ -= gone.count;
      Notify(Op::Remove, gone.id, gone.count, 0);
      return true;
    }
    case Op::Clear:
      entries_.clear();
      total_ = 0;
      Notify(Op::Clear, std::string(), 0, 0);
      return true;
  }
  // Reached when the operation byte read from the stream matches none of the cases.
  return false;
}

}  // namespace tdw
