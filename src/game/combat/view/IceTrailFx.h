#pragma once
// The frosty particle trail and the pale ribbon behind an ice shot. A shot rents one of each
// from their templates ("IceTrail", "IceRibbon") when its flight starts and detaches them when
// it lands; a detached trail fades on its own and goes back to its kind's pool (at most 64
// idle per kind), or is destroyed.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw {

namespace render {
class ParticleSystem;
class TrailRenderer;
}

class IceTrailFx : public engine::Component {
 public:
  static constexpr int MaxPooledPerKind = 64;
  static constexpr const char* TrailTemplate = "IceTrail";
  // Registers the ice trail and ribbon templates in a world; the module list calls it.
  static void InstallTemplates(engine::World& world);
  static constexpr const char* RibbonTemplate = "IceRibbon";

  std::string kind;  // the template's name; the object's name when empty

  // An idle copy of the template named `templateName` (a new one when none is idle), switched
  // off, a child of `parent` at its origin; none for an empty or unknown template.
  static IceTrailFx* Rent(std::string_view templateName, engine::GameObject* parent);
  // Idle copies of a kind in the current world.
  static size_t PooledCount(std::string_view kind);

  // On, emitting from a clean state.
  void Restart();
  // Leaves the parent where it is, stops emitting and, after the fade, goes back to the pool
  // (pooled) or is destroyed.
  void Detach(bool pooled);
  // Back to the pool now (destroyed when the kind already holds 64 idle copies).
  void ReturnToPool();
  float fadeTime() const { return fade_; }

 private:
  void Cache();
  engine::Routine ReturnAfterFade(float seconds);

  engine::Handle<render::ParticleSystem> ps_;
  engine::Handle<render::TrailRenderer> ribbon_;
  bool cached_ = false;
  float fade_ = 0;
};

}  // namespace tdw
