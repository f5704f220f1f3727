/*
 * Opens font faces through SDL_ttf and caches faces, advances and glyph bitmaps for the life of
 * the library. Get picks a file and style and returns a face pointer, which is then the key for
 * the metric and glyph calls. Characters the face lacks go through FaceFor to a symbol face, while
 * their results stay cached under the face asked for. fonts_ owns the opened faces; the other maps
 * only refer to them.
 */
#include "ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/Log.h"
#include "engine/World.h"

namespace tdw::ui {

namespace {
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";
}

std::shared_ptr<const Font> Font::Default() {
  // Built once on first use and shared by all callers. No file is opened here; a missing one shows
  // up only in FontLibrary::Get.
  static const std::shared_ptr<const Font> kDefault = FromFiles(
      "DejaVu Sans", std::string(kDejaVuDir) + "DejaVuSans.ttf", std::string(kDejaVuDir) + "DejaVuSans-Bold.ttf",
      std::string(kDejaVuDir) + "DejaVuSans-Oblique.ttf", std::string(kDejaVuDir) + "DejaVuSans-BoldOblique.ttf");
  return kDefault;
}

std::shared_ptr<const Font> Font::FromFiles(std::string name, std::string regular, std::string bold, std::string italic,
                                            std::string boldItalic) {
  auto f = std::make_shared<Font>();
  f->name = std::move(name);
  f->regular = std::move(regular);
  f->bold = std::move(bold);
  f->italic = std::move(italic);
  f->boldItalic = std::move(boldItalic);
  return f;
}

FontLibrary& FontLibrary::Of(engine::World& world) { return world.Service<FontLibrary>(); }

FontLibrary::FontLibrary() {
  ok_ = TTF_Init() == 0;
  if (!ok_) engine::Log::Error("[FontLibrary] Yazı tipi sistemi açılamadı: {}", TTF_GetError());
}

FontLibrary::~FontLibrary() {
  // Faces must be closed before TTF_Quit. Symbol faces are in fonts_ too, so this loop closes each
  // face exactly once; null entries are remembered failures.
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ok_) TTF_Quit();
}

TTF_Font* FontLibrary::Get(const Font& font, bool bold, bool italic, int pixelSize, int outline) {
  if (!ok_) return nullptr;
  // Clamped before the key is built, so sizes 0 and 1 share one face.
  pixelSize = std::clamp(pixelSize, 1, 500);
  outline = std::clamp(outline, 0, 32);
  const std::string* path = &font.regular;
  int synth = TTF_STYLE_NORMAL;
  // Takes the closest file the family has and synthesises the rest. Bold italic without a
  // bold-italic file opens the bold file and slants it; with neither bold nor italic file, the
  // regular one gets both styles.
  if (bold && italic && !font.boldItalic.empty()) path = &font.boldItalic;
  else if (bold && !font.bold.empty()) { path = &font.bold; if (italic) synth = TTF_STYLE_ITALIC; }
  else if (italic && !font.italic.empty()) { path = &font.italic; if (bold) synth = TTF_STYLE_BOLD; }
  else synth = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
  Key key{*path, pixelSize, outline, synth};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path->c_str(), pixelSize);
  if (!f && path != &font.regular) f = TTF_OpenFont(font.regular.c_str(), pixelSize);
  if (!f) {
    engine::Log::Warning("[FontLibrary] Yazı tipi açılamadı: {} ({})", *path, TTF_GetError());
  } else {
    TTF_SetFontStyle(f, synth);
    TTF_SetFontOutline(f, outline);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    keys_[f] = key;
  }
  // A failure is stored as null as well, so the file isn't tried again and the warning appears
  // once per key.
  fonts_[key] = f;
  return f;
}

TTF_Font* FontLibrary::FaceFor(TTF_Font* f, char32_t cp) {
  // Characters below U+2000, which include the Latin, Greek and Cyrillic letters, stay with the
  // given face without a glyph lookup.
  if (!f || cp < 0x2000 || HasGlyph(f, cp)) return f;
  auto it = symbols_.find(f);
  if (it == symbols_.end()) {
    TTF_Font* symbol = nullptr;
    const auto key = keys_.find(f);
    // The symbol face gets no fallback to itself.
    if (key != keys_.end() && key->second.path != SymbolFontPath && std::filesystem::exists(SymbolFontPath)) {
      const Key k{SymbolFontPath, key->second.size, key->second.outline, key->second.style};
      auto open = fonts_.find(k);
      if (open != fonts_.end()) {
        symbol = open->second;
      } else {
        symbol = TTF_OpenFont(SymbolFontPath, k.size);
        if (symbol) {
          TTF_SetFontStyle(symbol, k.style);
          TTF_SetFontOutline(symbol, k.outline);
          TTF_SetFontHinting(symbol, TTF_HINTING_LIGHT);
          keys_[symbol] = k;
        }
        fonts_[k] = symbol;
      }
    }
    // Null is stored too, so the file check runs once per face rather than once per missing
    // character.
    it = symbols_.emplace(f, symbol).first;
  }
  return it->second && HasGlyph(it->second, cp) ? it->second : f;
}

int FontLibrary::Advance(TTF_Font* f, char32_t cp) {
  if (!f) return 0;
  // Keyed by the requested face even when the symbol face supplies the metrics. A failed lookup is
  // cached as 0.
  auto& m = advances_[f];
  auto it = m.find(cp);
  if (it != m.end()) return it->second;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (TTF_GlyphMetrics32(FaceFor(f, cp), cp, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
  m[cp] = adv;
  return adv;
}

int FontLibrary::Kerning(TTF_Font* f, char32_t prev, char32_t cp) {
  // A prev of 0 means there is no preceding character.
  if (!f || !prev) return 0;
  if (FaceFor(f, prev) != f || FaceFor(f, cp) != f) return 0;  // no pairs across two faces
  return TTF_GetFontKerningSizeGlyphs32(f, prev, cp);
}

const GlyphBitmap& FontLibrary::Glyph(TTF_Font* f, char32_t cp) {
  auto& m = glyphs_[f];
  auto it = m.find(cp);
  if (it != m.end()) return it->second;
  GlyphBitmap g;
  g.advance = Advance(f, cp);
  // Space and tab keep their advance but get no bitmap. A null face yields an empty glyph.
  if (f && cp != U' ' && cp != U'\t') {
    // Rendered in white because only the coverage in the alpha channel is kept.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(FaceFor(f, cp), cp, SDL_Color{255, 255, 255, 255});
    if (s) {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
      if (rgba) {
        g.width = rgba->w;
        g.height = rgba->h;
        g.alpha.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
        SDL_LockSurface(rgba);
        for (int y = 0; y < g.height; ++y) {
          // Rows are stepped by pitch, which may exceed width * 4 through padding. In RGBA32 the
          // alpha is byte 3 of each pixel, so x = 3 reads byte 15.
          const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y);
          for (int x = 0; x < g.width; ++x) g.alpha[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] = row[x * 4 + 3];
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
      }
    }
  }
  // References into an unordered_map survive later insertions, so the returned glyph stays valid
  // as the cache grows.
  return m.emplace(cp, std::move(g)).first->second;
}

int FontLibrary::Ascent(TTF_Font* f) { return f ? TTF_FontAscent(f) : 0; }
// SDL_ttf reports the descent as negative; -4 becomes 4.
int FontLibrary::Descent(TTF_Font* f) { return f ? -TTF_FontDescent(f) : 0; }
int FontLibrary::LineSkip(TTF_Font* f) { return f ? TTF_FontLineSkip(f) : 0; }
bool FontLibrary::HasGlyph(TTF_Font* f, char32_t cp) { return f && TTF_GlyphIsProvided32(f, cp); }

}  // namespace tdw::ui
