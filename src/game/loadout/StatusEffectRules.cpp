/*
 * Computes which ice frame comes next, how large and where the ice overlay lies, and where each
 * dizzy sprite stands. Only the frame sequence keeps state between calls; the other two functions
 * depend on their arguments alone.
 */
#include "game/loadout/StatusEffectRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tdw {

IceFrameSequence::IceFrameSequence(int frameCount, int loopStartFrame)
    : last_(frameCount - 1), start_(std::clamp(loopStartFrame, 0, std::max(0, frameCount - 1))) {
  ended_ = frameCount < 1;
}

// With 4 frames and loop start 1 the calls give 0, 1, 2, 3, 2, 1, 2, 3 and so on. When it returns
// false, frame is left as it was.
bool IceFrameSequence::Next(int& frame) {
  if (ended_) return false;
  if (firstPass_) {
    if (current_ < last_) {
      frame = ++current_;
      return true;
    }
    firstPass_ = false;
    if (start_ >= last_) {
      ended_ = true;
      return false;
    }
    step_ = -1;
  }
  int next = current_ + step_;
  // Turning steps back from the current frame, so an end frame is not shown twice running. The
  // result is in range because start_ is below last_ here.
  if (next < start_ || next > last_) {
    step_ = -step_;
    next = current_ + step_;
  }
  current_ = next;
  frame = current_;
  return true;
}

bool FitIceOverlay(const IceOverlayInputs& in, IceOverlayFit& out) {
  const float shipSize = std::max(in.shipSize.x, in.shipSize.y);
  if (!(shipSize > 0.01f)) return false;
  // Written as negated comparisons so that a NaN is refused too, before the division below.
  if (!(in.iceWidth > 0.01f) || !(in.iceBlobWidthFraction > 0.01f)) return false;
  out.scale = shipSize * in.iceSizeToShip / (in.iceWidth * in.iceBlobWidthFraction);
  out.localPosition = in.shipCenter;
  out.sortingOrder = std::max(in.iceSortingOrder, in.shipSortingOrder + 20);
  out.alpha = in.iceAlpha;
  return true;
}

engine::Vec3 DizzyRendererPosition(float angleDegrees, int index, int count, float radius, float yOffset) {
  const float n = static_cast<float>(std::max(1, count));
  const float a = (angleDegrees + 360.0f / n * static_cast<float>(index)) * std::numbers::pi_v<float> / 180.0f;
  return {std::cos(a) * radius, yOffset + std::sin(a) * radius * 0.35f, 0};
}

}  // namespace tdw
