#pragma once
// The player's logbook: per account and on the client only, the newest messages the game
// showed, each with the local time it arrived. Stored in the preferences store as a small
// JSON document under "Logbook_" + the account id, written through the deferred save, and
// shown on the settings window's Logbook tab (or, in a scene without that window, in a
// simple stand-alone view). Messages that arrive before the account id is known live only in
// memory and are dropped when the account's logbook loads.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/panels/hud/TopBarPanel.h"

namespace tdw::ui {
class Button;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class LogbookPanelUI : public engine::Component, public TopBarPanel {
 public:
  // Local wall-clock time without a zone, in 100 ns steps.
  using LocalTime = std::chrono::local_time<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>;
  struct LogEntry {
    LocalTime time;
    std::string message;
  };

  engine::Handle<engine::GameObject> root;     // the stand-alone view
  engine::Handle<ui::RectTransform> content;   // parent of its rows
  engine::Handle<ui::Text> rowTemplate;        // one row
  engine::Handle<ui::Button> closeButton;
  int maxPersistedEntries = 50;
  std::vector<LogEntry> entries;  // oldest first
  int loadedAccountId = 0;        // whose entries these are; 0 = no account yet
  bool prefsDirty = false;

  // The current world's logbook, or null.
  static LogbookPanelUI* Instance();

  // Translates the text into the player's language and adds it, ignoring a blank text.
  void AddLog(std::string_view message);
  void Show();
  void Hide();
  void Toggle() override;
  std::string_view PanelTypeName() const override { return "LogbookPanelUI"; }
  // Loads the current account's entries when needed, then appends them newest first.
  void CopyEntriesNewestFirst(std::vector<std::pair<LocalTime, std::string>>& into);
  std::vector<std::string> Messages() const;  // oldest first

  static std::string PrefsKey(int accountId) { return "Logbook_" + std::to_string(accountId); }
  // Ticks: 100 ns units since 0001-01-01 00:00 of the local clock.
  static int64_t ToTicks(LocalTime t);
  static LocalTime FromTicks(int64_t ticks);
  // The world's local time now.
  static LocalTime LocalNow();
  // The stored document of a list of entries, and back (nullopt-like false on any error).
  static std::string ToJson(const std::vector<LogEntry>& entries);
  static bool FromJson(std::string_view text, std::vector<LogEntry>& out);
  static std::string Format(LocalTime t, std::string_view pattern);

  int GetLocalAccountId() const;
  void EnsureLoadedForCurrentAccount();
  void LoadFromPrefs(int accountId);
  void WritePendingToPrefs();
  void SaveToPrefs();
  void CleanupOldLogs();
  void Refresh();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  ViewSubscription redeemLogged_, bonusMapLogged_, winterLogged_;
};

}  // namespace tdw
