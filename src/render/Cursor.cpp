/*
 * Remembers the requested pointer picture and, when the world has an open window, turns it into an
 * SDL cursor owned by cursor_. Release gives that cursor up and restores the default one; both the
 * destructor and each change of picture on a window go through it.
 */
#include "render/Cursor.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/World.h"
#include "render/Graphics.h"
#include "render/PixelSprite.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace tdw::render {

Cursor& Cursor::Of(engine::World& world) { return world.Service<Cursor>(); }

Cursor::~Cursor() { Release(); }

void Cursor::Release() {
  if (!cursor_) return;
  // The video system may already be gone when the world ends after it.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    // The default pointer goes in first, so the cursor about to be freed is no longer the one in
    // use.
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(cursor_);
  }
  cursor_ = nullptr;
}

void Cursor::SetSystemPointerHidden(engine::World& world, bool hidden) {
  hidden_ = hidden;
  Graphics* g = Graphics::Of(world);
  if (g && g->isOpen() && !g->headless()) SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

void Cursor::Set(engine::World& world, std::string_view picturePath, engine::Vec2 hotspot) {
  picture_ = std::string(picturePath);
  hotspot_ = hotspot;
  std::shared_ptr<Sprite> sprite;
  {
    engine::World::Scope scope(world);
    sprite = picturePath.empty() ? nullptr : PixelSprite::LoadPicture(picturePath);
  }
  const Texture* tex = sprite ? sprite->texture().get() : nullptr;
  // Rows are later copied byte for byte into an RGBA32 surface, so a texture in another format
  // counts as unreadable.
  custom_ = tex && tex->format() == TextureFormat::RGBA32;
  Graphics* g = Graphics::Of(world);
  const bool window = g && g->isOpen() && !g->headless();
  if (!window) return;
  // Releasing before the custom_ test is what brings the system pointer back for an empty or
  // unreadable picture.
  Release();
  if (!custom_) return;
  const int w = tex->width(), h = tex->height();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_LockSurface(surface);
  // Rows are addressed through the surface's pitch, which may be wider than w pixels. In a picture
  // 32 rows high, texture row 0 lands in surface row 31.
  auto* base = static_cast<uint8_t*>(surface->pixels);
  const auto& px = tex->pixels();
  // Textures keep row 0 at the bottom; the pointer's picture starts at the top.
  for (int y = 0; y < h; ++y)
    std::memcpy(base + static_cast<size_t>(surface->pitch) * static_cast<size_t>(h - 1 - y),
                px.data() + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w) * sizeof(Color32));
  SDL_UnlockSurface(surface);
  // SDL refuses a hotspot outside the picture, so x = 40 on a 32-pixel-wide one becomes 31.
  const int hx = std::clamp(static_cast<int>(hotspot.x), 0, w - 1), hy = std::clamp(static_cast<int>(hotspot.y), 0, h - 1);
  cursor_ = SDL_CreateColorCursor(surface, hx, hy);
  SDL_FreeSurface(surface);
  if (cursor_) SDL_SetCursor(cursor_);
}

}  // namespace tdw::render
