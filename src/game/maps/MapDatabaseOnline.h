#pragma once
// The map display table: per-map pictures for the minimap and the list of the world's
// maps. Pictures are resource paths under the data folder ("" when a map has none).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

struct MapDefinition {
  int mapNumber = 1;
  int mapLayer = 1;
  std::string displayName = "1/1";
  bool isPvp = false;
  std::string seaSprite;
  std::string minimapSprite;

  const std::string& MinimapOrSea() const { return minimapSprite.empty() ? seaSprite : minimapSprite; }
};

class MapDatabaseOnline : public engine::Component, public engine::WorldSingleton<MapDatabaseOnline> {
 public:
  std::vector<MapDefinition> maps;

  // The first definition of that number and layer (layer 1 for a bonus map number), or none.
  const MapDefinition* GetMap(int mapNumber, int mapLayer) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// A stored list of minimap pictures.
struct MinimapDatabase {
  struct Entry {
    int mapNumber = 0;
    int mapLayer = 0;
    std::string sprite;
  };
  std::vector<Entry> entries;

  // The picture of the first entry with exactly that number and layer, or none.
  const std::string* GetSprite(int mapNumber, int mapLayer) const;
};

}  // namespace tdw
