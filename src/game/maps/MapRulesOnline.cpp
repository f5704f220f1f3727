/*
 * Sorts map numbers into kinds and turns a map id into the text shown for it, with haven data
 * taken from SafeHavens and bonus map names from a function kept as a world service.
 */
#include "game/maps/MapRulesOnline.h"

#include <fmt/format.h>

#include <utility>

#include "engine/World.h"
#include "game/maps/SafeHavens.h"

namespace tdw {

bool MapRulesOnline::IsSafeHaven(int n) { return SafeHavens::IsHaven(n); }

bool MapRulesOnline::IsPveMap(int n, int /*l*/) {
  return IsBonusMap(n) || IsKrakenMap(n) || IsSafeHaven(n) || n == 1 || n == 2;
}

namespace {
struct BonusMapTitle {
  std::function<std::string(int)> title;
};
}  // namespace

void MapRulesOnline::SetBonusMapTitle(engine::World& world, std::function<std::string(int)> title) {
  world.Service<BonusMapTitle>().title = std::move(title);
}

// Falls back step by step: a number that is no kraken, bonus or haven map shows its plain id, so
// 16 with layer 2 gives "16/2" unless 16 is a haven.
std::string MapRulesOnline::DisplayCode(int n, int l) {
  if (IsKrakenMap(n)) return SafeHavens::L("KRAKEN_MAP_NAME", "Kraken Haritası");
  if (IsBonusMap(n)) {
    engine::World* w = engine::World::Current();
    auto* named = w ? w->FindService<BonusMapTitle>() : nullptr;
    return named && named->title ? named->title(n) : SafeHavens::L("BONUSMAP_TITLE", "Bonus Harita");
  }
  if (IsSafeHaven(n)) return SafeHavens::DisplayName(n);
  return MapIdText(n, l);
}

int MapRulesOnline::AccessMapNumber(int n) {
  SafeHavens::Def d;
  return SafeHavens::TryGet(n, d) ? d.parentNumber : n;
}

std::string MapRulesOnline::MapIdText(int n, int l) { return fmt::format("{}/{}", n, l); }

}  // namespace tdw
