/*
 * Turns parsed characters into positioned glyphs and lines in three steps: break the text into
 * lines, measure them and stack them downward, then cut what does not fit if the overflow mode
 * asks for it. Glyph x counts from the left of its line and a line's top from the top of the
 * block; alignment is left to the caller. Lines refer to the shared glyph list by first index and
 * count, so a step that changes the list has to keep those ranges in step.
 */
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace tdw::ui {

namespace {

// Whole-pixel metrics of a font a few pixels high are too coarse to place glyphs (a world
// label of size 1.8 drawn large): such sizes are measured at a larger size and scaled down.
constexpr int kMinMeasuredPixels = 8;
constexpr int kSmallMeasuredPixels = 32;

// Holds references, so the font library, font and style list must outlive it. Advances and heights
// read from FontOf have to be multiplied by ScaleOf of the same style to become layout units.
struct Measurer {
  FontLibrary& lib;
  const Font& font;
  const std::vector<TextStyle>& styles;
  int PixelsOf(uint16_t style) const {
    const int px = static_cast<int>(std::lround(styles[style].size));
    return px < kMinMeasuredPixels ? kSmallMeasuredPixels : px;
  }
  // Layout units per measured pixel.
  float ScaleOf(uint16_t style) const {
    // Must use the same threshold as PixelsOf. Size 1.8 rounds to 2 and is measured at 32 pixels,
    // so the scale is 1.8 / 32 = 0.05625 and a 16 pixel advance becomes 0.9 units.
    const int px = static_cast<int>(std::lround(styles[style].size));
    return px < kMinMeasuredPixels ? styles[style].size / static_cast<float>(kSmallMeasuredPixels) : 1.0f;
  }
  TTF_Font* FontOf(uint16_t style) {
    const TextStyle& st = styles[style];
    return lib.Get(font, st.bold, st.italic, PixelsOf(style));
  }
};

}  // namespace

// Needs at least one style, as style 0 measures empty lines. Empty text still gives one line, with
// a height but no glyphs, so a caret has a place to stand.
TextLayoutResult LayoutText(FontLibrary& lib, const Font& font, const ParsedText& parsed, const TextLayoutSettings& s) {
  TextLayoutResult out;
  out.styles = parsed.styles;
  out.links = parsed.links;
  out.sourceLength = static_cast<int>(parsed.chars.size());
  Measurer m{lib, font, out.styles};
  const bool limitWidth = s.wrap && s.maxWidth > 0;

  std::vector<std::vector<LaidGlyph>> lines(1);
  std::vector<int> lineStarts{0};
  float pen = 0;
  char32_t prev = 0;
  uint16_t prevStyle = 0;
  for (size_t i = 0; i < parsed.chars.size(); ++i) {
    const StyledChar& c = parsed.chars[i];
    if (c.cp == U'\n') {
      lines.emplace_back();
      // The newline becomes no glyph; the next line starts at the index after it. Clearing prev
      // stops kerning across the break.
      lineStarts.push_back(c.sourceIndex + 1);
      pen = 0;
      prev = 0;
      continue;
    }
    if (c.cp == U'\r') continue;
    TTF_Font* f = m.FontOf(c.style);
    char32_t cp = c.cp == U'\t' ? U' ' : c.cp;
    const float unit = m.ScaleOf(c.style);
    // A kerning pair belongs to one font, so there is none where the style changes.
    float kern = (prev && prevStyle == c.style) ? static_cast<float>(lib.Kerning(f, prev, cp)) * unit : 0;
    float adv = static_cast<float>(lib.Advance(f, cp)) * unit + s.characterSpacing;
    auto& line = lines.back();
    // A space does not start a new line but may hang past the edge. Spacing after the last
    // character is not counted, and a line that is still empty takes its character however wide,
    // so no line is left without one.
    if (limitWidth && !line.empty() && cp != U' ' && pen + kern + adv - s.characterSpacing > s.maxWidth + 0.01f) {
      // Break at the last space of the line, or before this character.
      int brk = -1;
      for (int k = static_cast<int>(line.size()) - 1; k >= 0; --k)
        if (line[static_cast<size_t>(k)].cp == U' ') { brk = k; break; }
      std::vector<LaidGlyph> moved;
      // With "ab cd" breaking at d, the space is dropped, "ab" stays and "c" moves down to x 0,
      // with d placed after it. Without a space the word is split before the current character.
      if (brk >= 0) {
        moved.assign(line.begin() + brk + 1, line.end());
        line.resize(static_cast<size_t>(brk));
      }
      lines.emplace_back();
      lineStarts.push_back(moved.empty() ? c.sourceIndex : moved.front().sourceIndex);
      float base = moved.empty() ? 0 : moved.front().x;
      for (auto& g : moved) {
        g.x -= base;
        lines.back().push_back(g);
      }
      pen = moved.empty() ? 0 : moved.back().x + moved.back().advance;
      kern = 0;
    }
    lines.back().push_back({cp, c.style, c.sourceIndex, pen + kern, adv});
    pen += kern + adv;
    prev = cp;
    prevStyle = c.style;
  }

  // Line metrics and positions.
  TTF_Font* baseFont = m.FontOf(0);
  float top = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    LaidLine L;
    L.first = static_cast<int>(out.glyphs.size());
    L.count = static_cast<int>(lines[li].size());
    L.firstSource = lineStarts[li];
    const float baseUnit = m.ScaleOf(0);
    float asc = static_cast<float>(FontLibrary::Ascent(baseFont)) * baseUnit;
    float desc = static_cast<float>(FontLibrary::Descent(baseFont)) * baseUnit;
    float skip = static_cast<float>(FontLibrary::LineSkip(baseFont)) * baseUnit;
    if (!lines[li].empty()) {
      // The tallest glyph sets the line's metrics, so larger text in the middle of a line makes
      // room for itself.
      asc = desc = skip = 0;
      for (auto& g : lines[li]) {
        TTF_Font* f = m.FontOf(g.style);
        const float unit = m.ScaleOf(g.style);
        asc = std::max(asc, static_cast<float>(FontLibrary::Ascent(f)) * unit);
        desc = std::max(desc, static_cast<float>(FontLibrary::Descent(f)) * unit);
        skip = std::max(skip, static_cast<float>(FontLibrary::LineSkip(f)) * unit);
      }
    }
    L.ascent = asc;
    L.descent = desc;
    L.height = std::max(skip, asc + desc);
    L.top = top;
    float w = 0;
    // Width ends at the last glyph that is not a space, less its trailing spacing, so hanging
    // spaces neither shift an aligned line nor count as overflow.
    for (auto& g : lines[li])
      if (g.cp != U' ') w = g.x + g.advance - s.characterSpacing;
    L.width = std::max(0.0f, w);
    out.glyphs.insert(out.glyphs.end(), lines[li].begin(), lines[li].end());
    out.lines.push_back(L);
    top += L.height + s.lineSpacing;
  }

  auto blockHeight = [&] {
    if (out.lines.empty()) return 0.0f;
    const LaidLine& last = out.lines.back();
    // Leaves out the line spacing added after the last line.
    return last.top + last.height;
  };
  auto blockWidth = [&] {
    float w = 0;
    for (auto& L : out.lines) w = std::max(w, L.width);
    return w;
  };
  out.height = blockHeight();
  out.width = blockWidth();
  bool tooTall = s.maxHeight > 0 && out.height > s.maxHeight + 0.01f;
  bool tooWide = s.maxWidth > 0 && out.width > s.maxWidth + 0.01f;
  // Describes the text before any cut and is not reset below, so a shortened text still reports
  // that it did not fit.
  out.overflowing = tooTall || tooWide;

  if (s.overflow != TextOverflow::Overflow && out.overflowing) {
    // Keep the lines that fit (at least one), then cut the last kept line or any too-wide line.
    size_t keep = out.lines.size();
    if (tooTall) {
      keep = 1;
      while (keep < out.lines.size() && out.lines[keep].top + out.lines[keep].height <= s.maxHeight + 0.01f) ++keep;
    }
    bool droppedLines = keep < out.lines.size();
    out.lines.resize(keep);
    out.glyphs.resize(static_cast<size_t>(out.lines.back().first + out.lines.back().count));
    for (size_t li = 0; li < out.lines.size(); ++li) {
      LaidLine& L = out.lines[li];
      bool last = li + 1 == out.lines.size();
      bool wide = s.maxWidth > 0 && L.width > s.maxWidth + 0.01f;
      // The last kept line is cut even if it fits, so that an ellipsis can show that lines are
      // missing below it.
      if (!wide && !(last && droppedLines)) continue;
      std::vector<LaidGlyph> g(out.glyphs.begin() + L.first, out.glyphs.begin() + L.first + L.count);
      float limit = s.maxWidth > 0 ? s.maxWidth : 1e30f;
      float ellW = 0;
      uint16_t ellStyle = g.empty() ? 0 : g.back().style;
      // Room for the ellipsis is reserved before cutting: with a limit of 50, an ellipsis of 10
      // and glyphs 8 wide, five glyphs stay, ending at 40, and the ellipsis fills the rest.
      if (s.overflow == TextOverflow::Ellipsis) ellW = static_cast<float>(lib.Advance(m.FontOf(ellStyle), U'\u2026')) * m.ScaleOf(ellStyle);
      while (!g.empty() && (g.back().x + g.back().advance + ellW > limit || g.back().cp == U' ')) g.pop_back();
      float pen = g.empty() ? 0 : g.back().x + g.back().advance;
      if (s.overflow == TextOverflow::Ellipsis) {
        if (!g.empty()) ellStyle = g.back().style;
        // Source index -1 marks a glyph with no character in the text; Text's caret and hit tests
        // rely on it.
        g.push_back({U'\u2026', ellStyle, -1, pen, ellW});
        pen += ellW;
      }
      out.truncated = true;
      // Splice the cut line back.
      int oldCount = L.count;
      out.glyphs.erase(out.glyphs.begin() + L.first, out.glyphs.begin() + L.first + oldCount);
      out.glyphs.insert(out.glyphs.begin() + L.first, g.begin(), g.end());
      L.count = static_cast<int>(g.size());
      L.width = pen;
      // Nine glyphs cut to five plus an ellipsis give -3, by which the later lines' ranges move to
      // match the shared list.
      int delta = L.count - oldCount;
      for (size_t lj = li + 1; lj < out.lines.size(); ++lj) out.lines[lj].first += delta;
    }
    if (droppedLines) out.truncated = true;
    out.height = blockHeight();
    out.width = blockWidth();
  }
  return out;
}

}  // namespace tdw::ui
