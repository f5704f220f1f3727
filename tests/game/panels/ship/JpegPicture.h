#pragma once
// A real JPEG file as a camera or a paint program writes it, for the photo tests: `width` x
// `height`, its top half red and its bottom half blue (the file stores rows top first).
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"

namespace tdw::test {

inline std::string JpegPicture(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  SDL_Rect top{0, 0, width, height / 2};
  SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  // The writer wants a file: one in a folder of this call's own, as tests run side by side.
  const TempDir dir;
  const auto path = dir / "photo.jpg";
  const bool ok = IMG_SaveJPG(s, path.string().c_str(), 90) == 0;
  SDL_FreeSurface(s);
  if (!ok) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tdw::test
