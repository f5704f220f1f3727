/*
 * Keeps one account's dated messages in memory and mirrors them to the preferences store. AddLog
 * first makes sure the current account's list is loaded, then appends, trims and marks prefsDirty;
 * a deferred request writes the list, and OnDestroy writes what is still unsaved. The entries,
 * loadedAccountId and prefsDirty belong together: a save goes under loadedAccountId, so pending
 * changes have to be written before that id changes. The stand-alone view holds no state of its
 * own and is rebuilt from the entries by Refresh.
 */
#include "game/panels/settings/LogbookPanelUI.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bonus_maps/BonusMapViewEvents.h"
#include "game/common/ViewEvent.h"
#include "game/events/WinterGiftEvents.h"
#include "game/market/PlayerRedeemOnline.h"
#include "game/panels/common/DeferredPrefsSave.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/shell/AudioManager.h"
#include "game/shell/ServerTextTranslator.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/DateFormat.h"
#include "util/Text.h"

namespace tdw {

using Ticks = LogbookPanelUI::LocalTime::duration;

LogbookPanelUI* LogbookPanelUI::Instance() {
  auto* w = engine::World::Current();
  return w ? w->GetSingleton<LogbookPanelUI>() : nullptr;
}

void LogbookPanelUI::Awake() {
  // Registered here already, so Instance() can find the logbook before Start has run.
  world().SetSingleton<LogbookPanelUI>(this);
  // A code redeemed on this process (a host's own server) goes into its logbook.
  redeemLogged_ = ViewEvent<RedeemLogged>::Subscribe(world(), [this](const RedeemLogged& e) { AddLog(e.line); });
  bonusMapLogged_ = ViewEvent<BonusMapLogged>::Subscribe(world(), [this](const BonusMapLogged& e) { AddLog(e.line); });
  winterLogged_ = ViewEvent<WinterGiftWonLogged>::Subscribe(world(), [this](const WinterGiftWonLogged& e) { AddLog(e.line); });
}

void LogbookPanelUI::Start() {
  world().SetSingleton<LogbookPanelUI>(this);
  if (auto* b = closeButton.Get()) {
    // The listener captures a handle instead of this, so a click after the logbook is gone does
    // nothing.
    engine::Handle<LogbookPanelUI> self(this);
    b->onClick.AddListener([self] {
      if (auto* l = self.Get()) l->Hide();
    });
  }
  Hide();
}

void LogbookPanelUI::OnDestroy() {
  // The deferred callback does nothing once its handle is empty, so unsaved entries are written
  // here and the store is saved at once.
  if (prefsDirty) {
    prefsDirty = false;
    SaveToPrefs();
    (void)world().prefs().Save();
  }
  world().ClearSingleton<LogbookPanelUI>(this);
}

// --- time and stored form ---

int64_t LogbookPanelUI::ToTicks(LocalTime t) { return t.time_since_epoch().count() + util::kUnixEpochTicks; }

// Inverse of ToTicks. LocalTime counts from 1970, so a tick value equal to kUnixEpochTicks gives a
// zero duration.
LogbookPanelUI::LocalTime LogbookPanelUI::FromTicks(int64_t ticks) { return LocalTime(Ticks(ticks - util::kUnixEpochTicks)); }

// In a zone three hours ahead of UTC, 11:05 UTC becomes a LocalTime that reads 14:05. Without a
// world the system clock is used.
LogbookPanelUI::LocalTime LogbookPanelUI::LocalNow() {
  auto* w = engine::World::Current();
  const util::SysTime utc = w ? w->utc().Now() : std::chrono::system_clock::now();
  // The local fields read as if they were UTC give the zone-less local moment.
  const util::SysTime wall = util::FromUtcParts(util::ToLocalParts(utc));
  return LocalTime(std::chrono::duration_cast<Ticks>(wall.time_since_epoch()));
}

std::string LogbookPanelUI::Format(LocalTime t, std::string_view pattern) {
  // Calendar fields straight from the ticks: the system clock's nanoseconds cannot reach
  // every year a stored logbook may hold.
  using namespace std::chrono;
  const auto since = t.time_since_epoch();
  // Rounds down, not towards zero, so moments before 1970 work too: one hour before the epoch is
  // day -1 at 23:00, not day 0 with a negative time.
  const auto day = floor<days>(since);
  const year_month_day ymd{sys_days{day}};
  const hh_mm_ss<Ticks> hms{since - day};
  util::DateTimeParts parts;
  parts.year = static_cast<int>(ymd.year());
  parts.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  parts.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  parts.hour = static_cast<int>(hms.hours().count());
  parts.minute = static_cast<int>(hms.minutes().count());
  parts.second = static_cast<int>(hms.seconds().count());
  // Still in 100 ns steps: half a second is 5,000,000.
  parts.ticks = static_cast<int>(hms.subseconds().count());
  parts.dayOfWeek = static_cast<int>(weekday{sys_days{day}}.c_encoding());
  parts.kind = util::DateTimeParts::Kind::Unspecified;
  return util::FormatDate(parts, pattern);
}

std::string LogbookPanelUI::ToJson(const std::vector<LogEntry>& list) {
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const LogEntry& e : list) {
    nlohmann::ordered_json item;
    item["ticks"] = ToTicks(e.time);
    item["message"] = e.message;
    items.push_back(std::move(item));
  }
  nlohmann::ordered_json doc;
  doc["items"] = std::move(items);
  // Invalid UTF-8 in a message is written as the replacement character; the strict default would
  // throw and the whole list would go unsaved.
  return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool LogbookPanelUI::FromJson(std::string_view text, std::vector<LogEntry>& out) {
  try {
    auto doc = nlohmann::json::parse(text);
    // Read into a separate list, so one malformed item rejects the document and leaves out
    // untouched.
    std::vector<LogEntry> read;
    for (const auto& item : doc.at("items")) {
      LogEntry e;
      e.time = FromTicks(item.at("ticks").get<int64_t>());
      e.message = item.at("message").get<std::string>();
      read.push_back(std::move(e));
    }
    out = std::move(read);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// --- whose logbook ---

int LogbookPanelUI::GetLocalAccountId() const {
  auto profiles = world().FindObjectsOfType<PlayerShipProfileOnline>();
  for (auto* p : profiles)
    if (p->isLocalPlayer() && p->accountId > 0) return p->accountId;
  // A second pass, so that a profile which is merely owned cannot win over the local player's own
  // just by being listed earlier.
  for (auto* p : profiles)
    if ((p->isLocalPlayer() || p->isOwned()) && p->accountId > 0) return p->accountId;
  return 0;
}

void LogbookPanelUI::EnsureLoadedForCurrentAccount() {
  const int id = GetLocalAccountId();
  // While the account is unknown the list in memory stays as it is. A repeated call for the loaded
  // account does not read the store, so callers can ask before each use.
  if (id <= 0 || id == loadedAccountId) return;
  WritePendingToPrefs();  // the previous account's entries go under its own key
  loadedAccountId = id;
  LoadFromPrefs(id);
}

void LogbookPanelUI::LoadFromPrefs(int accountId) {
  // Cleared first, so a missing, blank or unreadable document gives an empty list and not the
  // previous account's entries.
  entries.clear();
  const std::string text = world().prefs().GetString(PrefsKey(accountId), "");
  if (util::Trim(text).empty()) return;
  std::vector<LogEntry> read;
  if (FromJson(text, read)) entries = std::move(read);  // not shortened here
}

void LogbookPanelUI::WritePendingToPrefs() {
  if (!prefsDirty) return;
  prefsDirty = false;
  SaveToPrefs();
}

// Sets the value without saving the store; OnDestroy makes that call itself.
void LogbookPanelUI::SaveToPrefs() {
  if (loadedAccountId < 1) return;
  world().prefs().SetString(PrefsKey(loadedAccountId), ToJson(entries));
}

void LogbookPanelUI::CleanupOldLogs() {
  // A negative limit counts as 0; cast directly to size_t it would become huge and nothing would
  // be trimmed.
  const size_t max = static_cast<size_t>(std::max(maxPersistedEntries, 0));
  // The oldest entries are at the front: 53 entries with a limit of 50 lose the first three.
  if (entries.size() > max) entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(max));
}

// --- adding and reading ---

void LogbookPanelUI::AddLog(std::string_view message) {
  std::string text = ServerTextTranslator::Translate(message);
  // Checked after translation, so a message that translates to blank is dropped too.
  if (util::Trim(text).empty()) return;
  // Has to come before the push: loading an account replaces the list and would discard the new
  // message.
  EnsureLoadedForCurrentAccount();
  entries.push_back({LocalNow(), std::move(text)});
  CleanupOldLogs();
  prefsDirty = true;
  // The callback may run after this logbook is gone, hence the handle. If an account change has
  // already written the entries, prefsDirty is false and the callback writes nothing.
  engine::Handle<LogbookPanelUI> self(this);
  DeferredPrefsSave::Request("logbook", [self] {
    if (auto* l = self.Get()) l->WritePendingToPrefs();
  }, 2);
  // A closed view is not rebuilt, because Show refreshes it on opening.
  if (auto* r = root.Get(); r && r->activeSelf()) Refresh();
}

void LogbookPanelUI::CopyEntriesNewestFirst(std::vector<std::pair<LocalTime, std::string>>& into) {
  EnsureLoadedForCurrentAccount();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) into.emplace_back(it->time, it->message);
}

std::vector<std::string> LogbookPanelUI::Messages() const {
  std::vector<std::string> out;
  for (const LogEntry& e : entries) out.push_back(e.message);
  return out;
}

// --- stand-alone view ---

void LogbookPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
  UIAudioManager::PlayClose();
}

void LogbookPanelUI::Show() {
  if (auto* window = world().FindObjectOfType<SettingsPanelUI>(true)) {
    window->ShowLogbook();
    return;
  }
  EnsureLoadedForCurrentAccount();
  if (auto* r = root.Get()) r->SetActive(true);
  UIAudioManager::PlayOpen();
  Refresh();
}

void LogbookPanelUI::Toggle() {
  if (auto* window = world().FindObjectOfType<SettingsPanelUI>(true)) {
    if (window->IsLogbookOpen()) window->Hide();
    else window->ShowLogbook();
    return;
  }
  if (auto* r = root.Get(); r && r->activeSelf()) Hide();
  else Show();
}

void LogbookPanelUI::Refresh() {
  ui::RectTransform* parent = content.Get();
  ui::Text* tpl = rowTemplate.Get();
  if (!parent || !tpl) return;
  CleanupOldLogs();
  // Loops over a copy of the child list, since destroying objects may change the original. All
  // children of content go, so the row template has to live elsewhere.
  for (auto* child : std::vector<engine::GameObject*>(parent->gameObject().children())) world().Destroy(child);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    engine::GameObject* row = UiCopy::Copy(tpl->Owner(), parent->Owner(), "Row");
    if (!row) continue;
    // The template may be inactive, and its copy has to be visible.
    row->SetActive(true);
    if (auto* t = row->GetComponent<ui::Text>()) {
      t->text = Format(it->time, "yyyy-MM-dd HH:mm:ss") + "    " + it->message;
      t->enableWordWrapping = true;
      t->overflow = ui::TextOverflow::Overflow;
      t->raycastTarget = false;
    }
  }
}

}  // namespace tdw
