/*
 * Finds abusive words in a chat line by reducing line and rules to letters only and comparing them
 * as runs of equal letters. A world's tables are filled at the first check: rows become rules,
 * phrases and exceptions, the rules are sorted, then indexed for split words. A message is folded,
 * cut at white space into tokens, and tried token by token, then as neighbouring pairs against the
 * phrases, then joined as a whole, then as pairs joined across a single gap. The first hit ends
 * the search, so the order of stages and rules decides what is reported.
 */
#include "game/chat/ChatAbuseDetector.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw {
namespace {

// Look-alikes become letters first, because the ASCII branch below drops whatever is not a letter:
// "m0r0n!" gives "moron".
void AppendNormalized(char32_t c, std::u32string& out) {
  switch (c) {
    case U'$': c = U's'; break;
    case U'@': c = U'a'; break;
    case U'0': c = U'o'; break;
    case U'1': c = U'i'; break;
    case U'3': c = U'e'; break;
    case U'4': c = U'a'; break;
    case U'5': c = U's'; break;
    case U'7': c = U't'; break;
    case U'8': c = U'b'; break;
    // All spellings of i meet in one letter here, so a rule matches with or without the Turkish
    // dot. AppendLetter keeps them apart for the rules that need it.
    case U'I':
    case U'\u0130':
    case U'\u0131': c = U'i'; break;
    case U'\u0401':
    case U'\u0451': c = U'\u0435'; break;
    // One letter becomes two, so both are appended here and the single-letter path below is
    // skipped.
    case U'\u00DF': out += U"ss"; return;
    default: break;
  }
  c = util::ToLowerInvariant(c);
  if (c < 0x80) {
    if (util::IsAsciiLetter(c)) out.push_back(c);
    return;
  }
  // An accented letter splits into its base and its marks, and the marks are dropped: é comes
  // apart into e and an acute accent, leaving e.
  for (char32_t d : util::CanonicalDecomposition(c)) {
    if (util::GetUnicodeCategory(d) == util::UnicodeCategory::NonSpacingMark) continue;
    if (util::IsLetter(d)) out.push_back(d);
  }
}

void AppendLetter(char32_t c, std::u32string& out) {
  if (c == U'I') c = U'\u0131';
  else if (c == U'\u0130') c = U'i';
  else c = util::ToLowerInvariant(c);
  if (util::IsLetter(c)) out.push_back(c);
}

bool StartsWith(std::u32string_view s, std::u32string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Parts of the text between white space, empty parts dropped.
std::vector<std::u32string_view> SplitWhite(std::u32string_view s) {
  std::vector<std::u32string_view> parts;
  size_t start = 0;
  // Runs one step past the last character so that a part touching the end is closed too. The parts
  // are views into s, which must outlive them.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || util::IsWhiteSpace(s[i])) {
      if (i > start) parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::vector<std::u32string> NormList(std::string_view words) {
  std::vector<std::u32string> out;
  const std::u32string all = util::DecodeUtf8(words);
  for (std::u32string_view w : SplitWhite(all)) {
    // The "=" mark comes off before normalising, which would drop it as a non-letter, and goes
    // back on afterwards: "=Foo" is stored as "=foo".
    const bool whole = w.front() == U'=';
    if (whole) w.remove_prefix(1);
    std::u32string n = ChatAbuseDetector::Normalize(w);
    // An empty entry must not get in: used as a prefix it would match every word.
    if (n.empty()) continue;
    if (whole) n.insert(n.begin(), U'=');
    out.push_back(std::move(n));
  }
  return out;
}

// Keeps the runs of both forms, so that matching against many rules does not recompute them. The
// skeleton runs stay empty here; Tokenize fills them where they are needed.
ChatAbuseDetector::Token MakeToken(std::u32string norm, std::u32string_view letters, bool dotlessSi) {
  ChatAbuseDetector::Token t;
  t.norm = std::move(norm);
  t.dotlessSi = dotlessSi;
  ChatAbuseDetector::Runs(t.norm, t.nc, t.nn);
  ChatAbuseDetector::Runs(letters, t.lc, t.ln);
  return t;
}

bool SecondMatches(const ChatAbuseDetector::Phrase& p, std::u32string_view norm) {
  for (const auto& s : p.second) {
    if (!s.empty() && s.front() == U'=') {
      if (norm == std::u32string_view(s).substr(1)) return true;
    } else if (StartsWith(norm, s)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// ---- forms ------------------------------------------------------------------------------------

std::u32string ChatAbuseDetector::Normalize(std::u32string_view text) { return NormalizeFolded(util::FoldCompatibility(text)); }

std::u32string ChatAbuseDetector::NormalizeFolded(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendNormalized(c, out);
  return out;
}

std::string ChatAbuseDetector::Normalize(std::string_view text) {
  return util::EncodeUtf8(Normalize(util::DecodeUtf8(text)));
}

std::u32string ChatAbuseDetector::Letters(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendLetter(c, out);
  return out;
}

std::u32string ChatAbuseDetector::SkeletonLetters(std::u32string_view text) {
  std::u32string out;
  for (char32_t c : util::SkeletonKey(text))
    if (util::IsLetter(c)) out.push_back(c);
  return out;
}

// Splits a text into its letters without repeats and how often each repeats in a row: "heello"
// gives "helo" with lengths 1, 2, 2, 1.
void ChatAbuseDetector::Runs(std::u32string_view text, std::u32string& letters, std::vector<uint32_t>& lengths) {
  letters.clear();
  lengths.clear();
  for (char32_t c : text) {
    if (!letters.empty() && letters.back() == c) {
      ++lengths.back();
    } else {
      letters.push_back(c);
      lengths.push_back(1);
    }
  }
}

std::u32string ChatAbuseDetector::Collapse(std::u32string_view text) {
  std::u32string out;
  for (char32_t c : text)
    if (out.empty() || out.back() != c) out.push_back(c);
  return out;
}

// Each run of the text must have the rule's letter and be at least as long as the rule's run. So
// "mooorron" matches the rule "moron", while "as" does not match "ass". Word needs equal run
// counts, Prefix tries only the start, Sub tries each start that leaves enough runs.
bool ChatAbuseDetector::RunMatch(std::u32string_view tc, const std::vector<uint32_t>& tn, std::u32string_view rc,
                                 const std::vector<uint32_t>& rn, Mode mode) {
  // The size check also keeps the unsigned subtraction for lastStart from wrapping round.
  if (rc.empty() || rc.size() > tc.size()) return false;
  if (mode == Mode::Word && rc.size() != tc.size()) return false;
  const size_t lastStart = mode == Mode::Sub ? tc.size() - rc.size() : 0;
  for (size_t i = 0; i <= lastStart; ++i) {
    bool all = true;
    for (size_t j = 0; j < rc.size(); ++j) {
      if (tc[i + j] != rc[j] || tn[i + j] < rn[j]) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

std::vector<ChatAbuseDetector::Token> ChatAbuseDetector::Tokenize(std::string_view message) {
  std::vector<Token> words;
  // Full-width, mathematical and look-alike letters of other scripts read as what they show.
  const std::u32string all = util::FoldForMatching(util::DecodeUtf8(message));
  std::u32string pendingNorm, pendingLetters;
  bool pendingSingleGap = false;
  // Turns the single letters gathered so far into one token. The strings are cleared because a
  // moved-from string has an unspecified value and pendingNorm is used again.
  auto flush = [&] {
    if (pendingNorm.empty()) return;
    words.push_back(MakeToken(std::move(pendingNorm), pendingLetters, false));
    words.back().singleGapBefore = pendingSingleGap;
    pendingNorm.clear();
    pendingLetters.clear();
  };
  const char32_t* lastEnd = nullptr;  // where the previous part with letters ended
  for (std::u32string_view part : SplitWhite(all)) {
    std::u32string norm = NormalizeFolded(part);
    // A part without letters, such as a lone dash, touches neither lastEnd nor the gathered
    // letters, so "m - o - r" still becomes one word.
    if (norm.empty()) continue;
    // One white-space character between this part and the last one that had letters.
    const bool singleGap = lastEnd && part.data() - lastEnd == 1;
    // The distance can be measured by pointers because the parts are views into the one string
    // `all`. In "mo - ron" it is 3, so "ron" has no single gap before it.
    lastEnd = part.data() + part.size();
    const std::u32string letters = Letters(part);
    // A letter standing alone waits for its neighbours: "m o r o n" becomes the one token "moron".
    // The gap flag is taken at the first letter, where the gathered word begins.
    if (norm.size() == 1) {
      if (pendingNorm.empty()) pendingSingleGap = singleGap;
      pendingNorm += norm;
      pendingLetters += letters;
      continue;
    }
    // The gathered letters stand before this part, so they must be added first; the pair checks in
    // Detect rely on message order.
    flush();
    bool dotlessSi = false;
    char32_t prev = 0;
    for (char32_t c : part) {
      const char32_t lower = util::ToLowerInvariant(c);
      if (prev == U's' && lower == U'\u0131') dotlessSi = true;
      prev = lower;
    }
    words.push_back(MakeToken(std::move(norm), letters, dotlessSi));
    words.back().singleGapBefore = singleGap;
    // Only a part with a non-Latin letter gets skeleton runs; an empty sc makes MatchToken skip
    // its second pass.
    if (util::HasNonLatinLetter(part)) Runs(SkeletonLetters(part), words.back().sc, words.back().sn);
  }
  flush();
  return words;
}

// ---- tables -----------------------------------------------------------------------------------

void ChatAbuseDetector::Tables::AddRule(std::u32string_view word, Mode mode, std::string_view lang) {
  Rule r;
  // A leading "~" asks for the exact-letters form, which is compared with the token's lc and ln
  // instead of nc and nn.
  if (!word.empty() && word.front() == U'~') {
    r.exactLetters = true;
    r.raw = Letters(word.substr(1));
  } else {
    r.raw = Normalize(word);
  }
  // A single letter would hit ordinary text too easily, above all in Sub mode, so such a rule is
  // dropped, as is one with no letters left.
  if (r.raw.size() < 2) return;
  r.lang = std::string(lang);
  r.mode = mode;
  Runs(r.raw, r.rc, r.rn);
  if (!r.exactLetters) Runs(SkeletonLetters(r.raw), r.sc, r.sn);
  rules.push_back(std::move(r));
}

void ChatAbuseDetector::Tables::AddRuleText(std::string_view lang, std::string_view ruleText) {
  const std::u32string all = util::DecodeUtf8(ruleText);
  Mode mode = Mode::Word;
  for (std::u32string_view w : SplitWhite(all)) {
    // A marker counts only when it stands alone: "P: foo S: bar" gives foo as Prefix and bar as
    // Sub, while "P:foo" is read as a word.
    if (w == U"W:") mode = Mode::Word;
    else if (w == U"P:") mode = Mode::Prefix;
    else if (w == U"S:") mode = Mode::Sub;
    else AddRule(w, mode, lang);
  }
}

void ChatAbuseDetector::Tables::LoadExtraFile(const std::filesystem::path& path) {
  std::error_code ec;
  // The word file is optional, so its absence is not logged.
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Warning("[ChatAbuseDetector] chat-ban-words.txt okunamadı: {}", std::strerror(errno));
    return;
  }
  int ruleLines = 0;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    std::string_view raw = line;
    // Left in place, the byte-order mark would hide a sign such as "#" or "!" at the start of the
    // first line.
    if (first && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
    first = false;
    const std::u32string t = util::DecodeUtf8(util::Trim(raw));
    if (t.empty() || t.front() == U'#') continue;
    if (t.front() == U'!') {
      std::u32string n = Normalize(std::u32string_view(t).substr(1));
      if (!n.empty()) exceptions.insert(std::move(n));
      continue;
    }
    ++ruleLines;
    // The sign is cut off before AddRule, which still honours a "~" after it. The whole line makes
    // one rule, and blanks inside it vanish when it is reduced to letters.
    if (t.front() == U'+') AddRule(std::u32string_view(t).substr(1), Mode::Prefix, "EXTRA");
    else if (t.front() == U'*') AddRule(std::u32string_view(t).substr(1), Mode::Sub, "EXTRA");
    else AddRule(t, Mode::Word, "EXTRA");
  }
  // Reaching the end of the file does not set bad(), a read error does. Rules read up to that
  // point stay in force.
  if (in.bad()) {
    engine::Log::Warning("[ChatAbuseDetector] chat-ban-words.txt okunamadı: {}", std::strerror(errno));
    return;
  }
  engine::Log::Info("[ChatAbuseDetector] chat-ban-words.txt: {} ek kural, {} istisna.", ruleLines, exceptions.size());
}

// Starts from empty tables, so it may be called again. A malformed row is noted in builtinErrors
// and skipped without stopping the load. The last steps depend on their order: the word file adds
// rules, sorting moves them, and only then can splitWordRules hold their indexes.
void ChatAbuseDetector::Tables::Load(std::string_view builtinText, std::string_view fileName,
                                     const std::filesystem::path* wordFile) {
  rules.clear();
  phrases.clear();
  exceptions.clear();
  builtinErrors.clear();
  std::vector<std::string> exceptionRows;
  int lineNo = 0;
  for (const std::string& line : util::Split(builtinText, '\n')) {
    ++lineNo;
    const std::string t = util::Trim(line);
    if (t.empty() || t.front() == '#') continue;
    std::vector<std::string> f = util::Split(t, '|');
    for (auto& x : f) x = util::Trim(x);
    auto refuse = [&](std::string_view why) {
      builtinErrors.push_back(std::string(fileName) + ":" + std::to_string(lineNo) + ": " + std::string(why));
    };
    if (f[0] == "rule") {
      if (f.size() != 3 || f[1].empty() || f[2].empty()) {
        refuse("a rule row is: rule | tag | words");
        continue;
      }
      AddRuleText(f[1], f[2]);
    } else if (f[0] == "phrase") {
      if (f.size() != 4 || f[1].empty() || f[2].empty() || f[3].empty()) {
        refuse("a phrase row is: phrase | tag | first words | second words");
        continue;
      }
      phrases.push_back(Phrase{NormList(f[2]), NormList(f[3]), f[1]});
    } else if (f[0] == "exception") {
      if (f.size() != 2 || f[1].empty()) {
        refuse("an exception row is: exception | word");
        continue;
      }
      exceptionRows.push_back(f[1]);
    } else {
      refuse("unknown row kind '" + f[0] + "'");
    }
  }
  for (const auto& e : exceptionRows) {
    std::u32string n = Normalize(util::DecodeUtf8(e));
    if (!n.empty()) exceptions.insert(std::move(n));
  }
  if (wordFile) LoadExtraFile(*wordFile);
  // Longer rules are tried and reported before shorter ones. The stable sort keeps rules of equal
  // length in reading order, built-in ones ahead of the word file's.
  std::stable_sort(rules.begin(), rules.end(), [](const Rule& a, const Rule& b) { return a.raw.size() > b.raw.size(); });
  splitWordRules.clear();
  for (size_t i = 0; i < rules.size(); ++i) {
    const Rule& r = rules[i];
    if (r.mode != Mode::Word || r.exactLetters || r.raw.size() < kSplitWordMinLetters) continue;
    // The outer index is the number of runs: "moron" has five, so the list grows to at least six
    // buckets and the rule's index goes into bucket 5.
    if (splitWordRules.size() <= r.rc.size()) splitWordRules.resize(r.rc.size() + 1);
    splitWordRules[r.rc.size()].push_back(i);
  }
  loaded = true;
}

// Returns the first rule that hits, as a pointer into `rules`, or null. Exceptions come before any
// rule, so an excepted word cannot be hit in this stage.
const ChatAbuseDetector::Rule* ChatAbuseDetector::Tables::MatchToken(const Token& t) const {
  // The collapsed form lets an exception without double letters cover its stretched spellings too:
  // "caaat" collapses to "cat".
  if (exceptions.contains(t.norm) || exceptions.contains(Collapse(t.norm))) return nullptr;
  for (const Rule& r : rules) {
    // The normalised form cannot tell "sık" from "sik", so the flag set by Tokenize keeps the word
    // with the dotless letter from hitting Turkish rules that begin with "sik".
    if (t.dotlessSi && r.lang.starts_with("TR") && StartsWith(r.raw, U"sik")) continue;
    const bool hit = r.exactLetters ? RunMatch(t.lc, t.ln, r.rc, r.rn, r.mode) : RunMatch(t.nc, t.nn, r.rc, r.rn, r.mode);
    if (hit) return &r;
  }
  if (t.sc.empty()) return nullptr;
  // Spelt in look-alike letters of another script: the skeletons decide.
  for (const Rule& r : rules)
    if (!r.exactLetters && !r.sc.empty() && RunMatch(t.sc, t.sn, r.sc, r.sn, r.mode)) return &r;
  return nullptr;
}

bool ChatAbuseDetector::Tables::Detect(std::string_view message, std::string* matched, std::string* lang) const {
  if (util::IsNullOrWhiteSpace(message)) return false;
  const std::vector<Token> words = Tokenize(message);
  if (words.empty()) return false;
  // Both out pointers may be null. It returns true so that each stage can report and leave in one
  // statement.
  auto report = [&](std::u32string_view text, const std::string& tag) {
    if (matched) *matched = util::EncodeUtf8(text);
    if (lang) *lang = tag;
    return true;
  };
  for (const Token& t : words)
    if (const Rule* r = MatchToken(t)) return report(r->raw, r->lang);
  if (words.size() >= 2) {
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      const Token& a = words[i];
      const Token& b = words[i + 1];
      for (const Phrase& p : phrases) {
        // The first word need only begin with one of the phrase's first entries; the second is
        // checked by SecondMatches, and an exception for the second word lets the pair pass.
        const bool firstOk = std::any_of(p.first.begin(), p.first.end(), [&](const auto& f) { return StartsWith(a.norm, f); });
        if (!firstOk || !SecondMatches(p, b.norm) || exceptions.contains(b.norm)) continue;
        return report(a.norm + U" " + b.norm, p.lang);
      }
    }
  }
  // Joining every word finds a Sub rule across gaps of any width. Rules under six letters are left
  // out, because ordinary words run together would contain them by chance.
  std::u32string joined;
  for (const Token& t : words) joined += t.norm;
  std::u32string jc;
  std::vector<uint32_t> jn;
  Runs(joined, jc, jn);
  for (const Rule& r : rules) {
    if (r.mode != Mode::Sub || r.exactLetters || r.raw.size() < 6) continue;
    if (RunMatch(jc, jn, r.rc, r.rn, Mode::Sub)) return report(r.raw, r.lang);
  }
  // A whole word split in two by one separator ("mo ron"). Short rules are left out: two
  // ordinary short words run together too easily.
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    const Token& b = words[i + 1];
    if (!b.singleGapBefore) continue;
    const std::u32string pair = words[i].norm + b.norm;
    // The tokens were checked against the exceptions one by one; the joined pair is a new word and
    // needs its own check.
    if (exceptions.contains(pair) || exceptions.contains(Collapse(pair))) continue;
    std::u32string pc;
    std::vector<uint32_t> pn;
    // Runs are taken after joining because equal letters can meet at the cut: "mor ron" gives
    // "morron", five runs with a double r, which still matches "moron".
    Runs(pair, pc, pn);
    // Word mode needs equal run counts, so one bucket holds every candidate. A count beyond the
    // last bucket has no rules.
    if (pc.size() >= splitWordRules.size()) continue;
    for (size_t ri : splitWordRules[pc.size()]) {
      const Rule& r = rules[ri];
      if (RunMatch(pc, pn, r.rc, r.rn, Mode::Word)) return report(r.raw, r.lang);
    }
  }
  return false;
}

ChatAbuseDetector::Tables& ChatAbuseDetector::EnsureLoaded(engine::World& world) {
  Tables& t = world.Service<Tables>();
  if (t.loaded) return t;
  const std::optional<std::string> builtin = engine::Resources::LoadText(world, kBuiltinFile);
  // A missing built-in file does not stop the load: the tables are built from empty text, the word
  // file still applies, and `loaded` is set, so later messages do not try again.
  if (!builtin) engine::Log::Error("[ChatAbuseDetector] {} okunamadı; yerleşik kurallar boş.", kBuiltinFile);
  const std::optional<std::filesystem::path> wordFile = engine::Resources::Resolve(world, kWordFile);
  t.Load(builtin ? *builtin : std::string(), kBuiltinFile, wordFile ? &*wordFile : nullptr);
  for (const auto& e : t.builtinErrors) engine::Log::Error("[ChatAbuseDetector] Satır reddedildi: {}", e);
  return t;
}

bool ChatAbuseDetector::Detect(std::string_view message, std::string* matched, std::string* lang) {
  // Blank lines leave before the world is looked up, so they never trigger loading the tables.
  if (util::IsNullOrWhiteSpace(message)) return false;
  engine::World* w = engine::World::Current();
  if (!w) return false;
  return EnsureLoaded(*w).Detect(message, matched, lang);
}

}  // namespace tdw
