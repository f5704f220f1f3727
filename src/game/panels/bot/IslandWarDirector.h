#pragma once
// The island war film on the filming bot ("-islandwar"): it hides the game's interface, drives
// the camera along a fixed list of shots over the battle its server half stages, shows a
// title, a chapter and an end card on its own overlay, records picture and sound and quits.
// Its film clock starts when the hero reaches the arena from another map, the moment the
// server half starts the battle's clock.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/panels/bot/AudioCapture.h"
#include "game/panels/bot/DemoFilmSettings.h"
#include "game/panels/bot/FrameRecorder.h"
#include "render/Color.h"

namespace tdw::net {
class NetworkIdentity;
}
namespace tdw::render {
class Camera;
}
namespace tdw::ui {
class CanvasGroup;
struct Font;
class Image;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class IslandWarDirector : public engine::Component {
 public:
  static constexpr render::Color Gold{1, 0.8f, 0.36f, 1};
  static constexpr render::Color Blood{0.78f, 0.07f, 0.12f, 1};
  static constexpr const char* OverlayName = "[IslandWarOverlay]";
  static constexpr double ArenaWaitSeconds = 600;  // the server half's own limit
  static constexpr int ExitFailed = 4;

  // One shot: until `end` seconds of the film clock, framing target `kind`, the camera's
  // orthographic size going from `sizeFrom` to `sizeTo`. Kinds: 0 both fleets, 1 the hero,
  // 2 fleet "300", 3 fleet "ATA", 4 the first standing tower, 5 the standing towers.
  struct Shot {
    float end;
    int kind;
    float sizeFrom, sizeTo;
  };
  static std::span<const Shot> Shots();
  static std::span<const Shot> SeaShots();
  static std::span<const Shot> AmbushShots();
  static std::span<const Shot> ShotsFor(std::string_view mode);
  static std::string TitleText(std::string_view mode);
  static std::string ChapterText(std::string_view mode);

  // The camera's rules.
  static engine::Vec2 DriftDir(int shot);          // the unit vector at (k x 2.399) mod 6.283
  static engine::Vec2 Wobble(double now);          // 0.22 x (sin 1.3 now, cos 0.9 now)
  static float FollowFactor(double dt);            // clamp(1 - e^(-3.5 dt), 0, 1)
  static float Progress(double now, double start, double end);
  static float SizeAt(const Shot& s, float p) { return s.sizeFrom + p * (s.sizeTo - s.sizeFrom); }

  // The film may start once the hero has been seen on another map (1 or above, not the
  // arena) and is now on the arena.
  struct ArenaWatch {
    bool seenElsewhere = false;
    bool Ready(int mapNumber, int mapLayer);
  };

  // The shot list's state: the current row and its span on the film clock.
  struct ShotClock {
    int index = -1;
    double start = 0, end = 0;
    // Takes the rows whose end `now` has passed (the last row holds); true on a cut.
    bool Advance(std::span<const Shot> list, double now);
  };

  // --- the film ---
  engine::Handle<net::NetworkIdentity> me;
  std::filesystem::path outDir;
  engine::Handle<TrophyDemoDirector::FrameRecorder> rec;
  engine::Handle<ClashDemoDirector::AudioCapture> audioCap;
  double t0 = -1;
  engine::Handle<render::Camera> cam;
  engine::Vec2 focus{0, 0};
  float zoom = 13;
  std::shared_ptr<const ui::Font> font;
  engine::Handle<ui::Image> fade;
  engine::Handle<ui::CanvasGroup> titleGroup, endGroup, captionGroup, chapterGroup, scoreGroup;
  engine::Handle<ui::Text> captionText, chapterText, scoreText;
  ShotClock shots;
  double nextHide = 0;
  engine::Vec2 driftDir{1, 0};
  uint64_t chapterRoutine = 0;
  std::string failure;  // why the film did not finish, empty while it goes well

  void Begin(net::NetworkIdentity* player);
  static std::string Mode();
  double Now() const;
  engine::Routine At(double seconds);
  engine::Vec2 FleetCenter(std::optional<std::string_view> tag) const;
  engine::Vec2 ShotTarget(int kind) const;
  void Snap();
  void HideGameUi();

  // --- overlay ---
  engine::GameObject* Rect(engine::GameObject* parent, std::string_view name, engine::Vec2 anchor, engine::Vec2 pos,
                           engine::Vec2 size);
  static void Stretch(ui::RectTransform* r);
  ui::Text* Text(engine::GameObject* parent, float size, render::Color colour);
  ui::CanvasGroup* Card(engine::GameObject* root, std::string_view name, float dim, std::string_view title,
                        std::string_view sub, std::optional<std::string_view> callToAction);
  engine::Routine ShowGroup(engine::Handle<ui::CanvasGroup> group, float fadeIn, float hold, float fadeOut);
  void Chapter(std::string_view text, float duration);
  engine::Routine Fade(float from, float to, float duration);
  void BuildOverlay();

  // The player's settings the film changes, put back once when the script ends or the
  // application quits.
  void RestoreSettings();

 protected:
  void LateUpdate() override;
  void OnApplicationQuit() override;
  void OnDestroy() override { RestoreSettings(); }

 private:
  engine::Routine Run();
  engine::Routine Fail(std::string reason);
  DemoFilmSettings settings_;
};

}  // namespace tdw
