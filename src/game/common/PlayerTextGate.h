#pragma once
// The one gate every text a player sends or names passes before it is stored or sent on.
//
// What no player text keeps: C0 and C1 controls, DEL, the line and paragraph separators, and
// the format characters that reorder or hide text (direction marks, embeddings, overrides and
// isolates, zero-width spaces, word joiners, the byte-order mark, the soft hyphen, invisible
// operators, tag characters). A zero-width joiner or non-joiner stays where it is part of a
// spelling: between two letters of a script that joins them (Arabic, the Indic scripts, ...)
// and, for the joiner, inside an emoji sequence. Invalid UTF-8 becomes U+FFFD first.
//
// A line (chat, whisper) has them removed; a name or a tag is refused with its own answer.
#include <string>
#include <string_view>

namespace tdw::PlayerTextGate {

// True when the code point at `i` of `text` is one of the characters above.
bool IsHiddenAt(std::u32string_view text, size_t i);
// The text without them.
std::string CleanLine(std::string_view text);
// The same, line breaks kept ("\r\n" and "\r" become "\n"): descriptions.
std::string CleanMultiline(std::string_view text);
// True when the text holds one of them, or is not valid UTF-8: a name that must be refused.
bool HasHidden(std::string_view text);

}  // namespace tdw::PlayerTextGate
