/*
 * Maps layer names to slot numbers and bit masks. Registrars fill one process-wide list of default
 * names, each LayerTable copies that list when it is constructed, and the static LayerMask helpers
 * look up the current world's table. Names registered later therefore do not reach tables that
 * already exist.
 */
#include "physics/LayerMask.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "physics/PhysicsScene.h"

namespace tdw::physics {

namespace {
// LayerToName returns a reference, so its out-of-range answer needs an object that outlives the
// call.
const std::string kEmpty;

int MaskOf(const LayerTable& t, std::string_view name) {
  int l = t.NameToLayer(name);
  // Slot 4 gives 16; an unknown name gives 0, which leaves a combined mask unchanged.
  return l < 0 ? 0 : (1 << l);
}
}  // namespace

std::array<std::string, kLayerCount>& LayerDefaults::Names() {
  // Built on the first call, so a registrar in any source file can use it during static
  // initialisation, whatever order the files run in.
  static std::array<std::string, kLayerCount> names = [] {
    std::array<std::string, kLayerCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

LayerRegistrar::LayerRegistrar(int layer, const char* name) {
  if (layer < 0 || layer >= kLayerCount || !name) return;
  // A later registrar for the same slot replaces the earlier name.
  LayerDefaults::Names()[static_cast<size_t>(layer)] = name;
}

LayerTable::LayerTable() : names_(LayerDefaults::Names()) {}

int LayerTable::NameToLayer(std::string_view name) const {
  // Unnamed slots hold empty strings, so without this an empty name would match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return kEmpty;
  return names_[static_cast<size_t>(layer)];
}

int LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
  int m = 0;
  for (auto n : names) m |= MaskOf(*this, n);
  return m;
}

int LayerTable::GetMask(std::span<const std::string> names) const {
  int m = 0;
  for (const auto& n : names) m |= MaskOf(*this, n);
  return m;
}

bool LayerTable::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) return false;
  if (!name.empty()) {
    int other = NameToLayer(name);
    // Giving a slot the name it already has is accepted.
    if (other >= 0 && other != layer) {
      engine::Log::Warning("[LayerTable] Layer name \"{}\" is already used by layer {}", name, other);
      return false;
    }
  }
  names_[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

LayerTable& LayersOf(engine::World& world) { return PhysicsScene::Of(world).layers(); }

namespace {
// The table of the current world, or a copy of the defaults when none is current.
const LayerTable& CurrentTable() {
  if (engine::World* w = engine::World::Current()) return LayersOf(*w);
  thread_local LayerTable fallback;
  // Copied afresh on each call, so defaults registered since the last one are included.
  fallback = LayerTable();
  return fallback;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) { return CurrentTable().NameToLayer(name); }
// Returns a copy, so the result survives the next rewrite of the fallback table.
std::string LayerMask::LayerToName(int layer) { return CurrentTable().LayerToName(layer); }
int LayerMask::GetMask(std::initializer_list<std::string_view> names) { return CurrentTable().GetMask(names); }

}  // namespace tdw::physics
