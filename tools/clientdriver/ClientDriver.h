#pragma once
// A driver for a headless client world, for tests and for making pictures: it draws the
// world in memory, feeds pointer moves, clicks (on named interface objects, on pixels of the
// frame or on points of the world), keys and text into the world's input from a timed
// script, steps the world together with whatever runs beside it (a server world) and saves
// frames at the script's times. It knows nothing of any game: objects are found by name.
//
// Pixels are given as in a saved picture: x to the right, y down from the top left corner.
//
// Script text, one step a line ("#" starts a comment):
//   <seconds> <verb> <arguments>
//   0     wait NAME [SECONDS]       until an active object of that name exists (real-time limit,
//                                   default 30); the script's clock stands still meanwhile
//   0.5   click NAME [right]        the object's centre; fails when something else lies on top
//                                   (aimed again where a frame moved or covered it)
//   0.5   click-at X Y [right]      a pixel of the frame
//   0.5   click-world X Y [right]   a point of the world, through the main camera
//   0.5   move X Y | move NAME      the pointer only
//   0.5   key KEY                   pressed and released (key names as bindings store them)
//   0.5   keydown KEY | keyup KEY
//   0.5   type TEXT...              the rest of the line as typed text
//   0.5   scroll DY
//   0.5   shot FILE                 the frame as PNG (relative names go to the picture folder)
// Times are seconds on the script's clock and never go back.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "render/Input.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw::render {
class Graphics;
}

namespace tdw::clientdriver {

using engine::Vec2;

struct Action {
  enum class Kind { Wait, Click, ClickAt, ClickWorld, Move, MoveTo, Key, KeyDown, KeyUp, Text, Scroll, Shot };
  Kind kind = Kind::Wait;
  std::string name;         // object, file or text
  Vec2 point;               // pixel or world point
  int button = 0;           // 0 left, 1 right, 2 middle
  render::Key key = render::Key::None;
  double seconds = 30;      // a wait's real-time limit
  std::function<bool()> until;  // a wait on a condition instead of a name
};

struct ScriptStep {
  double at = 0;
  Action action;
};

class Script {
 public:
  // The steps of a script text; nullopt with the line's number and fault in `error`.
  static std::optional<Script> Parse(std::string_view text, std::string* error = nullptr);

  Script& Wait(double at, std::string name, double seconds = 30);
  Script& WaitUntil(double at, std::function<bool()> done, std::string what, double seconds = 30);
  Script& Click(double at, std::string name, int button = 0);
  Script& ClickAt(double at, Vec2 pixel, int button = 0);
  Script& ClickWorld(double at, Vec2 world, int button = 0);
  Script& Move(double at, Vec2 pixel);
  Script& Key(double at, render::Key key);
  Script& Type(double at, std::string text);
  Script& Shot(double at, std::string file);
  Script& Add(double at, Action action);

  const std::vector<ScriptStep>& steps() const { return steps_; }

 private:
  std::vector<ScriptStep> steps_;
};

struct DriverOptions {
  int width = 1280;
  int height = 720;
  double frameSeconds = 1.0 / 60;
  // Where relative picture names go (the current folder when empty).
  std::filesystem::path pictureDir;
  // Draws every frame instead of only the saved ones (for what reacts to drawing).
  bool drawEveryFrame = false;
};

class ClientDriver {
 public:
  // Opens the world's graphics in memory at the given size (an open device is resized).
  ClientDriver(engine::World& client, DriverOptions options = {});

  // Runs before each client frame with the frame's step: steps the worlds beside the client.
  std::function<void(double)> beside;

  bool ready() const { return graphics_ != nullptr; }
  engine::World& world() { return client_; }
  render::Graphics& graphics() { return *graphics_; }
  // Seconds of the client's frames stepped through this driver.
  double elapsed() const { return elapsed_; }

  // --- one action at a time (each returns false with the reason in lastError()) ---
  void Frame();
  void Frames(int n);
  void Seconds(double seconds);
  // Steps until `done` (checked before each frame) or until the real-time limit; other
  // threads (a website) may have to answer first.
  bool WaitUntil(const std::function<bool()>& done, double realSeconds = 30);
  bool Click(std::string_view name, int button = 0);
  bool ClickAt(Vec2 pixel, int button = 0);
  bool ClickWorld(Vec2 world, int button = 0);
  void Move(Vec2 pixel);
  bool MoveTo(std::string_view name);
  // Presses at one pixel, moves to the other in `steps` even steps a frame each, releases.
  bool Drag(Vec2 fromPixel, Vec2 toPixel, int button = 0, int steps = 8);
  // Presses the left button over a named object, moves the pointer to `toPixel` over a few
  // frames (past the drag threshold) and releases it there.
  bool Drag(std::string_view from, Vec2 toPixel, int steps = 6);
  // The pointer button alone, where the pointer is.
  void ButtonDown(int button = 0);
  void ButtonUp(int button = 0);
  void Key(render::Key key);
  void KeyDown(render::Key key);
  void KeyUp(render::Key key);
  void Type(std::string_view text);
  void Scroll(float dy);
  // The current frame as PNG; the path written, or empty.
  std::filesystem::path Shot(const std::filesystem::path& file);

  // Runs the steps in order; false at the first step that fails (see lastError()).
  bool Run(const Script& script);
  const std::string& lastError() const { return error_; }
  // The pictures saved so far, in order.
  const std::vector<std::filesystem::path>& shots() const { return shots_; }

  // --- looking ---
  // The active object of that name (scene roots first, then their children), or null.
  engine::GameObject* Find(std::string_view name) const;
  // The pixel at the centre of a named object: an interface object's rectangle, else the
  // object's position through the main camera.
  std::optional<Vec2> PixelOf(std::string_view name);
  std::optional<Vec2> PixelOfWorld(Vec2 world);
  // The topmost interface object under a pixel that takes pointer input, or null.
  engine::GameObject* TopmostAt(Vec2 pixel);
  // The object's rectangle on the frame as pixels (left, top, width, height), or nullopt.
  struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Overlaps(const PixelRect& o) const {
      return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
  };
  std::optional<PixelRect> RectOf(const engine::GameObject* object);

 private:
  Vec2 ToInput(Vec2 pixel) const;
  Vec2 ToPixel(Vec2 input) const;
  bool Fail(std::string message);
  bool Press(Vec2 pixel, int button);
  // Presses and releases the button at an input position, a frame each.
  void PressAndRelease(Vec2 p, int button);
  // A named object's centre where the pointer reaches it, or nullopt with the reason.
  std::optional<Vec2> Aim(std::string_view name);
  bool Reaches(const engine::GameObject* target, Vec2 pixel);
  bool RunStep(const Action& a);

  engine::World& client_;
  DriverOptions options_;
  render::Graphics* graphics_ = nullptr;
  double elapsed_ = 0;
  std::string error_;
  std::vector<std::filesystem::path> shots_;
};

}  // namespace tdw::clientdriver
