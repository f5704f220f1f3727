// The action bar's hit points on the owner's client agree with the bar over its ship: both
// show the shells in flight as already lost.
#include <gtest/gtest.h>

#include "game/combat/CombatRig.h"
#include "game/player/HitPointBar.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace tdw {
namespace {

TEST(PendingDamageHpPanel, TheActionBarShowsWhatTheShellsInFlightWillLeave) {
  test::CombatRig rig;
  BottomPanelUI* bar = nullptr;
  auto& c = rig.w.AddClient(271, rig.Scene(&bar));
  ASSERT_TRUE(bar);
  auto ship = test::CombatOf(rig.w.ServerShipOf(c));
  auto* mine = test::On<PlayerStatsOnline>(c, ship.go);
  struct Case {
    int pending;
    const char* shown;
  };
  const int max = ship.stats->maxHp;
  for (const Case& k : {Case{0, "1.000"}, Case{300, "700"}, Case{1500, "0"}}) {
    SCOPED_TRACE(k.pending);
    {
      engine::World::Scope s(rig.w.world());
      ship.stats->currentHp = 1000;
      ship.stats->maxHp = max;
      ship.stats->pendingDamage = k.pending;
    }
    rig.w.Sync();
    const float worldBar = HitPointBar::Fraction(mine->currentHp, mine->maxHp, mine->pendingDamage, false);
    ASSERT_TRUE(bar->hpBarFill.Get() && bar->hpText.Get());
    EXPECT_FLOAT_EQ(bar->hpBarFill->fillAmount, worldBar) << "the panel's fill is the world bar's";
    EXPECT_EQ(bar->hpText->text.rfind(std::string("HP: ") + k.shown + " /", 0), 0u) << bar->hpText->text;
  }
}

}  // namespace
}  // namespace tdw
