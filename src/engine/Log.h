#pragma once
// Engine log. Messages carry their own bracketed class tag ("[PlayerSaveUtility] ...").
// A world can capture what is logged while it is current, so tests can assert on it.
#include <fmt/format.h>

#include <string>
#include <string_view>

namespace tdw::engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view message);

  template <typename... A>
  static void Debug(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...)); }
  template <typename... A>
  static void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
  template <typename... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
  template <typename... A>
  static void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

  // Lowest level written to the process log (captured entries are kept at every level).
  static void SetMinimumLevel(LogLevel level);
};

}  // namespace tdw::engine
