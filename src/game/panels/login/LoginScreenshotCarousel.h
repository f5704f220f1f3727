#pragma once
// Game pictures shown one at a time in one image of the login screen, with a left and a
// right button and an optional automatic step every few seconds. A change fades the image
// out, swaps the picture and fades it back in. Stands alone: the login scene places it
// with its pictures and buttons. Client main thread; routines run on the game clock.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class Image;
}  // namespace tdw::ui

namespace tdw {

class LoginScreenshotCarousel : public engine::Component {
 public:
  std::vector<std::shared_ptr<render::Sprite>> screenshots;  // in display order
  engine::Handle<ui::Image> displayImage;
  engine::Handle<ui::Button> leftButton, rightButton;
  float fadeDuration = 0.15f;      // a whole change (out and in); 0 or less changes at once
  bool autoAdvance = false;
  float autoAdvanceSeconds = 5;    // at least 1 is used
  int currentIndex = 0;

  void ShowNext();
  void ShowPrevious();
  // At once, without fading; the index is clamped to the pictures.
  void ShowImmediate(int index);
  void ShowFaded(int index);
  void RestartAutoAdvanceIfNeeded();
  bool Fading() const { return fadeRoutine_ != 0; }

 protected:
  void Start() override;

 private:
  engine::Routine FadeToSprite(std::shared_ptr<render::Sprite> picture, float restAlpha);
  engine::Routine AutoAdvanceRoutine();
  int Count() const { return static_cast<int>(screenshots.size()); }

  uint64_t fadeRoutine_ = 0, autoRoutine_ = 0;
  // The image's alpha before the first of overlapping fades: every fade ends there, so
  // quick steps never leave the picture dim.
  std::optional<float> restingAlpha_;
};

}  // namespace tdw
