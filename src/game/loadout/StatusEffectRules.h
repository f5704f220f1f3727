#pragma once
// The numbers behind the status-effect visuals, apart from their components so tests call
// them directly: the ice overlay's frame order and its fit over the ship, and where the
// dizzy sprites sit on their circle.
#include "engine/Math.h"

namespace tdw {

// The ice animation's frame order: every frame from 0 to the last once, then a swing between
// the loop start (clamped to 0..last) and the last frame, each turning frame shown once per
// swing. A loop start at or beyond the last frame leaves the last frame standing and ends.
class IceFrameSequence {
 public:
  IceFrameSequence(int frameCount, int loopStartFrame);
  // The next frame to show; false when the animation has ended (or has no frames).
  bool Next(int& frame);

 private:
  int last_;
  int start_;
  int current_ = -1;
  int step_ = 1;
  bool firstPass_ = true;
  bool ended_ = false;
};

// How the ice overlay sits over a ship sprite.
struct IceOverlayFit {
  float scale = 1;
  engine::Vec3 localPosition;
  int sortingOrder = 0;
  float alpha = 1;
};

struct IceOverlayInputs {
  engine::Vec2 shipSize;       // the ship sprite's bounds
  engine::Vec3 shipCenter;     // their centre, in the root's parent space
  float iceWidth = 0;          // the last ice frame's width
  float iceSizeToShip = 1.35f;
  float iceBlobWidthFraction = 0.51f;
  int iceSortingOrder = 0;
  int shipSortingOrder = 0;
  float iceAlpha = 0.92f;
};

// False (and out untouched) when the ship sprite, the ice frame or the width fraction is at
// or below 0.01: the overlay then keeps its scale.
bool FitIceOverlay(const IceOverlayInputs& in, IceOverlayFit& out);

// The local position of dizzy renderer i of n at the circle angle (degrees): a circle of
// `radius` flattened to 0.35 of its width, centred `yOffset` above the ship.
engine::Vec3 DizzyRendererPosition(float angleDegrees, int index, int count, float radius, float yOffset);

}  // namespace tdw
