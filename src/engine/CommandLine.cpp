/*
 * Keeps the arguments as plain strings and searches them on every query, so a switch and its value
 * are just neighbours, matched without regard to ASCII case.
 */
#include "engine/CommandLine.h"

#include <charconv>

#include "util/Text.h"

namespace tdw::engine {

CommandLine CommandLine::FromArgv(int argc, char** argv) {
  std::vector<std::string> args;
  // Skips argv[0], by convention the program's own name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return CommandLine(std::move(args));
}

bool CommandLine::Has(std::string_view name) const {
  for (const auto& a : args_)
    if (util::EqualsAsciiIgnoreCase(a, name)) return true;
  return false;
}

std::optional<std::string> CommandLine::Value(std::string_view name) const {
  // Stops one short, as the last argument has no value after it. The first match decides, even
  // when what follows it is another switch.
  for (size_t i = 0; i + 1 < args_.size(); ++i) {
    if (!util::EqualsAsciiIgnoreCase(args_[i], name)) continue;
    const std::string& v = args_[i + 1];
    // A following switch is not a value; negative numbers still are.
    if (v.size() > 1 && v[0] == '-' && !(v[1] >= '0' && v[1] <= '9')) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

std::string CommandLine::ValueOr(std::string_view name, std::string_view fallback) const {
  auto v = Value(name);
  return v ? *v : std::string(fallback);
}

std::optional<int> CommandLine::IntValue(std::string_view name) const {
  auto v = Value(name);
  if (!v) return std::nullopt;
  int out = 0;
  auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  // The whole text must be a number: "80x" and values too large for an int give nothing.
  if (ec != std::errc() || p != v->data() + v->size()) return std::nullopt;
  return out;
}

}  // namespace tdw::engine
