// What the invite window computes: the tier rows' pitch, height and button for any number of
// tiers, the progress fill, the shared address and share links, and the grouped numbers.
#include <gtest/gtest.h>

#include <string>

#include "engine/World.h"
#include "game/panels/invite/InvitePanelUI.h"

namespace tdw {
namespace {

using P = InvitePanelUI;

TEST(InvitePanel, TierRowsShrinkPastFiveTiersAndStopAtEight) {
  struct Case {
    int tiers, rows;
    float pitch, height, button;
  };
  // Up to five tiers keep the fixed pitch of 56. Past that, 250 is divided by the row count: 8
  // rows give 31.25, less 4 for the height and less 14 for the button. 12 tiers still give 8 rows.
  const Case cases[] = {
      {0, 0, 56, 50, 30},       {1, 1, 56, 50, 30},         {5, 5, 56, 50, 30},
      {6, 6, 250.0f / 6, 250.0f / 6 - 4, 250.0f / 6 - 14},  {8, 8, 31.25f, 27.25f, 17.25f},
      {12, 8, 31.25f, 27.25f, 17.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tiers);
    const P::RowLayout r = P::Rows(c.tiers);
    EXPECT_EQ(r.rows, c.rows);
    EXPECT_FLOAT_EQ(r.pitch, c.pitch);
    EXPECT_FLOAT_EQ(r.height, c.height);
    EXPECT_FLOAT_EQ(r.button, c.button);
  }
}

TEST(InvitePanel, TheProgressFillAndTheNumbers) {
  // The share is held within 0 to 1, so 7 of 5 gives 1 and -1 of 8 gives 0.
  EXPECT_FLOAT_EQ(P::Fill(7, 5), 1);
  EXPECT_FLOAT_EQ(P::Fill(0, 0), 0);
  EXPECT_FLOAT_EQ(P::Fill(1, 0), 1) << "a goal below 1 counts as 1";
  EXPECT_FLOAT_EQ(P::Fill(2, 8), 0.25f);
  EXPECT_FLOAT_EQ(P::Fill(-1, 8), 0);
  // 999 is the largest value without a point, and a minus sign stays outside the grouping.
  for (auto [n, text] : {std::pair<int64_t, const char*>{0, "0"}, {999, "999"}, {12500, "12.500"}, {1234567, "1.234.567"},
                         {-4200, "-4.200"}})
    EXPECT_EQ(P::Num(n), text) << n;
}

TEST(InvitePanel, TheSharedAddressAndTheShareLinks) {
  EXPECT_EQ(P::SharedAddress("https://game.example/", std::string_view("WK3FPVA")), "https://game.example/?ref=WK3FPVA");
  // An address that already has a query takes the code after &, not a second question mark.
  EXPECT_EQ(P::SharedAddress("https://game.example/?lang=tr", std::string_view("WK3FPVA")),
            "https://game.example/?lang=tr&ref=WK3FPVA");
  EXPECT_EQ(P::SharedAddress("https://game.example/", std::nullopt), "https://game.example/");
  // Escaping goes by UTF-8 byte, so ç becomes two escapes, while ~._- pass unchanged.
  EXPECT_EQ(P::UriEscape("a b&c=ç/?~._-"), "a%20b%26c%3D%C3%A7%2F%3F~._-");

  engine::World plain;
  EXPECT_EQ(P::MessagingLink(plain, "Hi & bye"), "https://wa.me/?text=Hi%20%26%20bye");
  EXPECT_EQ(P::SocialLink(plain, "https://g.example/?ref=X"),
            "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fg.example%2F%3Fref%3DX");
  engine::WorldOptions o;
  // One host ends in a slash and the other does not; both links must still have exactly one before
  // the path.
  o.args = engine::CommandLine({"-inviteMessagingHost", "https://chat.example/", "-inviteSocialHost", "http://social.example"});
  engine::World configured(o);
  EXPECT_EQ(P::MessagingLink(configured, "x"), "https://chat.example/?text=x");
  EXPECT_EQ(P::SocialLink(configured, "y"), "http://social.example/sharer/sharer.php?u=y");
}

}  // namespace
}  // namespace tdw
