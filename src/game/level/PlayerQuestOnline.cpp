/*
 * Keeps one player's quests on the server and turns the results into view events on the owning
 * client. ServerLoadWithAccountId fills the active and completed quests and sets loaded, without
 * which client commands are refused. Game events enter through the ServerNotify methods and go
 * through RunStep, which adds StepAmount to each goal's count and hands finished quests to
 * ServerCompleteQuest; that marks them done, pays the rewards and saves. Counts live in
 * activeQuests as comma-separated text in goal order. Raid and event quests are recorded as done
 * in their own texts, keyed by run or day, so they can be done again later.
 */
#include "game/level/PlayerQuestOnline.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/level/QuestNeighbours.h"
#include "game/level/QuestText.h"
#include "game/level/QuestViewEvents.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerQuestOnline";

const QuestDatabase* Catalogue() { return QuestDatabase::Instance(); }
// Null means either no catalogue or an unknown id. Code that deletes quests on a null result has
// to check Catalogue() first to tell the two apart.
const QuestDefinition* Find(std::string_view id) {
  const QuestDatabase* db = Catalogue();
  return db ? db->GetQuest(id) : nullptr;
}

// Reads the hooks of the current world, not those of the component's own world. RunStep therefore
// opens a World::Scope before it uses anything that ends here.
const EventQuestSource& EventQuests() { return QuestNeighbours::Of(engine::World::Current()).eventQuests; }
bool HasEventManager() { return EventQuests().exists && EventQuests().exists(); }
// Empty without an event manager or without the hook, so callers get a key that matches no text
// stored under a real day.
std::string DayKey() { return HasEventManager() && EventQuests().dayKey ? EventQuests().dayKey() : std::string(); }
std::string TodaysIds() { return HasEventManager() && EventQuests().todaysIds ? EventQuests().todaysIds() : std::string(); }

// Drops the empty pieces that the separators leave, such as the one after the last ';' in the
// saved lists: "a;b;" gives a and b.
std::vector<std::string> NonEmpty(std::string_view text, char sep) {
  std::vector<std::string> out;
  for (auto& piece : util::Split(text, sep))
    if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

bool Contains(const std::vector<std::string>& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Falls through to the raw reward id when the database, the entry or its display name is missing,
// so the summary still names something.
std::string DefinitionName(const QuestReward& r) {
  switch (r.rewardType) {
    case QuestRewardType::Item:
      if (auto* db = ItemDatabase::Instance())
        if (auto* d = db->GetItem(r.rewardId); d && !d->displayName.empty()) return d->displayName;
      break;
    case QuestRewardType::Ammo:
      if (auto* db = AmmoDatabase::Instance())
        if (auto* d = db->GetAmmo(r.rewardId); d && !d->displayName.empty()) return d->displayName;
      break;
    case QuestRewardType::Cannon:
      if (auto* db = CannonDatabase::Instance())
        if (auto* d = db->GetCannon(r.rewardId); d && !d->displayName.empty()) return d->displayName;
      break;
    case QuestRewardType::Harpoon:
      if (auto* db = HarpoonDatabase::Instance())
        if (auto* d = db->Get(r.rewardId); d && !d->displayName.empty()) return d->displayName;
      break;
    default:
      break;
  }
  return r.rewardId;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, not a negative count.
int32_t ToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

// ---- neighbours ----

namespace {
// A type of its own for the world's service lookup. Being local to this file, it leaves Of and For
// as the two ways to reach the hooks.
struct QuestNeighboursHolder {
  QuestNeighbours value;
};
}  // namespace

// The reading side: it looks the holder up and falls back to one shared, empty set of hooks, so
// the result can be used without a null check. Each hook in it may still be unset and has to be
// tested before the call.
const QuestNeighbours& QuestNeighbours::Of(const engine::World* world) {
  static const QuestNeighbours none;
  if (!world) return none;
  auto* held = const_cast<engine::World*>(world)->FindService<QuestNeighboursHolder>();
  return held ? held->value : none;
}

// The writing side, for installing hooks; Of reads the same holder afterwards.
QuestNeighbours& QuestNeighbours::For(engine::World& world) { return world.Service<QuestNeighboursHolder>().value; }

// ---- progress text ----

std::vector<int32_t> PlayerQuestOnline::ParseProgress(std::string_view text, size_t goalCount) {
  // The result has goalCount entries whatever the text holds, so callers can index it by goal.
  // Missing or unreadable pieces count as 0 and surplus ones are ignored: "3,x,7" for four goals
  // gives 3, 0, 7, 0.
  std::vector<int32_t> counts(goalCount, 0);
  size_t i = 0, start = 0;
  while (i < goalCount && start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    if (auto n = util::ParseInt(text.substr(start, comma - start))) counts[i] = *n;
    ++i;
    // After the last piece this lands one past the end of the text, which stops the loop even when
    // fewer pieces than goals were found.
    start = comma + 1;
  }
  return counts;
}

// The inverse of ParseProgress. The order of the counts is the order of the goals in the
// definition, and nothing else ties a count to its goal.
std::string PlayerQuestOnline::FormatProgress(const std::vector<int32_t>& counts) {
  std::string out;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(counts[i]);
  }
  return out;
}

// ---- lifecycle ----

bool PlayerQuestOnline::ServerOp(std::string_view op) const { return RequireServer(*this, kClass, op); }

// A missing wallet and a negative id both become 0, which ServerSave treats as having no account
// to write to.
int PlayerQuestOnline::AccountId() const {
  auto* wallet = GetComponent<PlayerWalletOnline>();
  const int id = wallet ? wallet->accountId.Value() : 0;
  return id < 0 ? 0 : id;
}

// Waiting for loaded matters because the load clears both dictionaries: a quest accepted earlier
// would vanish, and its save would overwrite the stored quests with a nearly empty list.
bool PlayerQuestOnline::CommandAllowed() const { return isServer() && loaded; }

void PlayerQuestOnline::OnStartServer() {
  const double now = world().time().realtimeSinceStartup();
  nextDamageFlush = now + DamageFlushSeconds;
  nextRaidCheck = now + RaidCheckSeconds;
}

void PlayerQuestOnline::OnStopServer() {
  // Damage is batched for up to DamageFlushSeconds; without this last flush the open batch would
  // be lost when the object stops on the server.
  if (!pendingNpcDamage.empty()) ServerFlushNpcDamage();
}

void PlayerQuestOnline::Update() {
  if (!isServer()) return;
  const double now = world().time().realtimeSinceStartup();
  // The deadline moves only when a batch is flushed. After a quiet spell it lies in the past, so
  // the first hit is counted on the next update and the hits after it are gathered for a full
  // interval.
  if (!pendingNpcDamage.empty() && now >= nextDamageFlush) {
    nextDamageFlush = now + DamageFlushSeconds;
    ServerFlushNpcDamage();
  }
  if (now >= nextRaidCheck) {
    // Set from now rather than from the old deadline, so a long stall leads to one check and not
    // to a row of them.
    nextRaidCheck = now + RaidCheckSeconds;
    ServerDropStaleRaidQuests();
  }
}

void PlayerQuestOnline::OnStartClient() {}

void PlayerQuestOnline::OnStartLocalPlayer() {
  // Two frames later the map location has its first value.
  Invoke([this] { RespawnMarkersForCurrentMap(); }, 2.0 / 60.0);
  // Repeats for as long as the routine runs, to put back markers that have gone missing;
  // SpawnCoordMarkers skips the ones that still exist.
  markerCheckRoutine_ = InvokeRepeating([this] { EnsureCoordMarkersForCurrentMap(); },
                                        MarkerHealthCheckIntervalSeconds, MarkerHealthCheckIntervalSeconds);
}

// ---- load and save ----

void PlayerQuestOnline::ServerLoadWithAccountId(int accountId) {
  if (!ServerOp("ServerLoadWithAccountId")) return;
  loadedAccountId = accountId;
  // Clearing first keeps the quests of a previously loaded account from mixing with those of the
  // new one.
  activeQuests.Clear();
  completedQuests.Clear();
  if (accountId >= 1) {
    // The stored form is "id=counts;" for each quest, for example "q1=2,0;q2=5;". A piece that
    // does not split into exactly an id and a counts text is skipped.
    for (const std::string& piece : NonEmpty(PlayerSaveUtility::LoadString(accountId, "Quest_Active", ""), ';')) {
      const auto parts = util::Split(piece, '=');
      if (parts.size() == 2) activeQuests.Set(parts[0], parts[1]);
    }
    for (const std::string& id : NonEmpty(PlayerSaveUtility::LoadString(accountId, "Quest_Completed", ""), ';'))
      completedQuests.Set(id, true);
    eventQuestCompletedId = PlayerSaveUtility::LoadString(accountId, "Quest_EventCompleted", "");
    raidQuestDone = PlayerSaveUtility::LoadString(accountId, "Quest_RaidDone", "");
  } else {
    eventQuestCompletedId = std::string();
    raidQuestDone = std::string();
  }
  // Also set for an account id below 1: such a player starts with empty quests and may use the
  // commands, while ServerSave writes nothing as long as the wallet has no valid account.
  loaded = true;
  // Has to come after the event and raid texts are read, because pruning asks them which quests
  // are already done. The save is skipped when nothing was removed.
  if (ServerPruneInvalidActiveQuests() > 0) ServerSave();
}

void PlayerQuestOnline::ServerSave() {
  if (!ServerOp("ServerSave")) return;
  // The account comes from the wallet at the time of saving, not from loadedAccountId.
  const int account = AccountId();
  if (account < 1) return;
  std::string active, completed;
  // Ids are written unescaped, so a quest id must not contain ';' or '='; the load would split it
  // in the wrong place.
  for (const auto& [id, progress] : activeQuests) active += id + "=" + progress + ";";
  for (const auto& [id, done] : completedQuests) completed += id + ";";
  PlayerSaveUtility::SaveString(account, "Quest_Active", active);
  PlayerSaveUtility::SaveString(account, "Quest_Completed", completed);
  PlayerSaveUtility::SaveString(account, "Quest_EventCompleted", eventQuestCompletedId.Value());
  PlayerSaveUtility::SaveString(account, "Quest_RaidDone", raidQuestDone.Value());
  PlayerSaveUtility::Flush(account);
}

// ---- queries ----

bool PlayerQuestOnline::IsQuestActive(std::string_view questId) const {
  return activeQuests.Contains(std::string(questId));
}

bool PlayerQuestOnline::IsQuestCompleted(std::string_view questId) const {
  return completedQuests.Contains(std::string(questId));
}

std::vector<int32_t> PlayerQuestOnline::GetProgress(std::string_view questId, size_t goalCount) const {
  const std::string* text = activeQuests.Find(std::string(questId));
  // A quest that is not active yields zeros instead of an empty list, so the result can be indexed
  // for any goal below goalCount.
  return text ? ParseProgress(*text, goalCount) : std::vector<int32_t>(goalCount, 0);
}

std::vector<std::string> PlayerQuestOnline::GetActiveQuestIds(size_t max) const {
  // Returns copies of the ids, so a caller may change activeQuests while it walks the list.
  std::vector<std::string> ids;
  for (const auto& [id, progress] : activeQuests) {
    if (ids.size() >= max) break;
    ids.push_back(id);
  }
  return ids;
}

std::optional<std::string> PlayerQuestOnline::GetFirstActiveQuestId() const {
  if (activeQuests.empty()) return std::nullopt;
  return activeQuests.begin()->first;
}

bool PlayerQuestOnline::IsDoneForList(const QuestDefinition* quest) const {
  if (!quest) return false;
  // Raid is tested before event here, as it is when accepting, pruning and completing. The order
  // has to agree everywhere, or a quest would be marked done in one place and looked up in
  // another.
  if (quest->IsRaidQuest()) return IsRaidQuestDone(quest->questId);
  if (quest->isEventQuest) return IsEventQuestDoneToday(quest->questId);
  return IsQuestCompleted(quest->questId);
}

int PlayerQuestOnline::MaxActiveTotal() const {
  const auto& ev = EventQuests();
  // Event slots are added only while the event manager exists and keeps slots of its own. With no
  // hook for the number, 2 is assumed; a negative number leaves the base value.
  if (HasEventManager() && ev.useOwnSlots && ev.useOwnSlots()) {
    const int slots = ev.maxActiveEventQuests ? ev.maxActiveEventQuests() : 2;
    if (slots >= 0) return TrackerBaseQuests + slots;
  }
  return TrackerBaseQuests;
}

bool PlayerQuestOnline::AllNormalQuestsCompleted(int level) const {
  const QuestDatabase* db = Catalogue();
  if (!db) return false;
  // The level test is left out, since this asks about the quests beside it. A level with no other
  // quests counts as completed; a missing catalogue does not.
  for (const QuestDefinition* q : db->GetQuestsForLevel(level))
    if (!q->isLevelTest && !IsQuestCompleted(q->questId)) return false;
  return true;
}

bool PlayerQuestOnline::HasFreeSlotFor(const QuestDefinition* quest) const {
  int raid = 0, event = 0, normal = 0;
  for (const auto& [id, progress] : activeQuests) {
    // An active id that the catalogue does not know is counted as a normal quest and so takes up a
    // normal slot.
    const QuestDefinition* q = Find(id);
    if (q && q->IsRaidQuest()) ++raid;
    else if (q && q->isEventQuest) ++event;
    else ++normal;
  }
  // Raid quests have their own limit, independent of the event manager and of the other two kinds.
  if (quest && quest->IsRaidQuest()) return raid < MaxActiveRaidQuests;
  const auto& ev = EventQuests();
  // Without separate event slots, normal and event quests share one limit, so either kind can fill
  // it and block the other.
  if (!HasEventManager() || !ev.useOwnSlots || !ev.useOwnSlots()) return normal + event < MaxActiveNormalQuests;
  if (quest && quest->isEventQuest) {
    // With 2 slots and 1 active event quest, 1 < 2 lets another in; with 2 active it is refused. A
    // negative number from the hook is taken as 0 and admits none.
    const int slots = std::max(0, ev.maxActiveEventQuests ? ev.maxActiveEventQuests() : 2);
    return event < slots;
  }
  return normal < MaxActiveNormalQuests;
}

// ---- bookkeeping ----

bool PlayerQuestOnline::IsTodaysEvent(std::string_view questId) {
  const auto& ev = EventQuests();
  return HasEventManager() && ev.isTodays && ev.isTodays(questId);
}

// Reads "day|id;id". With "d5|q1;q2" stored, q2 is done on day d5 but open again on d6, so a new
// day reopens the quests without anything being erased.
bool PlayerQuestOnline::EventTextHolds(std::string_view stored, std::string_view dayKey, std::string_view questId) {
  if (stored.empty() || questId.empty()) return false;
  const size_t bar = stored.find('|');
  // A text without a bar is taken as one bare quest id that holds whatever the day is.
  if (bar == std::string_view::npos) return stored == questId;
  if (stored.substr(0, bar) != dayKey) return false;
  return Contains(util::Split(stored.substr(bar + 1), ';'), questId);
}

std::string PlayerQuestOnline::MarkedEventText(std::string_view stored, std::string_view dayKey,
                                               std::string_view questId) {
  // Keeps the stored ids only if they belong to the same day: "d5|q1" marked with q2 gives
  // "d5|q1;q2" on d5, but "d6|q2" on d6. Marking an id twice changes nothing, and a text without a
  // bar is replaced.
  std::vector<std::string> ids;
  const size_t bar = stored.find('|');
  if (bar != std::string_view::npos && stored.substr(0, bar) == dayKey) ids = NonEmpty(stored.substr(bar + 1), ';');
  if (!Contains(ids, questId)) ids.emplace_back(questId);
  return std::string(dayKey) + "|" + util::Join(ids, ";");
}

bool PlayerQuestOnline::RaidTextHolds(std::string_view stored, std::string_view runKey, std::string_view questId) {
  // An empty run key means there is no run to ask about, so nothing counts as done.
  if (stored.empty() || questId.empty() || runKey.empty()) return false;
  // The text is a chain of runs such as "i1|q1;q2#w1|q5". The search goes on after a segment
  // without the id, so several segments of the same run are all considered.
  for (const std::string& segment : util::Split(stored, '#')) {
    const size_t bar = segment.find('|');
    if (bar == std::string::npos || std::string_view(segment).substr(0, bar) != runKey) continue;
    if (Contains(util::Split(std::string_view(segment).substr(bar + 1), ';'), questId)) return true;
  }
  return false;
}

std::string PlayerQuestOnline::MarkedRaidText(std::string_view stored, std::string_view runKey,
                                              std::string_view invadersKey, std::string_view winterKey,
                                              std::string_view questId) {
  // Rebuilds the chain with one merged segment for runKey at the end and drops the runs that are
  // over. With "i1|q1#w1|q5" stored, marking q2 for run i2 while the winter run is w1 gives
  // "w1|q5#i2|q2": i1 matches no current key and disappears, which keeps the text from growing
  // with every run.
  std::vector<std::string> kept, ids;
  for (const std::string& segment : util::Split(stored, '#')) {
    const size_t bar = segment.find('|');
    if (bar == std::string::npos) continue;
    const std::string_view key = std::string_view(segment).substr(0, bar);
    if (key == runKey) {
      for (auto& id : NonEmpty(std::string_view(segment).substr(bar + 1), ';'))
        if (!Contains(ids, id)) ids.push_back(std::move(id));
    } else if (!key.empty() && (key == invadersKey || key == winterKey)) {
      // The segment of the other raid event is kept as it stands. The test for an empty key stops
      // a segment without a key from matching an event that has no run key.
      kept.push_back(segment);
    }
  }
  if (!Contains(ids, questId)) ids.emplace_back(questId);
  kept.push_back(std::string(runKey) + "|" + util::Join(ids, ";"));
  return util::Join(kept, "#");
}

bool PlayerQuestOnline::IsEventQuestDoneToday(std::string_view questId) const {
  return EventTextHolds(eventQuestCompletedId.Value(), DayKey(), questId);
}

void PlayerQuestOnline::MarkEventQuestDoneToday(std::string_view questId) {
  if (!ServerOp("MarkEventQuestDoneToday")) return;
  // Changes the value without saving it; ServerCompleteQuest saves once the rewards are paid.
  eventQuestCompletedId = MarkedEventText(eventQuestCompletedId.Value(), DayKey(), questId);
}

bool PlayerQuestOnline::IsRaidQuestDone(std::string_view questId) const {
  // A quest the catalogue does not know is looked up under the run of "invaders".
  const QuestDefinition* q = Find(questId);
  return RaidTextHolds(raidQuestDone.Value(), RaidQuests::RunKey(q ? std::string_view(q->raidEvent) : "invaders"),
                       questId);
}

void PlayerQuestOnline::MarkRaidQuestDone(const QuestDefinition& quest) {
  if (!ServerOp("MarkRaidQuestDone")) return;
  // The keys of both events go in, so that marking a quest of one does not throw away what was
  // done in the other.
  raidQuestDone = MarkedRaidText(raidQuestDone.Value(), RaidQuests::RunKey(quest.raidEvent),
                                 RaidQuests::RunKey("invaders"), RaidQuests::RunKey("winter"), quest.questId);
}

void PlayerQuestOnline::ServerDropStaleRaidQuests() {
  if (!ServerOp("ServerDropStaleRaidQuests")) return;
  if (activeQuests.empty() || !Catalogue()) return;
  // The ids are gathered first and removed afterwards, because removing an entry during the walk
  // would disturb the iteration over activeQuests.
  std::vector<std::string> stale;
  for (const auto& [id, progress] : activeQuests) {
    const QuestDefinition* q = Find(id);
    if (q && q->IsRaidQuest() && !RaidQuests::IsOpen(q)) stale.push_back(id);
  }
  if (stale.empty()) return;
  for (const std::string& id : stale) activeQuests.Remove(id);
  ServerSave();
  RefreshOwnerPanel();
}

// Returns the number removed and leaves saving to the caller, who can then skip the write when it
// is 0.
int PlayerQuestOnline::ServerPruneInvalidActiveQuests() {
  if (!ServerOp("ServerPruneInvalidActiveQuests")) return 0;
  // Without the catalogue every id would look unknown and the player's whole list would be
  // deleted.
  if (!Catalogue()) return 0;
  std::vector<std::string> invalid;
  for (const auto& [id, progress] : activeQuests) {
    const QuestDefinition* q = Find(id);
    // A normal quest or level test is dropped only when the catalogue no longer knows it. Raid and
    // event quests also go when their run or day is over or they are already done.
    bool drop = !q;
    if (q && q->IsRaidQuest()) drop = !RaidQuests::IsOpen(q) || IsRaidQuestDone(id);
    else if (q && q->isEventQuest) drop = !IsTodaysEvent(id) || IsEventQuestDoneToday(id);
    if (drop) invalid.push_back(id);
  }
  for (const std::string& id : invalid) {
    activeQuests.Remove(id);
    engine::Log::Warning("[Quest] Hesap {}: geçersiz aktif görev silindi: {} (bugünün etkinlik görevleri: {})",
                         loadedAccountId, id, TodaysIds());
  }
  return static_cast<int>(invalid.size());
}

// ---- accept and abandon ----

bool PlayerQuestOnline::ServerAccept(const std::string& questId) {
  // Refusals return false without a message, so the client sees nothing change. All the checks
  // come before the first change made for the new quest.
  if (!CommandAllowed()) return false;
  const QuestDefinition* q = Find(questId);
  if (!q || IsQuestActive(questId)) return false;
  if (q->IsRaidQuest()) {
    if (!RaidQuests::IsOpen(q) || IsRaidQuestDone(questId)) return false;
  } else if (q->isEventQuest) {
    if (!IsTodaysEvent(questId) || IsEventQuestDoneToday(questId)) return false;
  } else if (IsQuestCompleted(questId)) {
    return false;
  }
  // Expired quests still occupy slots until they are pruned, so this has to run before
  // HasFreeSlotFor counts them. The removal is saved at once because the accept may still be
  // refused below.
  if (ServerPruneInvalidActiveQuests() > 0) ServerSave();
  if (!HasFreeSlotFor(q)) return false;
  // Without a level component neither requirement is checked.
  if (auto* level = GetComponent<PlayerLevelOnline>()) {
    if (q->IsNormalQuest() && level->currentLevel.Value() < q->requiredLevel) return false;
    // The level test opens once quest XP has reached the threshold of the player's current level,
    // the same threshold the level-up needs.
    if (q->isLevelTest && level->questXp.Value() < level->GetRequiredXpForCurrentLevel()) return false;
  }
  // One zero for each goal, so a quest with three goals starts as "0,0,0".
  activeQuests.Set(questId, FormatProgress(std::vector<int32_t>(q->goals.size(), 0)));
  ServerSave();
  if (auto* conn = connectionToClient()) TargetOnQuestAccepted(conn, questId);
  return true;
}

bool PlayerQuestOnline::ServerAbandon(const std::string& questId) {
  if (!CommandAllowed()) return false;
  // Remove also tells whether the quest was active, so an unknown id from the client ends here
  // without a save.
  if (!activeQuests.Remove(questId)) return false;
  ServerSave();
  RefreshOwnerPanel();
  return true;
}

void PlayerQuestOnline::ServerAbandonAllQuests() {
  if (!ServerOp("ServerAbandonAllQuests")) return;
  if (activeQuests.empty()) return;
  activeQuests.Clear();
  ServerSave();
}

void PlayerQuestOnline::CmdAcceptQuestBody(std::string questId) { ServerAccept(questId); }
void PlayerQuestOnline::CmdAbandonQuestBody(std::string questId) { ServerAbandon(questId); }
void PlayerQuestOnline::CmdNotifyCoordReachedBody(std::string questId, int32_t goalIndex) {
  ServerCoordReached(questId, goalIndex);
}

void PlayerQuestOnline::RefreshOwnerPanel() {
  // There may be no connection, for example when the owner is offline; the state on the server
  // stays correct without the message.
  if (auto* conn = connectionToClient()) TargetRefreshPanel(conn);
}

// ---- progress ----

void PlayerQuestOnline::ServerNotifyKill(const std::string& targetName, bool isPlayer) {
  if (!ServerOp("ServerNotifyKill")) return;
  // Kills of players and of other targets are separate steps, so a player whose name equals a
  // monster's cannot advance a monster goal.
  RunStep(isPlayer ? Step::PlayerKill : Step::Kill, targetName, nullptr);
}

void PlayerQuestOnline::ServerNotifyGlitter(const std::string& glitterId) {
  if (!ServerOp("ServerNotifyGlitter")) return;
  RunStep(Step::Glitter, glitterId, nullptr);
}

void PlayerQuestOnline::ServerNotifyChestOpened(const std::string& chestId) {
  if (!ServerOp("ServerNotifyChestOpened")) return;
  RunStep(Step::Chest, chestId, nullptr);
}

void PlayerQuestOnline::ServerNotifyNpcDamage(const std::string& npcName, int damage) {
  if (!ServerOp("ServerNotifyNpcDamage")) return;
  // Keeps hits without effect out of the batch, so they do not trigger a flush.
  if (damage <= 0 || npcName.empty()) return;
  // A name already in the batch adds without allocating.
  if (auto it = pendingNpcDamage.find(npcName); it != pendingNpcDamage.end()) it->second += damage;
  else pendingNpcDamage.emplace(npcName, damage);
}

void PlayerQuestOnline::ServerFlushNpcDamage() {
  if (!ServerOp("ServerFlushNpcDamage")) return;
  // The batch is copied and the member cleared before the step runs. Damage reported from a reward
  // or completion hook during RunStep then lands in the next batch instead of changing the map
  // being read or being wiped afterwards.
  const auto batch = pendingNpcDamage;
  pendingNpcDamage.clear();
  RunStep(Step::Damage, {}, &batch);
}

// Gives how much one event adds to one goal. Zero means the goal is not concerned, and RunStep
// then leaves it alone without parsing its progress.
int64_t PlayerQuestOnline::StepAmount(Step step, const QuestGoal& goal, std::string_view name,
                                      const std::map<std::string, int64_t, std::less<>>* damage) const {
  const std::string& target = goal.targetName;
  switch (step) {
    case Step::PlayerKill:
      return goal.goalType == QuestGoalType::KillPlayer ? 1 : 0;
    case Step::Kill:
      if (goal.goalType != QuestGoalType::KillMonster && goal.goalType != QuestGoalType::KillNPC) return 0;
      // An empty target name accepts every kill; otherwise the name must match, ignoring case.
      return target.empty() || util::EqualsOrdinalIgnoreCase(target, name) ? 1 : 0;
    case Step::Glitter:
      if (goal.goalType != QuestGoalType::CollectGlitter) return 0;
      // A target starting with "glitter:" asks for one kind, named by what follows those 8
      // characters. Any other target text accepts every glitter.
      if (util::StartsWithOrdinalIgnoreCase(target, "glitter:"))
        return util::EqualsOrdinalIgnoreCase(std::string_view(target).substr(8), name) ? 1 : 0;
      return 1;
    case Step::Chest:
      if (goal.goalType != QuestGoalType::OpenChest) return 0;
      return target.empty() || util::EqualsOrdinalIgnoreCase(target, name) ? 1 : 0;
    case Step::Damage: {
      if (goal.goalType != QuestGoalType::DamageNPC || !damage) return 0;
      // "@winter" is a group target, decided by the hook for each ship name; without the hook it
      // matches no ship.
      const auto& winter = QuestNeighbours::Of(&world()).isWinterNpcName;
      // Several ships can count for one goal. For a batch of A 300 and B 200, a goal with an empty
      // target gets 500 and a goal for A gets 300.
      int64_t sum = 0;
      for (const auto& [ship, amount] : *damage) {
        bool match = target.empty() || util::EqualsOrdinalIgnoreCase(target, ship);
        if (!match && target == "@winter") match = winter && winter(ship);
        if (match) sum += amount;
      }
      return sum;
    }
  }
  return 0;
}

void PlayerQuestOnline::RunStep(Step step, std::string_view name,
                                const std::map<std::string, int64_t, std::less<>>* damage) {
  if (activeQuests.empty()) return;
  // The sinks are called from other subsystems' events, whatever world is current then.
  engine::World::Scope scope(world());
  // Changes are collected here and applied after the walk, because both Set and
  // ServerCompleteQuest alter activeQuests, which must not happen while it is being iterated.
  std::vector<std::pair<std::string, std::vector<int32_t>>> changed;
  for (const auto& [id, progress] : activeQuests) {
    const QuestDefinition* q = Find(id);
    // A raid quest whose run has closed gains nothing more, even in the time before
    // ServerDropStaleRaidQuests removes it.
    if (!q || (q->IsRaidQuest() && !RaidQuests::IsOpen(q))) continue;
    std::vector<int32_t> counts;
    bool any = false;
    for (size_t g = 0; g < q->goals.size(); ++g) {
      const QuestGoal& goal = q->goals[g];
      // The progress is read only for a goal the step concerns.
      const int64_t amount = StepAmount(step, goal, name, damage);
      if (amount <= 0) continue;
      if (counts.empty()) counts = ParseProgress(progress, q->goals.size());
      if (counts[g] >= goal.requiredCount) continue;
      // Caps the count at the requirement: 8 of 10 plus 5 is stored as 10. The sum is made in 64
      // bits, so a large damage batch cannot overflow it.
      counts[g] = ToInt32(std::min<int64_t>(goal.requiredCount, int64_t{counts[g]} + amount));
      any = true;
    }
    if (any) changed.emplace_back(id, std::move(counts));
  }
  if (changed.empty()) return;
  // All new counts are stored before the first quest completes, since each completion saves and
  // calls out to hooks and would otherwise work with old progress for the remaining quests.
  for (const auto& [id, counts] : changed) activeQuests.Set(id, FormatProgress(counts));
  for (const auto& [id, counts] : changed) {
    const QuestDefinition* q = Find(id);
    bool done = q != nullptr;
    // Every goal has to reach its requirement. The scan covers goals this step did not touch,
    // whose counts came along when the progress was parsed.
    for (size_t g = 0; done && g < q->goals.size(); ++g) done = counts[g] >= q->goals[g].requiredCount;
    if (done) ServerCompleteQuest(id);
  }
  // Covers the quests that advanced without finishing.
  ServerSave();
  if (step != Step::Glitter) RefreshOwnerPanel();
}

// ---- completion ----

void PlayerQuestOnline::ServerCompleteQuest(const std::string& questId) {
  if (!ServerOp("ServerCompleteQuest")) return;
  const QuestDefinition* q = Find(questId);
  // An unknown quest changes nothing. Whether the quest is active is not checked, which lets
  // ServerAdminCompleteAllQuests complete quests that were never accepted.
  if (!q) return;
  // The quest leaves the active list and is recorded as done before any reward is paid, so a hook
  // that asks during the payment already sees it as finished.
  activeQuests.Remove(questId);
  const QuestNeighbours& hooks = QuestNeighbours::Of(&world());
  if (q->IsRaidQuest()) {
    // Raid and event quests go to their run and day texts instead of completedQuests, because an
    // entry there has no expiry.
    MarkRaidQuestDone(*q);
    if (util::EqualsOrdinalIgnoreCase(q->raidEvent, "winter") && hooks.winterQuestCompleted)
      hooks.winterQuestCompleted(this);
  } else if (q->isEventQuest) {
    MarkEventQuestDoneToday(questId);
  } else {
    completedQuests.Set(questId, true);
  }
  if (hooks.addProgress) hooks.addProgress(this, "quest_complete", 1);
  GrantRewards(*q);
  const std::string summary = RewardSummary(*q);
  // Runs after the quest is marked and the rewards are granted, so XP paid by the test itself can
  // count towards the threshold that ServerTryLevelUp looks at.
  if (q->isLevelTest)
    if (auto* level = GetComponent<PlayerLevelOnline>()) level->ServerTryLevelUp();
  ServerSave();
  // The name and summary are the server's wording; the client replaces them with its own texts
  // where its catalogue has the quest.
  if (auto* conn = connectionToClient()) TargetOnQuestCompleted(conn, questId, q->displayName, summary);
}

void PlayerQuestOnline::GrantRewards(const QuestDefinition& quest) {
  const QuestNeighbours& hooks = QuestNeighbours::Of(&world());
  const std::string source = "quest:" + quest.questId;
  for (const QuestReward& reward : quest.rewards) {
    // Works on a copy, so a boosted amount does not alter the shared definition.
    QuestReward paid = reward;
    switch (reward.rewardType) {
      case QuestRewardType::Gold:
      case QuestRewardType::Pearl:
        // Gold and pearls need the wallet, and quest XP below needs the level component; without
        // it that reward is skipped and the others are still paid.
        if (!GetComponent<PlayerWalletOnline>()) continue;
        break;
      case QuestRewardType::QuestXp: {
        if (!GetComponent<PlayerLevelOnline>()) continue;
        // Clamped to 32 bits before the boost hook sees it. With no hook the plain amount is paid.
        const int32_t amount = ToInt32(reward.amount);
        paid.amount = hooks.boost ? hooks.boost(this, "QuestXpPercent", amount) : amount;
        break;
      }
      default:
        break;
    }
    // With no hook installed nothing can be paid, so the reward counts as refused.
    const auto outcome = hooks.grantOrKeep ? hooks.grantOrKeep(this, paid, source) : QuestNeighbours::Grant::Refused;
    // The warning covers rewards that carry an id, such as items or cannons. The log also tells a
    // reward kept for later from a refused one.
    if (outcome == QuestNeighbours::Grant::Paid || !RewardNeedsId(reward.rewardType)) continue;
    engine::Log::Warning("[PlayerQuestOnline] {} görevinin ödülü verilemedi: {} {} x{}{}", quest.questId,
                         QuestRewardTypeName(reward.rewardType), reward.rewardId, reward.amount,
                         outcome == QuestNeighbours::Grant::Pending ? " (bekleyen ödüllere alındı)" : "");
  }
}

std::string PlayerQuestOnline::RewardSummary(const QuestDefinition& quest) const {
  std::string out;
  for (const QuestReward& r : quest.rewards) {
    // Shows the amount in the definition, before any quest XP boost.
    const std::string amount = std::to_string(r.amount);
    switch (r.rewardType) {
      case QuestRewardType::Gold:
        out += util::Format(QuestText::L("QUEST_REWARD_GOLD_SUMMARY", "+{0} Altin  "), amount);
        break;
      case QuestRewardType::Pearl:
        out += util::Format(QuestText::L("QUEST_REWARD_PEARL_SUMMARY", "+{0} Inci  "), amount);
        break;
      case QuestRewardType::QuestXp:
        out += util::Format(QuestText::L("QUEST_REWARD_XP_SUMMARY", "+{0} XP  "), amount);
        break;
      default:
        out += util::Format("+{0} {1}  ", amount, DefinitionName(r));
        break;
    }
  }
  // Each part ends in two spaces as a separator, so 500 gold and 20 XP read "+500 Altin  +20 XP"
  // once the tail is trimmed.
  return util::Trim(out);
}

int PlayerQuestOnline::ServerAdminCompleteAllQuests() {
  if (!ServerOp("ServerAdminCompleteAllQuests")) return 0;
  const QuestDatabase* db = Catalogue();
  if (!db) return 0;
  // Collected before anything is completed, so the returned number is that of the quests that were
  // open at the start. Each goes through ServerCompleteQuest and pays its normal rewards.
  std::vector<std::string> ids;
  for (const auto& q : db->allQuests)
    if (q && !q->questId.empty() && !IsQuestCompleted(q->questId) && q->IsNormalQuest()) ids.push_back(q->questId);
  for (const std::string& id : ids) ServerCompleteQuest(id);
  return static_cast<int>(ids.size());
}

void PlayerQuestOnline::ServerRepairStuckLevelTest() {
  if (!ServerOp("ServerRepairStuckLevelTest")) return;
  auto* level = GetComponent<PlayerLevelOnline>();
  const QuestDatabase* db = Catalogue();
  if (!level || !db) return;
  // Catches up level by level for a player whose test is recorded as completed but whose level did
  // not rise. At level 3, with the tests of 3 and 4 completed and enough XP for both, two passes
  // lead to level 5. The loop bound ends it after MaxLevel passes in any case.
  for (int i = 0; i < PlayerLevelOnline::MaxLevel; ++i) {
    if (level->currentLevel.Value() >= PlayerLevelOnline::MaxLevel) return;
    const QuestDefinition* test = nullptr;
    for (const QuestDefinition* q : db->GetQuestsForLevel(level->currentLevel.Value()))
      if (q->isLevelTest) {
        test = q;
        break;
      }
    // Stops at the first level whose test is missing or still open; the levels above it are not
    // looked at.
    if (!test || !IsQuestCompleted(test->questId)) return;
    if (level->questXp.Value() < level->GetRequiredXpForCurrentLevel()) return;
    if (!level->ServerTryLevelUp()) return;
  }
}

// ---- coordinate goals ----

std::optional<engine::Vec2> PlayerQuestOnline::TryParseCoordToWorld(std::string_view coord, bool allowCurrentMap) {
  // Turns "map/layer:row column", for example "2/1:C 14", into the world point at the middle of
  // that cell. Every failure is logged and gives no value, so a caller cannot mistake it for a
  // real point.
  const std::string text(coord);
  if (util::IsNullOrWhiteSpace(text)) {
    engine::Log::Warning("[Quest] Koordinat okunamadı: '{}'", text);
    return std::nullopt;
  }
  const auto parts = util::Split(text, ':');
  if (parts.size() < 2) {
    engine::Log::Warning("[Quest] Koordinat okunamadı: '{}'", text);
    return std::nullopt;
  }
  const OnlineSeaMap* map = nullptr;
  const auto head = util::Split(parts[0], '/');
  if (head.size() >= 2) {
    auto n = util::ParseInt(util::Trim(head[0]));
    auto l = util::ParseInt(util::Trim(head[1]));
    if (n && l)
      if (auto* layout = MapGridLayout::Instance()) map = layout->GetMap(*n, *l);
  }
  // The fallback to the current sea map is for placing markers, where a rough guess is tolerable.
  // ServerCoordReached turns it off, since there a wrong map would count as a goal reached.
  if (!map && allowCurrentMap) {
    map = OnlineSeaMap::Instance();
    if (map) engine::Log::Warning("[Quest] '{}' haritası bulunamadı; geçerli deniz haritası kullanılıyor (yanlış olabilir)", text);
  }
  if (!map) {
    engine::Log::Warning("[Quest] '{}' için deniz haritası yok", text);
    return std::nullopt;
  }
  const std::string cell = util::Trim(parts[1]);
  std::vector<std::string> pieces;
  // Skipping blank pieces allows more than one space between row and column.
  for (auto& p : util::Split(cell, ' '))
    if (!util::Trim(p).empty()) pieces.push_back(util::Trim(p));
  if (pieces.size() < 2) {
    engine::Log::Warning("[Quest] Koordinat okunamadı: '{}'", text);
    return std::nullopt;
  }
  auto column = util::ParseInt(pieces[1]);
  if (!column) {
    engine::Log::Warning("[Quest] Koordinat sütunu sayı değil: '{}'", text);
    return std::nullopt;
  }
  const int row = OnlineSeaMap::RowToIndex(pieces[0]);
  if (row < 0) {
    engine::Log::Warning("[Quest] Koordinat satırı okunamadı: '{}'", text);
    return std::nullopt;
  }
  // Moves from the cell's corner to its middle: half a cell along x, and half a cell down in y
  // because y is subtracted. With cells 10 wide, a column starting at 40 gives x = 45.
  const float x = map->GetWorldXForColumn(*column) + map->grid.cellWidth / 2;
  const float y = map->GetWorldYForRowIndex(row) - map->grid.cellHeight / 2;
  // Catches infinite or undefined results of the grid values before they reach a distance check or
  // a marker.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    engine::Log::Error("[Quest] '{}' dünya noktasına çevrilemedi", text);
    return std::nullopt;
  }
  return engine::Vec2{x, y};
}

bool PlayerQuestOnline::IsCoordOnMap(std::string_view coord, int mapNumber, int mapLayer) {
  // Compares only the part before the colon, so "2/1:C 14" is on map 2, layer 1, whatever its
  // cell. A text that cannot be read counts as being on no map.
  const size_t colon = coord.find(':');
  if (colon == std::string_view::npos) return false;
  const auto head = util::Split(coord.substr(0, colon), '/');
  if (head.size() != 2) return false;
  auto n = util::ParseInt(util::Trim(head[0]));
  auto l = util::ParseInt(util::Trim(head[1]));
  return n && l && *n == mapNumber && *l == mapLayer;
}

bool PlayerQuestOnline::ServerCoordReached(const std::string& questId, int goalIndex) {
  if (!CommandAllowed()) return false;
  const QuestDefinition* q = Find(questId);
  // The goal index comes from the client, so it is checked against the goal list before it is used
  // as an index.
  if (!q || !IsQuestActive(questId) || goalIndex < 0 || goalIndex >= static_cast<int>(q->goals.size())) return false;
  const QuestGoal& goal = q->goals[static_cast<size_t>(goalIndex)];
  if (goal.goalType != QuestGoalType::ReachCoord) return false;
  // The server never guesses: the named map must exist and the ship must be where it says.
  const auto point = TryParseCoordToWorld(goal.targetName, false);
  auto* mover = GetComponent<ShipMovement>();
  if (!point || !mover) {
    engine::Log::Warning("[Quest] {} hedef {} ulaşıldı bildirimi reddedildi: {}", questId, goalIndex,
                         point ? "gemi hareketi yok" : "koordinat haritada bulunamadı");
    return false;
  }
  // The distance is measured from the position the server holds, not from anything in the client's
  // message.
  const engine::Vec2 pos = mover->basePos.Value();
  const double dist = std::hypot(double{pos.x} - point->x, double{pos.y} - point->y);
  // The small extra lets a ship standing exactly at the tolerance pass despite rounding between
  // float and double.
  if (dist > ServerCoordReachTolerance + 1e-4) {
    engine::Log::Warning("[Quest] {} hedef {} çok uzak: {:.1f} > {:.0f}", questId, goalIndex, dist,
                         ServerCoordReachTolerance);
    return false;
  }
  auto counts = GetProgress(questId, q->goals.size());
  auto& count = counts[static_cast<size_t>(goalIndex)];
  // A repeated report for a goal already met changes nothing and saves nothing.
  if (count >= goal.requiredCount) return false;
  ++count;
  activeQuests.Set(questId, FormatProgress(counts));
  if (auto* conn = connectionToClient()) TargetCoordGoalReached(conn, questId, goalIndex);
  bool done = true;
  for (size_t g = 0; done && g < q->goals.size(); ++g) done = counts[g] >= q->goals[g].requiredCount;
  if (done) {
    // ServerCompleteQuest saves and tells the client by itself; the other branch has to do both
    // here.
    ServerCompleteQuest(questId);
  } else {
    ServerSave();
    RefreshOwnerPanel();
  }
  return true;
}

// Can be called again at any time: goals already met and goals whose marker exists are skipped, so
// it adds only what is missing.
void PlayerQuestOnline::SpawnCoordMarkers(const std::string& questId) {
  if (!isLocalPlayer()) return;
  if (coordMarkerTemplate.empty()) {
    engine::Log::Warning("[Quest] İşaret şablonu eksik (coordMarkerTemplate)");
    return;
  }
  const QuestDefinition* q = Find(questId);
  if (!q) return;
  const auto counts = GetProgress(questId, q->goals.size());
  auto* location = GetComponent<MapLocationOnline>();
  // A map number of 0 or below means the location is not known yet. The check for the right map is
  // then left out instead of rejecting every goal.
  const bool located = location && location->mapNumber.Value() > 0;
  for (size_t g = 0; g < q->goals.size(); ++g) {
    const QuestGoal& goal = q->goals[g];
    if (goal.goalType != QuestGoalType::ReachCoord || counts[g] >= goal.requiredCount) continue;
    bool exists = false;
    // Asks through the event: a listener answers by writing through the pointer to the local flag,
    // so the answer has to be given during Raise. With no listener it stays false and a marker is
    // requested.
    ViewEvent<QuestMarkerAsked>::Raise(world(), {&questId, static_cast<int32_t>(g), &exists});
    if (exists) continue;
    if (located && !IsCoordOnMap(goal.targetName, location->mapNumber.Value(), location->mapLayer.Value())) {
      engine::Log::Warning("[Quest] {} hedef {} ({}) bu haritada değil: {}/{}", questId, g, goal.targetName,
                           location->mapNumber.Value(), location->mapLayer.Value());
      continue;
    }
    if (auto point = TryParseCoordToWorld(goal.targetName)) {
      ViewEvent<QuestMarkerWanted>::Raise(world(), {coordMarkerTemplate, coordMarkerSprite, questId,
                                                    static_cast<int32_t>(g), point->x, point->y});
    } else {
      engine::Log::Warning("[Quest] {} hedef {} koordinat olarak okunamadı: {}", questId, g, goal.targetName);
    }
  }
}

void PlayerQuestOnline::RespawnMarkersForCurrentMap() {
  if (!isLocalPlayer()) return;
  // An event without a quest drops all markers, including those of the map just left.
  // EnsureCoordMarkersForCurrentMap does the same walk without this step and so keeps existing
  // markers.
  ViewEvent<QuestMarkersDropped>::Raise(world(), {});
  for (const std::string& id : GetActiveQuestIds(activeQuests.size())) SpawnCoordMarkers(id);
}

void PlayerQuestOnline::EnsureCoordMarkersForCurrentMap() {
  if (!isLocalPlayer()) return;
  for (const std::string& id : GetActiveQuestIds(activeQuests.size())) SpawnCoordMarkers(id);
}

// ---- client ----

void PlayerQuestOnline::TargetOnQuestAcceptedBody(net::NetworkConnection*, std::string questId) {
  ViewEvent<QuestPanelRefreshAsked>::Raise(world(), {false});
  ViewEvent<QuestTrackerShowAsked>::Raise(world(), {questId});
  // Works even if the new entry in activeQuests has not arrived yet: GetProgress then gives zeros,
  // so every coordinate goal counts as open.
  SpawnCoordMarkers(questId);
  const QuestDefinition* q = Find(questId);
  ViewEvent<ShortNotice>::Raise(world(), {util::Format(QuestText::L("QUEST_ACCEPTED_MESSAGE", "Gorev kabul edildi: {0}"),
                                                       q ? QuestText::Name(q) : questId)});
}

void PlayerQuestOnline::TargetOnQuestCompletedBody(net::NetworkConnection*, std::string questId, std::string name,
                                                   std::string summary) {
  // Goal index -1 stands for all goals of the quest; TargetCoordGoalReached passes a real index to
  // remove a single marker.
  ViewEvent<QuestMarkersDropped>::Raise(world(), {questId, -1});
  ViewEvent<QuestPanelRefreshAsked>::Raise(world(), {false});
  ViewEvent<QuestTrackerCompleted>::Raise(world(), {questId});
  const QuestDefinition* q = Find(questId);
  if (q) name = QuestText::Name(q);
  // Builds the summary again from the client's own labels. The server's text remains for a quest
  // the client's catalogue does not know or lists without rewards.
  if (q && !q->rewards.empty()) {
    const auto& label = QuestNeighbours::Of(&world()).rewardLabel;
    std::vector<std::string> labels;
    for (const QuestReward& r : q->rewards) {
      std::string l = label ? label(r) : std::string();
      if (!l.empty()) labels.push_back(std::move(l));
    }
    summary = util::Join(labels, "  ");
  }
  ViewEvent<ShortNotice>::Raise(world(),
                                {util::Format(QuestText::L("QUEST_COMPLETED_MESSAGE", "Gorev tamamlandi: {0}"), name)});
  if (!summary.empty()) ViewEvent<ShortNotice>::Raise(world(), {summary});
}

void PlayerQuestOnline::TargetRefreshPanelBody(net::NetworkConnection*) {
  ViewEvent<QuestPanelRefreshAsked>::Raise(world(), {true});
}

void PlayerQuestOnline::TargetCoordGoalReachedBody(net::NetworkConnection*, std::string questId, int32_t goalIndex) {
  ViewEvent<QuestMarkersDropped>::Raise(world(), {questId, goalIndex});
}

void PlayerQuestOnline::OnActiveChanged(net::SyncDictionaryOp op, const std::string& questId, const std::string&,
                                        const std::string&) {
  // Skipped where the server runs in the same process; there the target messages raise the
  // refresh.
  if (isServer() || !isLocalPlayer()) return;
  // A quest that stopped running (abandoned, dropped with its raid) leaves no marker at sea.
  if (op == net::SyncDictionaryOp::Remove) ViewEvent<QuestMarkersDropped>::Raise(world(), {questId, -1});
  // Clear names no single quest, so all markers are dropped at once.
  if (op == net::SyncDictionaryOp::Clear) ViewEvent<QuestMarkersDropped>::Raise(world(), {});
  ViewEvent<QuestPanelRefreshAsked>::Raise(world(), {true});
}

void PlayerQuestOnline::OnCompletedChanged(net::SyncDictionaryOp, const std::string&, const bool&, const bool&) {
  if (!isServer() && isLocalPlayer()) ViewEvent<QuestPanelRefreshAsked>::Raise(world(), {true});
}

void PlayerQuestOnline::OnBookkeepingChanged(const std::string&, const std::string&) {
  if (!isServer() && isLocalPlayer()) ViewEvent<QuestPanelRefreshAsked>::Raise(world(), {false});
}

}  // namespace tdw
