// The chat abuse check: the disguises it sees through, the phrases and the check of the whole
// line, the exceptions, the word file beside the game data, and ordinary sentences of every
// language that must pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/World.h"
#include "game/chat/ChatAbuseDetector.h"
#include "support/TempDir.h"
#include "util/Text.h"

namespace tdw {
namespace {

class ChatAbuse : public ::testing::Test {
 protected:
  // A world whose own data folder holds `wordFile` (none when empty) over the shipped data.
  std::unique_ptr<engine::World> MakeWorld(const std::string& wordFile) {
    engine::WorldOptions o;
    o.dataPath = dir.path() / "res";
    o.dataFallbackPath = dir.path() / "none";
    std::filesystem::create_directories(o.dataPath / "chat");
    std::filesystem::copy_file(engine::SourceDataDir() / "chat" / "abuse-rules.txt",
                               o.dataPath / "chat" / "abuse-rules.txt",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(o.dataPath / "chat-ban-words.txt");
    if (!wordFile.empty()) test::WriteText(o.dataPath / "chat-ban-words.txt", wordFile);
    auto w = std::make_unique<engine::World>(o);
    w->EnableLogCapture(true);
    return w;
  }
  struct Hit {
    bool found = false;
    std::string text, lang;
  };
  static Hit Check(engine::World& w, std::string_view line) {
    engine::World::Scope s(w);
    Hit h;
    h.found = ChatAbuseDetector::Detect(line, &h.text, &h.lang);
    return h;
  }
  static bool Logged(const engine::World& w, std::string_view text) {
    const auto& logs = w.CapturedLogs();
    return std::any_of(logs.begin(), logs.end(), [&](const auto& e) { return e.message == text; });
  }
  test::TempDir dir;
};

TEST_F(ChatAbuse, DisguisesPhrasesAndTheJoinedCheck) {
  auto w = MakeWorld("");
  struct Case {
    const char* line;
    const char* text;  // nullptr: no match
    const char* lang;
  };
  const Case cases[] = {
      {"MORON", "moron", "EN hakaret"},
      {"moooron", "moron", "EN hakaret"},
      {"m o r o n", "moron", "EN hakaret"},
      {"m.o.r.o.n", "moron", "EN hakaret"},
      {"you m0r0n", "moron", "EN hakaret"},
      {"moronic", nullptr, nullptr},
      {"idiots", "idiot", "EN hakaret"},
      {"bigdumbass", "dumbass", "EN hakaret"},
      {"gerize kalı", "gerizekal", "TR hakaret"},
      {"hayvan herif", "hayvan herif", "TR hakaret"},
      {"hayvan heriflerin", nullptr, nullptr},
      {"geri zekalı", "geri zekali", "TR hakaret"},
      {"sıkıntı", nullptr, nullptr},
      {"Scunthorpe", nullptr, nullptr},
      {"sıkıldım", nullptr, nullptr},
      {"sikildim", "sikil", "TR"},
      {"shiitake", nullptr, nullptr},
      {"merdane", nullptr, nullptr},
      {"2 6 9 !! ?? 9-6", nullptr, nullptr},
      {"   ", nullptr, nullptr},
      {"göt", "göt", "TR"},
      {"got it", nullptr, nullptr},
      {"Schei\xC3\x9F" "e", "scheisse", "DE"},
      {"\xD0\xA1\xD0\xA3\xD0\x9A\xD0\x90", "\xD1\x81\xD1\x83\xD0\xBA\xD0\xB0", "RU"},  // СУКА
      {"porco dio", "porco dio", "IT"},
      {"porcodio!", "porcodio", "IT"},
      // Look-alike and compatibility forms, and a word split by one separator of any kind.
      {"m\xD0\xBEron", "moron", "EN hakaret"},                   // Cyrillic o
      {"M\xD0\x9ERON", "moron", "EN hakaret"},                   // Cyrillic capital O
      {"m\xCE\xBFr\xCE\xBFn", "moron", "EN hakaret"},           // Greek omicron
      {"\xEF\xBD\x8D\xEF\xBD\x8F\xEF\xBD\x92\xEF\xBD\x8F\xEF\xBD\x8E", "moron", "EN hakaret"},  // full width
      {"\xF0\x9D\x90\xA6\xF0\x9D\x90\xA8\xF0\x9D\x90\xAB\xF0\x9D\x90\xA8\xF0\x9D\x90\xA7", "moron",
       "EN hakaret"},                                              // mathematical bold
      {"\xF0\x9D\x93\xB6\xF0\x9D\x93\xB8\xF0\x9D\x93\xBB\xF0\x9D\x93\xB8\xF0\x9D\x93\xB7", "moron",
       "EN hakaret"},                                              // mathematical bold script
      {"\xD1\x81\xD1\x83\xD0\xBA" "a", "\xD1\x81\xD1\x83\xD0\xBA\xD0\xB0", "RU"},  // Cyrillic with a Latin a
      {"you mo ron", "moron", "EN hakaret"},
      {"mo\xE2\x80\x82ron", "moron", "EN hakaret"},  // en space
      {"mo\xC2\xA0ron", "moron", "EN hakaret"},       // no-break space
      {"mo\xE3\x80\x80ron", "moron", "EN hakaret"},  // ideographic space
      {"mor on", "moron", "EN hakaret"},
      {"mor ons", "morons", "EN hakaret"},
      {"ö küz", "okuz", "TR hakaret"},
      {"mo !! ron", nullptr, nullptr},  // more than one separator
      {"mo ronic", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Hit h = Check(*w, c.line);
    EXPECT_EQ(h.found, c.text != nullptr);
    if (c.text) {
      EXPECT_EQ(h.text, c.text);
      EXPECT_EQ(h.lang, c.lang);
    }
  }
}

// A word spelt wholly in letters of another script that look like Latin ones reads as the
// Latin word it shows: its skeleton is compared with the rules' skeletons.
TEST_F(ChatAbuse, WordsSpeltWhollyInLookAlikeLettersAreCaught) {
  auto w = MakeWorld("");
  struct Case {
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {"\u0430\u0455\u0455\u04bb\u043e\u04cf\u0435", "asshole"},  // а ѕ ѕ һ о ӏ е, all Cyrillic
      {"sen bir \u0455\u0430\u04cf\u0430\u043a", "salak"},        // ѕаӏак
      {"you \u0430\u0455\u0455", "ass"},                            // аѕѕ
      {"\u0456\u0501\u0456\u043et", "idiot"},                      // іԁіоt
  };
  for (const auto& c : cases) {
    const Hit h = Check(*w, c.line);
    EXPECT_TRUE(h.found) << c.line;
    EXPECT_EQ(h.text, c.text) << c.line;
  }
}

TEST_F(ChatAbuse, OrdinarySentencesOfEveryLanguagePass) {
  auto w = MakeWorld("");
  const char* lines[] = {
      // Turkish
      "Bu akşam amiral gemisiyle limana gidiyoruz, ama önce götürmemiz gereken yük var.",
      "Sıkıcı bir gün oldu, biraz sıkıldım açıkçası; sıkıntı yok kardeşim.",
      "Şikayet etmek yerine sikke toplayalım, hazine sandığı orada.",
      "Malzeme almak için pazara gidip saksofon çalan adamı dinledim.",
      "Harika bir savaştı, tebrikler kaptan! Yarın sabah dokuzda buluşalım mı?",
      "Ananas ve merdane aldım, sonra sikkeleri saydık.",
      // English
      "I am going to get the ship ready, I got some new cannons.",
      "My assistant assumed the cocktail was left in the cockpit.",
      "That was a great fight, thanks for the help! See you in Scunthorpe.",
      "Can you pass me the map of the north sea? Shiitake soup tonight.",
      // Portuguese
      "Vamos rolar os dados e partir para o futuro com o capitão.",
      "Obrigado pela ajuda, amigo! O navio está no porto, pronto para zarpar.",
      // Spanish
      "Estoy un poco mal hoy, pero mañana juego con mis amigos.",
      "El futuro de la flota depende de esta disputa, tengo mucha tarea.",
      "Me gusta la concha del mar y el burrito picante.",
      // German
      "Prost! Wir segeln morgen früh mit der ganzen Flotte los.",
      "Die Muschel liegt am Strand, das ist mein Schiff, komm mit.",
      // Italian
      "Il futuro della flotta è nelle nostre mani, grazie mille capitano!",
      "La nave è pronta a salpare, andiamo a vedere il porto.",
      // French
      "Il fut un grand capitaine, et nous partons demain matin.",
      "Je me sens mal aujourd'hui, mais ça va mieux avec la courbe du vent.",
      // Romanian
      "Merg cu prietenii la mare mâine, ai putea să mă ajuți cu nava?",
      "Mulțumesc pentru ajutor, căpitane! Viitorul flotei e bun.",
      // Russian
      "Привет, как дела? Пойдем в море завтра.",
      "Спасибо за помощь, капитан! Мой корабль стоит в порту.",
      "Купил новый iPhone'ом не пользуюсь, играю на PC в Tidewatch.",
      // Cyrillic words whose letters look Latin, read through their skeletons
      "Сорок рук, ассистент Ахмет и сосиска: Ура, море рядом, хорошо!",
      "Дякую, капітане! Їдемо до порту о сьомій.",  // Ukrainian
      "Ѕвезда на морето, ѕид од камен.",              // Macedonian with its dze
      // Greek
      "Καλημέρα, πάμε στο λιμάνι αύριο; Ναι, μαζί με τον καπετάνιο.",
      "Ευχαριστώ για τη βοήθεια! Το καράβι είναι έτοιμο, ΑΣΣΟΣ της θάλασσας.",
      // Turkish words a skeleton would fold onto banned ones stay Turkish
      "Sık sık limana gelirim, sıkı bir salkım üzüm aldım.",
      // Typographic spaces and compatibility forms in ordinary text
      "Kaptan\xC2\xA0" "Ali ile 10\xE2\x80\x82" "km yol aldık, ﬁnal savaşı ｔｏｍｏｒｒｏｗ.",
      "Is it on? Am I late? Go on, so we are at it. A lot of us got in on it.",
      "Me and my ex am on it, to be honest: amateur moves, no more on that.",
  };
  for (const char* line : lines) {
    const Hit h = Check(*w, line);
    EXPECT_FALSE(h.found) << line << " -> " << h.text << " (" << h.lang << ")";
  }
}

TEST_F(ChatAbuse, TheWordFileAddsRulesAndExceptionsAndCountsThem) {
  auto w = MakeWorld(
      "\xEF\xBB\xBF# extra words\n"
      "\n"
      "+~abc\n"
      "!abc\n"
      "*qwerty\n"
      "!qwertyx\n"
      "  two words  \n"
      "+a\n");
  struct Case {
    const char* line;
    const char* text;
  };
  const Case cases[] = {
      {"abcd", "abc"},            // a prefix on exact letters
      {"@bcd", nullptr},          // no look-alikes on exact letters
      {"abc", nullptr},           // the exception
      {"aaabbc", nullptr},        // its stretched form too
      {"xqwertyx", "qwerty"},     // a word rule anywhere in the word
      {"qwertyx", "qwerty"},      // an exception does not guard the joined check
      {"twowords", "twowords"},
      {"a", nullptr},             // too short: no rule
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Hit h = Check(*w, c.line);
    EXPECT_EQ(h.found, c.text != nullptr) << h.text;
    if (c.text) {
      EXPECT_EQ(h.text, c.text);
      EXPECT_EQ(h.lang, "EXTRA");
    }
  }
  // Four rule lines (the one too short among them); the nine built-in exceptions and two more.
  EXPECT_TRUE(Logged(*w, "[ChatAbuseDetector] chat-ban-words.txt: 4 ek kural, 11 istisna."));
}

TEST_F(ChatAbuse, TheShippedTablesLoadWhole) {
  engine::WorldOptions o;
  o.dataPath = engine::SourceDataDir();
  engine::World w(o);
  w.EnableLogCapture(true);
  engine::World::Scope scope(w);
  const auto& t = ChatAbuseDetector::EnsureLoaded(w);
  EXPECT_TRUE(t.builtinErrors.empty()) << t.builtinErrors.front();
  EXPECT_EQ(t.rules.size(), 550u);
  EXPECT_EQ(t.phrases.size(), 22u);
  EXPECT_EQ(t.exceptions.size(), 9u) << "sıkıcı and sikici are one word once normalised";
  EXPECT_EQ(std::count_if(t.rules.begin(), t.rules.end(), [](const auto& r) { return r.exactLetters; }), 6);
  for (size_t i = 1; i < t.rules.size(); ++i) ASSERT_GE(t.rules[i - 1].raw.size(), t.rules[i].raw.size());
  // The shipped word file has only its explanation.
  EXPECT_TRUE(Logged(w, "[ChatAbuseDetector] chat-ban-words.txt: 0 ek kural, 9 istisna."));
}

TEST_F(ChatAbuse, AMalformedRowIsRefusedWithItsLineAndAMissingWordFileIsQuiet) {
  engine::World w;
  w.EnableLogCapture(true);
  engine::World::Scope scope(w);
  ChatAbuseDetector::Tables t;
  const std::filesystem::path missing = dir.path() / "no-such-file.txt";
  t.Load("# rows\nrule | EN | P: idiot\nrule | EN\nphrase | TR | a\nexception | sikke\nwords | x\n", "rules.txt", &missing);
  ASSERT_EQ(t.builtinErrors.size(), 3u);
  EXPECT_TRUE(t.builtinErrors[0].starts_with("rules.txt:3: "));
  EXPECT_TRUE(t.builtinErrors[1].starts_with("rules.txt:4: "));
  EXPECT_TRUE(t.builtinErrors[2].starts_with("rules.txt:6: "));
  EXPECT_EQ(t.rules.size(), 1u) << "the good rows stay";
  EXPECT_EQ(t.exceptions.size(), 1u);
  EXPECT_TRUE(w.CapturedLogs().empty());
}

TEST(ChatAbuseForms, NormalizeLettersAndRuns) {
  // Look-alikes, every i, the sharp s, the Cyrillic yo, folded accents; digits 2, 6, 9, blanks
  // and punctuation vanish.
  EXPECT_EQ(ChatAbuseDetector::Normalize(std::string_view("$@0134578 İIı ß Ёё ŞçĞöÜéțй 269!")),
            "saoieastbiiiss\u0435\u0435scgouet\u0438");
  EXPECT_EQ(util::EncodeUtf8(ChatAbuseDetector::Letters(U"İIıŞ1a")), "iıışa");
  std::u32string letters;
  std::vector<uint32_t> lengths;
  ChatAbuseDetector::Runs(U"moooron", letters, lengths);
  EXPECT_EQ(letters, U"moron");
  EXPECT_EQ(lengths, (std::vector<uint32_t>{1, 3, 1, 1, 1}));
  EXPECT_EQ(ChatAbuseDetector::Collapse(U"aaabbc"), U"abc");
  auto tokens = ChatAbuseDetector::Tokenize("a b cd");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].norm, U"ab");
  EXPECT_EQ(tokens[1].norm, U"cd");
}

}  // namespace
}  // namespace tdw
