#pragma once
// The server's switchboard of the switchable world events. An event key marks every piece of
// the event: glitter and chest spawners, roaming-ship managers, gain boosts and the event
// quests whose ids begin with the key and "_". At start the settings file "events.txt" (beside
// the program's data folder) and the switches "-freedom"/"-marduk" set the two roaming events;
// at run time staff switch any key, which acts on every piece carrying it and is written back
// to the file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/events/EventCalendar.h"

namespace tdw::engine {
class World;
}

namespace tdw {

// Key to value text, keys compared without regard to case.
using EventSettings = EventKeyMap<std::string>;

// The file's settings: "#" starts a comment; the text before the first "=" is the key, the
// rest the value, both trimmed; lines without "=", starting with it or with a blank key are
// ignored; a later line for a key replaces an earlier one.
EventSettings ParseEventSettings(std::string_view text);
// "-freedom"/"-marduk" (any case) followed by a value, applied over `settings`; the last one
// wins and a switch without a following argument is ignored. True when one was found.
bool ApplyEventSwitches(EventSettings& settings, const std::vector<std::string>& args);
// The on/off meaning of a value (trimmed, lowered by invariant rules); none when not understood.
std::optional<bool> EventSwitchWord(std::string_view value);
// The file with every line of `key` replaced by "key = value" (comments dropped), or one such
// line appended when none matched.
std::vector<std::string> RewriteEventSetting(const std::vector<std::string>& lines, std::string_view key,
                                             std::string_view value);

class ServerEventSwitches {
 public:
  static constexpr const char* FileName = "events.txt";

  // The last report either entry built.
  static std::string LastReport();
  // The settings file of the world: in the parent folder of its data folder, else ".".
  static std::filesystem::path SettingsPath(const engine::World& world);

  // The file, then the command-line switches; `sources` names what was read.
  static EventSettings ReadSettings(std::string& sources);
  static bool TryGetBool(const EventSettings& settings, std::string_view key, bool& value);
  // Writes "key = value" into the file; "saved to events.txt; " or a "!" failure text.
  static std::string SaveSetting(std::string_view key, std::string_view value);
  // Adds or removes the key's quests in the event-quest pool and says so in the report.
  static void SetEventQuests(std::string_view key, bool on, std::string& report);
  // The staff toggle of a key (trimmed, lower-cased by the caller); a reply beginning with "!"
  // is a failure.
  static std::string ServerSetSpawnerEventRuntime(std::string_view key, bool on);
  // The start-up application of the file and the switches to the roaming events.
  static void ApplyAtSceneLoad(engine::World& world);
};

}  // namespace tdw
