#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/World.h"
#include "game/player/PlayerNameRules.h"
#include "support/TempDir.h"

using tdw::PlayerNameRules;

namespace {

// A world whose data folder may hold a charset resource.
struct NameWorld {
  explicit NameWorld(std::optional<std::string> charset = std::nullopt) {
    if (charset) tdw::test::WriteText(dir / "PlayerNameCharset.txt", *charset);
    tdw::engine::WorldOptions o;
    o.dataPath = dir.path();
    o.persistentDataPath = dir / "save";
    world = std::make_unique<tdw::engine::World>(o);
    scope = std::make_unique<tdw::engine::World::Scope>(*world);
  }
  tdw::test::TempDir dir;
  std::unique_ptr<tdw::engine::World> world;
  std::unique_ptr<tdw::engine::World::Scope> scope;
};

struct NameCase {
  const char* input;
  const char* expected;  // nullptr: refused
};

}  // namespace

TEST(PlayerNameRules, NormalizeAcceptsAndRefusesNamesOfSeveralScripts) {
  NameWorld w;  // no charset resource: every code point below U+10000 renders
  const NameCase cases[] = {
      {"  Ab  ", nullptr},                       // two code points after trimming
      {"Abc", "Abc"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},  // cut to 16
      {"a  b   c", "a b c"},
      {"123", "123"},
      {"---", nullptr},                          // no letter or digit
      {"Re\xCC\x81mi", "R\xC3\xA9mi"},                     // e + accent composed to é
      {"e\xCC\x81\xCC\x82x", nullptr},                      // a mark left over after composing
      {"Ami\xCD\x8Fral", nullptr},                           // U+034F, invisible
      {"\xD0\xB8\xCC\x86\xD0\xB0\xD0\xBA", "\xD0\xB9\xD0\xB0\xD0\xBA"},  // и + breve composed to й
      {"ab\xC2\xA0" "cd", nullptr},              // no-break space
      {"ab\tcd", nullptr},
      {"ab|cd", nullptr},
      {"ab`cd", nullptr},
      {"Cap [mod]", nullptr},
      {"[ADMIN]x", nullptr},
      {"[mOd]x", nullptr},
      {"x] y", nullptr},
      {"[Admn] x", nullptr},
      {"[Crew]x", "[Crew]x"},
      {"Şahin Çelik", "Şahin Çelik"},           // Turkish
      {"Ξένια", "Ξένια"},                        // Greek
      {"Корабль", "Корабль"},                    // Cyrillic
      {"海賊王", "海賊王"},                        // CJK
      {"قرصان", "قرصان"},                        // Arabic
      {"Cap\xEF\xB8\x8Ftain", nullptr},         // variation selector: drawn as nothing
      {"Cap\xE2\x81\xA0tain", nullptr},         // word joiner
      {"   \t ", nullptr},
      {"", nullptr},
      {"ab\xFF" "cd", nullptr},                  // not UTF-8
      {"ab\xED\xA0\x80" "cd", nullptr},          // encoded lone high surrogate
      {"ab\x01" "cd", nullptr},                  // control character
      {"ab\xE2\x80\x8B" "cd", nullptr},          // zero-width space (format)
      {"Sea $ Dog!", "Sea $ Dog!"},              // symbols and punctuation
      {"\xF0\x9F\x8F\xB4\xE2\x80\x8D\xE2\x98\xA0", nullptr},  // emoji + ZWJ (format)
      {"ABCDEFGHIJKLMNO  Z", "ABCDEFGHIJKLMNO"},  // cut then trimmed at the end
  };
  for (const auto& c : cases) {
    auto got = PlayerNameRules::Normalize(c.input);
    if (c.expected) {
      ASSERT_TRUE(got.has_value()) << c.input;
      EXPECT_EQ(*got, c.expected) << c.input;
    } else {
      EXPECT_FALSE(got.has_value()) << c.input << " -> " << got.value_or("");
    }
  }
}

TEST(PlayerNameRules, VeryLongInputIsCutQuickly) {
  NameWorld w;
  std::string huge = "Ab" + std::string(200000, ' ') + "cd" + std::string(100000, 'x');
  EXPECT_EQ(PlayerNameRules::Normalize(huge).value_or(""), "Ab cdxxxxxxxxxxx");
}

TEST(PlayerNameRules, EmojiAboveBmpNeedsACharsetRange) {
  const std::string pirate = "Cap\xF0\x9F\x8F\xB4";  // U+1F3F4
  {
    NameWorld w;
    EXPECT_FALSE(PlayerNameRules::IsAllowed(pirate));
    EXPECT_TRUE(PlayerNameRules::IsRenderable(0x4E00));
  }
  {
    NameWorld w("# latin and one emoji block\n0020-007E\nnot a line\n00C0-024F\n  1F300 - 1F5FF  \n");
    EXPECT_TRUE(PlayerNameRules::IsAllowed(pirate));
    EXPECT_TRUE(PlayerNameRules::IsAllowed("Ölçü"));
    EXPECT_FALSE(PlayerNameRules::IsAllowed("Корабль"));  // Cyrillic is not listed
    EXPECT_FALSE(PlayerNameRules::IsRenderable(0x4E00));
    // A reset re-reads the resource.
    tdw::test::WriteText(w.dir / "PlayerNameCharset.txt", "0041-007A\n0400-04FF\n");
    EXPECT_FALSE(PlayerNameRules::IsAllowed("Корабль"));
    PlayerNameRules::ResetCharsetCache();
    EXPECT_TRUE(PlayerNameRules::IsAllowed("Корабль"));
  }
}

TEST(PlayerNameRules, CharsetParsingAndLookup) {
  auto r = PlayerNameRules::ParseCharset("0041-005A\r\n# c\n\n0061\nzz-10\n00C0-00FF\n1-2-3\n");
  ASSERT_EQ(r.rangeStarts.size(), 3u);
  EXPECT_TRUE(PlayerNameRules::IsRenderableIn(r, 'A'));
  EXPECT_TRUE(PlayerNameRules::IsRenderableIn(r, 'Z'));
  EXPECT_FALSE(PlayerNameRules::IsRenderableIn(r, '['));
  EXPECT_TRUE(PlayerNameRules::IsRenderableIn(r, 'a'));
  EXPECT_FALSE(PlayerNameRules::IsRenderableIn(r, 'b'));
  EXPECT_TRUE(PlayerNameRules::IsRenderableIn(r, 0xFF));
  EXPECT_FALSE(PlayerNameRules::IsRenderableIn(r, 0x20));
}

TEST(PlayerNameRules, CodePointHelpersNeverSplitACharacter) {
  const std::string s = "a\xF0\x9F\x8F\xB4" "b\xC3\xA7";  // a, U+1F3F4 (2 UTF-16 units), b, ç
  EXPECT_EQ(PlayerNameRules::CodePointCount(s), 4);
  EXPECT_EQ(PlayerNameRules::CodePointCount(""), 0);
  EXPECT_EQ(PlayerNameRules::CodePointCount("a\xFF" "b"), 3);  // a bad byte counts once
  EXPECT_EQ(PlayerNameRules::SafeTruncate(s, 0), "");

  EXPECT_EQ(PlayerNameRules::TruncateCodePoints(s, 2), "a\xF0\x9F\x8F\xB4");
  EXPECT_EQ(PlayerNameRules::TruncateCodePoints(s, 10), s);
  EXPECT_EQ(PlayerNameRules::TruncateCodePoints(s, 0), "");
  EXPECT_EQ(PlayerNameRules::TruncateCodePoints("", 3), "");

  EXPECT_EQ(PlayerNameRules::SafeTruncate(s, 1), "a");
  EXPECT_EQ(PlayerNameRules::SafeTruncate(s, 2), "a");  // the cut would fall inside the pair
  EXPECT_EQ(PlayerNameRules::SafeTruncate(s, 3), "a\xF0\x9F\x8F\xB4");
  EXPECT_EQ(PlayerNameRules::SafeTruncate(s, 5), s);
  EXPECT_EQ(PlayerNameRules::SafeTruncate(s, 50), s);
}
