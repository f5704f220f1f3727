/*
 * Collects input events in a queue and turns them into state that holds still for a whole frame.
 * The Queue methods only append; Of calls RollOver, which on the first access in a new frame
 * clears the per-frame results and passes the queued events to Apply in their order. The getters
 * then read what Apply left behind: lasting state such as held keys, and changes that last one
 * frame. Mouse buttons live in their own arrays, and the key getters forward the Mouse keys there.
 */
#include "render/Input.h"

#include <algorithm>
#include <array>

#include "engine/World.h"

namespace tdw::render {

namespace {
// The names view string literals, so a name returned by KeyName stays valid for the whole run.
struct NamedKey {
  Key key;
  std::string_view name;
};
// Ascending by number.
constexpr NamedKey kKeys[] = {
    {Key::Backspace, "Backspace"}, {Key::Tab, "Tab"}, {Key::Return, "Return"}, {Key::Pause, "Pause"},
    {Key::Escape, "Escape"}, {Key::Space, "Space"}, {Key::Quote, "Quote"}, {Key::Comma, "Comma"},
    {Key::Minus, "Minus"}, {Key::Period, "Period"}, {Key::Slash, "Slash"},
    {Key::Alpha0, "Alpha0"}, {Key::Alpha1, "Alpha1"}, {Key::Alpha2, "Alpha2"}, {Key::Alpha3, "Alpha3"},
    {Key::Alpha4, "Alpha4"}, {Key::Alpha5, "Alpha5"}, {Key::Alpha6, "Alpha6"}, {Key::Alpha7, "Alpha7"},
    {Key::Alpha8, "Alpha8"}, {Key::Alpha9, "Alpha9"},
    {Key::Semicolon, "Semicolon"}, {Key::Equals, "Equals"}, {Key::LeftBracket, "LeftBracket"},
    {Key::Backslash, "Backslash"}, {Key::RightBracket, "RightBracket"}, {Key::BackQuote, "BackQuote"},
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"}, {Key::G, "G"},
    {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"}, {Key::M, "M"}, {Key::N, "N"},
    {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"}, {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"},
    {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"}, {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::Delete, "Delete"},
    {Key::Keypad0, "Keypad0"}, {Key::Keypad1, "Keypad1"}, {Key::Keypad2, "Keypad2"}, {Key::Keypad3, "Keypad3"},
    {Key::Keypad4, "Keypad4"}, {Key::Keypad5, "Keypad5"}, {Key::Keypad6, "Keypad6"}, {Key::Keypad7, "Keypad7"},
    {Key::Keypad8, "Keypad8"}, {Key::Keypad9, "Keypad9"},
    {Key::KeypadPeriod, "KeypadPeriod"}, {Key::KeypadDivide, "KeypadDivide"},
    {Key::KeypadMultiply, "KeypadMultiply"}, {Key::KeypadMinus, "KeypadMinus"}, {Key::KeypadPlus, "KeypadPlus"},
    {Key::KeypadEnter, "KeypadEnter"},
    {Key::UpArrow, "UpArrow"}, {Key::DownArrow, "DownArrow"}, {Key::RightArrow, "RightArrow"},
    {Key::LeftArrow, "LeftArrow"}, {Key::Insert, "Insert"}, {Key::Home, "Home"}, {Key::End, "End"},
    {Key::PageUp, "PageUp"}, {Key::PageDown, "PageDown"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
    {Key::CapsLock, "CapsLock"}, {Key::RightShift, "RightShift"}, {Key::LeftShift, "LeftShift"},
    {Key::RightControl, "RightControl"}, {Key::LeftControl, "LeftControl"}, {Key::RightAlt, "RightAlt"},
    {Key::LeftAlt, "LeftAlt"}, {Key::RightCommand, "RightCommand"}, {Key::LeftCommand, "LeftCommand"},
    {Key::Print, "Print"},
    {Key::Mouse0, "Mouse0"}, {Key::Mouse1, "Mouse1"}, {Key::Mouse2, "Mouse2"}, {Key::Mouse3, "Mouse3"},
    {Key::Mouse4, "Mouse4"}, {Key::Mouse5, "Mouse5"}, {Key::Mouse6, "Mouse6"},
};
constexpr size_t kKeyCount = std::size(kKeys);

// Copies the bare keys out of the table, since AllKeys hands out a span and needs them side by
// side in static storage.
constexpr std::array<Key, kKeyCount> MakeAllKeys() {
  std::array<Key, kKeyCount> a{};
  for (size_t i = 0; i < kKeyCount; ++i) a[i] = kKeys[i].key;
  return a;
}
constexpr std::array<Key, kKeyCount> kAllKeys = MakeAllKeys();

// Equal neighbours fail too, so the table can't list a key twice; a duplicate would overwrite the
// earlier entry in MakeIndex.
constexpr bool Ascending() {
  for (size_t i = 1; i < kKeyCount; ++i)
    if (kKeys[i - 1].key >= kKeys[i].key) return false;
  return true;
}
static_assert(Ascending(), "the key table must stay in ascending number");

// Index by number into the name table, built once at compile time.
constexpr std::array<int16_t, static_cast<size_t>(Key::Count)> MakeIndex() {
  std::array<int16_t, static_cast<size_t>(Key::Count)> idx{};
  // Numbers without a key keep -1: Backspace (8) maps to 0 and Tab (9) to 1, but 10 stays at -1.
  for (auto& v : idx) v = -1;
  for (size_t i = 0; i < kKeyCount; ++i) idx[static_cast<size_t>(kKeys[i].key)] = static_cast<int16_t>(i);
  return idx;
}
constexpr auto kIndex = MakeIndex();

bool IsMouseKey(Key k) { return k >= Key::Mouse0 && k <= Key::Mouse6; }
// Relies on the Mouse keys being consecutive: Mouse2 is 325, and 325 - 323 gives button 2.
int MouseButtonOf(Key k) { return static_cast<int>(k) - static_cast<int>(Key::Mouse0); }

bool ValidButton(int b) { return b >= 0 && b < Input::kMouseButtons; }
}  // namespace

std::string_view KeyName(Key k) {
  auto i = static_cast<size_t>(k);
  // The range check comes first because a Key may hold a number past the table. Key::None lands on
  // a -1 entry and gets its name here.
  if (i >= kIndex.size() || kIndex[i] < 0) return "None";
  return kKeys[static_cast<size_t>(kIndex[i])].name;
}

Key KeyFromName(std::string_view name) {
  for (const NamedKey& k : kKeys)
    if (k.name == name) return k.key;
  return Key::None;
}

std::span<const Key> AllKeys() { return kAllKeys; }

// Every access goes through RollOver, so whoever asks first in a frame brings the input up to
// date. Later calls in that frame change nothing.
Input& Input::Of(engine::World& world) {
  Input& in = world.Service<Input>();
  in.RollOver(world.time().frameCount);
  return in;
}

Input* Input::Current() {
  engine::World* w = engine::World::Current();
  return w ? &Of(*w) : nullptr;
}

bool Input::GetKey(Key k) const {
  if (IsMouseKey(k)) return GetMouseButton(MouseButtonOf(k));
  // Key::None reads as not held because Apply never marks it.
  return k < Key::Count && held_[static_cast<size_t>(k)];
}
// A key pressed and released between two roll-overs answers true here and in GetKeyUp, while
// GetKey is already false. Code that polls GetKey alone misses such a tap.
bool Input::GetKeyDown(Key k) const {
  if (IsMouseKey(k)) return GetMouseButtonDown(MouseButtonOf(k));
  return std::find(downThisFrame_.begin(), downThisFrame_.end(), k) != downThisFrame_.end();
}
bool Input::GetKeyUp(Key k) const {
  if (IsMouseKey(k)) return GetMouseButtonUp(MouseButtonOf(k));
  return std::find(upThisFrame_.begin(), upThisFrame_.end(), k) != upThisFrame_.end();
}
// Has to look at both stores, because held_ never contains a mouse button.
bool Input::anyKey() const {
  return std::find(held_.begin(), held_.end(), true) != held_.end() ||
         std::find(std::begin(buttons_), std::end(buttons_), true) != std::end(buttons_);
}
bool Input::anyKeyDown() const {
  return !downThisFrame_.empty() || std::find(std::begin(buttonsDown_), std::end(buttonsDown_), true) != std::end(buttonsDown_);
}
// The range check must stay in front, as it guards the array index in this and the next two
// getters.
bool Input::GetMouseButton(int b) const { return ValidButton(b) && buttons_[b]; }
bool Input::GetMouseButtonDown(int b) const { return ValidButton(b) && buttonsDown_[b]; }
bool Input::GetMouseButtonUp(int b) const { return ValidButton(b) && buttonsUp_[b]; }

// Nothing changes until Apply runs, so a getter called right after queueing still shows the old
// state.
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
  // Scroll events carry their delta in pos, which Move and touch events use for a position.
  e.pos = d;
  queue_.push_back(std::move(e));
}
void Input::QueueTouch(int fingerId, Vec2 p, TouchPhase phase, bool indirect) {
  Event e{Event::TouchEv};
  // The finger id travels in the button field, where Apply reads it back.
  e.button = fingerId; e.pos = p; e.phase = phase; e.indirect = indirect;
  queue_.push_back(std::move(e));
}
void Input::QueueReleaseAll() { queue_.push_back(Event{Event::ReleaseAll}); }

// The order matters: last frame's results go first, then finished touches, and only then do new
// events run. Applying events earlier would wipe their results at once.
void Input::RollOver(uint64_t frame) {
  // Events queued after the frame's first access stay in the queue until the frame number changes.
  if (frame == frame_) return;
  frame_ = frame;
  downThisFrame_.clear();
  upThisFrame_.clear();
  presses_.clear();
  text_.clear();
  mouseDelta_ = {};
  scroll_ = {};
  for (int b = 0; b < kMouseButtons; ++b) buttonsDown_[b] = buttonsUp_[b] = false;
  // Ended touches leave; the others stand still unless an event moves them.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  // Runs after the removal above; otherwise an ended touch would become Stationary and never
  // leave.
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  auto q = std::move(queue_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  queue_.clear();
  for (const Event& e : q) Apply(e);
}

void Input::Apply(const Event& e) {
  switch (e.kind) {
    case Event::KeyEv: {
      // Mouse keys are dropped because buttons arrive as Button events; accepting them here would
      // create a second state that the getters don't read.
      if (e.key == Key::None || e.key >= Key::Count || IsMouseKey(e.key)) return;
      auto i = static_cast<size_t>(e.key);
      if (e.down) {
        // Only a change from up to down counts as a press of the frame, so a repeated down event
        // adds nothing here but still reaches presses_.
        if (!held_[i]) downThisFrame_.push_back(e.key);
        held_[i] = true;
        // Modifiers are taken as they stand at this point of the queue, so a Shift released later
        // in the same frame still counts. The key is already marked held, so pressing Shift itself
        // reports shift as true.
        presses_.push_back({e.key, shift(), control(), GetKey(Key::LeftAlt) || GetKey(Key::RightAlt)});
      } else {
        if (held_[i]) upThisFrame_.push_back(e.key);
        held_[i] = false;
      }
      break;
    }
    case Event::Text: text_ += e.text; break;
    case Event::Move:
      // Several moves in one frame add up: from x = 10 to 13 and then 20 gives 3 + 7 = 10.
      mouseDelta_ += e.pos - mouse_;
      mouse_ = e.pos;
      mousePresent_ = true;
      break;
    case Event::Button:
      if (!ValidButton(e.button)) return;
      // Compared with the old state, so this must come before buttons_ is updated. A click within
      // one frame sets both flags and leaves the button up.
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
      // The delta is taken before the position is overwritten and sums all moves of the frame.
      it->deltaPosition += e.pos - it->position;
      it->position = e.pos;
      // A touch that began this frame keeps Began until the next frame.
      if (it->phase != TouchPhase::Began || e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
        it->phase = e.phase;
      break;
    }
    case Event::ReleaseAll:
      // Each held key is also reported as released, so code waiting for GetKeyUp gets its signal.
      // Touches are left alone.
      for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i]) { held_[i] = false; upThisFrame_.push_back(static_cast<Key>(i)); }
      for (int b = 0; b < kMouseButtons; ++b)
        if (buttons_[b]) { buttons_[b] = false; buttonsUp_[b] = true; }
      break;
  }
}

}  // namespace tdw::render
