#pragma once
// What tests arrange for an account's login calendar before its login.
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"

namespace tdw::test {

// Stores that the account's calendar already counted the current game day of `world`, as an
// earlier session of the day would have: its login that day pays and tells nothing. For tests
// that read the wallet or the notices right after a login.
inline void CountedToday(engine::World& world, int account) {
  engine::World::Scope s(world);
  const auto day = PlayerLoginBonusOnline::GameDate(PlayerLoginBonusOnline::UtcNow());
  PlayerSaveUtility::SaveString(account, "LoginBonus_Month", PlayerLoginBonusOnline::MonthKey(day));
  PlayerSaveUtility::SaveInt(account, "LoginBonus_MonthLogins", 1);
  PlayerSaveUtility::SaveInt(account, "LoginBonus_Total", 1);
  PlayerSaveUtility::SaveString(account, "LoginBonus_LastDay", PlayerLoginBonusOnline::DayKey(day));
}

}  // namespace tdw::test
