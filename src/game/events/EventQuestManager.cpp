/*
 * Chooses the day's event quests and makes the choice survive a restart. At server start the
 * stored pick is read back: if it was made for the current day key and still fits the pool, it is
 * applied again, otherwise the walk goes on from the stored index. A new pick goes into the
 * synchronised texts, which clients split into ids, and then into the state file. The pool and the
 * quest database must be in place before the server starts, because both decide what counts as a
 * valid pick.
 */
#include "game/events/EventQuestManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/level/QuestDatabase.h"
#include "game/level/QuestViewEvents.h"
#include "game/login_bonus/GameDayRestartTime.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

std::string EventQuestStateText(const EventQuestState& s) {
  return "Day=" + s.day + "\nIndex=" + std::to_string(s.index) + "\nQuestId=" + s.questIds + "\n";
}

EventQuestState ParseEventQuestState(std::string_view text) {
  EventQuestState s;
  for (std::string line : util::Split(text, '\n')) {
    // A file saved with "\r\n" would otherwise give a day ending in "\r", which never equals
    // today's key.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto parts = util::Split(line, '=');
    if (parts.size() != 2) continue;
    if (parts[0] == "Day") s.day = parts[1];
    else if (parts[0] == "QuestId") s.questIds = parts[1];
    else if (parts[0] == "Index") {
      try {
        size_t used = 0;
        const int v = std::stoi(util::Trim(parts[1]), &used);
        // Trailing characters count as a failed parse, so "3x" gives 0, not 3. A missing line
        // leaves -1 instead, which makes the next walk begin at entry 0.
        s.index = used == util::Trim(parts[1]).size() ? v : 0;
      } catch (const std::exception&) {
        s.index = 0;
      }
    }
  }
  return s;
}

// With restart hour 9, 08:59 on the 2nd becomes 23:59 on the 1st and still belongs to the 1st;
// 09:00 becomes 00:00 on the 2nd and opens the new day.
std::string EventQuestDayKey(util::SysTime utc, int restartHourUtc) {
  return util::FormatUtc(utc - std::chrono::hours(restartHourUtc), "yyyy-MM-dd");
}

// With pool a, b, c, last index 1 and capacity 2, the walk visits 2 and 0, picks c and a, and
// returns index 0, so the next day begins at b.
EventQuestPick PickEventQuests(const std::vector<std::string>& pool, int lastIndex, int capacity,
                               const std::function<bool(const std::string&)>& known,
                               const std::function<void(const std::string&)>& unknown) {
  EventQuestPick pick;
  pick.index = lastIndex;
  const int n = static_cast<int>(pool.size());
  capacity = std::max(1, capacity);
  for (int step = 0; step < n && static_cast<int>(pick.ids.size()) < capacity; ++step) {
    // The index moves before the entry is judged, so skipped entries are used up too. The modulo
    // also brings an index left from a longer pool back into range: 7 with three entries gives 8 %
    // 3 = 2.
    pick.index = pick.index < 0 ? 0 : (pick.index + 1) % n;
    const std::string& id = pool[static_cast<size_t>(pick.index)];
    if (id.empty() || std::find(pick.ids.begin(), pick.ids.end(), id) != pick.ids.end()) continue;
    if (known && !known(id)) {
      if (unknown) unknown(id);
      continue;
    }
    pick.ids.push_back(id);
  }
  return pick;
}

EventQuestManager* EventQuestManager::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<EventQuestManager>(true)) return existing;
  auto* g = world.CreateObject(kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* c = g->AddComponent<EventQuestManager>();
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return c;
}

// The split list is kept until the source text changes. The returned reference points at that
// cache, so a later call may rewrite what it refers to.
const std::vector<std::string>& EventQuestManager::TodaysEventQuestIds() const {
  const std::string& source = todaysEventQuestIds->empty() ? todaysEventQuestId.Value() : todaysEventQuestIds.Value();
  if (cacheValid_ && source == cachedIdsSource_) return cachedIds_;
  cachedIds_.clear();
  for (auto& id : util::Split(source, ';'))
    if (!id.empty()) cachedIds_.push_back(std::move(id));
  cachedIdsSource_ = source;
  cacheValid_ = true;
  return cachedIds_;
}

bool EventQuestManager::IsTodaysEventQuest(std::string_view questId) {
  auto* m = Instance();
  if (!m || questId.empty()) return false;
  const auto& ids = m->TodaysEventQuestIds();
  return std::find(ids.begin(), ids.end(), questId) != ids.end();
}

std::string EventQuestManager::StatePath() const {
  return (world().persistentDataPath() / StateFolder / StateFile).string();
}

std::string EventQuestManager::TodayKey() const {
  auto* restart = world().GetSingleton<GameDayRestartTime>();
  return EventQuestDayKey(world().utc().Now(), restart ? restart->RestartHourUtc() : DefaultRestartHourUtc);
}

// Without a quest database no id is known: a stored pick is then refused and a new one comes out
// empty.
bool EventQuestManager::IsKnown(const std::string& id) const {
  auto* db = world().GetSingleton<QuestDatabase>();
  return db && db->GetQuest(id) != nullptr;
}

// A missing or unreadable file gives the default state, whose empty day matches no key and whose
// index -1 starts the rotation at the first entry.
EventQuestState EventQuestManager::ReadState() const {
  EventQuestState s;
  try {
    // A pick written a moment ago may still be on its way to the disk.
    const auto text = AtomicFileUtility::ReadLatest(StatePath());
    if (!text) return s;
    s = ParseEventQuestState(*text);
  } catch (const std::exception& e) {
    engine::Log::Error("[EventQuestManager] Durum okunamadı: {}", e.what());
  }
  return s;
}

void EventQuestManager::WriteState(const EventQuestState& state) const {
  try {
    AtomicFileUtility::WriteAtomicAsync(StatePath(), EventQuestStateText(state));
  } catch (const std::exception& e) {
    engine::Log::Error("[EventQuestManager] Durum kaydedilemedi: {}", e.what());
  }
}

void EventQuestManager::ApplyPick(const std::string& ids) {
  todaysEventQuestIds = ids;
  // Without a ";" find returns npos and substr keeps the whole text, so one id or none needs no
  // special case.
  todaysEventQuestId = ids.substr(0, ids.find(';'));
}

void EventQuestManager::OnStartServer() { ServerAdvanceIfNewDay(); }

void EventQuestManager::ServerAdvanceIfNewDay() {
  if (!RequireServer(*this, "EventQuestManager", "ServerAdvanceIfNewDay")) return;
  if (eventQuestPool.empty()) {
    engine::Log::Warning("[EventQuestManager] eventQuestPool boş — hiçbir etkinlik görevi sunulmayacak.");
    return;
  }
  const std::string today = TodayKey();
  const EventQuestState stored = ReadState();
  eventDayKey = today;
  const auto ids = util::Split(stored.questIds, ';');
  bool fits = stored.day == today && !stored.questIds.empty();
  // One id that has left the pool or the database discards the whole stored pick. A changed
  // questsPerDay is not compared, so a restored pick keeps its old size until the next one.
  for (const auto& id : ids)
    fits = fits && IsKnown(id) && std::find(eventQuestPool.begin(), eventQuestPool.end(), id) != eventQuestPool.end();
  if (fits) {
    ApplyPick(stored.questIds);
    return;
  }
  // The rotation moves on by one pick however many days the server was down.
  ServerPickNextDay(today, stored.index);
}

// Callers set eventDayKey themselves; `dayKey` is used here only for the file and the log.
void EventQuestManager::ServerPickNextDay(const std::string& dayKey, int lastIndex) {
  const EventQuestPick pick = PickEventQuests(
      eventQuestPool, lastIndex, questsPerDay, [this](const std::string& id) { return IsKnown(id); },
      [](const std::string& id) {
        engine::Log::Warning("[EventQuestManager] '{}' havuzda ama QuestDatabase'de yok — atlandı.", id);
      });
  // Nothing is written in this case, so the file keeps its earlier index for the next attempt.
  if (pick.ids.empty()) {
    engine::Log::Warning("[EventQuestManager] Havuzda geçerli etkinlik görevi yok — bugün etkinlik görevi yok.");
    ApplyPick("");
    return;
  }
  std::string ids;
  for (const auto& id : pick.ids) ids += (ids.empty() ? "" : ";") + id;
  ApplyPick(ids);
  WriteState({dayKey, pick.index, ids});
  engine::Log::Info("[EventQuestManager] Yeni etkinlik günü ({}) — bugünün görevleri: '{}' (havuz sırası {}).", dayKey,
                    ids, pick.index);
}

void EventQuestManager::ServerRepickForPoolChange() {
  if (!RequireServer(*this, "EventQuestManager", "ServerRepickForPoolChange")) return;
  const std::string today = TodayKey();
  eventDayKey = today;
  if (eventQuestPool.empty()) {
    ApplyPick("");
    WriteState({today, -1, ""});
    return;
  }
  // The stored index belongs to the previous list and means nothing in the new one, hence -1.
  ServerPickNextDay(today, -1);
}

void EventQuestManager::ServerForceAdvanceDay() {
  if (!RequireServer(*this, "EventQuestManager", "ServerForceAdvanceDay")) return;
  if (eventQuestPool.empty()) return;
  const EventQuestState stored = ReadState();
  const std::string today = TodayKey();
  // The ticks make the synchronised key differ from the plain date even though the date is the
  // same. The file gets the plain date below, so a restart on that day still matches and restores
  // the forced pick.
  eventDayKey = today + "+" + std::to_string(util::ToTicks(world().utc().Now()));
  ServerPickNextDay(today, stored.index);
}

void EventQuestManager::OnTextChanged(const std::string&, const std::string&) {
  if (!isServer()) ViewEvent<QuestPanelRefreshAsked>::Raise(world(), {false});
}

}  // namespace tdw
