#pragma once
// Profanity and insults in chat lines, in nine languages, through the usual disguises:
// capitals, accents, look-alike digits and symbols, punctuation inside words, stretched
// letters, letters typed one by one and words split in two.
//
// The built-in rules are data of the program ("chat/abuse-rules.txt"); the word file
// "chat-ban-words.txt" beside the game data adds rules and exceptions without a rebuild. Both
// are read once, at the first check in a world, and kept for the world's life.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

class ChatAbuseDetector {
 public:
  enum class Mode : uint8_t { Word = 0, Prefix = 1, Sub = 2 };

  struct Rule {
    std::u32string raw;  // normalised text (letter form for exact-letters rules), reported on a match
    std::string lang;
    std::u32string rc;        // run letters of raw
    std::vector<uint32_t> rn;  // run lengths of raw
    Mode mode = Mode::Word;
    bool exactLetters = false;
    std::u32string sc;         // run letters of the skeleton of raw (empty for exact-letters rules)
    std::vector<uint32_t> sn;  // and their lengths
  };

  struct Phrase {
    std::vector<std::u32string> first;
    std::vector<std::u32string> second;  // an entry beginning with "=" must be the whole word
    std::string lang;
  };

  struct Token {
    std::u32string norm;
    bool dotlessSi = false;
    std::u32string nc;
    std::u32string lc;
    std::vector<uint32_t> nn;
    std::vector<uint32_t> ln;
    bool singleGapBefore = false;  // one white-space character from the word before
    // A word with letters of a script other than Latin: the runs of its skeleton, compared
    // with the rules' skeletons ("аѕѕ" spelt wholly in Cyrillic look-alikes reads as "ass").
    std::u32string sc;
    std::vector<uint32_t> sn;
  };

  // One world's tables. Built by EnsureLoaded; a test or benchmark may load its own.
  struct Tables {
    bool loaded = false;
    std::vector<Rule> rules;  // longest raw first
    std::vector<Phrase> phrases;
    std::unordered_set<std::u32string> exceptions;
    // Rows of the built-in file that were refused ("file:line: why").
    std::vector<std::string> builtinErrors;
    // The whole-word rules a split word is checked against, by the number of letter runs.
    std::vector<std::vector<size_t>> splitWordRules;

    // Reads the built-in rows (text of "chat/abuse-rules.txt", named `fileName` in errors),
    // then the word file when it exists, and sorts the rules.
    void Load(std::string_view builtinText, std::string_view fileName, const std::filesystem::path* wordFile);
    void AddRule(std::u32string_view word, Mode mode, std::string_view lang);
    // "W:", "P:", "S:" switch the mode of the words after them; the text starts in Word mode.
    void AddRuleText(std::string_view lang, std::string_view ruleText);
    void LoadExtraFile(const std::filesystem::path& path);
    bool Detect(std::string_view message, std::string* matched, std::string* lang) const;

   private:
    const Rule* MatchToken(const Token& t) const;
  };

  // A whole-word rule split in two by one separator counts from this many letters.
  static constexpr size_t kSplitWordMinLetters = 4;

  static constexpr std::string_view kBuiltinFile = "chat/abuse-rules.txt";
  static constexpr std::string_view kWordFile = "chat-ban-words.txt";

  // True when the line holds abuse; `matched` and `lang` get the matched text and its
  // language tag (left alone otherwise). Uses the current world's tables, loading them on
  // first use; without a current world nothing matches.
  static bool Detect(std::string_view message, std::string* matched = nullptr, std::string* lang = nullptr);
  static Tables& EnsureLoaded(engine::World& world);

  // Look-alikes replaced, lower case, accents folded, letters only.
  static std::u32string Normalize(std::u32string_view text);
  static std::string Normalize(std::string_view text);
  // The same for text whose compatibility forms are folded already.
  static std::u32string NormalizeFolded(std::u32string_view text);
  // Lower case with the dotted/dotless i kept apart; letters only, nothing folded.
  static std::u32string Letters(std::u32string_view text);
  // The letters of a text's skeleton key (util::SkeletonKey): what both a word and a rule are
  // compared by when the word holds letters of another script.
  static std::u32string SkeletonLetters(std::u32string_view text);

  static void Runs(std::u32string_view text, std::u32string& letters, std::vector<uint32_t>& lengths);
  static std::u32string Collapse(std::u32string_view text);
  static bool RunMatch(std::u32string_view tc, const std::vector<uint32_t>& tn, std::u32string_view rc,
                       const std::vector<uint32_t>& rn, Mode mode);
  static std::vector<Token> Tokenize(std::string_view message);
};

}  // namespace tdw
