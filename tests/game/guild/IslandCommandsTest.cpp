// The island and tower commands sent from real clients to the server the module list builds:
// ranks, the island and slot checks before the registry, the payment from the guild bank with
// its give-back, the answers and the bank fields of the online members.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/common/AtomicFileUtility.h"
#include "game/common/GameEvent.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/GuildStoreEvents.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/GuildWorld.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/TempDir.h"
#include "support/WriterStall.h"

namespace tdw {
namespace {

using test::Part;

struct Seat {
  test::PlayerWorld::Client* c = nullptr;
  engine::GameObject* ship = nullptr;
  std::vector<std::string> notices;
  std::vector<GuildTowerActionAnswered> answers;
  std::vector<GuildTowerSlotShown> slots;
  std::vector<GuildOwnedIslandsShown> owned;
  std::vector<WorldMapOwnersShown> owners;
  ViewSubscription subs[5];
  void Listen() {
    engine::World& w = *c->world;
    subs[0] = ViewEvent<ShortNotice>::Subscribe(w, [this](const ShortNotice& e) { notices.push_back(e.text); });
    subs[1] = ViewEvent<GuildTowerActionAnswered>::Subscribe(w, [this](const auto& e) { answers.push_back(e); });
    subs[2] = ViewEvent<GuildTowerSlotShown>::Subscribe(w, [this](const auto& e) { slots.push_back(e); });
    subs[3] = ViewEvent<GuildOwnedIslandsShown>::Subscribe(w, [this](const auto& e) { owned.push_back(e); });
    subs[4] = ViewEvent<WorldMapOwnersShown>::Subscribe(w, [this](const auto& e) { owners.push_back(e); });
  }
  template <class F>
  void Send(F&& f) {
    engine::World::Scope scope(*c->world);
    f(*test::On<PlayerGuildOnline>(*c, ship));
  }
  const PlayerGuildOnline& Seen() const { return *test::On<PlayerGuildOnline>(*c, ship); }
};

class IslandCommands : public ::testing::Test {
 protected:
  IslandCommands() {
    guild = gw.Found(51, "Harbor", "AB", "Lead");
    gw.Join(guild, 52, "Mate");
    for (int i = 0; i < 3; ++i) {
      test::CountedToday(gw.w.world(), 51 + i);  // no login calendar pay among the answers
      seats[i].c = &gw.w.AddClient(51 + i, {}, std::string("Cap") + std::to_string(i));
      seats[i].ship = gw.w.ServerShipOf(*seats[i].c);
      seats[i].Listen();
    }
    gw.w.StepSeconds(1.5);
    M().islandOwners[5] = guild->guildId;
    M().islandOwnerTags[5] = "AB";
    // The store's bank differs from the members' fields until something syncs them.
    guild->bankGold = 10'000'000;
    guild->bankPearl = 60;
    gw.w.Sync();
  }
  IslandManager& M() { return *IslandManager::Instance(); }
  std::string SlotFile() { return gw.Mirror(std::string(IslandManager::FolderName) + "/" + IslandManager::SlotsFile); }
  void Settle() {
    gw.w.Step(3);
    gw.w.Sync();
  }
  // A paid action is answered once the bank and the island are on disk: frames until it is.
  void SettleAnswer(const Seat& who, size_t before) {
    for (int i = 0; i < 600 && who.answers.size() <= before; ++i) gw.w.Step(1);
    gw.w.Sync();
  }
  std::string SavedBank() {
    return gw.prefs().GetString(test::GuildWorld::Key(guild->guildId, "BankGold"), "") + "/" +
           gw.prefs().GetString(test::GuildWorld::Key(guild->guildId, "BankPearl"), "");
  }
  // The bank fields every online member's client sees of its own ship.
  void ExpectMembersSee(int64_t gold, int64_t pearl) {
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(seats[i].Seen().guildBankGold.Value(), gold) << "seat " << i;
      EXPECT_EQ(seats[i].Seen().guildBankPearl.Value(), pearl) << "seat " << i;
    }
  }

  test::GuildWorld gw;
  GuildData* guild = nullptr;
  Seat seats[3];  // the leader, a Member, a guildless player
  bool takeIslandOnCharge = false;
};

TEST_F(IslandCommands, RanksIslandsAndSlotsAreCheckedBeforeTheRegistryAndTheBank) {
  Seat &lead = seats[0], &mate = seats[1], &out = seats[2];
  struct Case {
    Seat* who;
    int island, slot;
    const char* text;
  };
  const Case cases[] = {
      {&out, 5, 2, "Filo bulunamadı."},
      {&mate, 5, 2, "Yetkin yok."},
      {&lead, 99, 2, "Bu ada filona ait değil."},
      {&lead, 0, 2, "Bu ada filona ait değil."},
      {&lead, -4, 2, "Bu ada filona ait değil."},
      {&lead, 25, 2, "Bu ada filona ait değil."},
      {&lead, 5, 0, "Kule verisi bulunamadı."},
      {&lead, 5, 13, "Kule verisi bulunamadı."},
      {&lead, 5, 1000, "Kule verisi bulunamadı."},
  };
  for (const Case& k : cases) {
    for (int action = 0; action < 2; ++action) {
      const size_t before = k.who->answers.size();
      k.who->Send([&](PlayerGuildOnline& g) {
        if (action == 0)
          g.CmdBuildOrChangeGuildTower(k.island, k.slot, 1);
        else
          g.CmdRepairGuildTower(k.island, k.slot);
      });
      Settle();
      ASSERT_EQ(k.who->answers.size(), before + 1) << k.island << "/" << k.slot;
      const auto& a = k.who->answers.back();
      EXPECT_FALSE(a.success);
      EXPECT_EQ(a.message, k.text) << k.island << "/" << k.slot << " action " << action;
      EXPECT_EQ(k.who->notices.back(), k.text);
      EXPECT_EQ(a.snapshot.islandId, k.island);
      EXPECT_EQ(a.snapshot.slotIndex, k.slot);
    }
  }
  // Bad numbers ask for nothing; the slot requests that name no slot send nothing.
  for (auto [island, slot] : {std::pair{99, 1}, {0, 1}, {5, 0}, {5, 13}, {25, 3}})
    out.Send([&](PlayerGuildOnline& g) { g.CmdRequestGuildTowerSlotInfo(island, slot); });
  Settle();
  EXPECT_TRUE(out.slots.empty());
  // No record made from a request: the registry holds islands 1..24 with slots 1..12 only,
  // and so does the slot file once it is written.
  for (const auto& [id, list] : M().islandSlotData) {
    EXPECT_TRUE(id >= 1 && id <= IslandManager::MaxIslandId) << id;
    for (const auto& s : list) EXPECT_TRUE(s.slotIndex >= 1 && s.slotIndex <= 12) << id << "/" << s.slotIndex;
  }
  gw.w.StepSeconds(11);
  M().ServerSaveSlotData();
  const std::string file = SlotFile();
  ASSERT_FALSE(file.empty());
  for (const char* line : {"99\t", "0\t", "-4\t", "25\t", "5\t0\t", "5\t13\t", "5\t1000\t"})
    EXPECT_TRUE(file.rfind(line, 0) != 0 && file.find(std::string("\n") + line) == std::string::npos)
        << "a line " << line << " in the slot file";
  EXPECT_EQ(guild->bankGold, 10'000'000);
  EXPECT_EQ(guild->bankPearl, 60);
  ExpectMembersSee(0, 0);

  // Any player may read any slot; the guildless player's island lists.
  out.Send([](PlayerGuildOnline& g) {
    g.CmdRequestGuildTowerSlotInfo(8, 3);
    g.CmdRequestOwnedIslands();
    g.CmdRequestWorldMapOwners();
  });
  lead.Send([](PlayerGuildOnline& g) { g.CmdRequestOwnedIslands(); });
  Settle();
  ASSERT_EQ(out.slots.size(), 1u);
  EXPECT_EQ(out.slots[0].snapshot.islandId, 8);
  EXPECT_EQ(out.slots[0].snapshot.slotIndex, 3);
  EXPECT_TRUE(out.slots[0].snapshot.hasTower);
  ASSERT_EQ(out.owned.size(), 1u);
  EXPECT_TRUE(out.owned[0].islands.empty());
  ASSERT_FALSE(out.owners.empty());
  EXPECT_EQ(*out.owners.back().islandIds, std::vector<int32_t>{5});
  EXPECT_EQ(*out.owners.back().tags, std::vector<std::string>{"AB"});
  ASSERT_EQ(lead.owned.size(), 1u);
  ASSERT_EQ(lead.owned[0].islands.size(), 1u);
  EXPECT_EQ(lead.owned[0].islands[0].islandId, 5);
}

TEST_F(IslandCommands, BuildingPaysFromTheBankAndARefusalAfterTheChargeGivesItBack) {
  Seat& lead = seats[0];
  const IslandTowerDefinition& t1 = *M().GetTowerDataDefinition(1);
  ASSERT_GT(t1.pearlCost, 0);
  auto build = [&](int slot, int tier) {
    const size_t before = lead.answers.size();
    lead.Send([&](PlayerGuildOnline& g) { g.CmdBuildOrChangeGuildTower(5, slot, tier); });
    SettleAnswer(lead, before);
    return lead.answers.back();
  };

  // Short of pearls: the bank's refusal, the slot as it was.
  guild->bankPearl = t1.pearlCost - 1;
  auto a = build(2, 1);
  EXPECT_FALSE(a.success);
  EXPECT_EQ(a.message, "Filo bankasında yeterli inci yok.");
  EXPECT_FALSE(a.snapshot.hasTower);
  EXPECT_EQ(M().GetIslandSlotData(5, 2)->towerTier, -1);
  EXPECT_EQ(guild->bankGold, 10'000'000);

  // The registry refuses after the charge (the island changed hands in between).
  guild->bankPearl = 60;
  const std::string logsBefore = test::Actions(*guild);
  GameEvent<GuildBankSpent>::Subscribe(gw.w.world(), [this](const GuildBankSpent&) {
    if (takeIslandOnCharge) M().islandOwners[5] = 777;
  });
  takeIslandOnCharge = true;
  a = build(2, 1);
  takeIslandOnCharge = false;
  EXPECT_FALSE(a.success);
  EXPECT_EQ(a.message, "Bu ada filona ait değil.");
  EXPECT_EQ(guild->bankGold, 10'000'000);
  EXPECT_EQ(guild->bankPearl, 60);
  EXPECT_EQ(SavedBank(), "10000000/60") << "the given-back bank is saved";
  EXPECT_EQ(test::Actions(*guild), logsBefore) << "no log of work that was not done";
  ExpectMembersSee(10'000'000, 60);
  EXPECT_EQ(M().GetIslandSlotData(5, 2)->towerTier, -1);
  M().islandOwners[5] = guild->guildId;

  // Building in an empty slot.
  a = build(2, 1);
  EXPECT_TRUE(a.success);
  EXPECT_EQ(a.message, "Kule işlemi tamamlandı.");
  EXPECT_TRUE(a.snapshot.isBuilding);
  EXPECT_EQ(a.snapshot.towerTier, 1);
  EXPECT_EQ(guild->bankGold, 10'000'000 - t1.goldCost);
  EXPECT_EQ(guild->bankPearl, 60 - t1.pearlCost);
  EXPECT_EQ(SavedBank(), std::to_string(10'000'000 - t1.goldCost) + "/" + std::to_string(60 - t1.pearlCost));
  ExpectMembersSee(10'000'000 - t1.goldCost, 60 - t1.pearlCost);
  EXPECT_NE(guild->logs.front().action.find("kule işlemi: -3.000.000 altın, -50 inci"), std::string::npos)
      << guild->logs.front().action;
  EXPECT_NE(SlotFile().find("5\t2\t1\t0\tTrue\t"), std::string::npos);

  // The same tier again, and a change while a slot is still empty: answered before payment.
  const int64_t gold = guild->bankGold;
  a = build(2, 1);
  EXPECT_EQ(a.message, "Bu kule zaten seçili.");
  a = build(1, 1);
  EXPECT_EQ(a.message,
            "Önce adadaki boş kule slotlarını doldurmalısın. Tüm slotlar dolmadan mevcut kuleler geliştirilemez.");
  EXPECT_EQ(guild->bankGold, gold);
}

TEST_F(IslandCommands, RepairStartsWithItsTextAndIsRefusedToMembers) {
  Seat &lead = seats[0], &mate = seats[1];
  const int full = M().GetTowerDataDefinition(0)->maxHp;
  M().ServerUpdateSlotHp(5, 1, full - 250000);
  mate.Send([](PlayerGuildOnline& g) { g.CmdRepairGuildTower(5, 1); });
  lead.Send([](PlayerGuildOnline& g) { g.CmdRepairGuildTower(5, 3); });
  Settle();
  EXPECT_EQ(mate.answers.back().message, "Yetkin yok.");
  EXPECT_EQ(lead.answers.back().message, "Kule zaten tamirli.");
  EXPECT_EQ(guild->bankGold, 10'000'000);

  size_t before = lead.answers.size();
  lead.Send([](PlayerGuildOnline& g) { g.CmdRepairGuildTower(5, 1); });
  SettleAnswer(lead, before);
  ASSERT_EQ(lead.answers.size(), before + 1);
  const auto& a = lead.answers.back();
  EXPECT_TRUE(a.success);
  EXPECT_EQ(a.message, "Kule tamiri başladı: her 60 saniyede +100.000 can (kule saldırı altında kalırsa tamir durur).");
  EXPECT_TRUE(a.snapshot.isRepairing);
  EXPECT_EQ(guild->bankGold, 10'000'000 - M().repairStartGoldCost);
  ExpectMembersSee(10'000'000 - M().repairStartGoldCost, 60);
  EXPECT_NE(guild->logs.front().action.find("Kule tamiri: -1.000.000 altın"), std::string::npos);

  // A tick of 90.5 s is said as 90 (halves to even), 91.5 as 92.
  for (auto [tick, said] : {std::pair{90.5f, "her 90 saniyede"}, {91.5f, "her 92 saniyede"}}) {
    M().repairTickSeconds = tick;
    M().ServerStopRepair(5, M().GetIslandSlotData(5, 1));
    before = lead.answers.size();
    lead.Send([](PlayerGuildOnline& g) { g.CmdRepairGuildTower(5, 1); });
    SettleAnswer(lead, before);
    EXPECT_NE(lead.answers.back().message.find(said), std::string::npos) << lead.answers.back().message;
  }

  // A server set to English answers in English, with its own group separators.
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  M().repairTickSeconds = 60;
  M().ServerStopRepair(5, M().GetIslandSlotData(5, 1));
  before = lead.answers.size();
  lead.Send([](PlayerGuildOnline& g) { g.CmdRepairGuildTower(5, 1); });
  mate.Send([](PlayerGuildOnline& g) { g.CmdBuildOrChangeGuildTower(5, 2, 1); });
  SettleAnswer(lead, before);
  EXPECT_EQ(lead.answers.back().message,
            "Tower repair started: +100,000 HP every 60 seconds (the repair stops while the tower is under attack).");
  EXPECT_EQ(mate.answers.back().message, "You do not have permission.");
}

// A payment from the bank (to a member, for a repair) is told once the bank and what it paid
// for are on disk: with the writer held the action is carried out but not answered.
TEST_F(IslandCommands, BankPaymentsAreAnsweredOnceTheirRecordsAreOnDisk) {
  Seat& lead = seats[0];
  M().ServerUpdateSlotHp(5, 1, M().GetTowerDataDefinition(0)->maxHp - 250000);
  auto* mateWallet = Part<PlayerWalletOnline>(seats[1].ship);
  // The fields of island 5's slot 1 in the slot file on disk.
  auto slotFields = [&] {
    std::istringstream in(test::ReadText(gw.Data(std::string(IslandManager::FolderName) + "/" + IslandManager::SlotsFile)));
    std::vector<std::string> fields;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("5\t1\t", 0) == 0) {
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
      }
    return fields;
  };
  struct Case {
    const char* what;
    void (*send)(PlayerGuildOnline&);
    std::function<bool()> done;       // carried out on the server
    std::string answer;               // the start of the payer's notice
    std::function<bool()> onDisk;     // what must be in the files once answered
  };
  const int64_t mateGold = mateWallet->gold.Value();
  const std::string guildFile = "guild_" + std::to_string(guild->guildId) + ".dat";
  auto bankOnDisk = [&] {
    return test::ReadText(gw.Data(guildFile))
               .find("\n" + std::to_string(guild->bankGold) + "\n" + std::to_string(guild->bankPearl) + "\n") !=
           std::string::npos;
  };
  const Case cases[] = {
      {"a payment to a member", [](PlayerGuildOnline& g) { g.CmdPayMember(52, 1000); },
       [&] { return mateWallet->gold.Value() == mateGold + 1000; }, "Ödeme yapıldı.",
       [&] {
         return bankOnDisk() && test::ReadText(PlayerSaveUtility::FilePath(52))
                                        .find("Wallet_Gold\t" + std::to_string(mateGold + 1000) + "\n") != std::string::npos;
       }},
      {"a tower repair", [](PlayerGuildOnline& g) { g.CmdRepairGuildTower(5, 1); },
       [&] { return M().GetIslandSlotData(5, 1)->isRepairing; }, "Kule tamiri başladı",
       [&] {
         const auto fields = slotFields();
         return bankOnDisk() && fields.size() > 6 && fields[6] == "True";  // repairing
       }},
  };
  for (const Case& k : cases) {
    // The payer's notices of this action.
    const size_t heard = lead.notices.size();
    auto answered = [&] {
      return std::any_of(lead.notices.begin() + static_cast<std::ptrdiff_t>(heard), lead.notices.end(),
                         [&](const std::string& n) { return n.rfind(k.answer, 0) == 0; });
    };
    test::WriterStall stall(AtomicFileUtility::For(gw.w.world()));
    lead.Send(k.send);
    ASSERT_TRUE(gw.w.StepUntil(k.done)) << k.what;
    const int64_t bank = guild->bankGold;
    for (int i = 0; i < 30; ++i) {
      gw.w.Step(1);
      ASSERT_FALSE(answered()) << k.what << ": answered before its records were on disk";
    }
    stall.Release();
    ASSERT_TRUE(gw.w.StepUntil(answered)) << k.what;
    EXPECT_EQ(guild->bankGold, bank);
    // Later saves (the slot file's hit points, the sessions) may be replacing the files: read
    // them once the writer is idle; what the answer promised is in them either way.
    ASSERT_TRUE(AtomicFileUtility::For(gw.w.world()).FlushPendingWrites(60000));
    EXPECT_TRUE(k.onDisk()) << k.what;
  }
  EXPECT_EQ(guild->bankGold, 10'000'000 - 1000 - M().repairStartGoldCost);
}

// Every answer of the tower commands has its Turkish text as the commands' own fallback and
// an English text in the shipped table.
TEST(IslandCommandTexts, EveryAnswerIsInTheTableInTurkishAndEnglish) {
  test::GuildWorld gw;
  std::vector<std::string> problems;
  auto table = LocalizationDatabase::Load(gw.w.world(), problems);
  ASSERT_TRUE(table);
  const std::pair<const char*, const char*> answers[] = {
      {"GUILD_NOT_FOUND", "Filo bulunamadı."},
      {"GUILD_TOWER_NO_PERMISSION", "Yetkin yok."},
      {"GUILD_ISLAND_SYSTEM_NOT_FOUND", "Ada sistemi bulunamadı."},
      {"GUILD_ISLAND_NOT_YOURS", "Bu ada filona ait değil."},
      {"GUILD_TOWER_DATA_NOT_FOUND", "Kule verisi bulunamadı."},
      {"GUILD_TOWER_ALREADY_SELECTED", "Bu kule zaten seçili."},
      {"GUILD_TOWER_FILL_EMPTY_SLOTS_FIRST",
       "Önce adadaki boş kule slotlarını doldurmalısın. Tüm slotlar dolmadan mevcut kuleler geliştirilemez."},
      {"GUILD_TOWER_ACTION_LOG", "{0} kule işlemi: -{1} altın, -{2} inci"},
      {"GUILD_TOWER_ACTION_COMPLETE", "Kule işlemi tamamlandı."},
      {"GUILD_TOWER_REPAIR_LOG", "Kule tamiri: -{0} altın"},
      {"GUILD_TOWER_REPAIR_STARTED",
       "Kule tamiri başladı: her {1} saniyede +{0} can (kule saldırı altında kalırsa tamir durur)."},
      {"GUILD_TOWER_REPAIRED", "Kule tamir edildi."},
      {"ISLAND_TAG_OWNERLESS", "Sahipsiz"},
  };
  for (const auto& [key, turkish] : answers) {
    auto it = std::find_if(table->entries.begin(), table->entries.end(), [&](const auto& e) { return e.key == key; });
    ASSERT_NE(it, table->entries.end()) << key;
    EXPECT_EQ(it->turkish, turkish) << key;
    EXPECT_FALSE(it->english.empty()) << key;
  }
}

}  // namespace
}  // namespace tdw
