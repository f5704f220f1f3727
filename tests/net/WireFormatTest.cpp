/*
 * Pins down the byte format that NetworkWriter produces and NetworkReader accepts. Exact bytes are
 * compared with a table first, then values go out and back, and then come the limits, damaged
 * input and the splitting of a packet into messages. The message and record types declared here
 * exist to drive the field-list macros with nulls, nested arrays and references. Both reader and
 * writer carry a failure flag that stays set, so a case that expects failure needs a fresh object
 * or must come last on a shared one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "net/NetworkConnection.h"
#include "net/Serialization.h"

using namespace tdw;
using namespace tdw::net;

namespace {
using Bytes = std::vector<uint8_t>;

// Writes one value with a new writer. A failed write is reported by EXPECT, which doesn't stop the
// test, so the bytes are still returned and compared by the caller.
template <class T> Bytes Encode(const T& v) {
  NetworkWriter w;
  Write(w, v);
  EXPECT_FALSE(w.failed());
  return w.buffer();
}

// Default values give five bytes: leader 0 as 0x00, then 0x01 for each of the four empty arrays.
struct GroupStateMsg {
  int32_t leader = 0;
  std::vector<int32_t> ids;
  std::vector<std::string> names;
  std::vector<bool> online;
  std::vector<std::string> maps;
};
TDW_NET_MESSAGE(GroupStateMsg, leader, ids, names, online, maps);

// Sent through a shared_ptr, which puts one byte in front: 0x00 alone stands for null, so a reader
// knows whether fields follow.
struct GlitterLootEntry {
  int32_t rewardType = 0;
  int32_t minAmount = 0, maxAmount = 0, weight = 0;
  std::string itemId;
};
TDW_NET_RECORD(GlitterLootEntry, rewardType, minAmount, maxAmount, weight, itemId);

// An enum travels as its underlying int32_t, so RankPoints, 8, is zigzagged to 16 and written as
// 0x10.
enum class RankingType : int32_t { ExperiencePoints = 0, BattlePoints = 2, RankPoints = 8 };

// The optional name keeps null apart from empty: null is written as length field 0, an empty
// string as 1.
struct ClashSwordNoticeMsg {
  uint8_t kind = 0;
  std::optional<std::string> name;
  int32_t map = 0, layer = 0;
};
TDW_NET_MESSAGE(ClashSwordNoticeMsg, kind, name, map, layer);
}  // namespace

// Signed values are zigzagged first (n becomes 2n, or -2n - 1 below zero), so 121 becomes 242.
// Compact integers up to 240 take one byte. Lead bytes 0xF1 to 0xF8 add one more byte: 242 - 240 =
// 2 gives F1 02, and 2287 = 240 + 7 * 256 + 255 gives F8 FF. 0xF9 adds two bytes to a base of
// 2288, ending at 67823. From 0xFA on, the value itself follows in little-endian order, three
// bytes for 0xFA up to eight for 0xFF.
TEST(WireFormat, EncodingsMatchTheTable) {
  struct Case {
    const char* what;
    Bytes bytes;
    Bytes expected;
  };
  // Arrays carry their count plus one as a compact integer, strings their byte length plus one as
  // a fixed two-byte integer, leaving zero free for null. The one letter in the string row is two
  // UTF-8 bytes, hence a length field of 3.
  std::vector<Case> cases = {
      {"int 0", Encode<int32_t>(0), {0x00}},
      {"int -1", Encode<int32_t>(-1), {0x01}},
      {"int 1", Encode<int32_t>(1), {0x02}},
      {"int 120", Encode<int32_t>(120), {0xF0}},
      {"int 121", Encode<int32_t>(121), {0xF1, 0x02}},
      {"uint 240", Encode<uint32_t>(240), {0xF0}},
      {"uint 241", Encode<uint32_t>(241), {0xF1, 0x01}},
      {"uint 2287", Encode<uint32_t>(2287), {0xF8, 0xFF}},
      {"uint 2288", Encode<uint32_t>(2288), {0xF9, 0x00, 0x00}},
      {"uint 67823", Encode<uint32_t>(67823), {0xF9, 0xFF, 0xFF}},
      {"uint 67824", Encode<uint32_t>(67824), {0xFA, 0xF0, 0x08, 0x01}},
      {"uint 2^24", Encode<uint32_t>(1u << 24), {0xFB, 0x00, 0x00, 0x00, 0x01}},
      {"ulong 2^32", Encode<uint64_t>(1ull << 32), {0xFC, 0, 0, 0, 0, 1}},
      {"ulong 2^56", Encode<uint64_t>(1ull << 56), {0xFF, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"long min", Encode<int64_t>(std::numeric_limits<int64_t>::min()), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"bool", Encode(true), {0x01}},
      {"uint16", Encode<uint16_t>(0x1234), {0x34, 0x12}},
      {"float 1", Encode(1.0f), {0x00, 0x00, 0x80, 0x3F}},
      {"empty array", Encode(std::vector<int32_t>{}), {0x01}},
      {"null array", Encode(std::optional<std::vector<int32_t>>{}), {0x00}},
      {"empty string", Encode(std::string()), {0x01, 0x00}},
      {"null string", Encode(std::optional<std::string>{}), {0x00, 0x00}},
      {"string", Encode(std::string("ğ")), {0x03, 0x00, 0xC4, 0x9F}},
      {"enum", Encode(RankingType::RankPoints), {0x10}},
      {"group state outside a group", Encode(GroupStateMsg{}), {0x00, 0x01, 0x01, 0x01, 0x01}},
      {"null reference record", Encode(std::shared_ptr<GlitterLootEntry>()), {0x00}},
      {"notice with a null name", Encode(ClashSwordNoticeMsg{1, std::nullopt, 0, 0}), {0x01, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.what;
}

TEST(WireFormat, ValuesRoundTrip) {
  // Taking v by value makes T a plain type that can be default-constructed. AtEnd catches a reader
  // that gets the right value but leaves bytes behind, which would shift whatever field came next.
  auto roundTrip = [](auto v) {
    using T = decltype(v);
    Bytes b = Encode(v);
    NetworkReader r(b);
    T out{};
    EXPECT_TRUE(Read(r, out));
    EXPECT_TRUE(r.AtEnd());
    return out == v;
  };
  EXPECT_TRUE(roundTrip(std::numeric_limits<int32_t>::min()));
  EXPECT_TRUE(roundTrip(std::numeric_limits<int32_t>::max()));
  EXPECT_TRUE(roundTrip(std::numeric_limits<int64_t>::max()));
  EXPECT_TRUE(roundTrip(std::numeric_limits<uint64_t>::max()));
  EXPECT_TRUE(roundTrip(2.5));
  EXPECT_TRUE(roundTrip(engine::Vec3{1, -2, 3}));
  EXPECT_TRUE(roundTrip(engine::Vec2{0.5f, 9}));
  EXPECT_TRUE(roundTrip(std::vector<std::string>{"a", "", "çç"}));
  EXPECT_TRUE(roundTrip(std::vector<bool>{true, false, true}));
  EXPECT_TRUE(roundTrip(std::optional<std::string>{}));
  // Null and empty arrays must come back as different values, which comparing the optionals shows.
  EXPECT_TRUE(roundTrip(std::optional<std::vector<float>>{}));
  EXPECT_TRUE(roundTrip(std::optional<std::vector<float>>{std::vector<float>{}}));
  // The values sit on both sides of the points where the encoding grows, such as 240 and 241, or
  // 2287 and 2288, where an off-by-one in a base would show.
  for (uint64_t v : {0ull, 240ull, 241ull, 2287ull, 2288ull, 67823ull, 67824ull, (1ull << 24) - 1, 1ull << 24,
                     (1ull << 40) + 7, (1ull << 48) - 1, 1ull << 56})
    EXPECT_TRUE(roundTrip(v)) << v;

  // Checked field by field, because comparing two shared_ptrs compares addresses and the reader
  // makes a new object.
  auto loot = std::make_shared<GlitterLootEntry>(GlitterLootEntry{5, 1, 3, 10, "pearl"});
  Bytes b = Encode(loot);
  NetworkReader r(b);
  std::shared_ptr<GlitterLootEntry> back;
  ASSERT_TRUE(Read(r, back));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->itemId, "pearl");
  EXPECT_EQ(back->maxAmount, 3);
  // A null string stays null.
  Bytes nb = Encode(ClashSwordNoticeMsg{1, std::nullopt, 4, 2});
  NetworkReader nr(nb);
  ClashSwordNoticeMsg notice;
  ASSERT_TRUE(Read(nr, notice));
  EXPECT_FALSE(notice.name.has_value());
  EXPECT_EQ(notice.layer, 2);
}

TEST(WireFormat, WritesOverTheLimitsFail) {
  NetworkWriter w;
  // The length field holds length plus one in 16 bits, so 65534 is the longest string that fits;
  // 65535 would need 65536.
  w.WriteString(std::string(65534, 'a'));
  EXPECT_FALSE(w.failed());
  w.WriteString(std::string(65535, 'a'));
  EXPECT_TRUE(w.failed());
  NetworkWriter a;
  // The limit itself is accepted and one more is refused. The order matters, since failed() stays
  // true afterwards.
  a.WriteArrayCount(kMaxArrayCount);
  EXPECT_FALSE(a.failed());
  a.WriteArrayCount(kMaxArrayCount + 1);
  EXPECT_TRUE(a.failed());
  // A message that cannot be written is never sent.
  EXPECT_TRUE(EncodeMessage(ClashSwordNoticeMsg{1, std::string(70000, 'x'), 0, 0}).empty());
}

TEST(WireFormat, BadInputFailsTheReadCleanly) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::function<void(NetworkReader&)> read;
  };
  // The counts are stored plus one: F3 F9 decodes to 240 + 2 * 256 + 249 = 1001, a count of 1000
  // with two bytes left. The string's 0x10 promises 15 bytes and one is there. FC with 2^32 is a
  // valid compact integer but too wide for either 32-bit type.
  std::vector<Case> cases = {
      {"empty", {}, [](NetworkReader& r) { r.ReadVarUInt(); }},
      {"truncated compact", {0xF9, 0x01}, [](NetworkReader& r) { r.ReadVarUInt(); }},
      {"truncated long", {0xFF, 1, 2, 3}, [](NetworkReader& r) { r.ReadVarUInt(); }},
      {"int over 32 bits", {0xFC, 0, 0, 0, 0, 1}, [](NetworkReader& r) { int32_t v; Read(r, v); }},
      {"uint over 32 bits", {0xFC, 0, 0, 0, 0, 1}, [](NetworkReader& r) { uint32_t v; Read(r, v); }},
      {"bool byte 2", {0x02}, [](NetworkReader& r) { r.ReadBool(); }},
      {"string past the end", {0x10, 0x00, 'a'}, [](NetworkReader& r) { r.ReadString(); }},
      {"float short", {0x00, 0x00}, [](NetworkReader& r) { r.ReadFloat(); }},
      // A count of 16,777,217 is over the limit; one of 1000 has two bytes behind it.
      {"array over the limit", {0xFB, 0x02, 0x00, 0x00, 0x01}, [](NetworkReader& r) { std::vector<uint8_t> v; Read(r, v); }},
      {"array count beyond the bytes", {0xF3, 0xF9, 1, 2}, [](NetworkReader& r) { std::vector<int32_t> v; Read(r, v); }},
      {"strings beyond the bytes", {0x05, 0x00}, [](NetworkReader& r) { std::vector<std::string> v; Read(r, v); }},
      {"reference record cut", {0x01, 0x02}, [](NetworkReader& r) { std::shared_ptr<GlitterLootEntry> v; Read(r, v); }},
  };
  for (const auto& c : cases) {
    // Some rows, such as the array count beyond the bytes, leave unread data behind. The zero from
    // ReadByte then comes from the failure flag and not from running out of input.
    NetworkReader r(c.bytes);
    c.read(r);
    EXPECT_FALSE(r.ok()) << c.what;
    // Once failed, every later read fails too and yields zero.
    EXPECT_EQ(r.ReadByte(), 0) << c.what;
    EXPECT_FALSE(r.ok()) << c.what;
  }
}

// A compact integer cut anywhere yields zero with the reader failed, in every form that
// reads one, never the part of the value that arrived.
TEST(WireFormat, ACutCompactIntegerReadsAsZero) {
  const std::pair<const char*, Bytes> cuts[] = {
      {"two-byte form, no second byte", {0xF1}},
      {"two-byte form, top lead byte", {0xF8}},
      {"three-byte form, one byte", {0xF9, 0x01}},
      {"three-byte form, none", {0xF9}},
      {"four-byte form, two bytes", {0xFA, 0xF0, 0x08}},
      {"nine-byte form, three bytes", {0xFF, 1, 2, 3}},
  };
  // A new reader for each call, because the first failure would make the following reads yield
  // zero whatever they did.
  for (const auto& [what, bytes] : cuts) {
    NetworkReader u(bytes);
    EXPECT_EQ(u.ReadVarUInt(), 0u) << what;
    EXPECT_FALSE(u.ok()) << what;
    NetworkReader u32(bytes);
    EXPECT_EQ(u32.ReadVarUInt32(), 0u) << what;
    EXPECT_FALSE(u32.ok()) << what;
    NetworkReader i(bytes);
    EXPECT_EQ(i.ReadVarInt(), 0) << what;
    EXPECT_FALSE(i.ok()) << what;
    NetworkReader l(bytes);
    EXPECT_EQ(l.ReadVarLong(), 0) << what;
    EXPECT_FALSE(l.ok()) << what;
    NetworkReader a(bytes);
    // Here the cut shows as a missing value, where the integer reads give zero.
    EXPECT_FALSE(a.ReadArrayCount().has_value()) << what;
    EXPECT_FALSE(a.ok()) << what;
  }
}

TEST(WireFormat, PacketsSplitIntoMessagesOrFail) {
  std::vector<size_t> sizes;
  // Sizes pile up in one vector across calls, so it is compared right after the good packet,
  // before the bad ones can add to it.
  auto collect = [&](std::span<const uint8_t> m) {
    sizes.push_back(m.size());
    return true;
  };
  // Each message follows its own length: 2 covers a and b, 1 covers c.
  Bytes good = {0x02, 'a', 'b', 0x01, 'c'};
  EXPECT_TRUE(ForEachMessage(good, 100, collect));
  EXPECT_EQ(sizes, (std::vector<size_t>{2, 1}));
  EXPECT_FALSE(ForEachMessage(Bytes{0x05, 'a'}, 100, collect));        // length past the end
  EXPECT_FALSE(ForEachMessage(Bytes{0x00}, 100, collect));             // empty message
  EXPECT_FALSE(ForEachMessage(Bytes{0x03, 1, 2, 3}, 2, collect));      // over the size limit
}
