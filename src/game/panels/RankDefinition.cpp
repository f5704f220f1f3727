/*
 * Keeps the icon set choice and its listeners in a per-world service, filled from the preferences
 * on first read. Without a current world the new set is reported and writes do nothing.
 */
#include "game/panels/RankDefinition.h"

#include <map>
#include <optional>

#include "engine/World.h"

namespace tdw {

namespace {
struct RankIconState {
  std::optional<bool> useNew;
  uint64_t nextId = 0;
  std::map<uint64_t, std::function<void()>> listeners;
};
RankIconState* State() {
  auto* w = engine::World::Current();
  return w ? &w->Service<RankIconState>() : nullptr;
}
}  // namespace

bool RankDefinition::UseNewIcons() {
  RankIconState* s = State();
  if (!s) return true;
  if (!s->useNew) s->useNew = engine::World::Current()->prefs().GetInt(PrefKey, 1) == 1;
  return *s->useNew;
}

void RankDefinition::SetUseNewIcons(bool useNew) {
  RankIconState* s = State();
  // UseNewIcons also loads the preference if nothing is cached yet, so setting the value already
  // in force neither saves nor notifies.
  if (!s || UseNewIcons() == useNew) return;
  s->useNew = useNew;
  auto& prefs = engine::World::Current()->prefs();
  prefs.SetInt(PrefKey, useNew ? 1 : 0);
  (void)prefs.Save();
  // Calls run from the copy: a listener removed during the round is still called, one added waits
  // for the next change.
  auto listeners = s->listeners;  // a listener may remove itself
  for (auto& [id, fn] : listeners)
    if (fn) fn();
}

uint64_t RankDefinition::AddIconSetChanged(std::function<void()> listener) {
  RankIconState* s = State();
  if (!s) return 0;
  // Ids start at 1, which leaves 0 to mean that nothing was registered.
  s->listeners.emplace(++s->nextId, std::move(listener));
  return s->nextId;
}

void RankDefinition::RemoveIconSetChanged(uint64_t id) {
  if (RankIconState* s = State()) s->listeners.erase(id);
}

}  // namespace tdw
