#include "net/NetworkConnection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "net/StateBatch.h"

namespace tdw::net {

namespace {
// The compact unsigned form straight into a batch (no writer on the hot path), as
// NetworkWriter::WriteVarUInt writes it.
void AppendVarUInt(std::vector<uint8_t>& b, uint64_t v) {
  if (v <= 240) {
    b.push_back(static_cast<uint8_t>(v));
  } else if (v <= 2287) {
    const uint64_t d = v - 240;
    b.push_back(static_cast<uint8_t>(241 + (d >> 8)));
    b.push_back(static_cast<uint8_t>(d & 255));
  } else if (v <= 67823) {
    const uint64_t d = v - 2288;
    b.push_back(249);
    b.push_back(static_cast<uint8_t>(d >> 8));
    b.push_back(static_cast<uint8_t>(d & 255));
  } else {
    int n = 8;
    while (n > 3 && v < (1ull << (8 * (n - 1)))) --n;
    b.push_back(static_cast<uint8_t>(247 + n));
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}
constexpr uint32_t kEntityState = MessageId<msg::EntityState>();
constexpr uint32_t kEntityStates = MessageId<msg::EntityStatesTag>();
constexpr uint32_t kSpawn = MessageId<msg::Spawn>();
constexpr uint32_t kSpawnShort = MessageId<msg::SpawnShortTag>();

uint32_t TypeOf(std::span<const uint8_t> message) {
  if (message.size() < 4) return 0;
  return static_cast<uint32_t>(message[0]) | static_cast<uint32_t>(message[1]) << 8 |
         static_cast<uint32_t>(message[2]) << 16 | static_cast<uint32_t>(message[3]) << 24;
}

void AppendFixed32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

namespace {
// The compact unsigned form read in place (as NetworkReader::ReadVarUInt reads it), for the
// flush's walk of every batch; false when it runs past the end.
inline bool ReadCompact(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
  if (p >= end) return false;
  const uint8_t a0 = *p++;
  if (a0 <= 240) {
    v = a0;
    return true;
  }
  if (a0 <= 248) {
    if (p >= end) return false;
    v = 240 + (static_cast<uint64_t>(a0 - 241) << 8) + *p++;
    return true;
  }
  if (a0 == 249) {
    if (end - p < 2) return false;
    v = 2288 + (static_cast<uint64_t>(p[0]) << 8) + p[1];
    p += 2;
    return true;
  }
  const int n = a0 - 247;
  if (end - p < n) return false;
  v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  p += n;
  return true;
}

// An entry's header in a merged record: one byte for a small index and length (see StateBatch.h).
constexpr uint8_t kEntryIndexed = 240;  // + the index (0..14), then the length
constexpr uint8_t kEntryEscape = 255;   // then the index, then the length
inline bool EntryFitsOneByte(uint64_t index, uint64_t length) { return index <= 14 && length <= 15; }
// The bytes AppendVarUInt writes for v.
size_t CompactSize(uint64_t v) {
  if (v <= 240) return 1;
  if (v <= 2287) return 2;
  if (v <= 67823) return 3;
  size_t n = 8;
  while (n > 3 && v < (1ull << (8 * (n - 1)))) --n;
  return 1 + n;
}

// One message of a batch; for an update that may be merged, its net id, entries and the
// size of its merged record without the key.
struct BatchMessage {
  std::span<const uint8_t> whole;
  std::span<const uint8_t> entries;  // after the count
  uint32_t netId = 0;
  uint32_t count = 0;
  size_t record = 0;  // 0: not mergeable (a mergeable one's count or entries take a byte)
  // A spawn's short form, when shorter: where it sits in the pass's spawn scratch.
  size_t shortAt = 0, shortSize = 0;
};

// The record's key: the net id, or its step from the record before, with the entries' count
// beside it when it is 1..3.
uint64_t KeyCount(uint64_t count) { return count >= 1 && count <= 3 ? count : 0; }
uint64_t RecordKey(uint32_t netId, uint64_t count) { return static_cast<uint64_t>(netId) * 4 + KeyCount(count); }
// A message's first key, seven bits a byte from the lowest, the high bit set on every byte
// but the last: two bytes up to net id 4095, where the compact form takes three past 571.
size_t FirstKeySize(uint32_t netId, uint64_t count) {
  uint64_t v = RecordKey(netId, count);
  size_t n = 1;
  for (; v >= 128; v >>= 7) ++n;
  return n;
}
[[gnu::always_inline]] inline uint8_t* PutFirstKey(uint8_t* o, uint32_t netId, uint64_t count) {
  uint64_t v = RecordKey(netId, count);
  for (; v >= 128; v >>= 7) *o++ = static_cast<uint8_t>(v | 128);
  *o++ = static_cast<uint8_t>(v);
  return o;
}
// Reads a first key; false past the end or past the keys' range (a net id's 32 bits and
// the count's two), or when it is not written the shortest way.
bool ReadFirstKey(const uint8_t*& p, const uint8_t* end, uint64_t& key) {
  key = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (p >= end) return false;
    const uint8_t b = *p++;
    key |= static_cast<uint64_t>(b & 127) << shift;
    if (b < 128) return (b != 0 || shift == 0) && key < (uint64_t{1} << 34);
  }
  return false;
}
// A step up by d is 2d - 1, down by d is 2d: the near neighbours both take one byte.
uint64_t StepKey(uint32_t previous, uint32_t netId, uint64_t count) {
  const uint64_t step = netId > previous ? 2 * static_cast<uint64_t>(netId - previous) - 1
                                         : 2 * static_cast<uint64_t>(previous - netId);
  return step * 4 + KeyCount(count);
}
// The net id a step from `previous` stands for; false when it leaves the net ids' range.
bool FromStep(uint32_t previous, uint64_t step, uint32_t& netId) {
  const uint64_t d = (step + 1) / 2;
  if (step % 2 == 1) {
    if (d > UINT32_MAX - previous) return false;
    netId = static_cast<uint32_t>(previous + d);
  } else {
    if (d > previous) return false;
    netId = static_cast<uint32_t>(previous - d);
  }
  return true;
}

// The compact unsigned form at o (as AppendVarUInt writes it); past what it wrote. In line:
// the merge writes several a record.
[[gnu::always_inline]] inline uint8_t* PutVarUInt(uint8_t* o, uint64_t v) {
  if (v <= 240) {
    *o++ = static_cast<uint8_t>(v);
  } else if (v <= 2287) {
    const uint64_t d = v - 240;
    *o++ = static_cast<uint8_t>(241 + (d >> 8));
    *o++ = static_cast<uint8_t>(d & 255);
  } else if (v <= 67823) {
    const uint64_t d = v - 2288;
    *o++ = 249;
    *o++ = static_cast<uint8_t>(d >> 8);
    *o++ = static_cast<uint8_t>(d & 255);
  } else {
    int n = 8;
    while (n > 3 && v < (1ull << (8 * (n - 1)))) --n;
    *o++ = static_cast<uint8_t>(247 + n);
    for (int i = 0; i < n; ++i) *o++ = static_cast<uint8_t>(v >> (8 * i));
  }
  return o;
}

// An entry's change mask in a record (see StateBatch.h); the bytes it takes.
constexpr uint8_t kMaskOne = 128;    // + the field's index (0..63): that field alone
constexpr uint8_t kMaskTwo = 192;    // + the mask's high bits (0..62), then its low byte
constexpr uint8_t kMaskLong = 255;   // the mask in the compact form follows
inline bool OneField(uint64_t mask) { return mask != 0 && (mask & (mask - 1)) == 0; }
size_t MaskSize(uint64_t mask) {
  if (mask < kMaskOne || OneField(mask)) return 1;
  if (mask < (uint64_t{kMaskLong - kMaskTwo} << 8)) return 2;
  return 1 + CompactSize(mask);
}
[[gnu::always_inline]] inline uint8_t* PutMask(uint8_t* o, uint64_t mask) {
  if (mask < kMaskOne) {
    *o++ = static_cast<uint8_t>(mask);
  } else if (OneField(mask)) {
    *o++ = static_cast<uint8_t>(kMaskOne + __builtin_ctzll(mask));
  } else if (mask < (uint64_t{kMaskLong - kMaskTwo} << 8)) {
    *o++ = static_cast<uint8_t>(kMaskTwo + (mask >> 8));
    *o++ = static_cast<uint8_t>(mask & 255);
  } else {
    *o++ = kMaskLong;
    o = PutVarUInt(o, mask);
  }
  return o;
}
bool ReadMask(const uint8_t*& p, const uint8_t* end, uint64_t& mask) {
  if (p >= end) return false;
  const uint8_t b = *p++;
  if (b < kMaskOne) {
    mask = b;
  } else if (b < kMaskTwo) {
    mask = uint64_t{1} << (b - kMaskOne);
  } else if (b < kMaskLong) {
    if (p >= end) return false;
    mask = static_cast<uint64_t>(b - kMaskTwo) << 8 | *p++;
  } else {
    return ReadCompact(p, end, mask);
  }
  return true;
}

// An entry's bytes begin with the change mask in the compact form, written the shortest way
// (as every update's are): its mask and the bytes it takes; false otherwise, and the update
// is not merged, so that a record always gives back the very bytes it was made from.
bool EntryMask(const uint8_t* p, const uint8_t* end, uint64_t& mask, size_t& size) {
  const uint8_t* q = p;
  if (!ReadCompact(q, end, mask)) return false;
  size = static_cast<size_t>(q - p);
  return size == CompactSize(mask);
}

// An update whose body is a net id, then a payload that reads as entries to its end, each
// beginning with its change mask.
[[gnu::always_inline]] inline void ReadUpdate(BatchMessage& m) {
  if (TypeOf(m.whole) != kEntityState) return;
  const uint8_t* const body = m.whole.data() + 4;
  const uint8_t* const end = m.whole.data() + m.whole.size();
  const uint8_t* p = body;
  uint64_t id = 0, n = 0, count = 0;
  if (!ReadCompact(p, end, id) || id > UINT32_MAX) return;
  if (!ReadCompact(p, end, n) || n == 0 || n - 1 != static_cast<uint64_t>(end - p)) return;
  if (!ReadCompact(p, end, count) || count > static_cast<uint64_t>(end - p)) return;
  const uint8_t* const entries = p;
  size_t record = count >= 1 && count <= 3 ? 0 : CompactSize(count);
  for (uint64_t i = 0; i < count; ++i) {
    if (p >= end) return;
    const uint8_t index = *p++;
    if (!ReadCompact(p, end, n) || n > static_cast<uint64_t>(end - p)) return;
    uint64_t mask = 0;
    size_t maskBytes = 0;
    if (!EntryMask(p, p + n, mask, maskBytes)) return;
    const uint64_t bytes = n - maskBytes + MaskSize(mask);
    p += n;
    record += (EntryFitsOneByte(index, bytes) ? 1 : (index <= 14 ? 1 : 2) + CompactSize(bytes)) + bytes;
  }
  if (p != end) return;
  m.netId = static_cast<uint32_t>(id);
  m.count = static_cast<uint32_t>(count);
  m.entries = {entries, end};
  m.record = record;
}

// The update's record as StateBatch.h lays it out (its entries read in ReadUpdate), at o,
// which has CompactSize(key) + m.record bytes of room; past the record.
// n bytes from p to o, for the few bytes of a field without a call; past them.
[[gnu::always_inline]] inline uint8_t* PutBytes(uint8_t* o, const uint8_t* p, size_t n) {
  if (n > 32) {
    std::memcpy(o, p, n);
    return o + n;
  }
  for (; n >= 8; n -= 8, o += 8, p += 8) std::memcpy(o, p, 8);
  if (n >= 4) {
    std::memcpy(o, p, 4);
    o += 4, p += 4, n -= 4;
  }
  if (n >= 2) {
    std::memcpy(o, p, 2);
    o += 2, p += 2, n -= 2;
  }
  if (n == 1) *o++ = *p;
  return o;
}

// The record after its key.
[[gnu::always_inline]] inline uint8_t* PutRecordBody(uint8_t* o, const BatchMessage& m) {
  if (m.count < 1 || m.count > 3) o = PutVarUInt(o, m.count);
  const uint8_t* p = m.entries.data();
  const uint8_t* const end = p + m.entries.size();
  for (uint32_t i = 0; i < m.count; ++i) {
    const uint8_t index = *p++;
    uint64_t n = 0, mask = 0;
    size_t maskBytes = 0;
    ReadCompact(p, end, n);
    EntryMask(p, p + n, mask, maskBytes);
    const uint64_t bytes = n - maskBytes + MaskSize(mask);
    if (EntryFitsOneByte(index, bytes)) {
      *o++ = static_cast<uint8_t>(index * 16 + bytes);
    } else if (index <= 14) {
      *o++ = static_cast<uint8_t>(kEntryIndexed + index);
      o = PutVarUInt(o, bytes);
    } else {
      *o++ = kEntryEscape;
      *o++ = index;
      o = PutVarUInt(o, bytes);
    }
    o = PutMask(o, mask);
    o = PutBytes(o, p + maskBytes, n - maskBytes);
    p += n;
  }
  return o;
}
// The spawn's fields before its payload in a short spawn (see StateBatch.h): the net id, a
// byte of flags, the template, then the scene id, the height and the turn only when not
// empty or zero (the floats by their bits: a -0 goes as it is).
constexpr uint8_t kSpawnLocalPlayer = 1, kSpawnOwner = 2, kSpawnScene = 4, kSpawnHeight = 8, kSpawnTurn = 16;
uint32_t FloatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
void WriteSpawnHead(NetworkWriter& w, const msg::Spawn& m) {
  Write(w, m.netId);
  const bool height = FloatBits(m.position.z) != 0, turn = FloatBits(m.rotationZ) != 0;
  w.WriteByte(static_cast<uint8_t>((m.isLocalPlayer ? kSpawnLocalPlayer : 0) | (m.isOwner ? kSpawnOwner : 0) |
                                   (m.sceneId.empty() ? 0 : kSpawnScene) | (height ? kSpawnHeight : 0) |
                                   (turn ? kSpawnTurn : 0)));
  w.WriteVarUInt(m.prefabId.size());
  w.WriteBytes({reinterpret_cast<const uint8_t*>(m.prefabId.data()), m.prefabId.size()});
  if (!m.sceneId.empty()) {
    w.WriteVarUInt(m.sceneId.size());
    w.WriteBytes({reinterpret_cast<const uint8_t*>(m.sceneId.data()), m.sceneId.size()});
  }
  Write(w, m.position.x);
  Write(w, m.position.y);
  if (height) Write(w, m.position.z);
  if (turn) Write(w, m.rotationZ);
}

// The spawn `whole` (a tdw.Spawn message) in its short form appended to out; false (out as
// it was) when it does not read, is not written the one way tdw.Spawn writes it (so that the
// short form gives back its very bytes), or its payload's behaviours are not in rising
// index order.
bool AppendShortSpawn(std::span<const uint8_t> whole, std::vector<uint8_t>& out) {
  thread_local msg::Spawn m;
  thread_local NetworkWriter w;
  NetworkReader r(whole.subspan(4));
  if (!Read(r, m) || !r.ok() || !r.AtEnd()) return false;
  w.Reset();
  Write(w, m);
  if (w.failed() || w.size() != whole.size() - 4 || std::memcmp(w.data().data(), whole.data() + 4, w.size()) != 0)
    return false;
  // The payload: the count, then each behaviour's index and length-prefixed bytes.
  const uint8_t* p = m.payload.data();
  const uint8_t* const end = p + m.payload.size();
  uint64_t count = 0;
  if (!ReadCompact(p, end, count) || count > 256) return false;
  uint8_t present[32] = {}, filled[32] = {};
  int last = -1;
  const uint8_t* const entries = p;
  for (uint64_t i = 0; i < count; ++i) {
    if (p >= end || static_cast<int>(*p) <= last) return false;
    last = *p++;
    const uint8_t* const at = p;
    uint64_t n = 0;
    if (!ReadCompact(p, end, n) || static_cast<size_t>(p - at) != CompactSize(n) || n > static_cast<uint64_t>(end - p))
      return false;
    p += n;
    present[last / 8] |= static_cast<uint8_t>(1u << (last % 8));
    if (n > 0) filled[last / 8] |= static_cast<uint8_t>(1u << (last % 8));
  }
  if (p != end || CompactSize(count) != static_cast<size_t>(entries - m.payload.data())) return false;
  AppendFixed32(out, kSpawnShort);
  w.Reset();
  WriteSpawnHead(w, m);
  out.insert(out.end(), w.data().begin(), w.data().end());
  const uint64_t slots = static_cast<uint64_t>(last + 1);
  AppendVarUInt(out, slots);
  out.insert(out.end(), present, present + (slots + 7) / 8);
  out.insert(out.end(), filled, filled + (slots + 7) / 8);
  p = entries;
  for (uint64_t i = 0; i < count; ++i) {
    ++p;  // the index, in the bitmaps
    const uint8_t* const at = p;
    uint64_t n = 0;
    ReadCompact(p, end, n);
    if (n > 0) out.insert(out.end(), at, p + n);  // the length as it came, then the bytes
    p += n;
  }
  return true;
}
}  // namespace

bool ReadShortSpawn(std::span<const uint8_t> body, msg::Spawn& spawn) {
  NetworkReader r(body);
  Read(r, spawn.netId);
  const uint8_t flags = r.ReadByte();
  if (!r.ok() || flags >= 32) return false;
  spawn.isLocalPlayer = (flags & kSpawnLocalPlayer) != 0;
  spawn.isOwner = (flags & kSpawnOwner) != 0;
  // The template's and the scene id's lengths in the compact form.
  auto text = [&r](std::string& s) {
    const uint64_t n = r.ReadVarUInt();
    if (!r.ok() || n > kMaxStringBytes || n > r.remaining()) return false;
    const auto bytes = r.ReadBytes(static_cast<size_t>(n));
    s.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  };
  spawn.sceneId.clear();
  if (!text(spawn.prefabId) || ((flags & kSpawnScene) && (!text(spawn.sceneId) || spawn.sceneId.empty())))
    return false;
  Read(r, spawn.position.x);
  Read(r, spawn.position.y);
  spawn.position.z = 0;
  spawn.rotationZ = 0;
  if (flags & kSpawnHeight) Read(r, spawn.position.z);
  if (flags & kSpawnTurn) Read(r, spawn.rotationZ);
  // A zero goes as a flag left clear, never written.
  if (!r.ok() || ((flags & kSpawnHeight) && FloatBits(spawn.position.z) == 0) ||
      ((flags & kSpawnTurn) && FloatBits(spawn.rotationZ) == 0))
    return false;
  const uint64_t slots = r.ReadVarUInt();
  if (!r.ok() || slots > 256) return false;
  const size_t bitmap = static_cast<size_t>((slots + 7) / 8);
  const auto present = r.ReadBytes(bitmap);
  const auto filled = r.ReadBytes(bitmap);
  if (!r.ok()) return false;
  auto bit = [](std::span<const uint8_t> map, uint64_t i) { return (map[i / 8] >> (i % 8)) & 1u; };
  uint64_t count = 0;
  for (size_t i = 0; i < bitmap; ++i) {
    // Nothing past the slots, nothing with bytes that is not there, and the last slot there.
    const unsigned unused = slots % 8 == 0 || i + 1 < bitmap ? 0u : 0xFFu << (slots % 8);
    if ((present[i] & unused) || (filled[i] & ~present[i])) return false;
    count += static_cast<uint64_t>(__builtin_popcount(present[i]));
  }
  if (slots > 0 && !bit(present, slots - 1)) return false;
  spawn.payload.clear();
  AppendVarUInt(spawn.payload, count);
  for (uint64_t i = 0; i < slots; ++i) {
    if (!bit(present, i)) continue;
    spawn.payload.push_back(static_cast<uint8_t>(i));
    if (!bit(filled, i)) {
      spawn.payload.push_back(0);
      continue;
    }
    const uint64_t n = r.ReadVarUInt();
    if (!r.ok() || n == 0 || n > r.remaining()) return false;
    const auto bytes = r.ReadBytes(static_cast<size_t>(n));
    AppendVarUInt(spawn.payload, n);
    spawn.payload.insert(spawn.payload.end(), bytes.begin(), bytes.end());
  }
  return r.ok() && r.AtEnd();
}

size_t ReadMergedRecord(std::span<const uint8_t> body, size_t at, uint32_t previous, uint32_t& netId,
                        std::vector<uint8_t>& payload) {
  payload.clear();
  if (at >= body.size()) return 0;
  const uint8_t* p = body.data() + at;
  const uint8_t* const end = body.data() + body.size();
  uint64_t key = 0, count = 0;
  if (at == 0) {
    if (!ReadFirstKey(p, end, key)) return 0;
    netId = static_cast<uint32_t>(key / 4);
  } else if (!ReadCompact(p, end, key) || !FromStep(previous, key / 4, netId)) {
    return 0;
  }
  count = key % 4;
  if (count == 0 && !ReadCompact(p, end, count)) return 0;
  // Every entry takes at least a byte.
  if (count > static_cast<uint64_t>(end - p)) return 0;
  AppendVarUInt(payload, count);
  for (uint64_t i = 0; i < count; ++i) {
    if (p >= end) return 0;
    const uint8_t b = *p++;
    uint64_t index = 0, n = 0;
    if (b < 240) {
      index = b >> 4;
      n = b & 15;
    } else {
      if (b == kEntryEscape) {
        if (p >= end) return 0;
        index = *p++;
      } else {
        index = b - kEntryIndexed;
      }
      if (!ReadCompact(p, end, n)) return 0;
    }
    if (n > static_cast<uint64_t>(end - p)) return 0;
    const uint8_t* const bytesEnd = p + n;
    uint64_t mask = 0;
    if (!ReadMask(p, bytesEnd, mask)) return 0;
    const size_t rest = static_cast<size_t>(bytesEnd - p);
    payload.push_back(static_cast<uint8_t>(index));
    AppendVarUInt(payload, CompactSize(mask) + rest);
    AppendVarUInt(payload, mask);
    payload.insert(payload.end(), p, bytesEnd);
    p = bytesEnd;
  }
  return static_cast<size_t>(p - body.data());
}

namespace {
// The run of updates [begin, end) of `order` (net id << 32 | place in the batch) in net id
// order, an object's own updates in theirs. A run nearly in order (a key or two out of their
// place, as a send pass gives them) by insertion; another short one by each key going
// straight to its place, counted as the keys below it (no branch on the keys, so a run in
// random order costs what one in order does); a long one by a sort.
void SortRun(uint64_t* begin, uint64_t* end) {
  constexpr size_t kCounted = 32;
  const size_t n = static_cast<size_t>(end - begin);
  size_t descents = 0;
  for (size_t i = 1; i < n; ++i) descents += begin[i - 1] > begin[i];
  if (descents <= 2) {
    for (uint64_t* i = begin + 1; i < end; ++i) {
      const uint64_t v = *i;
      uint64_t* j = i;
      for (; j > begin && *(j - 1) > v; --j) *j = *(j - 1);
      *j = v;
    }
    return;
  }
  if (n > kCounted) {
    std::sort(begin, end);
    return;
  }
  uint32_t ids[kCounted];
  uint64_t placed[kCounted];
  for (size_t i = 0; i < n; ++i) ids[i] = static_cast<uint32_t>(begin[i] >> 32);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t v = ids[i];
    uint32_t below = 0;
    for (size_t j = 0; j < i; ++j) below += ids[j] <= v;  // the same object's earlier updates too
    for (size_t j = i + 1; j < n; ++j) below += ids[j] < v;
    placed[below] = begin[i];
  }
  std::copy(placed, placed + n, begin);
}

// A message of the merged batch: messages [first, end) of the batch in the order they go,
// with the body of their tdw.EntityStates message (0: the first goes as it came, or short).
struct OutMessage {
  uint32_t first, end;
  size_t body;
};
}  // namespace

bool MergeStateRuns(std::span<const uint8_t> batch, size_t maxMessageSize, std::vector<uint8_t>& out) {
  // The scratch keeps its room from one flush to the next: no allocation a frame.
  thread_local std::vector<BatchMessage> messages;
  thread_local std::vector<uint8_t> spawns;
  thread_local std::vector<uint64_t> order;
  thread_local std::vector<OutMessage> groups;
  messages.clear();
  // The batch was written over the whole send pass and is mostly out of the cache by now;
  // the walk below reads one length after another, so its lines are asked for together.
  for (size_t at = 0; at < batch.size(); at += 64) __builtin_prefetch(batch.data() + at);
  // One walk: each message, the updates' entries read as they come. Whether anything would
  // be shorter (two updates in a row, or one alone that is shorter as a record) and whether
  // every run is already in net id order are found on the way.
  bool gain = false, anySpawn = false, inOrder = true;
  auto aloneShorter = [](const BatchMessage& m) {
    return 4 + FirstKeySize(m.netId, m.count) + m.record < m.whole.size();
  };
  const uint8_t* p = batch.data();
  const uint8_t* const end = batch.data() + batch.size();
  bool afterUpdate = false;  // the message before is an update that may be merged
  uint32_t previousId = 0;
  while (p < end) {
    uint64_t n = 0;
    if (!ReadCompact(p, end, n) || n == 0 || n > static_cast<uint64_t>(end - p)) return false;
    BatchMessage& m = messages.emplace_back();
    m.whole = {p, static_cast<size_t>(n)};
    p += n;
    const uint32_t type = TypeOf(m.whole);
    bool update = false;
    if (type == kEntityState) {
      ReadUpdate(m);
      update = m.record != 0;
      if (update) {
        if (afterUpdate) {
          gain = true;
          inOrder = inOrder && previousId <= m.netId;
        } else if (!gain) {
          gain = aloneShorter(m);
        }
        previousId = m.netId;
      }
    } else if (type == kSpawn) {
      anySpawn = true;
    }
    afterUpdate = update;
  }
  // Each spawn's short form, kept when shorter.
  spawns.clear();
  if (anySpawn)
    for (BatchMessage& m : messages) {
      if (TypeOf(m.whole) != kSpawn) continue;
      const size_t at = spawns.size();
      if (AppendShortSpawn(m.whole, spawns) && spawns.size() - at < m.whole.size()) {
        m.shortAt = at;
        m.shortSize = spawns.size() - at;
        gain = true;
      } else {
        spawns.resize(at);
      }
    }
  if (!gain) return false;
  const size_t count = messages.size();
  // The messages in the order they go: each run of updates in net id order, so that a
  // record's key is a short step from the one before; an object's own updates keep their
  // order (by their place in the batch). Only a batch with a run out of order is sorted, and
  // the sort moves keys, not the messages.
  if (!inOrder) {
    order.resize(count);
    for (size_t i = 0; i < count; ++i)
      order[i] = static_cast<uint64_t>(messages[i].netId) << 32 | static_cast<uint32_t>(i);
    for (size_t i = 0; i < count;) {
      size_t runEnd = i;
      while (runEnd < count && messages[runEnd].record != 0) ++runEnd;
      if (runEnd - i > 1) SortRun(order.data() + i, order.data() + runEnd);
      i = runEnd + 1;
    }
  }
  const BatchMessage* const all = messages.data();
  const uint64_t* const sorted = inOrder ? nullptr : order.data();
  auto at = [all, sorted](size_t k) -> const BatchMessage& {
    return sorted ? all[static_cast<uint32_t>(sorted[k])] : all[k];
  };
  // The messages that go and their sizes first, then each written once into room made once.
  groups.clear();
  size_t total = 0;
  for (size_t i = 0; i < count;) {
    const BatchMessage& first = at(i);
    size_t runEnd = i + 1;
    size_t body = 0;
    if (first.shortSize != 0) {
      total += CompactSize(first.shortSize) + first.shortSize;
    } else if (first.record != 0) {
      body = FirstKeySize(first.netId, first.count) + first.record;
      while (runEnd < count && at(runEnd).record != 0) {
        const BatchMessage& m = at(runEnd);
        const size_t next = CompactSize(StepKey(at(runEnd - 1).netId, m.netId, m.count)) + m.record;
        if (4 + body + next > maxMessageSize) break;
        body += next;
        ++runEnd;
      }
      if (runEnd - i == 1 && !aloneShorter(first)) body = 0;
    }
    if (first.shortSize == 0)
      total += body != 0 ? CompactSize(4 + body) + 4 + body : CompactSize(first.whole.size()) + first.whole.size();
    groups.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(runEnd), body});
    i = runEnd;
  }
  // A merged message that ends the batch goes as its body alone after a length of 0.
  const bool lastBare = !groups.empty() && groups.back().body != 0;
  if (lastBare) total -= CompactSize(4 + groups.back().body) + 4 - 1;
  out.resize(total);
  uint8_t* o = out.data();
  for (const OutMessage& g : groups) {
    const BatchMessage& first = at(g.first);
    if (first.shortSize != 0) {
      o = PutVarUInt(o, first.shortSize);
      o = PutBytes(o, spawns.data() + first.shortAt, first.shortSize);
    } else if (g.body == 0) {
      o = PutVarUInt(o, first.whole.size());
      o = PutBytes(o, first.whole.data(), first.whole.size());
    } else {
      if (lastBare && &g == &groups.back()) {
        *o++ = 0;
      } else {
        o = PutVarUInt(o, 4 + g.body);
        for (int b = 0; b < 4; ++b) *o++ = static_cast<uint8_t>(kEntityStates >> (8 * b));
      }
      o = PutRecordBody(PutFirstKey(o, first.netId, first.count), first);
      for (size_t k = g.first + 1; k < g.end; ++k)
        o = PutRecordBody(PutVarUInt(o, StepKey(at(k - 1).netId, at(k).netId, at(k).count)), at(k));
    }
  }
  return true;
}

bool NetworkConnection::SendRaw(std::span<const uint8_t> message, Channel channel) {
  if (!connected_ || overflowed_) return false;
  if (message.size() > limits_->maxMessageSize) {
    engine::Log::Error("[NetworkConnection] İleti çok büyük ({} bayt), gönderilmedi: connId={}", message.size(), id_);
    return false;
  }
  // What the transport still holds is looked at once per flush; here only this frame's batches.
  if (pendingBytes() + transportQueued_ + message.size() > limits_->maxQueuedBytes) {
    // The peer does not keep up; it is dropped at the next flush rather than here, inside
    // whatever game code is sending.
    overflowed_ = true;
    engine::Log::Warning("[NetworkConnection] Gönderim kuyruğu sınırı aşıldı: connId={}", id_);
    return false;
  }
  int ch = static_cast<int>(channel);
  size_t cap = channel == Channel::Reliable ? limits_->reliableBatchSize : limits_->unreliableBatchSize;
  size_t framed = message.size() + 9;
  if (!batch_[ch].empty() && batch_[ch].size() + framed > cap) FlushChannel(ch);
  auto& b = batch_[ch];
  AppendVarUInt(b, message.size());
  b.insert(b.end(), message.begin(), message.end());
  if (b.size() >= cap) FlushChannel(ch);
  return true;
}

void NetworkConnection::FlushChannel(int ch) {
  std::vector<uint8_t>& b = batch_[ch];
  if (b.empty() && b.capacity() == 0) return;
  if (!b.empty() && connected_ && sink_.send) {
    // A frame's updates to this peer go as one message (see StateBatch.h).
    thread_local std::vector<uint8_t> merged;
    if (ch == static_cast<int>(Channel::Reliable) && MergeStateRuns(b, limits_->maxMessageSize, merged))
      sink_.send(merged, static_cast<Channel>(ch));
    else
      sink_.send(b, static_cast<Channel>(ch));
  }
  // A burst (a login's spawns) grows the batch to its cap and past it for a large message;
  // once the traffic has fallen to a quarter of the room held, the room goes back, or a
  // thousand connections would each keep their largest burst for the rest of the session.
  // Below that, the room follows the largest batch of the last seconds (halving in about
  // 45 frames): a connection whose frames send a few hundred bytes holds no more than
  // twice to four times that, one that falls silent a few hundred, and frames of one steady size
  // keep their room.
  constexpr size_t kKeptRoom = 4 * 1024;
  constexpr size_t kLeastRoom = 256;
  size_t& recent = recentBatch_[ch];
  recent = std::max<size_t>(b.size(), recent - recent / 64);
  if (b.capacity() > kKeptRoom && b.size() < b.capacity() / 4) {
    std::vector<uint8_t>().swap(b);
  } else if (b.capacity() > kLeastRoom && b.capacity() > 4 * recent) {
    std::vector<uint8_t> room;
    room.reserve(std::max(kLeastRoom, 2 * recent));
    b.swap(room);
  } else {
    b.clear();
  }
}

void NetworkConnection::FlushBatches() {
  FlushChannel(0);
  FlushChannel(1);
  transportQueued_ = sink_.queued ? sink_.queued() : 0;
  if (transportQueued_ > limits_->maxQueuedBytes && !overflowed_) {
    overflowed_ = true;
    engine::Log::Warning("[NetworkConnection] Gönderim kuyruğu sınırı aşıldı: connId={}", id_);
  }
  if (limits_->behindQueuedBytes == 0) behind_ = false;
  else if (!behind_ && transportQueued_ > limits_->behindQueuedBytes) behind_ = true;
  else if (behind_ && transportQueued_ <= limits_->caughtUpQueuedBytes) behind_ = false;
}

void NetworkConnection::MarkStale(uint32_t netId) {
  stale_.push_back(netId);
  // Each changed object adds itself every send tick; keep one entry an object.
  if (stale_.size() >= 2 * observing_.size() + 64) {
    std::sort(stale_.begin(), stale_.end());
    stale_.erase(std::unique(stale_.begin(), stale_.end()), stale_.end());
  }
}

std::vector<uint32_t> NetworkConnection::TakeStaleIfCaughtUp() {
  if (behind_ || stale_.empty()) return {};
  std::vector<uint32_t> ids = std::move(stale_);
  stale_.clear();
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

void NetworkConnection::Disconnect() {
  if (!connected_) return;
  if (sink_.disconnect) sink_.disconnect();
  else connected_ = false;
}

bool ForEachMessage(std::span<const uint8_t> packet, size_t maxMessageSize,
                    const std::function<bool(std::span<const uint8_t>)>& fn) {
  NetworkReader r(packet);
  while (r.ok() && !r.AtEnd()) {
    uint64_t n = r.ReadVarUInt();
    if (!r.ok()) return false;
    if (n == 0) {
      // A tdw.EntityStates message's body to the packet's end, its type id left out (see
      // StateBatch.h): handed on whole, type id first. A handler may take another packet
      // apart before it returns (a host's own client), so the kept room is used by the
      // outermost call only.
      const size_t body = r.remaining();
      if (body == 0 || body > maxMessageSize || 4 + body > maxMessageSize) return false;
      thread_local std::vector<uint8_t> kept;
      thread_local int depth = 0;
      std::vector<uint8_t> nested;
      std::vector<uint8_t>& whole = depth == 0 ? kept : nested;
      whole.resize(4 + body);
      for (int b = 0; b < 4; ++b) whole[b] = static_cast<uint8_t>(kEntityStates >> (8 * b));
      const auto bytes = r.ReadBytes(body);
      std::memcpy(whole.data() + 4, bytes.data(), body);
      ++depth;
      fn(std::span<const uint8_t>(whole));
      --depth;
      return true;
    }
    if (n > maxMessageSize || n > r.remaining()) return false;
    auto msg = r.ReadBytes(static_cast<size_t>(n));
    if (!fn(msg)) return true;  // the handler stopped (its connection went away)
  }
  return r.ok();
}

}  // namespace tdw::net
