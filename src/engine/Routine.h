#pragma once
// Routines: C++20 coroutines resumed frame by frame by the world.
//
//   Routine Blink() {
//     co_await WaitSeconds(0.3);
//     co_await NextFrame();
//     co_await OtherRoutine();        // runs a nested routine to its end
//   }
//   StartRoutine(Blink());            // from a component; stopped with its object
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace tdw::engine {

class World;
class Component;
struct RoutineTask;

// An error boundary for a routine and every routine it awaits: an error thrown by any of them
// is handed to `report`, ends only the routine that threw, and its awaiter goes on as if it
// had ended normally. Without one, an error ends the routine and is thrown again where its
// awaiter awaited it; an error reaching the task's first routine stops the task.
struct RoutineGuard {
  std::function<void(std::exception_ptr)> report;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;             // the scheduler entry this frame belongs to
    std::coroutine_handle<> continuation;    // the routine awaiting this one, if nested
    std::shared_ptr<const RoutineGuard> guard;  // inherited by the routines it awaits
    std::exception_ptr error;                // thrown in it and not yet seen by its awaiter
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Destroy(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(h_); }
  Handle Release() { auto h = h_; h_ = {}; return h; }
  // Makes `guard` the error boundary of this routine and of what it awaits (before it runs).
  void SetGuard(std::shared_ptr<const RoutineGuard> guard) {
    if (h_) h_.promise().guard = std::move(guard);
  }

  // Awaiting a routine from another runs it nested, to its end; an error it ended with and
  // that no guard took is thrown again here.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const {
    if (h_ && h_.promise().error) std::rethrow_exception(std::exchange(h_.promise().error, nullptr));
  }

 private:
  void Destroy() { if (h_) { h_.destroy(); h_ = {}; } }
  Handle h_;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, FrameDrawn };

// What a suspended routine waits for.
struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double until = 0;
  uint64_t frameSet = 0;
  std::function<bool()> condition;
};

// The scheduler's entry of one started routine.
struct RoutineTask {
  World* world = nullptr;
  uint64_t id = 0;
  uint64_t ownerId = 0;                 // the component that started it (0: the world)
  Component* owner = nullptr;     // valid while ownerLife holds
  std::weak_ptr<const uint64_t> ownerLife;
  Routine::Handle root;
  std::coroutine_handle<> leaf;          // innermost frame, the one to resume
  RoutineWait wait;
  bool done = false;
  bool stopped = false;
};

namespace detail {
// Sets the wait of the task owning the awaiting coroutine; implemented in World.cpp.
void SetWait(RoutineTask* task, std::coroutine_handle<> leaf, WaitKind kind, double seconds,
             std::function<bool()> cond);

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> cond;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { SetWait(h.promise().task, h, kind, seconds, std::move(cond)); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled engine time.
inline detail::WaitAwaiter WaitSeconds(double s) { return {WaitKind::Seconds, s, {}}; }
// Waits this many seconds of unscaled time.
inline detail::WaitAwaiter WaitSecondsRealtime(double s) { return {WaitKind::RealSeconds, s, {}}; }
// Resumes in the next frame's routine pass.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Resumes at the end of this frame, after late updates, timers and routines.
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Resumes once the graphics have drawn this frame (World::RunFrameDrawn), so a capture then
// holds this frame and not the previous one. A world that draws nothing never resumes it.
inline detail::WaitAwaiter FrameDrawn() { return {WaitKind::FrameDrawn, 0, {}}; }
// Resumes in the first routine pass (from the next frame on) where the condition holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> cond) { return {WaitKind::Until, 0, std::move(cond)}; }
inline detail::WaitAwaiter WaitWhile(std::function<bool()> cond) {
  return {WaitKind::Until, 0, [c = std::move(cond)] { return !c(); }};
}

}  // namespace tdw::engine
