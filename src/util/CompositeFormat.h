#pragma once
// Composite formats: "{index[,alignment][:format]}" holes filled with texts and numbers, the
// numbers written by the number formatter ("{0:F1},{1,5:0.00} {2}").
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "util/NumberFormat.h"

namespace tdw::util {

// One argument of a composite format.
class FormatArg {
 public:
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  FormatArg(T v) {  // NOLINT: implicit by design
    if constexpr (std::is_floating_point_v<T>) {
      if constexpr (sizeof(T) == sizeof(float)) value_ = static_cast<float>(v);
      else value_ = static_cast<double>(v);
    } else if constexpr (std::is_signed_v<T>) {
      if constexpr (sizeof(T) <= 4) value_ = static_cast<int32_t>(v);
      else value_ = static_cast<int64_t>(v);
    } else {
      if constexpr (sizeof(T) <= 4) value_ = static_cast<uint32_t>(v);
      else value_ = static_cast<uint64_t>(v);
    }
  }
  FormatArg(bool v) : value_(v) {}                       // NOLINT
  FormatArg(char c) : value_(std::string(1, c)) {}       // NOLINT
  FormatArg(std::string_view s) : value_(std::string(s)) {}  // NOLINT
  FormatArg(const std::string& s) : value_(s) {}         // NOLINT
  FormatArg(const char* s) : value_(std::string(s ? s : "")) {}  // NOLINT
  // The argument written with a format (ignored for texts and booleans).
  std::string Text(std::string_view format, const NumberCulture& culture) const;

 private:
  std::variant<int32_t, int64_t, uint32_t, uint64_t, float, double, bool, std::string> value_;
};

// Fills "{index[,alignment][:format]}" holes; "{{" and "}}" are literal braces. nullopt when the
// pattern is malformed or names a missing argument (a localised text with a bad hole).
std::optional<std::string> TryFormat(std::string_view pattern, std::span<const FormatArg> args,
                                     const NumberCulture& culture = NumberCulture::Invariant());

// As TryFormat, with the pattern returned unchanged when it cannot be filled.
template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  auto r = TryFormat(pattern, std::span<const FormatArg>(list, sizeof...(A)));
  return r ? std::move(*r) : std::string(pattern);
}

}  // namespace tdw::util
