#pragma once
// Physics layers: 32 named slots per world. An object's `layer` picks one slot; a query's
// layer mask has one bit per slot it looks at.
//
// The built-in names are "Default" (0), "TransparentFX" (1), "Ignore Raycast" (2),
// "Water" (4) and "UI" (5). The game names its own layers with TDW_PHYSICS_LAYER, which
// every new world copies into its table; a world may rename slots afterwards.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tdw::engine {
class World;
}

namespace tdw::physics {

constexpr int kLayerCount = 32;
constexpr int kAllLayers = ~0;
constexpr int kIgnoreRaycastLayer = 1 << 2;
// What a query looks at when it is given no mask.
constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;

class LayerTable {
 public:
  LayerTable();  // built-ins plus the registered defaults

  // Index of a named layer, or -1.
  int NameToLayer(std::string_view name) const;
  // Name of a slot; "" for an unnamed slot or an index out of range.
  const std::string& LayerToName(int layer) const;
  // Mask of the named layers; unknown names add nothing.
  int GetMask(std::initializer_list<std::string_view> names) const;
  int GetMask(std::span<const std::string> names) const;
  // Names (or with "" clears) a slot. False for an index out of range or a name that
  // another slot already carries.
  bool SetLayerName(int layer, std::string name);

 private:
  std::array<std::string, kLayerCount> names_;
};

// Mask value with the conversions the game uses. The static helpers read the current
// world's table (the registered defaults when no world is current).
struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}  // NOLINT: masks and ints mix freely
  constexpr operator int() const { return value; }  // NOLINT
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (value & (1 << layer)) != 0;
  }

  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static int GetMask(std::initializer_list<std::string_view> names);
};

// Process-wide default names, filled by static registrars before main.
struct LayerDefaults {
  static std::array<std::string, kLayerCount>& Names();
};
struct LayerRegistrar {
  LayerRegistrar(int layer, const char* name);
};

// The table of a world (its physics scene's).
LayerTable& LayersOf(engine::World& world);

}  // namespace tdw::physics

#define TDW_PHYSICS_LAYER_CONCAT_INNER(a, b) a##b
#define TDW_PHYSICS_LAYER_CONCAT(a, b) TDW_PHYSICS_LAYER_CONCAT_INNER(a, b)
// Names a physics layer in every world: TDW_PHYSICS_LAYER(8, "Island");
#define TDW_PHYSICS_LAYER(index, name) \
  static ::tdw::physics::LayerRegistrar TDW_PHYSICS_LAYER_CONCAT(tdwLayer_, __LINE__)(index, name)
