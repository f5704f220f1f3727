#pragma once
// Enumerations whose values are indexes into a table of their names, as the data files write
// them: the name of a value (empty outside the table) and the value of a name (exact match).
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tdw::util {

template <class Enum, size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, Enum value) {
  const auto i = static_cast<long long>(value);
  return i >= 0 && static_cast<size_t>(i) < N ? names[static_cast<size_t>(i)] : std::string_view{};
}

template <class Enum, size_t N>
std::optional<Enum> ValueNamed(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<Enum>(i);
  return std::nullopt;
}

}  // namespace tdw::util
