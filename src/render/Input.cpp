#include "render/Input.h"

#include <algorithm>
#include <array>

#include "engine/World.h"

namespace tdw::render {

namespace {
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadEnter", "KeypadPlus", "KeypadMinus", "KeypadMultiply", "KeypadDivide", "KeypadPeriod",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "LeftCommand", "RightCommand",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote", "Comma", "Period", "Slash",
    "BackQuote",
    "CapsLock", "Print", "Pause",
};
bool ValidButton(int b) { return b >= 0 && b < 3; }
}  // namespace

std::string_view KeyName(Key k) {
  auto i = static_cast<size_t>(k);
  return i < kNames.size() ? kNames[i] : std::string_view("None");
}

Key KeyFromName(std::string_view name) {
  for (size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return Key::None;
}

Input& Input::Of(engine::World& world) {
  Input& in = world.Service<Input>();
  in.RollOver(world.time().frameCount);
  return in;
}

Input* Input::Current() {
  engine::World* w = engine::World::Current();
  return w ? &Of(*w) : nullptr;
}

bool Input::GetKey(Key k) const { return k < Key::Count && held_[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(Key k) const { return std::find(downThisFrame_.begin(), downThisFrame_.end(), k) != downThisFrame_.end(); }
bool Input::GetKeyUp(Key k) const { return std::find(upThisFrame_.begin(), upThisFrame_.end(), k) != upThisFrame_.end(); }
bool Input::anyKey() const {
  return std::find(held_.begin(), held_.end(), true) != held_.end() || buttons_[0] || buttons_[1] || buttons_[2];
}
bool Input::GetMouseButton(int b) const { return ValidButton(b) && buttons_[b]; }
bool Input::GetMouseButtonDown(int b) const { return ValidButton(b) && buttonsDown_[b]; }
bool Input::GetMouseButtonUp(int b) const { return ValidButton(b) && buttonsUp_[b]; }

void Input::QueueKey(Key k, bool down, bool repeat) {
  Event e{Event::KeyEv};
  e.key = k; e.down = down; e.repeat = repeat;
  queue_.push_back(std::move(e));
}
void Input::QueueText(std::string_view utf8) {
  Event e{Event::Text};
  e.text = std::string(utf8);
  queue_.push_back(std::move(e));
}
void Input::QueueMouseMove(Vec2 p) {
  Event e{Event::Move};
  e.pos = p;
  queue_.push_back(std::move(e));
}
void Input::QueueMouseButton(int button, bool down) {
  Event e{Event::Button};
  e.button = button; e.down = down;
  queue_.push_back(std::move(e));
}
void Input::QueueScroll(Vec2 d) {
  Event e{Event::Scroll};
  e.pos = d;
  queue_.push_back(std::move(e));
}
void Input::QueueTouch(int fingerId, Vec2 p, TouchPhase phase, bool indirect) {
  Event e{Event::TouchEv};
  e.button = fingerId; e.pos = p; e.phase = phase; e.indirect = indirect;
  queue_.push_back(std::move(e));
}
void Input::QueueReleaseAll() { queue_.push_back(Event{Event::ReleaseAll}); }

void Input::RollOver(uint64_t frame) {
  if (frame == frame_) return;
  frame_ = frame;
  downThisFrame_.clear();
  upThisFrame_.clear();
  presses_.clear();
  text_.clear();
  mouseDelta_ = {};
  scroll_ = {};
  for (int b = 0; b < 3; ++b) buttonsDown_[b] = buttonsUp_[b] = false;
  // Ended touches leave; the others stand still unless an event moves them.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  auto q = std::move(queue_);
  queue_.clear();
  for (const Event& e : q) Apply(e);
}

void Input::Apply(const Event& e) {
  switch (e.kind) {
    case Event::KeyEv: {
      if (e.key == Key::None || e.key >= Key::Count) return;
      auto i = static_cast<size_t>(e.key);
      if (e.down) {
        if (!held_[i]) downThisFrame_.push_back(e.key);
        held_[i] = true;
        presses_.push_back({e.key, shift(), control(), GetKey(Key::LeftAlt) || GetKey(Key::RightAlt)});
      } else {
        if (held_[i]) upThisFrame_.push_back(e.key);
        held_[i] = false;
      }
      break;
    }
    case Event::Text: text_ += e.text; break;
    case Event::Move:
      mouseDelta_ += e.pos - mouse_;
      mouse_ = e.pos;
      mousePresent_ = true;
      break;
    case Event::Button:
      if (!ValidButton(e.button)) return;
      if (e.down && !buttons_[e.button]) buttonsDown_[e.button] = true;
      if (!e.down && buttons_[e.button]) buttonsUp_[e.button] = true;
      buttons_[e.button] = e.down;
      break;
    case Event::Scroll: scroll_ += e.pos; break;
    case Event::TouchEv: {
      auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.button; });
      if (e.phase == TouchPhase::Began || it == touches_.end()) {
        if (it == touches_.end()) {
          touches_.push_back({e.button, e.pos, {}, TouchPhase::Began, e.indirect});
          return;
        }
      }
      it->deltaPosition += e.pos - it->position;
      it->position = e.pos;
      // A touch that began this frame keeps Began until the next frame.
      if (it->phase != TouchPhase::Began || e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
        it->phase = e.phase;
      break;
    }
    case Event::ReleaseAll:
      for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i]) { held_[i] = false; upThisFrame_.push_back(static_cast<Key>(i)); }
      for (int b = 0; b < 3; ++b)
        if (buttons_[b]) { buttons_[b] = false; buttonsUp_[b] = true; }
      break;
  }
}

}  // namespace tdw::render
