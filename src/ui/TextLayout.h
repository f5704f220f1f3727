#pragma once
// Lays parsed text out in lines: glyph advances and kerning from the fonts, extra
// character spacing, word wrapping at spaces (a word longer than the line is broken),
// forced breaks at '\n', and cutting to a box with or without an ellipsis. Coordinates
// are in text units with the origin at the block's top-left and y growing downwards.
#include <string>
#include <vector>

#include "ui/Font.h"
#include "ui/RichText.h"

namespace tdw::ui {

enum class TextOverflow { Overflow, Ellipsis, Truncate };

struct LaidGlyph {
  char32_t cp;
  uint16_t style;
  int sourceIndex;  // -1 for the ellipsis
  float x;          // pen position from the line's start
  float advance;
};

struct LaidLine {
  int first = 0, count = 0;  // glyph range
  float width = 0;           // without trailing spaces
  float top = 0;             // from the block's top
  float ascent = 0, descent = 0, height = 0;
  int firstSource = 0;       // code point index where the line starts
};

struct TextLayoutSettings {
  float maxWidth = 0;   // <= 0: no limit
  float maxHeight = 0;  // <= 0: no limit
  bool wrap = true;
  TextOverflow overflow = TextOverflow::Overflow;
  float lineSpacing = 0;       // extra pixels between lines
  float characterSpacing = 0;  // extra pixels after each character
};

struct TextLayoutResult {
  std::vector<LaidGlyph> glyphs;
  std::vector<LaidLine> lines;
  std::vector<TextStyle> styles;
  std::vector<std::string> links;
  float width = 0, height = 0;
  bool overflowing = false;  // did not fit the box (before cutting)
  bool truncated = false;    // characters were cut away
  int sourceLength = 0;      // visible code points
};

TextLayoutResult LayoutText(FontLibrary& lib, const Font& font, const ParsedText& parsed, const TextLayoutSettings& s);

}  // namespace tdw::ui
