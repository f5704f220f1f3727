#pragma once
// The rules every player name passes, and the code-point helpers the rest of the game uses
// to cut user text without splitting a character.
//
// Text is UTF-8. Lengths are counted in code points (what a player sees as letters) and,
// where a peer or a file limits them, in UTF-16 units. A byte sequence that is not valid
// UTF-8 (including an encoded lone surrogate) counts one unit per bad byte and is never
// part of an allowed name.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

class PlayerNameRules {
 public:
  static constexpr int MinLength = 3;
  static constexpr int MaxLength = 16;
  static constexpr int MaxUtf16Length = 32;
  // less-than, greater-than, vertical bar, colon, semicolon, comma, double quote,
  // backslash and backtick: each breaks a chat line, a save line or a rich-text tag.
  static constexpr std::string_view ForbiddenChars = "<>|:;,\"\\`";
  static constexpr std::string_view CharsetResource = "PlayerNameCharset";

  // The cleaned name, or nothing when no acceptable name remains.
  static std::optional<std::string> Normalize(std::string_view name);
  static bool IsAllowed(std::string_view name);
  static bool IsRenderable(int codePoint);

  static int CodePointCount(std::string_view s);
  static std::string TruncateCodePoints(std::string_view s, int max);
  static std::string SafeTruncate(std::string_view s, int maxUtf16);

  // The renderable ranges are read once per world from the data folder.
  static void EnsureCharset();
  static void ResetCharsetCache();

  // The ranges a charset text describes (exposed for tests and tools).
  struct Ranges {
    std::vector<int> rangeStarts;
    std::vector<int> rangeEnds;
  };
  static Ranges ParseCharset(std::string_view text);
  static bool IsRenderableIn(const Ranges& ranges, int codePoint);
};

}  // namespace tdw
