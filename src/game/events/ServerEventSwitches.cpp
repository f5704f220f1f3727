/*
 * Switches named events on and off, at scene load and while the server runs. ApplyAtSceneLoad
 * reads the settings file, lets command-line switches override it and sets the ship managers'
 * active flag. ServerSetSpawnerEventRuntime switches the spawners, ship managers and boosts that
 * carry the key, adjusts the quest pool and saves the setting so that it outlasts a restart. Both
 * keep their report in a state held per world, which LastReport returns. In the texts returned to
 * a caller, a leading "!" marks a failure.
 */
#include "game/events/ServerEventSwitches.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/events/EventQuestManager.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/level/QuestDatabase.h"
#include "game/npc/NpcSpawner.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

namespace {
struct SwitchboardState {
  std::string lastReport;
};

void StoreReport(engine::World& world, const std::string& report, bool warning = false) {
  world.Service<SwitchboardState>().lastReport = report;
  if (warning) engine::Log::Warning("{}", report);
  else engine::Log::Info("{}", report);
}

// Takes both line endings. The empty piece after a final newline is dropped, so a file read here
// and written back with a newline after each line does not grow.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines = util::Split(text, '\n');
  for (auto& l : lines)
    if (!l.empty() && l.back() == '\r') l.pop_back();
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The key of a settings line, or none for a line that sets nothing.
std::optional<std::string> LineKey(std::string_view line) {
  // Text after '#' is cut off before the search for '=', so "# freedom = on" sets nothing, while
  // "freedom = on # note" has the key freedom.
  const std::string_view text = line.substr(0, line.find('#'));
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) return std::nullopt;
  std::string key = util::Trim(text.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return key;
}

// Reads the whole file; an error text when it exists but cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  // A missing file leaves the error empty, which is how callers tell it from one that could not be
  // read.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "read failed";
    return std::nullopt;
  }
  return text.str();
}

// Replaces the file through a temporary file beside it, forced to the device and renamed over
// the old one, so that a crash or a full disk never leaves it half written.
void ReplaceFile(const std::filesystem::path& path, const std::string& text) {
  // The temporary file must be in the same folder, because rename cannot move a file across file
  // systems.
  const std::string tmp = path.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), tmp);
  size_t written = 0;
  while (written < text.size()) {
    // write may take only part of the text, so the loop goes on from the bytes already written; an
    // interrupted call is simply repeated.
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close and unlink may overwrite errno.
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      throw std::system_error(err, std::generic_category(), tmp);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw std::system_error(err, std::generic_category(), tmp);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw std::system_error(err, std::generic_category(), path.string());
  }
}
}  // namespace

EventSettings ParseEventSettings(std::string_view text) {
  EventSettings out;
  for (const auto& line : Lines(text)) {
    const auto key = LineKey(line);
    if (!key) continue;
    const std::string_view body = std::string_view(line).substr(0, line.find('#'));
    // LineKey has made sure that a '=' stands before any '#'. The value starts after the first
    // '=', so "a = b = c" gives a the value "b = c".
    out.Set(*key, util::Trim(body.substr(body.find('=') + 1)));
  }
  return out;
}

bool ApplyEventSwitches(EventSettings& settings, const std::vector<std::string>& args) {
  bool found = false;
  // A switch needs a value after it; as the last argument it is ignored.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    // ApplyAtSceneLoad has the same list of keys; a new key has to be added in both places to work
    // from the command line.
    for (const char* key : {"freedom", "marduk"}) {
      if (!util::EqualsOrdinalIgnoreCase(args[i], std::string("-") + key)) continue;
      // The word is not checked here; TryGetBool judges it when the setting is used.
      settings.Set(key, args[i + 1]);
      found = true;
    }
  }
  return found;
}

std::optional<bool> EventSwitchWord(std::string_view value) {
  const std::string word = util::ToLowerInvariant(util::Trim(value));
  for (const char* on : {"on", "1", "true", "yes", "acik", "açık", "evet"})
    if (word == on) return true;
  for (const char* off : {"off", "0", "false", "no", "kapali", "kapalı", "hayir", "hayır"})
    if (word == off) return false;
  // An unknown word is neither on nor off, so that the caller can leave the event as it is instead
  // of switching it off by a typing slip.
  return std::nullopt;
}

std::vector<std::string> RewriteEventSetting(const std::vector<std::string>& lines, std::string_view key,
                                             std::string_view value) {
  std::vector<std::string> out = lines;
  const std::string written = std::string(key) + " = " + std::string(value);
  bool matched = false;
  for (auto& line : out) {
    // Each line with the key is replaced, letter case aside, so repeated entries cannot disagree
    // afterwards. The whole line goes, its trailing comment included: "Freedom = on # note"
    // becomes "freedom = off". Other lines stay as they are.
    const auto k = LineKey(line);
    if (!k || !util::EqualsOrdinalIgnoreCase(*k, key)) continue;
    line = written;
    matched = true;
  }
  // Also covers an empty list, so the first saved setting creates the file's content.
  if (!matched) out.push_back(written);
  return out;
}

std::string ServerEventSwitches::LastReport() {
  auto* w = engine::World::Current();
  auto* s = w ? w->FindService<SwitchboardState>() : nullptr;
  return s ? s->lastReport : std::string();
}

std::filesystem::path ServerEventSwitches::SettingsPath(const engine::World& world) {
  std::filesystem::path data = world.dataPath();
  // A path ending in a slash has no file name, and its parent would be the data folder itself.
  // Cutting the slash first makes both "/srv/game/Data" and "/srv/game/Data/" lead to "/srv/game".
  if (!data.has_filename()) data = data.parent_path();
  std::filesystem::path folder = data.parent_path();
  // A relative path of one part, such as "Data", has an empty parent; the file is then looked for
  // in the working directory.
  if (folder.empty()) folder = ".";
  return folder / FileName;
}

EventSettings ServerEventSwitches::ReadSettings(std::string& sources) {
  sources.clear();
  EventSettings settings;
  auto* world = engine::World::Current();
  if (!world) return settings;
  const auto path = SettingsPath(*world);
  std::string error;
  if (const auto text = ReadFile(path, error)) {
    settings = ParseEventSettings(*text);
    sources = path.string();
  } else if (!error.empty()) {
    engine::Log::Warning("[Events] {} okunamadı: {}", path.string(), error);
  }
  // Applied after the file so that the command line wins; it also counts when the file is missing
  // or unreadable.
  if (ApplyEventSwitches(settings, world->args().Args())) sources += (sources.empty() ? "" : " + ") + std::string("command line");
  return settings;
}

// False means the key is absent or its word is not understood. The value is false in both cases,
// so callers must look at the result before using it.
bool ServerEventSwitches::TryGetBool(const EventSettings& settings, std::string_view key, bool& value) {
  value = false;
  const std::string* text = settings.Find(key);
  if (!text) return false;
  const auto word = EventSwitchWord(*text);
  if (!word) {
    engine::Log::Warning("[Events] '{} = {}' anlaşılmadı (on / off yaz) — değiştirilmedi.", key, *text);
    return false;
  }
  value = *word;
  return true;
}

std::string ServerEventSwitches::SaveSetting(std::string_view key, std::string_view value) {
  auto* world = engine::World::Current();
  if (!world) return "!events.txt could not be saved (no world) - the change is live but a restart will undo it. ";
  const auto path = SettingsPath(*world);
  try {
    std::string error;
    const auto text = ReadFile(path, error);
    // An existing file that cannot be read stops the save here; going on would replace all its
    // settings with this single line.
    if (!error.empty()) throw std::runtime_error(error);
    std::string out;
    for (const auto& line : RewriteEventSetting(text ? Lines(*text) : std::vector<std::string>{}, key, value))
      out += line + "\n";
    ReplaceFile(path, out);
  } catch (const std::exception& e) {
    engine::Log::Warning("[Events] {} yazılamadı: {}", path.string(), e.what());
    return fmt::format("!events.txt could not be saved ({}) - the change is live but a restart will undo it. ",
                       e.what());
  }
  return "saved to events.txt; ";
}

void ServerEventSwitches::SetEventQuests(std::string_view key, bool on, std::string& report) {
  auto* world = engine::World::Current();
  auto* manager = world ? world->FindObjectOfType<EventQuestManager>(true) : nullptr;
  if (!manager) return;
  auto* db = world->FindObjectOfType<QuestDatabase>(true);
  const std::string prefix = std::string(key) + "_";
  std::vector<std::string> pool = manager->eventQuestPool;
  // The event's quests, known by the prefix "key_", leave the pool in both directions, so
  // switching on twice does not enter them twice.
  std::erase_if(pool, [&](const std::string& id) { return id.empty() || util::StartsWithOrdinalIgnoreCase(id, prefix); });
  int added = 0;
  if (on && db) {
    for (const auto& q : db->allQuests)
      if (q && util::StartsWithOrdinalIgnoreCase(q->questId, prefix)) {
        pool.push_back(q->questId);
        ++added;
      }
    // Makes room for as many quests a day as were added: with 3 a day and 5 added it becomes 5.
    // The number is only raised here; switching the event off leaves it as it is.
    if (added > 0) manager->questsPerDay = std::max(manager->questsPerDay, added);
  }
  manager->eventQuestPool = std::move(pool);
  report += fmt::format("{} event quests {} (pool {}, per day {}); ", key, on ? "+" + std::to_string(added) : "removed",
                        manager->eventQuestPool.size(), manager->questsPerDay);
}

std::string ServerEventSwitches::ServerSetSpawnerEventRuntime(std::string_view key, bool on) {
  auto* world = engine::World::Current();
  if (!world || !net::NetworkServer::For(*world).active()) return "!server not active";
  std::string report = fmt::format("[Events] admin panel: {} {}; ", key, on ? "ON" : "OFF");
  const int glitter = GlitterSpawnerOnline::ServerSetSpawningForKey(*world, key, on);
  const int chests = ChestSpawnerOnline::ServerSetSpawningForKey(*world, key, on);
  int managers = 0, boosts = 0;
  for (auto* m : RoamingShipEventManager::WithKey(*world, key)) {
    m->ServerSetActive(on);
    ++managers;
  }
  for (auto* b : EventGainBoostOnline::WithKey(*world, key)) {
    b->ServerSetActive(on);
    ++boosts;
  }
  report += fmt::format("glitter spawners={}, chest spawners={}, ship managers={}, xp/elite boosts={}; ", glitter,
                        chests, managers, boosts);
  // Leaves before the quests and the file are touched, so a mistyped key is not saved. Quests
  // alone do not count as a find.
  if (glitter + chests + managers + boosts == 0) {
    report += "nothing found — run the event's Setup menu once";
    StoreReport(*world, report, true);
    return "!" + report;
  }
  // The pool has to change before ServerRepickForPoolChange, which chooses today's quests again.
  SetEventQuests(key, on, report);
  if (auto* manager = world->FindObjectOfType<EventQuestManager>(true)) {
    manager->ServerRepickForPoolChange();
    report += "today's event quests='" + manager->todaysEventQuestIds.Value() + "'; ";
  }
  // Saved last, after the live change, which stays in force if saving fails. The caller then gets
  // only the save error, while the stored report holds the whole account.
  const std::string saved = SaveSetting(key, on ? "on" : "off");
  report += saved;
  StoreReport(*world, report);
  return saved.starts_with("!") ? saved : report;
}

void ServerEventSwitches::ApplyAtSceneLoad(engine::World& world) {
  // Makes this world the current one, which ReadSettings relies on since it is not passed a world.
  engine::World::Scope scope(world);
  if (!world.FindObjectOfType<NpcSpawner>(true)) return;
  std::string sources;
  const EventSettings settings = ReadSettings(sources);
  // Without settings the scene's own flags and the last report stay untouched.
  if (settings.empty()) return;
  std::string report = "[Events] " + sources + ": ";
  if (settings.Find("halloween")) report += "halloween ignored (event removed); ";
  for (const char* key : {"freedom", "marduk"}) {
    bool on = false;
    if (!TryGetBool(settings, key, on)) continue;
    const auto managers = RoamingShipEventManager::WithKey(world, key);
    // Only the flag is set, not ServerSetActive, so no slot is moved back and no ship is removed;
    // OnStartServer and Update read the flag. Keys that are absent or not understood were skipped
    // above and keep the scene's value.
    for (auto* m : managers) m->eventActive = on;
    report += fmt::format("{} {}{}; ", key, on ? "ON" : "OFF", managers.empty() ? " (manager not found)" : "");
  }
  if (settings.Find("republic")) report += "republic ignored (event ended); ";
  StoreReport(world, report);
}

}  // namespace tdw
