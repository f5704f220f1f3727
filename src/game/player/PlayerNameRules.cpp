#include "game/player/PlayerNameRules.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/Resources.h"
#include "engine/World.h"

namespace tdw {
namespace {

// Per-world cache of the renderable ranges (the resource lives in the world's data folder).
struct CharsetCache {
  bool charsetLoaded = false;
  PlayerNameRules::Ranges ranges;
};

constexpr int32_t kBadUnit = -1;

// Next code point of s from i (advances i); kBadUnit for an ill-formed byte, which then
// stands for one unit on its own.
int32_t NextCodePoint(std::string_view s, size_t& i) {
  int32_t c = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  auto len = static_cast<int32_t>(s.size());
  auto idx = static_cast<int32_t>(i);
  U8_NEXT(p, idx, len, c);
  i = static_cast<size_t>(idx);
  return c < 0 ? kBadUnit : c;
}

bool IsWhiteSpace(int32_t c) { return c >= 0 && u_isUWhiteSpace(c); }

bool IsBlank(std::string_view s) {
  for (size_t i = 0; i < s.size();)
    if (!IsWhiteSpace(NextCodePoint(s, i))) return false;
  return true;
}

std::string_view TrimEnd(std::string_view s) {
  size_t end = 0;  // byte index just after the last non-space code point
  for (size_t i = 0; i < s.size();) {
    int32_t c = NextCodePoint(s, i);
    if (!IsWhiteSpace(c)) end = i;
  }
  return s.substr(0, end);
}

std::string_view Trim(std::string_view s) {
  size_t start = s.size();
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    if (!IsWhiteSpace(NextCodePoint(s, i))) { start = at; break; }
  }
  return TrimEnd(s.substr(start));
}

void AppendUtf8(std::string& out, int32_t c) {
  char buf[4];
  int32_t n = 0;
  UBool err = false;
  U8_APPEND(reinterpret_cast<uint8_t*>(buf), n, 4, c, err);
  if (!err) out.append(buf, static_cast<size_t>(n));
}

std::string UpperInvariant(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    int32_t c = NextCodePoint(s, i);
    if (c == kBadUnit) out.append(s.substr(at, i - at));
    else AppendUtf8(out, u_toupper(c));
  }
  return out;
}

std::optional<int> ParseHex(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
  if (t.empty() || t.size() > 8) return std::nullopt;
  for (char ch : t)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
  unsigned v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, 16);
  if (r.ec != std::errc() || v > 0x10FFFF) return std::nullopt;
  return static_cast<int>(v);
}

CharsetCache* Cache() {
  auto* w = engine::World::Current();
  return w ? &w->Service<CharsetCache>() : nullptr;
}

}  // namespace

int PlayerNameRules::CodePointCount(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++n) NextCodePoint(s, i);
  return n;
}

std::string PlayerNameRules::TruncateCodePoints(std::string_view s, int max) {
  if (s.empty()) return std::string(s);
  size_t i = 0;
  for (int n = 0; n < max && i < s.size(); ++n) NextCodePoint(s, i);
  return std::string(s.substr(0, max <= 0 ? 0 : i));
}

std::string PlayerNameRules::SafeTruncate(std::string_view s, int maxUtf16) {
  size_t i = 0;
  int units = 0;
  while (i < s.size()) {
    size_t at = i;
    int32_t c = NextCodePoint(s, i);
    int w = c == kBadUnit ? 1 : U16_LENGTH(c);
    // A pair that would straddle the cut is left out whole.
    if (units + w > maxUtf16) return std::string(s.substr(0, at));
    units += w;
  }
  return std::string(s);
}

PlayerNameRules::Ranges PlayerNameRules::ParseCharset(std::string_view text) {
  Ranges r;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::optional<int> a, b;
    if (size_t dash = line.find('-'); dash != std::string_view::npos) {
      a = ParseHex(line.substr(0, dash));
      b = ParseHex(line.substr(dash + 1));
    } else {
      a = b = ParseHex(line);
    }
    if (!a || !b) continue;
    r.rangeStarts.push_back(*a);
    r.rangeEnds.push_back(*b);
  }
  return r;
}

bool PlayerNameRules::IsRenderableIn(const Ranges& ranges, int codePoint) {
  if (ranges.rangeStarts.empty()) return codePoint >= 0 && codePoint < 0x10000;
  // The last range starting at or before the code point is the only one that can hold it.
  auto it = std::upper_bound(ranges.rangeStarts.begin(), ranges.rangeStarts.end(), codePoint);
  if (it == ranges.rangeStarts.begin()) return false;
  size_t idx = static_cast<size_t>(it - ranges.rangeStarts.begin()) - 1;
  return codePoint <= ranges.rangeEnds[idx];
}

void PlayerNameRules::EnsureCharset() {
  CharsetCache* cache = Cache();
  if (!cache || cache->charsetLoaded) return;
  cache->charsetLoaded = true;
  auto* w = engine::World::Current();
  std::string file = std::string(CharsetResource) + ".txt";
  if (auto text = engine::Resources::LoadText(*w, file)) cache->ranges = ParseCharset(*text);
}

void PlayerNameRules::ResetCharsetCache() {
  if (CharsetCache* cache = Cache()) *cache = CharsetCache{};
}

bool PlayerNameRules::IsRenderable(int codePoint) {
  EnsureCharset();
  static const Ranges kNone;
  CharsetCache* cache = Cache();
  return IsRenderableIn(cache ? cache->ranges : kNone, codePoint);
}

bool PlayerNameRules::IsAllowed(std::string_view name) {
  if (name.empty()) return false;
  bool hasLetterOrDigit = false;
  int markRun = 0;
  for (size_t i = 0; i < name.size();) {
    if (ForbiddenChars.find(name[i]) != std::string_view::npos) return false;
    int32_t c = NextCodePoint(name, i);
    // Ill-formed UTF-8 and encoded surrogates stand for lone surrogates: refused.
    if (c == kBadUnit || U_IS_SURROGATE(c)) return false;
    switch (u_charType(c)) {
      case U_UPPERCASE_LETTER: case U_LOWERCASE_LETTER: case U_TITLECASE_LETTER:
      case U_MODIFIER_LETTER: case U_OTHER_LETTER:
      case U_DECIMAL_DIGIT_NUMBER: case U_LETTER_NUMBER: case U_OTHER_NUMBER:
        hasLetterOrDigit = true;
        markRun = 0;
        break;
      case U_NON_SPACING_MARK:
        // Stacked accents beyond two make unreadable, overdrawn names.
        if (++markRun >= 3) return false;
        break;
      case U_SPACE_SEPARATOR:
        if (c != 0x20) return false;
        markRun = 0;
        break;
      case U_CONNECTOR_PUNCTUATION: case U_DASH_PUNCTUATION: case U_START_PUNCTUATION:
      case U_END_PUNCTUATION: case U_INITIAL_PUNCTUATION: case U_FINAL_PUNCTUATION:
      case U_OTHER_PUNCTUATION:
      case U_MATH_SYMBOL: case U_CURRENCY_SYMBOL: case U_MODIFIER_SYMBOL: case U_OTHER_SYMBOL:
        markRun = 0;
        break;
      default:
        return false;
    }
    if (c != 0x20 && !IsRenderable(c)) return false;
  }
  if (!hasLetterOrDigit) return false;
  if (name.find("] ") != std::string_view::npos) return false;
  std::string upper = UpperInvariant(name);
  if (upper.find("[ADMIN") != std::string::npos || upper.find("[MOD") != std::string::npos) return false;
  return true;
}

std::optional<std::string> PlayerNameRules::Normalize(std::string_view name) {
  if (name.empty() || IsBlank(name)) return std::nullopt;
  std::string s;
  s.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    size_t at = i;
    int32_t c = NextCodePoint(name, i);
    if (c == 0xFE0E || c == 0xFE0F) continue;
    s.append(name.substr(at, i - at));
  }
  s = std::string(Trim(s));
  for (size_t p; (p = s.find("  ")) != std::string::npos;) s.erase(p, 1);
  if (CodePointCount(s) <= 2) return std::nullopt;
  s = std::string(TrimEnd(TruncateCodePoints(s, MaxLength)));
  if (CodePointCount(s) > 2 && IsAllowed(s)) return s;
  return std::nullopt;
}

}  // namespace tdw
