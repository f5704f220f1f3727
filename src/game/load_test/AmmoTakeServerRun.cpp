// The ammunition-take run ("-ammotaketest"): staff take ammunition from a target bot by the
// in-game command with typed names, with more than it owns, through the console online and
// offline, and the stock after the target logs in again. The admin bot holds the Admin role
// only for the in-game takes: its earlier role is put back through the console right after
// them and on every way out before that, since test accounts log in without a password.
#include <fmt/format.h>

#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/data/AmmoDatabase.h"
#include "game/load_test/CombatRuns.h"
#include "game/load_test/ServerLogger.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {

using engine::WaitSecondsRealtime;
constexpr const char* kCaller = "AmmoTakeServerTest";
constexpr const char* kConsoleActor = "test-console";

struct TakeRow {
  const char* label;
  int typed;  // 0 the English spelling, 1 the display name, 2 the id
  int amount;
  int start;
};
constexpr TakeRow kTakes[] = {
    {"1_ingame_typed_shrapnel", 0, 1000000, 2000000},
    {"2_ingame_typed_display_name", 1, 1000000, 2000000},
    {"3_ingame_exact_id_2M", 2, 2000000, 2000000},
    {"4_ingame_more_than_owned", 2, 1500000, 300000},
};

uint32_t NetIdOf(const engine::GameObject* g) {
  auto* id = g ? g->GetComponent<net::NetworkIdentity>() : nullptr;
  return id ? id->netId() : 0;
}

engine::Routine AmmoTakeServerTest(ServerLogger& logger, int firstBot) {
  ReportWriter w = ServerLogger::OpenReport("ammotake_server.csv");
  const int adminAccount = 990000000 + firstBot;
  const int targetAccount = 990000001 + firstBot;
  std::vector<engine::GameObject*> found;
  std::vector<int> accounts{adminAccount, targetAccount};
  co_await logger.WaitForBots(w, accounts, found);
  if (found.empty()) co_return;
  engine::Handle<engine::GameObject> admin = found[0];
  engine::Handle<engine::GameObject> target = found[1];
  co_await WaitSecondsRealtime(6);
  if (!admin || !target) {
    ServerLogger::T(w, "error", "bots never joined");
    co_return;
  }
  auto* staff = admin->GetComponent<AdminSystem>();
  const int roleBefore = staff ? static_cast<int>(staff->role.Value()) : 0;
  const auto granted = AdminConsoleOps::SetStaffRole(adminAccount, 2, "test");
  auto restoreRole = [&] { return AdminConsoleOps::SetStaffRole(adminAccount, roleBefore, "test"); };
  co_await WaitSecondsRealtime(1);
  staff = admin ? admin->GetComponent<AdminSystem>() : nullptr;
  auto* ammo = target ? target->GetComponent<PlayerAmmoInventoryOnline>() : nullptr;
  if (!staff || !ammo) {
    restoreRole();
    ServerLogger::T(w, "error", "bot components missing");
    co_return;
  }
  const std::string id = ServerLogger::Fixture("sharapnel");
  const std::string english = ServerLogger::Fixture("shrapnel");
  std::string display = "Sarapnel";
  if (const auto* table = AmmoDatabase::Instance())
    if (const auto* def = table->GetAmmo(id)) display = def->displayName;
  auto have = [&] { return target && ammo ? ammo->GetAmmoAmount(id) : 0; };
  auto setHave = [&](int n) {
    const int now = have();
    if (n > now) ammo->ServerAddAmmo(id, n - now, kCaller);
    else if (n < now) ammo->ServerRemoveAmmo(id, now - n, kCaller);
  };
  setHave(std::max(have(), 2000000));
  ServerLogger::T(w, "setup", fmt::format("admin={} ({}) T_sharapnel={} ammo id='sharapnel' name='{}'",
                                          util::ToText(staff->IsAdmin()), granted.messageEn, have(), display));

  auto take = ServerLogger::UserCode(*staff, "CmdAdminTakeInventory");
  // Both bots online with the objects found at the start (a ship left at sea is no longer its
  // player's connection).
  auto online = [&] {
    return admin && target && ServerLogger::FindPlayer(adminAccount) == admin.Get() &&
           ServerLogger::FindPlayer(targetAccount) == target.Get();
  };
  for (size_t i = 0; i < std::size(kTakes); ++i) {
    const TakeRow& row = kTakes[i];
    if (!online()) break;
    setHave(row.start);
    const int before = have();
    const std::string typed = row.typed == 0 ? english : row.typed == 1 ? display : id;
    if (take) (*take)(int32_t{targetAccount}, typed, int32_t{row.amount});
    co_await WaitSecondsRealtime(0.5);
    ServerLogger::T(w, row.label, fmt::format("typed='{}' amount={} before={} after={} removed={}", typed, row.amount,
                                              before, have(), before - have()));
  }
  restoreRole();
  if (!online()) {
    ServerLogger::T(w, "error", "bots left");
    co_return;
  }

  setHave(2000000);
  int before = have();
  auto taken = AdminConsoleOps::TakeItem(targetAccount, english, 2000000, kConsoleActor);
  ServerLogger::T(w, "5_console_take", fmt::format("ok={} msg={} before={} after={}", util::ToText(taken.ok),
                                                   taken.messageEn, before, have()));
  ammo->ServerAddAmmo(id, 500000, kCaller);
  co_await WaitSecondsRealtime(0.5);
  ServerLogger::T(w, "T_wait_relog", fmt::format("T_sharapnel={}", have()));
  const uint32_t oldNetId = NetIdOf(target.Get());

  // The cue for whoever drives the bots: the run waits for the logout as long as it takes.
  co_await engine::WaitUntil([&] { return ServerLogger::FindPlayer(targetAccount) == nullptr; });
  co_await WaitSecondsRealtime(2);
  if (auto* keeper = PlayerOfflineKeeper::ServerFindOfflineShip(targetAccount)) {
    keeper->ServerSaveEverythingAndReleaseMemory();
    net::NetworkServer::For(logger.world()).Destroy(&keeper->gameObject());
    co_await WaitSecondsRealtime(1);
  }
  const std::string key = "Ammo_" + id;
  const int savedBefore = PlayerSaveUtility::LoadInt(targetAccount, key, -1);
  taken = AdminConsoleOps::TakeItem(targetAccount, id, 200000, kConsoleActor);
  ServerLogger::T(w, "6_console_take_offline",
                  fmt::format("ok={} msg={} saved_before={} saved_after={}", util::ToText(taken.ok), taken.messageEn,
                              savedBefore, PlayerSaveUtility::LoadInt(targetAccount, key, -1)));
  PlayerSaveUtility::ReleaseFromMemory(targetAccount);
  ServerLogger::T(w, "T_relaunch", true);

  const double deadline = CombatRunHelpers::Now() + ServerLogger::BotWaitSeconds;
  engine::GameObject* back = nullptr;
  for (;;) {
    back = ServerLogger::FindPlayer(targetAccount);
    if (back && NetIdOf(back) != oldNetId) break;
    if (CombatRunHelpers::Now() >= deadline) {
      ServerLogger::T(w, "error", "T never rejoined");
      co_return;
    }
    co_await engine::NextFrame();
  }
  target = back;
  co_await WaitSecondsRealtime(8);
  ammo = target ? target->GetComponent<PlayerAmmoInventoryOnline>() : nullptr;
  ServerLogger::T(w, "7_after_relog", fmt::format("T_sharapnel={}", have()));
  ServerLogger::T(w, "done", true);
}

}  // namespace

engine::Routine StartAmmoTakeServerTest(ServerLogger& logger, const RunArgs& args) {
  return AmmoTakeServerTest(logger, args.bot);
}

}  // namespace tdw
