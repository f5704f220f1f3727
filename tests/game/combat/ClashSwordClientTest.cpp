// The sword state and notices as a client takes them: a state whose arrays differ in length or
// hold more than ten swords is refused and the last good one kept; the notices' texts.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/combat/ClashSword.h"
#include "game/maps/MapRulesOnline.h"

namespace tdw {
namespace {

// Builds sword state messages with chosen array lengths and hands them to ClashSword's client side
// in a World without graphics or a server. IsValidState judges a message, OnState takes it or
// leaves the last one standing, and ClientState shows the outcome. Notices go separately through
// NoticeText, which forms the text from kind, name and map.
ClashSwordStateMsg State(size_t n, size_t names, bool active = true) {
  ClashSwordStateMsg m;
  m.active = active;
  m.holderNetIds = std::vector<uint32_t>(n, 0);
  // The only array with a length of its own, so that names different from n gives an uneven state.
  m.holderNames = std::vector<OptString>(names, std::string());
  m.maps = std::vector<int32_t>(n, 5);
  m.layers = std::vector<int32_t>(n, 1);
  m.positions = std::vector<engine::Vec3>(n, engine::Vec3{1, 2, 0});
  return m;
}

TEST(ClashSwordClient, StatesWithUnevenOrTooLongArraysAreRefused) {
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope s(w);
  struct Case {
    size_t n, names;
    bool valid;
  };
  // Ten is the last length accepted: 11 fails although its arrays agree, and with two swords both
  // one name too few and one too many fail.
  const Case cases[] = {{0, 0, true}, {2, 2, true}, {10, 10, true}, {11, 11, false}, {2, 1, false}, {2, 3, false}};
  for (const Case& c : cases) EXPECT_EQ(ClashSword::IsValidState(State(c.n, c.names)), c.valid) << c.n << "/" << c.names;
  ClashSwordStateMsg missing = State(2, 2);
  missing.positions.reset();
  EXPECT_FALSE(ClashSword::IsValidState(missing)) << "a missing array counts as empty";

  EXPECT_FALSE(ClashSword::ClientState().active);
  ClashSword::OnState(State(2, 2));
  ASSERT_TRUE(ClashSword::ClientState().maps);
  EXPECT_EQ(ClashSword::ClientState().maps->size(), 2u);
  // The uneven message also says inactive, so an active flag that stays true shows that nothing at
  // all was taken from it.
  ClashSword::OnState(State(3, 2, false));
  EXPECT_TRUE(ClashSword::ClientState().active) << "the refused state changes nothing";
  EXPECT_EQ(ClashSword::ClientState().maps->size(), 2u);
  ClashSword::OnState(State(0, 0, false));
  EXPECT_FALSE(ClashSword::ClientState().active);
}

TEST(ClashSwordClient, NoticeTexts) {
  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope s(w);
  const std::string map = MapRulesOnline::DisplayCode(6, 1);
  struct Case {
    uint8_t kind;
    const char* name;
    int mapNumber;
    std::string text;
  };
  // Without a map number the drop notice ends after its first sentence, and an unknown kind gives
  // an empty text.
  const Case cases[] = {
      {3, "Mira", 6, "Mira kılıcı düşürdü! Kılıç " + map + " haritasına düştü."},
      {3, "Mira", 0, "Mira kılıcı düşürdü!"},
      {2, "Mira", 6, "Mira Clash Kılıcı'nı aldı!"},
      {1, "", 6, "Clash Kılıcı " + map + " haritasında belirdi!"},
      {4, "Mira", 6, ""},
  };
  for (const Case& c : cases) {
    ClashSwordNoticeMsg m;
    m.kind = c.kind;
    m.name = std::string(c.name);
    m.map = c.mapNumber;
    m.layer = 1;
    EXPECT_EQ(ClashSword::NoticeText(m), c.text) << int(c.kind);
  }
}

}  // namespace
}  // namespace tdw
