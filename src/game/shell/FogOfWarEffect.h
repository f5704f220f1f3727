#pragma once
// The fog effect for the software renderer: the fog is one low-resolution mask (a cell of
// kCellPixels x kCellPixels screen pixels per mask pixel) stretched over the camera's view
// with bilinear filtering. The mask is recomputed only when its inputs change (the clear
// circle's centre, radius, softness, edge noise, colour, or the view), so a still ship
// costs one blit a frame.
//
// Material parameters: "_Center" (world x, y), "_Radius", "_Softness", "_NoiseTex" (a
// repeating single-channel texture), "_EdgeNoise" (how far the noise pushes the edge out,
// world units), "_NoiseScale" (noise repeats per world unit), "_Color" (fog colour with its
// opacity).
#include <cstdint>
#include <memory>
#include <vector>

#include "render/Material.h"
#include "render/Rect.h"

namespace tdw {

struct FogMaskInput {
  render::Rect screenRect;  // pixels the mask covers
  render::Rect worldRect;   // the world rectangle shown there
  engine::Vec2 center;
  float radius = 0;
  float softness = 0;
  float edgeNoise = 0;
  float noiseScale = 0;
  render::Vec4 color;
  const render::Texture* noise = nullptr;
  uint64_t noiseVersion = 0;

  bool operator==(const FogMaskInput&) const = default;
};

class FogMask {
 public:
  static constexpr int kCellPixels = 4;

  // Recomputes the mask when the input differs from the last one; true when it did.
  bool Update(const FogMaskInput& in);
  const std::shared_ptr<render::Texture>& texture() const { return texture_; }
  uint64_t rebuilds() const { return rebuilds_; }

 private:
  void Rebuild(const FogMaskInput& in);

  std::shared_ptr<render::Texture> texture_;
  std::vector<render::Color32> fogRow_, clearRow_;
  FogMaskInput last_;
  bool valid_ = false;
  uint64_t rebuilds_ = 0;
};

class FogOfWarEffect : public render::Effect {
 public:
  void Draw(const render::EffectDraw& draw) override;
  // What Draw does before the blit: the mask's input from the material and camera, and the
  // mask brought up to date for the quad's screen rectangle. Null when the fog covers
  // nothing; otherwise the mask and the screen rectangle it is drawn over.
  const render::Texture* Prepare(const render::Material& material, const render::Camera& camera,
                                 render::Rect quadScreenRect, render::Rect& screenRect);
  const FogMask& mask() const { return mask_; }
  // How many bands of rows the mask is drawn in over a screen rectangle.
  static int BandCount(int maskWidth, int maskHeight, render::Rect screenRect);

  // The mask input for a material drawn over a screen rectangle of a camera.
  static bool MakeInput(const render::Material& material, const render::Camera& camera, render::Rect quadScreenRect,
                        FogMaskInput& out);

 private:
  FogMask mask_;
};

}  // namespace tdw
