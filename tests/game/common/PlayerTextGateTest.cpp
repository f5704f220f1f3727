// The text gate of player text: what a chat line keeps and loses, what makes a name refused,
// and ordinary text of every shipped language passing unchanged.
#include <gtest/gtest.h>

#include <string>

#include "game/common/PlayerTextGate.h"

namespace tdw {
namespace {

// The results feed each other: a chat line is cleaned with CleanLine, while a name is judged by
// HasHidden, so the two must agree about what counts as hidden.
TEST(PlayerTextGate, ControlAndHiddenCharactersAreRemovedFromALine) {
  struct Case {
    const char* name;
    std::string in;
    std::string line;  // what a chat line keeps
  };
  // Some literals are split ("a\x7F" "b") because a hex escape takes in following hex digits, and
  // b, C and f are such digits. The NUL case passes its length, 5, as the text would otherwise end
  // at the NUL.
  const Case cases[] = {
      {"ESC", "hi\x1B[2Jall", "hi[2Jall"},
      {"BEL", "ding\x07", "ding"},
      {"BS", "abc\x08\x08x", "abcx"},
      {"DEL", "a\x7F" "b", "ab"},
      {"NUL and tab", std::string("a\0b\tc", 5), "abc"},
      {"C1 (CSI)", "a\xC2\x9B" "b", "ab"},
      {"line separator", "a\xE2\x80\xA8" "b", "ab"},
      {"right-to-left override", "\xE2\x80\xAE" "CBA", "CBA"},
      {"left-to-right embedding and pop", "\xE2\x80\xAA" "x" "\xE2\x80\xAC", "x"},
      {"isolates", "\xE2\x81\xA6" "x" "\xE2\x81\xA9", "x"},
      {"right-to-left mark", "a\xE2\x80\x8F" "b", "ab"},
      {"zero-width space", "mo\xE2\x80\x8Bron", "moron"},
      {"word joiner", "mo\xE2\x81\xA0ron", "moron"},
      {"byte-order mark", "\xEF\xBB\xBFhello", "hello"},
      {"soft hyphen", "mo\xC2\xADron", "moron"},
      {"tag characters", "a\xF3\xA0\x80\x81" "b", "ab"},
      {"joiner between Latin letters", "mo\xE2\x80\x8Dron", "moron"},
      {"non-joiner between Latin letters", "mo\xE2\x80\x8Cron", "moron"},
      // Part of the spelling: Persian "mi-khaham" with its non-joiner, a family emoji.
      {"Persian non-joiner", "\xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xAE\xD9\x88\xD8\xA7\xD9\x87\xD9\x85",
       "\xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xAE\xD9\x88\xD8\xA7\xD9\x87\xD9\x85"},
      {"emoji joiner", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"},
      {"joiner at the end", "\xF0\x9F\x91\xA8\xE2\x80\x8D", "\xF0\x9F\x91\xA8"},
      {"invalid UTF-8", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlayerTextGate::CleanLine(c.in), c.line);
    // Whatever CleanLine changes, HasHidden must report. The stray 0xFF byte falls under this too,
    // since it turns into U+FFFD.
    EXPECT_TRUE(PlayerTextGate::HasHidden(c.in) || c.in == c.line) << "a name with it is refused";
    // Cleaning has to finish in one pass. For the Persian and family emoji cases, which come back
    // unchanged, this also demands that HasHidden accepts their joiners.
    EXPECT_FALSE(PlayerTextGate::HasHidden(PlayerTextGate::CleanLine(c.in)));
  }
}

TEST(PlayerTextGate, DescriptionsKeepTheirLineBreaks) {
  // CR LF counts as one break and a lone CR also becomes LF, so three breaks come out as three.
  EXPECT_EQ(PlayerTextGate::CleanMultiline("one\r\ntwo\rthree\n\x1B" "four\xE2\x80\xAE"), "one\ntwo\nthree\nfour");
  // The break goes without a space in its place, which joins the words.
  EXPECT_EQ(PlayerTextGate::CleanLine("one\ntwo"), "onetwo");
}

TEST(PlayerTextGate, OrdinaryTextOfEveryShippedLanguagePassesUnchanged) {
  // The last line adds symbols and a thumb with a skin tone, two code points without a joiner.
  const char* lines[] = {
      "Bu akşam amiral gemisiyle limana gidiyoruz, İstanbul'a ılık rüzgârla.",
      "I got some new cannons, see you at the harbour!",
      "Obrigado pela ajuda, amigo! O navio está no porto.",
      "Mañana juego con mis amigos, ¿vienes?",
      "Wir segeln morgen früh mit der ganzen Flotte los. Straße!",
      "Il futuro della flotta è nelle nostre mani.",
      "Il fut un grand capitaine, et nous partons demain matin — ça va ?",
      "Mulțumesc pentru ajutor, căpitane! Știi unde e insula?",
      "Спасибо за помощь, капитан! Мой корабль стоит в порту.",
      "Kaptan 42 · [ABC] ★ ♥ 🙂 👍🏽",
  };
  for (const char* line : lines) {
    EXPECT_EQ(PlayerTextGate::CleanLine(line), line);
    EXPECT_FALSE(PlayerTextGate::HasHidden(line)) << line;
  }
}

}  // namespace
}  // namespace tdw
