// The tower window on a client of the real server: a guild leader's client opens a slot of the
// guild's island and the window shows the server's record; over records of every kind the
// buttons, the default tier, the repair line and the block message follow the rules the
// server applies; a record of another slot is ignored while shown and taken while hidden; the
// build countdown runs on the client's clock, only while the slot is building and shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "game/guild/GuildModule.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/GuildWorld.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/islands/TowerPanelSkin.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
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
  std::vector<GuildTowerSlotSnapshot> slots;
  std::vector<GuildTowerActionAnswered> answers;
  ViewSubscription heard[2];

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
    Server().islandOwners[kIsland] = guild->guildId;
    Server().islandOwnerTags[kIsland] = "AB";
    guild->bankGold = 50'000'000;
    gw.w.Sync();
    heard[0] = ViewEvent<GuildTowerSlotShown>::Subscribe(cw(), [this](const auto& e) { slots.push_back(e.snapshot); });
    heard[1] = ViewEvent<GuildTowerActionAnswered>::Subscribe(cw(), [this](const auto& e) { answers.push_back(e); });
  }
  engine::World& cw() { return *c->world; }
  static IslandManager& Server() { return *IslandManager::Instance(); }  // the server world is current
  GuildTowerSlotSnapshot ServerRecord(int slot) { return Server().GetTowerSlotSnapshot(kIsland, slot); }
  void Show(const GuildTowerSlotSnapshot& s) {
    engine::World::Scope scope(cw());
    panel->ReceiveSlotInfo(s);
  }
};

TEST(TowerPanel, OpenAsksTheServerForTheSlotAndShowsItsRecord) {
  // Without a local player the window cannot ask: it says so and sends nothing.
  {
    engine::WorldOptions o;
    o.name = "alone";
    o.noGraphics = true;
    engine::World alone(o);
    engine::World::Scope scope(alone);
    auto* lone = GuildTowerManagePanelUI::Build(alone, nullptr);
    ASSERT_NE(lone, nullptr) << "the window's layout file";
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
    s.panel->ShowMessage("stale", false);
    s.panel->Open(kIsland, 3);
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
  const GuildTowerSlotSnapshot& shown = s.panel->currentSnapshot;
  EXPECT_EQ(shown.slotIndex, 3);
  ASSERT_TRUE(shown.hasTower) << "slot 3 is a default tower slot";
  EXPECT_EQ(Text(s.panel->towerNameText), shown.towerName);
  EXPECT_EQ(Text(s.panel->hpText), "2.000.000 / 2.000.000");
  EXPECT_EQ(Text(s.panel->damageText), "250");
  EXPECT_EQ(Text(s.panel->reloadText), "4,0s");
  EXPECT_EQ(s.panel->dropdownTiers, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(s.panel->GetSelectedTier(), 1) << "the next tier up";
  EXPECT_EQ(Text(s.panel->selectedTowerNameText), "Topçu Kulesi");
  EXPECT_EQ(Text(s.panel->selectedHpText), "HP: 5.000.000");
  EXPECT_EQ(Text(s.panel->selectedReloadText), "Reload: 3,5s");
  EXPECT_EQ(Text(s.panel->goldCostText), "Altın: 3.000.000");
  // Other slots of the island are still empty: the tower cannot be changed yet.
  EXPECT_FALSE(s.panel->buildButton.Get()->interactable);
  EXPECT_EQ(Text(s.panel->messageText).rfind("Önce adadaki boş kule slotlarını doldurmalısın.", 0), 0u)
      << Text(s.panel->messageText);
  ASSERT_NE(s.panel->skin, nullptr);
  EXPECT_EQ(Text(s.panel->skin->curTierText), "Seviye 1/3") << "the skin redraws from the same record";
  EXPECT_EQ(s.panel->skin->shownTier, 1);

  // The tier cards choose through SelectTier: an offered tier moves the choice, another does not.
  {
    engine::World::Scope scope(s.cw());
    s.panel->SelectTier(2);
    EXPECT_EQ(s.panel->GetSelectedTier(), 2);
    EXPECT_EQ(Text(s.panel->selectedTowerNameText), "Leviathan");
    s.panel->SelectTier(7);
    EXPECT_EQ(s.panel->GetSelectedTier(), 2);
  }

  // An empty slot: the build button sends the chosen tier, the server builds and the window
  // counts down from the server's finish time.
  {
    engine::World::Scope scope(s.cw());
    s.panel->Open(kIsland, 2);
  }
  ASSERT_TRUE(s.gw.w.StepUntil([&] { return s.slots.size() == 2; }));
  EXPECT_FALSE(s.panel->currentSnapshot.hasTower);
  EXPECT_EQ(Text(s.panel->towerNameText), "Boş Slot");
  EXPECT_EQ(s.panel->GetSelectedTier(), 0);
  ASSERT_TRUE(s.panel->buildButton.Get()->interactable);
  {
    engine::World::Scope scope(s.cw());
    s.panel->buildButton.Get()->onClick.Invoke();
  }
  ASSERT_TRUE(s.gw.w.StepUntil([&] { return !s.answers.empty(); })) << "the build's answer";
  EXPECT_TRUE(s.answers[0].success) << s.answers[0].message;
  EXPECT_EQ(Text(s.panel->messageText), "Kule işlemi tamamlandı.");
  ASSERT_TRUE(s.panel->currentSnapshot.isBuilding);
  // While building, the skin's overlay counts down and the name ribbon keeps the tower's name.
  EXPECT_EQ(Text(s.panel->skin->buildTimer), "30:00") << "tier 0 builds in 30 minutes";
  EXPECT_EQ(Text(s.panel->towerNameText), s.panel->currentSnapshot.towerName);
  EXPECT_EQ(Text(s.panel->hpText), "HP: -");
  EXPECT_FALSE(s.panel->buildButton.Get()->interactable);
  EXPECT_FALSE(s.panel->repairButton.Get()->interactable);
}

// The rules the window mirrors, over records made from the server's own.
TEST(TowerPanel, ButtonsTheDefaultTierAndTheRepairLineFollowTheSlotRecord) {
  TowerSeat s;
  const GuildTowerSlotSnapshot base = s.ServerRecord(3);
  ASSERT_TRUE(base.hasTower);
  ASSERT_EQ(base.availableTiers, (std::vector<int32_t>{0, 1, 2}));
  const std::string fill = "Önce adadaki boş kule slotlarını doldurmalısın. Tüm slotlar dolmadan mevcut kuleler geliştirilemez.";
  const std::string top = "Bu kule en üst seviyede — geliştirilemez veya düşürülemez, sadece tamir edilebilir.";
  const std::string hurt = "Kulenin canı tam dolu olmadan geliştirilemez. Önce tamir et.";
  struct Case {
    const char* name;
    bool hasTower;
    int tier;
    bool damaged, allBuilt, building, repairing, underAttack;
    std::vector<int32_t> offered;
    int selected;  // -1: none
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
    GuildTowerSlotSnapshot r = base;
    r.hasTower = k.hasTower;
    r.towerTier = k.tier;
    r.maxHp = k.hasTower ? 5'000'000 : 0;
    r.currentHp = k.damaged ? 1'250'000 : r.maxHp;
    r.repairGoldCost = k.damaged ? 1'000'000 : 0;
    r.allIslandSlotsBuilt = k.allBuilt;
    r.isBuilding = k.building;
    r.buildFinishTime = static_cast<double>(test::PlayerWorld::kStartUnix + 600);
    r.isRepairing = k.repairing;
    r.repairHpPerTick = 100'000;
    r.repairTickSeconds = 60;
    r.underAttack = k.underAttack;
    r.availableTiers = k.offered;
    r.availableNames.clear();
    for (int32_t t : k.offered) r.availableNames.push_back("T" + std::to_string(t));
    {
      engine::World::Scope scope(s.cw());
      s.panel->ShowMessage("", true);
    }
    s.Show(r);
    EXPECT_EQ(s.panel->GetSelectedTier(), k.selected);
    EXPECT_EQ(s.panel->buildButton.Get()->interactable, k.build);
    EXPECT_EQ(s.panel->repairButton.Get()->interactable, k.repair);
    EXPECT_EQ(Text(s.panel->messageText), k.message);
    EXPECT_EQ(Text(s.panel->repairCostText), k.repairLine);
    if (k.offered.empty()) {
      ASSERT_EQ(s.panel->towerDropdown.Get()->options.size(), 1u);
      EXPECT_EQ(s.panel->towerDropdown.Get()->options[0].text, "-");
      EXPECT_EQ(Text(s.panel->selectedTowerNameText), "-");
      EXPECT_EQ(Text(s.panel->selectedDamageText), "Damage: -");
      EXPECT_EQ(Text(s.panel->pearlCostText), "İnci: -");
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
    s.panel->OnBuildClicked();
  }
  s.gw.w.StepSeconds(0.5);
  EXPECT_TRUE(s.answers.empty());
}

TEST(TowerPanel, TheCountdownRunsOnlyWhileBuildingAndARecordOfAnotherSlotWaitsForTheWindowToClose) {
  TowerSeat s;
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
  EXPECT_EQ(s.panel->currentSlotIndex, 3);
  EXPECT_EQ(s.panel->currentSnapshot.slotIndex, 3);

  // Finished: no per-frame work.
  const int skinRedraws = s.panel->skin->redraws;
  s.gw.w.Step(5);
  EXPECT_EQ(s.panel->frameRefreshes, 0);
  EXPECT_EQ(s.panel->skin->redraws, skinRedraws);

  r.isBuilding = true;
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
    s.cw().utc().SetFixedUnixSeconds(t.clock);
    r.buildFinishTime = t.finish;
    s.Show(r);
    const int frames = s.panel->frameRefreshes;
    s.gw.w.Step(3);
    EXPECT_EQ(Text(s.panel->skin->buildTimer), t.shown);
    EXPECT_EQ(Text(s.panel->towerNameText), r.towerName) << "the skin's name over the panel's countdown";
    EXPECT_EQ(s.panel->frameRefreshes, frames + 3) << "one redraw a frame while building";
  }
  // At zero the window waits for the next record without asking for one.
  const size_t heard = s.slots.size();
  s.gw.w.StepSeconds(1);
  EXPECT_EQ(s.slots.size(), heard);
  EXPECT_EQ(Text(s.panel->skin->buildTimer), "00:00");

  // Hidden: no per-frame work; the other slot's record is now taken and re-points the window.
  {
    engine::World::Scope scope(s.cw());
    s.panel->closeButton.Get()->onClick.Invoke();
  }
  EXPECT_FALSE(s.panel->IsShown());
  const int frames = s.panel->frameRefreshes;
  s.gw.w.Step(3);
  EXPECT_EQ(s.panel->frameRefreshes, frames);
  s.Show(other);
  EXPECT_EQ(s.panel->currentSlotIndex, 4);
  EXPECT_EQ(s.panel->currentIslandId, kIsland);
  EXPECT_FALSE(s.panel->IsShown()) << "taking a record does not open the window";

  // Opening another slot while the last record was building: the loading text stays until the
  // new slot's record arrives, the old countdown does not run over it.
  s.Show(r);
  ASSERT_EQ(s.panel->currentSlotIndex, 3);
  {
    engine::World::Scope scope(s.cw());
    s.panel->Open(kIsland, 4);
  }
  const int before = s.panel->frameRefreshes;
  s.gw.w.Step(1);
  EXPECT_EQ(Text(s.panel->towerNameText), "Yükleniyor...");
  EXPECT_EQ(s.panel->frameRefreshes, before);
}

}  // namespace
}  // namespace tdw
