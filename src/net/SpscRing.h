#pragma once
// A bounded queue between exactly two threads: one pushes, the other pops, neither waits
// on a lock. The producer writes a slot and then publishes its index with release; the
// consumer reads the index with acquire before it touches the slot (and the other way
// round for the slot's reuse), so a slot is never read and written at once.
//
// SpscQueue adds the producer's own overflow: what does not fit waits, in order, on the
// producer's side and moves into the ring as room comes, so a push never fails and never
// blocks, and the order of everything pushed is the order of everything popped.
#include <atomic>
#include <bit>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace tdw::net {

template <typename T>
class SpscRing {
 public:
  // The capacity is rounded up to a power of two.
  explicit SpscRing(size_t capacity) : slots_(std::bit_ceil(capacity < 2 ? size_t{2} : capacity)), mask_(slots_.size() - 1) {}
  SpscRing(const SpscRing&) = delete;
  SpscRing& operator=(const SpscRing&) = delete;

  // Producer only.
  bool TryPush(T&& value) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == slots_.size()) return false;
    slots_[tail & mask_] = std::move(value);
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // Consumer only.
  bool TryPop(T& out) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    out = std::move(slots_[head & mask_]);
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // Either side: a moment's view (exact for the caller's own side's changes).
  size_t SizeApprox() const { return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire); }
  size_t capacity() const { return slots_.size(); }

 private:
  std::vector<T> slots_;
  const size_t mask_;
  // Apart, so the two threads do not share a cache line for their own index.
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

template <typename T>
class SpscQueue {
 public:
  explicit SpscQueue(size_t capacity) : ring_(capacity) {}

  // Producer only: never fails; what the ring cannot take yet waits behind it.
  void Push(T value) {
    if (overflow_.empty() && ring_.TryPush(std::move(value))) return;
    overflow_.push_back(std::move(value));
    Pump();
  }
  // Producer only: moves what waited into the ring while it has room; true when nothing waits.
  bool Pump() {
    while (!overflow_.empty() && ring_.TryPush(std::move(overflow_.front()))) overflow_.pop_front();
    return overflow_.empty();
  }
  // Producer only.
  size_t waiting() const { return overflow_.size(); }
  // Consumer only.
  bool TryPop(T& out) { return ring_.TryPop(out); }
  // Empties both sides; only while neither thread uses the queue.
  void Reset() {
    T drop;
    while (ring_.TryPop(drop)) {}
    overflow_.clear();
  }
  size_t SizeApprox() const { return ring_.SizeApprox(); }

 private:
  SpscRing<T> ring_;
  std::deque<T> overflow_;
};

}  // namespace tdw::net
