#pragma once
// Fonts: a family names the files of its regular, bold, italic and bold-italic faces; the
// per-world FontLibrary opens them at the pixel sizes asked for (SDL_ttf) and keeps the
// rendered glyphs. DejaVu Sans is the default family; it covers all the game's languages.
#include <cstdint>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace tdw::engine { class World; }

namespace tdw::ui {

struct Font {
  std::string name;
  std::string regular, bold, italic, boldItalic;  // file paths; empty faces are synthesised
  static std::shared_ptr<const Font> Default();
  static std::shared_ptr<const Font> FromFiles(std::string name, std::string regular, std::string bold = {},
                                               std::string italic = {}, std::string boldItalic = {});
};

struct GlyphBitmap {
  int advance = 0;
  int width = 0, height = 0;  // bitmap size; the bitmap's top is the line's top
  std::vector<uint8_t> alpha;
};

class FontLibrary {
 public:
  static FontLibrary& Of(engine::World& world);
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool ok() const { return ok_; }
  // The face at a pixel size (clamped to 1..500); null when it cannot be opened.
  TTF_Font* Get(const Font& font, bool bold, bool italic, int pixelSize, int outline = 0);
  const GlyphBitmap& Glyph(TTF_Font* f, char32_t cp);
  int Advance(TTF_Font* f, char32_t cp);
  int Kerning(TTF_Font* f, char32_t prev, char32_t cp);
  static int Ascent(TTF_Font* f);
  static int Descent(TTF_Font* f);  // positive, below the baseline
  static int LineSkip(TTF_Font* f);
  static bool HasGlyph(TTF_Font* f, char32_t cp);
  // The face that draws the character: the given one, or where it has no glyph for it, the
  // symbol face (emoji and signs such as a padlock) at the same size, style and outline when
  // it is installed and has one.
  TTF_Font* FaceFor(TTF_Font* f, char32_t cp);
  // The symbol face's file (Debian's fonts-symbola).
  static constexpr const char* SymbolFontPath = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

 private:
  struct Key {
    std::string path;
    int size, outline, style;
    bool operator<(const Key& o) const {
      return std::tie(path, size, outline, style) < std::tie(o.path, o.size, o.outline, o.style);
    }
  };
  bool ok_ = false;
  std::map<Key, TTF_Font*> fonts_;
  std::unordered_map<TTF_Font*, Key> keys_;          // each opened face's key
  std::unordered_map<TTF_Font*, TTF_Font*> symbols_;  // each face's symbol face (null: none)
  std::unordered_map<TTF_Font*, std::unordered_map<char32_t, GlyphBitmap>> glyphs_;
  std::unordered_map<TTF_Font*, std::unordered_map<char32_t, int>> advances_;
};

}  // namespace tdw::ui
