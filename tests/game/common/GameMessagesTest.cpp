// The game's own wire types: byte-level edge cases, a round trip of every type, and
// truncated input rejected without a crash.
#include <gtest/gtest.h>

#include "game/common/GameMessages.h"

namespace tdw {
namespace {

// Encodes one value with a fresh writer and copies the bytes out, so tests can compare them or cut
// them short.
template <class T> std::vector<uint8_t> Bytes(const T& v) {
  net::NetworkWriter w;
  net::Write(w, v);
  auto d = w.data();
  return {d.begin(), d.end()};
}
// Succeeds only when the reader reports no error and every byte was used. Leftover bytes therefore
// count as a failure, which catches a Read that takes fewer bytes than its Write produced.
template <class T> std::optional<T> Decode(const std::vector<uint8_t>& b) {
  net::NetworkReader r(b);
  T v{};
  net::Read(r, v);
  if (!r.ok() || r.remaining() != 0) return std::nullopt;
  return v;
}
using B = std::vector<uint8_t>;

TEST(GameMessages, ByteLevelEdgeCases) {
  // Signed values are zigzag coded first: 0, -1, 1 become 0, 1, 2. So 120 becomes 240, the last
  // value that fits one byte, and 121 becomes 242, which needs two.
  EXPECT_EQ(Bytes(int32_t{0}), (B{0x00}));
  EXPECT_EQ(Bytes(int32_t{-1}), (B{0x01}));
  EXPECT_EQ(Bytes(int32_t{1}), (B{0x02}));
  EXPECT_EQ(Bytes(int32_t{120}), (B{0xF0}));
  EXPECT_EQ(Bytes(int32_t{121}), (B{0xF1, 0x02}));
  EXPECT_EQ(Bytes(uint32_t{240}), (B{0xF0}));
  // Above 240 the rest is split over the first byte and a second: 2287 - 240 = 2047 = 0x7FF gives
  // F1 + 7 = F8, then FF. From 2288 on, F9 is followed by v - 2288 in two bytes, high byte first,
  // up to 67823. From 67824 = 0x0108F0, FA is followed by the plain value in three bytes, low byte
  // first.
  EXPECT_EQ(Bytes(uint32_t{241}), (B{0xF1, 0x01}));
  EXPECT_EQ(Bytes(uint32_t{2287}), (B{0xF8, 0xFF}));
  EXPECT_EQ(Bytes(uint32_t{2288}), (B{0xF9, 0x00, 0x00}));
  EXPECT_EQ(Bytes(uint32_t{67823}), (B{0xF9, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(uint32_t{67824}), (B{0xFA, 0xF0, 0x08, 0x01}));
  // The header is the count plus one, which leaves 0 free for an absent array.
  EXPECT_EQ(Bytes(OptArray<int32_t>{std::vector<int32_t>{}}), (B{0x01}));
  EXPECT_EQ(Bytes(OptArray<int32_t>{}), (B{0x00}));
  // A string is a presence byte and then its length, and an absent one still writes a zero length.
  EXPECT_EQ(Bytes(OptString{""}), (B{0x01, 0x00}));
  EXPECT_EQ(Bytes(OptString{}), (B{0x00, 0x00}));

  GroupStateMsg alone;
  // emplace() makes each array present but empty, so it writes 01; left alone it would write 00.
  alone.ids.emplace();
  alone.names.emplace();
  alone.online.emplace();
  alone.maps.emplace();
  EXPECT_EQ(Bytes(alone), (B{0x00, 0x01, 0x01, 0x01, 0x01}));

  EXPECT_EQ(Bytes(std::shared_ptr<GlitterLootEntry>{}), (B{0x00}));
  // Two layers: the optional tells whether decoding worked, and the pointer inside it is the
  // decoded null.
  auto none = Decode<std::shared_ptr<GlitterLootEntry>>(B{0x00});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, nullptr);

  ClashSwordNoticeMsg spawned{1, std::nullopt, 3, 1};
  // The absent name takes the two zero bytes, and the last two fields are zigzag coded, 3 as 06
  // and 1 as 02.
  EXPECT_EQ(Bytes(spawned), (B{0x01, 0x00, 0x00, 0x06, 0x02}));
  auto back = Decode<ClashSwordNoticeMsg>(Bytes(spawned));
  ASSERT_TRUE(back.has_value());
  EXPECT_FALSE(back->name.has_value()) << "a null name stays null";

  GuildTowerSlotSnapshot empty;
  // 28 fields even without a tower: 9 ints, 3 strings... counted byte by byte.
  EXPECT_EQ(Bytes(empty).size(), 1u + 1 + 1 + 1 + 1 + 1 + 2 + 1 + 4 + 1 + 8 + 1 + 1 + 1 + 2 + 1 + 1 + 4 + 1 + 1 + 1 +
                                     1 + 1 + 1 + 1 + 1 + 1 + 1);
}

// Compares encoded bytes and not the values, so the message types need no equality operator.
template <class T> void RoundTrip(const T& v) {
  auto b = Bytes(v);
  auto back = Decode<T>(b);
  ASSERT_TRUE(back.has_value()) << typeid(T).name();
  EXPECT_EQ(Bytes(*back), b) << typeid(T).name();
  // Every shorter prefix is rejected without a crash.
  for (size_t n = 0; n < b.size(); ++n) {
    // n starts at 0, so empty input is tried as well, and stops one byte short of the full
    // message.
    B cut(b.begin(), b.begin() + static_cast<long>(n));
    EXPECT_FALSE(Decode<T>(cut).has_value()) << typeid(T).name() << " cut at " << n;
  }
}

TEST(GameMessages, EveryTypeRoundTripsAndTruncatedInputIsRejected) {
  RoundTrip(AnnouncementMsg{"Başlık", "Sunucu 5 dakika sonra yeniden başlıyor"});
  // 70000 is above 67823, so it takes the four-byte form inside an array.
  RoundTrip(ClashSwordStateMsg{true, std::vector<uint32_t>{0, 70000}, std::vector<OptString>{"", "Ayşe"},
                               std::vector<int32_t>{0, 12}, std::vector<int32_t>{0, -1},
                               std::vector<engine::Vec3>{{0, 0, 0}, {1.5f, -2, 0}}});
  RoundTrip(ClashSwordNoticeMsg{3, "Mert", 0, 0});
  RoundTrip(CombatFxMessage{1, {1, 2, 3}, 4000, {-1, -2, 0}, "ammo_fire", 0.75f, 7, 2, 12});
  RoundTrip(WarBoardKillMsg{"A", std::nullopt});
  RoundTrip(GroupRequestMsg{5, "Kaptan"});
  RoundTrip(GroupStateMsg{9, std::vector<int32_t>{9, 10}, std::vector<OptString>{"a", "b"},
                          std::vector<bool>{true, false}, std::vector<OptString>{"3-1", ""}});
  RoundTrip(GroupInviteMsg{-5, "x"});
  RoundTrip(GroupNoticeMsg{"GROUP_FULL", "a", std::nullopt, true});
  RoundTrip(GroupPositionsMsg{std::vector<int32_t>{1}, std::vector<engine::Vec3>{{4, 5, 0}}});
  RoundTrip(AuctionSlot{"item_a", 1'000'000'000'000, "bidder", 33, "winner"});
  GuildTowerSlotSnapshot t;
  t.hasTower = true;
  t.availableTiers = {1, 2};
  t.availableNames = {"I", "II"};
  t.buildFinishTime = 1.8e9;
  t.selectedPearlCost = -3;
  t.underAttack = true;
  RoundTrip(t);
  RoundTrip(std::vector<GuildSearchResult>{{1, "Deniz", "DNZ", 12}});
  RoundTrip(std::vector<GuildMemberSnapshot>{{4, "Üye", 30, GuildRank::Leader, true}});
  RoundTrip(std::vector<GuildLogSnapshot>{{"2026-12-27", "m", "joined"}});
  RoundTrip(std::vector<OwnedIslandInfo>{{1, 2, 3, 4, "TAG", 2, 1, 3, {0}, {2}, {50}, 1'800'000'000}});
  // The non-null side of the pointer encoding, whose null side is checked byte by byte above.
  RoundTrip(std::make_shared<GlitterLootEntry>(GlitterLootEntry{GlitterRewardType::KrakenQueue, 1, 5, 10, "it"}));
  RoundTrip(std::vector<RankingEntry>{{1, 42, "Captain", 123456789012}});
  RoundTrip(RankingType::GiftBox);
  RoundTrip(MonsterExtraRewardKind::Ammo);
  RoundTrip(std::vector<engine::Vec2>{{1, 2}});
  RoundTrip(std::vector<int64_t>{-1, 1LL << 40});
  RoundTrip(std::vector<float>{0.5f});
}

TEST(GameMessages, OversizedArrayCountsAreRejected) {
  // 16,777,217 elements (header 16,777,218): over the limit, rejected before any allocation.
  EXPECT_FALSE(Decode<OptArray<int32_t>>(B{0xFB, 0x02, 0x00, 0x00, 0x01}).has_value());
  // The same limit inside a message: the header is 0x7FFFFFFF, low byte first, a count of
  // 2,147,483,646.
  EXPECT_FALSE(Decode<GroupPositionsMsg>(B{0xFB, 0xFF, 0xFF, 0xFF, 0x7F}).has_value());
}

}  // namespace
}  // namespace tdw
