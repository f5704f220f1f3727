#pragma once
// What a map id (number, layer) means: its kind, PvP or PvE, and the name shown for it.
// Pure functions, the same on server and client.
#include <functional>
#include <string>

namespace tdw {

namespace engine {
class World;
}

struct MapRulesOnline {
  static constexpr int GridMapFirst = 1;
  static constexpr int GridMapLast = 15;
  static constexpr int BonusMapFirst = 21;
  static constexpr int BonusMapLast = 24;
  static constexpr int BonusMapMaxSlots = 999;
  static constexpr int KrakenMapNumber = 41;
  static constexpr int KrakenMapLayer = 1;
  static constexpr int HuntMapNumber = 0;
  static constexpr int HuntMapLayer = 0;

  static constexpr bool IsGridMap(int n) { return n >= GridMapFirst && n <= GridMapLast; }
  static constexpr bool IsBonusMap(int n) { return n >= BonusMapFirst && n <= BonusMapLast; }
  static constexpr bool IsKrakenMap(int n) { return n == KrakenMapNumber; }
  static bool IsSafeHaven(int n);
  static constexpr bool IsHuntMap(int n, int l) { return n == HuntMapNumber && l == HuntMapLayer; }
  // Hunt map 0/0, the kraken map and bonus maps; safe havens are not special.
  static bool IsSpecialMap(int n, int l) { return IsHuntMap(n, l) || IsKrakenMap(n) || IsBonusMap(n); }
  // The layer never matters.
  static bool IsPveMap(int n, int l);
  static bool IsPvpMap(int n, int l) { return !IsPveMap(n, l); }
  static std::string GetMapTypeText(int n, int l) { return IsPveMap(n, l) ? "PVE" : "PVP"; }
  // The name shown for a map (in the current world).
  static std::string DisplayCode(int n, int l);
  // The bonus maps come later in the module order; their install names their maps for
  // DisplayCode. Without it a bonus map shows "BONUSMAP_TITLE".
  static void SetBonusMapTitle(engine::World& world, std::function<std::string(int mapNumber)> title);
  // A haven's parent map number; any other number unchanged (the level gate applies the
  // parent's requirement to its haven).
  static int AccessMapNumber(int n);
  // "{number}/{layer}".
  static std::string MapIdText(int n, int l);
};

}  // namespace tdw
