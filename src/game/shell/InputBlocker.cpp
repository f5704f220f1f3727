#include "game/shell/InputBlocker.h"

#include "engine/World.h"
#include "ui/InputField.h"

namespace tdw {
namespace {
struct TypingState {
  bool typing = false;
};
}  // namespace

bool InputBlocker::IsTypingIn(const engine::World& world) {
  auto* s = world.FindService<TypingState>();
  if (s && s->typing) return true;
  // The toolkit's fields do not know the game; a field with the keyboard counts as typing
  // whether or not its panel set the flag.
  return ui::InputField::AnyFocused(const_cast<engine::World&>(world));
}

void InputBlocker::SetTypingIn(engine::World& world, bool typing) { world.Service<TypingState>().typing = typing; }

bool InputBlocker::IsTyping() {
  auto* w = engine::World::Current();
  return w && IsTypingIn(*w);
}

void InputBlocker::SetTyping(bool typing) {
  if (auto* w = engine::World::Current()) SetTypingIn(*w, typing);
}

}  // namespace tdw
