#pragma once
// Work started off the main thread: start it, poll whether it has completed, and block until
// it has ended, getting its failure back. The result crosses threads only through the
// completion (a std::future), so whatever the work wrote is visible to the thread that waited.
// A task that is dropped without waiting keeps running to its end on its own thread; the work
// must own (or share) everything it touches.
#include <exception>
#include <functional>
#include <future>

namespace tdw::engine {

class BackgroundTask {
 public:
  BackgroundTask() = default;
  // Runs `work` on a thread of its own. An exception it throws is kept as the task's failure.
  static BackgroundTask Start(std::function<void()> work);

  bool Valid() const { return done_.valid(); }
  // True once the work has ended (also when it failed); never blocks.
  bool IsCompleted() const;
  // Blocks until the work has ended; its failure, or null. The task is used up afterwards.
  std::exception_ptr Wait();

 private:
  std::future<void> done_;
};

// The text of a failure for the log ("unknown" for anything that is not a std::exception).
const char* FailureText(const std::exception_ptr& failure, std::string& storage);

}  // namespace tdw::engine
