/*
 * Answers questions about single code points (category, case, script) and folds text so that
 * spellings which look alike can be compared, with ICU supplying the data. The predicates rest on
 * GetUnicodeCategory and on the numeric order of its enumeration. Two paths fold text:
 * FoldForMatching folds compatibility forms and then mends each mixed-script word through
 * LookAlikeTable, while SkeletonKey reduces the whole text to a key meant for comparison, not
 * display. The table and the skeleton checker are shared and built on first use. When an ICU
 * service fails, the folding steps go on with the text they were given.
 */
#include "util/Unicode.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace tdw::util {

// Maps by name because ICU numbers its categories differently: unassigned is 0 there and 29 here,
// so a plain cast would shift the values. The default branch takes ICU's unassigned category.
UnicodeCategory GetUnicodeCategory(char32_t cp) {
  if (cp > 0x10FFFF) return UnicodeCategory::OtherNotAssigned;
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_UPPERCASE_LETTER: return UnicodeCategory::UppercaseLetter;
    case U_LOWERCASE_LETTER: return UnicodeCategory::LowercaseLetter;
    case U_TITLECASE_LETTER: return UnicodeCategory::TitlecaseLetter;
    case U_MODIFIER_LETTER: return UnicodeCategory::ModifierLetter;
    case U_OTHER_LETTER: return UnicodeCategory::OtherLetter;
    case U_NON_SPACING_MARK: return UnicodeCategory::NonSpacingMark;
    case U_COMBINING_SPACING_MARK: return UnicodeCategory::SpacingCombiningMark;
    case U_ENCLOSING_MARK: return UnicodeCategory::EnclosingMark;
    case U_DECIMAL_DIGIT_NUMBER: return UnicodeCategory::DecimalDigitNumber;
    case U_LETTER_NUMBER: return UnicodeCategory::LetterNumber;
    case U_OTHER_NUMBER: return UnicodeCategory::OtherNumber;
    case U_SPACE_SEPARATOR: return UnicodeCategory::SpaceSeparator;
    case U_LINE_SEPARATOR: return UnicodeCategory::LineSeparator;
    case U_PARAGRAPH_SEPARATOR: return UnicodeCategory::ParagraphSeparator;
    case U_CONTROL_CHAR: return UnicodeCategory::Control;
    case U_FORMAT_CHAR: return UnicodeCategory::Format;
    case U_SURROGATE: return UnicodeCategory::Surrogate;
    case U_PRIVATE_USE_CHAR: return UnicodeCategory::PrivateUse;
    case U_CONNECTOR_PUNCTUATION: return UnicodeCategory::ConnectorPunctuation;
    case U_DASH_PUNCTUATION: return UnicodeCategory::DashPunctuation;
    case U_START_PUNCTUATION: return UnicodeCategory::OpenPunctuation;
    case U_END_PUNCTUATION: return UnicodeCategory::ClosePunctuation;
    case U_INITIAL_PUNCTUATION: return UnicodeCategory::InitialQuotePunctuation;
    case U_FINAL_PUNCTUATION: return UnicodeCategory::FinalQuotePunctuation;
    case U_OTHER_PUNCTUATION: return UnicodeCategory::OtherPunctuation;
    case U_MATH_SYMBOL: return UnicodeCategory::MathSymbol;
    case U_CURRENCY_SYMBOL: return UnicodeCategory::CurrencySymbol;
    case U_MODIFIER_SYMBOL: return UnicodeCategory::ModifierSymbol;
    case U_OTHER_SYMBOL: return UnicodeCategory::OtherSymbol;
    default: return UnicodeCategory::OtherNotAssigned;
  }
}

namespace {
// Works only while the members of a group have consecutive numbers in UnicodeCategory: letters are
// 0 to 4, marks 5 to 7, numbers 8 to 10. Reordering the enumeration would silently change the
// predicates built on this.
bool InRange(char32_t cp, UnicodeCategory lo, UnicodeCategory hi) {
  auto c = GetUnicodeCategory(cp);
  return c >= lo && c <= hi;
}
}  // namespace

bool IsLetter(char32_t cp) { return InRange(cp, UnicodeCategory::UppercaseLetter, UnicodeCategory::OtherLetter); }
bool IsUpper(char32_t cp) { return GetUnicodeCategory(cp) == UnicodeCategory::UppercaseLetter; }
bool IsLower(char32_t cp) { return GetUnicodeCategory(cp) == UnicodeCategory::LowercaseLetter; }
bool IsDigit(char32_t cp) { return GetUnicodeCategory(cp) == UnicodeCategory::DecimalDigitNumber; }
bool IsNumber(char32_t cp) { return InRange(cp, UnicodeCategory::DecimalDigitNumber, UnicodeCategory::OtherNumber); }
bool IsLetterOrDigit(char32_t cp) { return IsLetter(cp) || IsDigit(cp); }
bool IsMark(char32_t cp) { return InRange(cp, UnicodeCategory::NonSpacingMark, UnicodeCategory::EnclosingMark); }
bool IsPunctuation(char32_t cp) {
  return InRange(cp, UnicodeCategory::ConnectorPunctuation, UnicodeCategory::OtherPunctuation);
}
bool IsSymbol(char32_t cp) { return InRange(cp, UnicodeCategory::MathSymbol, UnicodeCategory::OtherSymbol); }
bool IsSeparator(char32_t cp) { return InRange(cp, UnicodeCategory::SpaceSeparator, UnicodeCategory::ParagraphSeparator); }
bool IsControl(char32_t cp) { return GetUnicodeCategory(cp) == UnicodeCategory::Control; }
bool IsFormat(char32_t cp) { return GetUnicodeCategory(cp) == UnicodeCategory::Format; }
bool IsWhiteSpace(char32_t cp) {
  // Tab to CR and U+0085 are control characters by category, so IsSeparator would miss them and
  // they must be named here. The other ASCII values then return without an ICU lookup.
  if (cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0) return true;
  if (cp < 0x80) return false;
  return IsSeparator(cp);
}

// One code point in, one out, so a letter whose capital form needs two characters, such as "ß",
// stays as it is. Values beyond U+10FFFF come back unchanged.
char32_t ToUpperInvariant(char32_t cp) {
  if (cp > 0x10FFFF || cp == 0x0131) return cp;  // dotless i stays itself without a culture
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
}

char32_t ToLowerInvariant(char32_t cp) {
  // The simple mapping would turn U+0130 into a plain "i", which would make it equal to a
  // different letter.
  if (cp > 0x10FFFF || cp == 0x0130) return cp;  // dotted capital I likewise
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp)));
}

// The result holds at least one element: a surrogate, an out-of-range value or an ICU failure
// yields the input itself.
std::u32string CanonicalDecomposition(char32_t cp) {
  if (cp > 0x10FFFF || IsSurrogate(cp)) return std::u32string(1, cp);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || !nfd) return std::u32string(1, cp);
  icu::UnicodeString decomposed;
  // Most characters have none; only those that do build a string.
  if (!nfd->getDecomposition(static_cast<UChar32>(cp), decomposed)) return std::u32string(1, cp);
  std::u32string out;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    // A code point above U+FFFF fills two UTF-16 units. Stepping by one would land on its second
    // half, where char32At returns the same code point again.
    i += U16_LENGTH(c);
  }
  return out;
}

namespace {

// Surrogates and out-of-range values become U+FFFD, so ICU gets well-formed UTF-16. Text that
// passes through here and back can therefore differ from the input even where normalization
// changes nothing.
icu::UnicodeString ToIcu(std::u32string_view text) {
  icu::UnicodeString u;
  for (char32_t c : text) u.append(static_cast<UChar32>(c > 0x10FFFF || IsSurrogate(c) ? 0xFFFD : c));
  return u;
}

std::u32string FromIcu(const icu::UnicodeString& u) {
  std::u32string out;
  // The count of UTF-16 units is an upper bound for the count of code points, so the loop does not
  // reallocate.
  out.reserve(static_cast<size_t>(u.length()));
  for (int32_t i = 0; i < u.length();) {
    const UChar32 c = u.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  return out;
}

// The confusable skeletons of the letters a look-alike can be mapped to, per script. Built
// once from ICU's confusables data and read-only after that.
class LookAlikeTable {
 public:
  static const LookAlikeTable& Get() {
    static const LookAlikeTable table;
    return table;
  }
  // The letter of `script` that looks like `c`, or 0.
  char32_t Find(UScriptCode script, char32_t c) const {
    // Both sides are compared as skeletons: Cyrillic "о" and Latin "o" share one, so asking for
    // Latin with the Cyrillic letter finds "o".
    const auto it = letters_.find({script, Skeleton(c)});
    return it == letters_.end() ? 0 : it->second;
  }

 private:
  LookAlikeTable() {
    UErrorCode status = U_ZERO_ERROR;
    checker_.adoptInstead(uspoof_open(&status));
    if (U_FAILURE(status)) {
      checker_.adoptInstead(nullptr);
      // The map stays empty, so Find returns 0 for every letter and mixed words keep their
      // spelling.
      return;
    }
    // Latin (ASCII first, so a plain letter wins), Greek, Cyrillic and Armenian: the scripts
    // whose letters pass for one another.
    const std::pair<char32_t, char32_t> ranges[] = {{0x41, 0x5A}, {0x61, 0x7A}, {0xC0, 0x24F}, {0x370, 0x52F}, {0x531, 0x587}};
    for (auto [lo, hi] : ranges) {
      for (char32_t c = lo; c <= hi; ++c) {
        if (!IsLetter(c)) continue;
        UErrorCode e = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &e);
        if (U_FAILURE(e)) continue;
        // The key uses the letter's own script, not the range it came from. emplace keeps an
        // existing entry, so among letters of one script with the same skeleton the lowest code
        // point wins; the order of the ranges matters.
        letters_.emplace(std::make_pair(script, Skeleton(c)), c);
      }
    }
  }
  std::u16string Skeleton(char32_t c) const {
    if (!checker_.isValid()) return std::u16string(1, static_cast<char16_t>(c));
    UChar in[2];
    int32_t len = 0;
    UBool bad = false;
    U16_APPEND(in, len, 2, static_cast<UChar32>(c), bad);
    if (bad) return {};
    UChar out[32];
    UErrorCode status = U_ZERO_ERROR;
    // A skeleton longer than 32 units sets a failure status, and the letter then serves as its own
    // skeleton. The length n is used because a result that fills the buffer has no terminator.
    const int32_t n = uspoof_getSkeleton(checker_.getAlias(), 0, in, len, out, 32, &status);
    if (U_FAILURE(status) || n <= 0) return std::u16string(in, in + len);
    return std::u16string(reinterpret_cast<const char16_t*>(out), static_cast<size_t>(n));
  }

  icu::LocalUSpoofCheckerPointer checker_;
  std::map<std::pair<UScriptCode, std::u16string>, char32_t> letters_;
};

// An ICU error counts as Common, which CountsForScript rejects, so such a character has no say in
// a word's script.
UScriptCode ScriptOf(char32_t cp) {
  UErrorCode e = U_ZERO_ERROR;
  const UScriptCode s = uscript_getScript(static_cast<UChar32>(cp), &e);
  return U_FAILURE(e) ? USCRIPT_COMMON : s;
}

bool CountsForScript(UScriptCode s) { return s != USCRIPT_COMMON && s != USCRIPT_INHERITED && s != USCRIPT_UNKNOWN; }

// The text in one of ICU's normal forms, or as it is when ICU fails. Plain ASCII is its own
// normal form in all of them: most chat lines take no trip through ICU.
std::u32string Normalized(std::u32string_view text, const icu::Normalizer2* (*instance)(UErrorCode&)) {
  // The shortcut holds for composition forms only; case folding changes ASCII capitals, so
  // CaseFolded does without it.
  if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c < 0x80; })) return std::u32string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* form = instance(status);
  if (U_FAILURE(status) || !form) return std::u32string(text);
  const icu::UnicodeString normal = form->normalize(ToIcu(text), status);
  return U_FAILURE(status) ? std::u32string(text) : FromIcu(normal);
}

}  // namespace

std::u32string FoldCompatibility(std::u32string_view text) {
  // NFKC already turns most typographic spaces into U+0020. The loop catches separators it leaves
  // alone, such as U+2028. Tab and line feed are controls, not separators, and stay.
  std::u32string out = Normalized(text, &icu::Normalizer2::getNFKCInstance);
  for (char32_t& c : out)
    if (c != U' ' && IsSeparator(c)) c = U' ';
  return out;
}

std::u32string FoldMixedScriptWord(std::u32string_view word) {
  if (std::all_of(word.begin(), word.end(), [](char32_t c) { return c < 0x80; })) return std::u32string(word);
  // Scripts are kept in the order they first appear, which settles ties without Latin. Digits,
  // marks and punctuation are not counted.
  std::vector<std::pair<UScriptCode, int>> counts;
  for (char32_t c : word) {
    if (!IsLetter(c)) continue;
    const UScriptCode s = ScriptOf(c);
    if (!CountsForScript(s)) continue;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == s; });
    if (it == counts.end()) counts.emplace_back(s, 1);
    else ++it->second;
  }
  // With fewer than two scripts there is no intruder, so a purely Cyrillic word keeps its letters.
  if (counts.size() < 2) return std::u32string(word);
  // The main script has the most letters; on a tie Latin, else the one met first.
  auto main = counts.begin();
  // Latin "p", Cyrillic "а", Latin "y" gives Latin 2, Cyrillic 1, so Latin is the main script.
  // Cyrillic "о" before Latin "k" is a tie at 1, and Latin still wins.
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it->second > main->second || (it->second == main->second && it->first == USCRIPT_LATIN)) main = it;
  const UScriptCode mainScript = main->first;
  const LookAlikeTable& table = LookAlikeTable::Get();
  std::u32string out(word);
  for (char32_t& c : out) {
    if (!IsLetter(c)) continue;
    const UScriptCode s = ScriptOf(c);
    if (!CountsForScript(s) || s == mainScript) continue;
    // Replacement is one for one, so the length of the word and the positions in it hold. A letter
    // without a counterpart in the main script stays.
    if (const char32_t same = table.Find(mainScript, c)) c = same;
  }
  return out;
}

// Words are folded one at a time so that a Latin word beside a Cyrillic one does not count as
// mixed.
std::u32string FoldForMatching(std::u32string_view text) {
  std::u32string folded = FoldCompatibility(text);
  std::u32string out;
  out.reserve(folded.size());
  size_t start = 0;
  // The extra pass at i == size flushes the last word. For "ab cd", i = 2 appends "ab" and the
  // space and sets start to 3; i = 5 appends "cd". In a run of spaces i equals start, so no empty
  // word is folded.
  for (size_t i = 0; i <= folded.size(); ++i) {
    if (i < folded.size() && !IsWhiteSpace(folded[i])) continue;
    if (i > start) out += FoldMixedScriptWord(std::u32string_view(folded).substr(start, i - start));
    if (i < folded.size()) out.push_back(folded[i]);
    start = i + 1;
  }
  return out;
}

bool IsDefaultIgnorable(char32_t cp) {
  if (cp > 0x10FFFF) return false;
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

std::u32string ComposeCanonical(std::u32string_view text) {
  return Normalized(text, &icu::Normalizer2::getNFCInstance);
}

namespace {

const USpoofChecker* SkeletonChecker() {
  // Read-only once opened: uspoof_getSkeleton may be called from any thread.
  static const icu::LocalUSpoofCheckerPointer checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUSpoofCheckerPointer p(uspoof_open(&status));
    if (U_FAILURE(status)) p.adoptInstead(nullptr);
    return p;
  }();
  // The static keeps ownership, so callers must not close the pointer. It is null when ICU could
  // not open a checker.
  return checker.getAlias();
}

std::u32string CaseFolded(std::u32string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  if (U_FAILURE(status) || !fold) return std::u32string(text);
  const icu::UnicodeString folded = fold->normalize(ToIcu(text), status);
  return U_FAILURE(status) ? std::u32string(text) : FromIcu(folded);
}

}  // namespace

std::u32string SkeletonKey(std::u32string_view text) {
  // NFKC with case folding; the fold itself drops most default-ignorables, the rest go here.
  std::u32string folded = CaseFolded(FoldCompatibility(text));
  // Removed before the skeleton is taken, so a hidden character cannot separate two otherwise
  // equal keys.
  std::erase_if(folded, [](char32_t c) { return IsDefaultIgnorable(c); });
  // Starting from the folded text gives a usable key when there is no checker or the skeleton call
  // fails.
  std::u32string skeleton = folded;
  if (const USpoofChecker* checker = SkeletonChecker(); checker && !folded.empty()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    uspoof_getSkeletonUnicodeString(checker, 0, ToIcu(folded), out, &status);
    if (U_SUCCESS(status)) skeleton = FromIcu(out);
  }
  // The skeleton may bring capitals back ("0" -> "O"); the pairs it keeps apart are joined.
  std::u32string key = CaseFolded(skeleton);
  // Runs after the second case fold, so only small letters need handling: "Bill" folds to "bill"
  // and ends as "biii". Keys compare properly only with other keys, not with plain text.
  for (char32_t& c : key) {
    if (c == U'l') c = U'i';
    else if (c == U'\u0138') c = U'k';  // kra: Cyrillic and Greek k
  }
  return key;
}

// A single such letter is enough, and a wholly Cyrillic word also gives true. Empty text gives
// false.
bool HasNonLatinLetter(std::u32string_view word) {
  return std::any_of(word.begin(), word.end(), [](char32_t c) {
    if (c < 0x80 || !IsLetter(c)) return false;
    const UScriptCode s = ScriptOf(c);
    return CountsForScript(s) && s != USCRIPT_LATIN;
  });
}

std::string ScriptCode(char32_t cp) {
  const char* code = uscript_getShortName(ScriptOf(cp));
  // A std::string must not be built from a null pointer, so a script without a name gets the code
  // for an unknown script.
  return code ? code : "Zzzz";
}

}  // namespace tdw::util
