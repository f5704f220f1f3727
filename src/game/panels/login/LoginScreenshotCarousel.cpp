/*
 * Steps through the pictures by button or by timer, and both ways end in ShowFaded, which moves
 * currentIndex at once and leaves the visible swap to a fade routine. A button press also restarts
 * the timer, so a picture chosen by hand stays for a full period. Without pictures or a live image
 * a step changes nothing.
 */
#include "game/panels/login/LoginScreenshotCarousel.h"

#include <algorithm>

#include "engine/World.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace tdw {

void LoginScreenshotCarousel::Start() {
  auto self = engine::Handle<LoginScreenshotCarousel>(this);
  if (auto* b = leftButton.Get())
    b->onClick.AddListener([self] {
      if (auto* s = self.Get()) s->ShowPrevious();
    });
  if (auto* b = rightButton.Get())
    b->onClick.AddListener([self] {
      if (auto* s = self.Get()) s->ShowNext();
    });
  ShowImmediate(0);
  if (autoAdvance) autoRoutine_ = StartRoutine(AutoAdvanceRoutine());
}

void LoginScreenshotCarousel::ShowImmediate(int index) {
  auto* img = displayImage.Get();
  if (screenshots.empty() || !img) return;
  currentIndex = std::clamp(index, 0, Count() - 1);
  img->sprite = screenshots[static_cast<size_t>(currentIndex)];
}

void LoginScreenshotCarousel::ShowNext() {
  RestartAutoAdvanceIfNeeded();
  if (!screenshots.empty()) ShowFaded((currentIndex + 1) % Count());
}

void LoginScreenshotCarousel::ShowPrevious() {
  RestartAutoAdvanceIfNeeded();
  // Adding the count first keeps the value from going negative: from picture 0 of 5, (5 + 0 - 1) %
  // 5 gives 4, the last one.
  if (!screenshots.empty()) ShowFaded((Count() + currentIndex - 1) % Count());
}

void LoginScreenshotCarousel::RestartAutoAdvanceIfNeeded() {
  if (!autoAdvance) return;
  if (autoRoutine_) StopRoutine(autoRoutine_);
  autoRoutine_ = StartRoutine(AutoAdvanceRoutine());
}

void LoginScreenshotCarousel::ShowFaded(int index) {
  auto* img = displayImage.Get();
  if (index < 0 || screenshots.empty() || index >= Count() || !img) return;
  currentIndex = index;
  if (fadeDuration <= 0) {
    img->sprite = screenshots[static_cast<size_t>(index)];
    return;
  }
  // The resting alpha is read only when no fade is running. During a fade the image is partly
  // transparent, and taking that value would make it the new normal.
  if (fadeRoutine_) StopRoutine(fadeRoutine_);
  else restingAlpha_ = img->color.a;
  fadeRoutine_ = 0;
  fadeRoutine_ = StartRoutine(FadeToSprite(screenshots[static_cast<size_t>(index)], restingAlpha_.value_or(img->color.a)));
}

engine::Routine LoginScreenshotCarousel::FadeToSprite(std::shared_ptr<render::Sprite> picture, float restAlpha) {
  const float half = std::max(fadeDuration, 0.01f) * 0.5f;
  auto setAlpha = [this](float a) {
    if (auto* img = displayImage.Get()) img->color.a = a;
  };
  // Out from wherever the image is now (mid-fade when steps come quickly).
  const float startAlpha = displayImage ? displayImage->color.a : restAlpha;
  float t = 0;
  while (t < half) {
    // With 0.15 s each half lasts 0.075 s. The cap at 1 brings alpha to exactly 0 before the
    // picture is swapped.
    t += world().time().deltaTime;
    setAlpha(startAlpha * (1 - std::min(1.0f, t / half)));
    auto frame = engine::NextFrame();
    co_await frame;
  }
  if (auto* img = displayImage.Get()) img->sprite = picture;
  t = 0;
  while (t < half) {
    t += world().time().deltaTime;
    setAlpha(restAlpha * std::min(1.0f, t / half));
    auto frame = engine::NextFrame();
    co_await frame;
  }
  setAlpha(restAlpha);
  // Marks the fade as over, so the next change reads the image's alpha afresh.
  fadeRoutine_ = 0;
  restingAlpha_.reset();
}

engine::Routine LoginScreenshotCarousel::AutoAdvanceRoutine() {
  for (;;) {
    auto wait = engine::WaitSeconds(std::max(1.0f, autoAdvanceSeconds));
    co_await wait;
    // The step itself (ShowNext without restarting this routine, whose period is the same).
    if (!screenshots.empty()) ShowFaded((currentIndex + 1) % Count());
  }
}

}  // namespace tdw
