/*
 * Decodes a text into code points and judges each one together with its neighbours through
 * IsHiddenAt. Clean drops the hidden ones for CleanLine and CleanMultiline, while HasHidden only
 * reports that one exists.
 */
#include "game/common/PlayerTextGate.h"

#include <unicode/uchar.h>

#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw::PlayerTextGate {
namespace {

constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kZwj = 0x200D;

bool Pictographic(char32_t c) {
  // U+FE0F counts as pictographic because it may stand between an emoji and the joiner that
  // follows it.
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC) ||
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_MODIFIER) || c == 0xFE0F;
}

// Scripts whose spelling uses the joiners: everything with letters but the ones that never do.
bool JoiningScript(const std::string& script) {
  return script != "Latn" && script != "Grek" && script != "Cyrl" && script != "Armn" && script != "Zyyy" &&
         script != "Zinh" && script != "Zzzz";
}

bool LetterOrMark(char32_t c) { return util::IsLetter(c) || util::IsMark(c); }

bool KeptJoiner(std::u32string_view text, size_t i) {
  if (i == 0 || i + 1 >= text.size()) return false;
  const char32_t prev = text[i - 1], next = text[i + 1];
  if (text[i] == kZwj && Pictographic(prev) && Pictographic(next)) return true;
  if (!LetterOrMark(prev) || !util::IsLetter(next)) return false;
  // A mark belongs to the letter before it.
  size_t base = i - 1;
  while (base > 0 && util::IsMark(text[base])) --base;
  // Both sides must share one joining script: a non-joiner between two Arabic letters stays, one
  // between two Latin letters goes.
  const std::string script = util::ScriptCode(text[base]);
  return JoiningScript(script) && script == util::ScriptCode(next);
}

std::string Clean(std::string_view text, bool keepNewlines) {
  std::u32string cps = util::DecodeUtf8(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t c = cps[i];
    if (keepNewlines && c == U'\r') {
      // Drops the first half of "\r\n"; the next round writes the '\n', so "a\r\nb" gives one
      // break, not two.
      if (i + 1 < cps.size() && cps[i + 1] == U'\n') continue;
      c = U'\n';
    }
    if (keepNewlines && c == U'\n') {
      out += '\n';
      continue;
    }
    // Judged on the decoded input, not on `out`, so a removed character still counts as a
    // neighbour.
    if (IsHiddenAt(cps, i)) continue;
    util::AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

bool IsHiddenAt(std::u32string_view text, size_t i) {
  const char32_t c = text[i];
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c == 0x2028 || c == 0x2029) return true;
  if (!util::IsFormat(c)) return false;
  if (c == kZwj || c == kZwnj) return !KeptJoiner(text, i);
  return true;
}

std::string CleanLine(std::string_view text) { return Clean(text, false); }

std::string CleanMultiline(std::string_view text) { return Clean(text, true); }

bool HasHidden(std::string_view text) {
  // Must come before decoding, which would turn broken bytes into U+FFFD, a character IsHiddenAt
  // lets pass.
  if (!util::IsValidUtf8(text)) return true;
  const std::u32string cps = util::DecodeUtf8(text);
  for (size_t i = 0; i < cps.size(); ++i)
    if (IsHiddenAt(cps, i)) return true;
  return false;
}

}  // namespace tdw::PlayerTextGate
