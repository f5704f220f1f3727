#pragma once
// The smoke end time of a component that the items folder does not name (an island tower):
// the component keeps the time, SmokeBomb decides when it is set and reads it like the end
// times of player ships and computer ships. The holder's hit points (HitPoints) say whether
// it can still be smoked.
namespace tdw {

class SmokeEndHolder {
 public:
  virtual ~SmokeEndHolder() = default;
  // The network time the smoke ends; 0 for none.
  virtual double SmokeEndTime() const = 0;
  virtual void SetSmokeEndTime(double end) = 0;
};

}  // namespace tdw
