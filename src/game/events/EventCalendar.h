#pragma once
// The end dates of the world events staff started for a limited number of days. The server
// switches an event off when its end passes, keeps the ends in "event_calendar.txt" across
// restarts and tells the staff's clients the seconds left, which they count down locally.
// Every operation acts on the current world's calendar.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace tdw::engine {
class World;
}

namespace tdw {

// Event keys with a value each, keys compared without regard to case; a key keeps the
// spelling it was first stored with.
template <class V>
struct EventKeyMap {
  std::vector<std::pair<std::string, V>> entries;
  V* Find(std::string_view key);
  const V* Find(std::string_view key) const;
  void Set(std::string_view key, V value);
  bool Erase(std::string_view key);
  bool empty() const { return entries.empty(); }
};

// What the calendar asks of the staff side: switching an expired event off (the staff event
// switch's reply, "!" lines being failures) and sending a snapshot to every staff component.
struct EventCalendarLinks {
  std::function<std::string(std::string_view key, bool on)> switchEvent;
  std::function<void(const std::string& snapshot)> sendToStaff;
  static EventCalendarLinks& For(engine::World& world);
};

// The file's text: one "key=ticks\n" line per entry.
std::string EventCalendarFileText(const EventKeyMap<int64_t>& ends);
// Lines without "=" (or with it first) and numbers that are not whole are skipped; key and
// number are trimmed; a later line for a key replaces an earlier one.
EventKeyMap<int64_t> ParseEventCalendarFile(std::string_view text);
// "key=seconds;..." with the whole seconds left, never below 0.
std::string EventCalendarSnapshot(const EventKeyMap<int64_t>& ends, int64_t nowTicks);
// The client's reading of a snapshot; pieces that do not parse are skipped.
EventKeyMap<double> ParseEventCalendarSnapshot(std::string_view text);
// Whether the staff switch's reply reports a failure: a line of it begins with "!".
bool EventSwitchReplyFailed(std::string_view reply);

class EventCalendar {
 public:
  static constexpr const char* FileName = "event_calendar.txt";
  static constexpr int MaxDays = 365;
  static constexpr double TickIntervalSeconds = 5;

  // --- server ---
  // Days above 0: the end is now + min(days, 365) days; 0, less or not a number: no end.
  static void ServerSetDuration(std::string_view key, double days);
  static void ServerClear(std::string_view key);
  // -1 for an empty or unknown key.
  static double ServerSecondsLeft(std::string_view key);
  static std::string ServerSnapshot();
  static void ServerBroadcast();
  // Switches every expired event off through the staff switch.
  static void ServerTick();

  // --- client ---
  static void ClientApply(std::string_view snapshot);
  static std::vector<std::string> ClientKeys();
  // The same into `out`, reusing its strings (the calendar panel scans twice a second).
  static void ClientKeysInto(std::vector<std::string>& out);
  // -1 for an empty or unknown key.
  static double ClientSecondsLeft(std::string_view key);
};

// Drives the calendar's expiry every 5 s of real time on a running server.
class EventCalendarTicker : public engine::Component {
 public:
  static constexpr const char* kObjectName = "[EventCalendarTicker]";
  static void Ensure(engine::World& world);

 protected:
  void Update() override;

 private:
  double nextTick_ = 0;
};

}  // namespace tdw
