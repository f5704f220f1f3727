#include "game/player/PlayerNameRules.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/Resources.h"
#include "engine/World.h"
#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw {
namespace {

// Per-world cache of the renderable ranges (the resource lives in the world's data folder).
struct CharsetCache {
  bool charsetLoaded = false;
  PlayerNameRules::Ranges ranges;
};

constexpr int32_t kBadUnit = -1;

// Next code point of s from i (advances i); kBadUnit for an ill-formed byte, which then
// stands for one unit on its own and is never part of an allowed name.
int32_t NextCodePoint(std::string_view s, size_t& i) {
  int32_t c = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  auto len = static_cast<int32_t>(s.size());
  auto idx = static_cast<int32_t>(i);
  U8_NEXT(p, idx, len, c);
  i = static_cast<size_t>(idx);
  return c < 0 ? kBadUnit : c;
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

int PlayerNameRules::CodePointCount(std::string_view s) { return static_cast<int>(util::CodePointCount(s)); }

std::string PlayerNameRules::TruncateCodePoints(std::string_view s, int max) {
  if (s.empty()) return std::string(s);
  return util::TruncateCodePoints(s, max <= 0 ? 0 : static_cast<size_t>(max));
}

std::string PlayerNameRules::SafeTruncate(std::string_view s, int maxUtf16) {
  return util::TruncateUtf16(s, maxUtf16 <= 0 ? 0 : static_cast<size_t>(maxUtf16));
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
  for (size_t i = 0; i < name.size();) {
    if (ForbiddenChars.find(name[i]) != std::string_view::npos) return false;
    int32_t c = NextCodePoint(name, i);
    // Ill-formed UTF-8 and encoded surrogates stand for lone surrogates: refused.
    if (c == kBadUnit || U_IS_SURROGATE(c)) return false;
    // Drawn as nothing: two names that differ only by one would look the same.
    if (util::IsDefaultIgnorable(static_cast<char32_t>(c))) return false;
    using C = util::UnicodeCategory;
    switch (util::GetUnicodeCategory(static_cast<char32_t>(c))) {
      case C::UppercaseLetter: case C::LowercaseLetter: case C::TitlecaseLetter:
      case C::ModifierLetter: case C::OtherLetter:
      case C::DecimalDigitNumber: case C::LetterNumber: case C::OtherNumber:
        hasLetterOrDigit = true;
        break;
      case C::SpaceSeparator:
        if (c != 0x20) return false;
        break;
      case C::ConnectorPunctuation: case C::DashPunctuation: case C::OpenPunctuation:
      case C::ClosePunctuation: case C::InitialQuotePunctuation: case C::FinalQuotePunctuation:
      case C::OtherPunctuation:
      case C::MathSymbol: case C::CurrencySymbol: case C::ModifierSymbol: case C::OtherSymbol:
        break;
      default:
        // Combining marks included: every letter the names allow has a precomposed form
        // (Normalize composes them), so a mark left over only stacks or hides something.
        return false;
    }
    if (c != 0x20 && !IsRenderable(c)) return false;
  }
  if (!hasLetterOrDigit) return false;
  if (name.find("] ") != std::string_view::npos) return false;
  std::string upper = util::ToUpperInvariant(name);
  if (upper.find("[ADMIN") != std::string::npos || upper.find("[MOD") != std::string::npos) return false;
  return true;
}

std::optional<std::string> PlayerNameRules::Normalize(std::string_view name) {
  if (util::IsNullOrWhiteSpace(name)) return std::nullopt;
  // Letters typed as a base and its accents become the one precomposed letter (ill-formed
  // text is left as it is, to be refused).
  std::string s(name);
  if (util::IsValidUtf8(s)) s = util::EncodeUtf8(util::ComposeCanonical(util::DecodeUtf8(s)));
  s = util::Trim(s);
  // Runs of spaces become one space, in one pass (a client may send very long text).
  std::string collapsed;
  collapsed.reserve(s.size());
  for (char c : s)
    if (c != ' ' || collapsed.empty() || collapsed.back() != ' ') collapsed.push_back(c);
  s = std::move(collapsed);
  if (CodePointCount(s) <= 2) return std::nullopt;
  s = util::TrimEnd(TruncateCodePoints(s, MaxLength));
  if (CodePointCount(s) > 2 && IsAllowed(s)) return s;
  return std::nullopt;
}

}  // namespace tdw
