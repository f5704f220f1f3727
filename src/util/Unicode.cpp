#include "util/Unicode.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace tdw::util {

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
bool IsWhiteSpace(char32_t cp) {
  if (cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0) return true;
  if (cp < 0x80) return false;
  return IsSeparator(cp);
}

char32_t ToUpperInvariant(char32_t cp) {
  if (cp > 0x10FFFF || cp == 0x0131) return cp;  // dotless i stays itself without a culture
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
}

char32_t ToLowerInvariant(char32_t cp) {
  if (cp > 0x10FFFF || cp == 0x0130) return cp;  // dotted capital I likewise
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp)));
}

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
    i += U16_LENGTH(c);
  }
  return out;
}

}  // namespace tdw::util
