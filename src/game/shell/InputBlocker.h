#pragma once
// "A text field has the keyboard": while set, hotkeys, hotbar and camera keys, developer
// keys and click-to-move ignore input, so typing a name or a chat line never steers the
// ship. One flag per client world.
namespace tdw::engine {
class World;
}

namespace tdw {

class InputBlocker {
 public:
  // The current world's flag, or any interface text field with the keyboard (false where
  // no world is current).
  static bool IsTyping();
  // Text fields set it when they gain the keyboard and clear it when they lose it.
  static void SetTyping(bool typing);

  static bool IsTypingIn(const engine::World& world);
  static void SetTypingIn(engine::World& world, bool typing);
};

}  // namespace tdw
