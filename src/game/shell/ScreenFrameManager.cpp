/*
 * Fits the game cameras and an overlay picture to one chosen frame and stores that choice in the
 * prefs. BuildScreenFrames creates the canvas, overlay and manager and fills in the sprites and
 * cameras, which ApplyFrame later reads. Start applies the stored index, and Update applies the
 * current one again when the screen size differs from the cached size.
 */
#include "game/shell/ScreenFrameManager.h"

#include "engine/World.h"
#include "game/panels/login/LoginScene.h"
#include "render/PixelSprite.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw {

namespace {
// Below the HUD (order 0) so the interface stays on top of the frame picture.
constexpr int kFrameCanvasOrder = -10;
constexpr const char* kFrameCanvasName = "ScreenFrameCanvas";
constexpr const char* kFrameOverlayName = "ScreenFrameOverlay";
}  // namespace

ScreenFrameManager* ScreenFrameManager::Instance() {
  engine::World* w = engine::World::Current();
  return w ? w->GetSingleton<ScreenFrameManager>() : nullptr;
}

// Labels only name a preset and its picture; the view's size comes from the fractions. On a
// 1920x1080 screen "1024x768" gives a view of about 571 by 429 pixels with its corner near (684,
// 320).
std::vector<ScreenFrameManager::FrameOption> ScreenFrameManager::DefaultFrameOptions() {
  return {
      {"1024x768", nullptr, {0.3563f, 0.2963f, 0.2973f, 0.3972f}},
      {"1280x1024", nullptr, {0.3151f, 0.2185f, 0.3818f, 0.5287f}},
      {"1680x1050", nullptr, {0.2594f, 0.2074f, 0.4875f, 0.5426f}},
      {"2475x1575", nullptr, {0.1411f, 0.0824f, 0.7183f, 0.8000f}},
  };
}

void ScreenFrameManager::Awake() { world().SetSingleton<ScreenFrameManager>(this); }

void ScreenFrameManager::OnDestroy() { world().ClearSingleton<ScreenFrameManager>(this); }

void ScreenFrameManager::Start() { ApplyFrame(world().prefs().GetInt(PrefKey, FullscreenIndex)); }

void ScreenFrameManager::Update() {
  const render::Screen& s = render::Screen::Of(world());
  if (s.width != cachedScreenW || s.height != cachedScreenH) ApplyFrame(currentIndex);
}

// Caching the size here keeps Update from applying the frame again on every pass. An index such as
// 7 names no preset: the viewport becomes the whole screen, currentIndex stays 7, and -1 is
// stored.
void ScreenFrameManager::ApplyFrame(int index) {
  const render::Screen& s = render::Screen::Of(world());
  cachedScreenW = s.width;
  cachedScreenH = s.height;
  currentIndex = index;
  const bool preset = index >= 0 && index < static_cast<int>(frameOptions.size());
  const render::Rect viewport = preset ? frameOptions[static_cast<size_t>(index)].cameraViewport : render::Rect{0, 0, 1, 1};
  for (auto& cam : gameCameras)
    if (render::Camera* c = cam.Get()) c->rect = viewport;
  if (ui::Image* overlay = frameOverlayImage.Get()) {
    if (preset) {
      overlay->sprite = frameOptions[static_cast<size_t>(index)].frameSprite;
      overlay->SetEnabled(true);
    } else {
      overlay->SetEnabled(false);
    }
  }
  world().prefs().SetInt(PrefKey, preset ? index : FullscreenIndex);
  world().prefs().Save();
}

ScreenFrameManager* BuildScreenFrames(engine::World& w, std::vector<render::Camera*> cameras) {
  engine::World::Scope scope(w);
  // An existing manager is returned unchanged, so the cameras passed in are not added to it.
  if (auto* existing = w.FindObjectOfType<ScreenFrameManager>(true)) return existing;
  ui::Canvas* canvas = ui::CreateCanvas(w, kFrameCanvasName, kFrameCanvasOrder);
  engine::GameObject* overlayObj = ui::CreateUiObject(w, kFrameOverlayName, &canvas->gameObject());
  ui::RectTransform::Of(overlayObj)->Stretch();
  auto* overlay = overlayObj->AddComponent<ui::Image>();
  overlay->raycastTarget = false;  // the game view under the window stays clickable
  // No sprite is set yet; ApplyFrame enables the image once a preset gives it one.
  overlay->SetEnabled(false);

  auto* manager = canvas->gameObject().AddComponent<ScreenFrameManager>();
  for (auto& option : manager->frameOptions)
    option.frameSprite = render::PixelSprite::LoadPicture(std::string(ScreenFrameManager::FramePicturePrefix) + option.label);
  manager->frameOverlayImage = overlay;
  for (render::Camera* c : cameras)
    if (c) manager->gameCameras.emplace_back(c);
  return manager;
}

// The game scene's frame: the sea camera is the game camera.
void BuildGameSceneFrames(engine::World& w) {
  render::Camera* camera = GameSceneCamera(w);
  BuildScreenFrames(w, {camera});
}

}  // namespace tdw
