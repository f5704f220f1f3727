/*
 * Derives the whole raid from one stored start time: the stage is computed from the hours passed,
 * and it decides the ship and the open quests. On the server, Update calls ServerTick about once a
 * second, which ends a finished raid, refills wrecks and starts a round when the hour slot or the
 * stage has changed. Switching on, switching off and ending save the state, and OnStartServer
 * reads it back. Clients learn of the raid through the synchronised fields and two announcement
 * calls.
 */
#include "game/events/InvadersRaidEventManager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/InstalledTable.h"
#include "game/data/LocalizationManager.h"
#include "game/data/TableReader.h"
#include "game/events/EventSceneObject.h"
#include "game/events/EventSchedule.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/level/QuestDefinition.h"
#include "game/login_bonus/GameDayRestartTime.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr const char* kClass = "InvadersRaidEventManager";
// A tick is 100 nanoseconds, so 3,600 seconds of 10,000,000 ticks make this number.
constexpr int64_t kTicksPerHour = 36'000'000'000LL;

std::string JoinLabels(const std::vector<std::string>& labels) {
  std::string out;
  for (const auto& l : labels) out += (out.empty() ? "" : ", ") + l;
  return out;
}

}  // namespace

InvadersRaidEventManager* InvadersRaidEventManager::EnsureSceneObject(engine::World& world) {
  // Both sides read the tuning: the quest, calendar and staff panels name the stage ships.
  return EnsureEventSceneObject<InvadersRaidEventManager>(world, kObjectName, kTuningFile, "[Invaders]",
                                                          "baskın şablonsuz kalır.");
}

// Members are assigned as they are read, so a false result can still leave some new values in
// place. Only a text without a usable root leaves all the tuning untouched.
bool InvadersRaidEventManager::ApplyTuning(std::string_view text) {
  TableErrors errors;
  TableReader reader(kTuningFile, errors);
  if (auto root = reader.Root(std::string(text))) {
    TableReader::Record r(reader, *root, "invaders");
    const auto known = [&](const std::string& member, const std::string& id) {
      CheckEventTemplate(reader, world(), r.label() + "." + member, id);
    };
    stageShipPrefabs = r.TextList("stageShipPrefabs");
    for (const auto& id : stageShipPrefabs) known("stageShipPrefabs", id);
    stageHours = r.Int("stageHours", stageHours, 0);
    shipCount = r.Int("shipCount", shipCount, 0);
    intervalHours = r.Int("intervalHours", intervalHours, 0);
    mapNumberFrom = r.Int("mapNumberFrom", mapNumberFrom, 0);
    mapNumberTo = r.Int("mapNumberTo", mapNumberTo, 0);
    mapLayerFrom = r.Int("mapLayerFrom", mapLayerFrom, 0);
    mapLayerTo = r.Int("mapLayerTo", mapLayerTo, 0);
    skipMinutesBeforeDailyRestart = r.Int("skipMinutesBeforeDailyRestart", skipMinutesBeforeDailyRestart, 0);
    restartRoundDelaySeconds = r.Int("restartRoundDelaySeconds", restartRoundDelaySeconds, 0);
    announce = r.Bool("announce", announce);
    wreckPrefab = r.Text("wreckPrefab", false);
    known("wreckPrefab", wreckPrefab);
    wrecksPerMap = r.Int("wrecksPerMap", wrecksPerMap, 0);
    wreckRespawnSeconds = r.Float("wreckRespawnSeconds", wreckRespawnSeconds, 0);
    // A member newly read above has to be added to this list as well.
    r.OnlyMembers({"stageShipPrefabs", "stageHours", "shipCount", "intervalHours", "mapNumberFrom", "mapNumberTo",
                   "mapLayerFrom", "mapLayerTo", "skipMinutesBeforeDailyRestart", "restartRoundDelaySeconds",
                   "announce", "wreckPrefab", "wrecksPerMap", "wreckRespawnSeconds"});
  }
  for (const auto& e : errors) engine::Log::Error("[Invaders] {}", e);
  return errors.empty();
}

void InvadersRaidEventManager::Awake() { world().SetSingleton<InvadersRaidEventManager>(this); }
void InvadersRaidEventManager::OnDestroy() { world().ClearSingleton<InvadersRaidEventManager>(this); }

// ---- queries ----

bool InvadersRaidEventManager::IsRaidQuestOpen(const QuestDefinition& quest) {
  if (!util::EqualsOrdinalIgnoreCase(quest.raidEvent, RaidQuestKey)) return false;
  auto* m = Instance();
  // Both values are synchronised, so client and server judge alike. When the stage moves from 1 to
  // 2, quests of stage 1 close and those of stage 2 open.
  return m && m->eventActive.Value() && quest.raidStage == m->currentStage.Value();
}

std::string InvadersRaidEventManager::RaidRunKey() {
  auto* m = Instance();
  return m && m->eventActive.Value() ? std::to_string(m->runId.Value()) : std::string();
}

// Gives "?" for a stage outside the list or without a ship. If the ship table is not installed or
// lacks the entry, the template id itself serves as the name.
std::string InvadersRaidEventManager::StageShipName(int stage) const {
  if (stage < 0 || static_cast<size_t>(stage) >= stageShipPrefabs.size()) return "?";
  const std::string& prefab = stageShipPrefabs[static_cast<size_t>(stage)];
  if (prefab.empty()) return "?";
  const auto* kinds = InstalledTable<NpcShipKinds>::Current();
  if (const auto* kind = kinds ? kinds->Find(prefab) : nullptr) return kind->name;
  return prefab;
}

const std::vector<engine::Handle<NpcIdentityOnline>>& InvadersRaidEventManager::LiveShips() {
  // Drops ships that are gone or have less than 1 hit point before handing out the list, so right
  // after the call every handle resolves to a living ship.
  std::erase_if(live, [](const auto& h) {
    auto* npc = h.Get();
    return !npc || npc->Destroyed() || npc->currentHp < 1;
  });
  return live;
}

int InvadersRaidEventManager::StageAt(util::SysTime utc) const {
  // A start of 0 means no raid has ever been switched on.
  if (startTicksUtc < 1) return -1;
  const int64_t now = util::ToTicks(utc);
  if (now < startTicksUtc) return 0;
  // Whole hours are counted first, then divided into stages: with 24-hour stages, 50 hours after
  // the start give 50 / 24 = 2, the third stage.
  const int64_t hours = (now - startTicksUtc) / kTicksPerHour;
  // The tuning admits 0 for stageHours; the lower bound of 1 prevents a division by zero.
  return static_cast<int>(hours / std::max(1, stageHours));
}

bool InvadersRaidEventManager::CloseToDailyRestart(util::SysTime utc) const {
  auto* restart = world().GetSingleton<GameDayRestartTime>();
  if (!restart) return false;
  return InDailyRestartWindow(utc, {restart->RestartHourUtc(), restart->RestartMinuteUtc(),
                                    skipMinutesBeforeDailyRestart, restartRoundDelaySeconds});
}

std::string InvadersRaidEventManager::StateText() const {
  // A running raid that started at tick 600 is written as "1;600"; ApplyStateText takes the parts
  // in the same order.
  return std::string(eventActive.Value() ? "1" : "0") + ";" + std::to_string(startTicksUtc);
}

bool InvadersRaidEventManager::ApplyStateText(std::string_view text) {
  const auto parts = util::Split(util::Trim(text), ';');
  // Both checks come before the first assignment, so a refused text changes nothing. Parts after
  // the second are ignored.
  if (parts.size() < 2) return false;
  const auto ticks = util::ParseLong(util::Trim(parts[1]));
  if (!ticks) return false;
  // Anything other than exactly "1" counts as switched off.
  eventActive = parts[0] == "1";
  startTicksUtc = *ticks;
  // StageAt gives -1 when there is no start; the synchronised stage stays at 0 then.
  currentStage = std::max(0, StageAt(world().utc().Now()));
  return true;
}

std::string InvadersRaidEventManager::StatePath() const {
  return (world().persistentDataPath() / SaveDir / StateFile).string();
}

std::string InvadersRaidEventManager::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

// ---- start, switch and end ----

void InvadersRaidEventManager::OnStartServer() {
  world().SetSingleton<InvadersRaidEventManager>(this);
  try {
    if (const auto path = AtomicFileUtility::ResolveReadPath(StatePath())) {
      const auto text = engine::ReadFileText(*path);
      if (!text) throw std::runtime_error(*path + " açılamadı");
      ApplyStateText(*text);
    }
  } catch (const std::exception& e) {
    // An unreadable state file does not stop the server: the raid keeps the values it had, which
    // are switched off by default.
    engine::Log::Warning("[Invaders] kayıt okunamadı: {}", e.what());
  }
  // Taking the id from the saved start gives the same run key after a restart, so the run stays
  // the same one for its quests.
  runId = startTicksUtc;
  if (eventActive) {
    // No real slot has this value, so the first tick that is allowed to will start a round and
    // bring back ships lost in the restart.
    lastSlot = std::numeric_limits<int64_t>::min();
    lastStage = -1;
    // Only a resumed raid waits these seconds; ServerSetActive sets 0, and its first check comes
    // with the next Update.
    nextCheck = world().time().unscaledTime + restartRoundDelaySeconds;
    SwitchSpawners(true);
  }
}

// Switching on always begins a new run at stage 0, even while a raid is running. Ships left from
// the earlier run go when the first new round starts.
void InvadersRaidEventManager::ServerSetActive(bool on) {
  if (!RequireServer(*this, kClass, "ServerSetActive")) return;
  if (!on) {
    eventActive = false;
    RemoveLiveShips();
    RemoveWrecks();
    SwitchSpawners(false);
    WriteState();
    engine::Log::Info("[Invaders] durduruldu");
    return;
  }
  const util::SysTime now = world().utc().Now();
  eventActive = true;
  startTicksUtc = util::ToTicks(now);
  runId = startTicksUtc;
  currentStage = 0;
  lastSlot = std::numeric_limits<int64_t>::min();
  lastStage = -1;
  nextCheck = 0;
  SwitchSpawners(true);
  // Written after the fields are set, because the text is built from their current values.
  WriteState();
  engine::Log::Info("[Invaders] başlatıldı {}", util::FormatUtc(now, "u"));
}

void InvadersRaidEventManager::WriteState() {
  try {
    std::filesystem::create_directories(world().persistentDataPath() / SaveDir);
    AtomicFileUtility::WriteAtomicAsync(StatePath(), StateText());
  } catch (const std::exception& e) {
    engine::Log::Warning("[Invaders] kayıt yazılamadı: {}", e.what());
  }
}

void InvadersRaidEventManager::SwitchSpawners(bool on) {
  GlitterSpawnerOnline::ServerSetSpawningForKey(world(), GlitterEventKey, on);
}

// Ends the raid like a switch-off, and also tells the players if announcing is on. The start time
// is kept, but the cleared switch stops the ticks and closes the quests.
void InvadersRaidEventManager::EndRaid() {
  eventActive = false;
  RemoveLiveShips();
  RemoveWrecks();
  SwitchSpawners(false);
  WriteState();
  if (announce) RpcAnnounceEnded();
  engine::Log::Info("[Invaders] tüm aşamalar bitti — etkinlik kapandı");
}

// ---- the tick ----

void InvadersRaidEventManager::Update() {
  if (!isServer() || !eventActive) return;
  const double now = world().time().unscaledTime;
  if (now < nextCheck) return;
  // The next check is counted from now, not from the missed time, so a long stall is followed by
  // one tick and not by a burst.
  nextCheck = now + 1.0;
  ServerTick();
}

void InvadersRaidEventManager::ServerTick() {
  const util::SysTime now = world().utc().Now();
  const int stage = StageAt(now);
  if (stage < 0) return;
  // With three stages of 24 hours, hour 72 gives stage 3, which is past the last index 2, and the
  // raid ends. An empty ship list ends it on the first tick.
  if (static_cast<size_t>(stage) >= stageShipPrefabs.size()) {
    EndRaid();
    return;
  }
  if (currentStage.Value() != stage) currentStage = stage;
  // Wrecks are tended before the round checks below, so they are also refilled between rounds and
  // during the pause around the daily restart. The default block of 8 by 2 maps with 10 wrecks
  // each aims at 160.
  if (!wreckPrefab.empty())
    wrecks.Tick(
        Block(), {wrecksPerMap, wreckRespawnSeconds, SpawnBudgetPerTick}, world().time().unscaledTime,
        [](const engine::Handle<MonsterIdentityOnline>& h) {
          // A wreck with less than 1 hit point no longer counts, even if its object still exists.
          const auto* w = h.Get();
          return w && !w->Destroyed() && w->currentHp >= 1;
        },
        [this](MapId map) -> std::optional<engine::Handle<MonsterIdentityOnline>> {
          if (auto* w = SpawnWreck(map)) return engine::Handle<MonsterIdentityOnline>(w);
          return std::nullopt;
        });
  const int64_t slot = EventSchedule::SlotIndexAt(now, 0, intervalHours);
  // Either change is enough. A raid switched on at 13:20 with hourly rounds places ships at once,
  // again at 14:00, and additionally at 13:20 the next day, when the stage changes.
  if (slot == lastSlot && stage == lastStage) return;
  // Held back, the round starts on the first tick after the pause while its slot is new.
  if (CloseToDailyRestart(now)) return;
  ServerStartRound(stage, "schedule");
  // The slot is used up whatever the round placed, so a round without ships is not repeated every
  // second.
  lastSlot = slot;
  lastStage = stage;
}

// ---- rounds ----

std::vector<MapId> InvadersRaidEventManager::ServerStartRound(int stage, std::string_view reason) {
  if (!RequireServer(*this, kClass, "ServerStartRound")) return {};
  const std::string prefab =
      stage >= 0 && static_cast<size_t>(stage) < stageShipPrefabs.size() ? stageShipPrefabs[static_cast<size_t>(stage)] : "";
  // The old ships go before the template is checked, so a stage without a ship also clears the
  // last round's.
  RemoveLiveShips();
  if (prefab.empty()) {
    engine::Log::Warning("[Invaders] aşama {} için gemi şablonu yok", stage);
    return {};
  }
  std::vector<MapId> candidates = Block().Maps();
  std::vector<MapId> placed;
  // Each drawn map leaves the candidates, so a map gets at most one ship. A failed spawn uses up
  // its attempt, and a shipCount of 20 on 16 maps stops after 16.
  for (int attempt = 0; attempt < shipCount && !candidates.empty(); ++attempt) {
    const int pick = world().random().Range(0, static_cast<int>(candidates.size()));
    const MapId map = candidates[static_cast<size_t>(pick)];
    candidates.erase(candidates.begin() + pick);
    if (auto* npc = SpawnStageShip(prefab, map)) {
      live.emplace_back(npc);
      placed.push_back(map);
    }
  }
  std::vector<std::string> labels;
  for (const MapId& m : placed) labels.push_back(m.Label());
  engine::Log::Info("[Invaders] aşama {} — {} {} çıktı ({}): {}", stage, placed.size(), StageShipName(stage), reason,
                    JoinLabels(labels));
  if (announce && !placed.empty()) {
    // The labels are sorted as text, so "10/1" would come before "2/1". The log line above keeps
    // the order of placement.
    std::sort(labels.begin(), labels.end());
    RpcAnnounce(StageShipName(stage), JoinLabels(labels));
  }
  return placed;
}

void InvadersRaidEventManager::RemoveLiveShips() {
  auto& server = net::NetworkServer::For(world());
  for (const auto& h : LiveShips()) {
    NpcIdentityOnline* npc = h.Get();
    // Payment has to come before Destroy, while the ship still exists, so players who fought a
    // ship that is being replaced are paid their part.
    npc->ServerPayPartialSharedRewardsBeforeDespawn();
    server.Destroy(&npc->gameObject());
  }
  live.clear();
}

void InvadersRaidEventManager::RemoveWrecks() {
  auto& server = net::NetworkServer::For(world());
  int removed = 0;
  wrecks.ForEach([&](const engine::Handle<MonsterIdentityOnline>& h) {
    auto* w = h.Get();
    // Wrecks that died since the last tick may still be listed; they are skipped and not counted
    // as removed.
    if (!w || w->Destroyed()) return;
    server.Destroy(&w->gameObject());
    ++removed;
  });
  // Forgetting the old entries lets a later run fill its maps from nothing.
  wrecks.Clear();
  if (removed > 0) engine::Log::Info("[Invaders] {} enkaz kaldırıldı", removed);
}

// Places and configures the ship before Spawn puts it on the network; its map is set after that.
// Returns null if the template can't be instantiated.
NpcIdentityOnline* InvadersRaidEventManager::SpawnStageShip(const std::string& prefab, MapId map) {
  const engine::Vec3 at = EventWaterPoint(map, ShipPad, world().random());
  engine::GameObject* g = world().Instantiate(prefab);
  if (!g) return nullptr;
  // The template's name is filled in only where the object has no id of its own.
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(prefab);
  g->transform().SetPosition(at);
  if (auto* mover = g->GetComponent<ShipMovement>()) {
    // Marks the hull as computer-steered, so that it takes no player input.
    mover->acceptPlayerInput = false;
    mover->isNpc = true;
  }
  net::NetworkServer::For(world()).Spawn(g);
  if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(map.number, map.layer);
  return g->GetComponent<NpcIdentityOnline>();
}

MonsterIdentityOnline* InvadersRaidEventManager::SpawnWreck(MapId map) {
  const engine::Vec3 at = EventWaterPoint(map, WreckPad, world().random());
  engine::GameObject* g = world().Instantiate(wreckPrefab);
  if (!g) return nullptr;
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(wreckPrefab);
  g->transform().SetPosition(at);
  auto* wreck = g->GetComponent<MonsterIdentityOnline>();
  // Set before Spawn, so the wreck already knows its template when it enters the network.
  if (wreck) wreck->sourcePrefab = wreckPrefab;
  net::NetworkServer::For(world()).Spawn(g);
  if (auto* loc = g->GetComponent<MapLocationOnline>()) loc->ServerSetMap(map.number, map.layer);
  return wreck;
}

// ---- the client ----

void InvadersRaidEventManager::RpcAnnounceBody(std::string shipName, std::string mapList) {
  // A server without a client of its own has nobody to show this to; a host is both and goes on.
  if (isServer() && !isClient()) return;
  ViewEvent<InvadersSpotted>::Raise(world(), {std::move(shipName), std::move(mapList)});
}

void InvadersRaidEventManager::RpcAnnounceEndedBody() {
  if (isServer() && !isClient()) return;
  ViewEvent<ShortNotice>::Raise(world(), {L("INVADERS_ENDED", "İstilacılar Baskını sona erdi!")});
}

}  // namespace tdw
