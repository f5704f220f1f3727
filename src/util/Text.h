#pragma once
// UTF-8 text helpers. Strings are UTF-8 throughout; several limits and orders are defined on
// UTF-16 code units or on code points, so both counts are here.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::util {

// ---- encoding -------------------------------------------------------------------------------

// Code points of UTF-8 text; each invalid byte sequence becomes one U+FFFD.
std::u32string DecodeUtf8(std::string_view s);
// UTF-8 of code points; surrogates and values above U+10FFFF become U+FFFD.
std::string EncodeUtf8(std::u32string_view cps);
void AppendUtf8(std::string& out, char32_t cp);
// True when the text is well-formed UTF-8 (no surrogates, no overlong forms).
bool IsValidUtf8(std::string_view s);
// Replaces every invalid sequence with U+FFFD (text from the network or files).
std::string SanitizeUtf8(std::string_view s);
std::u16string ToUtf16(std::string_view s);
// UTF-8 of UTF-16 units; an unpaired surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view s);

// ---- counting and cutting -------------------------------------------------------------------

// Code points (a character outside the basic plane counts once; a combining mark counts
// on its own).
size_t CodePointCount(std::string_view s);
// UTF-16 code units: two for a code point above U+FFFF, one otherwise.
size_t Utf16Length(std::string_view s);
// The first `max` code points.
std::string TruncateCodePoints(std::string_view s, size_t max);
// The first `maxUnits` UTF-16 units, one fewer when the cut would split a surrogate pair.
std::string TruncateUtf16(std::string_view s, size_t maxUnits);
// Byte offset of the code point with the given index (s.size() when past the end).
size_t ByteOffsetOfCodePoint(std::string_view s, size_t index);

// ---- comparison and case --------------------------------------------------------------------

// Ordinal order of the UTF-16 forms (negative, 0, positive), as sorted lists of names use.
int CompareOrdinal(std::string_view a, std::string_view b);
// Ordinal after simple upper-casing of each code point (letter case ignored, no culture).
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);
bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithOrdinalIgnoreCase(std::string_view s, std::string_view prefix);
bool EndsWithOrdinalIgnoreCase(std::string_view s, std::string_view suffix);
bool ContainsOrdinalIgnoreCase(std::string_view s, std::string_view part);
// Culture-free case mapping of every code point (no Turkish rules: "i" -> "I", and the dotted
// capital I and the dotless small i map to themselves).
std::string ToUpperInvariant(std::string_view s);
std::string ToLowerInvariant(std::string_view s);
// Only A-Z / a-z change.
std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);
// Equal when A-Z and a-z count as the same letter; every other byte must match (the
// invariant names and words of number and date text).
inline bool EqualsAsciiIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// ---- trimming and splitting -----------------------------------------------------------------

// Removes Unicode white space (see IsWhiteSpace) at both ends / the start / the end.
std::string Trim(std::string_view s);
std::string TrimStart(std::string_view s);
std::string TrimEnd(std::string_view s);
// Empty, or white space only.
bool IsNullOrWhiteSpace(std::string_view s);
// Removes the ASCII blanks (space, tab, LF, VT, FF, CR) at both ends: what invariant number
// and date text may carry around it.
inline std::string_view TrimAsciiBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}
// Pieces between separators, empty pieces kept ("a;;b;" -> "a", "", "b", "").
std::vector<std::string> Split(std::string_view s, char separator);
std::vector<std::string> Split(std::string_view s, std::string_view separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);
// Every occurrence of `from` (not empty) replaced by `to`.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Players' text made safe to put into markup: each "<" wrapped in its own no-parse span is
// shown as it stands and cannot open a tag, not even "</noparse>".
std::string EscapeMarkup(std::string_view playerText);

}  // namespace tdw::util
