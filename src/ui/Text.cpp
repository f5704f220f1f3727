/*
 * Lays a string out in its rectangle, paints the result into a texture and draws that texture as
 * one quad. Draw asks layout() for the current layout, which compares the public fields with those
 * of the last run and rebuilds on a difference. A rebuild raises layoutVersion_, and that number,
 * the scale and the outline settings decide whether Composite repaints the image. The caret, glyph
 * and link lookups start from the same cached layout and place lines through LineOffset, so they
 * agree with what is painted. Positions are in local units with y upward, while line tops and the
 * paint buffer's rows run downward.
 */
#include "ui/Text.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/World.h"
#include "fmt/format.h"
#include "ui/Canvas.h"
#include "ui/RectTransformUtility.h"
#include "util/Text.h"

namespace tdw::ui {

namespace {
// Comparing bit patterns lets a NaN match itself, so it does not force a rebuild in every frame.
// 0.0 and -0.0 count as different, which costs one extra rebuild.
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }
}  // namespace

const Font& Text::fontOrDefault() const { return font ? *font : *Font::Default(); }

// The rectangle less the margins: from x -50 to 50 with margins of 5 left and 10 right it runs
// from -45 to 40, a width of 85.
Rect Text::Area() {
  Rect r = rectTransform()->rect();
  return Rect::MinMax(r.xMin() + margin.left, r.yMin() + margin.bottom, r.xMax() - margin.right, r.yMax() - margin.top);
}

// Parses and lays out without touching the caches, so layout() can probe sizes and
// MeasurePreferred can measure other strings with it. A maxW or maxH of 0 sets no limit.
TextLayoutResult Text::Build(std::string_view s, float size, float maxW, float maxH, bool wrap, TextOverflow of) {
  TextStyle base;
  base.color = color;
  base.size = size;
  base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic;
  base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic;
  base.underline = underline;
  ParsedText parsed = RichText::Parse(s, base, richText);
  TextLayoutSettings ls;
  ls.maxWidth = maxW;
  ls.maxHeight = maxH;
  ls.wrap = wrap;
  ls.overflow = of;
  ls.lineSpacing = lineSpacing;
  ls.characterSpacing = characterSpacing;
  return LayoutText(FontLibrary::Of(world()), fontOrDefault(), parsed, ls);
}

// The reference points at layout_, which the next rebuild overwrites, so don't keep it across a
// change. The fields have no setters: a new value is noticed here, at the next call.
const TextLayoutResult& Text::layout() {
  Rect area = Area();
  const std::string& face = fontOrDefault().regular;
  // Colour moves no glyph, but the styles inside the layout carry it and Composite paints from
  // them, so it has to be compared too. Outline settings are left to Draw, as they affect the
  // image alone.
  const std::array<uint32_t, 12> numbers{Bits(fontSize), Bits(fontSizeMin), Bits(fontSizeMax), Bits(lineSpacing),
                                         Bits(characterSpacing), Bits(area.width), Bits(area.height), Bits(color.r),
                                         Bits(color.g), Bits(color.b), Bits(color.a), 0};
  const std::array<int, 8> flags{static_cast<int>(fontStyle), underline, enableWordWrapping, static_cast<int>(overflow),
                                 enableAutoSizing, richText, static_cast<int>(alignment), 0};
  if (layoutInputs_ && layoutInputs_->text == text && layoutInputs_->font == face && layoutInputs_->numbers == numbers &&
      layoutInputs_->flags == flags)
    return layout_;
  if (layoutInputs_) {
    layoutInputs_->text = text;  // keeps the strings' room
    layoutInputs_->font = face;
    layoutInputs_->numbers = numbers;
    layoutInputs_->flags = flags;
  } else {
    layoutInputs_ = LayoutInputs{text, face, numbers, flags};
  }
  // Tells Draw that its image is out of date without comparing whole layouts.
  ++layoutVersion_;
  layoutArea_ = area;
  float size = fontSize;
  if (enableAutoSizing) {
    // The largest whole size between the limits at which the text fits the box.
    int lo = static_cast<int>(std::ceil(std::min(fontSizeMin, fontSizeMax)));
    // The limits may come in either order and are rounded inward: 10.5 and 20.7 search 11 to 20.
    int hi = static_cast<int>(std::floor(std::max(fontSizeMin, fontSizeMax)));
    lo = std::max(lo, 1);
    // Stays at the lower limit when no size fits; the final Build then applies the overflow mode.
    int best = lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      // Binary search: with limits 10 and 72 the first try is 41, then 57 if that fits or 25 if
      // not. Probes use Overflow because it cuts no glyphs and still reports whether the text
      // fits.
      auto r = Build(text, static_cast<float>(mid), area.width, area.height, enableWordWrapping, TextOverflow::Overflow);
      if (!r.overflowing) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = static_cast<float>(best);
  }
  resolvedSize_ = size;
  layout_ = Build(text, size, area.width, area.height, enableWordWrapping, overflow);
  return layout_;
}

float Text::resolvedFontSize() {
  layout();
  return resolvedSize_;
}

// Measures at fontSize even when auto-sizing is on. The key leaves out colour and underline
// because they do not change the size.
Vec2 Text::GetPreferredValues(std::string_view s, float width, float height) {
  (void)height;
  // Layout passes ask the same question several times a frame.
  std::string key = fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{},{},{},{}|{}", s, fontOrDefault().regular, fontSize,
                                static_cast<int>(fontStyle), enableWordWrapping, richText, lineSpacing, characterSpacing,
                                margin.left, margin.top, margin.right, margin.bottom, width);
  for (const auto& [k, v] : preferredCache_)
    if (k == key) return v;
  Vec2 result = MeasurePreferred(s, width);
  // Entries stand in order of insertion and a hit does not move them, so the first is the oldest.
  if (preferredCache_.size() >= 8) preferredCache_.erase(preferredCache_.begin());
  preferredCache_.emplace_back(std::move(key), result);
  return result;
}

Vec2 Text::MeasurePreferred(std::string_view s, float width) {
  float w = Build(s, fontSize, 0, 0, false, TextOverflow::Overflow).width + margin.left + margin.right;
  // Margins come off before wrapping: a width of 100 with 5 on either side wraps at 90. If they
  // use up the whole width, inner is 0, which means no limit, so the height is that of unwrapped
  // text.
  float inner = width > 0 ? std::max(0.0f, width - margin.left - margin.right) : 0;
  float h = Build(s, fontSize, inner, 0, enableWordWrapping && inner > 0, TextOverflow::Overflow).height + margin.top + margin.bottom;
  return {w, h};
}

float Text::preferredWidth() { return GetPreferredValues(text).x; }
// Depends on the rectangle's current width, so that has to be set before the height is asked for.
float Text::preferredHeight() { return GetPreferredValues(text, rectTransform()->rect().width).y; }

// Puts a newline between laid lines, whether the break came from the text or from wrapping. The
// space at which a line wrapped is not among the glyphs, so the newline stands in its place.
std::string Text::renderedText() {
  const auto& L = layout();
  std::u32string out;
  for (size_t li = 0; li < L.lines.size(); ++li) {
    if (li) out.push_back(U'\n');
    for (int i = 0; i < L.lines[li].count; ++i) out.push_back(L.glyphs[static_cast<size_t>(L.lines[li].first + i)].cp);
  }
  return util::EncodeUtf8(out);
}

// Gives the top-left corner of a line. It reads layout_.height without refreshing it, so callers
// run layout() first.
Vec2 Text::LineOffset(const LaidLine& L, const Rect& area) {
  int a = static_cast<int>(alignment);
  // TextAnchor is listed row by row, three to a row: LowerCenter is 7, which gives column 1 and
  // row 2.
  int h = a % 3, v = a / 3;
  float blockH = layout_.height;
  // A block 40 high in an area from y -50 to 50 has its top at 50, 20 or -10 for the upper, middle
  // and lower rows.
  float top = v == 0 ? area.yMax() : v == 1 ? area.yMax() - (area.height - blockH) / 2 : area.yMin() + blockH;
  // Puts none, half or all of the spare width to the left of the line; the spare is negative for a
  // line wider than the area, so a centred one sticks out on both sides.
  float x = area.x + (area.width - L.width) * 0.5f * static_cast<float>(h);
  return {x, top - L.top};
}

// Takes an index into the laid glyphs, not into the text; one outside them gives (0, 0). The y is
// the line's top, not its baseline.
Vec2 Text::GlyphOrigin(int glyph) {
  const auto& lay = layout();
  for (const LaidLine& L : lay.lines)
    if (glyph >= L.first && glyph < L.first + L.count) {
      Vec2 o = LineOffset(L, layoutArea_);
      return {o.x + lay.glyphs[static_cast<size_t>(glyph)].x, o.y};
    }
  return {};
}

Rect Text::CaretRect(int idx) {
  const auto& lay = layout();
  if (lay.lines.empty()) return {};
  size_t li = 0;
  // The last line that starts at or before the index wins. For "ab", a newline and "cd" the lines
  // start at 0 and 3, so index 2 puts the caret after b and index 3 before c.
  for (size_t i = 0; i < lay.lines.size(); ++i)
    if (lay.lines[i].firstSource <= idx) li = i;
  const LaidLine& L = lay.lines[li];
  Vec2 o = LineOffset(L, layoutArea_);
  float x = 0;
  bool found = false;
  for (int i = 0; i < L.count; ++i) {
    const LaidGlyph& g = lay.glyphs[static_cast<size_t>(L.first + i)];
    // An ellipsis has source index -1 and does not match, so an index in the cut part leaves the
    // caret at the right edge of the line's last glyph.
    if (g.sourceIndex >= idx) {
      x = g.x;
      found = true;
      break;
    }
    x = g.x + g.advance;
  }
  if (!found && L.count == 0) x = 0;
  return {o.x + x, o.y - L.height, 1, L.height};
}

int Text::SourceIndexAt(Vec2 local) {
  const auto& lay = layout();
  if (lay.lines.empty()) return 0;
  size_t li = lay.lines.size() - 1;
  // Takes the first line whose bottom is at or below the point, so a point above the text lands in
  // the first line and one below it in the last.
  for (size_t i = 0; i < lay.lines.size(); ++i) {
    Vec2 o = LineOffset(lay.lines[i], layoutArea_);
    if (local.y >= o.y - lay.lines[i].height) { li = i; break; }
  }
  const LaidLine& L = lay.lines[li];
  Vec2 o = LineOffset(L, layoutArea_);
  int end = li + 1 < lay.lines.size() ? lay.lines[li + 1].firstSource : lay.sourceLength;
  for (int i = 0; i < L.count; ++i) {
    const LaidGlyph& g = lay.glyphs[static_cast<size_t>(L.first + i)];
    if (g.sourceIndex < 0) continue;
    // The left half of a glyph means before it; the right half goes on to the next glyph and so
    // means after it.
    if (local.x < o.x + g.x + g.advance / 2) return g.sourceIndex;
    end = std::min(end, lay.sourceLength);
  }
  // Past the last glyph the answer is the index after it. A line ending in an ellipsis has no such
  // index and falls back on `end`, the next line's start or the text's length.
  if (L.count > 0) {
    const LaidGlyph& g = lay.glyphs[static_cast<size_t>(L.first + L.count - 1)];
    if (g.sourceIndex >= 0) return std::min(g.sourceIndex + 1, lay.sourceLength);
  }
  return std::max(L.firstSource, std::min(end, lay.sourceLength));
}

// A glyph's hit box is its advance by the full line height, so spaces inside a link respond too.
// The link is returned as a copy, which outlives a rebuild of the layout.
std::optional<std::string> Text::FindLinkAt(Vec2 screenPoint) {
  Canvas* c = canvas();
  auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, c ? c->eventCamera() : nullptr);
  if (!local) return std::nullopt;
  const auto& lay = layout();
  for (const LaidLine& L : lay.lines) {
    Vec2 o = LineOffset(L, layoutArea_);
    if (local->y > o.y || local->y < o.y - L.height) continue;
    for (int i = 0; i < L.count; ++i) {
      const LaidGlyph& g = lay.glyphs[static_cast<size_t>(L.first + i)];
      int link = lay.styles[g.style].link;
      if (link >= 0 && local->x >= o.x + g.x && local->x <= o.x + g.x + g.advance) return lay.links[static_cast<size_t>(link)];
    }
  }
  return std::nullopt;
}

// The order of painting matters, since later steps cover earlier ones: marks, outlines, glyphs,
// then underlines and strikes.
void Text::Composite(float scale) {
  const auto& lay = layout();
  FontLibrary& lib = FontLibrary::Of(world());
  float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  for (const LaidLine& L : lay.lines) {
    Vec2 o = LineOffset(L, layoutArea_);
    x0 = std::min(x0, o.x);
    x1 = std::max(x1, o.x + L.width);
    y1 = std::max(y1, o.y);
    y0 = std::min(y0, o.y - L.height);
  }
  // Text of nothing but spaces has glyphs but lines of width 0, so it gets no image either.
  if (lay.glyphs.empty() || x1 <= x0) {
    image_.reset();
    return;
  }
  int widest = OutlinePixels(resolvedSize_, scale);
  // Styles carry their own sizes, and with outlineShare a larger glyph has a wider outline, so the
  // padding follows the widest one.
  for (const TextStyle& st : lay.styles) widest = std::max(widest, OutlinePixels(st.size, scale));
  const float pad = static_cast<float>(widest + 3);
  const int W = static_cast<int>(std::ceil((x1 - x0) * scale + 2 * pad));
  const int H = static_cast<int>(std::ceil((y1 - y0) * scale + 2 * pad));
  // The buffer takes 16 bytes a pixel, so this limit holds it to 256 MB. Beyond it no image is
  // made and Draw shows nothing.
  if (W <= 0 || H <= 0 || static_cast<long>(W) * H > 16'000'000) {
    image_.reset();
    return;
  }
  const float ox = x0 - pad / scale, oy = y1 + pad / scale;  // local top-left of the image
  std::vector<float> buf(static_cast<size_t>(W) * static_cast<size_t>(H) * 4, 0.0f);
  auto blend = [&](const GlyphBitmap& g, int px, int py, render::Color c) {
    for (int y = 0; y < g.height; ++y) {
      int ty = py + y;
      if (ty < 0 || ty >= H) continue;
      for (int x = 0; x < g.width; ++x) {
        int tx = px + x;
        if (tx < 0 || tx >= W) continue;
        float sa = g.alpha[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] / 255.0f * c.a;
        // Also keeps oa above 0 for the divisions below.
        if (sa <= 0) continue;
        float* d = &buf[(static_cast<size_t>(ty) * static_cast<size_t>(W) + static_cast<size_t>(tx)) * 4];
        float da = d[3];
        // Source-over blending on colours not multiplied by their alpha: half-opaque white over
        // opaque black gives an oa of 1 and 0.5 in each channel.
        float oa = sa + da * (1 - sa);
        d[0] = (c.r * sa + d[0] * da * (1 - sa)) / oa;
        d[1] = (c.g * sa + d[1] * da * (1 - sa)) / oa;
        d[2] = (c.b * sa + d[2] * da * (1 - sa)) / oa;
        d[3] = oa;
      }
    }
  };
  // Marked characters: a filled box over the line's height behind each glyph.
  for (const LaidLine& L : lay.lines) {
    Vec2 o = LineOffset(L, layoutArea_);
    for (int i = 0; i < L.count; ++i) {
      const LaidGlyph& g = lay.glyphs[static_cast<size_t>(L.first + i)];
      const render::Color m = lay.styles[g.style].mark;
      if (m.a <= 0) continue;
      const int xa = static_cast<int>(std::lround((o.x + g.x - ox) * scale));
      const int xb = static_cast<int>(std::lround((o.x + g.x + g.advance - ox) * scale));
      const int ya = static_cast<int>(std::lround((oy - o.y) * scale));
      const int yb = static_cast<int>(std::lround((oy - (o.y - L.height)) * scale));
      for (int y = std::max(0, ya); y < yb && y < H; ++y)
        for (int x = std::max(0, xa); x < xb && x < W; ++x) {
          float* d = &buf[(static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)) * 4];
          // Replaces instead of blending, so a translucent mark does not get denser where kerning
          // makes two boxes overlap.
          d[0] = m.r;
          d[1] = m.g;
          d[2] = m.b;
          d[3] = m.a;
        }
    }
  }
  // Outlines go down before the fills, or a glyph's outline would cover the edge of its neighbour.
  // With no outline at all the first pass is skipped.
  for (int pass = widest > 0 ? 0 : 1; pass < 2; ++pass) {
    for (const LaidLine& L : lay.lines) {
      Vec2 o = LineOffset(L, layoutArea_);
      float baseline = o.y - L.ascent;
      for (int i = 0; i < L.count; ++i) {
        const LaidGlyph& g = lay.glyphs[static_cast<size_t>(L.first + i)];
        if (g.cp == U' ') continue;
        const TextStyle& st = lay.styles[g.style];
        // Glyphs are rasterised at their final pixel size rather than stretched: size 14 at scale
        // 1.5 uses a 21 pixel font.
        int px = static_cast<int>(std::lround(st.size * scale));
        const int outline = pass == 0 ? OutlinePixels(st.size, scale) : 0;
        if (pass == 0 && outline == 0) continue;
        TTF_Font* f = lib.Get(fontOrDefault(), st.bold, st.italic, px, outline);
        if (!f) continue;
        const GlyphBitmap& bm = lib.Glyph(f, g.cp);
        int gx = static_cast<int>(std::lround((o.x + g.x - ox) * scale)) - outline;
        int base = static_cast<int>(std::lround((oy - baseline) * scale));
        // Both passes take the ascent from the font without outline, so outline and fill share a
        // baseline; the outline's own border is then subtracted.
        int gy = base - FontLibrary::Ascent(lib.Get(fontOrDefault(), st.bold, st.italic, px, 0)) - outline;
        render::Color c = pass == 0 ? outlineColor : st.color;
        blend(bm, gx, gy, c);
      }
    }
  }
  // Underlines: one stroke per run of underlined glyphs, a little below the baseline; struck
  // glyphs get one through their middle.
  for (const LaidLine& L : lay.lines) {
    Vec2 o = LineOffset(L, layoutArea_);
    float baseline = o.y - L.ascent;
    // Goes over the line twice: with 5 glyphs, i from 0 to 4 handles underlines and 5 to 9 the
    // strikes of the same glyphs.
    for (int i = 0; i < L.count * 2; ++i) {
      const bool strikePass = i >= L.count;
      const LaidGlyph& g = lay.glyphs[static_cast<size_t>(L.first + (strikePass ? i - L.count : i))];
      const TextStyle& st = lay.styles[g.style];
      if (strikePass ? !st.strikethrough : !st.underline) continue;
      const int thick = std::max(1, static_cast<int>(std::lround(st.size * scale / 14)));
      // Positive is downward in the buffer. Size 14 at scale 2 gives a stroke 2 pixels thick,
      // about 3 below the baseline or 8 above it.
      const float drop = strikePass ? -st.size * 0.3f : st.size * 0.12f;
      const int top = static_cast<int>(std::lround((oy - baseline) * scale + drop * scale));
      const int xa = static_cast<int>(std::lround((o.x + g.x - ox) * scale));
      const int xb = static_cast<int>(std::lround((o.x + g.x + g.advance - ox) * scale));
      for (int y = top; y < top + thick && y < H; ++y)
        for (int x = std::max(0, xa); x < xb && x < W; ++x) {
          if (y < 0) continue;
          float* d = &buf[(static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)) * 4];
          d[0] = st.color.r;
          d[1] = st.color.g;
          d[2] = st.color.b;
          d[3] = st.color.a;
        }
    }
  }
  if (!image_ || image_->width() != W || image_->height() != H) image_ = render::Texture::Create(W, H);
  auto& px = image_->mutablePixels();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float* s = &buf[(static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)) * 4];
      // The buffer starts with the top row and the texture with the bottom one, so the rows are
      // flipped.
      px[static_cast<size_t>(H - 1 - y) * static_cast<size_t>(W) + static_cast<size_t>(x)] = render::Color(s[0], s[1], s[2], s[3]).To32();
    }
  image_->Apply();
  // Derived from the rounded-up pixel size, not the text's bounds, so a pixel covers exactly 1 /
  // scale units and the image is not stretched.
  imageRect_ = Rect::MinMax(ox, oy - H / scale, ox + W / scale, oy);
  imageGlyphs_ = static_cast<int>(std::count_if(lay.glyphs.begin(), lay.glyphs.end(), [](const LaidGlyph& g) { return g.cp != U' '; }));
}

int Text::OutlinePixels(float size, float scale) const {
  // A share of 0.2 at size 20 and scale 2 gives 0.2 * 20 * 2 * 0.25 = 2 pixels. A thin
  // outlineWidth, unlike a share, can round to none: 0.4 at scale 1.
  if (outlineShare > 0) return std::max(1, static_cast<int>(std::lround(outlineShare * size * scale * 0.25f)));
  return static_cast<int>(std::lround(std::max(0.0f, outlineWidth) * scale));
}

void Text::Draw(UiDrawContext& ctx) {
  const auto& t = transform();
  Vec2 a = ctx.canvas.WorldToScreen(t.TransformPoint({0, 0, 0}));
  Vec2 b = ctx.canvas.WorldToScreen(t.TransformPoint({1, 0, 0}));
  // Screen pixels per local unit, measured along the local x axis.
  float scale = std::clamp(Vec2::Distance(a, b), 0.25f, 8.0f);
  // Hundredths are fine enough and spare repaints during small changes: 1.231 and 1.234 both paint
  // at 1.23.
  scale = std::round(scale * 100) / 100;
  // Has to run before layoutVersion_ is read, since it may raise it.
  layout();
  const ImageInputs inputs{layoutVersion_,
                           {Bits(scale), Bits(outlineWidth), Bits(outlineShare), Bits(outlineColor.r), Bits(outlineColor.g),
                            Bits(outlineColor.b), Bits(outlineColor.a)}};
  // Unset before the first draw, which counts as different. A run that made no image is remembered
  // as well, so it is not repeated in the next frame.
  if (imageInputs_ != inputs) {
    imageInputs_ = inputs;
    Composite(scale);
  }
  if (!image_) return;
  mesh_.Clear();
  mesh_.AddQuad(imageRect_.min(), imageRect_.max(), {0, 0, 1, 1}, render::Color::White());
  // A named local, so it lives until Submit has returned.
  render::Renderer::TextDraw counted(ctx.renderer, imageGlyphs_);
  Submit(ctx, mesh_, image_.get());
}

void TextLinkHandler::OnPointerClick(PointerEventData& e) {
  Text* t = GetComponent<Text>();
  if (!t) return;
  if (auto link = t->FindLinkAt(e.position)) t->onLinkClicked.Invoke(*link);
}

}  // namespace tdw::ui
