#include "game/maps/MapRulesOnline.h"

#include <fmt/format.h>

#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/maps/SafeHavens.h"

namespace tdw {

bool MapRulesOnline::IsSafeHaven(int n) { return SafeHavens::IsHaven(n); }

bool MapRulesOnline::IsPveMap(int n, int /*l*/) {
  return IsBonusMap(n) || IsKrakenMap(n) || IsSafeHaven(n) || n == 1 || n == 2;
}

std::string MapRulesOnline::DisplayCode(int n, int l) {
  if (IsKrakenMap(n)) return SafeHavens::L("KRAKEN_MAP_NAME", "Kraken Haritası");
  if (IsBonusMap(n)) return PlayerBonusMapOnline::MapTitle(n);
  if (IsSafeHaven(n)) return SafeHavens::DisplayName(n);
  return MapIdText(n, l);
}

int MapRulesOnline::AccessMapNumber(int n) {
  SafeHavens::Def d;
  return SafeHavens::TryGet(n, d) ? d.parentNumber : n;
}

std::string MapRulesOnline::MapIdText(int n, int l) { return fmt::format("{}/{}", n, l); }

}  // namespace tdw
