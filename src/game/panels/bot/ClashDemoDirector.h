#pragma once
// The clash event's film on a bot client: test bot 1, the hero, started with "-clashdemo".
// The bot adds the director to its own object and calls Begin once its player exists. The
// director drives the hero's client as a player would (a drawn cursor, target selection, the
// attack button, a move order), steers the camera through its shots, shows the overlay's cards
// and captions (ClashDemoOverlay.cpp) and records picture and sound. Its timeline is the
// script's (ClashDemoScript.h); the server half follows the same one on its own clock, and
// both clocks start when the hero is put into the arena.
//
// Its class also holds the sound recorder that the clash and island war films share
// (AudioCapture.h).
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/panels/bot/DemoFilmSettings.h"
#include "game/panels/bot/FrameRecorder.h"
#include "game/data/GameLanguage.h"
#include "game/load_test/ClashDemoScript.h"
#include "render/Color.h"

namespace tdw::net {
class NetworkIdentity;
}
namespace tdw::render {
class Camera;
class Sprite;
}  // namespace tdw::render
namespace tdw::ui {
class Canvas;
class CanvasGroup;
struct Font;
class Image;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class SeaCameraController;

class ClashDemoDirector : public engine::Component, public ClashDemoScript {
 public:
  class AudioCapture;

  enum class Shot { None = 0, Stack = 1, Duel = 2, Sword = 3 };
  static constexpr render::Color Gold{1, 0.8f, 0.36f, 1};
  static constexpr render::Color Blood{0.78f, 0.07f, 0.12f, 1};
  static constexpr engine::Vec2 CursorRest{0.66f, 0.42f};  // of the screen
  static constexpr int ExitFailed = 3;

  // --- run ---
  engine::Handle<net::NetworkIdentity> me;
  std::filesystem::path outDir;
  engine::Handle<TrophyDemoDirector::FrameRecorder> rec;
  engine::Handle<AudioCapture> audioCap;
  double t0 = -1;
  DemoFilmSettings settings;
  engine::Handle<render::Camera> cam;
  engine::Handle<SeaCameraController> camCtl;
  Shot shot = Shot::None;
  float zoom = 8.5f;
  bool pickedUp = false;
  // The demo starts on the first frame the hero is in the arena after it was seen on another
  // map: a hero that logs in there waits to be sent away and back, as the server half does.
  struct ArenaEntry {
    bool seenAway = false;
    bool Enters(int map, int layer);
  };
  ArenaEntry arenaEntry;
  // The timeline's steps as they started (demo clock, step), also written to the log.
  std::vector<std::pair<double, std::string>> marks;
  bool finished = false;
  void Mark(std::string what);

  void Begin(net::NetworkIdentity* player);
  static std::string StrArg(std::string_view name, std::string_view def);
  // Real seconds since t0; 0 before.
  double Now() const;
  engine::Routine At(double t);
  net::NetworkIdentity* FindBot(int index) const;
  engine::Routine AttackBot(int index);
  // The first sword's position when the event is on and it lies on the arena's map.
  bool TrySword(engine::Vec3& position) const;
  bool HeroHoldsSword() const;
  engine::Vec3 ShotCenter() const;
  // What the camera aims at, from what the client sees: the ships of bots 1..14 that exist
  // (the hero is bot 1), the sword when it lies in the arena.
  struct ShotView {
    Shot shot = Shot::None;
    std::optional<engine::Vec3> hero;
    std::array<std::optional<engine::Vec3>, 15> bots{};
    std::optional<engine::Vec3> sword;
    bool heroHoldsSword = false;
    double now = 0;
  };
  static engine::Vec3 ShotPoint(const ShotView& v);
  void SnapCamera();
  void HidePopups();
  // The language and the sound preferences as they were before the film.
  void Restore();
  // Ends the film without a video: "failed.txt" with the reason, the settings restored and a
  // non-zero exit code.
  void Fail(std::string_view why);
  // The hero's wait for the arena, after which the film fails (real seconds).
  static constexpr double ArenaWaitSeconds = 600;

  // --- overlay (ClashDemoOverlay.cpp) ---
  std::shared_ptr<const ui::Font> font;
  engine::Handle<ui::Canvas> canvas;
  engine::Handle<ui::Image> fade;
  engine::Handle<ui::CanvasGroup> titleGroup, endGroup, captionGroup, chapterGroup;
  engine::Handle<ui::Text> captionText, chapterText;
  engine::Handle<ui::Image> captionIcon;
  std::vector<engine::Handle<ui::Image>> swordImages;
  std::vector<std::shared_ptr<render::Sprite>> swordFrames;
  engine::Handle<ui::RectTransform> cursorRt;
  engine::Handle<ui::Image> cursorImg;
  engine::Handle<ui::Image> ripple;
  engine::Vec2 cursorPos{0, 0};
  uint64_t captionRoutine = 0, chapterRoutine = 0;

  ui::RectTransform* Rect(engine::GameObject* parent, std::string_view name, engine::Vec2 anchor, engine::Vec2 pos,
                          engine::Vec2 size);
  static void Stretch(ui::RectTransform* r);
  ui::Text* Text(engine::GameObject* parent, std::string_view name, float size, render::Color color);
  static void Glow(ui::Text* t);
  static std::shared_ptr<render::Sprite> RoundedSprite();
  // The rounded sprite's alpha at column j, row i.
  static float RoundedAlpha(int j, int i);
  ui::CanvasGroup* Card(engine::GameObject* root, std::string_view name, const std::shared_ptr<render::Sprite>& rounded,
                        float dim, std::string_view lines, std::optional<std::string_view> cta);
  static std::shared_ptr<render::Sprite> BloodyIcon();

  void BuildOverlay();
  void Caption(std::string_view text, float duration, std::shared_ptr<render::Sprite> icon = nullptr);
  void Chapter(std::string_view text, float duration);
  engine::Routine CaptionRoutine(std::string text, float duration, std::shared_ptr<render::Sprite> icon);
  engine::Routine ChapterRoutine(float duration);
  engine::Routine ShowGroup(engine::Handle<ui::CanvasGroup> group, float fadeIn, float hold, float fadeOut);
  engine::Routine Fade(float from, float to, float duration);
  void ShowCursor();
  void HideCursor();
  static float Ease(float t);
  engine::Routine MoveCursorTo(engine::Vec2 to, float duration);
  engine::Routine MoveCursorWorld(engine::Vec3 worldPoint, float duration);
  engine::Routine ClickRipple();
  engine::Vec2 ScreenCenter(ui::RectTransform* r) const;
  float ScaleFactor() const;
  engine::Vec2 RestPoint() const;

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;

 private:
  engine::Routine Run();
  engine::Routine Timeline();
  engine::Routine SwordStep();
  void Prepare();
  void PlaceCursor();
  void AnimateSwords();
  void MoveCamera();
};

}  // namespace tdw
