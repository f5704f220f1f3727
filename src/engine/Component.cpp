/*
 * Passes a component's requests for routines and timers on to its world, which finds them again by
 * the component's id when all are to stop, and turns changes of the enabled flag into activation
 * calls. Most of it reaches the world through the owner, which GameObject::Attach sets, so a
 * component's constructor can't start routines or timers.
 */
#include "engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace tdw::engine {

Component::Component() = default;
Component::~Component() = default;


World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on || destroyed_) return;
  enabled_ = on;
  // Without an owner, or under an inactive object, only the flag changes; Attach or
  // PropagateActive makes the activation call later.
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
  // A negative repeat is raised to 0, because Invoke passes -1 for a timer that doesn't repeat.
  return world().AddTimer(this, std::move(fn), delaySeconds, repeatSeconds < 0 ? 0 : repeatSeconds);
}
void Component::CancelInvoke(uint64_t id) { world().CancelTimer(id); }
void Component::CancelInvoke() { world().CancelTimersOf(id_); }
bool Component::IsInvoking() const { return world().HasTimersOf(id_); }

std::string Component::TypeName() const {
  const char* raw = typeid(*this).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it fails,
  // the mangled name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : raw;
  // Template arguments may hold namespaces of their own: cut before them.
  const auto open = name.find('<');
  // For "a::Box<b::C>" the search runs backwards from the "<" at 6, finds "::" at 1 and leaves
  // "Box<b::C>".
  const auto sep = name.rfind("::", open == std::string::npos ? std::string::npos : open);
  if (sep != std::string::npos) name.erase(0, sep + 2);
  return name;
}

}  // namespace tdw::engine
