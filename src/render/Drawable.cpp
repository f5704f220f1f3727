/*
 * Keeps a per-world list of enabled drawables in which each one knows its own slot, so joining and
 * leaving need no search.
 */
#include "render/Drawable.h"

#include "engine/World.h"

namespace tdw::render {

namespace {
struct ActiveDrawables {
  std::vector<Drawable*> list;
};
}  // namespace

const std::vector<Drawable*>& Drawable::Active(engine::World& world) { return world.Service<ActiveDrawables>().list; }

void Drawable::OnEnable() {
  if (activeSlot_ != kNotListed) return;
  auto& list = world().Service<ActiveDrawables>().list;
  activeSlot_ = list.size();
  list.push_back(this);
}

void Drawable::OnDisable() {
  if (activeSlot_ == kNotListed) return;
  auto& list = world().Service<ActiveDrawables>().list;
  // The last one takes the leaving one's place.
  if (activeSlot_ < list.size() && list[activeSlot_] == this) {
    // Removing B from [A, B, C] gives [A, C], with C's slot now 1.
    list[activeSlot_] = list.back();
    list[activeSlot_]->activeSlot_ = activeSlot_;
    list.pop_back();
  }
  // Cleared last, since a drawable at the end of the list has just had its own slot rewritten.
  activeSlot_ = kNotListed;
}

}  // namespace tdw::render
