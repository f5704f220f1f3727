#pragma once
// Questions the guild store asks about the texts players give their guilds. The word filter
// that answers lives with the chat; when nothing listens, every text passes.
#include <string>
#include <string_view>

namespace tdw {

// Raised with a cleaned guild description. A listener that finds a banned word sets
// *banned and writes the word it matched.
struct GuildDescriptionCheckAsked {
  std::string_view text;
  bool* banned = nullptr;
  std::string* matched = nullptr;
};

}  // namespace tdw
