// The tower window on a client of the real server: a guild leader's client opens a slot of the
// guild's island and the window shows the server's record; over records of every kind the
// buttons, the default tier, the repair line and the block message follow the rules the
// server applies; a record of another slot is ignored while shown and taken while hidden; the
// build countdown runs on the client's clock, only while the slot is building and shown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/guild/GuildModule.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/GuildWorld.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/islands/TowerPanelSkin.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

constexpr int kIsland = 5;

std::string Text(const engine::Handle<ui::Text>& t) { return t.Get() ? t.Get()->text : "<none>"; }

// A guild leader's client with the client scene's islands and the tower window, its guild the
// owner of island 5 with a full bank.
struct TowerSeat {
  test::GuildWorld gw;
  GuildData* guild = nullptr;
  test::PlayerWorld::Client* c = nullptr;
  GuildTowerManagePanelUI* panel = nullptr;
  // Both vectors grow from the client's view events. They are declared before the subscriptions,
  // so they outlive the handlers that write into them.
  std::vector<GuildTowerSlotSnapshot> slots;
  std::vector<GuildTowerActionAnswered> answers;
  ViewSubscription heard[2];

  // The order matters: the guild exists before its leader joins, the island is handed over once
  // the client has run for a while, and the subscriptions come last, so that index 0 in the
  // vectors is the first thing a test itself caused.
  TowerSeat() {
    guild = gw.Found(51, "Harbor", "AB", "Lead");
    c = &gw.w.AddClient(
        51,
        [this](engine::World& w) {
          GuildModule::InstallClientScene(w);
          panel = GuildTowerManagePanelUI::Build(w, nullptr);
        },
        "Lead");
    gw.w.StepSeconds(1.5);
    // Ownership and tag are set directly in the server's manager, without a capture. The build
    // order sent later is for an island of this guild.
    Server().islandOwners[kIsland] = guild->guildId;
    Server().islandOwnerTags[kIsland] = "AB";
    // Far more than the 500.000 gold that the tier 0 build in the first test costs, so lack of
    // money never decides that result.
    guild->bankGold = 50'000'000;
    gw.w.Sync();
    heard[0] = ViewEvent<GuildTowerSlotShown>::Subscribe(cw(), [this](const auto& e) { slots.push_back(e.snapshot); });
    heard[1] = ViewEvent<GuildTowerActionAnswered>::Subscribe(cw(), [this](const auto& e) { answers.push_back(e); });
  }
  engine::World& cw() { return *c->world; }
  static IslandManager& Server() { return *IslandManager::Instance(); }  // the server world is current
  // Reads the record from the server's manager without any message. It needs the server's world to
  // be current, so call it before entering the client's scope.
  GuildTowerSlotSnapshot ServerRecord(int slot) { return Server().GetTowerSlotSnapshot(kIsland, slot); }
  // Hands a record to the window directly, which lets a test show states that would take long to
  // reach on the server.
  void Show(const GuildTowerSlotSnapshot& s) {
    engine::World::Scope scope(cw());
    panel->ReceiveSlotInfo(s);
  }
};

TEST(TowerPanel, OpenAsksTheServerForTheSlotAndShowsItsRecord) {
  // Without a local player the window cannot ask: it says so and sends nothing.
  {
    // This world lives only inside the block, so it is gone before the real server and client are
    // made.
    engine::WorldOptions o;
    o.name = "alone";
    o.noGraphics = true;
    engine::World alone(o);
    engine::World::Scope scope(alone);
    auto* lone = GuildTowerManagePanelUI::Build(alone, nullptr);
    ASSERT_NE(lone, nullptr) << "the window's layout file";
    // The window still opens without a player; it keeps the loading text, as no record will
    // follow.
    lone->Open(kIsland, 3);
    EXPECT_TRUE(lone->IsShown());
    EXPECT_EQ(Text(lone->messageText), "Filo bilgisi bulunamadı.");
    EXPECT_EQ(Text(lone->towerNameText), "Yükleniyor...");
  }

  TowerSeat s;
  ASSERT_NE(s.panel, nullptr);
  s.gw.w.Step(2);
  EXPECT_FALSE(s.panel->IsShown()) << "hidden until opened";
  {
    engine::World::Scope scope(s.cw());
    // Leaves an old message behind, so that the check for an empty one after Open proves
    // something.
    s.panel->ShowMessage("stale", false);
    s.panel->Open(kIsland, 3);
    // No frame has been stepped since Open, so these are the placeholders it writes itself, before
    // the server can have answered.
    EXPECT_EQ(Text(s.panel->towerNameText), "Yükleniyor...");
    EXPECT_EQ(Text(s.panel->hpText), "HP: -");
    EXPECT_EQ(Text(s.panel->selectedHpText), "HP: -");
    EXPECT_EQ(Text(s.panel->goldCostText), "Altın: -");
    EXPECT_EQ(Text(s.panel->repairCostText), "Tamir: -");
    EXPECT_EQ(Text(s.panel->selectedTowerNameText), "-");
    EXPECT_EQ(Text(s.panel->messageText), "") << "the message is emptied";
  }
  ASSERT_TRUE(s.gw.w.StepUntil([&] { return !s.slots.empty(); })) << "the server's record of the slot";
  EXPECT_EQ(s.slots[0].islandId, kIsland);
  EXPECT_EQ(s.slots[0].slotIndex, 3);
  // A reference into the panel, not a copy: it would show the next record as soon as one is taken.
  // It is used only while slot 3 is open.
  const GuildTowerSlotSnapshot& shown = s.panel->currentSnapshot;
  EXPECT_EQ(shown.slotIndex, 3);
  ASSERT_TRUE(shown.hasTower) << "slot 3 is a default tower slot";
  EXPECT_EQ(Text(s.panel->towerNameText), shown.towerName);
  EXPECT_EQ(Text(s.panel->hpText), "2.000.000 / 2.000.000");
  EXPECT_EQ(Text(s.panel->damageText), "250");
  EXPECT_EQ(Text(s.panel->reloadText), "4,0s");
  EXPECT_EQ(s.panel->dropdownTiers, (std::vector<int32_t>{0, 1, 2}));
  // The tower is tier 0 and tiers 0, 1 and 2 are offered, so the default is 1.
  EXPECT_EQ(s.panel->GetSelectedTier(), 1) << "the next tier up";
  EXPECT_EQ(Text(s.panel->selectedTowerNameText), "Topçu Kulesi");
  EXPECT_EQ(Text(s.panel->selectedHpText), "HP: 5.000.000");
  EXPECT_EQ(Text(s.panel->selectedReloadText), "Reload: 3,5s");
  EXPECT_EQ(Text(s.panel->goldCostText), "3.000.000") << "the skin's cost row writes over the panel's";
  // Other slots of the island are still empty: the tower cannot be changed yet.
  EXPECT_FALSE(s.panel->buildButton.Get()->interactable);
  // rfind with start position 0 matches only at the beginning, so this compares the first sentence
  // and leaves the rest of the message open.
  EXPECT_EQ(Text(s.panel->messageText).rfind("Önce adadaki boş kule slotlarını doldurmalısın.", 0), 0u)
      << Text(s.panel->messageText);
  ASSERT_NE(s.panel->skin, nullptr);
  // The label counts from one: tier 0 of three offered tiers reads 1/3.
  EXPECT_EQ(Text(s.panel->skin->curTierText), "Seviye 1/3") << "the skin redraws from the same record";
  // The skin previews the chosen tier, 1, while its level label above describes the tower that
  // stands there, tier 0.
  EXPECT_EQ(s.panel->skin->shownTier, 1);

  // The tier cards choose through SelectTier: an offered tier moves the choice, another does not.
  {
    engine::World::Scope scope(s.cw());
    s.panel->SelectTier(2);
    EXPECT_EQ(s.panel->GetSelectedTier(), 2);
    EXPECT_EQ(Text(s.panel->selectedTowerNameText), "Leviathan");
    // Tier 7 is not among the offered ones, so the earlier choice stays.
    s.panel->SelectTier(7);
    EXPECT_EQ(s.panel->GetSelectedTier(), 2);
  }

  // An empty slot: the build button sends the chosen tier, the server builds and the window
  // counts down from the server's finish time.
  {
    engine::World::Scope scope(s.cw());
    // The window is pointed at another slot while it is still open; it does not have to be closed
    // first.
    s.panel->Open(kIsland, 2);
  }
  // Exactly one more record: each Open so far has brought one.
  ASSERT_TRUE(s.gw.w.StepUntil([&] { return s.slots.size() == 2; }));
  EXPECT_FALSE(s.panel->currentSnapshot.hasTower);
  EXPECT_EQ(Text(s.panel->towerNameText), "Boş Slot");
  // With no tower there is no "next tier up", so the lowest offered tier is the default.
  EXPECT_EQ(s.panel->GetSelectedTier(), 0);
  // The rule about filling the other slots first blocks changing a tower, not building in an empty
  // slot.
  ASSERT_TRUE(s.panel->buildButton.Get()->interactable);
  {
    engine::World::Scope scope(s.cw());
    // Sends tier 0, the default just checked. The result is seen only after the server has
    // answered.
    s.panel->buildButton.Get()->onClick.Invoke();
  }
  ASSERT_TRUE(s.gw.w.StepUntil([&] { return !s.answers.empty(); })) << "the build's answer";
  EXPECT_TRUE(s.answers[0].success) << s.answers[0].message;
  EXPECT_EQ(Text(s.panel->messageText), "Kule işlemi tamamlandı.");
  // The window must already hold the new record when the answer is seen; the checks below read
  // from it.
  ASSERT_TRUE(s.panel->currentSnapshot.isBuilding);
  // While building, the skin's overlay counts down and the name ribbon keeps the tower's name.
  EXPECT_EQ(Text(s.panel->skin->buildTimer), "30:00") << "tier 0 builds in 30 minutes";
  EXPECT_EQ(Text(s.panel->towerNameText), s.panel->currentSnapshot.towerName);
  // Hit points are withheld during construction, and neither a build nor a repair can be started.
  EXPECT_EQ(Text(s.panel->hpText), "HP: -");
  EXPECT_FALSE(s.panel->buildButton.Get()->interactable);
  EXPECT_FALSE(s.panel->repairButton.Get()->interactable);
}

// The rules the window mirrors, over records made from the server's own.
TEST(TowerPanel, ButtonsTheDefaultTierAndTheRepairLineFollowTheSlotRecord) {
  TowerSeat s;
  // Taken while the server's world is current. The cases change single fields of this record, so
  // island, slot and name remain real.
  const GuildTowerSlotSnapshot base = s.ServerRecord(3);
  ASSERT_TRUE(base.hasTower);
  ASSERT_EQ(base.availableTiers, (std::vector<int32_t>{0, 1, 2}));
  // These are the complete messages; the first test compares only the beginning of the first one.
  const std::string fill = "Önce adadaki boş kule slotlarını doldurmalısın. Tüm slotlar dolmadan mevcut kuleler geliştirilemez.";
  const std::string top = "Bu kule en üst seviyede — geliştirilemez veya düşürülemez, sadece tamir edilebilir.";
  const std::string hurt = "Kulenin canı tam dolu olmadan geliştirilemez. Önce tamir et.";
  // One row is one state of the slot and what the window must make of it. The choice is the lowest
  // offered tier above the current one, so tier 1 with {0, 1, 2} gives 2. With nothing above, it
  // stays at the current tier, so tier 1 with {0, 1} gives 1. An empty offer gives -1.
  struct Case {
    const char* name;
    bool hasTower;
    int tier;
    // Several flags can hold at once, and the rows fix which one wins: a running repair is
    // reported even under attack, and a tower being built gives no "fill the other slots" message.
    bool damaged, allBuilt, building, repairing, underAttack;
    std::vector<int32_t> offered;
    int selected;  // -1: none
    // Build is on in two rows: for the empty slot, and for an undamaged tower on a fully built
    // island with a higher tier to go to. Repair is on in one: damaged, not under attack and not
    // already being repaired.
    bool build, repair;
    std::string message, repairLine;
  } cases[] = {
      {"empty slot", false, -1, false, false, false, false, false, {0, 1, 2}, 0, true, false, "", "Tamir: -"},
      {"tier 1 finished", true, 1, false, true, false, false, false, {0, 1, 2}, 2, true, false, "", "Tamir: 0 Altın"},
      {"top tier", true, 2, false, true, false, false, false, {0, 1, 2}, 2, false, false, top, "Tamir: 0 Altın"},
      {"no tier above: the same tier", true, 1, false, true, false, false, false, {0, 1}, 1, false, false, "",
       "Tamir: 0 Altın"},
      {"damaged", true, 1, true, true, false, false, false, {0, 1, 2}, 2, false, true, hurt, "Tamir: 1.000.000 Altın"},
      {"damaged under attack", true, 1, true, true, false, false, true, {0, 1, 2}, 2, false, false, hurt,
       "Saldırı altında — tamir edilemez"},
      {"damaged and repairing, under attack", true, 1, true, true, false, true, true, {0, 1, 2}, 2, false, false, hurt,
       "Tamir ediliyor: +100.000 / 60 sn"},
      {"other slots empty", true, 0, false, false, false, false, false, {0, 1, 2}, 1, false, false, fill,
       "Tamir: 0 Altın"},
      {"building, other slots empty", true, 0, false, false, true, false, false, {0, 1, 2}, 1, false, false, "",
       "Tamir: -"},
      {"nothing offered", true, 0, false, true, false, false, false, {}, -1, false, false, "", "Tamir: 0 Altın"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The window has never been opened in this test, and a hidden window takes any record it is
    // given.
    GuildTowerSlotSnapshot r = base;
    r.hasTower = k.hasTower;
    r.towerTier = k.tier;
    // An empty slot has a maximum of 0, and its current value follows it, so it does not count as
    // damaged.
    r.maxHp = k.hasTower ? 5'000'000 : 0;
    // 1.250.000 of 5.000.000 is a quarter, clearly below full; every other row has current equal
    // to maximum.
    r.currentHp = k.damaged ? 1'250'000 : r.maxHp;
    r.repairGoldCost = k.damaged ? 1'000'000 : 0;
    r.allIslandSlotsBuilt = k.allBuilt;
    r.isBuilding = k.building;
    // Set in all rows but of interest only where building is true. Ten minutes ahead of the start
    // time keeps that row's construction unfinished.
    r.buildFinishTime = static_cast<double>(test::PlayerWorld::kStartUnix + 600);
    r.isRepairing = k.repairing;
    // Together these two give the "+100.000 / 60 sn" of the row that is being repaired.
    r.repairHpPerTick = 100'000;
    r.repairTickSeconds = 60;
    r.underAttack = k.underAttack;
    r.availableTiers = k.offered;
    // The names run parallel to the tiers, so they are rebuilt to the same length as the offer.
    r.availableNames.clear();
    for (int32_t t : k.offered) r.availableNames.push_back("T" + std::to_string(t));
    {
      engine::World::Scope scope(s.cw());
      // Empties the message line first; otherwise a row that expects no message could not be told
      // from one that merely kept the text of the row before.
      s.panel->ShowMessage("", true);
    }
    s.Show(r);
    EXPECT_EQ(s.panel->GetSelectedTier(), k.selected);
    EXPECT_EQ(s.panel->buildButton.Get()->interactable, k.build);
    EXPECT_EQ(s.panel->repairButton.Get()->interactable, k.repair);
    EXPECT_EQ(Text(s.panel->messageText), k.message);
    EXPECT_EQ(Text(s.panel->repairCostText), k.repairLine);
    // Only the last row: the dropdown then holds a single "-" as a placeholder, which is not a
    // tier, so the selected tier is still -1.
    if (k.offered.empty()) {
      ASSERT_EQ(s.panel->towerDropdown.Get()->options.size(), 1u);
      EXPECT_EQ(s.panel->towerDropdown.Get()->options[0].text, "-");
      EXPECT_EQ(Text(s.panel->selectedTowerNameText), "-");
      EXPECT_EQ(Text(s.panel->selectedDamageText), "Damage: -");
      EXPECT_EQ(Text(s.panel->pearlCostText), "-") << "the skin's cost row";
    }
  }

  // A server text shown in the message line comes translated; the success flag changes nothing.
  {
    engine::World::Scope scope(s.cw());
    s.panel->ShowMessage("Kule işlemi tamamlandı.", false);
    EXPECT_EQ(Text(s.panel->messageText), "Kule işlemi tamamlandı.");
  }
  // Build and repair without a chosen tier send nothing: no answer comes.
  {
    engine::World::Scope scope(s.cw());
    // The panel still holds the last row, with nothing offered and nothing chosen. The handler is
    // called directly because the button itself is disabled in that state.
    s.panel->OnBuildClicked();
  }
  // Gives an answer time to arrive before its absence is checked.
  s.gw.w.StepSeconds(0.5);
  EXPECT_TRUE(s.answers.empty());
}

TEST(TowerPanel, TheCountdownRunsOnlyWhileBuildingAndARecordOfAnotherSlotWaitsForTheWindowToClose) {
  TowerSeat s;
  // A finished tower for now; it is turned into a building one further down and keeps slot 3, the
  // slot the window is opened on.
  GuildTowerSlotSnapshot r = s.ServerRecord(3);
  {
    engine::World::Scope scope(s.cw());
    s.panel->Open(kIsland, 3);
  }
  ASSERT_TRUE(s.gw.w.StepUntil([&] { return !s.slots.empty(); }));
  const int64_t now = test::PlayerWorld::kStartUnix;

  // Another slot's record while shown: ignored.
  GuildTowerSlotSnapshot other = s.ServerRecord(4);
  s.Show(other);
  // Both the slot the window points at and the record it stores must stay; changing just one of
  // them would mix two slots.
  EXPECT_EQ(s.panel->currentSlotIndex, 3);
  EXPECT_EQ(s.panel->currentSnapshot.slotIndex, 3);

  // Finished: no per-frame work.
  const int skinRedraws = s.panel->skin->redraws;
  s.gw.w.Step(5);
  // The counter is compared with 0 and not with an earlier value, since this window has not yet
  // shown a building slot.
  EXPECT_EQ(s.panel->frameRefreshes, 0);
  EXPECT_EQ(s.panel->skin->redraws, skinRedraws);

  r.isBuilding = true;
  // The text is finish minus clock as minutes and seconds. 125 seconds give 02:05. 6000 give
  // 100:00, as minutes are not carried into hours. With the clock 10 seconds on, 5990 remain, or
  // 99:50. A finish 1000 seconds in the past is held at 00:00.
  struct Tick {
    int64_t clock;
    double finish;
    const char* shown;
  } ticks[] = {
      {now, static_cast<double>(now + 125), "02:05"},
      {now, static_cast<double>(now + 6000), "100:00"},
      {now + 10, static_cast<double>(now + 6000), "99:50"},
      {now + 7000, static_cast<double>(now + 6000), "00:00"},
  };
  for (const Tick& t : ticks) {
    SCOPED_TRACE(t.shown);
    // The client's clock is set to a fixed value, so the three frames below cannot move the
    // countdown and the text can be compared exactly. It is set before Show, which may already
    // draw the time.
    s.cw().utc().SetFixedUnixSeconds(t.clock);
    r.buildFinishTime = t.finish;
    s.Show(r);
    // Read after Show, so that only the frames stepped next are counted.
    const int frames = s.panel->frameRefreshes;
    s.gw.w.Step(3);
    EXPECT_EQ(Text(s.panel->skin->buildTimer), t.shown);
    EXPECT_EQ(Text(s.panel->towerNameText), r.towerName) << "the skin's name over the panel's countdown";
    EXPECT_EQ(s.panel->frameRefreshes, frames + 3) << "one redraw a frame while building";
  }
  // At zero the window waits for the next record without asking for one.
  const size_t heard = s.slots.size();
  // The clock still stands past the finish time, so this second is spent entirely in the "finished
  // but not yet confirmed" state.
  s.gw.w.StepSeconds(1);
  EXPECT_EQ(s.slots.size(), heard);
  EXPECT_EQ(Text(s.panel->skin->buildTimer), "00:00");

  // Hidden: no per-frame work; the other slot's record is now taken and re-points the window.
  {
    engine::World::Scope scope(s.cw());
    // Closes through the button's own event, the path a player's click takes.
    s.panel->closeButton.Get()->onClick.Invoke();
  }
  EXPECT_FALSE(s.panel->IsShown());
  const int frames = s.panel->frameRefreshes;
  s.gw.w.Step(3);
  EXPECT_EQ(s.panel->frameRefreshes, frames);
  // The very record that was ignored above while slot 3 was on screen.
  s.Show(other);
  EXPECT_EQ(s.panel->currentSlotIndex, 4);
  EXPECT_EQ(s.panel->currentIslandId, kIsland);
  EXPECT_FALSE(s.panel->IsShown()) << "taking a record does not open the window";

  // Opening another slot while the last record was building: the loading text stays until the
  // new slot's record arrives, the old countdown does not run over it.
  s.Show(r);
  // The hidden window took the building record and points at slot 3 again. The next step needs
  // exactly that: a building record left over from another slot.
  ASSERT_EQ(s.panel->currentSlotIndex, 3);
  {
    engine::World::Scope scope(s.cw());
    s.panel->Open(kIsland, 4);
  }
  // Read straight after Open, so any per-frame work in the one step below would show as a
  // difference.
  const int before = s.panel->frameRefreshes;
  // A single frame is stepped so that the window is looked at before the record of slot 4 has come
  // in.
  s.gw.w.Step(1);
  EXPECT_EQ(Text(s.panel->towerNameText), "Yükleniyor...");
  EXPECT_EQ(s.panel->frameRefreshes, before);
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// Checks the skin's arithmetic by itself; these functions need neither a world nor a panel.
TEST(TowerPanelSkinRules, CardsHitPointColourDifferencesAndCostColumns) {
  // The row is shared out after 10 between neighbours: three cards get (430 - 20) / 3 = 136.6667
  // and six get (430 - 50) / 6 = 63.3333. The photo is 9/16 of the width, 76.875 and 35.625, but
  // at most 77, which the single wide card reaches. The card is 24 taller than its photo.
  struct CardCase {
    size_t n;
    float row, width, photo, height;
  } cards[] = {
      {3, 430, 136.6667f, 76.875f, 100.875f}, {6, 430, 63.3333f, 35.625f, 59.625f}, {1, 430, 430, 77, 101},
      {3, 0, 136.6667f, 76.875f, 100.875f},  // a row not laid out yet counts as 430 wide
  };
  for (const CardCase& c : cards) {
    SCOPED_TRACE(c.n);
    const TowerSkinRules::CardSize s = TowerSkinRules::Cards(c.n, c.row);
    EXPECT_NEAR(s.width, c.width, 0.001);
    EXPECT_NEAR(s.photoHeight, c.photo, 0.001);
    EXPECT_NEAR(s.height, c.height, 0.001);
  }

  const render::Color low = TowerPanelSkin::HpLow, good = TowerPanelSkin::HpGood;
  // The colour expected halfway. It stays low up to 0.2 and is good from 0.7, and in between it is
  // blended in proportion: 0.45 gives (0.45 - 0.2) / 0.5 = 0.5.
  const render::Color half{(low.r + good.r) / 2, (low.g + good.g) / 2, (low.b + good.b) / 2, 1};
  for (auto [f, want] : {std::pair{0.05f, low}, {0.2f, low}, {0.45f, half}, {0.7f, good}, {1.0f, good}}) {
    SCOPED_TRACE(f);
    const render::Color c = TowerSkinRules::HpColour(f);
    EXPECT_NEAR(c.r, want.r, 1e-5);
    EXPECT_NEAR(c.g, want.g, 1e-5);
    EXPECT_NEAR(c.b, want.b, 1e-5);
  }

  // The flag for "lower is better" also picks the format: whole numbers grouped by dots without
  // it, one decimal with it. 1234.9 is cut to 1.234, not rounded up. Zero, a tiny 0.0005 and a
  // switched-off comparison give no text. The minus is the typographic sign U+2212, not a hyphen.
  struct DiffCase {
    float d;
    bool lowerIsBetter, compare;
    const char* text;
    bool better;
  } diffs[] = {
      {5000, false, true, "+5.000", true},       {-7000000, false, true, "\u22127.000.000", false},
      {1.0f, true, true, "+1.0", false},         {-0.5f, true, true, "\u22120.5", true},
      {1234.9f, false, true, "+1.234", true},    {0, false, true, "", false},
      {0.0005f, true, true, "", false},          {5000, false, false, "", false},
  };
  for (const DiffCase& c : diffs) {
    SCOPED_TRACE(c.d);
    const TowerSkinRules::Diff d = TowerSkinRules::Difference(c.d, c.lowerIsBetter, c.compare);
    EXPECT_EQ(d.text, c.text);
    // Without text there is nothing to colour, so the flag is left unchecked.
    if (!d.text.empty()) {
      EXPECT_EQ(d.better, c.better);
    }
  }

  // A cost that is not charged gets -1 and leaves no gap: the ones after it move left, and the
  // build time takes the next free column, 2 after both costs and 1 after a single one.
  struct ColumnCase {
    bool gold, pearl;
    int g, p, t;
  } columns[] = {{true, true, 0, 1, 2}, {true, false, 0, -1, 1}, {false, true, -1, 0, 1}};
  for (const ColumnCase& c : columns) {
    const TowerSkinRules::CostColumns k = TowerSkinRules::Columns(c.gold, c.pearl);
    EXPECT_EQ(k.gold, c.g);
    EXPECT_EQ(k.pearl, c.p);
    EXPECT_EQ(k.time, c.t);
  }
}

// The skin over the real window and the client scene's tier table.
TEST(TowerPanelSkin, TheLayoutCardsComparisonCostsAndButtonFollowTheRecord) {
  TowerSeat s;
  // Read before the scope below is entered, because ServerRecord asks the manager of the current
  // world and that must be the server's.
  GuildTowerSlotSnapshot base = s.ServerRecord(3);
  engine::World::Scope scope(s.cw());
  TowerPanelSkin* skin = s.panel->skin;
  ASSERT_NE(skin, nullptr);
  engine::GameObject* root = s.panel->panelRoot.Get();
  // Built once: a second call returns the same skin and adds nothing.
  const size_t children = root->children().size();
  EXPECT_EQ(TowerPanelSkin::Apply(s.panel), skin);
  EXPECT_EQ(root->children().size(), children);
  EXPECT_EQ(ui::RectTransform::Of(root)->sizeDelta, (engine::Vec2{1000, 540}));
  EXPECT_FALSE(root->FindChild("Background")->activeSelf());
  EXPECT_FALSE(s.panel->towerDropdown.Get()->Owner()->activeSelf()) << "the cards choose the tier";
  EXPECT_EQ(root->children().front()->name(), "SelectedTowerPanel") << "the scene's boxes behind the skin";

  // Points the shown window at slot 3; it would ignore the records below if they were for another
  // slot. No frame is stepped in this test, so the server's own reply cannot replace them.
  s.panel->Open(kIsland, 3);
  // The server's island still has empty slots, which would block every upgrade examined here.
  base.allIslandSlotsBuilt = true;
  ASSERT_TRUE(base.hasTower);
  // The chips, the button texts and the differences below are all worked out from a current tier
  // of 0.
  ASSERT_EQ(base.towerTier, 0);
  s.panel->ReceiveSlotInfo(base);
  ASSERT_EQ(skin->cards.size(), 3u);
  // Remembers the card objects, to check at the end of the table that redraws reuse them.
  std::vector<ui::Image*> backs;
  for (const auto& c : skin->cards) {
    backs.push_back(c.bg.Get());
    EXPECT_NEAR(ui::RectTransform::Of(c.bg->Owner())->sizeDelta.x, 136.6667f, 0.001);
  }
  // Each card starts one width and one gap of 10 after the one before, so the third lies at 2 *
  // 146.6667 = 293.33.
  EXPECT_NEAR(ui::RectTransform::Of(skin->cards[2].bg->Owner())->anchoredPosition.x, 2 * (136.6667f + 10), 0.01);
  EXPECT_EQ(s.panel->GetSelectedTier(), 1) << "the next tier up";

  // A card chooses its tier through the panel.
  skin->cards[2].button->Press();
  // The card went through the panel, which holds the only choice; the highlight checked next is
  // drawn from it.
  EXPECT_EQ(s.panel->GetSelectedTier(), 2);
  // Two separate marks: the highlight follows the chosen tier, here 2, and the chip follows the
  // tower that stands, here 0.
  EXPECT_EQ(skin->cards[2].bg->sprite, SettingsPanelSkin::TabActiveSprite());
  EXPECT_EQ(skin->cards[2].name->color, MarketSkin::GoldText);
  EXPECT_TRUE(skin->cards[0].chipRoot->activeSelf()) << "the current tier's chip";
  EXPECT_EQ(skin->cards[0].chip->text, "Mevcut");
  EXPECT_FALSE(skin->cards[1].chipRoot->activeSelf());

  // A label whose object is switched off reads "<hidden>", so the table can state that a cost is
  // not displayed at all.
  auto text = [](const engine::Handle<ui::Text>& t) { return t->Owner()->activeSelf() ? t->text : "<hidden>"; };
  // Turns a label's position back into its column number. Columns start 12 from the left and are
  // costColW apart; rounding absorbs small float errors.
  auto column = [&](const engine::Handle<ui::Text>& t) {
    return static_cast<int>(std::lround((ui::RectTransform::Of(t->Owner())->anchoredPosition.x - 12) / skin->costColW));
  };
  // Differences are chosen minus current. From tier 0 to 1 that is 5.000.000 - 2.000.000 =
  // +3.000.000 hit points and 3,5 - 4,0 = -0,5 seconds of reload. Going down from tier 2 loses
  // 7.000.000. The same tier, an empty slot and a tower under construction compare nothing. Tier 0
  // costs no pearls, so its time moves to column 1.
  struct Case {
    const char* name;
    bool hasTower, building;
    int tier, chosen;
    const char* button;
    const char* hpValue;
    const char* hpDiff;
    const char* reloadDiff;
    const char* gold;
    const char* pearl;
    int timeColumn;
  } cases[] = {
      {"upgrade", true, false, 0, 1, "Geliştir", "5.000.000", "+3.000.000", "\u22120,5", "3.000.000", "50", 2},
      {"the same tier", true, false, 0, 0, "Mevcut Kule", "2.000.000", "", "", "500.000", "<hidden>", 1},
      {"a lower tier", true, false, 2, 1, "Kuleyi Değiştir", "5.000.000", "\u22127.000.000", "+0,5", "3.000.000", "50", 2},
      {"an empty slot", false, false, 0, 0, "İnşa Et", "2.000.000", "", "", "500.000", "<hidden>", 1},
      {"building", true, true, 0, 1, "İnşa Ediliyor...", "5.000.000", "", "", "3.000.000", "50", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuildTowerSlotSnapshot r = base;
    r.hasTower = c.hasTower;
    r.isBuilding = c.building;
    r.towerTier = c.tier;
    r.buildFinishTime = static_cast<double>(test::PlayerWorld::kStartUnix + 600);
    s.panel->ReceiveSlotInfo(r);
    // Has to come after the record, since taking a record picks the default tier again and would
    // undo the choice.
    s.panel->SelectTier(c.chosen);
    EXPECT_EQ(skin->buildButtonText->text, c.button);
    // Row 0 holds hit points and row 2 the reload time; each has its own value and difference
    // label.
    EXPECT_EQ(skin->rowValue[0]->text, c.hpValue);
    EXPECT_EQ(skin->rowDiff[0]->text, c.hpDiff);
    EXPECT_EQ(skin->rowDiff[2]->text, c.reloadDiff);
    // An empty difference has no meaningful colour, so it is checked only when there is text.
    if (*c.hpDiff) {
      EXPECT_EQ(skin->rowDiff[0]->color, c.hpDiff[0] == '+' ? TowerPanelSkin::UpColor : TowerPanelSkin::DownColor);
    }
    if (*c.reloadDiff) {
      // The colours are swapped compared with hit points: here a plus gets the down colour.
      EXPECT_EQ(skin->rowDiff[2]->color, c.reloadDiff[0] == '+' ? TowerPanelSkin::DownColor : TowerPanelSkin::UpColor)
          << "a longer reload is worse";
    }
    EXPECT_EQ(text(skin->goldText), c.gold);
    EXPECT_EQ(text(skin->pearlText), c.pearl);
    EXPECT_EQ(column(skin->timeText), c.timeColumn);
    // Only the unit for minutes is looked for, as the exact duration differs between tiers.
    EXPECT_NE(skin->timeText->text.find(" dk"), std::string::npos) << skin->timeText->text;
    for (const auto& card : skin->cards) EXPECT_EQ(card.button->interactable, !c.building);
    EXPECT_EQ(skin->buildOverlay->activeSelf(), c.building);
    if (c.building) {
      // During construction the chip on the current tier's card announces the building instead of
      // "Mevcut".
      EXPECT_EQ(skin->cards[0].chip->text, "İnşada");
    }
  }
  for (size_t i = 0; i < skin->cards.size(); ++i) EXPECT_EQ(skin->cards[i].bg.Get(), backs[i]) << "same count, same cards";

  // Hit points: the fill ends at the fraction, hidden at 0.1 % and below.
  for (auto [hp, shown] : {std::pair{2'000'000, true}, {900'000, true}, {2'000, false}, {0, false}}) {
    SCOPED_TRACE(hp);
    GuildTowerSlotSnapshot r = base;
    // With this maximum, 2.000 is exactly 0.1 %, the largest value at which the fill is already
    // hidden.
    r.maxHp = 2'000'000;
    r.currentHp = hp;
    s.panel->ReceiveSlotInfo(r);
    EXPECT_EQ(skin->hpFillImg->Owner()->activeSelf(), shown);
    // The anchor is set to the fraction even when the fill is hidden, so it is compared in every
    // case.
    EXPECT_FLOAT_EQ(skin->hpFill->anchorMax.x, static_cast<float>(hp) / 2'000'000);
    if (shown) {
      EXPECT_EQ(skin->hpFillImg->color, TowerSkinRules::HpColour(static_cast<float>(hp) / 2'000'000));
    }
  }

  // The skin's labels follow the language; the texts it writes change at the next redraw.
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  // These labels have changed already, before any record is shown again.
  EXPECT_EQ(root->FindChild("Title")->GetComponent<ui::Text>()->text, "Tower Management");
  EXPECT_EQ(root->FindChild("StatRow1/Key")->GetComponent<ui::Text>()->text, "Damage");
  // The button's text is written during a redraw, so a record is needed to bring it into the new
  // language. Tier 0 with the default choice 1 makes it an upgrade.
  s.panel->ReceiveSlotInfo(base);
  EXPECT_EQ(skin->buildButtonText->text, "Upgrade");
  // Back to Turkish, the language the other expected texts here are written in.
  LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);
}

}  // namespace
}  // namespace tdw
