#pragma once
// Every visible text in eight languages. The manager holds the key table, keeps the chosen
// language in the preferences store ("SelectedGameLanguage"), answers lookups with the
// Turkish text and the caller's fallback behind the chosen language, and tells open panels
// when the language changes so they re-text themselves.
//
// One manager per world, kept across scene loads; the boot creates it with the shipped
// table (data/localization/LocalizationDatabase.json).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/GameLanguage.h"
#include "util/NumberFormat.h"

namespace tdw {

struct LocalizationEntry {
  std::string key;
  std::string turkish;
  std::string english;
  std::string portuguese;
  std::string german;
  std::string italian;
  std::string french;
  std::string spanish;
  std::string romanian;

  // The column of a language; any value outside English..Romanian reads Turkish.
  const std::string& Text(GameLanguage language) const;
  std::string& Column(int index);
};

// The key table as read from its file; never changed after start (the server-text
// translator reads it from a background task).
struct LocalizationDatabase {
  static constexpr const char* kResourcePath = "localization/LocalizationDatabase.json";

  std::vector<LocalizationEntry> entries;

  // Reads {"entries":[{"key":..,"turkish":..,..}]}. Nothing for text that is not such an
  // object; entries with a blank key, non-text columns or unknown members are reported in
  // `problems` (file and key) and skipped or read without the bad member.
  static std::optional<LocalizationDatabase> Parse(std::string_view json, std::string_view file,
                                                   std::vector<std::string>& problems);
  // The shipped table of the world's data folder.
  static std::optional<LocalizationDatabase> Load(const engine::World& world, std::vector<std::string>& problems);
};

// Handlers without arguments, run synchronously in the order they subscribed.
class LanguageChangedEvent {
 public:
  using Handler = std::function<void()>;
  uint64_t Subscribe(Handler handler);
  void Unsubscribe(uint64_t id);
  size_t Count() const { return handlers_.size(); }
  // A handler removed by an earlier one during the same raise does not run.
  void Raise();

 private:
  std::vector<std::pair<uint64_t, Handler>> handlers_;
  uint64_t lastId_ = 0;
};

class LocalizationManager : public engine::Component, public engine::WorldSingleton<LocalizationManager> {
 public:
  static constexpr const char* PrefsKey = "SelectedGameLanguage";
  static constexpr const char* kObjectName = "[LocalizationManager]";

  // Set before the component wakes (scene data, or Boot).
  std::shared_ptr<const LocalizationDatabase> database;
  GameLanguage defaultLanguage = GameLanguage::Turkish;
  LanguageChangedEvent OnLanguageChanged;

  GameLanguage CurrentLanguage() const { return currentLanguage_; }

  // The text of the current language, else the Turkish one, else the fallback, else the
  // key; a blank key gives "". Texts come back as stored.
  std::string Get(std::string_view key, std::string_view fallback) const;
  // Always stores the preference, saves the store at once and raises OnLanguageChanged,
  // also when the language does not change.
  void SetLanguage(GameLanguage language);

  // The shape of every panel's L(key, fallback): the manager's text, or the fallback when
  // the world has no manager.
  static std::string Text(std::string_view key, std::string_view fallback);
  // A table entry's shown name: its key's text, or its own name when it has no key.
  static std::string NameOf(std::string_view nameKey, std::string_view displayName);
  // The language shown in a world as a number (-1 without a manager), for rows that redraw
  // their texts when it changes.
  static int LanguageNumber(engine::World& world);
  // The number culture of the current language ("N0" group separators and the like):
  // invariant when the world has no manager. Never the machine's locale.
  static const util::NumberCulture& CurrentNumberCulture();
  // The one way an amount reads on the HUD and in the panels: a whole number grouped as the
  // current language writes it ("1.250" in Turkish, "1,250" in English); Turkish, the default
  // language, in a world without a manager.
  static std::string Amount(int64_t value);

  // Creates the manager object with the shipped table, reporting bad entries with their
  // file and key. Returns false when the table is missing or has bad entries.
  static bool Boot(engine::World& world);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::unordered_map<std::string, const LocalizationEntry*> lookup_;
  GameLanguage currentLanguage_ = GameLanguage::Turkish;
};

}  // namespace tdw
