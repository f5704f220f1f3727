// A guild's name, tag, description, friend and enemy tags, and the search.
#include <gtest/gtest.h>

#include "game/common/GameEvent.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildTextEvents.h"
#include "GuildWorld.h"

using namespace tdw;
using test::GuildWorld;

TEST(GuildProfile, DescriptionCleaning) {
  using G = GuildManagerOnline;
  // 199 letters, a blank and 50 more letters. The cut at 200 leaves the blank at the end and only
  // then does the trim remove it, giving 199; trimming before the cut would leave the blank in.
  const std::string spaced250 = std::string(199, 'x') + " " + std::string(50, 'y');
  struct Case {
    const char* what;
    std::string in, out;
  };
  // Five line breaks are kept and later ones are dropped, which joins their lines: 6, 7 and 8
  // become "678". In the case with leading empty lines, three of the five are spent before the A,
  // so C and D run together although the trim then removes those three. The literals are split
  // after \x1D because a following "c" would be read as part of the hex number.
  const Case cases[] = {
      {"blank", "  \n ", ""},
      {"eight lines become six", "1\n2\n3\n4\n5\n6\n7\n8", "1\n2\n3\n4\n5\n678"},
      {"CR LF and CR become LF", "a\r\nb\rc", "a\nb\nc"},
      {"leading empty lines count before the trim", "\n\n\nA\nB\nC\nD", "A\nB\nCD"},
      {"a tab and other controls disappear", "a\tb\x1D" "c\x1E", "abc"},
      {"direction and zero-width characters disappear", "a\xE2\x80\xAE" "b\xE2\x80\x8B" "c\xE2\x81\xA6", "abc"},
      {"250 characters keep their first 200, less the blank that ends them", spaced250, std::string(199, 'x')},
      {"white space trimmed at both ends", "  sea  \n", "sea"},
  };
  for (const auto& c : cases) EXPECT_EQ(G::CleanGuildDescription(c.in), c.out) << c.what;
  // A stored description stays on one line, with \x1D in place of the line break. Cleaning removes
  // that character from typed text, so decoding cannot turn a typed one into a break.
  EXPECT_EQ(G::EncodeDescriptionLine("a\nb"), "a\x1D" "b");
  EXPECT_EQ(G::DecodeDescriptionLine("a\x1D" "b"), "a\nb");
  // Blanks go before the cut to 20; the other way round, the two leading ones would cost two
  // letters.
  EXPECT_EQ(G::CleanGuildName("  " + std::string(25, 'n') + " "), std::string(20, 'n'));
  EXPECT_EQ(G::CleanGuildTag(" ab "), "AB");
  EXPECT_EQ(G::CleanGuildTag("Abcd"), "ABC");
  // A right-to-left override would show "BH" as "HB": the tag keeps only what it shows.
  EXPECT_EQ(G::CleanGuildTag("\xE2\x80\xAE" "bh"), "BH");
  EXPECT_EQ(G::CleanGuildTag("\xE2\x81\xA7" "h\xE2\x80\x8D" "b"), "HB");
  // Names lose hidden characters as tags do, but keep their upper and lower case.
  EXPECT_EQ(G::CleanGuildName("\xE2\x80\xAE" "robraH\x1B"), "robraH");
}

TEST(GuildProfile, RenameRetagDescriptionAndItsWordCheck) {
  GuildWorld t;
  auto& s = t.store();
  GuildData* g = t.Found(1, "Harbor", "HB", "Ann");
  t.Found(10, "Reef", "RF", "Dan");
  t.Join(g, 2, "Bo");
  std::string e;
  // Renaming: leader only, three characters, the same name in other case is allowed and logged.
  EXPECT_FALSE(s.ServerChangeName(2, "Other", e));
  EXPECT_EQ(e, "Sadece lider değiştirebilir.");
  EXPECT_FALSE(s.ServerChangeName(1, " ab ", e));
  EXPECT_EQ(e, "Filo adı en az 3 karakter.");
  EXPECT_FALSE(s.ServerChangeName(1, "REEF", e));
  EXPECT_EQ(e, "Bu filo adı kullanımda.");
  const size_t logs = g->logs.size();
  EXPECT_TRUE(s.ServerChangeName(1, "Harbor", e));
  EXPECT_EQ(g->logs.size(), logs) << "the same name changes nothing";
  // The check for a taken name ignores case, as "REEF" showed, so it has to leave out the guild
  // that is being renamed.
  EXPECT_TRUE(s.ServerChangeName(1, "HARBOR", e)) << e;
  EXPECT_EQ(g->guildName, "HARBOR");
  EXPECT_EQ(g->logs.front().action, "Filo adı değişti: Harbor → HARBOR");
  // Retagging: leader only, two characters, no other guild's tag; the own tag again is fine.
  EXPECT_FALSE(s.ServerChangeTag(1, "x", e));
  EXPECT_EQ(e, "Tag en az 2 karakter.");
  EXPECT_FALSE(s.ServerChangeTag(1, "rf", e));
  EXPECT_EQ(e, "Bu tag kullanımda.");
  EXPECT_FALSE(s.ServerChangeTag(1, "\xE2\x80\xAE" "RF", e)) << "a hidden character makes no new tag";
  EXPECT_EQ(e, "Bu tag kullanımda.");
  // Cleans to "HB", the tag the guild already has.
  EXPECT_TRUE(s.ServerChangeTag(1, "hb", e)) << e;
  EXPECT_TRUE(s.ServerChangeTag(1, "arx", e)) << e;
  EXPECT_EQ(g->guildTag, "ARX");
  EXPECT_EQ(t.prefs().GetString(GuildWorld::Key(g->guildId, "Tag")), "ARX");

  // The description: officers and the leader; equal after cleaning succeeds without a line.
  EXPECT_FALSE(s.ServerChangeDescription(3, "x", e));
  EXPECT_EQ(e, "Filo yok.");
  EXPECT_FALSE(s.ServerChangeDescription(2, "x", e));
  EXPECT_EQ(e, "Sadece lider ve yardımcılar değiştirebilir.");
  ASSERT_TRUE(s.ServerChangeDescription(1, "We sail", e)) << e;
  // Counted after the first change, so the repeat with blanks and a tab around the same text must
  // add no line.
  const size_t afterFirst = g->logs.size();
  EXPECT_TRUE(s.ServerChangeDescription(1, "  We sail\t", e));
  EXPECT_EQ(g->logs.size(), afterFirst);
  // With no word filter listening every text passes; a filter that finds a word refuses it.
  ASSERT_TRUE(s.ServerChangeDescription(1, "darn reef", e)) << e;
  std::string asked;
  // The listener answers through the pointers in the event, so it has to write them before the
  // call that asked goes on. It copies the text to keep it for the check after the call.
  GameEvent<GuildDescriptionCheckAsked>::Subscribe(t.w.world(), [&](const GuildDescriptionCheckAsked& q) {
    asked = std::string(q.text);
    if (asked.find("darn") != std::string::npos) {
      *q.banned = true;
      *q.matched = "darn";
    }
  });
  // Cleaning drops the tab and joins the two parts, so the filter finds "darn" inside "darnit".
  EXPECT_FALSE(s.ServerChangeDescription(1, "darn\tit", e));
  EXPECT_EQ(e, "Açıklamada uygunsuz kelime var.");
  EXPECT_EQ(asked, "darnit") << "the filter sees the cleaned text";
  EXPECT_EQ(g->description, "darn reef");
  // The same listener is still subscribed; it leaves the answer alone and the text passes.
  EXPECT_TRUE(s.ServerChangeDescription(1, "calm seas", e)) << e;
  EXPECT_EQ(g->description, "calm seas");
}

TEST(GuildProfile, RelationsMoveBetweenTheListsAndTheSearchFindsNamesAndTags) {
  GuildWorld t;
  auto& s = t.store();
  GuildData* g = t.Found(1, "Harbor", "HB", "Ann");
  // This guild has "ar" only in its tag, not in its name, so the search below can find it by tag
  // alone.
  t.Found(10, "Seafolk", "ARX", "Dan");
  t.Found(20, "Reef", "RF", "Eve");
  t.Join(g, 2, "Bo");
  std::string e;
  EXPECT_FALSE(s.ServerSetRelation(2, "ABC", true, e));
  EXPECT_EQ(e, "Yetki yok.");
  EXPECT_FALSE(s.ServerSetRelation(9, "ABC", true, e));
  EXPECT_EQ(e, "Filo yok.");
  EXPECT_FALSE(s.ServerSetRelation(1, "  ", true, e));
  EXPECT_EQ(e, "Tag boş.");
  // No guild here has the tag ABC, so a relation does not need an existing guild. It starts among
  // the enemies to give the friend call below something to move.
  ASSERT_TRUE(s.ServerSetRelation(1, "ABC", false, e));
  ASSERT_TRUE(s.ServerSetRelation(1, "hb", false, e)) << "the own tag is accepted";
  // The tag is cleaned to "ABC" before the lists are compared, so it leaves the enemies and HB
  // stays there alone.
  ASSERT_TRUE(s.ServerSetRelation(1, " abc ", true, e));
  EXPECT_EQ(g->friendTags, std::vector<std::string>{"ABC"});
  EXPECT_EQ(g->enemyTags, std::vector<std::string>{"HB"});
  EXPECT_EQ(t.prefs().GetString(GuildWorld::Key(g->guildId, "Friends")), "ABC");
  ASSERT_TRUE(s.ServerRemoveRelation(1, "abc", e));
  ASSERT_TRUE(s.ServerRemoveRelation(1, "none", e)) << "a tag on neither list";
  EXPECT_TRUE(g->friendTags.empty());
  EXPECT_EQ(t.prefs().GetString(GuildWorld::Key(g->guildId, "Enemies")), "HB");

  // Joins the results in the order they come back, so the comparisons check order and member
  // counts as well as names.
  auto names = [&](const char* keyword) {
    std::string out;
    for (const auto& r : s.ServerSearchGuildsSimple(keyword))
      out += (out.empty() ? "" : ",") + r.guildName + "/" + std::to_string(r.memberCount);
    return out;
  };
  // "Harbor" matches by name and "Seafolk" by its tag ARX, so case does not matter; "Reef" with RF
  // has neither. A keyword of blanks lists the three guilds, and one without a match gives an
  // empty result.
  EXPECT_EQ(names("ar"), "Harbor/2,Seafolk/1");
  EXPECT_EQ(names("   "), "Harbor/2,Seafolk/1,Reef/1");
  EXPECT_EQ(names("zz"), "");
}
