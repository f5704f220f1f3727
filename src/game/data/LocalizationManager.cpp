/*
 * Turns text keys into the player's language, from a table read out of JSON. Boot loads the table,
 * hangs it on a manager object and wakes that object; Awake then builds the key index and picks
 * the saved language. Get answers from that index with a chain of fallbacks, and SetLanguage
 * stores the choice and tells the subscribers. The static helpers also work without a manager, so
 * code in a bare world still gets a usable text or number.
 */
#include "game/data/LocalizationManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "util/Json.h"
#include "util/Text.h"

namespace tdw {

// --- entries ---

const std::string& LocalizationEntry::Text(GameLanguage language) const {
  // Turkish is the default branch, so a value outside the enum also gives a text rather than
  // failing.
  switch (language) {
    case GameLanguage::English: return english;
    case GameLanguage::Portuguese: return portuguese;
    case GameLanguage::German: return german;
    case GameLanguage::Italian: return italian;
    case GameLanguage::French: return french;
    case GameLanguage::Spanish: return spanish;
    case GameLanguage::Romanian: return romanian;
    default: return turkish;
  }
}

// The index is a position in kLanguageColumns, so the cases must follow the order of that list: a
// member found at position 3 is written to German. Position 0 falls to the default, Turkish.
std::string& LocalizationEntry::Column(int index) {
  switch (index) {
    case 1: return english;
    case 2: return portuguese;
    case 3: return german;
    case 4: return italian;
    case 5: return french;
    case 6: return spanish;
    case 7: return romanian;
    default: return turkish;
  }
}

// --- table ---

std::optional<LocalizationDatabase> LocalizationDatabase::Parse(std::string_view json, std::string_view file,
                                                                std::vector<std::string>& problems) {
  // Only a broken root or a missing "entries" array gives no table. An entry that is no object or
  // has no key is skipped, and a bad member costs just that member, so the rest of the texts stay
  // usable. The caller must look at `problems` as well as at the result.
  auto doc = util::ParseJson(json);
  if (!doc || !doc->is_object()) {
    problems.push_back(fmt::format("{}: not a JSON object", file));
    return std::nullopt;
  }
  const util::Json* list = util::FindMember(*doc, "entries");
  if (!list || !list->is_array()) {
    problems.push_back(fmt::format("{}: no \"entries\" array", file));
    return std::nullopt;
  }
  LocalizationDatabase db;
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < list->size(); ++i) {
    const util::Json& e = (*list)[i];
    if (!e.is_object()) {
      problems.push_back(fmt::format("{}: entries[{}] is not an object", file, i));
      continue;
    }
    const util::Json* key = util::FindMember(e, "key");
    if (!key || !key->is_string() || util::IsNullOrWhiteSpace(key->get<std::string>())) {
      problems.push_back(fmt::format("{}: entries[{}] has no key", file, i));
      continue;
    }
    LocalizationEntry entry;
    entry.key = key->get<std::string>();
    for (auto it = e.begin(); it != e.end(); ++it) {
      if (it.key() == "key") continue;
      auto col = std::find(kLanguageColumns.begin(), kLanguageColumns.end(), it.key());
      if (col == kLanguageColumns.end()) {
        problems.push_back(fmt::format("{}: key {}: unknown member \"{}\"", file, entry.key, it.key()));
      } else if (!it->is_string()) {
        problems.push_back(fmt::format("{}: key {}: \"{}\" is not a text", file, entry.key, it.key()));
      } else {
        entry.Column(static_cast<int>(col - kLanguageColumns.begin())) = it->get<std::string>();
      }
    }
    // Lookups take the later one; a repeated key in the shipped table is still a slip.
    if (!seen.insert(entry.key).second) problems.push_back(fmt::format("{}: key {} appears twice", file, entry.key));
    // A repeated key is reported but kept, so both entries are in the list and the index built in
    // Awake settles on the later one.
    db.entries.push_back(std::move(entry));
  }
  return db;
}

std::optional<LocalizationDatabase> LocalizationDatabase::Load(const engine::World& world,
                                                               std::vector<std::string>& problems) {
  auto text = engine::Resources::LoadText(world, kResourcePath);
  if (!text) {
    problems.push_back(fmt::format("{}: missing or unreadable", kResourcePath));
    return std::nullopt;
  }
  return Parse(*text, kResourcePath, problems);
}

// --- event ---

uint64_t LanguageChangedEvent::Subscribe(Handler handler) {
  // The counter only goes up, so the id of a removed handler is not given out again and an old id
  // cannot remove somebody else's handler.
  handlers_.emplace_back(++lastId_, std::move(handler));
  return lastId_;
}

void LanguageChangedEvent::Unsubscribe(uint64_t id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

// Handlers may subscribe and unsubscribe while this runs, so it walks a list of ids taken at the
// start and looks each one up again. If handler 1 removes handler 2, then 2 is not called and 3
// still is. A handler added meanwhile waits for the next change.
void LanguageChangedEvent::Raise() {
  std::vector<uint64_t> ids;
  ids.reserve(handlers_.size());
  for (const auto& h : handlers_) ids.push_back(h.first);
  for (uint64_t id : ids) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; });
    if (it == handlers_.end() || !it->second) continue;
    // Calling the stored function directly would let it be destroyed, or moved by a growing
    // vector, in the middle of its own call.
    Handler copy = it->second;  // the handler may unsubscribe itself
    copy();
  }
}

// --- manager ---

void LocalizationManager::Awake() {
  // A second manager removes its own object and returns before touching the singleton, so the
  // first one and its language stay in force.
  if (auto* other = Instance(); other && other != this) {
    world().Destroy(&gameObject());
    return;
  }
  world().SetSingleton<LocalizationManager>(this);
  world().DontDestroyOnLoad(&gameObject());

  // The index holds pointers into the database's entries, so the database must be set before this
  // runs and must not be swapped afterwards without rebuilding the index.
  lookup_.clear();
  if (database)
    for (const auto& e : database->entries)
      if (!util::IsNullOrWhiteSpace(e.key)) lookup_[e.key] = &e;

  int saved = world().prefs().GetInt(PrefsKey, static_cast<int>(defaultLanguage));
  // A saved number that is no known language, such as one from a damaged settings file, gives the
  // default language.
  currentLanguage_ = IsGameLanguage(saved) ? static_cast<GameLanguage>(saved) : defaultLanguage;
}

void LocalizationManager::OnDestroy() { world().ClearSingleton<LocalizationManager>(this); }

// Tries the current language, then Turkish, then the caller's fallback, and finally shows the key
// itself, so a missing text is visible on screen. With German selected and a blank German column,
// the Turkish text is returned. A blank key gives an empty text even when there is a fallback.
std::string LocalizationManager::Get(std::string_view key, std::string_view fallback) const {
  if (util::IsNullOrWhiteSpace(key)) return {};
  if (auto it = lookup_.find(std::string(key)); it != lookup_.end()) {
    const LocalizationEntry& e = *it->second;
    const std::string& own = e.Text(currentLanguage_);
    if (!util::IsNullOrWhiteSpace(own)) return own;
    if (!util::IsNullOrWhiteSpace(e.turkish)) return e.turkish;
  }
  if (!util::IsNullOrWhiteSpace(fallback)) return std::string(fallback);
  return std::string(key);
}

// The language is set and saved before the event, so handlers that fetch their texts again already
// get the new ones. The event is also raised when the language is the same as before.
void LocalizationManager::SetLanguage(GameLanguage language) {
  currentLanguage_ = language;
  auto& prefs = world().prefs();
  prefs.SetInt(PrefsKey, static_cast<int>(language));
  prefs.Save();
  OnLanguageChanged.Raise();
}

std::string LocalizationManager::NameOf(std::string_view nameKey, std::string_view displayName) {
  if (util::IsNullOrWhiteSpace(nameKey)) return std::string(displayName);
  return Text(nameKey, displayName);
}

int LocalizationManager::LanguageNumber(engine::World& world) {
  auto* loc = world.GetSingleton<LocalizationManager>();
  return loc ? static_cast<int>(loc->CurrentLanguage()) : -1;
}

// Without a manager the fallback is returned as it is, even when empty; the key is not shown in
// that case, unlike in Get.
std::string LocalizationManager::Text(std::string_view key, std::string_view fallback) {
  if (auto* m = Instance()) return m->Get(key, fallback);
  return std::string(fallback);
}

const util::NumberCulture& LocalizationManager::CurrentNumberCulture() {
  auto* m = Instance();
  if (!m) return util::NumberCulture::Invariant();
  const int lang = static_cast<int>(m->CurrentLanguage());
  // The language number is checked before it is used as an index into the culture list. An unknown
  // language or culture ends in the invariant format.
  const util::NumberCulture* c =
      IsGameLanguage(lang) ? util::NumberCulture::Find(kLanguageCultures[static_cast<size_t>(lang)]) : nullptr;
  return c ? *c : util::NumberCulture::Invariant();
}

std::string LocalizationManager::Amount(int64_t value) {
  // Without a manager the game's default language stands (a tool's or a test's bare world).
  if (!Instance()) {
    // Differs from CurrentNumberCulture, which gives the invariant format when there is no
    // manager.
    const auto* turkish = util::NumberCulture::Find(kLanguageCultures[static_cast<size_t>(GameLanguage::Turkish)]);
    return util::ToText(value, "N0", turkish ? *turkish : util::NumberCulture::Invariant());
  }
  return util::ToText(value, "N0", CurrentNumberCulture());
}

bool LocalizationManager::Boot(engine::World& world) {
  engine::World::Scope scope(world);
  // Instance() is not given a world, so the scope above has to be open first. An existing manager
  // counts as success and the table is not read again.
  if (Instance()) return true;
  std::vector<std::string> problems;
  auto db = LocalizationDatabase::Load(world, problems);
  for (const auto& p : problems) engine::Log::Error("[LocalizationManager] {}", p);
  if (!problems.empty())
    engine::Log::Error("[LocalizationManager] Dil tablosunda {} hata var; eksik metinler yedek metinle gösterilecek.",
                       problems.size());
  // The object wakes only after the table is in place.
  auto* obj = world.CreateObject(kObjectName);
  obj->SetActive(false);
  auto* m = obj->AddComponent<LocalizationManager>();
  // Without a table the manager is still created, with a null database and an empty index. Get
  // then returns fallbacks or keys, and the false result tells the caller about the faults.
  if (db) m->database = std::make_shared<const LocalizationDatabase>(std::move(*db));
  obj->SetActive(true);
  return problems.empty();
}


}  // namespace tdw
