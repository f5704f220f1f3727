/*
 * Sends each request to the first taker that applies: the world's handler, then SDL if a window is
 * open, else the record. Handler and record sit in a per-world service, so worlds do not share
 * them.
 */
#include "game/shell/SystemBrowser.h"

#include <SDL.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "render/Graphics.h"

namespace tdw {
namespace {
struct BrowserState {
  SystemBrowser::Handler handler;
  std::vector<std::string> recorded;
};
}  // namespace

void SystemBrowser::Open(engine::World& world, std::string_view url) {
  auto& s = world.Service<BrowserState>();
  std::string u(url);
  // A handler takes the request alone; nothing is opened or recorded.
  if (s.handler) {
    s.handler(u);
    return;
  }
  auto* g = render::Graphics::Of(world);
  if (g && g->isOpen() && !g->headless()) {
    if (SDL_OpenURL(u.c_str()) != 0) engine::Log::Warning("[SystemBrowser] Adres açılamadı: {} ({})", u, SDL_GetError());
    return;
  }
  s.recorded.push_back(std::move(u));
}

void SystemBrowser::SetHandler(engine::World& world, Handler handler) {
  world.Service<BrowserState>().handler = std::move(handler);
}

const std::vector<std::string>& SystemBrowser::Recorded(engine::World& world) {
  return world.Service<BrowserState>().recorded;
}

}  // namespace tdw
