/*
 * Routes gameplay reports into per-account profiles, scores these in timed passes and writes
 * suspicious results to the audit log. The static report functions find the current world's State
 * and do nothing unless a started instance is registered there; the queries and the session end
 * need only the State. Update starts a pass and works through it in slices, leaving scores and
 * reasons in the State for the console to read. A session end or a shutdown exports a profile
 * before erasing it.
 */
#include "game/bot_detection/BotDetectionSystem.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/bot_detection/BotScoreModel.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

// The profile a report goes to, made while there is room; nullptr when the report is dropped.
BotBehaviorProfile* ProfileFor(BotDetectionSystem::State& s, int accountId, std::string_view name, double now) {
  // Ids below 1 never get a profile, so their reports are dropped by the callers' null check.
  if (accountId < 1) return nullptr;
  auto it = s.profiles.find(accountId);
  if (it != s.profiles.end()) {
    BotBehaviorProfile& p = *it->second;
    // An empty name leaves the stored one in place; a different name replaces it and the session's
    // counters carry on.
    if (!name.empty() && name != p.playerName) p.playerName = std::string(name);
    return &p;
  }
  // Room is checked before the new one goes in, so the table can reach 513.
  if (s.profiles.size() > BotDetectionSystem::MaxProfilesBeforeNew) return nullptr;
  auto made = std::make_unique<BotBehaviorProfile>(accountId, name, now);
  // The raw pointer is taken before ownership moves into the map. The profile lives on the heap,
  // so its address stays the same as other accounts come and go.
  BotBehaviorProfile* p = made.get();
  s.profiles.emplace(accountId, std::move(made));
  return p;
}

// The started system's state and its clock, or nothing while the system is not started.
BotDetectionSystem::State* StartedState(engine::World*& w) {
  // w is set before any test, so a caller that gets a state back can also rely on w being
  // non-null.
  w = engine::World::Current();
  if (!w) return nullptr;
  auto* s = w->FindService<BotDetectionSystem::State>();
  return s && s->instance ? s : nullptr;
}

std::string MonthText(std::chrono::system_clock::time_point t) {
  // The clock is cut to whole days in UTC, so the month turns at UTC midnight and not at local
  // midnight.
  const auto ymd = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(t));
  return util::ToText(static_cast<int>(ymd.year()), "0000") + "-" +
         util::ToText(static_cast<unsigned>(ymd.month()), "00");
}

// Works out features and score afresh at the end of the session, so the written score can differ
// from the last one a pass stored. Sessions under 120 seconds are not written.
void Export(engine::World& w, BotDetectionSystem::State& s, const BotBehaviorProfile& p, std::string_view end) {
  if (!s.featureLogDir) return;
  const double now = BotDetectionSystem::Now(w);
  if (p.SessionSeconds(now) < BotDetectionSystem::MinSessionSecondsToScore) return;
  const BotFeatures f = p.ExtractFeatures(now);
  const float score = BotScoreModel::Score(f);
  const std::string line = BotDetectionSystem::SessionLine(w.utc().UnixSeconds(), p, end, score, f) + "\n";
  std::error_code ec;
  std::filesystem::create_directories(*s.featureLogDir, ec);
  // If the directory cannot be made or the file cannot be opened, this session's line is dropped
  // without an exception, and the caller goes on to erase the profile.
  if (ec) return;
  // The month of the moment of writing: a session ending just after midnight of the 1st goes
  // into the new month's file.
  const auto path = *s.featureLogDir / ("sessions-" + MonthText(w.utc().Now()) + ".jsonl");
  // Binary mode keeps the single line feed on every platform, and append mode keeps the lines of
  // earlier sessions.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (out) out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace

BotDetectionSystem::State& BotDetectionSystem::For(engine::World& world) { return world.Service<State>(); }

// Reports, Update and Export all read the time here, so session starts, idle spans and the flag
// cooldown share one clock and can be subtracted from each other.
double BotDetectionSystem::Now(engine::World& world) {
  State& s = For(world);
  return s.clock ? s.clock() : world.time().realtimeSinceStartup();
}

bool BotDetectionSystem::Started() {
  engine::World* w = nullptr;
  return StartedState(w) != nullptr;
}

// ---- lifecycle --------------------------------------------------------------------------------

void BotDetectionSystem::EnsureStarted() {
  engine::World* w = engine::World::Current();
  if (!w) return;
  State& s = For(*w);
  // A repeated call changes nothing while an instance is registered, so there is one component and
  // one start entry for each run.
  if (s.instance) return;
  // The model is loaded before the audit entry below, which names the source of the weights in
  // use.
  BotScoreModel::EnsureLoaded();
  // Without a data path there is nowhere to write; the empty optional makes Export return at once.
  if (w->persistentDataPath().empty()) s.featureLogDir.reset();
  else s.featureLogDir = w->persistentDataPath() / "bot_features";
  engine::GameObject* go = w->CreateObject(kObjectName);
  w->DontDestroyOnLoad(go);
  s.instance = go->AddComponent<BotDetectionSystem>();
  ServerAuditLog::Log("bot.system", AuditSeverity::Info, 0, "",
                      "Bot tespit sistemi açıldı (model: " + BotScoreModel::Current().Source + ").", "system");
}

void BotDetectionSystem::StopAndDispose() {
  engine::World* w = nullptr;
  State* s = StartedState(w);
  if (!s) return;
  // Export reads the profiles, so it must run before the tables are cleared.
  for (const auto& [id, p] : s->profiles) Export(*w, *s, *p, "shutdown");
  s->profiles.clear();
  s->lastScore.clear();
  s->lastFlagTime.clear();
  s->lastReasons.clear();
  BotDetectionSystem* instance = s->instance;
  // Unregistered before the object is destroyed, so later reports find no started system. The
  // local copy is still needed to reach the owner.
  s->instance = nullptr;
  w->Destroy(instance->Owner());
}

void BotDetectionSystem::OnDestroy() {
  State& s = For(world());
  // Clears the pointer only if it still names this component; the late destruction of an old
  // instance must not unregister a newer one.
  if (s.instance == this) s.instance = nullptr;
}

// ---- reports ----------------------------------------------------------------------------------

void BotDetectionSystem::ReportMove(int accountId, std::string_view name, engine::Vec2 destination) {
  engine::World* w = nullptr;
  if (State* s = StartedState(w)) {
    // The time is read once, so for an account's first report the session start and the first
    // event are the same moment.
    const double now = Now(*w);
    if (auto* p = ProfileFor(*s, accountId, name, now)) p->RecordMove(now, destination.x, destination.y);
  }
}

// A throttle can create a profile but does not mark activity: idle time and active minutes stay as
// they were.
void BotDetectionSystem::ReportThrottle(int accountId, std::string_view name) {
  engine::World* w = nullptr;
  if (State* s = StartedState(w))
    if (auto* p = ProfileFor(*s, accountId, name, Now(*w))) p->RecordThrottle();
}

void BotDetectionSystem::ReportAttack(int accountId, std::string_view name) {
  engine::World* w = nullptr;
  if (State* s = StartedState(w)) {
    const double now = Now(*w);
    if (auto* p = ProfileFor(*s, accountId, name, now)) p->RecordAttack(now);
  }
}

void BotDetectionSystem::ReportItem(int accountId, std::string_view name) {
  engine::World* w = nullptr;
  if (State* s = StartedState(w)) {
    const double now = Now(*w);
    if (auto* p = ProfileFor(*s, accountId, name, now)) p->RecordItem(now);
  }
}

void BotDetectionSystem::ReportChat(int accountId, std::string_view name) {
  engine::World* w = nullptr;
  if (State* s = StartedState(w)) {
    const double now = Now(*w);
    if (auto* p = ProfileFor(*s, accountId, name, now)) p->RecordChat(now);
  }
}

void BotDetectionSystem::ReportSessionEnd(int accountId) {
  engine::World* w = engine::World::Current();
  State* s = w ? w->FindService<State>() : nullptr;
  if (!s) return;
  auto it = s->profiles.find(accountId);
  if (it == s->profiles.end()) return;
  Export(*w, *s, *it->second, "logout");
  // All four tables are cleared for the account, so its next report starts a new session with no
  // score and no flag cooldown.
  s->profiles.erase(it);
  s->lastScore.erase(accountId);
  s->lastFlagTime.erase(accountId);
  s->lastReasons.erase(accountId);
}

// ---- scoring ----------------------------------------------------------------------------------

void BotDetectionSystem::Update() {
  const double now = Now(world());
  // A new pass waits until the last one is used up and the tick is due. At 48 a frame, 513
  // profiles take 11 frames. The next tick counts from now, so a long stall leads to one pass and
  // not a burst of them.
  if (passNext_ >= passAccounts_.size() && now >= nextTick) {
    nextTick = now + TickSeconds;
    BeginPass();
  }
  ScoreSlice(now);
}

void BotDetectionSystem::BeginPass() {
  passAccounts_.clear();
  // Ids are kept, not pointers, because a session may end and free its profile between two slices
  // of the pass.
  for (const auto& [id, p] : For(world()).profiles) passAccounts_.push_back(id);
  passNext_ = 0;
}

bool BotDetectionSystem::ScoreSlice(double now) {
  State& s = For(world());
  const size_t end = std::min(passAccounts_.size(), passNext_ + ProfilesPerFrame);
  for (; passNext_ < end; ++passNext_) {
    const int id = passAccounts_[passNext_];
    // A session that ended since the pass began is not scored.
    if (auto it = s.profiles.find(id); it != s.profiles.end()) ScoreOne(s, id, *it->second, now);
  }
  return passNext_ < passAccounts_.size();
}

std::string BotDetectionSystem::FeaturesJson(float score, const BotFeatures& f) {
  std::string out = "{\"score\":" + util::ToText(score, "0.0");
  for (int i = 0; i < BotFeatures::Count; ++i) {
    out += ",\"";
    // Names go in without escaping, which holds as long as the fixed table contains only plain
    // letters.
    out += BotFeatures::Names[i];
    out += "\":" + util::ToText(f[i], "0.####");
  }
  return out + "}";
}

std::string BotDetectionSystem::SessionLine(int64_t unixSeconds, const BotBehaviorProfile& p, std::string_view end,
                                            float score, const BotFeatures& f) {
  // The features are written by position and without names, so a reader depends on the order of
  // BotFeatures::Index; reordering it would change the meaning of lines already written.
  std::string out = "{\"t\":" + util::ToText(unixSeconds) + ",\"acc\":" + util::ToText(p.accountId) +
                    ",\"name\":" + ServerAuditLog::JsonString(p.playerName) +
                    ",\"end\":" + ServerAuditLog::JsonString(end) + ",\"score\":" + util::ToText(score, "0.0") +
                    ",\"label\":null,\"f\":[";
  for (int i = 0; i < BotFeatures::Count; ++i) {
    if (i) out += ',';
    out += util::ToText(f[i], "0.#####");
  }
  return out + "]}";
}

// Leaves the running pass and nextTick untouched, so a sliced pass in progress carries on
// afterwards.
void BotDetectionSystem::ScoreAll(double now) {
  State& s = For(world());
  for (const auto& [id, p] : s.profiles) ScoreOne(s, id, *p, now);
}

void BotDetectionSystem::ScoreOne(State& s, int id, const BotBehaviorProfile& p, double now) {
  if (p.SessionSeconds(now) < MinSessionSecondsToScore) return;
  // Either count reaching 12 is enough: 12 attacks without a move are scored, 11 moves and 11
  // attacks are not.
  if (p.moveCount < 12 && p.attackCount < 12) return;
  const BotFeatures f = p.ExtractFeatures(now);
  const float score = BotScoreModel::Score(f);
  // Score and reasons are stored before the threshold test, so the console also sees accounts that
  // are never flagged.
  s.lastScore[id] = score;
  std::vector<std::string>& reasons = s.lastReasons[id];
  reasons = BotScoreModel::TopReasons(f, 4);
  if (score < WarnThreshold) return;
  // One entry per account in 300 seconds: after a flag at 1000, the next can come from 1300 on,
  // whatever the score does in between. The flag time is set only when an entry is written, so
  // silent passes do not extend the wait.
  if (auto flagged = s.lastFlagTime.find(id); flagged != s.lastFlagTime.end() && now - flagged->second < ReflagCooldown)
    return;
  s.lastFlagTime[id] = now;
  const std::string message = "Bot şüphesi %" + util::ToText(score, "0") +
                              ". Sebep: " + (reasons.empty() ? std::string("—") : util::Join(reasons, ", "));
  // Scores from 60 up to just under 80 are logged as Warn, from 80 as Alert.
  ServerAuditLog::Log("bot.suspect", score < AlertThreshold ? AuditSeverity::Warn : AuditSeverity::Alert, id,
                      p.playerName, message, "bot-detector", FeaturesJson(score, f));
}

// ---- queries ----------------------------------------------------------------------------------

float BotDetectionSystem::ScoreFor(int accountId) {
  engine::World* w = engine::World::Current();
  const State* s = w ? w->FindService<State>() : nullptr;
  // -1 lies outside the model's range of 0 to 100, so it can stand for "no score yet".
  if (!s) return -1;
  auto it = s->lastScore.find(accountId);
  return it == s->lastScore.end() ? -1.0f : it->second;
}

const BotBehaviorProfile* BotDetectionSystem::ProfileOf(int accountId) {
  engine::World* w = engine::World::Current();
  const State* s = w ? w->FindService<State>() : nullptr;
  if (!s) return nullptr;
  auto it = s->profiles.find(accountId);
  // The profile stays owned by the table: the pointer is good only until the account's session
  // ends or the system stops.
  return it == s->profiles.end() ? nullptr : it->second.get();
}

std::string BotDetectionSystem::SuspectsJson() {
  engine::World* w = engine::World::Current();
  const State* s = w ? w->FindService<State>() : nullptr;
  if (!s) return "[]";
  std::vector<std::pair<int, float>> scored(s->lastScore.begin(), s->lastScore.end());
  // The map yields ascending ids and the sort is stable, so equal scores stay in id order and the
  // output is repeatable.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  const double now = Now(*w);
  std::string out = "[";
  bool first = true;
  for (const auto& [id, score] : scored) {
    auto it = s->profiles.find(id);
    if (it == s->profiles.end()) continue;
    const BotBehaviorProfile& p = *it->second;
    if (!first) out += ',';
    first = false;
    // Session minutes and counters are live values, while score and reasons date from the
    // account's last scoring, so they can be a pass apart.
    out += "{\"acc\":" + util::ToText(id) + ",\"name\":" + ServerAuditLog::JsonString(p.playerName) +
           ",\"score\":" + util::ToText(score, "0.0") +
           ",\"sessionMin\":" + util::ToText(p.SessionSeconds(now) / 60, "0.0") +
           ",\"moves\":" + util::ToText(p.moveCount) + ",\"attacks\":" + util::ToText(p.attackCount) +
           ",\"throttles\":" + util::ToText(p.throttleTrips) + ",\"reasons\":[";
    if (auto r = s->lastReasons.find(id); r != s->lastReasons.end())
      for (size_t i = 0; i < r->second.size(); ++i) {
        if (i) out += ',';
        out += ServerAuditLog::JsonString(r->second[i]);
      }
    out += "]}";
  }
  return out + "]";
}

std::string BotDetectionSystem::ModelJson() { return BotScoreModel::DescribeJson(); }

}  // namespace tdw
