// Moving design features between skins and the stash on a server ship of the real template,
// the answers the owner gets, and the one-time updates of old accounts' elite designs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/common/ServerAuditLog.h"
#include "game/maps/MapLocationOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/loadout/SkinViewEvents.h"
#include "game/loadout/SkinWorld.h"

namespace tdw {
namespace {

using PSU = PlayerSaveUtility;
using ShipDesignFeatures::Feature;
using ShipDesignFeatures::FeatureList;
using ShipDesignFeatures::Type;
using Skin = PlayerShipSkinOnline;

constexpr int kHaven = 31;

struct Editor {
  test::SkinWorld& w;
  Skin* skin;
  PlayerWalletOnline* wallet;
  MapLocationOnline* map;
  // Lets the edit clock pass the rate limit.
  void Wait(double seconds = 0.3) { w.StepSeconds(seconds, 0.05); }
};

// A loaded ship in a safe haven with pearls, wearing skin 1, and an extra owned special
// skin 90 whose built-in features are (Hp, 2500) and (NpcDamage, 4).
Editor MakeEditor(test::SkinWorld& w, int account, int64_t pearls = 100000) {
  Skin* s = w.LoadedShip(account, 15);
  auto extra = std::make_shared<ShipSkinDefinition>();
  extra->skinId = 90;
  extra->skinCategory = ShipSkinCategory::Special;
  extra->bonusHp = 2500;
  extra->bonusNpcDamagePercent = 4;
  s->skins.Edit().push_back(extra);
  s->ServerUnlockSpecialSkin(90);
  auto* wallet = test::Part<PlayerWalletOnline>(&s->gameObject());
  wallet->pearl = pearls;
  auto* map = test::Part<MapLocationOnline>(&s->gameObject());
  map->mapNumber = kHaven;
  return {w, s, wallet, map};
}

std::string StashOf(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? "," : "") + std::string("5=1");
  return text;
}

TEST(ShipDesignEdit, CheckOrderAndRateLimit) {
  test::SkinWorld w;
  Editor e = MakeEditor(w, 401);
  Skin* s = e.skin;
  // Accepted, then 0.1 s later too soon, then 0.3 s after the first: the refusal between
  // did not move the clock.
  EXPECT_EQ(s->ServerRemoveDesignFeature(90, 0), "DESIGN_REMOVED");
  e.Wait(0.1);
  EXPECT_EQ(s->ServerRemoveDesignFeature(90, 1), "DESIGN_SLOW_DOWN");
  e.Wait(0.2);
  EXPECT_EQ(s->ServerRemoveDesignFeature(90, 1), "DESIGN_REMOVED");
  e.Wait();
  // A check that refuses for another reason still counts as an edit.
  e.map->mapNumber = 5;
  EXPECT_EQ(s->ServerRemoveDesignFeature(52, 0), "DESIGN_ONLY_IN_HAVEN") << "the haven before ownership";
  e.map->mapNumber = kHaven;
  e.Wait(0.1);
  EXPECT_EQ(s->ServerRemoveDesignFeature(52, 0), "DESIGN_SLOW_DOWN");
  e.Wait();
  EXPECT_EQ(s->ServerRemoveDesignFeature(52, 0), "DESIGN_NOT_OWNED");
  e.Wait();
  EXPECT_EQ(s->ServerInstallDesignFeature(0, 0, 2500, 52), "DESIGN_NOT_OWNED");
  // Before the skins are loaded.
  Skin* early = w.Ship(402);
  EXPECT_EQ(early->ServerRemoveDesignFeature(1, 0), "DESIGN_NOT_READY");
  EXPECT_EQ(e.wallet->pearl.Value(), 100000 - 2 * Skin::RemoveCostPearl);
}

TEST(ShipDesignEdit, RemovalFromANeverEditedSkin) {
  test::SkinWorld w;
  Editor e = MakeEditor(w, 403);
  EXPECT_EQ(e.skin->ServerRemoveDesignFeature(90, static_cast<int>(Type::Hp)), "DESIGN_REMOVED");
  EXPECT_EQ(e.skin->GetFeatures(90), (FeatureList{{Type::NpcDamage, 4}}));
  EXPECT_EQ(e.skin->GetStash(), (FeatureList{{Type::Hp, 2500}}));
  EXPECT_EQ(e.skin->designFeatures.Value(), "90:1=4");
  EXPECT_EQ(e.skin->designStash.Value(), "0=2500");
  EXPECT_EQ(PSU::LoadString(403, Skin::DesignFeaturesKey, ""), "90:1=4");
  EXPECT_EQ(PSU::LoadString(403, Skin::DesignStashKey, ""), "0=2500");
  EXPECT_EQ(e.wallet->pearl.Value(), 100000 - 5000);
  auto events = ServerAuditLog::ForAccount(403, 10);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().kind, "design.remove");
  EXPECT_EQ(events.front().message.value_or(""), "Tasarım özelliği söküldü: +2.500 Can (90), -5000 inci");
  EXPECT_EQ(events.front().dataJson.value_or(""), R"({"skin":90,"type":0,"pearl":5000})");
  // The last feature off: the skin has none at all.
  e.Wait();
  EXPECT_EQ(e.skin->ServerRemoveDesignFeature(90, static_cast<int>(Type::NpcDamage)), "DESIGN_REMOVED");
  EXPECT_TRUE(e.skin->GetFeatures(90).empty());
  EXPECT_EQ(e.skin->designFeatures.Value(), "90:");
}

TEST(ShipDesignEdit, RefusalsKeepThePearls) {
  struct Case {
    const char* what;
    std::function<void(Editor&)> setup;
    std::function<std::string(Skin*)> edit;
    const char* key;
  };
  const Case cases[] = {
      {"removal of a kind the skin lacks", {}, [](Skin* s) { return s->ServerRemoveDesignFeature(90, 9); },
       "DESIGN_NO_FEATURE"},
      {"removal of a kind out of range", {}, [](Skin* s) { return s->ServerRemoveDesignFeature(90, 10); },
       "DESIGN_NO_FEATURE"},
      {"removal into a full stash", [](Editor& e) { e.skin->designStash = StashOf(30); },
       [](Skin* s) { return s->ServerRemoveDesignFeature(90, 0); }, "DESIGN_STASH_FULL"},
      {"installation of an index out of range", [](Editor& e) { e.skin->designStash = "9=2.5"; },
       [](Skin* s) { return s->ServerInstallDesignFeature(1, 9, 2.5f, 90); }, "DESIGN_NO_FEATURE"},
      {"installation naming another kind", [](Editor& e) { e.skin->designStash = "9=2.5"; },
       [](Skin* s) { return s->ServerInstallDesignFeature(0, 8, 2.5f, 90); }, "DESIGN_NO_FEATURE"},
      {"installation naming a value off by 0.001", [](Editor& e) { e.skin->designStash = "9=2.5"; },
       [](Skin* s) { return s->ServerInstallDesignFeature(0, 9, 2.501f, 90); }, "DESIGN_NO_FEATURE"},
      {"installation of a kind the skin has", [](Editor& e) { e.skin->designStash = "0=100"; },
       [](Skin* s) { return s->ServerInstallDesignFeature(0, 0, 100, 90); }, "DESIGN_DUPLICATE"},
      {"installation onto a full skin",
       [](Editor& e) {
         e.skin->designFeatures = "90:0=1,1=1,2=1,3=1,4=1";
         e.skin->designStash = "9=2";
       },
       [](Skin* s) { return s->ServerInstallDesignFeature(0, 9, 2, 90); }, "DESIGN_FULL"},
      {"too few pearls",
       [](Editor& e) {
         e.wallet->pearl = 9999;
         e.skin->designStash = "9=2";
       },
       [](Skin* s) { return s->ServerInstallDesignFeature(0, 9, 2, 90); }, "DESIGN_NO_PEARL"},
  };
  for (const auto& c : cases) {
    test::SkinWorld w;
    Editor e = MakeEditor(w, 404);
    if (c.setup) c.setup(e);
    const int64_t pearls = e.wallet->pearl;
    const std::string features = e.skin->designFeatures.Value(), stash = e.skin->designStash.Value();
    EXPECT_EQ(c.edit(e.skin), c.key) << c.what;
    EXPECT_EQ(e.wallet->pearl.Value(), pearls) << c.what;
    EXPECT_EQ(e.skin->designFeatures.Value(), features) << c.what;
    EXPECT_EQ(e.skin->designStash.Value(), stash) << c.what;
  }
}

TEST(ShipDesignEdit, InstallationOntoTheWornSkinChangesItsBonusAtOnce) {
  test::SkinWorld w;
  Editor e = MakeEditor(w, 405);
  e.skin->ServerSelectSkin(90);
  auto* bonus = test::Part<ShipSkinBonusManager>(&e.skin->gameObject());
  auto* stats = test::Part<PlayerStatsOnline>(&e.skin->gameObject());
  const int maxWith = stats->maxHp;
  EXPECT_EQ(bonus->AppliedBonusHp(), 2500);
  e.Wait();
  EXPECT_EQ(e.skin->ServerRemoveDesignFeature(90, 0), "DESIGN_REMOVED");
  EXPECT_EQ(stats->maxHp.Value(), maxWith - 2500) << "the maximum drops at once";
  e.Wait();
  e.skin->designStash = "0=2500,9=2.5";
  EXPECT_EQ(e.skin->ServerInstallDesignFeature(1, 9, 2.5004f, 90), "DESIGN_INSTALLED");
  EXPECT_FLOAT_EQ(bonus->GetCannonDamageMultiplier(), 1.025f);
  EXPECT_EQ(e.skin->designFeatures.Value(), "90:1=4,9=2.5") << "the stored value, not the one sent";
  EXPECT_EQ(e.skin->designStash.Value(), "0=2500");
  EXPECT_EQ(e.wallet->pearl.Value(), 100000 - 5000 - 10000);
  auto events = ServerAuditLog::ForAccount(405, 10);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().kind, "design.install");
  EXPECT_EQ(events.front().message.value_or(""), "Tasarım özelliği takıldı: %2.5 Top hasarı (90), -10000 inci");
  EXPECT_EQ(events.front().dataJson.value_or(""), R"({"skin":90,"type":9,"pearl":10000})");
}

TEST(ShipDesignEdit, TheOwnerHearsTheResult) {
  test::SkinWorld w;
  auto& owner = w.Join(406);
  Skin* s = test::Part<Skin>(w.ServerShipOf(owner));
  {
    engine::World::Scope sc(w.world());
    test::Part<PlayerWalletOnline>(&s->gameObject())->pearl = 6000;
    test::Part<MapLocationOnline>(&s->gameObject())->mapNumber = kHaven;
  }
  std::vector<std::pair<std::string, bool>> heard;
  ViewSubscription sub;
  {
    engine::World::Scope sc(*owner.world);
    sub = ViewEvent<DesignMoveResult>::Subscribe(*owner.world,
                                                 [&](const DesignMoveResult& r) { heard.emplace_back(r.key, r.success); });
  }
  Skin* mine = test::Part<Skin>(owner.localPlayer());
  {
    engine::World::Scope sc(*owner.world);
    mine->CmdRemoveDesignFeature(1, 0);
  }
  w.StepSeconds(0.5, 0.05);
  {
    engine::World::Scope sc(*owner.world);
    mine->CmdRemoveDesignFeature(1, 9);
  }
  w.Sync();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], (std::pair<std::string, bool>{"DESIGN_REMOVED", true}));
  EXPECT_EQ(heard[1], (std::pair<std::string, bool>{"DESIGN_NO_PEARL", false}));
  EXPECT_EQ(mine->lastDesignResultKey, "DESIGN_NO_PEARL");
  EXPECT_EQ(mine->GetStash(), (FeatureList{{Type::Hp, 250}}));
}

// Old accounts: an edited map and stash stored before the first load.
struct Migration {
  const char* what;
  const char* features;
  const char* stash;
  const char* featuresAfter;
  const char* stashAfter;
};

TEST(ShipDesignEdit, OneTimeEliteUpdate) {
  // Skin 52 is special without NpcDamage of its own; the team design 145 carries 3.
  const Migration cases[] = {
      {"old values of skin 6 are taken off", "6:1=5,2=5", "", "6:9=3", ""},
      {"the champion cannon value is renewed", "15:0=3750,9=5", "", "15:0=3750,9=7.5", ""},
      {"a moved old value is taken back from a special skin", "6:;52:1=5", "", "6:9=3;52:", ""},
      {"a moved old value equal to the skin's own stays", "4:;145:1=3", "", "4:9=2;145:1=3", ""},
      {"a moved old value is taken back from the stash", "6:", "1=5,4=1", "6:9=3", "4=1"},
      {"a foreign feature on elite skin 1 goes to the stash", "1:1=2", "", "1:9=0.5", "1=2"},
  };
  for (const auto& c : cases) {
    test::SkinWorld w;
    PSU::SaveString(410, Skin::DesignFeaturesKey, c.features);
    PSU::SaveString(410, Skin::DesignStashKey, c.stash);
    Skin* s = w.LoadedShip(410, 15);
    EXPECT_EQ(s->designFeatures.Value(), c.featuresAfter) << c.what;
    EXPECT_EQ(s->designStash.Value(), c.stashAfter) << c.what;
    EXPECT_EQ(PSU::LoadString(410, Skin::DesignFeaturesKey, ""), c.featuresAfter) << c.what;
    EXPECT_EQ(PSU::LoadInt(410, Skin::EliteDesignMigrateKey, 0), 1) << c.what;
    EXPECT_EQ(PSU::LoadInt(410, Skin::EliteDamageGrantKey, 0), 1) << c.what;
  }
}

TEST(ShipDesignEdit, OneTimeEliteUpdateRunsOnceAndReports) {
  test::SkinWorld w;
  PSU::SaveString(411, Skin::DesignFeaturesKey, "6:1=5,2=5;7:1=3");
  Skin* s = w.LoadedShip(411, 15);
  EXPECT_EQ(s->designFeatures.Value(), "6:9=3;7:9=3.5");
  EXPECT_EQ(s->designStash.Value(), "1=3");
  const auto events = ServerAuditLog::ForAccount(411, 10);
  bool reported = false;
  for (const auto& ev : events)
    if (ev.kind == "design.migrate_elite") {
      reported = true;
      EXPECT_EQ(ev.message.value_or(""),
                "Elite tasarım özellikleri güncellendi: 2 eski özellik yenilendi/silindi, 0/2 sökülmüş eski özellik "
                "silindi, 1 yabancı özellik depoya kondu");
      EXPECT_EQ(ev.dataJson.value_or(""), R"({"renewed":2,"removedMoved":0,"missing":2,"toStash":1})");
    }
  EXPECT_TRUE(reported);
  // The markers keep a second load from touching what the player does afterwards.
  PSU::SaveString(411, Skin::DesignFeaturesKey, "6:1=5");
  Skin* again = w.LoadedShip(411, 15);
  EXPECT_EQ(again->designFeatures.Value(), "6:1=5");
}

TEST(ShipDesignEdit, OneTimeEliteUpdateDropsNothingIntoAFullStash) {
  test::SkinWorld w;
  PSU::SaveString(412, Skin::DesignFeaturesKey, "1:1=2,0=250");
  PSU::SaveString(412, Skin::DesignStashKey, StashOf(30));
  w.world().ClearCapturedLogs();
  Skin* s = w.LoadedShip(412, 15);
  EXPECT_EQ(s->GetStash().size(), 30u);
  EXPECT_TRUE(ShipDesignFeatures::Has(s->GetFeatures(1), Type::NpcDamage)) << "the feature stays on its skin";
  bool warned = false;
  for (const auto& e : w.world().CapturedLogs())
    warned |= e.message.find("[DesignMigrate] hesap 412: depo 30/30 dolu, 1 özellik kendi tasarımında kaldı.") !=
              std::string::npos;
  EXPECT_TRUE(warned);
}

TEST(ShipDesignEdit, OldEliteValues) {
  struct Case {
    int elite;
    Type kind;
    float value;
  };
  const Case cases[] = {{1, Type::NpcDamage, 0},     {6, Type::NpcDamage, 5},     {6, Type::PlayerDamage, 5},
                        {14, Type::CannonDamage, 0}, {15, Type::CannonDamage, 5}, {15, Type::Hp, 0}};
  for (const auto& c : cases) EXPECT_EQ(Skin::OldEliteValue(c.elite, c.kind), c.value) << c.elite;
}

}  // namespace
}  // namespace tdw
