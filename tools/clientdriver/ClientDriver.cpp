/*
 * Turns script text into timed steps and plays them against a client world by queueing input and
 * stepping frames. Script::Parse and the builder methods fill the same step list, which Run walks
 * in order, handing each action to RunStep and so to the methods a test can also call directly.
 * Input queued on the world is followed by Frame, which advances it and the shared elapsed time.
 * Callers speak in pixels from the top left, and ToInput and ToPixel convert at the border to the
 * input system's upward y. Failures leave their reason in one shared string, which the next
 * failure overwrites.
 */
#include "ClientDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

namespace tdw::clientdriver {

namespace {

// Cuts spaces, tabs and carriage returns from both ends, so lines ending in CR LF parse like the
// others; an all-blank input gives an empty string.
std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// The whole word has to be a number: "1.5" passes, while "1.5s" is refused because strtod stops at
// the "s". `out` may be overwritten even when the result is false.
bool ParseNumber(const std::string& word, double& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

// ---------------------------------------------------------------- the script

Script& Script::Add(double at, Action action) {
  // Steps stay in the order they were added; nothing is sorted or checked here. Run starts a step
  // whose time has already passed at once.
  steps_.push_back({at, std::move(action)});
  return *this;
}
Script& Script::Wait(double at, std::string name, double seconds) {
  Action a{.kind = Action::Kind::Wait, .name = std::move(name), .seconds = seconds};
  return Add(at, std::move(a));
}
Script& Script::WaitUntil(double at, std::function<bool()> done, std::string what, double seconds) {
  // Shares the Wait kind with the named wait: RunStep prefers `until` when it is set, and `name`
  // then only serves the failure message.
  Action a{.kind = Action::Kind::Wait, .name = std::move(what), .seconds = seconds, .until = std::move(done)};
  return Add(at, std::move(a));
}
Script& Script::Click(double at, std::string name, int button) {
  return Add(at, {.kind = Action::Kind::Click, .name = std::move(name), .button = button});
}
Script& Script::ClickAt(double at, Vec2 pixel, int button) {
  return Add(at, {.kind = Action::Kind::ClickAt, .point = pixel, .button = button});
}
Script& Script::ClickWorld(double at, Vec2 world, int button) {
  return Add(at, {.kind = Action::Kind::ClickWorld, .point = world, .button = button});
}
Script& Script::Move(double at, Vec2 pixel) { return Add(at, {.kind = Action::Kind::Move, .point = pixel}); }
Script& Script::Key(double at, render::Key key) { return Add(at, {.kind = Action::Kind::Key, .key = key}); }
Script& Script::Type(double at, std::string text) {
  return Add(at, {.kind = Action::Kind::Text, .name = std::move(text)});
}
Script& Script::Shot(double at, std::string file) {
  return Add(at, {.kind = Action::Kind::Shot, .name = std::move(file)});
}

// Stops at the first fault and returns no partial script. `error` is written only on failure, and
// its line number counts blank and comment lines too, so it matches the text as an editor shows
// it.
std::optional<Script> Script::Parse(std::string_view text, std::string* error) {
  Script script;
  int lineNo = 0;
  double last = 0;
  auto fail = [&](const std::string& why) -> std::optional<Script> {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return std::nullopt;
  };
  std::istringstream in{std::string(text)};
  std::string raw;
  while (std::getline(in, raw)) {
    ++lineNo;
    // A "#" starts a comment, except inside typed text.
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string timeWord, verb;
    words >> timeWord >> verb;
    double at = 0;
    if (!ParseNumber(timeWord, at) || at < 0) return fail("a step starts with its time in seconds");
    // Equal times are allowed, so several steps can share one moment and run in the order written.
    if (at < last) return fail("times never go back");
    last = at;
    std::vector<std::string> args;
    for (std::string w; words >> w;) {
      if (w[0] == '#' && verb != "type") break;
      args.push_back(w);
    }
    // Only the word "right" selects button 1; without it the button is 0.
    auto buttonOf = [&](size_t index) { return args.size() > index && args[index] == "right" ? 1 : 0; };
    auto point = [&](Vec2& p) {
      double x = 0, y = 0;
      if (args.size() < 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y)) return false;
      p = {static_cast<float>(x), static_cast<float>(y)};
      return true;
    };
    Action a;
    if (verb == "wait") {
      if (args.empty()) return fail("wait needs an object name");
      a.kind = Action::Kind::Wait;
      a.name = args[0];
      // Without a second argument the action keeps its default limit; a given limit must be above
      // zero.
      if (args.size() > 1 && (!ParseNumber(args[1], a.seconds) || a.seconds <= 0)) return fail("a wait's limit is seconds");
    } else if (verb == "click") {
      if (args.empty()) return fail("click needs an object name");
      a.kind = Action::Kind::Click;
      a.name = args[0];
      a.button = buttonOf(1);
    } else if (verb == "click-at" || verb == "click-world") {
      a.kind = verb == "click-at" ? Action::Kind::ClickAt : Action::Kind::ClickWorld;
      if (!point(a.point)) return fail(verb + " needs two numbers");
      a.button = buttonOf(2);
    } else if (verb == "move") {
      // Two numbers are tried first, so "move 100 200" is a pixel and "move Door" a name.
      // Arguments are split at white space, so a name here is a single word.
      if (point(a.point)) {
        a.kind = Action::Kind::Move;
      } else if (args.size() == 1) {
        a.kind = Action::Kind::MoveTo;
        a.name = args[0];
      } else {
        return fail("move needs a pixel or an object name");
      }
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
      if (args.size() != 1) return fail(verb + " needs one key name");
      a.kind = verb == "key" ? Action::Kind::Key : verb == "keydown" ? Action::Kind::KeyDown : Action::Kind::KeyUp;
      a.key = render::KeyFromName(args[0]);
      if (a.key == render::Key::None) return fail("no key named " + args[0]);
    } else if (verb == "type") {
      a.kind = Action::Kind::Text;
      // The text is cut from the line itself rather than joined from `args`, so inner spacing
      // survives: "2 type a  b" types "a  b" with both spaces. The time word has already parsed as
      // a number, so the first "type" found is the verb, and 4 is its length.
      const size_t at0 = line.find("type");
      a.name = Trim(std::string_view(line).substr(at0 + 4));
      if (a.name.empty()) return fail("type needs text");
    } else if (verb == "scroll") {
      double dy = 0;
      if (args.size() != 1 || !ParseNumber(args[0], dy)) return fail("scroll needs one number");
      a.kind = Action::Kind::Scroll;
      // The amount travels in the point's y, where RunStep picks it up.
      a.point = {0, static_cast<float>(dy)};
    } else if (verb == "shot") {
      if (args.size() != 1) return fail("shot needs one file name");
      a.kind = Action::Kind::Shot;
      a.name = args[0];
    } else {
      return fail("unknown step \"" + verb + "\"");
    }
    script.Add(at, std::move(a));
  }
  return script;
}

// ---------------------------------------------------------------- the driver

ClientDriver::ClientDriver(engine::World& client, DriverOptions options) : client_(client), options_(std::move(options)) {
  engine::World::Scope scope(client_);
  graphics_ = render::Graphics::Of(client_);
  // A device the world already has is reused and resized only when its size differs, since all
  // pixel arithmetic here relies on the width and height in the options.
  if (graphics_) {
    if (graphics_->width() != options_.width || graphics_->height() != options_.height)
      graphics_->Resize(options_.width, options_.height);
  } else {
    graphics_ = render::Graphics::Open(
        client_, render::GraphicsOptions{.width = options_.width, .height = options_.height, .headless = true});
  }
}

// Flips y about the frame's height: at height 720, pixel y 100 becomes input y 620. The same flip
// undoes itself, which is why ToPixel has the same form.
Vec2 ClientDriver::ToInput(Vec2 pixel) const { return {pixel.x, static_cast<float>(options_.height) - pixel.y}; }
Vec2 ClientDriver::ToPixel(Vec2 input) const { return {input.x, static_cast<float>(options_.height) - input.y}; }

// The constant false lets a bool method end with "return Fail(...)"; methods returning an optional
// or a path call it and then return their own empty value.
bool ClientDriver::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

void ClientDriver::Frame() {
  const double dt = options_.frameSeconds;
  // Runs before the client's scope is opened, so the worlds beside it are not stepped inside that
  // scope, and the client steps after them within the same frame.
  if (beside) beside(dt);
  engine::World::Scope scope(client_);
  client_.Step(dt);
  if (options_.drawEveryFrame && graphics_) graphics_->RenderFrame();
  // Counts simulated time by the fixed step, however long the frame really took.
  elapsed_ += dt;
}

void ClientDriver::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

void ClientDriver::Seconds(double seconds) {
  // Whole frames are run until the span is covered, so 0.02 s at 60 frames a second takes two. The
  // small slack keeps rounding in the summed steps from adding a frame: 0.5 s is meant to be 30
  // frames, not 31.
  const double end = elapsed_ + seconds - 1e-9;
  while (elapsed_ < end) Frame();
}

bool ClientDriver::WaitUntil(const std::function<bool()>& done, double realSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (true) {
    {
      // The scope covers just the condition and closes before Frame, which opens its own after
      // running `beside`.
      engine::World::Scope scope(client_);
      if (done()) return true;
    }
    // Tested after the condition, so a condition that became true in the last frame still counts,
    // and even a zero limit checks it once.
    if (std::chrono::steady_clock::now() > end) return false;
    Frame();
    // Yields real time to other threads, whose answers may be what the condition waits for; the
    // frames alone could use up simulated time far faster than they work.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

namespace {
// The first active object of that name under g, depth first (g itself included).
engine::GameObject* FindActive(engine::GameObject* g, std::string_view name) {
  // An inactive object ends the search of its whole branch, as its children cannot be active in
  // the hierarchy either.
  if (!g->activeInHierarchy()) return nullptr;
  if (g->name() == name) return g;
  for (auto* c : g->children())
    if (auto* hit = FindActive(c, name)) return hit;
  return nullptr;
}
}  // namespace

engine::GameObject* ClientDriver::Find(std::string_view name) const {
  // Two passes: a scene root of that name wins over a nested object, even one under an earlier
  // root.
  auto roots = client_.RootObjects();
  for (auto* r : roots)
    if (r->name() == name && r->activeInHierarchy()) return r;
  for (auto* r : roots)
    if (auto* g = FindActive(r, name)) return g;
  return nullptr;
}

std::optional<ClientDriver::PixelRect> ClientDriver::RectOf(const engine::GameObject* object) {
  if (!object) return std::nullopt;
  engine::World::Scope scope(client_);
  auto* rt = ui::RectTransform::Of(object);
  if (!rt) return std::nullopt;
  // Layout is brought up to date before the corners are read, otherwise they could describe the
  // state before the latest changes.
  ui::Canvas::ForceUpdateCanvases(client_);
  rt->SyncChain();
  engine::Vec3 c[4];
  rt->GetWorldCorners(c);
  // The minimum and maximum over all four corners give an upright bounding box, also for a rotated
  // rectangle.
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const auto& p : c) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const float h = static_cast<float>(options_.height);
  // The top edge in pixels comes from the largest y: at height 720, corners from y 600 to 700 give
  // top 20 and height 100.
  return PixelRect{minX, h - maxY, maxX - minX, maxY - minY};
}

std::optional<Vec2> ClientDriver::PixelOfWorld(Vec2 world) {
  engine::World::Scope scope(client_);
  render::Camera* cam = render::Camera::Main(client_);
  if (!cam) return std::nullopt;
  return ToPixel(cam->WorldToScreenPoint({world.x, world.y, 0}));
}

std::optional<Vec2> ClientDriver::PixelOf(std::string_view name) {
  engine::GameObject* g = Find(name);
  if (!g) return std::nullopt;
  // Objects with a rectangle use its centre; the rest fall through to their position seen by the
  // main camera, which gives nullopt when there is no camera.
  if (auto r = RectOf(g)) return Vec2{r->x + r->width / 2, r->y + r->height / 2};
  return PixelOfWorld(g->transform().position().xy());
}

engine::GameObject* ClientDriver::TopmostAt(Vec2 pixel) {
  engine::World::Scope scope(client_);
  ui::Canvas::ForceUpdateCanvases(client_);
  auto hits = ui::EventSystem::Of(client_).RaycastAll(ToInput(pixel));
  return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

bool ClientDriver::Press(Vec2 pixel, int button) {
  // The right and bottom limits are exclusive: in a frame 1280 wide, x 1280 is already outside.
  if (pixel.x < 0 || pixel.y < 0 || pixel.x >= options_.width || pixel.y >= options_.height)
    return Fail("the pixel lies outside the frame");
  render::Input& in = render::Input::Of(client_);
  const Vec2 p = ToInput(pixel);
  // Over the target first, so hover states see the pointer arrive as a player's would.
  in.QueueMouseMove(p);
  Frame();
  PressAndRelease(p, button);
  return true;
}

// Press and release go into separate frames so the world steps once with the button held. The
// position is queued again with each, keeping the pointer on `p` for both events.
void ClientDriver::PressAndRelease(Vec2 p, int button) {
  render::Input& in = render::Input::Of(client_);
  in.QueueMouseMove(p);
  in.QueueMouseButton(button, true);
  Frame();
  in.QueueMouseMove(p);
  in.QueueMouseButton(button, false);
  Frame();
}

bool ClientDriver::Drag(Vec2 from, Vec2 to, int button, int steps) {
  // Both ends are checked before anything is queued, so a refused drag never leaves the button
  // held.
  for (Vec2 p : {from, to})
    if (p.x < 0 || p.y < 0 || p.x >= options_.width || p.y >= options_.height) return Fail("the pixel lies outside the frame");
  render::Input& in = render::Input::Of(client_);
  in.QueueMouseMove(ToInput(from));
  Frame();
  in.QueueMouseMove(ToInput(from));
  in.QueueMouseButton(button, true);
  Frame();
  const int n = steps < 1 ? 1 : steps;
  for (int k = 1; k <= n; ++k) {
    // Runs from 1/n to exactly 1, so the last move lands on `to`: from x 100 to 180 in 8 steps
    // visits 110, 120 and so on up to 180. With arrival, press and release the drag takes n + 3
    // frames.
    const float t = static_cast<float>(k) / static_cast<float>(n);
    in.QueueMouseMove(ToInput({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
    Frame();
  }
  in.QueueMouseMove(ToInput(to));
  in.QueueMouseButton(button, false);
  Frame();
  return true;
}

// Steps no frames, so the answer holds for the world as it stands now. The pixel may still lie
// outside the frame; callers check that.
std::optional<Vec2> ClientDriver::Aim(std::string_view name) {
  engine::GameObject* target = Find(name);
  if (!target) {
    Fail("no active object named \"" + std::string(name) + "\"");
    return std::nullopt;
  }
  auto pixel = PixelOf(name);
  if (!pixel) {
    Fail("\"" + std::string(name) + "\" has no place on the frame");
    return std::nullopt;
  }
  // The cover test is only for interface objects; anything else is returned with its projected
  // position.
  if (!ui::RectTransform::Of(target)) return pixel;
  if (Reaches(target, *pixel)) return pixel;
  engine::GameObject* top = TopmostAt(*pixel);
  Fail("\"" + std::string(name) + "\" is covered by \"" + (top ? top->name() : std::string("nothing")) + "\" at its centre");
  return std::nullopt;
}

bool ClientDriver::Reaches(const engine::GameObject* target, Vec2 pixel) {
  // An interface object must be what the pointer reaches there, not something over it.
  engine::GameObject* top = TopmostAt(pixel);
  // A hit on a descendant counts, such as a label inside the button that was named.
  for (auto* g = top; g; g = g->parent())
    if (g == target) return true;
  // A hit on an ancestor counts as well, for a target that does not take the pointer itself. With
  // nothing hit, both walks find no match and the result is false.
  for (auto* g = target; g; g = g->parent())
    if (g == top) return true;
  return false;
}

bool ClientDriver::Click(std::string_view name, int button) {
  auto pixel = Aim(name);
  if (!pixel) return false;
  // World objects go straight to Press; the settling loop below is for interface objects.
  if (!ui::RectTransform::Of(Find(name))) return Press(*pixel, button);
  if (pixel->x < 0 || pixel->y < 0 || pixel->x >= options_.width || pixel->y >= options_.height)
    return Fail("the pixel lies outside the frame");
  // The pointer arrives first, as a player's would. That frame may move the target or put
  // something over it (a layout tidying up, a window opening): the press goes where the
  // target is once the pointer rests on it, within a bound.
  render::Input& in = render::Input::Of(client_);
  constexpr int kFramesToSettle = 30;
  // Counting starts at 0 and the bound is tested after the check, so the pointer gets up to 31
  // frames before the click fails.
  for (int frame = 0;; ++frame) {
    in.QueueMouseMove(ToInput(*pixel));
    Frame();
    // Looked up afresh after each frame, because the frame may have removed, hidden or replaced
    // the object.
    engine::GameObject* target = Find(name);
    if (target && Reaches(target, *pixel)) break;
    if (frame == kFramesToSettle) {
      // Aim is called again for its reason: when it fails, its message becomes the explanation,
      // and when it succeeds the target was merely elsewhere at each check.
      const std::string why = Aim(name) ? std::string("it keeps moving") : lastError();
      return Fail("\"" + std::string(name) + "\" did not come to rest under the pointer in " +
                  std::to_string(kFramesToSettle) + " frames: " + why);
    }
    // The aim follows the target only to places inside the frame; otherwise the old pixel is kept
    // and tried again next frame.
    if (auto again = target ? PixelOf(name) : std::nullopt;
        again && again->x >= 0 && again->y >= 0 && again->x < options_.width && again->y < options_.height)
      pixel = again;
  }
  PressAndRelease(ToInput(*pixel), button);
  return true;
}

bool ClientDriver::ClickAt(Vec2 pixel, int button) { return Press(pixel, button); }

bool ClientDriver::ClickWorld(Vec2 world, int button) {
  auto pixel = PixelOfWorld(world);
  if (!pixel) return Fail("no main camera to aim through");
  // A point in the world can be clicked only where no interface object would take the pointer
  // first.
  if (auto* top = TopmostAt(*pixel))
    return Fail("the world point lies under the interface object \"" + top->name() + "\"");
  return Press(*pixel, button);
}

void ClientDriver::Move(Vec2 pixel) {
  render::Input::Of(client_).QueueMouseMove(ToInput(pixel));
  Frame();
}

bool ClientDriver::Drag(std::string_view from, Vec2 toPixel, int steps) {
  auto start = PixelOf(from);
  if (!start) return Fail("no active object named \"" + std::string(from) + "\"");
  // The start is worked out once, before the first frame, and button 0 is used throughout.
  return Drag(*start, toPixel, 0, steps);
}

void ClientDriver::ButtonDown(int button) {
  render::Input::Of(client_).QueueMouseButton(button, true);
  Frame();
}

void ClientDriver::ButtonUp(int button) {
  render::Input::Of(client_).QueueMouseButton(button, false);
  Frame();
}

bool ClientDriver::MoveTo(std::string_view name) {
  auto pixel = PixelOf(name);
  if (!pixel) return Fail("no active object named \"" + std::string(name) + "\"");
  Move(*pixel);
  return true;
}

void ClientDriver::KeyDown(render::Key key) {
  render::Input::Of(client_).QueueKey(key, true);
  Frame();
}
void ClientDriver::KeyUp(render::Key key) {
  render::Input::Of(client_).QueueKey(key, false);
  Frame();
}
void ClientDriver::Key(render::Key key) {
  // Takes two frames, so the world steps once with the key down before it is released.
  KeyDown(key);
  KeyUp(key);
}

void ClientDriver::Type(std::string_view text) {
  render::Input::Of(client_).QueueText(text);
  Frame();
}

void ClientDriver::Scroll(float dy) {
  render::Input::Of(client_).QueueScroll({0, dy});
  Frame();
}

std::filesystem::path ClientDriver::Shot(const std::filesystem::path& file) {
  if (!graphics_) {
    Fail("no graphics device");
    return {};
  }
  std::filesystem::path path = file;
  // An absolute path is used as it is; a relative one goes under the picture folder, or under the
  // current folder when none is set.
  if (path.is_relative()) path = (options_.pictureDir.empty() ? std::filesystem::current_path() : options_.pictureDir) / file;
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  engine::World::Scope scope(client_);
  // Draws now, because Frame draws only with drawEveryFrame set. The world is not stepped, so a
  // picture takes no time on the script's clock.
  graphics_->RenderFrame();
  if (!graphics_->SaveScreenshot(path)) {
    Fail("the picture " + path.string() + " could not be written");
    return {};
  }
  // Recorded only once the file is saved, so the list holds no failed pictures.
  shots_.push_back(path);
  return path;
}

bool ClientDriver::RunStep(const Action& a) {
  using K = Action::Kind;
  switch (a.kind) {
    case K::Wait: {
      // A wait without its own condition becomes a search for the named active object, repeated
      // before each frame.
      auto done = a.until ? a.until : [this, name = a.name] { return Find(name) != nullptr; };
      if (!WaitUntil(done, a.seconds)) return Fail("waited " + std::to_string(a.seconds) + " s for " + a.name);
      return true;
    }
    case K::Click: return Click(a.name, a.button);
    case K::ClickAt: return ClickAt(a.point, a.button);
    case K::ClickWorld: return ClickWorld(a.point, a.button);
    case K::Move: Move(a.point); return true;
    case K::MoveTo: return MoveTo(a.name);
    case K::Key: Key(a.key); return true;
    case K::KeyDown: KeyDown(a.key); return true;
    case K::KeyUp: KeyUp(a.key); return true;
    case K::Text: Type(a.name); return true;
    case K::Scroll: Scroll(a.point.y); return true;
    case K::Shot: return !Shot(a.name).empty();
  }
  return Fail("unknown step");
}

bool ClientDriver::Run(const Script& script) {
  if (!graphics_) return Fail("no graphics device");
  // The script's clock runs with the frames its steps and the pauses between them take,
  // but stands still while a wait holds it.
  double clock = 0;
  for (size_t i = 0; i < script.steps().size(); ++i) {
    const ScriptStep& s = script.steps()[i];
    const double before = elapsed_;
    // A step that is already due starts at once. If a click at 0.5 takes three frames at 60 a
    // second, the clock stands near 0.55: a step at 0.5 follows immediately, and one at 1.0 first
    // waits about 0.45 s.
    if (s.at > clock) Seconds(s.at - clock);
    clock += elapsed_ - before;
    const double started = elapsed_;
    if (!RunStep(s.action)) {
      // Puts the step's place in front of the reason already stored. The number counts steps from
      // 1, not lines of the script text.
      error_ = "step " + std::to_string(i + 1) + " at " + std::to_string(s.at) + " s: " + error_;
      return false;
    }
    // Frames spent in a wait are left out, so later times are relative to its end: after a wait at
    // 0 that took 3 s, a step at 0.5 comes half a second after the wait was met.
    if (s.action.kind != Action::Kind::Wait) clock += elapsed_ - started;
  }
  return true;
}

}  // namespace tdw::clientdriver
