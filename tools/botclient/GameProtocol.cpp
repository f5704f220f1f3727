/*
 * Copies template layouts, kind tables and map data out of a temporary engine world, then answers
 * lookups and sea geometry from the copy. Load fills templates_, player_ and maps_ in one pass and
 * hands back a finished object or an error text; the other methods are const. The geometry rests
 * on one numbering of grid cells: Origin turns a map number and layer into a corner, GridMapAt
 * goes the other way, and IsWater tests points relative to that corner. RandomWaterPoint and
 * ClickTarget draw candidates and let IsWater decide.
 */
#include "botclient/GameProtocol.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/network/GameModules.h"
#include "game/guild/IslandManager.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcShipKinds.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"
#include "net/StableHash.h"

namespace tdw::bot {

namespace {
constexpr float kEdgeInset = 4.0f;     // clicks keep off the edges, where map changes start
constexpr float kLandClearance = 1.5f;  // and off the shore

// Takes the cross product of each edge with the vector to p and rejects p at the first negative
// one. A point exactly on an edge gives 0 and counts as inside. Parts with fewer than three
// corners enclose nothing. For the edge (0,0) to (1,0), p = (0.5, 1) gives 1, so it passes that
// edge.
bool InsideConvex(const std::vector<engine::Vec2>& part, engine::Vec2 p) {
  if (part.size() < 3) return false;
  for (size_t i = 0; i < part.size(); ++i) {
    const engine::Vec2 a = part[i], b = part[(i + 1) % part.size()];
    // Counter-clockwise parts: inside is left of every edge.
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
  }
  return true;
}

// The behaviours of a fresh instance of `prefab`; nothing when it has no network identity.
std::optional<ObjectLayout> LayoutOf(engine::World& world, const std::string& prefab) {
  // HasPrefab is asked first, so an unknown name ends as nullopt. The instance is left in the
  // world, which Load discards on return.
  engine::GameObject* object = world.HasPrefab(prefab) ? world.Instantiate(prefab) : nullptr;
  auto* identity = object ? object->GetComponent<net::NetworkIdentity>() : nullptr;
  if (!identity) return std::nullopt;
  ObjectLayout layout;
  // The class names become strings of their own, so the layout outlives the world. Their order is
  // the behaviour index that payload entries are matched against.
  for (const auto* b : identity->behaviours()) layout.behaviours.emplace_back(b->NetClassName());
  return layout;
}
}  // namespace

int ObjectLayout::IndexOf(std::string_view netClass) const {
  for (size_t i = 0; i < behaviours.size(); ++i)
    if (behaviours[i] == netClass) return static_cast<int>(i);
  return -1;
}

const TemplateInfo* GameProtocol::Template(std::string_view prefabId) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a string.
  // The result points into templates_, so this object must outlive whoever keeps it, as SeaView
  // does in Object::info.
  auto it = templates_.find(prefabId);
  return it == templates_.end() ? nullptr : &it->second;
}

// Fails as a whole when the maps, the Player prefab or a kind table cannot be read. A single kind
// or tower look without a usable prefab is merely left out, and Template then returns null for it.
std::optional<GameProtocol> GameProtocol::Load(std::string& error) {
  engine::WorldOptions o;
  o.name = "bot-layout";
  o.noGraphics = true;
  o.persistentDataPath = std::filesystem::temp_directory_path() / "tdw-bot-layout";
  engine::World world(std::move(o));
  engine::World::Scope scope(world);
  // The templates as the game installs them: their component layouts are the wire's.
  GameModules::InstallTemplates(world);
  GameProtocol g;
  std::vector<std::string> errors;
  auto maps = WorldMapData::Load(world, errors);
  if (!maps) {
    error = errors.empty() ? "world maps unreadable" : errors.front();
    return std::nullopt;
  }
  g.maps_ = std::move(*maps);
  auto player = LayoutOf(world, "Player");
  if (!player) {
    error = "no Player prefab with a network identity";
    return std::nullopt;
  }
  const int identity = player->IndexOf("PlayerIdentityOnline"), mover = player->IndexOf("ShipMovement");
  // IndexOf reports a missing class as -1, which the casts below would turn into index 255, so
  // both are checked first.
  if (identity < 0 || mover < 0) {
    error = "the Player prefab lacks its identity or its mover";
    return std::nullopt;
  }
  g.player_.identityIndex = static_cast<uint8_t>(identity);
  g.player_.moverIndex = static_cast<uint8_t>(mover);
  // The layout is moved away here, so both indices have to be taken from it before this line.
  g.templates_["Player"] = TemplateInfo{.kind = ObjectKind::Player, .layout = std::move(*player)};
  // Every kind of computer ship and sea monster is a template of its own, as the network names it.
  if (!NpcShipKinds::Ensure(world) || !MonsterKinds::Ensure(world)) {
    error = "the computer-ship or sea-monster table is unreadable";
    return std::nullopt;
  }
  for (const NpcShipKind& k : NpcShipKinds::Of(world)->kinds)
    if (auto layout = LayoutOf(world, k.id))
      g.templates_[k.id] = TemplateInfo{.kind = k.appliesKrakenPoison ? ObjectKind::KrakenCreature : ObjectKind::ComputerShip,
                                        .layout = std::move(*layout), .name = k.name, .maxHp = k.maxHp, .rewardGold = k.gold};
  for (const MonsterKind& k : MonsterKinds::Current()->kinds)
    if (auto layout = LayoutOf(world, k.id))
      g.templates_[k.id] = TemplateInfo{.kind = ObjectKind::SeaMonster, .layout = std::move(*layout), .name = k.name,
                                        .maxHp = k.maxHp, .rewardGold = k.gold};
  // The island towers' looks, as the island registry registers them.
  auto* islands = world.CreateObject("IslandManager")->AddComponent<IslandManager>();
  for (const IslandDefinition& d : islands->towerDefinitions)
    for (const IslandTowerLook& look : d.looks)
      if (auto layout = LayoutOf(world, look.templateName))
        g.templates_[look.templateName] = TemplateInfo{.kind = ObjectKind::Tower, .layout = std::move(*layout), .name = d.towerName};
  // Runs after all templates are in, so players, ships, monsters and towers get their mask alike.
  // With the two classes at indices 2 and 5 the mask is 4 + 32 = 36. The limit of 64 keeps the
  // shift within the mask's width.
  for (auto& [id, t] : g.templates_)
    for (std::string_view movement : {"ShipMovement", "ShipNetworkSync"})
      if (const int i = t.layout.IndexOf(movement); i >= 0 && i < 64) t.movementMask |= uint64_t{1} << i;
  g.player_.loginCall = net::RemoteCallId("PlayerIdentityOnline", "CmdSetLoginInfo");
  g.player_.moveCall = net::RemoteCallId("ShipMovement", "CmdMoveToWorld");
  return g;
}

// For number 4, layer 2: row = 3 / 2 = 1 and col = 1 * 2 + 1 = 3, so the corner lies three cell
// widths and one cell height from the layout's origin. A number beyond the grid that has no record
// falls through to the same formula.
engine::Vec2 GameProtocol::Origin(int number, int layer) const {
  const auto& l = maps_.layout;
  // A map outside the grid (the special maps) carries its own corner.
  if (number > 2 * l.gridRows)
    if (const SeaMapRecord* map = maps_.Find(number, layer)) return map->origin;
  int col = 0, row = 0;
  // Numbered as MapGridLayout does: rows of two numbers, each number's two layers side by side.
  row = (number - 1) / 2;
  col = ((number - 1) % 2) * 2 + (layer - 1);
  return {l.originX + (l.mapWorldWidth + l.gapX) * static_cast<float>(col),
          l.originY + (l.mapWorldHeight + l.gapY) * static_cast<float>(row)};
}

// Inverse of Origin: row 1, col 3 gives number 1 * 2 + 3 / 2 + 1 = 4 and layer 3 % 2 + 1 = 2. A
// cell spans the map plus the gap after it, so a point in the gap resolves to the map before it.
// The outputs are already written when the final Find fails.
bool GameProtocol::GridMapAt(engine::Vec2 p, int& number, int& layer) const {
  const auto& l = maps_.layout;
  const float cx = (p.x - l.originX) / (l.mapWorldWidth + l.gapX);
  const float cy = (p.y - l.originY) / (l.mapWorldHeight + l.gapY);
  // Written as !(cx >= 0) so that a NaN coordinate is refused too, before the casts to int.
  if (!(cx >= 0) || !(cy >= 0) || cx >= static_cast<float>(l.gridCols) || cy >= static_cast<float>(l.gridRows))
    return false;
  const int col = static_cast<int>(cx), row = static_cast<int>(cy);
  number = row * 2 + col / 2 + 1;
  layer = col % 2 + 1;
  return maps_.Find(number, layer) != nullptr;
}

engine::Vec2 GameProtocol::MapCentre(int number, int layer) const {
  const engine::Vec2 o = Origin(number, layer);
  return {o.x + maps_.layout.mapWorldWidth / 2, o.y + maps_.layout.mapWorldHeight / 2};
}

bool GameProtocol::IsWater(int number, int layer, engine::Vec2 p) const {
  const SeaMapRecord* map = maps_.Find(number, layer);
  if (!map) return false;
  const engine::Vec2 o = Origin(number, layer);
  // Island parts are stored in the map's own coordinates, so the point is moved there before any
  // test.
  const engine::Vec2 local{p.x - o.x, p.y - o.y};
  const float w = maps_.layout.mapWorldWidth, h = maps_.layout.mapWorldHeight;
  if (local.x < kEdgeInset || local.y < kEdgeInset || local.x > w - kEdgeInset || local.y > h - kEdgeInset) return false;
  // The point itself and eight directions around it, scaled by kLandClearance. The diagonals use
  // 0.7 on both axes, which keeps them at about the same distance: 1.05 by 1.05 is roughly 1.48
  // units.
  static constexpr float kRing[9][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
  for (const auto& island : map->islands)
    for (const auto& part : island.parts)
      for (const auto& d : kRing)
        if (InsideConvex(part, {local.x + d[0] * kLandClearance, local.y + d[1] * kLandClearance})) return false;
  return true;
}

std::vector<std::pair<int, int>> GameProtocol::GridMaps() const {
  std::vector<std::pair<int, int>> out;
  const auto& l = maps_.layout;
  for (int row = 0; row < l.gridRows; ++row)
    for (int col = 0; col < l.gridCols; ++col) {
      // Same arithmetic as GridMapAt: columns 0 to 3 of row 0 give (1,1), (1,2), (2,1) and (2,2).
      // Cells without a record are skipped.
      const int number = row * 2 + col / 2 + 1, layer = col % 2 + 1;
      if (maps_.Find(number, layer)) out.emplace_back(number, layer);
    }
  std::sort(out.begin(), out.end());
  return out;
}

bool GameProtocol::RandomWaterPoint(int number, int layer, std::mt19937& rng, engine::Vec2& out) const {
  if (!maps_.Find(number, layer)) return false;
  const engine::Vec2 o = Origin(number, layer);
  std::uniform_real_distribution<float> x(o.x, o.x + maps_.layout.mapWorldWidth), y(o.y, o.y + maps_.layout.mapWorldHeight);
  // Draws over the whole square and leaves edges and islands to IsWater. The cap ends the search
  // on a map with hardly any water; out is untouched on failure.
  for (int tries = 0; tries < 256; ++tries) {
    const engine::Vec2 p{x(rng), y(rng)};
    if (IsWater(number, layer, p)) {
      out = p;
      return true;
    }
  }
  return false;
}

engine::Vec2 GameProtocol::ClickTarget(engine::Vec2 from, std::mt19937& rng) const {
  int number = 0, layer = 0;
  // A point outside the grid has no map to search, so the ship is told to stay where it is.
  if (!GridMapAt(from, number, layer)) return from;
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), dist(10.0f, 20.0f);
  for (int tries = 0; tries < 32; ++tries) {
    const float a = angle(rng), d = dist(rng);
    const engine::Vec2 p{from.x + std::cos(a) * d, from.y + std::sin(a) * d};
    if (IsWater(number, layer, p)) return p;
  }
  // Cornered (a bay, an edge): head for open water towards the middle.
  const engine::Vec2 c = MapCentre(number, layer);
  // The centre may lie farther away than the 20 units of a normal click, and it must pass the
  // water test as well.
  return IsWater(number, layer, c) ? c : from;
}

}  // namespace tdw::bot
