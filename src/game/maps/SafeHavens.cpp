/*
 * Answers questions about the fixed table of havens: a record by map number, a display name, and
 * where one grid step into or out of a haven leads. TryLink reads the same records in both
 * directions.
 */
#include "game/maps/SafeHavens.h"

#include <fmt/format.h>

#include "game/data/LocalizationManager.h"

namespace tdw {

bool SafeHavens::TryGet(int mapNumber, Def& out) {
  for (const auto& d : All) {
    if (d.mapNumber == mapNumber) {
      out = d;
      return true;
    }
  }
  out = Def{};
  return false;
}

std::string SafeHavens::L(std::string_view key, std::string_view fallback) {
  if (auto* loc = LocalizationManager::Instance()) return loc->Get(key, fallback);
  return std::string(fallback);
}

std::string SafeHavens::DisplayName(int mapNumber) {
  std::string name = L("SAFEHAVEN_NAME", "Güvenli Liman");
  Def d;
  if (!TryGet(mapNumber, d)) return name;
  return fmt::format("{} ({}/{})", name, d.parentNumber, d.parentLayer);
}

SafeHavens::LinkResult SafeHavens::TryLink(int n, int l, int dCol, int dRow) {
  LinkResult r;
  if (!IsHaven(n)) {
    if (dRow != 0) return r;
    for (const auto& d : All) {
      // From 3/1 a step with dCol -1 matches the first record and leads to haven 31.
      if (d.parentNumber == n && d.parentLayer == l && d.side == dCol) {
        r.governed = true;
        r.found = true;
        r.nn = d.mapNumber;
        r.nl = Layer;
        return r;
      }
    }
    return r;
  }
  // From a haven only the step back toward the parent map leads anywhere.
  r.governed = true;
  Def d;
  // Haven 31 has side -1, so dCol +1 leads back to 3/1; its other steps stay governed with found
  // false.
  if (dRow == 0 && TryGet(n, d) && dCol == -d.side) {
    r.found = true;
    r.nn = d.parentNumber;
    r.nl = d.parentLayer;
  }
  return r;
}

}  // namespace tdw
