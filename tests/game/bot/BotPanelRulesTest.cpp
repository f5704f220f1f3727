// The rules of the feature panel tests apart from their routines: the language test's bulk
// pass, the mojo tree dump, the chase and jump counts of the bonus map test and its choice of
// the green row, and the language switch that leaves the player's stored choice alone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotLanguage.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/shell/ServerTextTranslator.h"
#include "support/LocalizationTable.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using Bot = LoadTestMode::Bot;

using test::Entry;

class LanguageWorld : public ::testing::Test {
 protected:
  void Use(std::vector<LocalizationEntry> entries) {
    ServerTextTranslator::ResetForTests();
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    o.dataPath = dir.path() / "data";
    world = std::make_unique<engine::World>(o);
    scope.emplace(*world);
    manager = test::BootLocalization(*world, entries);
  }
  void TearDown() override { ServerTextTranslator::ResetForTests(); }
  const std::vector<LocalizationEntry>& Entries() const { return manager->database->entries; }
  Bot::I18nBulkResult Pass(GameLanguage language) {
    manager->SetLanguage(language);
    return Bot::I18nBulkPass(Entries(), language);
  }
  test::TempDir dir;
  std::unique_ptr<engine::World> world;
  std::optional<engine::World::Scope> scope;
  LocalizationManager* manager = nullptr;
};

TEST_F(LanguageWorld, BulkPassFillsTheSamplesIntoBothTextsAndCountsWhatTheTranslatorGives) {
  Use({
      Entry("WENT_TO", "{0} haritasına gittin", "You went to {0}", "Du bist nach {0} gefahren"),
      Entry("REWARD", "{0} altın ve {1} inci", "{1} pearls and {0} gold"),
      // The target asks for a value the source never carries: the translation cannot match.
      Entry("HIGHER", "{0} puan aldın", "You got {0} points\nand {2}"),
      // Holes the samples cannot fill: skipped, counted nowhere.
      Entry("PAST_FIVE", "{5} oldu", "{5} happened"),
      Entry("BROKEN", "Kırık {0", "Broken {0"),
      Entry("REPAIRED", "Kule onarıldı.", "Tower repaired."),
      // Formatting halves the braces, yet the translation is the target's own text.
      Entry("CURLY", "Süslü parantez", "Curly {{brace}}"),
      Entry("NO_ENGLISH", "Sadece Türkçe", ""),
      Entry("", "   ", "Blank Turkish"),
  });
  const auto en = Pass(GameLanguage::English);
  EXPECT_EQ(en.templatesOk, 2);
  EXPECT_EQ(en.mismatches, 1);
  EXPECT_EQ(en.plainOk, 2);
  EXPECT_EQ(en.plainTotal, 2);
  ASSERT_EQ(en.samples.size(), 1u);
  EXPECT_EQ(en.samples[0], "HIGHER: got='Kpt7x puan aldın' want='You got Kpt7x points\nand 1.234'");

  const auto de = Pass(GameLanguage::German);
  EXPECT_EQ(de.templatesOk, 1) << "only the entry with a German text";
  EXPECT_EQ(de.mismatches + de.plainTotal, 0);

  // Turkish checks each text against its own translation into Turkish.
  const auto tr = Pass(GameLanguage::Turkish);
  EXPECT_EQ(tr.templatesOk, 3);
  EXPECT_EQ(tr.mismatches, 0);
  EXPECT_EQ(tr.plainOk, 3);
  EXPECT_EQ(tr.plainTotal, 3);
}

TEST_F(LanguageWorld, BulkPassKeepsAtMostSixSamplesInTheOrderFound) {
  std::vector<LocalizationEntry> entries;
  // One Turkish text with six English ones: the translator gives one of them, the other five
  // mismatch. Plain samples stop at four; the templates fill up to six.
  for (int i = 0; i < 6; ++i)
    entries.push_back(Entry("PLAIN" + std::to_string(i), "Aynı metin", "Same text " + std::to_string(i)));
  for (int i = 0; i < 6; ++i)
    entries.push_back(Entry("T" + std::to_string(i), "{0} metin " + std::to_string(i), "{0} text {3}"));
  Use(std::move(entries));
  const auto r = Pass(GameLanguage::English);
  EXPECT_EQ(r.plainTotal, 6);
  EXPECT_EQ(r.plainOk, 1);
  EXPECT_EQ(r.mismatches, 6);
  ASSERT_EQ(r.samples.size(), 6u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.samples[static_cast<size_t>(i)].rfind("PLAIN PLAIN", 0), 0u) << r.samples[static_cast<size_t>(i)];
  EXPECT_EQ(r.samples[4].rfind("T0: got='Kpt7x metin 0'", 0), 0u) << r.samples[4];
  EXPECT_EQ(r.samples[5].rfind("T1:", 0), 0u) << r.samples[5];
}

TEST_F(LanguageWorld, SwitchingTheShownLanguageLeavesThePlayersStoredChoice) {
  Use({Entry("REPAIRED", "Kule onarıldı.", "Tower repaired.")});
  auto& prefs = world->prefs();
  EXPECT_EQ(BotLanguage::Players(*manager), GameLanguage::Turkish) << "nothing stored: the language shown";
  BotLanguage::Switch(*manager, GameLanguage::German);
  EXPECT_EQ(manager->CurrentLanguage(), GameLanguage::German);
  EXPECT_FALSE(prefs.HasKey(LocalizationManager::PrefsKey)) << "no choice was stored, none is made";

  manager->SetLanguage(GameLanguage::Italian);  // the player's own choice
  BotLanguage::Switch(*manager, GameLanguage::English);
  EXPECT_EQ(manager->CurrentLanguage(), GameLanguage::English);
  EXPECT_EQ(BotLanguage::Players(*manager), GameLanguage::Italian);
  // What is on disk is what a restarted bot reads.
  engine::Preferences reread(prefs.File());
  EXPECT_EQ(reread.GetInt(LocalizationManager::PrefsKey, -1), static_cast<int>(GameLanguage::Italian));
}

// A small tree: the dump's depth limit, inactive objects with their children, and the rows
// that come and go with the player's items left out.
TEST(BotMojoDump, WritesTheTreeToDepthSixWithoutItemAndRewardRows) {
  engine::World w;
  engine::World::Scope scope(w);
  auto* root = w.CreateObject("Panel");
  auto* rect = root->AddComponent<ui::RectTransform>();
  rect->sizeDelta = {200, 100};
  root->AddComponent<ui::Image>();
  auto* off = w.CreateObject("Hidden", root);
  off->SetActive(false);
  auto* label = w.CreateObject("Label", off);
  label->AddComponent<ui::RectTransform>();
  auto* text = label->AddComponent<ui::Text>();
  text->text = "Kazan";
  text->fontSize = 18;
  auto* bagRow = w.CreateObject("Row", root);
  bagRow->AddComponent<ItemPanelRow>();
  w.CreateObject("Child", bagRow);
  w.CreateObject("MojoRewardRow_1", root);
  engine::GameObject* deep = root;
  for (int d = 1; d <= 8; ++d) deep = w.CreateObject("Level" + std::to_string(d), deep);

  std::string dump;
  Bot::MojoDump(*root, 0, dump);
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u) << dump;
  EXPECT_EQ(lines[0].rfind("Panel {Image} screen=(-100,-50)-(100,50) anchors=(0.50, 0.50)-(0.50, 0.50) pos=(0.00, 0.00) "
                           "size=(200.00, 100.00) pivot=(0.50, 0.50)",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1], "  Hidden [off] {}");
  EXPECT_EQ(lines[2].rfind("    Label {Text} screen=", 0), 0u) << "an inactive object's children are written";
  EXPECT_NE(lines[2].find(" text='Kazan' font=18 color=RGBA(1.000, 1.000, 1.000, 1.000)"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], "  Level1 {}");
  EXPECT_EQ(lines[8], "            Level6 {}") << "nothing below depth six";
  EXPECT_EQ(dump.find("Row"), std::string::npos) << "bag rows and reward rows with their subtrees are left out";
}

TEST(BotBonusMapRules, ChaseCountsStillFramesAndBackwardSteps) {
  Bot::ChaseMotion m({0, 0});
  for (engine::Vec2 p : {engine::Vec2{1, 0}, engine::Vec2{1, 0}, engine::Vec2{2, 0}, engine::Vec2{1.5f, 0},
                         engine::Vec2{1.5f, 1}})
    m.Step(p);
  EXPECT_EQ(m.Row(), "frames=5 stillFrames=1 backwardSteps=1 (smooth: few still frames while chasing, ~0 backward)")
      << "the still frame keeps the last real step; the turn at a right angle is no backward step";

  Bot::NpcJumps none;
  none.Sample(0.2f);
  none.Sample(0.6f);
  EXPECT_EQ(none.Row(), "samples=2 jumpFrames=0 maxJump=0.60u avgJump=0.00u ") << "no jump: the average is 0.00";
  Bot::NpcJumps some;
  some.speedNote = "clientNpcSpeed=3.00u/s mcps=7.00";
  for (float d : {0.1f, 1.0f, 2.0f}) some.Sample(d);
  EXPECT_EQ(some.Row(), "samples=3 jumpFrames=2 maxJump=2.00u avgJump=1.50u clientNpcSpeed=3.00u/s mcps=7.00");
}

TEST(BotBonusMapRules, TheLastRowWithTheWaveCountIsTheGreenMap) {
  const std::vector<Bot::BagRow> rows = {{nullptr, "Yeşil Harita", "Dalga 0/5", "1"},
                                         {nullptr, "Kırmızı Harita", "Dalga 0/50", ""},
                                         {nullptr, "İksir", "Can verir", "3"},
                                         {nullptr, "Yeşil Harita", "Dalga 2/5", ""}};
  ASSERT_NE(Bot::GreenMapRow(rows, 5), nullptr);
  EXPECT_EQ(Bot::GreenMapRow(rows, 5), &rows[3]);
  EXPECT_EQ(Bot::GreenMapRow(rows, 50), &rows[1]);
  EXPECT_EQ(Bot::GreenMapRow(rows, 10), nullptr);
  EXPECT_EQ(Bot::GreenMapRow({}, 5), nullptr);
}

}  // namespace
}  // namespace tdw
