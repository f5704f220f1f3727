/*
 * Shows the loading screen between login and game and times its end. The loader's sequence picks a
 * tip, shows the screen, waits for the ready flag or the time limit, then starts the fade; the
 * flag is set by a LocalShipReady event subscribed in Awake. The screen starts and stops the frame
 * animator and switches its own object off once the fade has run out. EnsureSceneLoader builds
 * these objects in code and must link the screen to the loader before the loader wakes, because
 * Awake marks both to survive scene loads.
 */
#include "game/panels/login/SceneLoader.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/data/LocalizationManager.h"
#include "game/player/PlayerViewEvents.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

// --- frame animator ---

bool SkullAnimator::Advance(AnimationMode mode, int count, int& index, int& direction) {
  // An empty list ends the animation at once; without this, Loop would take a remainder by zero.
  if (count <= 0) return false;
  switch (mode) {
    case AnimationMode::Loop:
      index = (index + 1) % count;
      return true;
    case AnimationMode::PingPong:
      // One picture has nowhere to go: it stays shown.
      if (count < 2) return false;
      // The direction turns after the step, so an end picture is shown once per pass: three
      // pictures run 0, 1, 2, 1, 0, 1.
      index += direction;
      if (index >= count - 1) direction = -1;
      else if (index < 1) direction = +1;
      return true;
    case AnimationMode::Once:
      // On the last picture the index is pinned there and false ends the run: three pictures give
      // 0, 1, 2 and then the end.
      if (index + 1 >= count) {
        index = count - 1;
        return false;
      }
      ++index;
      return true;
  }
  return false;
}

void SkullAnimator::Awake() {
  if (!targetImage) targetImage = GetComponent<ui::Image>();
}

void SkullAnimator::OnEnable() { StartAnimation(); }

void SkullAnimator::OnDisable() { StopAnimation(); }

void SkullAnimator::StartAnimation() {
  // Play needs pictures and an active object. A call on an inactive object does nothing, and
  // OnEnable starts the animation later.
  if (frames.empty() || !gameObject().activeInHierarchy()) return;
  // The old routine goes first, so two of them do not write to the same image. Play keeps its
  // index locally, so a restart begins at picture 0.
  StopAnimation();
  routine_ = StartRoutine(Play());
}

void SkullAnimator::StopAnimation() {
  if (routine_) StopRoutine(routine_);
  routine_ = 0;
}

engine::Routine SkullAnimator::Play() {
  // The lower bound avoids a division by zero: fps 0 gives one picture a second, fps 12 one about
  // every 0.083 seconds.
  const double delay = 1.0 / std::max(fps, 1.0f);
  // The count is read once, so the list must not shrink while the routine runs.
  const int count = static_cast<int>(frames.size());
  int index = 0, direction = +1;
  for (;;) {
    // A missing image or an empty slot skips the drawing but not the wait, so the rhythm holds and
    // the earlier picture stays.
    if (auto* img = targetImage.Get(); img && index >= 0 && index < count && frames[index]) {
      img->sprite = frames[index];
      shown_ = index;
    }
    auto wait = engine::WaitSeconds(delay);
    co_await wait;
    if (!Advance(animMode, count, index, direction)) {
      if (auto* img = targetImage.Get(); img && index >= 0 && index < count && frames[index]) {
        img->sprite = frames[index];
        shown_ = index;
      }
      // Clearing the id makes running() report false after a run that ended by itself.
      routine_ = 0;
      co_return;
    }
  }
}

// --- loading screen ---

ui::CanvasGroup* LoadingScreenUI::CG() {
  auto* g = GetComponent<ui::CanvasGroup>();
  return g ? g : gameObject().AddComponent<ui::CanvasGroup>();
}

void LoadingScreenUI::Show(bool visible) {
  StopAllRoutines();  // a fade in progress is cancelled
  fade_ = 0;
  if (!visible) {
    // Already hidden: nothing to fade.
    if (!gameObject().activeInHierarchy()) return;
    fade_ = StartRoutine(FadeOut());
    return;
  }
  // The object must be active before the skull is started further down, as StartAnimation refuses
  // an inactive hierarchy.
  gameObject().SetActive(true);
  if (auto* canvas = GetComponent<ui::Canvas>()) {
    canvas->overrideSorting = true;
    canvas->sortingOrder = 32767;
  }
  auto* cg = CG();
  cg->blocksRaycasts = true;
  cg->interactable = true;
  if (auto* skull = skullAnimator.Get()) {
    skull->gameObject().SetActive(true);
    // A fade that was cut short leaves the skull active but stopped, so OnEnable would not run
    // again; this call restarts it.
    skull->StartAnimation();
  }
  cg->alpha = 1;
}

engine::Routine LoadingScreenUI::FadeOut() {
  if (auto* skull = skullAnimator.Get()) skull->StopAnimation();
  auto* cg = CG();
  float elapsed = 0;
  // At 0.8 seconds, an elapsed 0.2 gives alpha 0.75. A duration of zero skips the loop, and with
  // it the division, and hides the screen at once.
  while (elapsed < fadeOutDuration) {
    elapsed += world().time().deltaTime;
    cg->alpha = 1 - std::clamp(elapsed / fadeOutDuration, 0.0f, 1.0f);
    auto next = engine::NextFrame();
    co_await next;
  }
  cg->alpha = 0;
  // Input stays blocked through the whole fade and is released here, when nothing is visible any
  // more.
  cg->blocksRaycasts = false;
  cg->interactable = false;
  fade_ = 0;
  gameObject().SetActive(false);
}

void LoadingScreenUI::SetText(std::string_view info, std::string_view bottom) {
  SetInfoText(info);
  SetBottomText(bottom);
}

void LoadingScreenUI::SetInfoText(std::string_view info) {
  if (auto* t = infoText.Get()) t->text = std::string(info);
}

void LoadingScreenUI::SetBottomText(std::string_view bottom) {
  if (auto* t = bottomText.Get()) t->text = std::string(bottom);
}

// --- loader ---

std::string SceneLoader::L(std::string_view key, std::string_view turkishFallback) {
  return LocalizationManager::Text(key, turkishFallback);
}

void SceneLoader::Awake() {
  // A second loader removes its own object and returns before it registers or subscribes to
  // anything.
  if (auto* other = Instance(); other && other != this) {
    world().Destroy(&gameObject());
    return;
  }
  world().SetSingleton<SceneLoader>(this);
  world().DontDestroyOnLoad(&gameObject());
  shipReady_ = ViewEvent<LocalShipReady>::Subscribe(world(), [this](const LocalShipReady&) { NotifyShipReady(); });
  if (auto* screen = loadingScreen.Get()) world().DontDestroyOnLoad(&screen->gameObject());
}

void SceneLoader::OnDestroy() { world().ClearSingleton<SceneLoader>(this); }

void SceneLoader::LoadGameScene() { StartRoutine(Sequence()); }

void SceneLoader::Cancel() {
  // This stops the loader's own routines; the fade runs on the screen object and is started
  // afterwards.
  StopAllRoutines();
  if (auto* screen = loadingScreen.Get()) screen->Show(false);
}

engine::Routine SceneLoader::Sequence() {
  std::string key;
  if (!tipKeys.empty()) key = tipKeys[world().random().Range(0, static_cast<int>(tipKeys.size()))];
  std::string tip = key.empty() ? std::string() : L(key, "");
  if (auto* screen = loadingScreen.Get()) {
    screen->SetText(tip, L("LOADING_CONNECTING", "sunucuya bağlanılıyor..."));
    screen->Show(true);
  } else {
    engine::Log::Error("[SceneLoader] loadingScreen NULL - Inspector'da atanmamış!");
  }
  // Real time: the screen covers the connection whatever the game's time scale, until the
  // own ship is there.
  shipReady = false;
  // The flag was just cleared, so a ship from an earlier run cannot end this wait. With a limit of
  // 10, a run begun at second 42 waits until second 52 at the latest.
  const double until = world().time().realtimeSinceStartup() + loadingDurationSeconds;
  co_await engine::WaitUntil([this, until] { return shipReady || world().time().realtimeSinceStartup() >= until; });
  // The handle is read again, because the screen may have gone during the wait.
  if (auto* screen = loadingScreen.Get()) {
    screen->SetBottomText(L("LOADING_SETTING_SAIL", "denize açılıyorsun..."));
    screen->Show(false);
  }
}

// --- the kept loader with its screen ---

namespace {

// The loading picture, drawn once per process: a ship's wheel turning through its frames.
const std::vector<std::shared_ptr<render::Sprite>>& WheelFrames() {
  static const std::vector<std::shared_ptr<render::Sprite>> frames = [] {
    std::vector<std::shared_ptr<render::Sprite>> out;
    constexpr int kSize = 96, kFrames = 8, kSpokes = 8;
    const render::Color wood = render::Color::FromBytes(196, 140, 74);
    const render::Color rim = render::Color::FromBytes(236, 200, 120);
    for (int f = 0; f < kFrames; ++f) {
      auto tex = render::Texture::Create(kSize, kSize);
      // Spokes are 45 degrees apart, so eight pictures step by 5.625 degrees up to 39.375; a turn
      // of 45 would look like picture 0 again.
      const float turn = static_cast<float>(f) / kFrames * (2 * engine::mathf::kPi / kSpokes);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          // Distances are measured from the pixel's centre, so column 0 lies at -47.5 and the
          // wheel is symmetrical.
          float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
          float r = std::sqrt(dx * dx + dy * dy);
          float a = std::atan2(dy, dx) - turn;
          // The remainder is the angle to the nearest spoke, and times the radius it becomes a
          // length in pixels, which keeps spokes equally wide. At radius 40, 2 degrees off is
          // about 1.4 and is drawn; 5 degrees is about 3.5 and is not.
          float spoke = std::fabs(std::remainder(a, 2 * engine::mathf::kPi / kSpokes)) * r;
          bool ring = r > 30 && r < 36;
          bool hub = r < 8;
          bool arm = spoke < 2.5f && r < 46;
          // The rim is tested first, so it covers the spokes, which reach past it to radius 46 as
          // handles.
          if (ring) tex->SetPixel(x, y, rim);
          else if (hub || arm) tex->SetPixel(x, y, wood);
        }
      tex->Apply();
      out.push_back(render::Sprite::Whole(tex));
    }
    return out;
  }();
  return frames;
}

ui::Text* NewLabel(engine::World& w, const char* name, engine::GameObject* parent, float size) {
  auto* go = ui::CreateUiObject(w, name, parent);
  auto* t = go->AddComponent<ui::Text>();
  t->fontSize = size;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->color = render::Color::FromBytes(240, 236, 226);
  t->raycastTarget = false;
  return t;
}

}  // namespace

SceneLoader* EnsureSceneLoader(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* s = SceneLoader::Instance()) return s;

  // The screen: a canvas of its own, hidden until a run shows it.
  auto* canvas = ui::CreateCanvas(world, "LoadingScreen", 32767);
  auto* screenObj = &canvas->gameObject();
  if (auto* scaler = screenObj->GetComponent<ui::CanvasScaler>()) {
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
  }
  auto* backdrop = ui::CreateUiObject(world, "Backdrop", screenObj);
  ui::RectTransform::Of(backdrop)->Stretch();
  backdrop->AddComponent<ui::Image>()->color = render::Color::FromBytes(12, 24, 38);
  auto* skullObj = ui::CreateUiObject(world, "Skull", screenObj);
  ui::RectTransform::Of(skullObj)->Place({0.5f, 0.5f}, {0, 40}, {160, 160});
  auto* skullImg = skullObj->AddComponent<ui::Image>();
  skullImg->raycastTarget = false;
  skullImg->preserveAspect = true;
  // Show switches this object on, and by then the animator has its pictures.
  skullObj->SetActive(false);
  auto* skull = skullObj->AddComponent<SkullAnimator>();
  skull->frames = WheelFrames();
  auto* info = NewLabel(world, "InfoText", screenObj, 20);
  ui::RectTransform::Of(&info->gameObject())->Place({0.5f, 0.5f}, {0, -90}, {900, 60});
  auto* bottom = NewLabel(world, "BottomText", screenObj, 18);
  // Under the tip line, clear of where the HUD's action bar comes up as the screen fades out.
  ui::RectTransform::Of(&bottom->gameObject())->Place({0.5f, 0.5f}, {0, -150}, {900, 40});
  auto* screen = screenObj->AddComponent<LoadingScreenUI>();
  screen->infoText = info;
  screen->bottomText = bottom;
  screen->skullAnimator = skull;
  screen->CG()->alpha = 0;
  screenObj->SetActive(false);

  // The loader wakes with its screen in place, so both are kept across scene loads.
  auto* loaderObj = world.CreateObject("SceneLoader");
  // Inactive while the component is added, which holds Awake back until the screen handle is set.
  loaderObj->SetActive(false);
  auto* loader = loaderObj->AddComponent<SceneLoader>();
  loader->loadingScreen = screen;
  loaderObj->SetActive(true);
  return loader;
}

}  // namespace tdw
