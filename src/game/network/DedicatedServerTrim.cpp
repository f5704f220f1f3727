#include "game/network/DedicatedServerTrim.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "net/NetworkClient.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "ui/UiSystem.h"
#include "game/maps/IsoFieldStore.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/SeaNavGrid.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/NpcIdentityOnline.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {

void BootDedicatedServerTrim(engine::World& world) {
  if (world.Find(DedicatedServer::kBootObjectName)) return;
  auto* go = world.CreateObject(DedicatedServer::kBootObjectName);
  world.DontDestroyOnLoad(go);
  go->AddComponent<NavGridPrewarmer>();
  auto* trim = go->AddComponent<CanvasTrimmer>();
  // The toolkit's rebuild hook and canvases of this world.
  trim->detachRebuildHandlers = [&world]() -> std::optional<std::vector<CanvasTrimmer::Handler>> {
    return ui::CanvasUpdateRegistry::TakeHandlers(world);
  };
  trim->disableCanvases = [&world] { return ui::DisableAllCanvases(world); };
}

int64_t NavGridKey(float radius, int mask) {
  int32_t r = util::RoundToInt(radius * 1000.0f);
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(r)) << 32) |
                              static_cast<uint64_t>(static_cast<uint32_t>(mask)));
}

std::vector<std::pair<int64_t, NavGridSetting>> CollectNavGridSettings(std::span<const ShipGridInfo> ships, bool iso) {
  std::vector<std::pair<int64_t, NavGridSetting>> out;
  std::unordered_map<int64_t, size_t> at;
  for (const auto& s : ships) {
    int64_t key = NavGridKey(s.pathGridRadius, s.pathGridMask);
    auto it = at.find(key);
    if (it == at.end()) {
      at.emplace(key, out.size());
      out.push_back({key, NavGridSetting{s.pathGridRadius, s.pathGridMask, !iso && !s.isNpc}});
      continue;
    }
    NavGridSetting& v = out[it->second].second;
    if (iso) {
      v.radius = s.pathGridRadius;
      v.mask = s.pathGridMask;
    } else if (!s.isNpc) {
      v.anyAngle = true;
    }
  }
  return out;
}

void NavGridPrewarmer::Update() {
  if (started || !DedicatedServer::Active() || !MapGridLayout::Instance()) return;
  started = true;
  if (IsoSeaGrid::Enabled(world())) {
    StartRoutine(RunIsoFields());
    return;
  }
  StartRoutine(RunSeaNavGrids());
}

namespace {

void AddShip(const ShipMovement& m, std::vector<ShipGridInfo>& ships) {
  ships.push_back({m.PathGridRadius(), m.PathGridMask(), m.GetComponent<NpcIdentityOnline>() != nullptr});
}

// The player ship exists only as a template until the first login: it is built once in a
// scratch world, away from the server's objects and network, to read its movers.
void AddPlayerTemplateShips(const engine::World& w, std::vector<ShipGridInfo>& ships) {
  auto* manager = w.GetSingleton<net::NetworkManager>();
  if (!manager || manager->playerPrefab.empty()) return;
  engine::WorldOptions o;
  o.name = "templates";
  o.batchMode = true;
  o.noGraphics = true;
  o.persistentDataPath = w.persistentDataPath();
  o.dataPath = w.dataPath();
  // The server's own template, built in the scratch world.
  const engine::PrefabFactory* make = w.FindPrefab(manager->playerPrefab);
  if (!make) return;
  engine::World scratch(o);
  engine::World::Scope scope(scratch);
  if (engine::GameObject* g = (*make)(scratch))
    for (ShipMovement* m : g->GetComponentsInChildren<ShipMovement>(true)) AddShip(*m, ships);
}

// Every ship setting of the scene and the player template, and every sea map.
struct PrewarmInputs {
  std::vector<std::pair<int64_t, NavGridSetting>> settings;
  std::vector<engine::Handle<OnlineSeaMap>> maps;
};

// The template's ships, read when the prewarm starts: the template does not wait for the
// scene to settle, and building it then keeps it out of the frames of the first logins.
std::vector<ShipGridInfo> CollectTemplateShips(const engine::World& w) {
  std::vector<ShipGridInfo> ships;
  AddPlayerTemplateShips(w, ships);
  return ships;
}

// The world lists a component type by walking the whole scene the first time it is asked
// for, then keeps the list: asked now, before the first logins, the walk is short, and the
// collection after the settling wait finds the lists made.
void StartTypeLists(const engine::World& w) {
  (void)w.FindObjectsOfType<ShipMovement>(true);
  (void)w.FindObjectsOfType<OnlineSeaMap>(true);
}

PrewarmInputs CollectPrewarmInputs(engine::World& w, bool iso, std::span<const ShipGridInfo> templateShips) {
  std::vector<ShipGridInfo> ships;
  for (ShipMovement* m : w.FindObjectsOfType<ShipMovement>(true)) AddShip(*m, ships);
  ships.insert(ships.end(), templateShips.begin(), templateShips.end());
  PrewarmInputs in{CollectNavGridSettings(ships, iso), {}};
  for (OnlineSeaMap* m : w.FindObjectsOfType<OnlineSeaMap>(true)) in.maps.emplace_back(m);
  return in;
}

void MarkWarm(engine::World& w, double t0) {
  ServerWarmth& warmth = w.Service<ServerWarmth>();
  warmth.warm = true;
  warmth.seconds = w.time().unscaledTime - t0;
}

}  // namespace

engine::Routine NavGridPrewarmer::RunIsoFields() {
  engine::World& w = world();
  const std::vector<ShipGridInfo> templateShips = CollectTemplateShips(w);
  StartTypeLists(w);
  // The scene's ships and maps settle first.
  co_await engine::WaitSecondsRealtime(SettleSeconds);
  const double t0 = w.time().unscaledTime;
  const PrewarmInputs in = CollectPrewarmInputs(w, true, templateShips);
  const auto& settings = in.settings;
  const auto& maps = in.maps;
  // The reads start in a frame of their own.
  co_await engine::NextFrame();
  // Fields kept on disk from an earlier start over the same map data are read instead of
  // probed; the others are probed and kept for the next start.
  const std::filesystem::path folder = IsoFieldStore::Folder(w);
  int fields = 0, fromDisk = 0, rebuilt = 0, readThisFrame = 0;
  for (const auto& map : maps) {
    for (const auto& [key, setting] : settings) {
      (void)key;
      bool asked = false;
      std::string fieldKey;
      std::filesystem::path path;
      IsoFieldStore::Digest digest{};
      // The map or the layout may go while the routine waits; that map is skipped.
      for (;;) {
        MapGridLayout* layout = MapGridLayout::Instance();
        if (!map || !layout) break;
        const MapBox bounds = layout->GetMapBounds(map->mapNumber, map->mapLayer);
        IsoSeaGrid::Field& field = IsoSeaGrid::GetField(w, bounds, setting.radius, setting.mask);
        if (!asked && !folder.empty() && !field.Prewarmed()) {
          asked = true;
          fieldKey = IsoSeaGrid::FieldKey(bounds, setting.radius, setting.mask);
          path = IsoFieldStore::PathOf(folder, fieldKey);
          digest = IsoFieldStore::DigestOf(w, bounds, setting.radius, setting.mask);
          const IsoFieldStore::Result got = IsoFieldStore::Load(path, fieldKey, digest, field);
          if (got == IsoFieldStore::Result::Loaded) {
            ++fields;
            ++fromDisk;
            // Reading a field takes a few milliseconds: a few a frame, so that a restarted
            // server is warm within its first seconds even while its first players log in.
            if (++readThisFrame >= kFieldsReadPerFrame) {
              readThisFrame = 0;
              co_await engine::NextFrame();
            }
            break;
          }
          if (got == IsoFieldStore::Result::Broken)
            engine::Log::Warning("[IsoSeaGrid] Engel alanı dosyası bozuk, alan yeniden hesaplanıyor: {}", path.string());
          else if (got == IsoFieldStore::Result::Changed)
            engine::Log::Info("[IsoSeaGrid] Harita verisi değişmiş, engel alanı yeniden hesaplanıyor: {}", path.string());
        }
        const bool complete = field.PrewarmStep(kMaxQueriesPerFrame);
        readThisFrame = 0;
        co_await engine::NextFrame();
        if (complete) {
          ++fields;
          // Kept only when the probes read the same data from first to last.
          if (asked && map && MapGridLayout::Instance() &&
              IsoFieldStore::DigestOf(w, bounds, setting.radius, setting.mask) == digest) {
            IsoFieldStore::Save(path, IsoFieldStore::Encode(field, fieldKey, digest));
            ++rebuilt;
          }
          break;
        }
      }
    }
  }
  if (!folder.empty())
    engine::Log::Info("[IsoSeaGrid] {} engel alanı diskten okundu, {} alan hesaplanıp diske yazıldı ({}).", fromDisk, rebuilt,
                      folder.string());
  engine::Log::Info("[IsoSeaGrid] {} engel alanı önceden dolduruldu ({} sn).", fields,
                    util::ToText(w.time().unscaledTime - t0, "F1"));
  MarkWarm(w, t0);
}

engine::Routine NavGridPrewarmer::RunSeaNavGrids() {
  engine::World& w = world();
  const std::vector<ShipGridInfo> templateShips = CollectTemplateShips(w);
  StartTypeLists(w);
  // The scene's ships and maps settle first.
  co_await engine::WaitSecondsRealtime(SettleSeconds);
  const double t0 = w.time().unscaledTime;
  const PrewarmInputs in = CollectPrewarmInputs(w, false, templateShips);
  const auto& settings = in.settings;
  const auto& maps = in.maps;
  int built = 0;
  for (const auto& map : maps) {
    for (const auto& [key, setting] : settings) {
      (void)key;
      MapGridLayout* layout = MapGridLayout::Instance();
      if (!map || !layout) break;
      const MapBox bounds = layout->GetMapBounds(map->mapNumber, map->mapLayer);
      // The probing happens inside the call: one new grid per frame.
      if (SeaNavGrid::PrewarmAsync(w, bounds, setting.radius, setting.mask, setting.anyAngle)) {
        ++built;
        co_await engine::NextFrame();
      }
    }
  }
  while (SeaNavGrid::PendingCount(w) > 0) co_await engine::NextFrame();
  engine::Log::Info("[SeaNavGrid] {} gezinme ızgarası önceden hazırlandı, {} sabit ızgara ({} sn).", built,
                    SeaNavGrid::PinnedCount(w), util::ToText(w.time().unscaledTime - t0, "F1"));
  MarkWarm(w, t0);
}

void CanvasTrimmer::Tick(float now) {
  if (now >= nextDetach) {
    nextDetach = now + 1;
    if (!uiFieldMissing) {
      std::optional<std::vector<Handler>> taken;
      if (detachRebuildHandlers) taken = detachRebuildHandlers();
      if (!taken) {
        uiFieldMissing = true;
        engine::Log::Warning("[DedicatedServer] Arayüz yeniden kurulum kancası bulunamadı; arayüz her kare kurulmaya devam eder.");
      } else if (!taken->empty()) {
        for (auto& h : *taken) uiUpdate.push_back(std::move(h));
        engine::Log::Info("[DedicatedServer] UI rebuild her kare yerine 5 sn'de bir ({} abone).", uiUpdate.size());
      }
    }
  }
  if (!uiUpdate.empty() && now >= nextUiFlush) {
    nextUiFlush = now + 5;
    for (auto& h : uiUpdate) {
      try {
        if (h) h();
      } catch (const std::exception& e) {
        engine::Log::Error("[DedicatedServer] UI rebuild hata verdi: {}", e.what());
      }
    }
  }
  if (now >= next) {
    next = now + 2;
    if (disableCanvases) disableCanvases();
  }
}

void CanvasTrimmer::Update() {
  if (!DedicatedServer::Active()) return;
  Tick(static_cast<float>(world().time().unscaledTime));
}

}  // namespace tdw
