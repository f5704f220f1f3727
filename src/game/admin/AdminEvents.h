#pragma once
// The staff front of the world events: the list of events the running server has with their
// states, the switch of one event, and the names staff see. The clash event has its own
// setting, the champions, invaders and winter events are switched by their own managers, and
// every other key goes to the event switchboard; the key's calendar end is cleared with the
// switch. Free functions over the current world's managers, so that every world has its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

class AdminEvents {
 public:
  // Keys with managers of their own.
  static constexpr const char* Invaders = "invaders";
  static constexpr const char* Clash = "clash";
  static constexpr const char* Winter = "winter";
  static constexpr const char* Champions = "champions";

  struct Entry {
    std::string key;
    bool active = false;
    bool operator==(const Entry&) const = default;
  };
  // One switchboard piece carrying an event key (a roaming-ship manager, a spawner, a boost).
  struct Source {
    std::string key;
    bool on = false;
  };

  // The current events and their states, server side.
  static std::vector<Entry> ServerList();
  // Switches one event and returns the message for the admin; a result beginning with "!"
  // marks a failure or a partial failure.
  static std::string ServerSet(std::string_view key, bool on);
  // The localised name of a key, on server and client.
  static std::string DisplayName(std::string_view key);

  // Keys staff tools never list nor switch (letter case ignored).
  static bool IsHidden(std::string_view key);
  // Trimmed, lower case.
  static std::string Normalize(std::string_view key);
  // The list from what exists: a manager's state, or none when it is missing; the
  // switchboard's pieces in any order (blank, hidden and manager keys are left out, a key is on
  // when any of its pieces is).
  static std::vector<Entry> ComposeList(std::optional<bool> invaders, bool clash, std::optional<bool> winter,
                                        std::optional<bool> champions, const std::vector<Source>& switchboard);
  // The admin's line for a switch: the started/stopped text, with the switchboard's failure
  // report (its "!" taken off) after it and the whole marked as a failure.
  static std::string SwitchMessage(std::string_view displayName, bool on, std::string_view switchboardReport);
};

}  // namespace tdw
