// The active-buff strip of the game scene's HUD: its fixed slots, the countdowns that run on
// their own, the longer-countdown rule, dynamic slots copied from the premium slot, the number
// and time formats, the crystal blessing panel and the bonus-map prizes.
#include <gtest/gtest.h>

#include "game/panels/HudRigs.h"
#include "engine/GameObject.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/events/EventNpcManager.h"
#include "game/panels/hud/ActiveBuffPanelResizer.h"
#include "game/panels/hud/ActiveBuffUI.h"
#include "game/panels/hud/CrystalBlessingBuffUI.h"
#include "game/panels/common/TooltipUI.h"
#include "game/loadout/BuffViewEvents.h"
#include "render/PixelSprite.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/Text.h"

namespace tdw {
namespace {

// Each strip test starts from this rig. Construction builds the HUD, steps it once so that
// start-up code has run, and only then takes the strip from Instance(). The member order matters:
// scope is initialised from hud's world, so hud must be declared first, and it also outlives the
// scope on destruction.
struct StripRig {
  test::HudWorld hud;
  engine::World::Scope scope{hud.w()};
  ActiveBuffUI* s = nullptr;
  StripRig() {
    hud.Build();
    hud.Step();
    s = ActiveBuffUI::Instance();
  }
  // Game time passes in steps of a sixtieth of a second. Adding 0.5 before the cast rounds to the
  // nearest step, so 1.6 s is 96 steps even when the product comes out just below 96.
  void Seconds(double t) { hud.Step(static_cast<int>(t * 60 + 0.5)); }
  double Now() { return hud.w().time().time; }
  // The true makes the search include inactive objects, which is what lets a test read the text of
  // a slot that has just been hidden. The slot must contain a Text, since the result is used
  // without a check.
  static std::string TextOf(engine::GameObject* slot) { return slot->GetComponentInChildren<ui::Text>(true)->text; }
};

TEST(ActiveBuffStrip, StartsWithEverySlotHidden) {
  StripRig r;
  ASSERT_NE(r.s, nullptr);
  // The pointers are checked one by one before use, so a slot that was never wired up in the scene
  // stops the test here with a plain failure rather than a crash.
  for (auto* slot : {r.s->root.Get(), r.s->powderIcon.Get(), r.s->shieldIcon.Get(), r.s->repairIcon.Get(),
                     r.s->tortugaIcon.Get(), r.s->premiumIcon.Get(), r.s->slowIcon.Get(), r.s->pearlEventIcon.Get(),
                     r.s->islandDiscountIcon.Get(), r.s->huntCounterIcon.Get(), r.s->huntAdmiralIcon.Get()}) {
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->activeSelf()) << slot->name();
  }
  // The tortuga slot's references are found by name.
  ASSERT_TRUE(r.s->tortugaTimerText);
  EXPECT_EQ(r.s->tortugaTimerText->gameObject().name(), "TimerText");
  EXPECT_TRUE(r.s->tortugaTooltip);
}

TEST(ActiveBuffStrip, TheTimedItemBuffCountsDownAndHidesItself) {
  StripRig r;
  r.s->ShowBuff(nullptr, 0, "t", "");
  EXPECT_FALSE(r.s->root->activeSelf()) << "a duration of 0 hides within the call";
  auto pic = render::PixelSprite::LoadPicture("Items/Icons/speed_stone");
  // The label rounds up: 2.5 s reads 3s, and the 1.5 s left after one second reads 2s. An empty
  // last argument makes the strip write the remaining time into the tooltip itself.
  r.s->ShowBuff(pic, 2.5f, "Hız Taşı", "");
  EXPECT_TRUE(r.s->root->activeSelf());
  EXPECT_EQ(r.s->timerText->text, "3s");
  EXPECT_EQ(r.s->icon->sprite, pic);
  EXPECT_TRUE(r.s->icon->enabled());
  EXPECT_EQ(r.s->timedBuffTooltip->body, "Kalan süre: 3s");
  r.Seconds(1);
  EXPECT_EQ(r.s->timerText->text, "2s");
  // Together with the first second this makes 2.6 s, just past the 2.5 s given, so the slot must
  // have hidden itself and cleared its text with no call from outside.
  r.Seconds(1.6);
  EXPECT_FALSE(r.s->root->activeSelf());
  EXPECT_EQ(r.s->timerText->text, "");
  // A tooltip text passed in is shown as it is, in place of the generated line with the remaining
  // time.
  r.s->ShowBuff(nullptr, 5, "", "given");
  EXPECT_TRUE(r.s->root->activeSelf());
  EXPECT_FALSE(r.s->icon->enabled()) << "no picture: the image is off";
  EXPECT_EQ(r.s->timedBuffTooltip->body, "given");
}

TEST(ActiveBuffStrip, TortugaAndSlowKeepTheLongerCountdown) {
  StripRig r;
  struct Case {
    float first, second;
    double endAfterSecond;  // from the time of the calls
  };
  // The rows cover a shorter second call (10 then 3 still ends at 10), a longer one (10 then 30
  // ends at 30) and the lower limit, where 0.2 s is raised to 0.5 s. A second value of 0 means
  // that no second call is made.
  for (const Case& c : {Case{10, 3, 10}, Case{10, 30, 30}, Case{0.2f, 0, 0.5}}) {
    // Both countdowns are cleared before each row. Otherwise the 30 s end left by the second row
    // would count as the longer one and win over the third row's 0.2 s.
    r.s->HideTortuga();
    r.s->HideSlow();
    r.s->ShowTortuga(c.first);
    r.s->ShowSlow(c.first);
    if (c.second > 0) {
      r.s->ShowTortuga(c.second);
      r.s->ShowSlow(c.second);
    }
    // The world is not stepped inside the loop, so Now() is still the time of the calls and the
    // difference is exactly the duration that was kept.
    EXPECT_DOUBLE_EQ(r.s->tortugaLocalEndTime - r.Now(), c.endAfterSecond) << c.first << " then " << c.second;
    EXPECT_DOUBLE_EQ(r.s->slowLocalEndTime - r.Now(), c.endAfterSecond) << c.first << " then " << c.second;
  }
  // 0.5 s: the tortuga text is mm:ss, the slow text whole seconds.
  EXPECT_EQ(r.s->tortugaTimerText->text, "00:00");
  EXPECT_EQ(r.s->slowTimerText->text, "1s");
  EXPECT_TRUE(r.s->tortugaIcon->activeSelf());
  r.Seconds(0.6);
  EXPECT_FALSE(r.s->tortugaIcon->activeSelf());
  EXPECT_FALSE(r.s->slowIcon->activeSelf());
  // A routine id of 0 stands for no countdown running, so the end of a countdown has to reset the
  // id as well as hide the icon.
  EXPECT_EQ(r.s->tortugaRoutine, 0u);
  EXPECT_EQ(r.s->slowRoutine, 0u);
  // A shorter call while one runs leaves even the tooltip alone.
  r.s->ShowTortuga(20, "A", "B");
  r.s->ShowTortuga(5, "C", "D");
  EXPECT_EQ(r.s->tortugaTooltip->title, "A");
}

TEST(ActiveBuffStrip, ThePearlCountdownRestartsAtEveryCall) {
  StripRig r;
  // This slot has no longer-countdown rule: 500 s reads 08:20, and a following call with 100 s
  // replaces it at once with 01:40.
  r.s->ShowPearlEvent(500);
  EXPECT_EQ(r.s->pearlEventTimerText->text, "08:20");
  r.s->ShowPearlEvent(100);
  EXPECT_EQ(r.s->pearlEventTimerText->text, "01:40");
  r.Seconds(1.5);
  // 98.5 s are left after the 1.5 s, and the fraction is dropped, hence 01:38 and not 01:39.
  EXPECT_EQ(r.s->pearlEventTimerText->text, "01:38");
  r.s->ShowPearlEvent(0.4f);
  EXPECT_EQ(r.s->pearlEventTimerText->text, "00:00");
  r.Seconds(0.3);
  EXPECT_TRUE(r.s->pearlEventIcon->activeSelf()) << "counted from 0.5 s";
  r.Seconds(0.3);
  EXPECT_FALSE(r.s->pearlEventIcon->activeSelf());
}

TEST(ActiveBuffStrip, FixedSlotsShowTheirTextsAndTooltips) {
  StripRig r;
  r.s->ShowIslandDiscount(6);
  EXPECT_TRUE(r.s->islandDiscountIcon->activeSelf());
  EXPECT_EQ(r.s->islandDiscountText->text, "%6");
  EXPECT_NE(r.s->islandDiscountTooltip->body.find("%6 indirim"), std::string::npos);
  // A discount of 0 acts as a hide, and it empties the text too, so no old percentage is left in
  // the slot.
  r.s->ShowIslandDiscount(0);
  EXPECT_FALSE(r.s->islandDiscountIcon->activeSelf());
  EXPECT_EQ(r.s->islandDiscountText->text, "");

  // A negative count is raised to 0 in both the slot's text and its tooltip.
  r.s->ShowHuntCounter(-3);
  EXPECT_EQ(r.s->huntCounterText->text, "0");
  EXPECT_NE(r.s->huntCounterTooltip->body.find(" 0 Sunflare"), std::string::npos);
  // Counter and admiral exclude each other: showing the admiral hides the counter without a
  // separate HideHunt call.
  r.s->ShowHuntAdmiralActive();
  EXPECT_FALSE(r.s->huntCounterIcon->activeSelf());
  EXPECT_TRUE(r.s->huntAdmiralIcon->activeSelf());
  r.s->HideHunt();
  EXPECT_FALSE(r.s->huntAdmiralIcon->activeSelf());

  // An amount of -1 means that there is nothing to count. The slot shows its icon with an empty
  // text, and the tooltip leaves out the line with the remaining uses that powder gets below.
  r.s->ShowSpecial("repair", -1);
  EXPECT_TRUE(r.s->repairIcon->activeSelf());
  EXPECT_EQ(StripRig::TextOf(r.s->repairIcon.Get()), "");
  EXPECT_EQ(r.s->repairTooltip->title, "Tamir Ediliyor");
  EXPECT_EQ(r.s->repairTooltip->body, "Gemin şu an tamir ediliyor.");
  r.s->ShowSpecial("powder", 1200);
  EXPECT_EQ(StripRig::TextOf(r.s->powderIcon.Get()), "1.200");
  EXPECT_EQ(r.s->powderTooltip->body, "Aktif barut bonusun.\nKalan hak: 1.200");
  // From 1,000,000 on an amount counts as unlimited and is shown as the infinity sign.
  r.s->ShowSpecial("shield", 1000000);
  EXPECT_EQ(StripRig::TextOf(r.s->shieldIcon.Get()), "∞");
  r.s->HideSpecial("powder");
  EXPECT_FALSE(r.s->powderIcon->activeSelf());
  EXPECT_EQ(StripRig::TextOf(r.s->powderIcon.Get()), "");
  // An unknown key must not fail silently: the log has to name it.
  r.s->ShowSpecial("cannon", 3);
  EXPECT_TRUE(r.hud.w().LogContains("'cannon'"));

  // 3599 s are just under 60 minutes and round up to 60D. The change to hours comes at 3600 s, not
  // before.
  r.s->ShowPremium(3599);
  EXPECT_EQ(r.s->premiumTimerText->text, "60D");
  r.s->HidePremium();
  EXPECT_FALSE(r.s->premiumIcon->activeSelf());
}

TEST(ActiveBuffStrip, DynamicSlotsAreCopiesOfThePremiumSlotMadeOnce) {
  StripRig r;
  r.s->HideEventBoost("never");
  EXPECT_EQ(r.s->dynSlots.count("never"), 0u) << "hiding a key never shown creates nothing";
  const auto premiumPicture = r.s->premiumIcon->GetComponent<ui::Image>()->sprite;
  ASSERT_NE(premiumPicture, nullptr);
  // With no picture given, the new slot keeps the sprite it was copied with, so the premium slot's
  // sprite was read beforehand for the comparison.
  r.s->ShowEventBoost("eventboost_xp_summer", nullptr, "x2", "Yaz", "Çift XP");
  ASSERT_EQ(r.s->dynSlots.count("eventboost_xp_summer"), 1u);
  // The reference is read again after the hide and the second show, so those calls have to update
  // this same entry and not replace it.
  const auto& slot = r.s->dynSlots.at("eventboost_xp_summer");
  EXPECT_EQ(slot.root->name(), "BonusMap_eventboost_xp_summer");
  EXPECT_EQ(slot.root->parent(), &r.s->gameObject());
  EXPECT_TRUE(slot.root->activeSelf());
  EXPECT_EQ(slot.image->sprite, premiumPicture) << "no picture: the template's";
  EXPECT_EQ(slot.text->text, "x2");
  EXPECT_EQ(slot.tooltip->title, "Yaz");
  EXPECT_FALSE(r.s->premiumIcon->activeSelf()) << "the template itself stays hidden";
  // The child count is taken after the first show. If a repeated show made another copy, the
  // number would grow and the old copy would stay in the strip.
  const size_t children = r.s->gameObject().children().size();
  r.s->HideEventBoost("eventboost_xp_summer");
  EXPECT_FALSE(slot.root->activeSelf());
  r.s->ShowEventBoost("eventboost_xp_summer", nullptr, "x3", "Yaz", "Üç kat");
  EXPECT_EQ(r.s->gameObject().children().size(), children) << "shown again, not made again";
  EXPECT_EQ(slot.text->text, "x3");
  r.s->HideEventBoost("never");
  r.s->ShowEventBoost("never", nullptr, "1", "", "");
  EXPECT_TRUE(r.s->dynSlots.at("never").root->activeSelf()) << "a later show still works";

  struct Case {
    double seconds;
    const char* text;
  };
  // Scout time rounds up to whole seconds before it is split, so 59.2 s becomes 60 and reads 1:00.
  // The minutes have no leading zero, unlike in the mm:ss slots.
  for (const Case& c : {Case{59.2, "1:00"}, Case{600, "10:00"}, Case{75, "1:15"}}) {
    r.s->ShowScout(nullptr, c.seconds);
    EXPECT_EQ(r.s->dynSlots.at("scout").text->text, c.text) << c.seconds;
  }
  // Item slots are stored under the item's id with item_ in front, which keeps them apart from
  // fixed keys such as scout or wave.
  r.s->ShowItemCountSlot("eagle_eye", nullptr, 123456, "Kartal Gözü", "");
  EXPECT_EQ(r.s->dynSlots.at("item_eagle_eye").text->text, "123.456");
  r.s->ShowSnowman(nullptr, 12.5, 12.5f);
  EXPECT_EQ(r.s->dynSlots.at("snowman").text->text, "13s");
  EXPECT_NE(r.s->dynSlots.at("snowman").tooltip->body.find("%12.5"), std::string::npos);
  // The remaining count of -1 appears as 0 in the tooltip. This world has no bonus-map table, so
  // the map's name falls back to a question mark.
  r.s->ShowBonusWave(0, 2, 5, -1);
  EXPECT_EQ(r.s->dynSlots.at("wave").text->text, "2/5");
  EXPECT_EQ(r.s->dynSlots.at("wave").tooltip->title, "?") << "no bonus-map table";
  EXPECT_EQ(r.s->dynSlots.at("wave").tooltip->body, "Dalga 2/5\nKalan NPC: 0");
  // HideHunt reaches beyond the two hunt icons: it takes the wave slot down too.
  r.s->HideHunt();
  EXPECT_FALSE(r.s->dynSlots.at("wave").root->activeSelf());
}

TEST(ActiveBuffStrip, FormatsAsTables) {
  const struct {
    int32_t amount;
    const char* text;
  } amounts[] = {{0, "0"}, {999, "999"}, {1200, "1.200"}, {999999, "999.999"}, {1000000, "∞"}};
  for (const auto& c : amounts) EXPECT_EQ(ActiveBuffUI::FormatAmount(c.amount), c.text) << c.amount;
  const struct {
    // Negative time is raised to 0, and each unit rounds up: 90 s is 1.5 minutes and gives 2D,
    // 86399 s gives 24S, and 90000 s is 25 hours, a little over one day, and gives 2G.
    int64_t seconds;
    const char* text;
  } lefts[] = {{-5, "0D"}, {0, "0D"}, {90, "2D"}, {3599, "60D"}, {3600, "1S"}, {86399, "24S"}, {90000, "2G"}};
  for (const auto& c : lefts) EXPECT_EQ(ActiveBuffUI::FormatLeft(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(ActiveBuffUI::FormatPremium(-90), "-1D") << "the premium format keeps negative times";
  const struct {
    // 1250 is 1.25 thousand, exactly halfway between two tenths, and has to become 1.3K. Rounding
    // ties to even would give 1.2K. A whole number of thousands has no decimal.
    float value;
    const char* text;
  } shorts[] = {{999, "999"}, {1000, "1K"}, {1250, "1.3K"}, {25000, "25K"}};
  for (const auto& c : shorts) EXPECT_EQ(ActiveBuffUI::ShortNumber(c.value), c.text) << c.value;
  EXPECT_EQ(ActiveBuffUI::FormatMmSs(100), "01:40");
  EXPECT_EQ(ActiveBuffUI::FormatMmSs(0.4), "00:00");
  const struct {
    // The crystal panel shows the two largest units and rounds down: 3725 s is 1 hour, 2 minutes
    // and 5 seconds, so 1s 2dk, where s stands for hours. A zero in the second unit is kept, as in
    // 1g 0s.
    int64_t seconds;
    const char* text;
  } crystal[] = {{90061, "1g 1s"}, {3725, "1s 2dk"}, {59, "0dk"}, {86400, "1g 0s"}, {3600, "1s 0dk"}};
  for (const auto& c : crystal) EXPECT_EQ(CrystalBlessingBuffUI::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(ActiveBuffStrip, TheCrystalPanelShowsWhileTimeIsLeft) {
  StripRig r;
  auto* panel = r.hud.w().FindObjectOfType<CrystalBlessingBuffUI>(true);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->root->activeSelf());
  // No step follows the event, so the panel must already be listening while its root is hidden and
  // must update within the call itself.
  ViewEvent<CrystalRemainingShown>::Raise(r.hud.w(), {3725});
  EXPECT_TRUE(panel->root->activeSelf());
  EXPECT_EQ(panel->timerText->text, "1s 2dk");
  panel->SetRemaining(0);
  EXPECT_FALSE(panel->root->activeSelf());
  EXPECT_EQ(panel->timerText->text, "");
}

TEST(ActiveBuffStrip, BonusMapPrizesShowWhileTheyLast) {
  StripRig r;
  BonusMapDatabase db;
  BonusMapDatabase::MapDef map;
  map.id = "coral";
  map.displayName = "Mercan";
  map.prizes = {{BonusMapDatabase::PrizeType::HullHp, 2500}, {BonusMapDatabase::PrizeType::Damage, 7.5f}};
  db.maps = {map};
  // The table has to be in the world before the buffs are shown, as the slots take the prize
  // amounts and the map's name from it. The 0 in the calls below is the map's index in that table.
  BonusMapDatabase::Install(r.hud.w(), db);
  auto* go = r.hud.w().CreateObject("Ship");
  auto* p = go->AddComponent<PlayerBonusMapOnline>();
  const int64_t now = PlayerBonusMapOnline::UnixNow();
  p->SetDamageEnd(0, now - 1);
  // 90 s round up to 2D. The slot shortens the prize to +2.5K, while the tooltip spells out 2.500.
  p->SetHullEnd(0, now + 90);
  r.s->ShowBonusMapBuffs(p);
  EXPECT_EQ(r.s->dynSlots.count("dmg"), 0u) << "an ended damage prize: no damage slot";
  ASSERT_EQ(r.s->dynSlots.count("hull0"), 1u);
  EXPECT_EQ(r.s->dynSlots.at("hull0").text->text, "+2.5K");
  EXPECT_EQ(r.s->dynSlots.at("hull0").tooltip->title, "Mercan Gövdesi");
  EXPECT_EQ(r.s->dynSlots.at("hull0").tooltip->body, "+2.500 Can\nKalan süre: 2D");
  p->SetDamageEnd(0, now + 3600);
  r.s->ShowBonusMapBuffs(p);
  EXPECT_EQ(r.s->dynSlots.at("dmg").text->text, "%7.5");
  EXPECT_EQ(r.s->dynSlots.at("dmg").tooltip->body, "Mercan: %7.5 (1S)");
  // An end time equal to the current time already counts as over. The slots are hidden and stay in
  // dynSlots, so at() still finds them.
  p->SetDamageEnd(0, now);
  p->SetHullEnd(0, now - 1);
  r.s->ShowBonusMapBuffs(p);
  EXPECT_FALSE(r.s->dynSlots.at("dmg").root->activeSelf());
  EXPECT_FALSE(r.s->dynSlots.at("hull0").root->activeSelf());
}

TEST(ActiveBuffStripPicture, SevenSlotsInFourColumnsWithTheHandleInTheLayoutEditor) {
  test::HudWorld hud(true);
  engine::World::Scope scope(hud.w());
  hud.Build();
  hud.Step(2);
  ActiveBuffUI* s = ActiveBuffUI::Instance();
  ASSERT_NE(s, nullptr);
  s->ShowSpecial("powder", 5);
  s->ShowSpecial("shield", 1200);
  s->ShowTortuga(95);
  s->ShowPremium(3 * 86400);
  s->ShowSlow(8);
  s->ShowIslandDiscount(6);
  // Frost joins the six slots shown above it, which makes the seven icons counted below: one row
  // of four and one of three.
  s->ShowFrost(render::PixelSprite::LoadPicture("BuffIcons/frost_debuff"), 12);
  auto* resizer = s->GetComponent<ActiveBuffPanelResizer>();
  ASSERT_NE(resizer, nullptr);
  resizer->SetColumns(4, false);
  // The resizer's handle is checked as visible in configuring mode, so the mode is started and
  // stepped before the handle is looked at.
  HudConfigManager::Instance()->StartConfiguring();
  hud.Step(2);
  EXPECT_EQ(resizer->ActiveIconCount(), 7);
  EXPECT_EQ(s->GetComponent<ui::GridLayoutGroup>()->constraintCount, 4);
  EXPECT_TRUE(resizer->handle->gameObject().activeInHierarchy());
  ASSERT_TRUE(hud.Picture("buff_strip.png"));
}

// The bonus-map slots as a player sees them: the wave, one damage slot for all maps and the
// hull slot of each map whose prize runs (pictures/hud/buff_bonus_maps.png).
TEST(ActiveBuffStripPicture, TheBonusMapWaveDamageAndHullSlots) {
  test::HudWorld hud(true);
  engine::World::Scope scope(hud.w());
  ASSERT_TRUE(EnsureBonusMapTable(hud.w()));
  hud.Build();
  hud.Step(2);
  ActiveBuffUI* s = ActiveBuffUI::Instance();
  ASSERT_NE(s, nullptr);
  auto* p = hud.w().CreateObject("Ship")->AddComponent<PlayerBonusMapOnline>();
  const int64_t now = PlayerBonusMapOnline::UnixNow();
  // Maps 0 and 2 have a running damage prize and share one slot with the sum of 5 and 10. Hull
  // prizes are not added up: maps 0 and 3 get a slot each.
  p->SetDamageEnd(0, now + 3 * 86400);
  p->SetDamageEnd(2, now + 86400);
  p->SetHullEnd(0, now + 9 * 86400);
  p->SetHullEnd(3, now + 3600);
  s->ShowBonusWave(0, 2, 5, 3);
  s->ShowBonusMapBuffs(p);
  hud.Step(2);
  ASSERT_NE(s->GetDynSlot("dmg"), nullptr);
  EXPECT_EQ(s->GetDynSlot("dmg")->text->text, "%15") << "5 % of the green map and 10 % of the red";
  EXPECT_EQ(s->GetDynSlot("hull0")->text->text, "+2.5K");
  EXPECT_EQ(s->GetDynSlot("hull3")->text->text, "+8K");
  // A slot that was never made and one that is hidden are equally right here, so the null case is
  // tested before the slot is used.
  EXPECT_TRUE(!s->GetDynSlot("hull1") || !s->GetDynSlot("hull1")->root->activeSelf()) << "no hull prize of map 1";
  ASSERT_TRUE(hud.Picture("buff_bonus_maps.png"));
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// The hunt map's slots as a player sees them, fed by the events the hunt manager's client
// calls raise: the counter of ships left, then the admiral's icon in its place
// (pictures/hud/buff_hunt_counter.png and buff_hunt_admiral.png).
TEST(ActiveBuffStripPicture, TheHuntCounterGivesWayToTheAdmiral) {
  test::HudWorld hud(true);
  engine::World::Scope scope(hud.w());
  hud.Build();
  hud.Step(2);
  ActiveBuffUI* s = ActiveBuffUI::Instance();
  ASSERT_NE(s, nullptr);
  // The test raises the event itself, so no hunt manager or server is needed. Unlike activeSelf,
  // activeInHierarchy also requires the icon's parents to be active, which is what a player would
  // see.
  ViewEvent<HuntCounterShown>::Raise(hud.w(), {37});
  hud.Step(2);
  ASSERT_TRUE(s->huntCounterIcon->activeInHierarchy());
  EXPECT_EQ(s->huntCounterText->text, "37");
  EXPECT_FALSE(s->huntAdmiralIcon->activeSelf());
  ASSERT_TRUE(hud.Picture("buff_hunt_counter.png"));
  ViewEvent<HuntAdmiralShown>::Raise(hud.w(), {});
  hud.Step(2);
  EXPECT_FALSE(s->huntCounterIcon->activeSelf());
  EXPECT_TRUE(s->huntAdmiralIcon->activeInHierarchy());
  ASSERT_TRUE(hud.Picture("buff_hunt_admiral.png"));
}

}  // namespace
}  // namespace tdw
