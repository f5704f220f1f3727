#pragma once
// The way from the login screen into the game: a full-screen loading screen with an
// animated picture, a random tip and a status line covers everything until the own ship
// is ready (at most for a fixed time) and then fades out. The loader changes no scene and does not watch the connection; the
// networking layer enters the game scene once the client is connected. Client only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace tdw::ui

namespace tdw {

// Shows a list of pictures one after another in an image.
class SkullAnimator : public engine::Component {
 public:
  enum class AnimationMode { Loop = 0, PingPong = 1, Once = 2 };

  std::vector<std::shared_ptr<render::Sprite>> frames;
  engine::Handle<ui::Image> targetImage;  // the image on this object unless set
  float fps = 12;                         // below 1 counts as 1
  AnimationMode animMode = AnimationMode::PingPong;

  void StartAnimation();
  void StopAnimation();
  bool running() const { return routine_ != 0; }
  // The frame index shown last (-1 before the first).
  int shownFrame() const { return shown_; }

  // The index after `index` (direction updated) for a mode; false when Once has ended.
  static bool Advance(AnimationMode mode, int count, int& index, int& direction);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Play();
  uint64_t routine_ = 0;
  int shown_ = -1;
};

class LoadingScreenUI : public engine::Component {
 public:
  engine::Handle<ui::Text> infoText;    // the tip line
  engine::Handle<ui::Text> bottomText;  // the status line
  engine::Handle<SkullAnimator> skullAnimator;
  float fadeOutDuration = 0.8f;

  // The canvas group on this object, added on first use.
  ui::CanvasGroup* CG();
  void Show(bool visible);
  void SetText(std::string_view info, std::string_view bottom);
  void SetInfoText(std::string_view info);
  void SetBottomText(std::string_view bottom);
  bool fading() const { return fade_ != 0; }

 private:
  engine::Routine FadeOut();
  uint64_t fade_ = 0;
};

class SceneLoader : public engine::Component, public engine::WorldSingleton<SceneLoader> {
 public:
  engine::Handle<LoadingScreenUI> loadingScreen;
  float loadingDurationSeconds = 10;
  std::vector<std::string> tipKeys = {"TIP_1", "TIP_2", "TIP_3", "TIP_4", "TIP_5", "TIP_6"};

  // Starts one run of the loading sequence (runs already going are not stopped).
  void LoadGameScene();
  // Ends every running loading sequence and hides the screen (the connection failed).
  void Cancel();
  // The local player's account became known: a running loading screen ends now, with its
  // timer only the limit for a ship that never arrives.
  void NotifyShipReady() { shipReady = true; }
  bool shipReady = false;
  static std::string L(std::string_view key, std::string_view turkishFallback);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine Sequence();
  ViewSubscription shipReady_;
};

// Builds the kept loader and its loading screen (a canvas above everything, hidden) in a
// client world that has none; returns the loader.
SceneLoader* EnsureSceneLoader(engine::World& world);

}  // namespace tdw
