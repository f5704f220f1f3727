// The console's routes. The main thread answers every route but the two audit file scans:
// each wraps a view, a ledger, an action's result or the clash settings into {"ok":...}; an
// unknown path gets 404. The scans run on the connection's thread.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>
#include <vector>

#include "game/admin_console/AdminConsoleActions.h"
#include "game/admin_console/AdminConsoleOps.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "game/combat/ClashEventSettings.h"
#include "game/items/BokorUsageLedger.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"
#include "util/Text.h"

namespace tdw {

namespace {

// The result carries its own surrounding quotes, so callers append it straight after a colon and
// add none themselves.
std::string Q(std::string_view s) { return ServerAuditLog::JsonString(s); }

// Builds only the body. The HTTP status is a separate field of the job, so each caller that
// refuses a request sets job.status next to this call.
std::string Error(std::string_view text) { return R"({"ok":false,"error":)" + Q(text) + "}"; }

// The comparison is exact and minds the case. BuildFilter uses it to copy a query value into the
// filter only when it is one of the listed words; any other value leaves the filter's field at its
// default.
template <size_t N>
bool Allowed(const std::array<std::string_view, N>& set, std::string_view value) {
  // A linear search is enough for these short fixed lists.
  return std::find(set.begin(), set.end(), value) != set.end();
}

using Params = AdminConsoleServer::Params;
using ActionFn = std::function<AdminConsoleOps::Result(const Params& form, int acc)>;
namespace Ops = AdminConsoleOps;
// The console has one token and no user names, so each action is handed this same actor text.
constexpr const char* kActor = "console";

// The console page's operations: each reads its own form keys.
const std::unordered_map<std::string_view, ActionFn>& ActionTable() {
  using S = AdminConsoleServer;
  // Built on the first call and kept from then on; the keys may be views because they point at
  // string literals. Each entry names the form keys it reads and their fallbacks: a missing or
  // unreadable amount or length of a ban becomes 0, a buff's days 1, a restart's delay 60 seconds.
  // The action can't tell such a fallback from a typed value.
  static const std::unordered_map<std::string_view, ActionFn> table = {
      {"give_currency", [](const Params& f, int a) { return Ops::GiveCurrency(a, S::Get(f, "currency"), S::GetLong(f, "amount", 0), kActor); }},
      {"take_currency", [](const Params& f, int a) { return Ops::TakeCurrency(a, S::Get(f, "currency"), S::GetLong(f, "amount", 0), kActor); }},
      {"give_item", [](const Params& f, int a) { return Ops::GiveItem(a, S::Get(f, "itemId"), S::GetInt(f, "amount", 0), kActor); }},
      {"take_item", [](const Params& f, int a) { return Ops::TakeItem(a, S::Get(f, "itemId"), S::GetInt(f, "amount", 0), kActor); }},
      {"kick", [](const Params& f, int a) { return Ops::Kick(a, S::Get(f, "reason"), kActor); }},
      {"ban", [](const Params& f, int a) { return Ops::Ban(a, S::GetInt(f, "minutes", 0), S::Get(f, "reason"), kActor); }},
      {"unban", [](const Params&, int a) { return Ops::Unban(a, kActor); }},
      {"mute", [](const Params& f, int a) { return Ops::Mute(a, S::GetInt(f, "minutes", 0), S::Get(f, "reason"), kActor); }},
      {"unmute", [](const Params&, int a) { return Ops::Unmute(a, kActor); }},
      {"heal", [](const Params&, int a) { return Ops::HealFull(a, kActor); }},
      {"respawn", [](const Params&, int a) { return Ops::Respawn(a, kActor); }},
      {"max_level", [](const Params&, int a) { return Ops::MaxLevel(a, kActor); }},
      {"invisible_on", [](const Params&, int a) { return Ops::SetInvisible(a, true, kActor); }},
      {"invisible_off", [](const Params&, int a) { return Ops::SetInvisible(a, false, kActor); }},
      {"teleport", [](const Params& f, int a) {
         // The coordinates are read as fractions, map and layer as whole numbers. A key left out
         // of the form counts as 0, so a form without "y" asks for y = 0 and not for the player's
         // present one.
         return Ops::Teleport(a, S::GetFloat(f, "x", 0), S::GetFloat(f, "y", 0), S::GetInt(f, "map", 0),
                              S::GetInt(f, "layer", 0), kActor);
       }},
      {"apply_buff", [](const Params& f, int a) { return Ops::ApplyBuff(a, S::Get(f, "buffId"), S::GetInt(f, "days", 1), kActor); }},
      {"clear_buffs", [](const Params&, int a) { return Ops::ClearBuffs(a, kActor); }},
      {"set_role", [](const Params& f, int a) { return Ops::SetStaffRole(a, S::GetInt(f, "role", 0), kActor); }},
      {"restart_server", [](const Params& f, int) { return Ops::RestartServer(S::GetInt(f, "seconds", 60), kActor); }},
      {"cancel_restart", [](const Params&, int) { return Ops::CancelRestart(kActor); }},
  };
  return table;
}

// Runs one entry of the table for the account in "acc". When the action itself declines,
// job.status stays as it was and only "ok":false in the body tells the page, together with the
// message in two languages.
void Action(AdminConsoleServer::Job& job) {
  // Respond parses a body into job.form whatever the method is, so this check is what keeps a GET
  // from running an action.
  if (!util::EqualsAsciiIgnoreCase(job.method, "POST")) {
    job.status = 405;
    job.responseJson = Error("POST gerekli.");
    return;
  }
  const auto& table = ActionTable();
  // The operation is taken from the form, not from the query. A missing "op" reads as an empty
  // text, which is no key of the table and so ends in the 400 below.
  const auto it = table.find(AdminConsoleServer::Get(job.form, "op"));
  if (it == table.end()) {
    job.status = 400;
    job.responseJson = Error("Bilinmeyen işlem.");
    return;
  }
  // Without "acc" the account is 0. The two restart operations ignore the number, as they concern
  // the whole server.
  const Ops::Result r = it->second(job.form, AdminConsoleServer::GetInt(job.form, "acc", 0));
  job.responseJson = std::string(R"({"ok":)") + (r.ok ? "true" : "false") + R"(,"message":)" + Q(r.message) +
                     R"(,"messageEn":)" + Q(r.messageEn) + "}";
}

// A number as the clash page types it: trimmed, the leading characters of `dropped` removed, a
// decimal comma read as a point; none when it is no finite number.
std::optional<float> TypedNumber(std::string_view text, std::string_view dropped) {
  // Traced for " x1,5 " with "xX" dropped: trimming gives "x1,5", the leading x goes, the comma
  // becomes a point and 1.5 is returned. Only leading characters are dropped, so a sign typed
  // after the number stays in the text handed to ParseFloat.
  std::string v = util::Trim(text);
  const size_t start = v.find_first_not_of(dropped);
  // npos means the text was empty or made up of dropped characters alone; substr would throw on
  // it, so that case is turned into an empty text here.
  v = start == std::string::npos ? std::string() : v.substr(start);
  std::replace(v.begin(), v.end(), ',', '.');
  const auto f = util::ParseFloat(v);
  // Infinity and NaN must not get through: a NaN compares false with everything, so the "< 0"
  // checks of the bonus operation would let it into the settings.
  if (!f || !std::isfinite(*f)) return std::nullopt;
  return f;
}

// The tolerance grows with the values: 1.5 against 1.501 differs by 0.001, far above the bound of
// about 0.0000015, so it counts as a change.
bool ApproximatelyEqual(float a, float b) {
  // The tiny second term keeps the bound above zero. With two zeros the first term is 0, and the
  // strict "<" below would otherwise call 0 and 0 different.
  const float bound = std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
  return std::abs(a - b) < bound;
}

// A GET only reports the settings. A POST applies one operation first and then falls through to
// the same last line, so the page gets the settings as they are after its change; each refused
// POST returns early with a 400 instead.
void Clash(AdminConsoleServer::Job& job) {
  if (util::EqualsAsciiIgnoreCase(job.method, "POST")) {
    const std::string op = AdminConsoleServer::Get(job.form, "op");
    if (op == "on" || op == "off") {
      // There is no comparison with the former state: switching on an event that is already on is
      // set and recorded again.
      ClashEventSettings::SetEnabled(op == "on");
      ServerAuditLog::Signal("clash.toggle", 0, "",
                             std::string("Clash Event ") + (op == "on" ? "BAŞLATILDI" : "DURDURULDU") +
                                 " (yönetim konsolu).",
                             AuditSeverity::Notice);
    } else if (op == "save") {
      // Pairs are applied in the order they were received; the first bad value stops the save,
      // and what the pairs before it set stays set.
      std::vector<std::string> changes;
      for (const auto& [key, value] : job.form) {
        // The key's first two characters choose the target and the rest is the ammo id: "n_abc"
        // sets "abc" for NPCs, "p_abc" sets it for players. Keys with neither prefix, "op" among
        // them, are passed over.
        const bool npc = key.starts_with("n_");
        if (!npc && !key.starts_with("p_")) continue;
        const std::string ammoId = key.substr(2);
        const ClashTarget target = npc ? ClashTarget::Npc : ClashTarget::Player;
        const std::string label = ammoId + (npc ? " (NPC)" : " (oyuncu)");
        const auto parsed = TypedNumber(value, "xX");
        if (!parsed) {
          job.status = 400;
          job.responseJson = Error("Geçersiz çarpan (" + label + "): " + value);
          return;
        }
        // The stored value is read before and after the write, and the typed number isn't used for
        // the comparison. The audit text therefore names what the settings really hold, and saving
        // a page full of unchanged multipliers records nothing.
        const float before = ClashEventSettings::GetStoredMultiplier(ammoId, target);
        ClashEventSettings::SetMultiplier(ammoId, target, *parsed);
        const float after = ClashEventSettings::GetStoredMultiplier(ammoId, target);
        if (!ApproximatelyEqual(before, after)) changes.push_back(label + " x" + util::ToText(after, "0.###"));
      }
      if (!changes.empty())
        ServerAuditLog::Signal("clash.mult", 0, "", "Clash Event çarpanları değişti: " + util::Join(changes, ", "),
                               AuditSeverity::Notice);
    } else if (op == "bonus") {
      // -1 stands for "missing or unreadable". As a typed negative number is refused too, the one
      // test below covers both cases.
      const float bp = AdminConsoleServer::ClashFloat(job.form, "bp", -1);
      const float swordBp = AdminConsoleServer::ClashFloat(job.form, "swordBp", -1);
      const float swordDmg = AdminConsoleServer::ClashFloat(job.form, "swordDmg", -1);
      const float swordCount = AdminConsoleServer::ClashFloat(job.form, "swordCount", -1);
      // All four values are checked before any is set, so a bad one leaves the bonuses as they
      // were; the save operation above works pair by pair instead.
      if (bp < 0 || swordBp < 0 || swordDmg < 0 || swordCount < 0) {
        job.status = 400;
        job.responseJson = Error("Geçersiz bonus değeri.");
        return;
      }
      // The count goes through the same number reader as the others and is rounded at the end, so
      // "2,6" becomes 3.
      ClashEventSettings::SetBonuses(bp, swordBp, swordDmg, util::RoundToInt(swordCount));
      // The text is built from the settings after the change, not from the form, so it shows the
      // values in force.
      ServerAuditLog::Signal("clash.bonus", 0, "",
                             "Clash Event bonusları: BP +%" + util::ToText(ClashEventSettings::BpBonusPercent(), "0.##") +
                                 ", kılıç BP +%" + util::ToText(ClashEventSettings::SwordBpBonusPercent(), "0.##") +
                                 ", kılıç hasar x" + util::ToText(ClashEventSettings::SwordDamageMultiplier(), "0.###") +
                                 ", kılıç sayısı " + std::to_string(ClashEventSettings::SwordCount()),
                             AuditSeverity::Notice);
    } else {
      job.status = 400;
      job.responseJson = Error("Bilinmeyen işlem.");
      return;
    }
  }
  // Reached by a plain read and by a POST that succeeded.
  job.responseJson = R"({"ok":true,"clash":)" + ClashEventSettings::Json() + "}";
}

// Serves the page's event list in two ways: without a cursor the latest entries, with "since" the
// ones after it, so that a page can keep asking for what is new.
void Events(AdminConsoleServer::Job& job) {
  const int64_t since = AdminConsoleServer::GetLong(job.query, "since", 0);
  // A missing limit gives 200; 0 is raised to 1 and 9999 lowered to 500, which bounds the work
  // done on the main thread for one request.
  const int limit = std::clamp(AdminConsoleServer::GetInt(job.query, "limit", 200), 1, 500);
  const ServerAuditLog::Filter filter = AdminConsoleServer::BuildFilter(job.query);
  std::vector<ServerAuditLog::Entry> entries;
  if (since < 1) {
    entries = ServerAuditLog::Latest(limit, &filter);
    // Latest's list is turned round while Since's is passed on as it comes; both answers then run
    // in one direction and the page can append the second to the first.
    std::reverse(entries.begin(), entries.end());
  } else {
    entries = ServerAuditLog::Since(since, limit, &filter);
  }
  job.responseJson = R"({"ok":true,"events":)" + AdminConsoleServer::EventsJson(entries) + "}";
}

}  // namespace

// An absent key and a key with an empty value give the same empty text. Code that must tell them
// apart has to use find.
std::string AdminConsoleServer::Get(const Params& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

// The fallback covers a missing key and an unreadable text alike, so bad input never fails here.
// Callers that need a range clamp the result themselves.
int32_t AdminConsoleServer::GetInt(const Params& map, std::string_view key, int32_t fallback) {
  return util::ParseInt(Get(map, key)).value_or(fallback);
}

int64_t AdminConsoleServer::GetLong(const Params& map, std::string_view key, int64_t fallback) {
  return util::ParseLong(Get(map, key)).value_or(fallback);
}

float AdminConsoleServer::GetFloat(const Params& map, std::string_view key, float fallback) {
  return util::ParseFloat(Get(map, key)).value_or(fallback);
}

// Accepts what the clash page shows as well as bare numbers: "%25" gives 25 and "x1,5" gives 1.5.
float AdminConsoleServer::ClashFloat(const Params& map, std::string_view key, float fallback) {
  return TypedNumber(Get(map, key), "xX%").value_or(fallback);
}

// Trimming comes first, so that surrounding spaces don't use up the limit, which counts UTF-16
// units and not bytes.
std::string AdminConsoleServer::Bounded(std::string_view text, size_t max) {
  return util::TruncateUtf16(util::Trim(text), max);
}

// Turns the query into a filter without ever refusing it: numbers are pulled into range, texts cut
// to length and unlisted words ignored. The live events and the search on disk share it, so both
// understand the same keys.
ServerAuditLog::Filter AdminConsoleServer::BuildFilter(const Params& query) {
  ServerAuditLog::Filter f;
  // The clamp must come before the cast, so that the enum only receives values from 0 to 3;
  // "sev=9" is treated as 3.
  f.minSeverity = static_cast<AuditSeverity>(std::clamp(GetInt(query, "sev", 0), 0, 3));
  f.kind = Bounded(Get(query, "kind"), 48);
  f.accountId = std::max(0, GetInt(query, "acc", 0));
  if (const std::string cat = Get(query, "cat"); Allowed(AllowedCategories, cat)) f.category = cat;
  f.name = Bounded(Get(query, "name"), 40);
  if (const std::string unit = Get(query, "unit"); Allowed(AllowedUnits, unit)) f.unit = unit;
  const int dir = GetInt(query, "dir", 0);
  // Only the sign counts: -5 becomes -1 and 7 becomes 1.
  f.direction = dir < 0 ? -1 : dir > 0 ? 1 : 0;
  f.beforeMs = std::max<int64_t>(0, GetLong(query, "before", 0));
  return f;
}

// The size is given in units of 1048576 bytes with one decimal, so 1572864 scanned bytes are shown
// as 1.5. The cast to double comes before the division, which would otherwise drop the fraction.
std::string AdminConsoleServer::ScanJson(const ServerAuditLog::ScanInfo& info) {
  return std::string(R"({"truncated":)") + (info.truncated ? "true" : "false") + R"(,"mb":)" +
         util::ToText(static_cast<double>(info.scannedBytes) / 1048576.0, "0.0") + R"(,"files":)" +
         std::to_string(info.filesRead) + R"(,"ms":)" + std::to_string(info.elapsedMs) + "}";
}

// Respond calls this on a connection's thread, beside the running game, so it may use the audit
// service and the query but no game state.
std::string AdminConsoleServer::HistoryJson(ServerAuditLog::Service& audit, const Params& query) {
  const int days = std::clamp(GetInt(query, "days", 1), 1, 31);
  const int limit = std::clamp(GetInt(query, "limit", 300), 1, 1000);
  ServerAuditLog::ScanInfo info;
  const std::vector<ServerAuditLog::Entry> events = audit.SearchDisk(BuildFilter(query), days, limit, info);
  // info is filled by the search. When it reports busy, the events are not used and the fixed busy
  // answer goes out in their place.
  if (info.busy) return BusyJson;
  return R"({"ok":true,"events":)" + EventsJson(events) + R"(,"scan":)" + ScanJson(info) + "}";
}

// Like HistoryJson, this runs on a connection's thread and must stay clear of game state.
std::string AdminConsoleServer::EconomyJson(ServerAuditLog::Service& audit, const Params& query) {
  const int days = std::clamp(GetInt(query, "days", 1), 1, 31);
  std::string cur = Get(query, "cur");
  // An unknown or missing currency becomes "coin". The answer repeats the currency and the days
  // really used, so the page can label the sums correctly even when its own values were replaced.
  if (cur != "gold" && cur != "pearl" && cur != "coin" && cur != "mojo" && cur != "bp") cur = "coin";
  const int acc = std::max(0, GetInt(query, "acc", 0));
  const std::string name = Bounded(Get(query, "name"), 40);
  const int limit = std::clamp(GetInt(query, "limit", 100), 1, 500);
  ServerAuditLog::ScanInfo info;
  const std::string summary = audit.EconomySummaryJson(days, cur, acc, name, limit, info);
  if (info.busy) return BusyJson;
  return R"({"ok":true,"economy":)" + summary + R"(,"cur":)" + Q(cur) + R"(,"days":)" + std::to_string(days) +
         R"(,"scan":)" + ScanJson(info) + "}";
}

// Joins the entries into one array; no entries give "[]".
std::string AdminConsoleServer::EventsJson(const std::vector<ServerAuditLog::Entry>& entries) {
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ',';
    // The entry is written in the log's line form, so the line ending is stripped afterwards and
    // the comma follows the object directly.
    ServerAuditLog::AppendJsonLine(out, entries[i]);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  }
  return out + "]";
}

// The handler that Pump runs for each job unless the settings supply another. A route that
// succeeds leaves job.status alone, and an exception thrown here is turned into a 500 by Pump.
// History and economy have no branch, since Respond answers them before a job is made.
void AdminConsoleServer::Handle(Job& job) {
  const std::string& path = job.path;
  if (path == "/api/status") {
    job.responseJson = R"({"ok":true,"status":)" + AdminConsoleOps::ServerStatusJson() + "}";
  } else if (path == "/api/search") {
    job.responseJson = R"({"ok":true,"results":)" +
                       AdminConsoleOps::SearchAccountsJson(Get(job.query, "q"), GetInt(job.query, "limit", 50)) + "}";
  } else if (path == "/api/online") {
    job.responseJson = R"({"ok":true,"players":)" + AdminConsoleOps::OnlinePlayersJson() + "}";
  } else if (path == "/api/player") {
    const int acc = GetInt(job.query, "acc", 0);
    // The detail comes from the game, the history from the audit log, limited to 200 entries.
    job.responseJson = R"({"ok":true,"player":)" + AdminConsoleOps::PlayerDetailJson(acc) + R"(,"history":)" +
                       EventsJson(ServerAuditLog::ForAccount(acc, 200)) + "}";
  } else if (path == "/api/live") {
    job.responseJson = R"({"ok":true,"live":)" + AdminConsoleOps::LiveWorldJson() + "}";
  } else if (path == "/api/items") {
    job.responseJson = R"({"ok":true,"items":)" + AdminConsoleOps::ItemCatalogJson() + R"(,"buffs":)" +
                       AdminConsoleOps::BuffCatalogJson() + "}";
  } else if (path == "/api/bokor") {
    job.responseJson = R"({"ok":true,"bokor":)" + BokorUsageLedger::Json() + "}";
  } else if (path == "/api/events") {
    Events(job);
  } else if (path == "/api/action") {
    Action(job);
  } else if (path == "/api/clash") {
    Clash(job);
  } else if (path == "/api/bots") {
    job.responseJson = R"({"ok":true,"suspects":)" + BotDetectionSystem::SuspectsJson() + R"(,"model":)" +
                       BotDetectionSystem::ModelJson() + "}";
  } else {
    job.status = 404;
    job.responseJson = R"({"ok":false,"error":"Bilinmeyen uç."})";
  }
}

}  // namespace tdw
