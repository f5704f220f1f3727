#pragma once
// Between SDL surfaces and textures: surfaces keep the top row first, textures row 0 at the
// bottom. Used where pictures are read or written through SDL_image.
#include <memory>

#include "render/Texture.h"

struct SDL_Surface;

namespace tdw::render {

// A texture of the surface's pixels converted to RGBA32; the surface is freed. Null when the
// surface is null or cannot be converted.
std::shared_ptr<Texture> TextureFromSurface(SDL_Surface* surface);
// A new RGBA32 surface holding the texture's pixels (the caller frees it); null when SDL
// cannot make one.
SDL_Surface* SurfaceFromTexture(const Texture& texture);

}  // namespace tdw::render
