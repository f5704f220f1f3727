/*
 * Decodes, measures, compares and edits UTF-8 text. Next is the one decoder: the functions that
 * count, compare, trim or convert characters walk the text with it, so they agree on where a
 * character ends even in broken input. CompareMapped and MapCodePoints apply a function to each
 * character on that walk, and AppendUtf8 does the encoding. Splitting, joining and replacing work
 * on plain bytes, which suits valid UTF-8 because one character's bytes never occur inside
 * another's.
 */
#include "util/Text.h"

#include <algorithm>

#include "util/Unicode.h"

namespace tdw::util {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point at i and moves past it. An invalid sequence yields U+FFFD and skips
// its longest valid-looking start only (the usual "maximal subpart" rule), so the byte that
// broke it is read again as the start of the next character.
char32_t Next(std::string_view s, size_t& i, bool& valid) {
  // The caller must ensure i < s.size(). The lead byte is consumed whatever follows, so a loop
  // over Next moves on even in broken text.
  const auto b0 = static_cast<unsigned char>(s[i++]);
  valid = true;
  if (b0 < 0x80) return b0;
  int len;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp;
  // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF match no branch and end in the last one: stray
  // continuation bytes, leads that could only start overlong forms, and leads past U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    // After 0xE0 a second byte below 0xA0 would be an overlong form of a character that fits in
    // two bytes. The limits for 0xF0 and 0xF4 likewise shut out overlong forms and values above
    // U+10FFFF.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    valid = false;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    if (i >= s.size()) {
      valid = false;
      return kReplacement;
    }
    const auto b = static_cast<unsigned char>(s[i]);
    // Leaves i on the offending byte: E2 82 41 gives one U+FFFD for the first two bytes, and the
    // next call reads "A".
    if (b < lo || b > hi) {
      valid = false;
      return kReplacement;
    }
    // The narrowed range applies to the second byte only.
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

size_t Utf16Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

// Key that orders code points the way their UTF-16 forms sort: characters above U+FFFF
// start with a high surrogate, which sorts below U+E000..U+FFFF.
uint32_t Utf16OrderKey(char32_t cp) {
  if (cp < 0x10000) return cp;
  // U+1F600 gets the key 0xD83D and so sorts before U+FF01, though its code point is larger.
  return 0xD800 + ((cp - 0x10000) >> 10);
}

int CompareCodePoints(char32_t x, char32_t y) {
  if (x == y) return 0;
  uint32_t kx = Utf16OrderKey(x), ky = Utf16OrderKey(y);
  if (kx != ky) return kx < ky ? -1 : 1;
  return x < y ? -1 : 1;  // both above U+FFFF with the same high surrogate
}

// Compares character by character after mapping; when one text runs out first, the shorter sorts
// first. Broken sequences all read as U+FFFD, so texts that differ only in their broken bytes can
// compare equal.
template <class Map>
int CompareMapped(std::string_view a, std::string_view b, Map map) {
  size_t i = 0, j = 0;
  bool v;
  while (i < a.size() && j < b.size()) {
    char32_t x = map(Next(a, i, v));
    char32_t y = map(Next(b, j, v));
    if (int c = CompareCodePoints(x, y)) return c;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

template <class Map>
std::string MapCodePoints(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  bool v;
  while (i < s.size()) AppendUtf8(out, map(Next(s, i, v)));
  return out;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  bool v;
  while (i < s.size()) out += Next(s, i, v);
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // These values have no UTF-8 form; replacing them keeps the output valid whatever the caller
  // passes.
  if (cp > 0x10FFFF || IsSurrogate(cp)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // For example U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string EncodeUtf8(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) AppendUtf8(out, cp);
  return out;
}

bool IsValidUtf8(std::string_view s) {
  // Plain ASCII, the common case, is valid without decoding.
  unsigned char any = 0;
  // The OR of all bytes reaches 0x80 as soon as one byte is not ASCII. Empty text leaves 0 and
  // counts as valid.
  for (char c : s) any |= static_cast<unsigned char>(c);
  if (any < 0x80) return true;
  size_t i = 0;
  bool v;
  while (i < s.size()) {
    Next(s, i, v);
    if (!v) return false;
  }
  return true;
}

std::string SanitizeUtf8(std::string_view s) {
  if (IsValidUtf8(s)) return std::string(s);
  // The result can be longer than the input, since a single broken byte becomes the three bytes of
  // U+FFFD.
  return MapCodePoints(s, [](char32_t c) { return c; });
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  bool v;
  while (i < s.size()) {
    char32_t cp = Next(s, i, v);
    if (cp >= 0x10000) {
      // For example U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string FromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    // The bound is tested first, so a high surrogate at the very end is treated as a lone one.
    if (IsHighSurrogate(u) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD
    }
  }
  return out;
}

size_t CodePointCount(std::string_view s) {
  size_t n = 0, i = 0;
  bool v;
  while (i < s.size()) {
    Next(s, i, v);
    ++n;
  }
  return n;
}

size_t Utf16Length(std::string_view s) {
  size_t n = 0, i = 0;
  bool v;
  while (i < s.size()) n += Utf16Units(Next(s, i, v));
  return n;
}

// An index past the last character gives the text's size, so callers can pass the result straight
// to substr.
size_t ByteOffsetOfCodePoint(std::string_view s, size_t index) {
  size_t i = 0;
  bool v;
  for (size_t k = 0; k < index && i < s.size(); ++k) Next(s, i, v);
  return i;
}

std::string TruncateCodePoints(std::string_view s, size_t max) {
  return std::string(s.substr(0, ByteOffsetOfCodePoint(s, max)));
}

std::string TruncateUtf16(std::string_view s, size_t maxUnits) {
  // No text has more UTF-16 units than bytes (a broken byte counts as one): one that fits in
  // bytes is kept whole unread.
  if (s.size() <= maxUnits) return std::string(s);
  size_t i = 0, units = 0;
  bool v;
  while (i < s.size()) {
    size_t start = i;
    size_t u = Utf16Units(Next(s, i, v));
    // A character is kept whole or dropped whole: "a" followed by U+1F600, cut to 2 units, gives
    // "a", because the pair would need units 2 and 3.
    if (units + u > maxUnits) return std::string(s.substr(0, start));
    units += u;
  }
  return std::string(s);
}

int CompareOrdinal(std::string_view a, std::string_view b) {
  return CompareMapped(a, b, [](char32_t c) { return c; });
}

int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
  return CompareMapped(a, b, [](char32_t c) { return ToUpperInvariant(c); });
}

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) {
  return CompareOrdinalIgnoreCase(a, b) == 0;
}

bool StartsWithOrdinalIgnoreCase(std::string_view s, std::string_view prefix) {
  // Cuts by characters, not bytes, because the two cases of a letter can differ in byte length. A
  // text with fewer characters than the prefix is passed whole and compares unequal.
  size_t n = CodePointCount(prefix);
  return EqualsOrdinalIgnoreCase(s.substr(0, ByteOffsetOfCodePoint(s, n)), prefix);
}

bool EndsWithOrdinalIgnoreCase(std::string_view s, std::string_view suffix) {
  size_t total = CodePointCount(s), n = CodePointCount(suffix);
  // Also keeps total - n below from wrapping around.
  if (n > total) return false;
  return EqualsOrdinalIgnoreCase(s.substr(ByteOffsetOfCodePoint(s, total - n)), suffix);
}

bool ContainsOrdinalIgnoreCase(std::string_view s, std::string_view part) {
  if (part.empty()) return true;
  // Code point by code point from each start, without copies: filters run this over every
  // entry of a log.
  bool valid;
  // Stepping with Next puts each start on a character boundary, never inside a sequence.
  for (size_t start = 0; start < s.size(); Next(s, start, valid)) {
    size_t i = start, j = 0;
    bool same = true;
    while (same && j < part.size()) {
      if (i >= s.size()) return false;  // a later start leaves even less
      same = ToUpperInvariant(Next(s, i, valid)) == ToUpperInvariant(Next(part, j, valid));
    }
    if (same) return true;
  }
  return false;
}

std::string ToUpperInvariant(std::string_view s) {
  return MapCodePoints(s, [](char32_t c) { return ToUpperInvariant(c); });
}

std::string ToLowerInvariant(std::string_view s) {
  return MapCodePoints(s, [](char32_t c) { return ToLowerInvariant(c); });
}

// Bytes of multi-byte characters lie outside a to z, so they are left as they are.
std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string TrimStart(std::string_view s) {
  size_t i = 0;
  bool v;
  while (i < s.size()) {
    size_t start = i;
    // Returns from the start of the character just read. A broken sequence counts as content and
    // ends the trimming.
    if (!IsWhiteSpace(Next(s, i, v)) || !v) return std::string(s.substr(start));
  }
  return {};
}

// Walks forward from the beginning, since Next only reads in that direction, and remembers where
// the last non-blank character ended: "a b  " gives 3. All blanks leave 0 and so an empty result.
std::string TrimEnd(std::string_view s) {
  size_t end = 0, i = 0;  // end of the last non-blank character
  bool v;
  while (i < s.size()) {
    char32_t c = Next(s, i, v);
    if (!v || !IsWhiteSpace(c)) end = i;
  }
  return std::string(s.substr(0, end));
}

std::string Trim(std::string_view s) { return TrimEnd(TrimStart(s)); }

bool IsNullOrWhiteSpace(std::string_view s) { return TrimStart(s).empty(); }

std::vector<std::string> Split(std::string_view s, char separator) {
  return Split(s, std::string_view(&separator, 1));
}

std::vector<std::string> Split(std::string_view s, std::string_view separator) {
  std::vector<std::string> out;
  // An empty separator would be found at the same place again and again without moving start, so
  // the text is returned as one piece.
  if (separator.empty()) {
    out.emplace_back(s);
    return out;
  }
  size_t start = 0;
  while (true) {
    size_t at = s.find(separator, start);
    if (at == std::string_view::npos) {
      // The rest is added even when empty: "a,,b," gives "a", "", "b" and "", and empty text gives
      // one empty piece.
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, at - start));
    start = at + separator.size();
  }
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty search text would match without moving on, so the input is returned unchanged.
  if (from.empty()) return std::string(s);
  std::string out;
  size_t start = 0;
  while (true) {
    size_t at = s.find(from, start);
    if (at == std::string_view::npos) break;
    out += s.substr(start, at - start);
    out += to;
    // Goes on after the match in the source, so inserted text is not searched again: "aaa" with
    // "aa" replaced by "a" gives "aa".
    start = at + from.size();
  }
  out += s.substr(start);
  return out;
}

std::string EscapeMarkup(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (char c : s) {
    // Each opening bracket gets a noparse pair of its own, so that it shows as a character instead
    // of starting a tag. Closing brackets stay as they are.
    if (c == '<') out += "<noparse><</noparse>";
    else out += c;
  }
  return out;
}

}  // namespace tdw::util
