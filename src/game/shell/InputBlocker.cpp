#include "game/shell/InputBlocker.h"

#include "engine/World.h"

namespace tdw {
namespace {
struct TypingState {
  bool typing = false;
};
}  // namespace

bool InputBlocker::IsTypingIn(const engine::World& world) {
  auto* s = world.FindService<TypingState>();
  return s && s->typing;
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
