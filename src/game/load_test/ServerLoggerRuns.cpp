// The scenario runs' dispatch, the fake address rule, the test clocks and the demonstration
// halves of the load-test server's logger. A new run fills in the `start` of its row (a
// function of its own file that returns the run's routine) and keeps the row's place: the
// rows are checked in this order at the logger's start.
#include <algorithm>
#include <array>
#include <chrono>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/load_test/BattlePointRuns.h"
#include "game/load_test/BonusMapRuns.h"
#include "game/load_test/BotGatheringRun.h"
#include "game/load_test/CastleRun.h"
#include "game/load_test/CombatRuns.h"
#include "game/load_test/DailyAllScenario.h"
#include "game/load_test/DamageShareRun.h"
#include "game/load_test/EventScenarioRuns.h"
#include "game/load_test/FxProbe.h"
#include "game/load_test/GuildRuns.h"
#include "game/load_test/InviteRun.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/PreparationRuns.h"
#include "game/load_test/QuestRuns.h"
#include "game/load_test/RankCycleRun.h"
#include "game/load_test/ServerLogger.h"
#include "game/load_test/ServerLoggerRuns.h"
#include "game/load_test/ShowcaseServer.h"
#include "game/load_test/SpeedRun.h"
#include "game/load_test/TowerRuns.h"
#include "game/load_test/TrophyRuns.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/player/ConnectionIp.h"
#include "util/DateFormat.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using namespace std::chrono_literals;
using TimePoint = ServerLogger::TimePoint;

// sys_days counts from midnight UTC, so this is 10:00 UTC on 1 October 2026 whatever the machine's
// time zone. The clock built from it does not tick: it stays at this instant until something
// writes a new value into it.
constexpr TimePoint kLoginBonusStart = std::chrono::sys_days{std::chrono::year{2026} / 10 / 1} + 10h;
constexpr TimePoint kDailyStart = std::chrono::sys_days{std::chrono::year{2026} / 10 / 5} + 10h;
// Bounds the date search: offsets 0 to 2999 from the start are tried, and offset 3000 is the
// untested fallback.
constexpr int kDailySearchDays = 3000;

// Runs as the `prepare` step of its row, which starts no routine. A probe already on the object is
// reused, and InitServer is called in both cases, with the log folder as its argument.
void AddFxProbe(ServerLogger& logger) {
  auto* probe = logger.GetComponent<FxProbe>();
  if (!probe) probe = logger.gameObject().AddComponent<FxProbe>();
  probe->InitServer(LoadTestMode::LogDir());
}

// The component is added only when the object has none, so a second call changes nothing.
void AddShowcase(ServerLogger& logger) {
  if (!logger.GetComponent<ShowcaseServer>()) logger.gameObject().AddComponent<ShowcaseServer>();
}

// The array is built on the first call and then lives to the end of the program. Its size is part
// of the type: a new row needs 42 raised here and at the definition below. A row too many does not
// compile, while a size too large compiles and leaves empty rows at the end.
const std::array<RunRow, 42>& Rows() {
  using T = RunTakes;
  // Columns: switches, run name, report file, arguments taken, default mode, UI flag, `start`,
  // `prepare`, `isRun`. Rows whose whole work is done in `prepare` pass nullptr as `start` and
  // false as `isRun`; without that false they would be logged as absent from the build. Two rows
  // may share a routine, as "-castletest" and "-castleuiserver" do, and then differ in report file
  // and UI flag, so that they do not write to the same file.
  static const std::array<RunRow, 42> rows{{
      {{"-trophytest"}, "TrophyServerTest", "trophy_server.csv", T::BotAndMode, "idle", false,
       [](ServerLogger& l, const RunArgs& a) { return TrophyServerTest(l, a.mode, a.bot); }},
      {{"-dmgsharetest"}, "DamageShareServerTest", "dmgshare_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return DamageShareServerTest(l, a.bot); }},
      {{"-bpfarmtest"}, "BpFarmServerTest", "bpfarm_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return BpFarmServerTest(l, a.bot); }},
      {{"-gatherbots"}, "GatherBots", "", T::NoBot, "", false,
       [](ServerLogger& l, const RunArgs&) { return GatherBots(l); }},
      {{"-fxprobe"}, "FxProbe", "fxprobe_server.csv", T::NoBot, "", false, nullptr, AddFxProbe, false},
      {{"-guildranktest"}, "GuildRankServerTest", "guildrank_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return GuildRankServerTest(l, a.bot); }},
      {{"-speedtest"}, "SpeedServerTest", "speed_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return SpeedServerTest(l, a.bot); }},
      {{"-trophydemoserver"}, "TrophyDemoPrep", "trophydemo_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return l.TrophyDemoPrep(a.bot); }},
      {{"-clashdemoserver"}, "ClashDemoServer", "clashdemo_server.csv", T::NoBot, "", false,
       [](ServerLogger& l, const RunArgs&) { return l.ClashDemoServer(); }},
      {{"-islandwarserver"}, "IslandWarServer", "islandwar_server.csv", T::NoBot, "", false,
       [](ServerLogger& l, const RunArgs&) { return l.IslandWarServer(); }},
      {{"-showcaseserver"}, "ShowcaseServer", "", T::NoBot, "", false, nullptr, AddShowcase, false},
      {{"-questtest"}, "QuestServerTest", "quest_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return QuestServerTest(l, a.bot); }},
      {{"-levelruntest"}, "LevelRunServerTest", "levelrun_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return LevelRunServerTest(l, a.bot); }},
      {{"-dailyalltest"}, "DailyAllServerTest", "dailyall_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return DailyAllServerTest(l, a); }},
      {{"-champglittertest"}, "ChampGlitterServerTest", "champglitter_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return ChampGlitterServerTest(l, a); }},
      {{"-rankcycle"}, "RankCycleServerTest", "rank_server_{mode}.csv", T::BotAndMode, "1", false,
       [](ServerLogger& l, const RunArgs& a) { return RankCycleServerTest(l, a.mode, a.bot); }},
      {{"-guildnametest"}, "GuildNameServerTest", "guildname_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return GuildNameServerTest(l, a.bot); }},
      {{"-freedomtest"}, "FreedomServerTest", "freedom_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return FreedomServerTest(l, a); }},
      {{"-helptest"}, "HelpCallServerTest", "help_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return HelpCallServerTest(l, a.bot); }},
      {{"-bprewardtest"}, "BpRewardServerTest", "bpreward_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return BpRewardServerTest(l, a.bot); }},
      {{"-towerrepairtest"}, "TowerRepairServerTest", "towerrepair_server.csv", T::Bot, "", false, StartTowerRepairServerTest},
      {{"-bpadmintest"}, "BpAdminServerTest", "bpadmin_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return BpAdminServerTest(l, a.bot); }},
      {{"-pveiptest"}, "PveItemIpServerTest", "pveip_server.csv", T::Bot, "", false, StartPveItemIpServerTest},
      {{"-towerregentest"}, "TowerRegenServerTest", "towerregen_server.csv", T::Bot, "", false, StartTowerRegenServerTest},
      {{"-auctionpendingtest"}, "AuctionPendingServerTest", "auctionpending_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return AuctionPendingServerTest(l, a); }},
      {{"-marduktest"}, "MardukServerTest", "marduk_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return MardukServerTest(l, a); }},
      {{"-guildcdtest"}, "GuildCooldownServerTest", "guildcd_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return GuildCooldownServerTest(l, a.bot); }},
      {{"-dmgredtest"}, "DamageReductionServerTest", "dmgred_server.csv", T::Bot, "", false, StartDamageReductionServerTest},
      {{"-castletest"}, "CastleServerTest", "castle_server.csv", T::Bot, "", false, StartCastleServerTest},
      {{"-topbarserver"}, "TopBarServer", "", T::NoBot, "", false,
       [](ServerLogger& l, const RunArgs&) { return TopBarServer(l); }},
      {{"-skintest"}, "SkinServerTest", "skin_server.csv", T::Bot, "", false, StartSkinServerTest},
      {{"-v35server"}, "V35ServerTest", "v35_server.csv", T::Bot, "", false, StartV35ServerTest},
      {{"-invitetest"}, "InviteServerTest", "invite_server.csv", T::BotAndOldBot, "", false, StartInviteServerTest},
      {{"-inviteuiserver"}, "InviteServerTest", "inviteui_server.csv", T::BotAndOldBot, "", true, StartInviteServerTest},
      {{"-castleuiserver"}, "CastleServerTest", "castleui_server.csv", T::Bot, "", true, StartCastleServerTest},
      {{"-bonusmapuiserver"}, "BonusMapUiServer", "bonusmapui_server.csv", T::Bot, "", false, StartBonusMapUiServer},
      {{"-bonusmaptest"}, "BonusMapServerTest", "bonusmap_server.csv", T::Bot, "", false, StartBonusMapServerTest},
      {{"-ammotaketest"}, "AmmoTakeServerTest", "ammotake_server.csv", T::Bot, "", false, StartAmmoTakeServerTest},
      {{"-fakeip"}, "FakeIp", "", T::NoBot, "", false, nullptr,
       [](ServerLogger& l) { l.InstallFakeIps(LoadTestMode::StrArg("-fakeip")); }, false},
      {{"-loginbonustest"}, "LoginBonusServerTest", "loginbonus_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return LoginBonusServerTest(l, a.bot); },
       [](ServerLogger& l) { l.InstallLoginBonusClock(); }},
      {{"-coinbuytest", "-buyalltest"}, "CoinGrantForTest", "", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return CoinGrantForTest(l, a.bot); }},
      {{"-dailytest"}, "DailyMissionServerTest", "daily_server.csv", T::Bot, "", false,
       [](ServerLogger& l, const RunArgs& a) { return DailyMissionServerTest(l, a.bot); },
       [](ServerLogger& l) { l.InstallDailyClock(); }},
  }};
  return rows;
}

}  // namespace

// The span points into the static array, so callers may keep it.
std::span<const RunRow> RunTable() { return Rows(); }

// Turns a table row and the command line into the arguments of one run. Fields that the row does
// not ask for keep the defaults of RunArgs.
RunArgs RunArgsFor(const RunRow& row) {
  RunArgs a;
  // The test is for "not NoBot" because the kinds with a mode or an old bot need the bot number as
  // well.
  if (row.takes != RunTakes::NoBot) a.bot = ServerLogger::RunBot();
  // The mode is the value given with the row's first switch; a second switch is not consulted for
  // it.
  if (row.takes == RunTakes::BotAndMode) a.mode = LoadTestMode::StrArg(row.switches[0], row.modeDefault);
  if (row.takes == RunTakes::BotAndOldBot) a.oldBot = LoadTestMode::IntArg("-inviteold", 1066);
  a.uiMode = row.uiMode;
  a.report = std::string(row.report);
  // Must come after the mode is set. With mode "1", "rank_server_{mode}.csv" becomes
  // "rank_server_1.csv", so each mode has its own report. The 6 is the length of "{mode}"; only
  // the first occurrence is replaced, and names without it stay as they are.
  if (auto at = a.report.find("{mode}"); at != std::string::npos) a.report.replace(at, 6, a.mode);
  return a;
}

// Goes through the table once, top to bottom. A row that is switched on is recorded, then
// prepared, then started, so a row's `prepare` takes place after the rows above it have been
// handled.
void ServerLogger::Dispatch() {
  for (const RunRow& row : RunTable()) {
    // Rows with one switch leave the second empty, and the check keeps an empty name from being
    // looked up. Giving both switches of a row still starts its run once.
    const bool on = LoadTestMode::HasArg(row.switches[0]) || (!row.switches[1].empty() && LoadTestMode::HasArg(row.switches[1]));
    if (!on) continue;
    RunArgs args = RunArgsFor(row);
    // Recorded before the checks below, so the list also holds rows that only prepare something
    // and rows that have no routine.
    dispatched.push_back({std::string(row.name), args});
    // Has to precede `start`: the login-bonus and daily-mission rows install their test clock
    // here, and their routines are created afterwards.
    if (row.prepare) row.prepare(*this);
    if (!row.isRun) continue;
    // An empty `start` skips this row only; the rows after it are still handled.
    if (!row.start) {
      engine::Log::Warning("[LoadTest] {} ({}) bu sürümde yok; rapor yazılmadı", row.name, row.switches[0]);
      continue;
    }
    engine::Log::Info("[LoadTest] run started: {}", row.name);
    // `args` is a local of this loop pass, so a routine that needs it after the pass has ended
    // must hold its own copy.
    StartRoutine(row.start(*this, args));
  }
}

// --- the fake address rule and the test clocks ---

void ServerLogger::InstallFakeIps(std::string_view spec) {
  // Each call replaces the earlier rule instead of adding to it. The text is a comma-separated
  // list of account=address pairs: "7=a,8=b,x" gives 7 -> a and 8 -> b, and drops "x".
  fakeIps.clear();
  size_t from = 0;
  // The comparison includes the end, so an empty text or a trailing comma gives one empty piece,
  // which is skipped below. After the last piece `from` is size + 1, which ends the loop.
  while (from <= spec.size()) {
    // find returns npos when no comma is left; the minimum turns that into the end of the text.
    const size_t comma = std::min(spec.find(',', from), spec.size());
    const std::string_view piece = spec.substr(from, comma - from);
    from = comma + 1;
    const size_t eq = piece.find('=');
    // A piece needs exactly one '='. Anything else is dropped without a message, and the other
    // pieces still count.
    if (eq == std::string_view::npos || piece.find('=', eq + 1) != std::string_view::npos) continue;
    auto account = util::ParseInt(piece.substr(0, eq));
    if (!account) continue;
    // The last entry wins when an account is listed twice. The address is stored as written, even
    // if it is empty.
    fakeIps[*account] = std::string(piece.substr(eq + 1));
  }
  bool installed = false;
  if (auto* store = ConnectionIp::Current()) {
    // The rule captures its own copy of the table, so it does not depend on the logger's lifetime,
    // and later changes to `fakeIps` do not reach it. Accounts that are not listed get an empty
    // string.
    store->TestOverride = [ips = fakeIps](int accountId) {
      auto it = ips.find(accountId);
      return it == ips.end() ? std::string() : it->second;
    };
    installed = true;
  }
  // The count is of parsed pairs, not of rules in force: without a current store it can be above
  // zero while the second value is false.
  engine::Log::Info("[LoadTest] fake IPs: {} (IP rule present in build: {})", fakeIps.size(), util::ToText(installed));
}

void ServerLogger::InstallLoginBonusClock() {
  lbClock = std::make_shared<TimePoint>(kLoginBonusStart);
  // The lambda shares ownership of the time point, so the clock stays valid even after the logger
  // is gone. To move the time, write through `*lbClock`; pointing `lbClock` at a new object would
  // leave the game reading the old one.
  PlayerLoginBonusOnline::SetUtcNow(world(), [clock = lbClock] { return *clock; });
  // The listener captures `this`, so it must be removed before the logger is destroyed; the id is
  // kept for that. It counts messages containing the tag, whatever their level, and a message with
  // the tag twice counts once.
  logListeners_.push_back(world().AddLogListener([this](engine::LogLevel, std::string_view text) {
    if (text.find("[LoginBonus]") != std::string_view::npos) ++lbWarnings;
  }));
}

ServerLogger::TimePoint ServerLogger::FindDailyTestDate(TimePoint start) {
  const auto* definition = DailyMissionDefinition::Load();
  if (!definition) return start;
  // The day's missions as a test bot gets them: a new account plays the tier of level 1.
  const int tier = std::max(1, definition->TierForLevel(1));
  // Whole days are added, so the time of day of `start` is kept: from 5 October 10:00, a match at
  // offset 2 returns 7 October 10:00.
  for (int day = 0; day < kDailySearchDays; ++day) {
    const TimePoint date = start + std::chrono::days(day);
    // Reset for every date, because the three kinds must come together on one day and not be
    // collected over several.
    bool hit = false, sink = false, kill = false;
    // The day's missions are picked by the UTC date text, so the hour has no influence on the
    // choice.
    for (const auto* m : definition->PickForDay(util::FormatUtc(date, "yyyy-MM-dd"), tier)) {
      if (!m) continue;
      // Each flag stays set once a mission matches, so the three keys may come from different
      // missions in any order.
      hit = hit || m->requirementKey == "hit_npc";
      sink = sink || m->requirementKey == "sink_npc";
      kill = kill || m->requirementKey == "kill_monster";
    }
    if (hit && sink && kill) return date;
  }
  return start + std::chrono::days(kDailySearchDays);
}

void ServerLogger::InstallDailyClock() {
  // The date is settled before the clock is installed, so the game never reads a day that is still
  // being searched for. Without a mission definition the clock starts at `kDailyStart` itself.
  dmClock = std::make_shared<TimePoint>(FindDailyTestDate(kDailyStart));
  PlayerDailyMissionsOnline::SetUtcNow(world(), [clock = dmClock] { return *clock; });
  logListeners_.push_back(world().AddLogListener([this](engine::LogLevel, std::string_view text) {
    if (text.find("[DailyMission]") != std::string_view::npos) ++dmWarnings;
  }));
}

// The views point at string literals and the vector is static, so both the reference and the names
// stay valid for as long as the program runs. Every call returns the same list in the same order.
const std::vector<std::string_view>& ServerLogger::IslandWarForeignNames() {
  static const std::vector<std::string_view> names{
      "KaptanDeniz", "Ruzgar_TR", "FirtinaKusu", "Levent_1907", "MaviYelken", "Hans_Seewolf", "Kielholer_DE",
      "Sturmfahrer", "Piet_Zeebonk", "Vlieger_NL", "ZeeKoning99", "Marujo_BR", "Tubarao_77", "CapitaoRui",
      "Velero_ES", "ElCorsario", "Tiburon_MX", "Marinaio_IT", "Nostromo88", "LupoDiMare", "Corsaire_FR",
      "LeFlibustier", "Matelot_75", "Pirat_RO", "MarinarulX", "Valul_Negru", "SeaDog_UK", "Ironhull_42",
      "SaltyJack", "Kraken_US", "Wavebreaker", "Morski_Vuk", "Kapitan_PL", "Sztorm_PL", "Viking_NO",
      "Havorn_DK", "Sjoman_SE", "Merirosvo_FI", "Aalto_99", "Kaizoku_JP", "Umiboze", "Haejeok_KR",
      "Badai_ID", "Samudra_IN", "Ayaz_AZ"};
  return names;
}

}  // namespace tdw
