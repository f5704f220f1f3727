/*
 * Opens a world's drawing device, feeds window events to its Input and draws its frames. A
 * non-null renderer_ means the device is open, and window_ tells a real window from an image in
 * memory held by surface_. Open must succeed before PumpEvents or RenderFrame do anything. Size
 * changes are copied to the world's Screen, from which cameras work out their viewports.
 */
#include "render/Graphics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "render/Camera.h"
#include "render/Drawable.h"
#include "render/Input.h"
#include "render/Screen.h"

namespace tdw::render {

namespace {

// The range tests rely on both enums numbering these keys consecutively: SDLK_c is 2 past SDLK_a,
// so it gives Key::A + 2. Keypad 0 has its own case because SDL places it after keypad 9. Unlisted
// keys become Key::None.
Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<Key>(static_cast<int>(Key::Keypad1) + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_KP_0: return Key::Keypad0;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    case SDLK_KP_PLUS: return Key::KeypadPlus;
    case SDLK_KP_MINUS: return Key::KeypadMinus;
    case SDLK_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDLK_KP_DIVIDE: return Key::KeypadDivide;
    case SDLK_KP_PERIOD: return Key::KeypadPeriod;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_LGUI: return Key::LeftCommand;
    case SDLK_RGUI: return Key::RightCommand;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_EQUALS: return Key::Equals;
    case SDLK_LEFTBRACKET: return Key::LeftBracket;
    case SDLK_RIGHTBRACKET: return Key::RightBracket;
    case SDLK_BACKSLASH: return Key::Backslash;
    case SDLK_SEMICOLON: return Key::Semicolon;
    case SDLK_QUOTE: return Key::Quote;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_SLASH: return Key::Slash;
    case SDLK_BACKQUOTE: return Key::BackQuote;
    case SDLK_CAPSLOCK: return Key::CapsLock;
    case SDLK_PRINTSCREEN: return Key::Print;
    case SDLK_PAUSE: return Key::Pause;
    default: return Key::None;
  }
}

}  // namespace

Graphics::~Graphics() { Close(); }

namespace {
// An empty value means nobody has asked, which differs from asking for off.
struct VsyncSetting {
  std::optional<bool> on;
};
}  // namespace

void Graphics::SetVsync(engine::World& world, bool on) {
  // Stored even when no device is open, so that DoOpen can pick it up later.
  world.Service<VsyncSetting>().on = on;
  if (Graphics* g = Of(world)) g->SetVsync(on);
}

std::optional<bool> Graphics::VsyncWish(engine::World& world) {
  const auto* s = world.FindService<VsyncSetting>();
  return s ? s->on : std::nullopt;
}

Graphics* Graphics::Of(engine::World& world) {
  Graphics* g = world.FindService<Graphics>();
  // A Graphics service can exist while closed, after Close or a failed opening; callers then get
  // null, as if there were none.
  return g && g->isOpen() ? g : nullptr;
}

Graphics* Graphics::Open(engine::World& world, const GraphicsOptions& options) {
  if (!world.hasGraphicsDevice()) return nullptr;
  Graphics& g = world.Service<Graphics>();
  // A second call returns the device already open and ignores the new options.
  if (g.isOpen()) return &g;
  return g.DoOpen(world, options) ? &g : nullptr;
}

bool Graphics::OpenHeadless(int width, int height) {
  // Sizes are raised to at least 1, so a request for 0 x 0 gives a 1 x 1 image.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) return false;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
  if (!r) {
    // Leaves no half-open state behind: after a failure both surface_ and renderer_ are null.
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return false;
  }
  renderer_ = std::make_unique<Renderer>(r, surface_->w, surface_->h);
  return true;
}

// Tries a window with an accelerated renderer, then the window with a software renderer, then an
// image in memory. It fails only when the last of these fails too.
bool Graphics::DoOpen(engine::World& world, const GraphicsOptions& o) {
  world_ = &world;
  bool wantWindow = !o.headless;
  if (wantWindow) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      engine::Log::Info("[Graphics] Ekran yok, pencere açılmadan çiziliyor ({})", SDL_GetError());
      wantWindow = false;
    } else {
      // Set only after a successful start, so Close gives back exactly what was taken. It stays
      // set even if the device ends up headless.
      videoInit_ = true;
      const char* drv = SDL_GetCurrentVideoDriver();
      // SDL's dummy driver shows nothing, so it is treated as having no display.
      if (drv && std::string_view(drv) == "dummy") wantWindow = false;
    }
  }
  if (wantWindow) {
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) {
      // A wish stored on the world wins over the options.
      const bool vsync = VsyncWish(world).value_or(o.vsync);
      Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
      vsync_ = vsync;
      SDL_Renderer* r = SDL_CreateRenderer(window_, -1, flags);
      if (!r) r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
      if (r) {
        int w = 0, h = 0;
        // On a high-density display the output is larger than the window's size in points: 1280 x
        // 720 points at double density are 2560 x 1440 pixels.
        SDL_GetRendererOutputSize(r, &w, &h);
        renderer_ = std::make_unique<Renderer>(r, w, h);
        // SDL delivers SDL_TEXTINPUT events, which PumpEvents passes on, only while text input is
        // started.
        SDL_StartTextInput();
      } else {
        // A window without a renderer must go, because headless() looks only at window_ and the
        // fallback below draws into memory.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
      }
    }
    if (!window_) engine::Log::Warning("[Graphics] Pencere açılamadı, ekransız çiziliyor: {}", SDL_GetError());
  }
  // Reached with no renderer when headless was asked for, when there is no display and when the
  // window failed alike.
  if (!renderer_ && !OpenHeadless(o.width, o.height)) {
    engine::Log::Error("[Graphics] Çizici oluşturulamadı: {}", SDL_GetError());
    Close();
    return false;
  }
  Screen& s = Screen::Of(world);
  s.width = renderer_->width();
  s.height = renderer_->height();
  return true;
}

void Graphics::SetVsync(bool on) {
  vsync_ = on;
  if (window_ && renderer_) SDL_RenderSetVSync(renderer_->sdl(), on ? 1 : 0);
}

// Rebuilds the in-memory device at the new size; a window's size comes from its events instead.
// The old picture is lost. If rebuilding fails the device counts as closed, because renderer_
// stays null.
void Graphics::Resize(int width, int height) {
  if (window_ || !renderer_) return;
  // The SDL handle is fetched before the wrapper holding it is reset. The surface is freed last,
  // since the software renderer draws into it.
  SDL_Renderer* old = renderer_->sdl();
  renderer_.reset();
  SDL_DestroyRenderer(old);
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
  OpenHeadless(width, height);
  if (world_ && renderer_) {
    Screen& s = Screen::Of(*world_);
    s.width = renderer_->width();
    s.height = renderer_->height();
  }
}

// Takes things down in reverse order of dependence: wrapper, SDL renderer, window or surface, then
// the video subsystem. Each step tests its own member and clears it, so a partly opened device can
// be closed and a second call does nothing.
void Graphics::Close() {
  if (renderer_) {
    SDL_Renderer* r = renderer_->sdl();
    renderer_.reset();
    SDL_DestroyRenderer(r);
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (surface_) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
  if (videoInit_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoInit_ = false;
  }
}

void Graphics::PumpEvents() {
  if (!window_ || !world_) return;
  Input& in = world_->Service<Input>();
  const float h = static_cast<float>(renderer_->height());
  // Mouse coordinates come in window points; scale them to renderer pixels.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  // With a 1280-point window and a 2560-pixel renderer sx is 2, so a mouse x of 100 becomes 200.
  // The y values below are subtracted from h because SDL counts down from the top while screen
  // positions here count up from the bottom.
  float sx = static_cast<float>(renderer_->width()) / std::max(1, ww), sy = static_cast<float>(renderer_->height()) / std::max(1, wh);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: world_->RequestQuit(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int w = 0, hh = 0;
          // Asked from the renderer because the event carries the size in window points, not
          // pixels.
          SDL_GetRendererOutputSize(renderer_->sdl(), &w, &hh);
          renderer_->SetSize(w, hh);
          Screen& s = Screen::Of(*world_);
          s.width = w;
          s.height = hh;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          world_->SetFocused(true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Key and button releases made while another window has the focus may not arrive here,
          // so whatever is held would otherwise stay down.
          in.QueueReleaseAll();
          world_->SetFocused(false);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          world_->RequestQuit();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        in.QueueKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
      case SDL_TEXTINPUT: in.QueueText(e.text.text); break;
      case SDL_MOUSEMOTION: in.QueueMouseMove({e.motion.x * sx, h - e.motion.y * sy}); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL numbers left 1, middle 2, right 3, then the side buttons; Input's order is left,
        // right, middle, then the rest.
        const int sdl = e.button.button;
        // Left, right and middle give 0, 1 and 2; the first side button gives 3 and the next 4.
        // Buttons beyond Input::kMouseButtons give -1 and are dropped.
        int b = sdl == SDL_BUTTON_LEFT ? 0 : sdl == SDL_BUTTON_RIGHT ? 1 : sdl == SDL_BUTTON_MIDDLE ? 2
                : sdl >= SDL_BUTTON_X1 && sdl < SDL_BUTTON_X1 + Input::kMouseButtons - 3 ? sdl - SDL_BUTTON_X1 + 3 : -1;
        // The position is queued ahead of the button, so the click follows a move to where it
        // happened.
        in.QueueMouseMove({e.button.x * sx, h - e.button.y * sy});
        if (b >= 0) in.QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: in.QueueScroll({e.wheel.preciseX, e.wheel.preciseY}); break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions arrive as fractions of the window, so they are multiplied by the
        // renderer's size and need no sx or sy. At 2560 x 1440, (0.25, 0.25) becomes (640, 1080).
        Vec2 p{e.tfinger.x * renderer_->width(), h - e.tfinger.y * h};
        TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        const SDL_TouchDeviceType kind = SDL_GetTouchDeviceType(e.tfinger.touchId);
        // Indirect devices are those such as trackpads, where the finger is not on the picture
        // itself.
        const bool indirect = kind == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || kind == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
        in.QueueTouch(static_cast<int>(e.tfinger.fingerId), p, ph, indirect);
        break;
      }
      default: break;
    }
  }
}

// Gathers cameras and drawables once, then filters and sorts the drawables anew for each camera,
// since culling masks differ. The vectors it fills are members, so their capacity is reused from
// frame to frame.
void Graphics::RenderFrame() {
  if (!renderer_ || !world_) return;
  engine::World::Scope scope(*world_);
  engine::FrameTimings& timings = world_->frameTimings();
  {
    engine::ScopedPhaseTimer timer(timings, engine::TimedPhase::Render);
    // The world's enabled cameras and drawables as a search of its components would find
    // them, from the lists they keep themselves in; ties keep the world's order (their ids).
    auto counts = [](const engine::Component& c) {
      return !c.Destroyed() && c.isActiveAndEnabled() && !c.Owner()->isTemplate;
    };
    std::vector<Camera*>& cams = camScratch_;
    cams.clear();
    for (Camera* c : Camera::Active(*world_))
      if (counts(*c)) cams.push_back(c);
    // Lower depth draws first, so a camera with higher depth paints over it where viewports
    // overlap. The id settles ties because std::sort does not keep equal elements in order.
    std::sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
      if (a->depth != b->depth) return a->depth < b->depth;
      return a->InstanceId() < b->InstanceId();
    });
    // Screen parts no camera covers stay black.
    const Rect screen{0, 0, static_cast<float>(renderer_->width()), static_cast<float>(renderer_->height())};
    bool covered = false;
    // Only a single clearing camera that fills the whole screen counts. Two cameras with half the
    // screen each still get the black clear beneath them.
    for (Camera* cam : cams) covered = covered || (cam->clearBackground && cam->pixelRect() == screen);
    if (!covered) renderer_->Clear(Color::Black());
    std::vector<Drawable*>& all = drawScratch_;
    all.clear();
    for (Drawable* d : Drawable::Active(*world_))
      if (counts(*d)) all.push_back(d);
    // Walking a copy lets a hook add or remove hooks while it runs. The shared pointers keep a
    // removed entry alive, so it still runs for the rest of this frame; an added one starts with
    // the next.
    postScratch_ = postHooks_;
    for (Camera* cam : cams) {
      Rect view = cam->pixelRect();
      if (view.Empty()) continue;
      if (cam->clearBackground) renderer_->ClearRect(view, cam->backgroundColor);
      renderer_->PushClip(view);
      drawList_.clear();
      for (Drawable* d : all) {
        if (d->forceRenderingOff) continue;
        int layer = d->gameObject().layer;
        // Layers outside 0..31 have no bit in the mask, and shifting by such a number would be
        // undefined, so they pass the test. With bit 3 of the mask clear, objects on layer 3 are
        // skipped.
        if (layer >= 0 && layer < 32 && !(cam->cullingMask & (1u << layer))) continue;
        // The depth is read once here and kept beside the pointer, so the sort does not fetch
        // positions for every comparison.
        drawList_.emplace_back(d, d->transform().position().z);
      }
      // Drawn back to front: within one layer and order, z = 10 comes before z = 2, and the nearer
      // one covers it.
      std::sort(drawList_.begin(), drawList_.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingLayer != b.first->sortingLayer) return a.first->sortingLayer < b.first->sortingLayer;
        if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
        if (a.second != b.second) return a.second > b.second;
        return a.first->InstanceId() < b.first->InstanceId();
      });
      DrawContext ctx{*renderer_, *cam};
      for (auto& [d, z] : drawList_) d->Draw(ctx);
      if (!postScratch_.empty()) {
        CameraPostRender post(*renderer_, *cam, recordLines_ ? &recordedLines_ : nullptr);
        for (auto& h : postScratch_) h->fn(post);
      }
      // Balances the PushClip above, so the next camera and the overlay passes are not confined to
      // this viewport.
      renderer_->PopClip();
    }
    postScratch_.clear();
  }
  {
    engine::ScopedPhaseTimer timer(timings, engine::TimedPhase::Interface);
    // Copied for the same reason as the hooks: a pass may add or remove passes while it runs.
    passScratch_ = passes_;
    for (auto& p : passScratch_) p->fn(*renderer_);
    passScratch_.clear();  // capacity stays; removed passes are let go
  }
  // Written after the overlay passes, so the interface is in the picture, and before presenting,
  // because SDL does not promise the back buffer's contents afterwards.
  for (auto& path : pendingShots_) renderer_->SavePng(path);
  pendingShots_.clear();
  if (window_) SDL_RenderPresent(renderer_->sdl());
  renderer_->EndFrame();
  // Routines waiting for this frame's picture (a screenshot of what was just drawn).
  world_->RunFrameDrawn();
}

// With a window, true means only that the picture is queued for the next RenderFrame; a failed
// write is not reported here. Headless, the result is that of the write itself.
bool Graphics::SaveScreenshot(const std::filesystem::path& path) {
  if (!renderer_) return false;
  if (window_) {
    pendingShots_.push_back(path);
    return true;
  }
  return renderer_->SavePng(path);
}

int Graphics::AddOverlayPass(int order, Pass pass) {
  int id = nextPassId_++;
  // upper_bound places a new pass after those of equal order. With orders 0, 10, 10 present,
  // another 10 goes to the end and a 5 goes right after the 0.
  auto at = std::upper_bound(passes_.begin(), passes_.end(), order,
                             [](int o, const std::shared_ptr<PassEntry>& p) { return o < p->order; });
  passes_.insert(at, std::make_shared<PassEntry>(PassEntry{id, order, std::move(pass)}));
  return id;
}

int Graphics::AddPostRenderHook(PostRenderHook hook) {
  // Hooks and passes are numbered separately, so the same id can name one of each and must go back
  // to the matching remove method.
  int id = nextPostId_++;
  postHooks_.push_back(std::make_shared<PostEntry>(PostEntry{id, std::move(hook)}));
  return id;
}

void Graphics::RemovePostRenderHook(int id) {
  postHooks_.erase(std::remove_if(postHooks_.begin(), postHooks_.end(), [&](const auto& p) { return p->id == id; }),
                   postHooks_.end());
}

// Projects both ends through the camera being drawn, which ignores z. The record keeps the world
// positions, not the projected ones, and points at the camera without owning it.
void CameraPostRender::DrawLine(engine::Vec3 a, engine::Vec3 b, Color color) {
  renderer_.DrawLine(camera_.WorldToScreenPoint(a), camera_.WorldToScreenPoint(b), color);
  if (recorder_) recorder_->push_back({a, b, color, &camera_});
}

// An id that matches nothing leaves the list as it is.
void Graphics::RemovePass(int id) {
  passes_.erase(std::remove_if(passes_.begin(), passes_.end(), [&](const auto& p) { return p->id == id; }),
                passes_.end());
}

}  // namespace tdw::render
