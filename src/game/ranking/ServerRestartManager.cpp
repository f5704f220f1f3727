/*
 * Ends the server process by one shutdown sequence that two paths can reach: a daily schedule
 * planned in OnStartServer and a countdown started by staff. Both are routines that wait and then
 * call StartShutdown, and they share shutdownStarted_, which pending routines check again after
 * waiting so that late warnings or a second shutdown do not follow. Each step of the sequence is
 * isolated, so a failing one is recorded and the next still runs. On the clients, the Rpc...Body
 * methods turn the server's calls into view events, and the shutdown notice also starts a delayed
 * disconnect.
 */
#include "game/ranking/ServerRestartManager.h"

#include <algorithm>
#include <csignal>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>
#include <typeinfo>
#include <utility>
#include <unistd.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/SavedComponent.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/IslandManager.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// The {0} is replaced with the minutes left when SendWarningAfter formats the text.
constexpr std::string_view kWarningFallback = "\u26A0\uFE0F Sunucu {0} dakika sonra yeniden başlıyor!";

}  // namespace

// Can be called repeatedly: an existing manager is returned as it is. For a new one, the network
// identity gets its scene id first, then the manager is added, and the finished object is spawned
// last, only if the server is already active.
ServerRestartManager* ServerRestartManager::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<ServerRestartManager>(true)) return existing;
  auto* g = world.CreateObject(kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* c = g->AddComponent<ServerRestartManager>();
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return c;
}

void ServerRestartManager::Awake() {
  // Registered under two types, so code that needs only the game day's start can ask for
  // GameDayRestartTime without knowing this class. OnDestroy has to clear both.
  world().SetSingleton<ServerRestartManager>(this);
  world().SetSingleton<GameDayRestartTime>(this);
}

void ServerRestartManager::OnDestroy() {
  world().ClearSingleton<ServerRestartManager>(this);
  world().ClearSingleton<GameDayRestartTime>(this);
}

std::optional<std::pair<int, int>> ServerRestartManager::ParseRestartTime(std::string_view text) {
  // Exactly H:MM or HH:MM, hour 0..23, minute 0..59.
  const size_t colon = text.find(':');
  // The minute must be exactly two characters, hence colon + 3: "9:05" has its colon at 1 and
  // length 4 and passes, while "09:5" has its colon at 2 and length 4, not 5, and is refused. The
  // length limit also keeps the sums below from overflowing.
  if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3) return std::nullopt;
  int hour = 0, minute = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == colon) continue;
    // A second colon is refused here too, since only the first one is skipped.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    int& part = i < colon ? hour : minute;
    // Builds the number digit by digit: for "17:30" the hour goes 1, then 17, and the minute 3,
    // then 30.
    part = part * 10 + (text[i] - '0');
  }
  if (hour > 23 || minute > 59) return std::nullopt;
  return std::pair{hour, minute};
}

void ServerRestartManager::OnStartServer() {
  bool daily = true;
  // Without the switch, or with text that cannot be parsed, the hour and minute keep their current
  // values, because they are written only after a successful parse.
  if (const auto asked = world().args().Value("-restartutc")) {
    if (*asked == "off") {
      // Whatever runs the server restarts it on its own schedule: no daily plan, the staff
      // countdown still works.
      engine::Log::Info("[RestartManager] Günlük restart kapalı (-restartutc off)");
      daily = false;
    } else if (const auto time = ParseRestartTime(*asked)) {
      restartHourUtc = time->first;
      restartMinuteUtc = time->second;
    } else {
      engine::Log::Warning("[RestartManager] -restartutc {} anlaşılmadı (SS:DD bekleniyor); {:02}:{:02} kullanılıyor", *asked,
                           restartHourUtc, restartMinuteUtc);
    }
  }
  // The clients' game day turns where the server's does.
  restartMinuteOfDayUtc = restartHourUtc * 60 + restartMinuteUtc;
  // Started only after the hour and minute are settled, since the routine reads them to fix its
  // plan. With "off" the time is still synchronised, so the clients' game day keeps its boundary.
  if (daily) StartRoutine(RestartScheduleLoop());
}

void ServerRestartManager::OnRestartTimeSynced(int32_t, int32_t minuteOfDay) {
  // The server is the source of this value and ignores its own change. Values outside 0..1439 are
  // dropped and the previous time stays; 545 becomes 9 hours and 5 minutes.
  if (isServer() || minuteOfDay < 0 || minuteOfDay >= 24 * 60) return;
  restartHourUtc = minuteOfDay / 60;
  restartMinuteUtc = minuteOfDay % 60;
}

// ---- the daily plan ----

engine::UtcClock::TimePoint ServerRestartManager::NextRestartAfter(engine::UtcClock::TimePoint now, int hourUtc,
                                                                   int minuteUtc) {
  using namespace std::chrono;
  // Rounding down to whole days gives midnight UTC of the current day, to which the restart time
  // is added.
  const auto day = floor<days>(now);
  const auto today = day + hours(hourUtc) + minutes(minuteUtc);
  // The comparison is strict: at exactly 09:00 a 09:00 restart falls tomorrow, so a server that
  // starts right on the restart time does not plan to end again at once.
  return now < today ? engine::UtcClock::TimePoint(today) : engine::UtcClock::TimePoint(today + days(1));
}

engine::UtcClock::TimePoint ServerRestartManager::GetNextRestartTime() const {
  return NextRestartAfter(world().utc().Now(), restartHourUtc, restartMinuteUtc);
}

// Works only from its arguments, so any moment can be planned without a running world. With 20
// minutes left (1200 s) and warnings at 30, 15 and 5, the first gives -600 and is dropped, the
// others wait 300 s and 900 s, and an explosion set 30 s before waits 1170 s.
RestartPlan ServerRestartManager::PlanFrom(engine::UtcClock::TimePoint now, engine::UtcClock::TimePoint restartAt,
                                           const std::vector<int>& warningMinutes, float explodeSecondsBefore) {
  RestartPlan plan;
  plan.secondsToRestart = std::chrono::duration<double>(restartAt - now).count();
  for (int m : warningMinutes) {
    const float wait = static_cast<float>(plan.secondsToRestart - m * 60.0);
    // A warning whose moment has passed is skipped, not sent late.
    if (wait > 0) plan.warnings.push_back({m, wait});
  }
  plan.explodeWaitSeconds = static_cast<float>(plan.secondsToRestart - explodeSecondsBefore);
  // Zero or a negative wait means the moment has come or gone: a server started 20 s before the
  // restart gets -10 and explodes the units immediately.
  plan.explodeNow = !(plan.explodeWaitSeconds > 0);
  return plan;
}

// Plans one restart and does not loop, since the shutdown ends the process and the next start
// makes a new plan. Later changes to the hour, the minute or the warning list do not affect a plan
// already made.
engine::Routine ServerRestartManager::RestartScheduleLoop() {
  const auto restartAt = GetNextRestartTime();
  const RestartPlan plan = PlanFrom(world().utc().Now(), restartAt, warningMinutes, npcExplodeSecondsBeforeRestart);
  engine::Log::Info("[RestartManager] Günlük restart {} sn sonra planlandı", static_cast<int64_t>(plan.secondsToRestart));
  // Each warning gets its own routine, so all waits count from the same moment instead of one
  // after another.
  for (const auto& w : plan.warnings) StartRoutine(SendWarningAfter(w.waitSeconds, w.minutes));
  if (plan.explodeNow) ServerExplodeAllDamagedNpcsForRestart();
  else StartRoutine(ExplodeDamagedNpcsAfter(plan.explodeWaitSeconds));
  co_await engine::WaitSeconds(static_cast<float>(plan.secondsToRestart));
  // A staff countdown may have begun the shutdown during this long wait.
  if (!shutdownStarted_) StartShutdown();
}

engine::Routine ServerRestartManager::SendWarningAfter(float waitSeconds, int warnMin) {
  co_await engine::WaitSeconds(waitSeconds);
  if (shutdownStarted_) co_return;
  // The text is looked up and formatted on the server, so clients receive a finished message; the
  // minutes travel beside it for the card.
  RpcShowRestartWarning(util::Format(L("RESTART_WARNING_MINUTES", kWarningFallback), warnMin), warnMin);
}

engine::Routine ServerRestartManager::ExplodeDamagedNpcsAfter(float waitSeconds) {
  co_await engine::WaitSeconds(waitSeconds);
  if (!shutdownStarted_) ServerExplodeAllDamagedNpcsForRestart();
}

void ServerRestartManager::ServerExplodeAllDamagedNpcsForRestart() {
  if (!isServer()) return;
  // Each acts only on a living, damaged unit whose death is not handled yet.
  for (auto* npc : world().FindObjectsOfType<NpcIdentityOnline>()) npc->ServerForceExplodeForRestart();
  for (auto* monster : world().FindObjectsOfType<MonsterIdentityOnline>()) monster->ServerForceExplodeForRestart();
}

// ---- the staff countdown ----

bool ServerRestartManager::ServerStartManualRestart(int32_t seconds, const std::string& triggeredByName) {
  // Refuses while a countdown or a recent shutdown is running. A shutdown older than
  // StuckShutdownSeconds is treated as hung, and its flags are reset so that a new countdown can
  // lead to a new sequence; at exactly 60 s it is still refused.
  if (!isServer()) return false;
  if (shutdownStarted_) {
    if (world().time().realtimeSinceStartup() - shutdownStartedAt_ <= StuckShutdownSeconds) return false;
    engine::Log::Warning("[RestartManager] Önceki kapanış {} sn'den uzun sürdü (takılmış) — admin /restart ile yeniden "
                         "deneniyor.",
                         static_cast<int>(StuckShutdownSeconds));
    shutdownStarted_ = false;
    // Without this reset, a countdown flag left set would make the next check refuse the retry.
    manualRestartActive_ = false;
  }
  if (manualRestartActive_) return false;
  // With the default range, a request for 2 s runs for 5 and one for 7200 s runs for 3600.
  const int32_t clamped = ManualRestartSeconds(seconds);
  // Set before the routine starts, because the countdown gives up as soon as it finds the flag
  // cleared.
  manualRestartActive_ = true;
  engine::Log::Info("[RestartManager] {} sunucuyu {} sn sonra yeniden başlatıyor", triggeredByName, clamped);
  manualRestartRoutine_ = StartRoutine(ManualRestartCountdown(clamped, triggeredByName));
  return true;
}

// Counts down in one-second steps and sends each new value, the last being 0. The flag is checked
// around the waits, so a cancelled countdown ends without reaching the shutdown.
engine::Routine ServerRestartManager::ManualRestartCountdown(int32_t seconds, std::string) {
  RpcShowRestartCountdown(seconds);
  bool exploded = false;
  // A countdown no longer than the explosion lead has no later moment for it, so the units explode
  // at the start. With a lead of 30, a 60 s countdown does it in the loop when 30 s remain;
  // exploded keeps it to one time.
  if (npcExplodeSecondsBeforeRestart >= static_cast<float>(seconds)) {
    ServerExplodeAllDamagedNpcsForRestart();
    exploded = true;
  }
  int32_t remaining = seconds;
  while (remaining >= 1) {
    if (!manualRestartActive_) co_return;
    co_await engine::WaitSeconds(1.0);
    --remaining;
    RpcUpdateRestartCountdown(remaining);
    if (!exploded && npcExplodeSecondsBeforeRestart >= static_cast<float>(remaining)) {
      ServerExplodeAllDamagedNpcsForRestart();
      exploded = true;
    }
  }
  if (!manualRestartActive_) co_return;
  // The countdown's state is cleared before the shutdown starts, so a cancel arriving later finds
  // nothing to stop and returns false.
  manualRestartActive_ = false;
  manualRestartRoutine_ = 0;
  if (!shutdownStarted_) StartShutdown();
}

bool ServerRestartManager::ServerCancelManualRestart() {
  if (!isServer() || !manualRestartActive_ || shutdownStarted_) return false;
  manualRestartActive_ = false;
  // The exchange stores 0 as it hands over the id, so the same routine is not stopped twice.
  if (manualRestartRoutine_ != 0) StopRoutine(std::exchange(manualRestartRoutine_, 0));
  RpcHideRestartCountdown();
  return true;
}

// ---- the shutdown ----

void ServerRestartManager::StartShutdown() {
  // Set at once, so that nothing else starts a second sequence in the same frame.
  shutdownStarted_ = true;
  // ServerStartManualRestart measures from this moment to decide whether the shutdown is stuck.
  shutdownStartedAt_ = world().time().realtimeSinceStartup();
  StartRoutine(DoShutdown());
}

// The order matters: players are saved before they are told to leave, the writer is flushed after
// the grace period so that saves queued meanwhile are covered too, and the quit comes last.
engine::Routine ServerRestartManager::DoShutdown() {
  // Repeated here because the test access starts this routine directly, without StartShutdown.
  shutdownStarted_ = true;
  engine::Log::Info("[RestartManager] Kapanış başladı");
  RunShutdownStep("günlük rütbe hesaplama", [] {
    if (auto* ranking = RankingManagerOnline::Instance()) ranking->ServerDailyReset();
  });
  RunShutdownStep("oyuncuları kaydetme", [this] { SaveAllPlayers(); });
  RunShutdownStep("oyunculara bildirim", [this] { RpcServerShuttingDown(); });
  // By default 5 s, longer than the 3 s after which clients disconnect themselves, so they can
  // leave before the server goes away.
  co_await engine::WaitSeconds(gracePeriodSeconds);
  RunShutdownStep("kayıtları diske yazma", [this] {
    // Saves still unwritten when the process ends are lost: the step counts as failed, so
    // the log and the audit trail say so.
    if (!PlayerSaveUtility::FlushAllAndWait(saveFlushTimeoutMs))
      throw std::runtime_error("kayıt yazıcısı " + std::to_string(saveFlushTimeoutMs) +
                               " ms içinde bitmedi; yazılmamış kayıtlar kaybolabilir");
  });
  // Follows the save flush because a failure there adds an audit entry of its own, which should
  // reach the disk as well.
  RunShutdownStep("denetim kaydını diske yazma", [] { ServerAuditLog::Flush(); });
  // Armed before the quit request, so a quit that hangs is still ended. Starting it after the
  // flush keeps that wait, up to 15 s by default, from using up the watchdog's 20 s. An empty
  // function means no watchdog.
  if (startWatchdog) startWatchdog(HardExitWatchdogSeconds);
  engine::Log::Info("[RestartManager] Uygulama kapanıyor");
  world().RequestQuit();
}

void ServerRestartManager::RunShutdownStep(std::string_view stepName, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    engine::Log::Error("[RestartManager] Kapanış adımı başarısız ({}), restart DEVAM EDİYOR: {}", stepName, e.what());
    // The audit call has its own guard: an exception leaving this handler would escape the step
    // and break off the rest of the shutdown.
    try {
      ServerAuditLog::Log("system.restart_step_failed", AuditSeverity::Alert, 0, "",
                          "Restart adımı hata verdi: " + std::string(stepName) + " — " + typeid(e).name() + ": " +
                              e.what(),
                          "system");
    } catch (...) {
    }
  } catch (...) {
    // Reached by thrown values not derived from std::exception, which offer no message to log.
    engine::Log::Error("[RestartManager] Kapanış adımı başarısız ({}), restart DEVAM EDİYOR: bilinmeyen hata", stepName);
    try {
      ServerAuditLog::Log("system.restart_step_failed", AuditSeverity::Alert, 0, "",
                          "Restart adımı hata verdi: " + std::string(stepName) + " — bilinmeyen hata", "system");
    } catch (...) {
    }
  }
}

void ServerRestartManager::SaveAllPlayers() {
  // Kind after kind: every player's component of the first restart slot, then the next.
  std::map<int, std::vector<SavedComponent*>> bySlot;
  for (auto* identity : world().FindObjectsOfType<PlayerIdentityOnline>(true)) {
    // Template objects carry the same identity component but are no one's player, so they are left
    // out of the save.
    if (identity->Owner()->isTemplate) continue;
    for (SavedComponent* c : SavedComponentsOf(identity->gameObject(), SaveReason::Restart))
      bySlot[c->SaveOrder(SaveReason::Restart)].push_back(c);
  }
  // The map iterates in ascending slot order. With players A and B, each having components in
  // slots 1 and 2, both slot 1 components are flushed before either slot 2 component.
  for (auto& [slot, components] : bySlot)
    for (SavedComponent* c : components) c->ServerFlush(SaveReason::Restart);
  // Islands are saved through their own manager, after the players' components.
  if (auto* islands = IslandManager::Instance()) islands->ServerForceSaveNow();
}

void ServerRestartManager::StartHardExitWatchdog(int seconds) {
  // Runs on its own thread, so it fires even if the main loop is blocked, and is detached because
  // nothing joins it. SIGKILL cannot be caught or ignored, so no cleanup runs in the process;
  // whatever must survive has to be written before then. Once started, it cannot be called off.
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int64_t>(seconds) * 1000));
    ::kill(::getpid(), SIGKILL);
  }).detach();
}

void ServerRestartManager::ServerQuitSave() {
  if (quitSaveDone_) return;
  if (!isServer() && !net::NetworkServer::Active()) return;
  // Set before saving, so a repeated call returns early. A call made where no server runs returns
  // above without using up the one save.
  quitSaveDone_ = true;
  SaveAllPlayers();
}

void ServerRestartManager::OnApplicationQuit() { ServerQuitSave(); }

// ---- the client ----

void ServerRestartManager::RpcShowRestartCountdownBody(int32_t seconds) {
  ViewEvent<RestartCountdownShown>::Raise(world(), {seconds});
}

void ServerRestartManager::RpcUpdateRestartCountdownBody(int32_t seconds) {
  ViewEvent<RestartCountdownUpdated>::Raise(world(), {seconds});
}

void ServerRestartManager::RpcHideRestartCountdownBody() { ViewEvent<RestartCountdownHidden>::Raise(world(), {}); }

void ServerRestartManager::RpcShowRestartWarningBody(std::string message, int32_t minutes) {
  // The notice takes a copy first; the next line moves the string away, so swapping the two would
  // leave this one without a dependable text.
  ViewEvent<ShortNotice>::Raise(world(), {message});
  ViewEvent<RestartWarningShown>::Raise(world(), {std::move(message), minutes});
}

void ServerRestartManager::RpcServerShuttingDownBody() {
  if (isClient()) StartRoutine(ClientShutdownRoutine());
}

// Replaces any countdown bar with the shutdown card and a short notice, then leaves the messages
// on screen for ClientDisconnectSeconds before dropping the connection.
engine::Routine ServerRestartManager::ClientShutdownRoutine() {
  ViewEvent<RestartCountdownHidden>::Raise(world(), {});
  ViewEvent<RestartShuttingDownShown>::Raise(
      world(), {L("RESTART_SHUTTING_DOWN_MODAL", "\U0001F504 Sunucu yeniden başlatılıyor...\nLütfen bekleyin.")});
  ViewEvent<ShortNotice>::Raise(world(), {L("RESTART_SHUTTING_DOWN_SIMPLE", "Sunucu yeniden başlatılıyor...")});
  co_await engine::WaitSeconds(ClientDisconnectSeconds);
  // A host's own client stays: its server ends the process anyway.
  if (isServer()) co_return;
  // Checked after the wait, as the connection may already have ended during it.
  if (auto* manager = net::NetworkManager::Instance(); manager && net::NetworkClient::For(world()).active())
    manager->StopClient();
}

}  // namespace tdw
