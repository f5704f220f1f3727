/*
 * Holds one list of event ends per world, as absolute UTC ticks, and derives the file, the staff
 * snapshot and the seconds left from it. A server change runs in a fixed order: check that the
 * server runs, load the file once, change the list, save, broadcast. The ticker calls the expiry
 * pass, which hands each ended key to the switch in the links. The client half shares the world's
 * state object but not the list: it keeps the last snapshot with the clock reading at which it
 * came, and counts down from those two.
 */
#include "game/events/EventCalendar.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "net/NetworkServer.h"
#include "util/DateFormat.h"
#include "util/Text.h"

namespace tdw {

// A linear scan. The pointer leads into the vector, so it is valid only until an entry is added or
// erased.
template <class V>
V* EventKeyMap<V>::Find(std::string_view key) {
  for (auto& [k, v] : entries)
    if (util::EqualsOrdinalIgnoreCase(k, key)) return &v;
  return nullptr;
}
template <class V>
const V* EventKeyMap<V>::Find(std::string_view key) const {
  return const_cast<EventKeyMap*>(this)->Find(key);
}
template <class V>
void EventKeyMap<V>::Set(std::string_view key, V value) {
  if (V* v = Find(key)) *v = std::move(value);
  else entries.emplace_back(std::string(key), std::move(value));
}
template <class V>
bool EventKeyMap<V>::Erase(std::string_view key) {
  return std::erase_if(entries, [&](const auto& e) { return util::EqualsOrdinalIgnoreCase(e.first, key); }) > 0;
}
// The member templates are defined in this file, so other files can link only against these three
// value types; a new one needs its own line here.
template struct EventKeyMap<int64_t>;
template struct EventKeyMap<double>;
template struct EventKeyMap<std::string>;

namespace {
constexpr int64_t kTicksPerSecond = 10'000'000;

// The ends are UTC ticks, while the client's values are seconds that were right at
// clientReceivedAt on the unscaled clock.
struct CalendarState {
  EventKeyMap<int64_t> ends;
  bool loaded = false;
  EventKeyMap<double> clientRemaining;
  double clientReceivedAt = 0;
};

engine::World* World() { return engine::World::Current(); }
CalendarState* State() {
  auto* w = World();
  return w ? &w->Service<CalendarState>() : nullptr;
}
bool ServerRuns() {
  auto* w = World();
  return w && net::NetworkServer::For(*w).active();
}
// Needs a current world: callers must first have got a state from State() or true from
// ServerRuns().
int64_t NowTicks() { return util::ToTicks(World()->utc().Now()); }
std::filesystem::path FilePath() { return World()->persistentDataPath() / EventCalendar::FileName; }

void EnsureLoaded(CalendarState& s) {
  if (s.loaded) return;
  s.loaded = true;  // a failed read is not tried again in this process
  std::error_code ec;
  if (!std::filesystem::exists(FilePath(), ec)) return;
  std::ifstream in(FilePath(), std::ios::binary);
  if (!in) {
    engine::Log::Warning("[EventCalendar] okunamadı: {}", FilePath().string());
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Replaces the whole list, which is why the server operations load before they touch an entry: a
  // load after a change would discard it.
  s.ends = ParseEventCalendarFile(text.str());
}

void Save(CalendarState& s) {
  try {
    AtomicFileUtility::WriteAtomicAsync(FilePath().string(), EventCalendarFileText(s.ends));
  } catch (const std::exception& e) {
    engine::Log::Warning("[EventCalendar] yazılamadı: {}", e.what());
  }
}

// Succeeds only when the number uses up the whole text: "12x" fails, and so does a leading space,
// as from_chars skips none.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

EventCalendarLinks& EventCalendarLinks::For(engine::World& world) { return world.Service<EventCalendarLinks>(); }

std::string EventCalendarFileText(const EventKeyMap<int64_t>& ends) {
  std::string out;
  for (const auto& [key, end] : ends.entries) out += key + "=" + std::to_string(end) + "\n";
  return out;
}

EventKeyMap<int64_t> ParseEventCalendarFile(std::string_view text) {
  EventKeyMap<int64_t> out;
  for (std::string line : util::Split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    const std::string number = util::Trim(std::string_view(line).substr(eq + 1));
    int64_t ticks = 0;
    if (number.empty() || !ParseNumber(number, ticks)) continue;
    out.Set(util::Trim(std::string_view(line).substr(0, eq)), ticks);
  }
  return out;
}

std::string EventCalendarSnapshot(const EventKeyMap<int64_t>& ends, int64_t nowTicks) {
  std::string out;
  for (const auto& [key, end] : ends.entries) {
    // Sends time left, not the end itself, so the client's clock need not agree with the server's.
    // The division drops fractions: 25,000,000 ticks left become 2 seconds.
    const int64_t left = std::max<int64_t>(0, (end - nowTicks) / kTicksPerSecond);
    if (!out.empty()) out += ';';
    out += key + "=" + std::to_string(left);
  }
  return out;
}

EventKeyMap<double> ParseEventCalendarSnapshot(std::string_view text) {
  EventKeyMap<double> out;
  for (const auto& piece : util::Split(text, ';')) {
    const size_t eq = piece.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    double seconds = 0;
    const std::string number = piece.substr(eq + 1);
    // from_chars also accepts "inf" and "nan" for a double, hence the check for a finite value.
    if (number.empty() || !ParseNumber(std::string_view(number), seconds) || !std::isfinite(seconds)) continue;
    out.Set(piece.substr(0, eq), seconds);
  }
  return out;
}

bool EventSwitchReplyFailed(std::string_view reply) {
  for (const auto& line : util::Split(reply, '\n'))
    if (!util::Trim(line).empty() && util::Trim(line)[0] == '!') return true;
  return false;
}

void EventCalendar::ServerSetDuration(std::string_view key, double days) {
  if (!ServerRuns() || util::Trim(key).empty()) return;
  auto& s = *State();
  EnsureLoaded(s);
  if (days > 0) {
    // Capping first keeps the product within 64 bits, even for an infinite value: 365 days are
    // 315,360,000,000,000 ticks.
    const double kept = std::min(days, static_cast<double>(MaxDays));
    s.ends.Set(key, NowTicks() + std::llround(kept * 86400.0 * kTicksPerSecond));
  } else {
    s.ends.Erase(key);  // also for a days value that is not a number
  }
  Save(s);
  ServerBroadcast();
}

// Removes only the end and does not call the switch, so the event itself stays as it is. An
// unknown key causes neither a save nor a broadcast.
void EventCalendar::ServerClear(std::string_view key) {
  if (!ServerRuns()) return;
  auto& s = *State();
  EnsureLoaded(s);
  if (!s.ends.Erase(key)) return;
  Save(s);
  ServerBroadcast();
}

double EventCalendar::ServerSecondsLeft(std::string_view key) {
  auto* s = State();
  if (!s || key.empty()) return -1;
  EnsureLoaded(*s);
  const int64_t* end = s->ends.Find(key);
  if (!end) return -1;
  // 0 means the end has passed but no tick has removed the entry yet; -1 means there is no end at
  // all.
  return std::max(0.0, static_cast<double>(*end - NowTicks()) / kTicksPerSecond);
}

std::string EventCalendar::ServerSnapshot() {
  auto* s = State();
  if (!s) return {};
  EnsureLoaded(*s);
  return EventCalendarSnapshot(s->ends, NowTicks());
}

void EventCalendar::ServerBroadcast() {
  if (!ServerRuns()) return;
  auto& links = EventCalendarLinks::For(*World());
  if (links.sendToStaff) links.sendToStaff(ServerSnapshot());
}

void EventCalendar::ServerTick() {
  if (!ServerRuns()) return;
  auto& s = *State();
  EnsureLoaded(s);
  if (s.ends.empty()) return;
  const int64_t now = NowTicks();
  // Keys are copied out first, because the loop below erases entries and the switch is outside
  // code that may change the calendar too.
  std::vector<std::string> expired;
  for (const auto& [key, end] : s.ends.entries)
    if (end <= now) expired.push_back(key);
  if (expired.empty()) return;
  auto& links = EventCalendarLinks::For(*World());
  for (const auto& key : expired) {
    // Erased before the switch is called, so a switch that clears the same key finds nothing and
    // triggers no extra save or broadcast.
    s.ends.Erase(key);
    const std::string reply = links.switchEvent ? links.switchEvent(key, false) : "!staff event switch missing";
    if (EventSwitchReplyFailed(reply)) engine::Log::Error("[EventCalendar] {} kapatılamadı: {}", key, reply);
    else engine::Log::Info("[EventCalendar] süre doldu, kapatıldı: {}", key);
  }
  Save(s);
  ServerBroadcast();
}

void EventCalendar::ClientApply(std::string_view snapshot) {
  auto* s = State();
  if (!s) return;
  // Replaces the earlier snapshot, so a key missing from the new one is gone on the client as
  // well.
  s->clientRemaining = ParseEventCalendarSnapshot(snapshot);
  s->clientReceivedAt = World()->time().unscaledTime;
}

std::vector<std::string> EventCalendar::ClientKeys() {
  std::vector<std::string> out;
  if (auto* s = State())
    for (const auto& e : s->clientRemaining.entries) out.push_back(e.first);
  return out;
}

void EventCalendar::ClientKeysInto(std::vector<std::string>& out) {
  size_t n = 0;
  if (auto* s = State())
    for (const auto& e : s->clientRemaining.entries) {
      if (n == out.size()) out.emplace_back();
      out[n++].assign(e.first);
    }
  // Drops surplus strings from an earlier, longer scan; without a world n stays 0 and the result
  // is empty.
  out.resize(n);
}

double EventCalendar::ClientSecondsLeft(std::string_view key) {
  auto* s = State();
  if (!s || key.empty()) return -1;
  const double* left = s->clientRemaining.Find(key);
  if (!left) return -1;
  // With 90 seconds received at clock 100, a call at 130 gives 60, and from 190 on it gives 0.
  return std::max(0.0, *left - (World()->time().unscaledTime - s->clientReceivedAt));
}

void EventCalendarTicker::Ensure(engine::World& world) {
  engine::World::Scope scope(world);
  if (world.Find(kObjectName)) return;
  auto* g = world.CreateObject(kObjectName);
  world.DontDestroyOnLoad(g);
  g->AddComponent<EventCalendarTicker>();
}

void EventCalendarTicker::Update() {
  if (!net::NetworkServer::For(world()).active()) return;
  const double now = world().time().unscaledTime;
  // nextTick_ starts at 0, so the first update on a running server ticks at once and deals with
  // ends that passed while it was down.
  if (now < nextTick_) return;
  nextTick_ = now + EventCalendar::TickIntervalSeconds;
  EventCalendar::ServerTick();
}

}  // namespace tdw
