#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace tdw::engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on || destroyed_) return;
  enabled_ = on;
  if (!owner_ || !owner_->activeInHierarchy()) return;
  if (on) owner_->world().ActivateComponent(this);
  else owner_->world().DeactivateComponent(this);
}

uint64_t Component::StartRoutine(Routine r) { return world().StartRoutineFor(this, std::move(r)); }
void Component::StopRoutine(uint64_t id) { world().StopRoutine(id); }
void Component::StopAllRoutines() { world().StopRoutinesOf(id_); }

uint64_t Component::Invoke(std::function<void()> fn, double delaySeconds) {
  return world().AddTimer(this, std::move(fn), delaySeconds, -1);
}
uint64_t Component::InvokeRepeating(std::function<void()> fn, double delaySeconds, double repeatSeconds) {
  return world().AddTimer(this, std::move(fn), delaySeconds, repeatSeconds < 0 ? 0 : repeatSeconds);
}
void Component::CancelInvoke(uint64_t id) { world().CancelTimer(id); }
void Component::CancelInvoke() { world().CancelTimersOf(id_); }
bool Component::IsInvoking() const { return world().HasTimersOf(id_); }

}  // namespace tdw::engine
