/*
 * Offers each message to the current world, if there is one, and then writes it through spdlog
 * when its level reaches the process-wide minimum.
 */
#include "engine/Log.h"

#include <spdlog/spdlog.h>

#include <atomic>

#include "engine/World.h"

namespace tdw::engine {

namespace {
std::atomic<int> gMinLevel{static_cast<int>(LogLevel::Info)};
}

void Log::SetMinimumLevel(LogLevel level) { gMinLevel = static_cast<int>(level); }

void Log::Write(LogLevel level, std::string_view message) {
  if (World* w = World::Current()) w->CaptureLog(level, message);
  // Levels compare by their enum order: with the minimum at Warning (2), Info (1) stops here,
  // after the capture.
  if (static_cast<int>(level) < gMinLevel.load(std::memory_order_relaxed)) return;
  switch (level) {
    case LogLevel::Debug: spdlog::debug("{}", message); break;
    case LogLevel::Info: spdlog::info("{}", message); break;
    case LogLevel::Warning: spdlog::warn("{}", message); break;
    case LogLevel::Error: spdlog::error("{}", message); break;
  }
}

}  // namespace tdw::engine
