/*
 * Runs rounds of roaming ships on the server. About once a second Update compares the timetable's
 * current slot with lastSlot; a newer slot starts a round, which draws maps at random, puts a ship
 * on each and announces where ships are. OnStartServer loads lastSlot from a small text file, and
 * Update writes it back after the round. Switching the event on sets lastSlot one slot back so
 * that a round becomes due, and switching it off removes the ships still alive.
 */
#include "game/events/RoamingShipEventManager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/InstalledTable.h"
#include "game/events/EventSchedule.h"
#include "game/items/LootRoster.h"
#include "game/login_bonus/GameDayRestartTime.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapWaterPoint.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

namespace {
bool ParseInt(const std::string& text, int& out) {
  const std::string t = util::Trim(text);
  if (t.empty()) return false;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  // The number must use up the whole trimmed text: " 7 " passes, "7a" does not.
  return ec == std::errc() && p == t.data() + t.size();
}
std::string Label(int number, int layer) { return std::to_string(number) + "/" + std::to_string(layer); }
}  // namespace

std::vector<std::pair<int, int>> ParseSpecificMaps(const std::vector<std::string>& entries,
                                                   const std::function<void(const std::string&)>& bad) {
  std::vector<std::pair<int, int>> out;
  for (const auto& entry : entries) {
    if (util::Trim(entry).empty()) continue;
    const auto parts = util::Split(entry, '/');
    int number = 0, layer = 0;
    if (parts.size() == 2 && ParseInt(parts[0], number) && ParseInt(parts[1], layer) &&
        std::find(out.begin(), out.end(), std::pair{number, layer}) == out.end()) {
      out.emplace_back(number, layer);
      continue;
    }
    if (bad) bad(entry);
  }
  return out;
}

std::vector<RoamingShipEventManager*> RoamingShipEventManager::WithKey(engine::World& world, std::string_view key) {
  std::vector<RoamingShipEventManager*> out;
  for (auto* m : world.FindObjectsOfType<RoamingShipEventManager>(true))
    if (SameEventKey(m->saveKey, key)) out.push_back(m);
  return out;
}

std::string RoamingShipEventManager::SlotPath() const {
  return (world().persistentDataPath() / SlotFolder / (saveKey + SlotSuffix)).string();
}

int64_t RoamingShipEventManager::CurrentSlot() const {
  return EventSchedule::SlotIndexAt(world().utc().Now(), firstHourUtc, intervalHours);
}

util::SysTime RoamingShipEventManager::NextRoundUtc(util::SysTime utc) const {
  return EventSchedule::SlotStart(EventSchedule::SlotIndexAt(utc, firstHourUtc, intervalHours) + 1, firstHourUtc,
                                  intervalHours);
}

bool RoamingShipEventManager::InRestartWindow(util::SysTime utc) const {
  auto* restart = world().GetSingleton<GameDayRestartTime>();
  if (!restart) return false;
  return InDailyRestartWindow(utc, {restart->RestartHourUtc(), restart->RestartMinuteUtc(),
                                    skipMinutesBeforeDailyRestart, restartRoundDelaySeconds});
}

std::string RoamingShipEventManager::ShipName() const {
  if (const auto* kinds = InstalledTable<NpcShipKinds>::Current())
    if (const auto* kind = kinds->Find(shipPrefab); kind && !kind->name.empty()) return kind->name;
  return shipPrefab;
}

void RoamingShipEventManager::WriteSlot(int64_t slot) {
  // An exception here is only logged, so the caller carries on; lastSlot in memory still keeps the
  // slot from being served twice while this server runs.
  try {
    AtomicFileUtility::WriteAtomicAsync(SlotPath(), std::to_string(slot));
  } catch (const std::exception& e) {
    engine::Log::Warning("[RoamingShips] tur kaydı yazılamadı: {}", e.what());
  }
}

void RoamingShipEventManager::OnStartServer() {
  // Stays empty when the file is missing, cannot be read or holds anything but one whole number;
  // all three cases are treated alike below.
  std::optional<int64_t> stored;
  try {
    if (const auto path = AtomicFileUtility::ResolveReadPath(SlotPath())) {
      std::ifstream in(*path, std::ios::binary);
      if (!in) throw std::runtime_error(*path + " açılamadı");
      std::stringstream text;
      text << in.rdbuf();
      const std::string t = util::Trim(text.str());
      int64_t v = 0;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      if (!t.empty() && ec == std::errc() && p == t.data() + t.size()) stored = v;
    }
  } catch (const std::exception& e) {
    engine::Log::Warning("[RoamingShips] tur kaydı okunamadı: {}", e.what());
  }
  // Without a record the current slot counts as served, so the first round waits for the next slot
  // unless the start round below is wanted.
  if (!stored) {
    stored = CurrentSlot();
    WriteSlot(*stored);
  }
  lastSlot = *stored;
  if (spawnOnServerStart && eventActive && !shipPrefab.empty()) {
    // One slot back makes the current slot look unserved, whatever the file said, so a server
    // start brings a round even in a slot already served. The file is left alone here; Update
    // writes it once the round has run.
    lastSlot = CurrentSlot() - 1;
    nextCheck = world().time().unscaledTime + restartRoundDelaySeconds;
  }
}

void RoamingShipEventManager::Update() {
  if (!isServer() || !eventActive || shipPrefab.empty()) return;
  const double now = world().time().unscaledTime;
  if (now < nextCheck) return;
  nextCheck = now + 1.0;
  const int64_t slot = CurrentSlot();
  // Inside the restart window lastSlot is not advanced, so the slot stays due and its round comes
  // when the window ends. Several missed slots give a single round: with lastSlot 100 and current
  // slot 103, one round runs and lastSlot becomes 103.
  if (slot <= lastSlot || InRestartWindow(world().utc().Now())) return;
  ServerStartRound("schedule");
  // The slot counts as served even if no ship could be placed; the next try comes with the next
  // slot.
  lastSlot = slot;
  WriteSlot(slot);
}

void RoamingShipEventManager::ServerSetActive(bool on) {
  if (!RequireServer(*this, "RoamingShipEventManager", "ServerSetActive")) return;
  if (on) {
    eventActive = true;
    // Makes the current slot due again, and the zero below lets the next Update check at once.
    // This also happens when the event was already on, so a repeated call brings a fresh round;
    // the restart window can still delay it.
    lastSlot = CurrentSlot() - 1;
    nextCheck = 0;
    return;
  }
  eventActive = false;
  RemoveLiveShips();
}

const std::vector<engine::Handle<NpcIdentityOnline>>& RoamingShipEventManager::LiveShips() {
  // Drops ships that no longer exist or have no hit points left. Afterwards each handle in the
  // list resolves, which is why callers in this class use Get() on the result without a null
  // check.
  std::erase_if(live, [](const auto& h) {
    auto* npc = h.Get();
    return !npc || npc->currentHp < 1;
  });
  return live;
}

void RoamingShipEventManager::RemoveLiveShips() {
  auto& server = net::NetworkServer::For(world());
  for (const auto& h : live) {
    auto* npc = h.Get();
    if (!npc) continue;
    // Has to come before Destroy, while the ship and the damage shares it pays out still exist.
    npc->ServerPayPartialSharedRewardsBeforeDespawn();
    server.Destroy(&npc->gameObject());
  }
  live.clear();
}

std::vector<std::pair<int, int>> RoamingShipEventManager::ServerStartRound(std::string_view reason) {
  if (!RequireServer(*this, "RoamingShipEventManager", "ServerStartRound")) return {};
  if (shipPrefab.empty()) return {};
  // When survivors are kept instead, they stay in the live list and the round adds up to shipCount
  // ships to them.
  if (relocateSurvivors) RemoveLiveShips();

  std::vector<std::pair<int, int>> candidates;
  if (specificMaps.empty()) {
    for (int n = mapNumberFrom; n <= mapNumberTo; ++n)
      for (int l = mapLayerFrom; l <= mapLayerTo; ++l) candidates.emplace_back(n, l);
  } else {
    candidates = ParseSpecificMaps(specificMaps, [this](const std::string& entry) {
      engine::Log::Warning("[RoamingShip:{}] Geçersiz harita girişi: '{}' (beklenen: 7/1)", saveKey, entry);
    });
  }
  // A map that still holds a living ship of this manager is no candidate. The ship's present map
  // counts, not the one it was spawned on.
  for (const auto& h : LiveShips())
    if (auto* loc = h.Get()->GetComponent<MapLocationOnline>())
      std::erase(candidates, std::pair<int, int>{loc->mapNumber, loc->mapLayer});

  std::vector<std::pair<int, int>> spawned;
  // Each turn takes its map off the list, so no map is drawn twice in a round. A failed spawn uses
  // up its turn too, so a round can bring fewer ships than shipCount, as can a short candidate
  // list.
  for (int turn = 0; turn < shipCount && !candidates.empty(); ++turn) {
    const int pick = world().random().Range(0, static_cast<int>(candidates.size()));
    const auto map = candidates[static_cast<size_t>(pick)];
    candidates.erase(candidates.begin() + pick);
    if (auto* npc = SpawnOn(map.first, map.second)) {
      live.emplace_back(npc);
      spawned.push_back(map);
    }
  }
  std::string labels;
  for (const auto& [n, l] : spawned) labels += (labels.empty() ? "" : ", ") + Label(n, l);
  engine::Log::Info("[RoamingShips:{}] {} gemi çıktı ({}): {}", saveKey, spawned.size(), reason, labels);

  if (announce) {
    std::vector<std::string> shown;
    // Built from the living ships rather than from this round's spawns, so kept survivors are
    // announced as well. Two ships on one map give one label.
    for (const auto& h : LiveShips())
      if (auto* loc = h.Get()->GetComponent<MapLocationOnline>()) {
        std::string label = Label(loc->mapNumber, loc->mapLayer);
        if (std::find(shown.begin(), shown.end(), label) == shown.end()) shown.push_back(std::move(label));
      }
    // Sorted as text, not by number: "10/1" comes before "2/1".
    std::sort(shown.begin(), shown.end());
    if (!shown.empty()) {
      std::string list;
      for (const auto& s : shown) list += (list.empty() ? "" : ", ") + s;
      RpcAnnounce(ShipName(), list);
    }
  }
  return spawned;
}

NpcIdentityOnline* RoamingShipEventManager::SpawnOn(int mapNumber, int mapLayer) {
  const MapBox box = MapBoundsOr(mapNumber, mapLayer, MapBox{{0, 0, 0}, {50, 50, 0}});
  const engine::Vec3 at = RandomWaterPoint(
      box, {SpawnPadding, SpawnTries, false, WorldBlocker::GetNearestWater(box.center.xy())}, world().random());
  engine::GameObject* g = world().Instantiate(shipPrefab);
  if (!g) return nullptr;
  // A template id the object already carries is kept; an empty one is filled in before the object
  // is spawned on the network.
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(shipPrefab);
  g->transform().SetPosition({at.x, at.y, 0});
  if (auto* mover = g->GetComponent<ShipMovement>()) mover->acceptPlayerInput = false;
  auto* loc = g->GetComponent<MapLocationOnline>();
  if (loc) {
    // The plain fields are set before Spawn so that the ship already has its map when it goes onto
    // the network; ServerSetMap follows once it is there.
    loc->mapNumber = mapNumber;
    loc->mapLayer = mapLayer;
  }
  net::NetworkServer::For(world()).Spawn(g);
  if (loc) loc->ServerSetMap(mapNumber, mapLayer);
  return g->GetComponent<NpcIdentityOnline>();
}

void RoamingShipEventManager::RpcAnnounceBody(std::string shipName, std::string mapList) {
  // A server without a local client has nobody to show the notice to; a host is both and shows it.
  if (isServer() && !isClient()) return;
  ViewEvent<RoamingShipsSpotted>::Raise(world(), {std::move(shipName), std::move(mapList)});
}

}  // namespace tdw
