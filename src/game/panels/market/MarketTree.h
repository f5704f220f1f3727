#pragma once
// Interface objects described in data/: a node names an object, places it and gives it its
// parts; the market window and its card template are written this way
// ("MarketUI/MarketWindow.json": its "window" and its "card").
//
//   {"name": "Buy", "pos": [40, 0], "size": [50, 28], "image": "#3A5A30FF", "button": true,
//    "text": {"key": "MARKET_BUY", "fallback": "Satın Al", "size": 12, "align": "center"},
//    "children": [...]}
//
// Members: "pos" and "size" (anchored position and size), "anchor" [min x, min y, max x, max y],
// "pivot", "stretch" [left, bottom, right, top] (anchors 0..1 and those insets), "image" (a
// colour), "text" (a label; "key" and "fallback" give its localised text), "button", "input"
// ({"limit": n, "integer": true, "placeholder": key}), "grid" (a card grid), "vertical" (a
// column with that spacing), "horizontal" (a row with that spacing), "fit" (its height follows
// its content), "scroll" (scrolls the child at that path), "mask", "active" (false to start
// hidden) and "children". Unknown members are left alone.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "util/Json.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw::MarketTree {

using Named = std::unordered_map<std::string, engine::GameObject*>;

// The description of a data file, or none when it is missing or malformed.
std::optional<util::Json> Load(const engine::World& world, std::string_view relativePath);
// Builds the node and its children under the parent; every object made goes into `named`
// under its name (the first of a name wins). Null for a node without a name.
engine::GameObject* Build(engine::World& world, const util::Json& node, engine::GameObject* parent, Named& named);

}  // namespace tdw::MarketTree
