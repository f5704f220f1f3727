#include "engine/BackgroundTask.h"

#include <chrono>
#include <string>
#include <thread>

namespace tdw::engine {

BackgroundTask BackgroundTask::Start(std::function<void()> work) {
  // A packaged task's future does not block in its destructor (unlike std::async's), so a
  // forgotten task never stalls the main thread.
  std::packaged_task<void()> job(std::move(work));
  BackgroundTask t;
  t.done_ = job.get_future();
  std::thread(std::move(job)).detach();
  return t;
}

bool BackgroundTask::IsCompleted() const {
  return done_.valid() && done_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::exception_ptr BackgroundTask::Wait() {
  if (!done_.valid()) return nullptr;
  try {
    done_.get();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

const char* FailureText(const std::exception_ptr& failure, std::string& storage) {
  if (!failure) return "";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    storage = e.what();
  } catch (...) {
    storage = "unknown";
  }
  return storage.c_str();
}

}  // namespace tdw::engine
