// The staff's bonus-map prizes on the real server: the "map_" buff ids of the buff grant with
// their refusals (a map without such a prize, an unloaded account, a bad index or days change
// nothing), and the admin's clear, which a moderator cannot send.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/admin/AdminRig.h"
#include "game/admin/AdminSystem.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/items/ItemRig.h"
#include "game/player/PlayerStatsOnline.h"

namespace tdw {
namespace {

using test::AdminRig;
using PT = BonusMapDatabase::PrizeType;
constexpr int64_t kDay = 86400;
// Each refused case in the table expects this same text, so the reply alone doesn't tell which
// reason stopped the grant.
constexpr const char* kRefused =
    "Harita ödülü verilemedi (oyuncunun harita kaydı yüklenmemiş ya da bu haritanın ödülü yok).";

TEST(AdminBonusMapBuffs, MapIdsGrantTheirPrizesRefusalsChangeNothingAndTheAdminClearsThemAll) {
  AdminRig rig("700");
  BonusMapDatabase db = test::ShippedBonusMapTable();
  // Map 1 keeps only a hull prize. That makes "map_dmg_1" a refusal below, and later leaves map
  // 1's damage end at 0 when "map_all" is granted.
  db.maps[1].prizes = {{PT::HullHp, 4000, 50, 10, 0}};  // no damage prize
  rig.OnServer([&] {
    BonusMapDatabase::Install(rig.pw.world(), db);
    return 0;
  });
  const size_t admin = rig.Add(700, "Amiral");
  const size_t sailor = rig.Add(701, "Tayfa");
  auto* bonus = test::Part<PlayerBonusMapOnline>(rig.Ship(sailor));
  auto* stats = test::Part<PlayerStatsOnline>(rig.Ship(sailor));
  // Baseline taken before any grant: the hull prize must add to it, and the clear must bring the
  // value back to exactly this number.
  const int max0 = stats->maxHp.Value();
  // Read once on the server; the later end times are exact sums from this one reading.
  const int64_t now = rig.OnServer([] { return PlayerBonusMapOnline::UnixNow(); });
  // Flattens maps 0 to 3 into eight numbers, hull then damage for each map, so one comparison
  // catches a change to any of them.
  auto ends = [&] {
    std::vector<int64_t> v;
    for (int i = 0; i < 4; ++i) v.push_back(bonus->GetHullEnd(i)), v.push_back(bonus->GetDamageEnd(i));
    return v;
  };

  struct Case {
    const char* what;
    std::string id;
    int days;
    std::function<void()> set, undo;
    bool granted;
  };
  // The granting case stays last. Its five days on map 0 are the starting point for the checks
  // after the loop, so another granting row could shift those sums.
  const std::vector<Case> cases = {
      {"a map without a damage prize", "map_dmg_1", 5, [] {}, [] {}, false},
      {"an index past the maps", "map_both_7", 5, [] {}, [] {}, false},
      {"not an index", "map_hull_x", 5, [] {}, [] {}, false},
      {"another shape", "map_", 5, [] {}, [] {}, false},
      {"an unloaded account", "map_hull_0", 5, [&] { bonus->loaded = false; }, [&] { bonus->loaded = true; }, false},
      {"the hull prize of map 0", "map_hull_0", 5, [] {}, [] {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> replies;
    const std::vector<int64_t> before = ends();
    const bool granted = rig.OnServer([&] {
      // Setup, grant and undo share one server call, so the account counts as unloaded only for
      // this grant.
      c.set();
      const bool ok = rig.Staff(admin)->ServerApplyBuffTo(701, c.id, c.days, [&](const std::string& t) {
        replies.push_back(t);
      }) == AdminSystem::GrantResult::Applied;
      c.undo();
      return ok;
    });
    EXPECT_EQ(granted, c.granted);
    // Stops the test here if no reply came, because replies[0] is read next.
    ASSERT_EQ(replies.size(), 1u);
    if (!c.granted) {
      EXPECT_EQ(replies[0], kRefused);
      EXPECT_EQ(ends(), before) << "a refused grant changes nothing";
    }
  }
  EXPECT_EQ(bonus->GetHullEnd(0), now + 5 * kDay);
  EXPECT_EQ(stats->maxHp.Value(), max0 + 2500) << "the green map's hull prize is on the ship";
  EXPECT_EQ(rig.Long(701, "BonusMap_HullEnd_0"), now + 5 * kDay) << "saved at once";
  rig.OnServer([&] {
    EXPECT_FALSE(bonus->ServerAdminGrantMapBuff(0, true, true, 0)) << "no days";
    EXPECT_FALSE(bonus->ServerAdminGrantMapBuff(-1, true, true, 3)) << "a bad index";
    // A map lacking one of the prizes doesn't make "map_all" fail: it still reports Applied.
    EXPECT_EQ(rig.Staff(admin)->ServerApplyBuffTo(701, "map_all", 2, {}), AdminSystem::GrantResult::Applied);
    return 0;
  });
  // The five days already held plus two give seven; counting afresh from now would give two.
  EXPECT_EQ(bonus->GetHullEnd(0), now + 7 * kDay) << "extended from its end";
  EXPECT_EQ(bonus->GetHullEnd(1), now + 2 * kDay);
  EXPECT_EQ(bonus->GetDamageEnd(1), 0);
  EXPECT_EQ(bonus->GetDamageEnd(2), now + 2 * kDay);
  EXPECT_EQ(bonus->GetHullEnd(3), 0) << "map_all is maps 0 to 2";

  // The clear: refused from a moderator, done for the admin.
  rig.SetRole(sailor, StaffRole::Moderator);
  // The sailor is both sender and target here, and the unchanged seven-day end shows that the
  // command did nothing.
  rig.Send(sailor, [](AdminSystem& a) { a.CmdAdminClearBuffs(701); });
  EXPECT_EQ(bonus->GetHullEnd(0), now + 7 * kDay);
  rig.Send(admin, [](AdminSystem& a) { a.CmdAdminClearBuffs(701); });
  EXPECT_EQ(ends(), std::vector<int64_t>(8, 0));
  EXPECT_EQ(stats->maxHp.Value(), max0);
  EXPECT_EQ(rig.Long(701, "BonusMap_HullEnd_0"), 0);
  ASSERT_FALSE(rig.seen[admin].notices.empty());
  EXPECT_EQ(rig.seen[admin].notices.back(), "Tayfa buffları temizlendi.");
}

}  // namespace
}  // namespace tdw
