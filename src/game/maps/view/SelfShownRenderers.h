#pragma once
// A part of a ship that switches some of its renderers on and off itself: an effect that
// plays and stops, an icon shown only in some states or only on the own ship. What hides the
// whole ship (its distance fade) switches those renderers off with the rest, but leaves
// switching them on again to their owner, which knows whether they should show.
#include <vector>

namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

class SelfShownRenderers {
 public:
  virtual ~SelfShownRenderers() = default;
  // Adds the renderers whose on/off state this part decides.
  virtual void CollectSelfShownRenderers(std::vector<render::SpriteRenderer*>& out) const = 0;
  // The ship came back into view after everything of it was switched off: switch on again
  // what should show now. Effects that only show while they play leave theirs off.
  virtual void ShowSelfShownAgain() {}

 protected:
  // Switches a renderer (when there is one) only where its state changes.
  static void SetShown(render::SpriteRenderer* r, bool on);
};

}  // namespace tdw
