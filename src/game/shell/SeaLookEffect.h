#pragma once
// The three-dimensional sea look for the software renderer: each sea texture is drawn
// through a shaded copy of itself (relief lit from the upper left, deeper water darker),
// made once per texture and kept until the texture changes or goes away.
//
// Material parameters: "_Relief" (strength of the lighting, default 1.2), "_Depth"
// (darkening towards the lower edge of each tile, default 0.12), "_Gloss" (highlight on
// crests, default 0.25).
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "render/Material.h"

namespace tdw {

class SeaLookEffect : public render::Effect {
 public:
  static constexpr const char* kEffectName = "Sea3D";

  void Draw(const render::EffectDraw& draw) override;
  // The shaded copy of a texture for a material (made on first use).
  std::shared_ptr<render::Texture> ShadedCopy(const render::Texture& source, const render::Material& material);
  static std::shared_ptr<render::Texture> MakeShaded(const render::Texture& source, float relief, float depth, float gloss);
  size_t cachedCount() const { return cache_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const render::Texture> source;
    uint64_t version = 0;
    uint64_t materialVersion = 0;
    uint64_t materialId = 0;
    std::shared_ptr<render::Texture> shaded;
  };
  std::unordered_map<uint64_t, Entry> cache_;
};

}  // namespace tdw
