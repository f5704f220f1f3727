#pragma once
// The markup texts may carry: <color=#RRGGBB[AA]> or a colour name, <b>, <i>, <u>,
// <size=N> (pixels), <size=N%> or <size=+N>/<size=-N> (relative), <link="id">,
// <mark=#RRGGBBAA> (a filled box behind the characters), and
// <noparse> spans whose content is shown as it stands. Every tag closes with </name>.
// Anything else in angle brackets is shown as text.
#include <string>
#include <string_view>
#include <vector>

#include "render/Color.h"

namespace tdw::ui {

struct TextStyle {
  render::Color color;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;  // <s>: a stroke through the middle
  float size = 14;
  int link = -1;  // index into ParsedText::links
  render::Color mark = render::Color::Clear();  // the box behind; clear: none
};

struct StyledChar {
  char32_t cp;
  uint16_t style;
  int sourceIndex;  // code point index in the visible text
  // Byte offset in the markup where the character can be wrapped in a tag: its own, or for a
  // character inside a no-parse span the span's opening tag.
  int markupOffset = 0;
};

struct ParsedText {
  std::vector<StyledChar> chars;
  std::vector<TextStyle> styles;
  std::vector<std::string> links;
};

struct RichText {
  // Parses markup; with richText false every character is shown as it stands.
  static ParsedText Parse(std::string_view text, const TextStyle& base, bool richText);
  // Makes text from players safe to put into markup: no tag can start inside it.
  static std::string Escape(std::string_view playerText);
  // A player's name as the id of a link: whatever could end the id's quotes or its tag is left out.
  static std::string LinkId(std::string_view name);
  // The text without its tags (what a reader sees).
  static std::string StripTags(std::string_view text);
  // #RGB, #RRGGBB, #RRGGBBAA or a name (red, green, blue, white, black, yellow, orange,
  // purple, grey/gray, cyan, magenta, clear).
  static bool ParseColor(std::string_view s, render::Color& out);
};

}  // namespace tdw::ui
