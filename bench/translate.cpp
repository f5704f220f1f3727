// Server-text translation against a table of a few thousand entries with several hundred
// templates: a whole-text hit, a template hit, a miss, and the table build.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/shell/ServerTextTranslator.h"

namespace {

// The index decides an entry's kind, and the lookups below rely on it: 1234 % 8 is 2, so that
// entry is plain text, while 1600 % 8 is 0, so that one is a template.
std::vector<tdw::LocalizationEntry> MakeTable() {
  std::vector<tdw::LocalizationEntry> entries;
  for (int i = 0; i < 3000; ++i) {
    tdw::LocalizationEntry e;
    e.key = "KEY_" + std::to_string(i);
    if (i % 8 == 0) {  // 375 templates
      e.turkish = "Oyuncu {0} sana " + std::to_string(i) + " numaralı ödülü {1} kez verdi";
      e.english = "Player {0} gave you reward number " + std::to_string(i) + " {1} times";
    } else {
      e.turkish = "Metin numarası " + std::to_string(i);
      e.english = "Text number " + std::to_string(i);
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

struct Fixture {
  Fixture() {
    tdw::engine::WorldOptions o;
    o.persistentDataPath = std::filesystem::temp_directory_path() / "tdw_bench_translate";
    world = std::make_unique<tdw::engine::World>(o);
    scope.emplace(*world);
    auto* obj = world->CreateObject("Loc");
    // Inactive until the database is assigned, so the component is never active without its table.
    obj->SetActive(false);
    auto* m = obj->AddComponent<tdw::LocalizationManager>();
    auto db = std::make_shared<tdw::LocalizationDatabase>();
    db->entries = MakeTable();
    m->database = db;
    obj->SetActive(true);
    m->SetLanguage(tdw::GameLanguage::English);
    // One call before any loop starts, so work done only on the first translation is not timed.
    tdw::ServerTextTranslator::Translate("warm up");
  }
  std::unique_ptr<tdw::engine::World> world;
  // Declared after the world so that it is destroyed first, as it refers to that world.
  std::optional<tdw::engine::World::Scope> scope;
};

// Built on the first call and kept until the program exits, so the lookup benchmarks share one
// table; each calls this before its loop to keep the set-up out of the timing.
Fixture& F() {
  static Fixture f;
  return f;
}

void BM_WholeTextHit(benchmark::State& state) {
  F();
  for (auto _ : state) benchmark::DoNotOptimize(tdw::ServerTextTranslator::Translate("Metin numarası 1234"));
}
BENCHMARK(BM_WholeTextHit);

// The text fits entry 1600 with "Ayşe" for {0} and "3" for {1}; the 1600 itself is literal text of
// that template.
void BM_TemplateHit(benchmark::State& state) {
  F();
  for (auto _ : state)
    benchmark::DoNotOptimize(tdw::ServerTextTranslator::Translate("Oyuncu Ayşe sana 1600 numaralı ödülü 3 kez verdi"));
}
BENCHMARK(BM_TemplateHit);

// The text fits neither sentence pattern of the table.
void BM_Miss(benchmark::State& state) {
  F();
  for (auto _ : state) benchmark::DoNotOptimize(tdw::ServerTextTranslator::Translate("hiçbir tabloda olmayan bir satır"));
}
BENCHMARK(BM_Miss);

// Needs no fixture: the entries are made once before the loop, so only the build is timed.
void BM_TableBuild(benchmark::State& state) {
  const auto entries = MakeTable();
  for (auto _ : state) benchmark::DoNotOptimize(tdw::ServerTextTranslator::Build(entries));
}
BENCHMARK(BM_TableBuild)->Unit(benchmark::kMillisecond);

}  // namespace
