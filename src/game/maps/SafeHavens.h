#pragma once
// The four safe havens hanging off the outer edges of the open sea, and the edge links
// between a haven and its parent grid map.
#include <array>
#include <string>
#include <string_view>

namespace tdw {

struct SafeHavens {
  static constexpr int First = 31;
  static constexpr int Last = 34;
  static constexpr int Layer = 1;
  static constexpr float EntrySeconds = 10.0f;

  struct Def {
    int mapNumber = 0;
    int parentNumber = 0;
    int parentLayer = 0;
    int side = 0;  // -1: left of the parent map, +1: right of it
    constexpr bool operator==(const Def&) const = default;
  };
  static constexpr std::array<Def, 4> All{{
      {31, 3, 1, -1},
      {32, 8, 2, +1},
      {33, 11, 1, -1},
      {34, 14, 2, +1},
  }};

  static constexpr bool IsHaven(int n) { return n >= First && n <= Last; }
  // True and the haven's record for a haven number; false and an all-zero record otherwise.
  static bool TryGet(int mapNumber, Def& out);
  // "Güvenli Liman (3/1)"; the bare name without a record.
  static std::string DisplayName(int mapNumber);
  // Localised text, or the fallback when no localisation service exists.
  static std::string L(std::string_view key, std::string_view fallback);

  struct LinkResult {
    bool governed = false;
    bool found = false;
    int nn = 0;
    int nl = 0;
  };
  // Whether a single grid step from n/l is decided by the haven links, and where it leads.
  static LinkResult TryLink(int n, int l, int dCol, int dRow);
};

}  // namespace tdw
