/*
 * Sums milliseconds per phase in the slots of the frame under way; EndFrame copies them to the
 * slots that LastMs reads, then clears them.
 */
#include "engine/FrameTimings.h"

namespace tdw::engine {

void FrameTimings::Add(TimedPhase phase, double milliseconds) {
  Slot& s = current_[static_cast<size_t>(phase)];
  // Zero or negative time adds nothing, but the phase still counts as timed.
  s.ms += milliseconds > 0 ? milliseconds : 0.0;
  s.timed = true;
}

std::optional<double> FrameTimings::LastMs(TimedPhase phase) const {
  const Slot& s = last_[static_cast<size_t>(phase)];
  if (!s.timed) return std::nullopt;
  return s.ms;
}

void FrameTimings::EndFrame() {
  last_ = current_;
  current_ = {};
}

}  // namespace tdw::engine
