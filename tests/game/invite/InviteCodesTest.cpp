// The invite code format: every id with a code comes back from it, typing slips of case,
// separators and look-alike letters are forgiven, every other change is refused, and the codes
// already handed out keep naming the same accounts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/invite/InviteCodes.h"

namespace tdw {
namespace {

TEST(InviteCodes, EveryIdRoundTripsAndTheEndsOfTheRangeAreKept) {
  std::mt19937 rng(20261229);
  std::uniform_int_distribution<int32_t> pick(1, (1 << 30) - 1);
  std::vector<int32_t> ids{1, 2, 3, (1 << 30) - 1};
  for (int i = 0; i < 200000; ++i) ids.push_back(pick(rng));
  for (int32_t id : ids) {
    const std::string code = InviteCodes::Encode(id);
    ASSERT_EQ(code.size(), 7u) << id;
    ASSERT_EQ(code.find_first_not_of(InviteCodes::Alphabet), std::string::npos) << code;
    int32_t back = -1;
    ASSERT_TRUE(InviteCodes::TryDecode(code, back)) << id << " " << code;
    ASSERT_EQ(back, id) << code;
  }
  for (int32_t id : {0, -1, -2147483647 - 1, 1 << 30, 2147483647}) EXPECT_EQ(InviteCodes::Encode(id), "") << id;
  EXPECT_EQ(InviteCodes::Inverse(InviteCodes::Mul) * InviteCodes::Mul, 1u);
}

// Handed-out codes must keep decoding: these pin the scramble constants and weights.
TEST(InviteCodes, TheGoldenCodesHold) {
  struct Golden {
    int32_t id;
    const char* code;
  };
  for (const Golden& g : {Golden{1, "WK3FPVA"}, Golden{2, "68E9G4X"}, Golden{3, "819BKH3"}, Golden{812, "TK0YVJ4"},
                          Golden{12345, "VATQH3C"}, Golden{(1 << 30) - 1, "3CWG95K"}}) {
    EXPECT_EQ(InviteCodes::Encode(g.id), g.code) << g.id;
    int32_t back = 0;
    EXPECT_TRUE(InviteCodes::TryDecode(g.code, back));
    EXPECT_EQ(back, g.id);
  }
}

TEST(InviteCodes, TypingSlipsDecodeAlikeAndEveryOtherChangeIsRefused) {
  // 12345's code is VATQH3C; 1's is WK3FPVA; "AT7JBE4" is a well-formed code whose payload is 0.
  std::string changed = "VATQH3C";
  changed[2] = 'W';
  std::string check = "VATQH3C";
  check[6] = 'D';
  struct Case {
    std::string typed;
    int32_t id;  // 0: refused
  };
  const std::vector<Case> cases{
      {"VATQH3C", 12345},     {"vatqh3c", 12345},       {"  VAT QH3C ", 12345}, {"\tVAT\tQH3C", 12345},
      {"VAT-QH3C", 12345},    {"v_a_t_q_h_3_c", 12345}, {"wk3fpva", 1},         {"68E9G4X", 2},
      {changed, 0},           {check, 0},               {"VATQH3", 0},          {"VATQH3CC", 0},
      {"VATQH3U", 0},         {"UATQH3C", 0},           {"", 0},                {"   ", 0},
      {"AT7JBE4", 0},         {"VATQH3C!", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.typed + "'");
    int32_t id = -1;
    EXPECT_EQ(InviteCodes::TryDecode(c.typed, id), c.id != 0);
    EXPECT_EQ(id, c.id);
  }
  // I and L read as 1, O as 0: a code holding 1 and 0 is typed with the letters.
  int32_t found = 0;
  std::string withDigits;
  for (int32_t id = 1; withDigits.empty(); ++id) {
    const std::string code = InviteCodes::Encode(id);
    if (code.find('1') != std::string::npos && code.find('0') != std::string::npos) {
      withDigits = code;
      found = id;
    }
  }
  for (const char* look : {"I", "L", "i", "l"}) {
    std::string typed = withDigits;
    for (char& c : typed)
      if (c == '1') c = look[0];
      else if (c == '0') c = 'o';
    SCOPED_TRACE(typed);
    int32_t id = 0;
    EXPECT_TRUE(InviteCodes::TryDecode(typed, id));
    EXPECT_EQ(id, found);
  }
  EXPECT_EQ(InviteCodes::Normalize("ab-c d_e\tioL"), "ABCDE101");
  EXPECT_EQ(InviteCodes::Normalize(""), "");
}

TEST(InviteCodes, ConsecutiveIdsShareNoVisiblePattern) {
  const std::string a = InviteCodes::Encode(1), b = InviteCodes::Encode(2), c = InviteCodes::Encode(3);
  int samePlace = 0;
  for (size_t i = 0; i < 7; ++i) samePlace += (a[i] == b[i]) + (b[i] == c[i]) + (a[i] == c[i]);
  EXPECT_LE(samePlace, 2) << a << " " << b << " " << c;
  EXPECT_NE(a.substr(0, 3), b.substr(0, 3));
  EXPECT_NE(b.substr(0, 3), c.substr(0, 3));
  EXPECT_NE(a.substr(3), b.substr(3));
}

}  // namespace
}  // namespace tdw
