// The guild description filter: substrings over the letters run together, whole words, the
// exceptions, the Turkish capital I, the words moved out of the substring list at start; and
// the server world's answer to the guild store's question through the module list.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/chat/ChatProfanityFilter.h"
#include "game/common/GameEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/GuildTextEvents.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

class ProfanityFilter : public ::testing::Test {
 protected:
  ProfanityFilter() { w.EnableLogCapture(true); }
  ChatProfanityFilter& Make(std::vector<std::string> banned, std::vector<std::string> whole,
                            std::vector<std::string> exceptions) {
    engine::World::Scope s(w);
    auto* f = w.CreateObject("filter")->AddComponent<ChatProfanityFilter>();
    f->bannedWords = std::move(banned);
    f->wholeWordOnlyWords = std::move(whole);
    f->falsePositiveExceptions = std::move(exceptions);
    w.Step(0.02);  // the component starts: the sets are built and the instance set
    return *f;
  }
  std::optional<std::string> Check(const ChatProfanityFilter& f, std::string_view text) {
    std::string word;
    if (!f.ContainsBannedWord(text, &word)) return std::nullopt;
    return word;
  }
  engine::World w;
};

TEST_F(ProfanityFilter, SubstringsWholeWordsAndExceptions) {
  auto& f = Make({"abc", "kirli"}, {}, {"abcd"});
  {
    engine::World::Scope s(w);
    EXPECT_EQ(ChatProfanityFilter::Instance(), &f);
  }
  struct Case {
    const char* text;
    const char* word;
  };
  const Case cases[] = {
      {"xx abc", "abc"},   {"a-b-c", "abc"},     {"ab cd", nullptr},  // the exception is the whole text
      {"ab cd e", "abc"},  {"12 34 !? 5", nullptr}, {"   ", nullptr},
      {"KIRLI", nullptr},  // a capital I is the dotless one: 'kırlı'
      {"Kirli", "kirli"},  {"K\xC4\xB0RL\xC4\xB0", "kirli"},  // İ is the dotted one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Check(f, c.text), c.word ? std::optional<std::string>(c.word) : std::nullopt);
  }
  EXPECT_TRUE(f.ContainsBannedWord("xx abc")) << "the matched word is optional";
}

TEST_F(ProfanityFilter, LookAlikeAndCompatibilityFormsAreFolded) {
  auto& f = Make({"kirli"}, {"moron"}, {});
  struct Case {
    const char* text;
    const char* word;
  };
  const Case cases[] = {
      {"you m\xD0\xBEron", "moron"},                                                   // Cyrillic o
      {"\xEF\xBD\x8D\xEF\xBD\x8F\xEF\xBD\x92\xEF\xBD\x8F\xEF\xBD\x8E", "moron"},  // full width
      {"\xF0\x9D\x90\xA6\xF0\x9D\x90\xA8\xF0\x9D\x90\xAB\xF0\x9D\x90\xA8\xF0\x9D\x90\xA7 here", "moron"},  // bold
      {"k\xD1\x96rli", "kirli"},  // Cyrillic i
      {"\xD0\x9C\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB7", nullptr},  // Мороз: a Russian word stays Russian
      {"Temiz bir filo", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Check(f, c.text), c.word ? std::optional<std::string>(c.word) : std::nullopt);
  }
}

// Words spelt wholly in look-alike letters of one other script are compared by their
// skeletons; words of those scripts that merely share letters pass.
TEST_F(ProfanityFilter, SkeletonsCatchOneScriptLookAlikesAndPassInnocentWords) {
  auto& f = Make({"asshole", "gerizekalı"}, {"salak", "ass", "idiot", "sik"}, {});
  struct Case {
    const char* text;
    const char* word;
  };
  const Case cases[] = {
      {"\u0430\u0455\u0455\u04bb\u043e\u04cf\u0435", "asshole"},  // аѕѕһоӏе
      {"\u0455\u0430\u04cf\u0430\u043a", "salak"},                // ѕаӏак
      {"you \u0430\u0455\u0455", "ass"},
      {"\u0456\u0501\u0456\u043et", "idiot"},  // іԁіоt
      // Innocent: Turkish (dotless i stays itself), Russian, Ukrainian, Greek.
      {"S\u0131k s\u0131k gelirim, s\u0131k\u0131nt\u0131 yok", nullptr},
      {"\u0421\u043e\u0440\u043e\u043a \u0430\u0441\u0441\u0438\u0441\u0442\u0435\u043d\u0442\u043e\u0432", nullptr},  // Сорок ассистентов
      {"\u0414\u044f\u043a\u0443\u044e, \u043a\u0430\u043f\u0456\u0442\u0430\u043d\u0435", nullptr},  // Дякую, капітане
      {"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03a3\u03b1\u03bb\u03ac\u03ba\u03b9", nullptr},  // Καλημέρα Σαλάκι
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Check(f, c.text), c.word ? std::optional<std::string>(c.word) : std::nullopt);
  }
}

TEST_F(ProfanityFilter, AWordInBothListsCountsOnlyAsAWholeWord) {
  auto& f = Make({"abc", "def"}, {"ABC"}, {});
  EXPECT_EQ(Check(f, "xxabc"), std::nullopt);
  EXPECT_EQ(Check(f, "xx abc"), "abc");
  EXPECT_EQ(Check(f, "xxdef"), "def");
  const auto& logs = w.CapturedLogs();
  EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                          [](const auto& e) {
                            return e.level == engine::LogLevel::Warning && e.message.find("'abc'") != std::string::npos;
                          }),
            1);
}

TEST(ProfanityFilterForms, NormalizeKeepsLettersAndLowersTheTurkishWay) {
  EXPECT_EQ(ChatProfanityFilter::Normalize("Iİ Şç-1é!"), "\xC4\xB1i\xC5\x9F\xC3\xA7\xC3\xA9");
  EXPECT_EQ(ChatProfanityFilter::ToTurkishLower(U'I'), U'\u0131');
  EXPECT_EQ(ChatProfanityFilter::ToTurkishLower(U'\u0130'), U'i');
  EXPECT_EQ(ChatProfanityFilter::Normalize(""), "");
}

TEST(ProfanityFilterServer, TheServerAnswersTheGuildDescriptionQuestion) {
  test::PlayerWorld pw;
  engine::World& w = pw.world();
  engine::World::Scope s(w);
  pw.Step();
  ASSERT_NE(ChatProfanityFilter::Instance(), nullptr) << "the module list places the filter with its lists";
  struct Case {
    const char* text;
    const char* word;
  };
  const Case cases[] = {
      {"Denizlerin en iyi loncası", nullptr},
      {"Sikke toplarız", nullptr},
      {"Biz o.r.o.s.p.u değiliz", "orospu"},
      {"Salak olan gelmesin", "salak"},
      {"Salaklar", nullptr},  // a whole word only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bool banned = false;
    std::string word;
    GameEvent<GuildDescriptionCheckAsked>::Raise(w, {c.text, &banned, &word});
    EXPECT_EQ(banned, c.word != nullptr);
    if (c.word) {
      EXPECT_EQ(word, c.word);
    }
  }
  // The refusal's text, in both languages.
  std::vector<std::string> problems;
  const auto db = LocalizationDatabase::Load(w, problems);
  ASSERT_TRUE(db);
  auto it = std::find_if(db->entries.begin(), db->entries.end(),
                         [](const auto& e) { return e.key == "GUILD_DESC_BANNED_WORD"; });
  ASSERT_NE(it, db->entries.end());
  EXPECT_EQ(it->turkish, "Açıklamada uygunsuz kelime var.");
  EXPECT_FALSE(it->english.empty());
}

}  // namespace
}  // namespace tdw
