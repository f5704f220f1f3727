// The island registry's tables, files and per-frame loop: lookups over the tier lists, the
// slot table with its default layout, the owners and slot files (written whole through the
// atomic writer, read with a fall-back to ".bak"), the rescale of stored hit points and the
// timers of the repair tick, the build check and the delayed slot save.
#include "game/guild/IslandManager.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerGuard.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/IslandRuntime.h"
#include "game/guild/IslandTowerIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {
constexpr const char* kClass = "IslandManager";
}

// The Turkish fallback is used in three cases: the world has no localization manager, the
// looked-up text is blank, or it equals the key itself. Players therefore see a readable text
// instead of a raw key.
std::string IslandManager::L(std::string_view key, std::string_view turkishFallback) {
  auto* m = LocalizationManager::Instance();
  if (!m) return std::string(turkishFallback);
  std::string text = m->Get(key, "");
  if (util::IsNullOrWhiteSpace(text) || text == key) return std::string(turkishFallback);
  return text;
}

bool IslandManager::Running() const { return net::NetworkServer::Active(); }
// The operation name is handed on so that a refusal names the call that was tried. Each caller
// stops when this returns false.
bool IslandManager::Server(std::string_view op) const { return RequireServer(Running(), kClass, op); }

// Definitions given with the scene win: the folder is read only when the list is empty. Loading
// comes before the template registration because it also fills the tier looks.
void IslandManager::Awake() {
  world().SetSingleton<IslandManager>(this);
  if (towerDataDefinitions.empty()) LoadTowerDefinitions();
  RegisterTowerTemplates();
}

void IslandManager::LoadTowerDefinitions() {
  for (const std::string& path : engine::Resources::ListFolder(world(), TowerFolder, ".json")) {
    // Parsing runs with exceptions off, so an unreadable file (taken as empty text) and malformed
    // JSON both give a value that is no object. The file is then skipped with a warning and the
    // other tiers still load.
    auto doc = nlohmann::json::parse(engine::Resources::LoadText(world(), path).value_or(""), nullptr, false);
    if (!doc.is_object()) {
      engine::Log::Warning("[IslandManager] {}: okunamadı", path);
      continue;
    }
    IslandTowerDefinition d;
    d.towerTier = doc.value("towerTier", 0);
    d.towerName = doc.value("towerName", "");
    d.towerIcon = doc.value("towerIcon", "");
    d.previewImage = doc.value("previewImage", "");
    d.maxHp = doc.value("maxHp", 0);
    d.damage = doc.value("damage", 0);
    d.reloadTime = doc.value("reloadTime", 0.0f);
    d.goldCost = doc.value("goldCost", int64_t{0});
    d.pearlCost = doc.value("pearlCost", int64_t{0});
    d.buildMinutes = doc.value("buildMinutes", 0);
    // The tier's look: its tower templates for unowned and owned islands.
    if (auto look = doc.find("look"); look != doc.end() && look->is_object()) {
      IslandDefinition def;
      def.towerTier = d.towerTier;
      def.towerName = look->value("towerName", def.towerName);
      def.towerIcon = d.towerIcon;
      // Neutral and owned templates go to separate name lists, while the pictures of both end up
      // in the one looks list, neutral first.
      for (const auto& [key, list] : {std::pair{"neutral", &def.neutralTowerTemplates}, std::pair{"owned", &def.ownedTowerTemplates}}) {
        auto arr = look->find(key);
        if (arr == look->end() || !arr->is_array()) continue;
        for (const auto& t : *arr) {
          if (!t.is_object()) continue;
          IslandTowerLook l{t.value("template", ""), t.value("sprite", ""), t.value("wreck", "")};
          // The name is copied before the next line moves the whole look away; swapping the two
          // lines would store a moved-from name.
          list->push_back(l.templateName);
          def.looks.push_back(std::move(l));
        }
      }
      towerDefinitions.push_back(std::move(def));
    }
    towerDataDefinitions.push_back(std::move(d));
  }
  // The registry runs on without definitions: tier lookups give null, ResetIslandSlotData falls
  // back to a fixed hit point value and the loaded hit points are not rescaled.
  if (towerDataDefinitions.empty())
    engine::Log::Warning(
        "[IslandManager] Kule seviye tanımı bulunamadı: sahne nesnesinde verilmeli ya da \"{}\" kaynak klasörüne "
        "konmalı.",
        TowerFolder);
}

// The order matters. Owners bring the tower tiers that a default slot layout is built from, the
// repair resume walks the slot table just loaded, and spawning starts last, when the tables are
// filled.
void IslandManager::Start() {
  if (!Running()) return;
  EnsureDir();
  ServerLoadOwners();
  ServerLoadSlotData();
  ServerResumeRepairsAfterLoad();
  StartRoutine(SpawnAllIslandRuntimes());
}

void IslandManager::Update() {
  if (!Running()) return;
  ProcessAttackWarnings();
  const float dt = world().time().unscaledDeltaTime;
  // The timers restart from zero instead of keeping the remainder, so a long frame causes one tick
  // and not several: after a frame of 3.5 s the repair tick runs once.
  repairCheckTimer += dt;
  if (repairCheckTimer >= 1.0f) {
    repairCheckTimer = 0;
    ServerTickRepairs();
  }
  buildCheckTimer += dt;
  if (buildCheckTimer >= BuildCheckInterval) {
    buildCheckTimer = 0;
    ServerCheckBuildCompletions();
  }
  // The save timer advances only while a change is pending. Further hits before it runs out share
  // the same write, so steady combat costs one write of the slot file per interval.
  if (hpSaveDirty) {
    hpSaveTimer += dt;
    if (hpSaveTimer >= HpSaveInterval) {
      hpSaveTimer = 0;
      hpSaveDirty = false;
      ServerSaveSlotData();
    }
  }
}

// Does nothing when no hit point change is pending. Clearing the flag and the timer here keeps
// Update from writing the same change again a moment later.
void IslandManager::ServerForceSaveNow() {
  if (!Server("ServerForceSaveNow") || !hpSaveDirty) return;
  hpSaveDirty = false;
  hpSaveTimer = 0;
  ServerSaveSlotData();
}

// ---- lookups ----

namespace {
// An entry with the asked tier wins, the first one if several have it; only then is the number
// taken as a position in the list. With tiers 1, 2, 3, asking for 2 gives tier 2, asking for 0
// gives the first entry (tier 1), and 4 gives null. The pointer leads into the vector, so it must
// not be kept across a change of the list.
template <class D>
const D* ByTier(const std::vector<D>& list, int tier) {
  for (const D& d : list)
    if (d.towerTier == tier) return &d;
  if (tier >= 0 && tier < static_cast<int>(list.size())) return &list[static_cast<size_t>(tier)];
  return nullptr;
}
}  // namespace

const IslandTowerDefinition* IslandManager::GetTowerDataDefinition(int tier) const {
  return ByTier(towerDataDefinitions, tier);
}
const IslandDefinition* IslandManager::GetTowerDefinition(int tier) const { return ByTier(towerDefinitions, tier); }

// Gives -1 when no tier is defined, which differs from a highest tier of 0.
int32_t IslandManager::GetMaxTowerTier() const {
  int32_t best = -1;
  for (const auto& d : towerDataDefinitions) best = std::max(best, d.towerTier);
  return best;
}

// An island with no stored tier gets the default as it stands; a stored negative tier is raised to
// 0.
int32_t IslandManager::GetIslandTowerTier(int islandId) const {
  auto it = islandTowerTiers.find(islandId);
  return it == islandTowerTiers.end() ? defaultTowerTier : std::max(it->second, 0);
}

IslandRuntime* IslandManager::FindIslandRuntime(int islandId) const {
  // Kept by id; the scene is searched again only when an island is not where it was, at most
  // once a frame (every tower hit asks).
  if (auto it = runtimes_.find(islandId); it != runtimes_.end())
    if (IslandRuntime* r = it->second.Get(); r && r->islandId == islandId) return r;
  const auto frame = static_cast<int64_t>(world().time().frameCount);
  // A second miss within the same frame answers null without a search, so an island object that
  // appears after this frame's search is found from the next frame on.
  if (frame == runtimesScannedFrame_) return nullptr;
  runtimesScannedFrame_ = frame;
  // The whole table is rebuilt, not just the missing id, which also drops islands that are gone or
  // have changed their id. If two objects share an id, the first one found is kept.
  runtimes_.clear();
  for (IslandRuntime* r : world().FindObjectsOfType<IslandRuntime>(true))
    if (!runtimes_.contains(r->islandId)) runtimes_[r->islandId] = r;
  auto it = runtimes_.find(islandId);
  return it == runtimes_.end() ? nullptr : it->second.Get();
}

IslandTowerIdentity* IslandManager::FindSpawnedTower(int islandId, int slotIndex) const {
  auto it = spawnedTowers.find(islandId);
  if (it == spawnedTowers.end()) return nullptr;
  // Handles whose tower no longer exists give null and are passed over, so the list may hold stale
  // entries without harm to this lookup.
  for (const auto& h : it->second)
    if (IslandTowerIdentity* t = h.Get(); t && t->towerSlotIndex == slotIndex) return t;
  return nullptr;
}

bool IslandManager::IsDefaultActiveSlot(int slotIndex) const {
  return std::find(activeTowerSlots.begin(), activeTowerSlots.end(), slotIndex) != activeTowerSlots.end();
}

// ---- slot table ----

void IslandManager::ResetIslandSlotData(int islandId) {
  // Replaces whatever the island had with a fresh list in slot order. The default active slots get
  // a tower of the island's tier at full hit points; the others keep the default values of
  // IslandSlotData.
  const int tier = GetIslandTowerTier(islandId);
  const IslandTowerDefinition* def = GetTowerDataDefinition(tier);
  std::vector<IslandSlotData> list;
  for (int i = 1; i <= IslandRules::SlotsPerIsland; ++i) {
    IslandSlotData s;
    s.slotIndex = i;
    if (IsDefaultActiveSlot(i)) {
      s.towerTier = tier;
      // The fallback is above zero for a reason: a slot with a tier but no hit points counts as
      // destroyed in GetIslandSlotData and would be cleared there.
      s.currentHp = def ? def->maxHp : 5000;
    }
    list.push_back(s);
  }
  islandSlotData[islandId] = std::move(list);
}

// An island without a list gets the default layout, but a partial list is only filled up with
// blank slots. If slots 1 and 3 are stored, 2 and 4 to 12 are added empty, even those that are
// active by default, and the list is sorted again.
void IslandManager::EnsureIslandSlotData(int islandId) {
  auto it = islandSlotData.find(islandId);
  if (it == islandSlotData.end() || it->second.empty()) return ResetIslandSlotData(islandId);
  auto& list = it->second;
  // Every hit asks: a complete list in order is left alone without a search or a sort.
  bool complete = list.size() >= IslandRules::SlotsPerIsland;
  // Only the first twelve places are compared with 1 to 12, so extra slots behind them do not
  // force the slow path.
  for (size_t i = 0; complete && i < IslandRules::SlotsPerIsland; ++i) complete = list[i].slotIndex == static_cast<int>(i) + 1;
  if (complete) return;
  bool added = false;
  for (int i = 1; i <= IslandRules::SlotsPerIsland; ++i)
    if (std::none_of(list.begin(), list.end(), [i](const IslandSlotData& s) { return s.slotIndex == i; })) {
      list.push_back(IslandSlotData{.slotIndex = i});
      added = true;
    }
  if (added)
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.slotIndex < b.slotIndex; });
}

// This is more than a read: it can create slots, clear a destroyed one and save the file. The
// returned pointer leads into the island's list and is invalid once that list grows or is reset.
IslandSlotData* IslandManager::GetIslandSlotData(int islandId, int slotIndex) {
  EnsureIslandSlotData(islandId);
  auto& list = islandSlotData[islandId];
  for (auto& s : list) {
    if (s.slotIndex != slotIndex) continue;
    // A tower with no hit points left is removed from the table, unless it is under construction
    // or its spawned object still has hit points. In that last case the table merely lags behind
    // the object.
    if (s.towerTier >= 0 && s.currentHp < 1 && !s.isBuilding) {
      IslandTowerIdentity* t = FindSpawnedTower(islandId, slotIndex);
      if (!t || t->currentHp < 1) ServerClearSlot(islandId, &s);
    }
    return &s;
  }
  // Slots 1 to 12 exist by now, so only an index outside that range gets here, and it is added as
  // a new entry. Requests from clients must therefore pass IsValidSlotRequest first.
  list.push_back(IslandSlotData{.slotIndex = slotIndex});
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.slotIndex < b.slotIndex; });
  // Adding and sorting move the entries, so the slot is looked up again instead of using an
  // earlier reference.
  for (auto& s : list)
    if (s.slotIndex == slotIndex) return &s;
  return nullptr;
}

void IslandManager::ServerClearSlot(int islandId, IslandSlotData* slot) {
  if (!Running() || !slot) return;
  slot->isBuilding = false;
  slot->isRepairing = false;
  slot->towerTier = -1;
  slot->currentHp = 0;
  slot->buildFinishTime = 0;
  // Without this, a repair time would stay scheduled for a slot that no longer has a tower.
  repairNextTick.erase(IslandRules::SlotKey(islandId, slot->slotIndex));
  // The mirror receives a copy, so it is updated only after all fields have their final values.
  UpdateMirror(islandId, *slot);
  ServerSaveSlotData();
}

void IslandManager::ServerUpdateRuntimeSlotData(IslandRuntime* island, const IslandSlotData& slot) {
  // An island whose object is not in the scene has no mirror; the change then lives in the slot
  // table alone.
  if (!island) return;
  for (auto& m : island->slotData)
    if (m.slotIndex == slot.slotIndex) {
      m = slot;
      return;
    }
  island->slotData.push_back(slot);
}

void IslandManager::UpdateMirror(int islandId, const IslandSlotData& slot) {
  ServerUpdateRuntimeSlotData(FindIslandRuntime(islandId), slot);
}

// ---- files ----

std::string IslandManager::FolderPath() const { return (world().persistentDataPath() / FolderName).string(); }

void IslandManager::EnsureDir() const {
  if (!Server("EnsureDir")) return;
  // With an error code the call does not throw on a file system failure; the write that follows
  // reports the problem.
  std::error_code ec;
  std::filesystem::create_directories(FolderPath(), ec);
}

namespace {
// No value means that no readable file was found or that reading it failed. The loaders then go on
// with empty tables, as on a first start.
std::optional<std::string> ReadTable(const std::string& path) {
  auto from = AtomicFileUtility::ResolveReadPath(path);
  return from ? engine::ReadFileText(*from) : std::nullopt;
}
}  // namespace

void IslandManager::ServerLoadOwners() {
  if (!Server("ServerLoadOwners")) return;
  // The four tables are keyed by the same island id and are emptied together, so no tag, tier or
  // time of an earlier load outlives its owner.
  islandOwners.clear();
  islandOwnerTags.clear();
  islandTowerTiers.clear();
  islandCaptureTimestamps.clear();
  try {
    const auto text = ReadTable(FolderPath() + "/" + OwnersFile);
    if (!text) return;
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
      if (util::IsNullOrWhiteSpace(line)) continue;
      const auto o = IslandRules::ReadOwnerLine(line, defaultTowerTier);
      // A line that cannot be read costs only that island; the rest of the file still loads. If an
      // island appears twice, the later line wins.
      if (!o) continue;
      islandOwners[o->islandId] = o->ownerGuildId;
      islandOwnerTags[o->islandId] = o->tag;
      islandTowerTiers[o->islandId] = o->towerTier;
      islandCaptureTimestamps[o->islandId] = o->captureTime;
    }
  } catch (const std::exception& e) {
    engine::Log::Error("[IslandManager] Load hata: {}", e.what());
  }
}

void IslandManager::ServerSaveOwners() {
  if (!Server("ServerSaveOwners")) return;
  std::string text;
  // The owner table decides which islands get a line. A tier stored for an island without an owner
  // entry is not written and reads as the default after a restart.
  for (const auto& [id, owner] : islandOwners) {
    auto tag = islandOwnerTags.find(id);
    auto time = islandCaptureTimestamps.find(id);
    text += IslandRules::WriteOwnerLine({id, owner, GetIslandTowerTier(id), tag == islandOwnerTags.end() ? "" : tag->second,
                                         time == islandCaptureTimestamps.end() ? 0 : time->second});
  }
  try {
    EnsureDir();
    AtomicFileUtility::WriteAtomic(FolderPath() + "/" + OwnersFile, text);
  } catch (const std::exception& e) {
    engine::Log::Error("[IslandManager] Save hata: {}", e.what());
  }
}

void IslandManager::ServerLoadSlotData() {
  if (!Server("ServerLoadSlotData")) return;
  islandSlotData.clear();
  std::map<int64_t, int64_t> savedMax;
  try {
    const auto text = ReadTable(FolderPath() + "/" + SlotsFile);
    if (text) {
      std::istringstream in(*text);
      for (std::string line; std::getline(in, line);) {
        if (util::IsNullOrWhiteSpace(line)) continue;
        const auto s = IslandRules::ReadSlotLine(line);
        if (!s) continue;
        islandSlotData[s->islandId].push_back(s->slot);
        // Remembers the maximum each tower had when the file was written. Lines without a positive
        // value, which WriteSlotFile also produces for tiers without a definition, use the legacy
        // maximum of their tier.
        savedMax[IslandRules::SlotKey(s->islandId, s->slot.slotIndex)] =
            s->savedMaxHp > 0 ? s->savedMaxHp : IslandRules::LegacyTowerMaxHp(s->slot.towerTier);
      }
    }
  } catch (const std::exception& e) {
    engine::Log::Error("[IslandManager] Slot load hata: {}", e.what());
  }
  // Lines may come in any order; sorting them here lets EnsureIslandSlotData take its quick path
  // for complete islands.
  for (auto& [id, list] : islandSlotData)
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.slotIndex < b.slotIndex; });
  // Saving at once stores the new hit points together with the maximum they now refer to, so the
  // next load finds both equal and leaves them alone.
  if (ServerRescaleTowerHpToDefinitions(savedMax)) ServerSaveSlotData();
}

bool IslandManager::ServerRescaleTowerHpToDefinitions(const std::map<int64_t, int64_t>& savedMaxHp) {
  if (!Server("ServerRescaleTowerHpToDefinitions")) return false;
  int changed = 0;
  for (auto& [id, list] : islandSlotData)
    for (auto& s : list) {
      // Empty slots and those without hit points have nothing to scale, and a tower must not gain
      // hit points here that it did not have.
      if (s.towerTier < 0 || s.currentHp < 1) continue;
      const IslandTowerDefinition* def = GetTowerDataDefinition(s.towerTier);
      auto saved = savedMaxHp.find(IslandRules::SlotKey(id, s.slotIndex));
      // Skipped are tiers without a usable definition, slots without a known old maximum, and the
      // normal case of an unchanged one. A slot saved with 8000 is rescaled when the tier now has
      // 10000; one saved with 10000 is not.
      if (!def || def->maxHp < 1 || saved == savedMaxHp.end() || saved->second <= 0 || saved->second == def->maxHp)
        continue;
      s.currentHp = IslandRules::RescaledHp(s.currentHp, saved->second, def->maxHp);
      ++changed;
    }
  if (changed > 0)
    engine::Log::Info("[IslandManager] Kule canı tanımları değişmiş — {} kulenin canı yeni maksimuma oranlandı.", changed);
  return changed > 0;
}

void IslandManager::ServerSaveSlotData() {
  if (Server("ServerSaveSlotData")) WriteSlotFile();
}

void IslandManager::OnApplicationQuit() {
  if (!hpSaveDirty) return;
  hpSaveDirty = false;
  hpSaveTimer = 0;
  WriteSlotFile();
}

// Has no server check of its own: ServerSaveSlotData adds it, while the quit calls this directly
// because the network may already be down.
void IslandManager::WriteSlotFile() {
  std::string text;
  for (const auto& [id, list] : islandSlotData)
    for (const auto& s : list) {
      // Each line carries the tier's present maximum, which the next load compares with the
      // definitions. Empty slots and undefined tiers write 0.
      const IslandTowerDefinition* def = s.towerTier >= 0 ? GetTowerDataDefinition(s.towerTier) : nullptr;
      text += IslandRules::WriteSlotLine(id, s, def ? def->maxHp : 0);
    }
  try {
    std::error_code ec;
    std::filesystem::create_directories(FolderPath(), ec);
    AtomicFileUtility::WriteAtomic(FolderPath() + "/" + SlotsFile, text);
  } catch (const std::exception& e) {
    // The failure is logged and counted but not passed on, so callers carry on with the tables in
    // memory unchanged.
    ++slotSaveFailures;
    engine::Log::Error("[IslandManager] Slot save hata: {}", e.what());
  }
}

void IslandManager::ServerResumeRepairsAfterLoad() {
  if (!Server("ServerResumeRepairsAfterLoad")) return;
  // The tick times are kept in memory only, so each tower still marked as repairing starts a full
  // interval from now: loaded at 12 s with an interval of 60 s, its next tick is due at 72 s. Time
  // spent offline is not made up.
  const double now = NetworkTimeNow();
  for (const auto& [id, list] : islandSlotData)
    for (const auto& s : list)
      if (s.isRepairing) repairNextTick[IslandRules::SlotKey(id, s.slotIndex)] = now + repairTickSeconds;
}

}  // namespace tdw
