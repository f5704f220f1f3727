#pragma once
// A text label: font, size, colour, alignment, wrapping, auto-sizing between a minimum and
// maximum size, ellipsis or truncation when it does not fit, outline, character and line
// spacing, margins and rich-text markup (see RichText). It reports its preferred size to
// layout groups. Text shown by players must go through RichText::Escape first.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/Texture.h"
#include "ui/EventSystem.h"
#include "ui/Font.h"
#include "ui/Graphic.h"
#include "ui/TextLayout.h"
#include "ui/UiEvent.h"

namespace tdw::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

struct Margins {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Margins&) const = default;
};

class Text : public Graphic, public ILayoutElement {
 public:
  std::string text;
  std::shared_ptr<const Font> font;  // null: the default font
  float fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  bool underline = false;  // the whole text; <u> marks parts
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool enableWordWrapping = true;
  TextOverflow overflow = TextOverflow::Overflow;
  bool enableAutoSizing = false;
  float fontSizeMin = 10;
  float fontSizeMax = 72;
  bool richText = true;
  float lineSpacing = 0;
  float characterSpacing = 0;
  float outlineWidth = 0;  // pixels; 0 for none
  // An outline given as a share of the glyph size (0.2: a fifth), as artists' text tools give
  // it: it grows each glyph outward by share x its font size / 4, at least one pixel, and so
  // keeps its look at every size and scale. Above 0 it stands instead of outlineWidth.
  float outlineShare = 0;
  render::Color outlineColor = render::Color::Black();
  Margins margin;

  // A link of the text was clicked (needs a TextLinkHandler on the object).
  UiEvent<const std::string&> onLinkClicked;

  const Font& fontOrDefault() const;
  // Size of the text laid out without wrapping (width) and wrapped at `width` (height);
  // margins included. A width <= 0 means no limit.
  Vec2 GetPreferredValues(std::string_view s, float width = 0, float height = 0);
  float preferredWidth() override;
  float preferredHeight() override;

  // Layout for the current rectangle (cached until something changes).
  const TextLayoutResult& layout();
  // The size used after auto-sizing.
  float resolvedFontSize();
  bool isTextOverflowing() { return layout().overflowing; }
  bool isTruncated() { return layout().truncated; }
  // The visible text as laid out (ellipsis included), for tests and read-outs.
  std::string renderedText();

  // Local position (origin at the pivot) of the top-left of a line and of glyphs.
  Vec2 GlyphOrigin(int glyph);
  // Caret at a code point index of the visible text: x, line top and line height (local).
  Rect CaretRect(int sourceIndex);
  // Code point index nearest to a local point.
  int SourceIndexAt(Vec2 local);
  // The link under a screen point, if any.
  std::optional<std::string> FindLinkAt(Vec2 screenPoint);

  void Draw(UiDrawContext& ctx) override;

 private:
  Vec2 MeasurePreferred(std::string_view s, float width);
  TextLayoutResult Build(std::string_view s, float size, float maxW, float maxH, bool wrap, TextOverflow of);
  Rect Area();
  Vec2 LineOffset(const LaidLine& L, const Rect& area);
  void Composite(float scale);
  // Outline pixels of glyphs of that size at that scale.
  int OutlinePixels(float size, float scale) const;

  // What a layout depends on, compared field by field in every frame that draws the text
  // (no text is formatted for it); the image is composited again when its layout or its
  // scale or outline changed.
  struct LayoutInputs {
    std::string text, font;
    std::array<uint32_t, 12> numbers{};  // float bits: equal when they print alike
    std::array<int, 8> flags{};
    bool operator==(const LayoutInputs&) const = default;
  };
  struct ImageInputs {
    uint64_t layoutVersion = 0;
    std::array<uint32_t, 7> numbers{};
    bool operator==(const ImageInputs&) const = default;
  };

  std::vector<std::pair<std::string, Vec2>> preferredCache_;
  std::optional<LayoutInputs> layoutInputs_;
  uint64_t layoutVersion_ = 0;
  TextLayoutResult layout_;
  float resolvedSize_ = 14;
  Rect layoutArea_;
  std::optional<ImageInputs> imageInputs_;
  std::shared_ptr<render::Texture> image_;
  Rect imageRect_;  // local rectangle the image covers
  int imageGlyphs_ = 0;  // the characters the image shows, for the renderer's counts
};

// Forwards clicks on links of the object's text to Text::onLinkClicked.
class TextLinkHandler : public engine::Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace tdw::ui
