#pragma once
// The icon pictures of the definition tables, listed once per table: what the item icon
// overrides search and rewrite. Each entry names its definition (an object name where the
// table has one, and its id) and holds the icon's resource path with a way to set it.
#include <functional>
#include <string>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

struct IconSlot {
  // Stable across rewrites: the table and the definition's position.
  std::string ref;
  std::string objectName;  // empty where the table names its rows by id only
  std::string id;
  std::string icon;
  std::function<void(const std::string&)> set;
};

// Every icon of the world's installed tables: items, ammunition, cannons, sails, harpoons,
// pirates and ship skins (their button icon).
std::vector<IconSlot> ListIconSlots(engine::World& world);

}  // namespace tdw
