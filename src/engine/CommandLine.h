#pragma once
// Command-line arguments with the single-dash switches of the game ("-batchmode",
// "-loadtest", "-port 7777").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::engine {

class CommandLine {
 public:
  CommandLine() = default;
  explicit CommandLine(std::vector<std::string> args) : args_(std::move(args)) {}
  static CommandLine FromArgv(int argc, char** argv);

  const std::vector<std::string>& Args() const { return args_; }
  // Switch names compare without regard to ASCII case, as the original launcher did.
  bool Has(std::string_view name) const;
  // The argument after the switch, if present and not itself a switch.
  std::optional<std::string> Value(std::string_view name) const;
  std::string ValueOr(std::string_view name, std::string_view fallback) const;
  std::optional<int> IntValue(std::string_view name) const;
  void Add(std::string arg) { args_.push_back(std::move(arg)); }

 private:
  std::vector<std::string> args_;
};

}  // namespace tdw::engine
