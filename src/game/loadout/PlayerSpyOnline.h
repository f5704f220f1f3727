#pragma once
// The spy service: the spy panel sends what the player typed (a visible account id or a
// player name); the server finds that player among the ships, takes a fee in pearls and
// answers with one line naming the player, the map and the grid cell. The answer is a
// Turkish text the client translates like other server texts. Nothing is stored.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "game/maps/MapBox.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class MapLocationOnline;

// What a spy answer shows on the client: the spy panel opens with it.
struct SpyResultShown {
  std::string message;  // untranslated server text
  bool success = false;
};

class PlayerSpyOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerSpyOnline);

 public:
  // Longest search text looked at; a longer one finds nobody (no name or id is that long).
  static constexpr size_t MaxSearchTextBytes = 128;

  // --- tuning (scene data) ---
  int64_t spyPearlCost = 100;
  int minColumn = 1, maxColumn = 60;
  std::string minRow = "AA", maxRow = "CI";

  // --- server ---
  double nextSpyAllowed = 0;  // network time before which a new request is refused

  TDW_COMMAND(CmdSpyTarget)(std::string searchText);
  struct Answer {
    bool success = false;
    std::string message;
  };
  // The command's work, for a request that passed the owner and login checks: the answer,
  // also sent to the requester's connection.
  Answer ServerSpyTarget(std::string_view searchText);

  // The first living player ship whose visible account id (decimal) or name (any letter
  // case) equals the text; null for none.
  engine::GameObject* FindTarget(std::string_view text) const;
  static std::string GetTargetName(const engine::GameObject& target);
  std::string GetTargetMapCoordinate(const engine::GameObject& target, const MapLocationOnline* map) const;
  // The cell of a position in a map rectangle: columns from the left edge rightwards, rows
  // from the top edge downwards, kept to the given ranges; "12 AC".
  static std::string GetCoordinateFromBounds(engine::Vec3 position, const MapBox& bounds, int minCol, int maxCol,
                                             std::string_view minRowCode, std::string_view maxRowCode);
  // "{number}/{layer}" of a map with both above 0, the hunt map "0/0", else "1/1".
  static std::string MapCodeFor(const MapLocationOnline* map);
  static std::string L(std::string_view key, std::string_view fallback);

  // --- calls to the requester ---
  TDW_TARGET_RPC(TargetSpyResult)(net::NetworkConnection* target, bool success, std::string message);
  TDW_TARGET_RPC(TargetForceCurrencyRefresh)(net::NetworkConnection* target, int64_t gold, int64_t pearl);

 private:
  Answer Reply(bool success, std::string message);
};

}  // namespace tdw
