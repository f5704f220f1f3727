#pragma once
// Player-like names for the server halves' demo ships: the same account always gets the same
// name, and a name already in use is avoided by trying other seeds.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tdw::util {
class SubtractiveRandom;
}

namespace tdw {

class DemoBotNames {
 public:
  static const std::array<std::string_view, 47> FirstNames;
  static const std::array<std::string_view, 39> Handles;
  static const std::array<std::string_view, 13> Plates;
  static const std::array<std::string_view, 10> Years;
  static constexpr size_t MaxLength = 16;
  static constexpr int Tries = 20;

  // The name of `accountId`; `taken` (lower-case names in use, or null) is avoided for 20
  // tries, then "Kaptan" and the account modulo 100000 is returned unchecked.
  static std::string For(int32_t accountId, const std::unordered_set<std::string>* taken = nullptr);
  // One candidate from the generator.
  static std::string Make(util::SubtractiveRandom& r);
  // The seed of try i: accountId x 7919 + i x 104729, wrapping in 32 bits.
  static int32_t Seed(int32_t accountId, int i);
};

}  // namespace tdw
