#pragma once
// Keyboard, mouse and touch input of one world. The window feeds it from SDL events;
// tests queue events by hand. Queued events take effect when the next frame first reads
// the input, so "down this frame" means: since the previous frame.
// Positions are screen pixels with the origin at the bottom left, y up.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace tdw::engine { class World; }

namespace tdw::render {

using engine::Vec2;

// Key numbers are stable: key bindings are stored by name, and the rebinding scan goes
// through the keys in ascending number. Letters take the codes of the lower-case ASCII
// letters, the other printable keys their ASCII codes, the keypad starts at 256, the
// navigation, function and modifier keys follow it, and the mouse buttons are 323 to 329.
enum class Key : uint16_t {
  None = 0,
  Backspace = 8, Tab = 9, Return = 13, Pause = 19, Escape = 27,
  Space = 32, Quote = 39, Comma = 44, Minus = 45, Period = 46, Slash = 47,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Semicolon = 59, Equals = 61,
  LeftBracket = 91, Backslash = 92, RightBracket = 93, BackQuote = 96,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod = 266, KeypadDivide = 267, KeypadMultiply = 268, KeypadMinus = 269, KeypadPlus = 270,
  KeypadEnter = 271,
  UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
  Insert = 277, Home = 278, End = 279, PageUp = 280, PageDown = 281,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  CapsLock = 301, RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306,
  RightAlt = 307, LeftAlt = 308, RightCommand = 309, LeftCommand = 310, Print = 316,
  // The mouse buttons as keys: 0 left, 1 right, 2 middle, 3 to 6 further buttons.
  Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
  Count  // one past the highest number
};

// Names as key bindings store them ("W", "Alpha1", "LeftShift", "Mouse0"), spelled exactly;
// None for unknown names (letter case matters: "g" is not G).
std::string_view KeyName(Key k);
Key KeyFromName(std::string_view name);
// Every key except None, in ascending number.
std::span<const Key> AllKeys();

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

  // The mouse buttons as Input numbers them: 0 left, 1 right, 2 middle, 3 and 4 the side
  // buttons, 5 and 6 any further ones. Mouse0 to Mouse6 answer for them.
  static constexpr int kMouseButtons = 7;

  bool GetKey(Key k) const;
  bool GetKeyDown(Key k) const;
  bool GetKeyUp(Key k) const;
  bool anyKey() const;
  // A key or a mouse button went down this frame (a binding may name either).
  bool anyKeyDown() const;
  bool shift() const { return GetKey(Key::LeftShift) || GetKey(Key::RightShift); }
  bool control() const { return GetKey(Key::LeftControl) || GetKey(Key::RightControl) || GetKey(Key::LeftCommand) || GetKey(Key::RightCommand); }

  Vec2 mousePosition() const { return mouse_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  Vec2 mouseScrollDelta() const { return scroll_; }
  bool mousePresent() const { return mousePresent_; }
  // Buttons 0 to kMouseButtons - 1; any other number is never down.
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
  bool buttons_[kMouseButtons] = {};
  bool buttonsDown_[kMouseButtons] = {};
  bool buttonsUp_[kMouseButtons] = {};
  std::vector<Touch> touches_;
};

}  // namespace tdw::render
