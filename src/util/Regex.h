#pragma once
// Regular expressions on ICU's engine (look-around, named groups "(?<n>...)", back-references
// "\k<n>", lazy quantifiers) over UTF-8 text. Offsets are byte offsets into the text.
// Matching is bounded in time so a pathological pattern or input gives "no match" instead
// of hanging a frame.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::util {

// Declared outside Regex so that it can be a default argument of Regex's members.
struct RegexOptions {
  bool dotAll = false;      // "." also matches line breaks (the single-line mode)
  bool ignoreCase = false;  // case-insensitive without culture rules
  bool multiline = false;   // "^" and "$" at every line
  int timeLimit = 2000;     // engine steps (roughly milliseconds); 0 = unbounded
};

class Regex {
 public:
  using Options = struct RegexOptions;

  // One match: the whole match is group 0; a group that did not take part is nullopt.
  struct Match {
    size_t position = 0, length = 0;  // bytes
    std::vector<std::optional<std::string>> groups;
    const std::optional<std::string>& Group(size_t i) const;
  };

  // nullopt (with the engine's message in `error` when given) for an invalid pattern.
  static std::optional<Regex> Compile(std::string_view pattern, Options options = {},
                                      std::string* error = nullptr);

  // True when the pattern matches somewhere in the text.
  bool IsMatch(std::string_view text) const;
  // First match at or after byte `start`.
  std::optional<Match> Search(std::string_view text, size_t start = 0) const;
  std::vector<Match> FindAll(std::string_view text) const;
  // Every match replaced by the callback's text.
  std::string Replace(std::string_view text, const std::function<std::string(const Match&)>& with) const;
  // Every match replaced by `replacement`, where "$n" and "${name}" insert groups and "$$" a dollar.
  std::string ReplaceAll(std::string_view text, std::string_view replacement) const;
  // Group number of a named group, or -1.
  int GroupNumber(std::string_view name) const;
  size_t GroupCount() const;

 private:
  struct Impl;  // the compiled ICU pattern; shared, since matching never changes it
  std::shared_ptr<const Impl> impl_;
};

// The text with every pattern metacharacter escaped, so it matches itself literally.
std::string EscapeRegex(std::string_view literal);

}  // namespace tdw::util
