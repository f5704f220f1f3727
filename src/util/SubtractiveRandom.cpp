/*
 * The constructor fills a table from the seed, and InternalSample then makes every draw by
 * subtracting two entries, storing the result back and moving both indexes on. A draw changes the
 * object, so the order of calls decides the sequence, and threads that share one generator must
 * take turns.
 */
#include "util/SubtractiveRandom.h"

#include <cstdlib>
#include <limits>

namespace tdw::util {

namespace {
constexpr int32_t Big = std::numeric_limits<int32_t>::max();
constexpr int32_t SeedBase = 161803398;
// The method's arithmetic wraps in 32 bits (a seed above 161803398 makes the table's start
// negative); done in unsigned arithmetic, which wraps by definition.
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
}  // namespace

SubtractiveRandom::SubtractiveRandom(int32_t seed) {
  // The magnitude of the smallest integer does not fit in 32 bits, so abs cannot be used on it.
  const int32_t magnitude = seed == std::numeric_limits<int32_t>::min() ? Big : std::abs(seed);
  int32_t mj = Sub(SeedBase, magnitude);
  table_[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so this visits slots 1 to 54 once each (21, 42, 8, ...). Slot 0
    // stays unused.
    const int ii = (21 * i) % 55;
    table_[static_cast<size_t>(ii)] = mk;
    mk = Sub(mj, mk);
    if (mk < 0) mk = Add(mk, Big);
    mj = table_[static_cast<size_t>(ii)];
  }
  for (int k = 1; k < 5; ++k)
    for (int i = 1; i < 56; ++i) {
      int32_t& v = table_[static_cast<size_t>(i)];
      v = Sub(v, table_[static_cast<size_t>(1 + (i + 30) % 55)]);
      if (v < 0) v = Add(v, Big);
    }
  next_ = 0;
  nextP_ = 21;
}

int32_t SubtractiveRandom::InternalSample() {
  int a = next_ + 1;
  if (a >= 56) a = 1;
  int b = nextP_ + 1;
  if (b >= 56) b = 1;
  int32_t r = Sub(table_[static_cast<size_t>(a)], table_[static_cast<size_t>(b)]);
  // Keeps the result below Big, and so Sample below 1.
  if (r == Big) --r;
  if (r < 0) r = Add(r, Big);
  table_[static_cast<size_t>(a)] = r;
  next_ = a;
  nextP_ = b;
  return r;
}

double SubtractiveRandom::Sample() { return InternalSample() * (1.0 / Big); }

int32_t SubtractiveRandom::Next() { return InternalSample(); }

int32_t SubtractiveRandom::Next(int32_t n) {
  // Returns without a draw, so the sequence does not advance.
  if (n <= 0) return 0;
  return static_cast<int32_t>(Sample() * n);
}

int32_t SubtractiveRandom::Next(int32_t a, int32_t b) {
  if (b <= a) return a;
  // In 64 bits because the distance can exceed an int, as from -2000000000 to 2000000000.
  const int64_t range = static_cast<int64_t>(b) - a;
  return static_cast<int32_t>(static_cast<int64_t>(Sample() * static_cast<double>(range)) + a);
}

}  // namespace tdw::util
