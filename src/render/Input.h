#pragma once
// Keyboard, mouse and touch input of one world. The window feeds it from SDL events;
// tests queue events by hand. Queued events take effect when the next frame first reads
// the input, so "down this frame" means: since the previous frame.
// Positions are screen pixels with the origin at the bottom left, y up.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace tdw::engine { class World; }

namespace tdw::render {

using engine::Vec2;

enum class Key : uint16_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftCommand, RightCommand,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash, BackQuote,
  CapsLock, Print, Pause,
  Count
};

// Names as key bindings store them ("W", "Alpha1", "LeftShift"); None for unknown names.
std::string_view KeyName(Key k);
Key KeyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
  // The platform reports the touch as an indirect one (a pen tablet or a trackpad turned
  // into touches), not a finger on the screen.
  bool indirect = false;
};

// One key press as text editing sees it, key repeats included.
struct KeyPress {
  Key key = Key::None;
  bool shift = false, control = false, alt = false;
};

class Input {
 public:
  // The world's input, rolled over to the world's current frame.
  static Input& Of(engine::World& world);
  // The current world's input; null when no world is current.
  static Input* Current();

  bool GetKey(Key k) const;
  bool GetKeyDown(Key k) const;
  bool GetKeyUp(Key k) const;
  bool anyKey() const;
  bool anyKeyDown() const { return !downThisFrame_.empty(); }
  bool shift() const { return GetKey(Key::LeftShift) || GetKey(Key::RightShift); }
  bool control() const { return GetKey(Key::LeftControl) || GetKey(Key::RightControl) || GetKey(Key::LeftCommand) || GetKey(Key::RightCommand); }

  Vec2 mousePosition() const { return mouse_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  Vec2 mouseScrollDelta() const { return scroll_; }
  bool mousePresent() const { return mousePresent_; }
  // Buttons: 0 left, 1 right, 2 middle.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;

  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }

  // Text typed since the previous frame (UTF-8) and key presses with repeats.
  const std::string& inputString() const { return text_; }
  const std::vector<KeyPress>& keyPresses() const { return presses_; }

  // --- feeding (window events or tests) ---
  void QueueKey(Key k, bool down, bool repeat = false);
  void QueueText(std::string_view utf8);
  void QueueMouseMove(Vec2 screenPosition);
  void QueueMouseButton(int button, bool down);
  void QueueScroll(Vec2 delta);
  void QueueTouch(int fingerId, Vec2 position, TouchPhase phase, bool indirect = false);
  // Drops held keys and buttons (focus loss).
  void QueueReleaseAll();

  // Applies queued events as frame `frame`; Of() calls it.
  void RollOver(uint64_t frame);

 private:
  struct Event {
    enum Kind { KeyEv, Text, Move, Button, Scroll, TouchEv, ReleaseAll } kind;
    Key key = Key::None;
    bool down = false, repeat = false;
    int button = 0;
    Vec2 pos;
    std::string text;
    TouchPhase phase = TouchPhase::Began;
    bool indirect = false;
  };
  void Apply(const Event& e);

  uint64_t frame_ = 0;
  std::vector<Event> queue_;
  std::vector<bool> held_ = std::vector<bool>(static_cast<size_t>(Key::Count), false);
  std::vector<Key> downThisFrame_, upThisFrame_;
  std::vector<KeyPress> presses_;
  std::string text_;
  Vec2 mouse_, mouseDelta_, scroll_;
  bool mousePresent_ = false;
  bool buttons_[3] = {false, false, false};
  bool buttonsDown_[3] = {false, false, false};
  bool buttonsUp_[3] = {false, false, false};
  std::vector<Touch> touches_;
};

}  // namespace tdw::render
