#pragma once
// The graphics device of one world: a window with an SDL renderer when a display exists,
// otherwise (or when asked) a software renderer drawing into an image in memory, so tests
// and tools can render frames and save them as PNG files. Worlds without a graphics
// device (the dedicated server, -nographics) never open one.
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "render/PostRender.h"
#include "render/Renderer.h"

struct SDL_Window;
struct SDL_Surface;

namespace tdw::engine { class World; }

namespace tdw::render {

class Drawable;

struct GraphicsOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Tidewatch";
  // Draw into an image even when a display exists.
  bool headless = false;
  bool vsync = true;
};

class Graphics {
 public:
  using Pass = std::function<void(Renderer&)>;

  Graphics() = default;
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The world's open device, or null.
  static Graphics* Of(engine::World& world);
  // Opens the world's device; false (and nothing opened) on a world without a graphics
  // device or when SDL fails. A window that cannot be made falls back to headless.
  static Graphics* Open(engine::World& world, const GraphicsOptions& options = {});

  bool isOpen() const { return renderer_ != nullptr; }
  bool headless() const { return window_ == nullptr; }
  Renderer& renderer() { return *renderer_; }
  int width() const { return renderer_ ? renderer_->width() : 0; }
  int height() const { return renderer_ ? renderer_->height() : 0; }
  // Vertical sync: every frame or never (the window's renderer follows; headless keeps the flag).
  void SetVsync(bool on);
  bool vsync() const { return vsync_; }
  // The world's vertical-sync wish: an open device follows at once, one opened later starts
  // with it; none set leaves the device's own options.
  static void SetVsync(engine::World& world, bool on);
  static std::optional<bool> VsyncWish(engine::World& world);
  // Headless only: a new frame size.
  void Resize(int width, int height);
  void Close();

  // Window events into the world's input; a close request asks the world to quit.
  void PumpEvents();
  // Cameras by depth, each inside its viewport: its background, its drawables (those forced
  // off skipped), then the post-render hooks; then the overlay passes (user interface),
  // then shows the frame and resumes the world's routines waiting in FrameDrawn(). Rendering
  // and overlay time go to the world's frame timings.
  void RenderFrame();
  // Headless: writes the last frame now. Window: writes the next frame before it is shown.
  bool SaveScreenshot(const std::filesystem::path& path);

  // Passes drawn after the cameras, lowest order first. Returns an id for RemovePass.
  int AddOverlayPass(int order, Pass pass);
  void RemovePass(int id);

  // Runs after every camera has drawn its drawables, clipped to its viewport.
  using PostRenderHook = std::function<void(CameraPostRender&)>;
  int AddPostRenderHook(PostRenderHook hook);
  void RemovePostRenderHook(int id);
  // While on, every line drawn after a camera render is also kept in recordedLines().
  void SetLineRecording(bool on) { recordLines_ = on; }
  const std::vector<LineRecord>& recordedLines() const { return recordedLines_; }
  void ClearRecordedLines() { recordedLines_.clear(); }

 private:
  bool DoOpen(engine::World& world, const GraphicsOptions& options);
  bool OpenHeadless(int width, int height);

  engine::World* world_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  bool videoInit_ = false;
  bool vsync_ = false;
  struct PassEntry {
    int id;
    int order;
    Pass fn;
  };
  // Shared so a frame can hold on to them without copying the functions (no allocation).
  std::vector<std::shared_ptr<PassEntry>> passes_;  // by order, then as added
  int nextPassId_ = 1;
  std::vector<std::filesystem::path> pendingShots_;
  struct PostEntry {
    int id;
    PostRenderHook fn;
  };
  std::vector<std::shared_ptr<PostEntry>> postHooks_;
  int nextPostId_ = 1;
  bool recordLines_ = false;
  std::vector<LineRecord> recordedLines_;
  // Reused each frame.
  std::vector<std::pair<Drawable*, float>> drawList_;
  std::vector<Camera*> camScratch_;
  std::vector<Drawable*> drawScratch_;
  std::vector<std::shared_ptr<PassEntry>> passScratch_;
  std::vector<std::shared_ptr<PostEntry>> postScratch_;
};

}  // namespace tdw::render
