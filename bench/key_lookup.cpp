// One client frame's key lookups: the twenty rebindable actions that the camera, the hot-key
// input and the hotbar ask for every frame, after their first lookup. Reports allocations
// per frame (expected 0).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/World.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "support/CountingAllocator.h"

namespace {

using tdw::render::Key;

// Times one frame's worth of GetSavedKey calls over a fixed table of actions and their default
// keys. One binding is stored first and every action is looked up once, so the loop sees only
// repeated lookups. A check at the end confirms that the stored binding was really used.
struct Action {
  const char* id;
  Key defaultKey;
};
constexpr Action kActions[] = {
    {"MoveUp", Key::W},         {"MoveDown", Key::S},      {"MoveLeft", Key::A},     {"MoveRight", Key::D},
    {"CenterShip", Key::Space}, {"Attack", Key::F},        {"CancelAttack", Key::PageUp},
    {"Repair", Key::Q},         {"AmmoPanel", Key::B},     {"HarpoonPanel", Key::H}, {"QuestTracker", Key::T},
    {"MapChange", Key::G},      {"Hotbar1", Key::Keypad1}, {"Hotbar2", Key::Keypad2}, {"Hotbar3", Key::Keypad3},
    {"Hotbar4", Key::Keypad4},  {"Hotbar5", Key::Keypad5}, {"Hotbar6", Key::Keypad6}, {"Hotbar7", Key::Keypad7},
    {"Hotbar8", Key::Keypad8},
};

void BM_FrameOfKeyLookups(benchmark::State& state) {
  tdw::engine::WorldOptions o;
  o.noGraphics = true;
  // Keeps the benchmark's stored data in a temporary directory of its own.
  o.persistentDataPath = std::filesystem::temp_directory_path() / "tdw_bench_key_lookup";
  auto world = std::make_unique<tdw::engine::World>(o);
  tdw::engine::World::Scope scope(*world);
  // Must come before the first lookup. G differs from the table's default F for Attack, so the
  // check after the loop can tell a stored binding from the fallback.
  world->prefs().SetString("KeyBind_Attack", "G");
  for (const Action& a : kActions) tdw::SettingsControlsUI::GetSavedKey(a.id, a.defaultKey);
  int64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    int64_t before = tdw::bench::ThreadAllocationCount();
    for (const Action& a : kActions) benchmark::DoNotOptimize(tdw::SettingsControlsUI::GetSavedKey(a.id, a.defaultKey));
    allocs += tdw::bench::ThreadAllocationCount() - before;
    ++frames;
  }
  // Without this check, lookups that just returned the defaults would still report a time.
  if (tdw::SettingsControlsUI::GetSavedKey("Attack", Key::F) != Key::G) state.SkipWithError("stored binding not read");
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_FrameOfKeyLookups);

}  // namespace
