#pragma once
// Unicode character properties (ICU). Categories are numbered as the usual UnicodeCategory
// enumeration, so numbers written by other tools mean the same here.
#include <cstdint>
#include <string>
#include <string_view>

namespace tdw::util {

enum class UnicodeCategory : uint8_t {
  UppercaseLetter = 0,
  LowercaseLetter = 1,
  TitlecaseLetter = 2,
  ModifierLetter = 3,
  OtherLetter = 4,
  NonSpacingMark = 5,
  SpacingCombiningMark = 6,
  EnclosingMark = 7,
  DecimalDigitNumber = 8,
  LetterNumber = 9,
  OtherNumber = 10,
  SpaceSeparator = 11,
  LineSeparator = 12,
  ParagraphSeparator = 13,
  Control = 14,
  Format = 15,
  Surrogate = 16,
  PrivateUse = 17,
  ConnectorPunctuation = 18,
  DashPunctuation = 19,
  OpenPunctuation = 20,
  ClosePunctuation = 21,
  InitialQuotePunctuation = 22,
  FinalQuotePunctuation = 23,
  OtherPunctuation = 24,
  MathSymbol = 25,
  CurrencySymbol = 26,
  ModifierSymbol = 27,
  OtherSymbol = 28,
  OtherNotAssigned = 29,
};

// General category of a code point (a surrogate code unit gives Surrogate).
UnicodeCategory GetUnicodeCategory(char32_t cp);

bool IsLetter(char32_t cp);          // Lu, Ll, Lt, Lm, Lo
bool IsUpper(char32_t cp);           // Lu
bool IsLower(char32_t cp);           // Ll
bool IsDigit(char32_t cp);           // Nd, any script
bool IsNumber(char32_t cp);          // Nd, Nl, No
bool IsLetterOrDigit(char32_t cp);
bool IsMark(char32_t cp);            // Mn, Mc, Me: combining marks
bool IsPunctuation(char32_t cp);     // Pc, Pd, Ps, Pe, Pi, Pf, Po
bool IsSymbol(char32_t cp);          // Sm, Sc, Sk, So
bool IsSeparator(char32_t cp);       // Zs, Zl, Zp
bool IsControl(char32_t cp);         // Cc
bool IsFormat(char32_t cp);          // Cf: direction marks, zero-width characters, tags
bool IsWhiteSpace(char32_t cp);      // Zs, Zl, Zp, U+0009..U+000D, U+0085

constexpr bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }
constexpr bool IsHighSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }
constexpr bool IsAsciiDigit(char32_t cp) { return cp >= '0' && cp <= '9'; }
constexpr bool IsAsciiLetter(char32_t cp) { return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'); }

// Simple (one-to-one) case mapping without culture rules.
char32_t ToUpperInvariant(char32_t cp);
char32_t ToLowerInvariant(char32_t cp);

// Canonical decomposition (NFD) of one code point: the base character followed by its
// combining marks, in canonical order ('ş' -> 's' U+0327). A character without one, or a
// value that is no code point, gives itself.
std::u32string CanonicalDecomposition(char32_t cp);

// Compatibility forms folded (NFKC): full-width and mathematical letters, ligatures, circled
// letters, and the typographic spaces (no-break, en, em, ...) become a plain space.
std::u32string FoldCompatibility(std::u32string_view text);

// One word whose letters come from more than one script (a Cyrillic "о" inside a Latin word)
// gets the intruders replaced by the look-alike letter of its main script, found through the
// confusable skeletons. A word of one script comes back unchanged, so ordinary text of any
// language is never altered.
std::u32string FoldMixedScriptWord(std::u32string_view word);

// What the word filters match on: compatibility forms folded, then every mixed-script word
// folded; white space is kept where it was (as plain spaces).
std::u32string FoldForMatching(std::u32string_view text);

// Default-ignorable code points (the Unicode property): drawn as nothing, so they hide
// inside a word (U+034F, U+200B..U+200F, U+2060..U+2064, U+FE00..U+FE0F, tags, ...).
bool IsDefaultIgnorable(char32_t cp);

// Canonical composition (NFC): a base letter and the marks it has a precomposed form for
// become that one character.
std::u32string ComposeCanonical(std::u32string_view text);

// The one comparison key of text that must not read as other text: compatibility forms
// folded (NFKC), case folded, default-ignorable characters removed, then the confusable
// skeleton of the result, lower-cased, with the few look-alike pairs the skeleton keeps apart
// (l and i, the kra and k) made one. Two texts a reader cannot tell apart get one key.
std::u32string SkeletonKey(std::u32string_view text);

// True when a word holds a letter of a script other than Latin (and the common and
// inherited characters): only such a word can be spelt in look-alikes of Latin letters,
// and only such a word is compared by its skeleton, so ordinary Latin-script text of any
// language (Turkish "sık" included) keeps its own letters.
bool HasNonLatinLetter(std::u32string_view word);

// The ISO 15924 code of a code point's script ("Latn", "Cyrl", "Zyyy" for common characters).
std::string ScriptCode(char32_t cp);

}  // namespace tdw::util
