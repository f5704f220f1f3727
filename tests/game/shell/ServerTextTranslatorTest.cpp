// Recognising server-composed texts and rendering them in the client's language.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/network/SessionRig.h"
#include "game/shell/ServerTextTranslator.h"
#include "support/LocalizationTable.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using test::Entry;

std::vector<LocalizationEntry> Table() {
  return {
      Entry("TOWER_REPAIRED", "Kule onarıldı.", "Tower repaired.", "Turm repariert."),
      Entry("REWARD", "{0} altın ve {1} inci kazandın", "You won {1} pearls and {0} gold",
            "{0} Gold und {1} Perlen gewonnen"),
      Entry("MAP_NORTH", "Kuzey Denizi", "North Sea"),
      Entry("WENT_TO", "{0} haritasına gittin", "You went to {0}"),
      Entry("EQUAL", "{0} ile {0} eşit", "{0} equals {0}"),
      Entry("OK_TR", "Tamam", "OK"),
      Entry("OK_OTHER", "OK", "Fine"),
      Entry("ONE_CHAR", "A", "B"),
      Entry("SHORT", "{0}:{1}", "{0} to {1}"),
      Entry("BRACES", "Kod {0} geçersiz", "Code {0} is {bad} }"),
      Entry("HIGHER", "{0} puan aldın", "You got {0} points and {2}"),
      Entry("HOSTILE", "{0} x {1} x {2} x {3} sonu", "{0} {1} {2} {3} end"),
  };
}

class TranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerTextTranslator::ResetForTests();
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    world = std::make_unique<engine::World>(o);
    scope.emplace(*world);
    manager = test::MakeLocalization(*world, Table());
    manager->SetLanguage(GameLanguage::English);
  }
  void TearDown() override {
    ServerTextTranslator::SetPrewarmFailsForTests(false);
    ServerTextTranslator::ResetForTests();
  }
  test::TempDir dir;
  std::unique_ptr<engine::World> world;
  std::optional<engine::World::Scope> scope;
  LocalizationManager* manager = nullptr;
};

TEST_F(TranslatorTest, TranslatesWholeTextsTemplatesAndLines) {
  struct Case {
    const char* in;
    const char* want;
  };
  const Case cases[] = {
      {"  Kule onarıldı.\n", "  Tower repaired.\n"},
      {"Turm repariert.", "Tower repaired."},
      {"12 altın ve 3 inci kazandın", "You won 3 pearls and 12 gold"},
      {"Kuzey Denizi haritasına gittin", "You went to North Sea"},
      {"3 ile 3 eşit", "3 equals 3"},
      {"3 ile 4 eşit", "3 ile 4 eşit"},
      {"OK", "OK"},        // already English, though another entry holds it in Turkish
      {"Tamam", "OK"},
      {"A", "A"},          // one character: never recognised
      {"x:y", "x:y"},      // template with too few literal characters
      {"Kod 42 geçersiz", "Code 42 is {bad} }"},
      {"7 puan aldın", "7 puan aldın"},  // English needs a hole the Turkish text does not have
      {"Kule onarıldı.\r\nKuzey Denizi\r\nbilinmeyen", "Tower repaired.\nNorth Sea\nbilinmeyen"},
      {"bilinmeyen metin", "bilinmeyen metin"},
      {"   ", "   "},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ServerTextTranslator::Translate(c.in), c.want) << c.in;

  manager->SetLanguage(GameLanguage::German);  // read at each call, no rebuild needed
  EXPECT_EQ(ServerTextTranslator::Translate("12 altın ve 3 inci kazandın"), "12 Gold und 3 Perlen gewonnen");
  manager->SetLanguage(GameLanguage::Turkish);
  EXPECT_EQ(ServerTextTranslator::Translate("Tower repaired."), "Kule onarıldı.");
}

TEST_F(TranslatorTest, TableBuildRules) {
  auto t = ServerTextTranslator::Build(Table());
  EXPECT_EQ(t.exact.count("A"), 0u);
  EXPECT_EQ(t.exact.at("OK"), "OK_TR");  // first entry in table order keeps a shared text
  for (size_t i = 1; i < t.templates.size(); ++i)
    EXPECT_GE(t.templates[i - 1].literalLength, t.templates[i].literalLength);
  auto tpl = ServerTextTranslator::MakeTemplate("K", "{1} ve {0} ve {1} son");
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->order, (std::vector<int>{1, 0}));
  EXPECT_EQ(tpl->anchor, "son");
  EXPECT_FALSE(ServerTextTranslator::MakeTemplate("K", "{0} ab {1}"));
  EXPECT_EQ(ServerTextTranslator::EscapeForFormat("a {0:F1} {x} }"), "a {0:F1} {{x}} }}");
}

TEST_F(TranslatorTest, WithoutManagerTextIsUnchanged) {
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World bare(o);
  engine::World::Scope s(bare);
  EXPECT_EQ(ServerTextTranslator::Translate("Kule onarıldı."), "Kule onarıldı.");
}

TEST_F(TranslatorTest, TranslateWaitsForPrewarmAndFailedPrewarmFallsBack) {
  ServerTextTranslator::PrewarmAsync();
  EXPECT_EQ(ServerTextTranslator::Translate("Kule onarıldı."), "Tower repaired.");
  EXPECT_FALSE(ServerTextTranslator::PrewarmPending());
  ServerTextTranslator::PrewarmAsync();  // already built: nothing started
  EXPECT_FALSE(ServerTextTranslator::PrewarmPending());

  ServerTextTranslator::ResetForTests();
  ServerTextTranslator::SetPrewarmFailsForTests(true);
  ServerTextTranslator::PrewarmAsync();
  EXPECT_TRUE(ServerTextTranslator::PrewarmPending());
  EXPECT_EQ(ServerTextTranslator::Translate("12 altın ve 3 inci kazandın"), "You won 3 pearls and 12 gold");
  EXPECT_FALSE(ServerTextTranslator::PrewarmPending());
}

// Player-chosen content in a server line must not stall the client: the template match is
// cut off by its step limit and the line stays as it came. Without the limit this input
// backtracks for minutes; the bound below is only a guard, far above the real cost.
TEST_F(TranslatorTest, HostileLineCannotStallTheClient) {
  std::string line;
  for (int i = 0; i < 3000; ++i) line += "a x ";
  line += "sonu";
  for (int i = 0; i < 3000; ++i) line += " x";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ServerTextTranslator::Translate(line), line);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(ServerTextTranslator::Translate("1 x 2 x 3 x 4 sonu"), "1 2 3 4 end");
}

// Several client worlds in one process: each builds, prewarms and resets its own tables.
TEST_F(TranslatorTest, EveryWorldKeepsItsOwnTables) {
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World other(o);
  {
    engine::World::Scope s(other);
    auto* german =
        test::MakeLocalization(other, {Entry("TOWER_REPAIRED", "Kule onarıldı.", "Tower repaired.", "Turm repariert.")});
    german->SetLanguage(GameLanguage::German);
    ServerTextTranslator::SetPrewarmFailsForTests(true);
    ServerTextTranslator::PrewarmAsync();
    EXPECT_TRUE(ServerTextTranslator::PrewarmPending());
  }
  // This world's prewarm neither waits on the other's nor fails with it.
  EXPECT_FALSE(ServerTextTranslator::PrewarmPending());
  ServerTextTranslator::PrewarmAsync();
  EXPECT_TRUE(ServerTextTranslator::PrewarmPending());
  EXPECT_EQ(ServerTextTranslator::Translate("12 altın ve 3 inci kazandın"), "You won 3 pearls and 12 gold");
  EXPECT_FALSE(ServerTextTranslator::PrewarmPending());
  {
    engine::World::Scope s(other);
    EXPECT_TRUE(ServerTextTranslator::PrewarmPending()) << "the other world's prewarm is still its own";
    EXPECT_EQ(ServerTextTranslator::Translate("Kule onarıldı."), "Turm repariert.");
    EXPECT_EQ(ServerTextTranslator::Translate("12 altın ve 3 inci kazandın"), "12 altın ve 3 inci kazandın")
        << "not in this world's table";
    ServerTextTranslator::ResetForTests();
  }
  EXPECT_EQ(ServerTextTranslator::Translate("Kule onarıldı."), "Tower repaired.");
}

// The client's boot has the translator listen for the local player's login; the login then
// starts the prewarm on the client, and never on the server.
TEST(TranslatorLogin, TheLocalPlayersLoginStartsTheClientsPrewarm) {
  test::SessionRig rig;
  auto& c = rig.Connect("A", "good-7");
  ASSERT_TRUE(LocalizationManager::Boot(*c.world));
  ServerTextTranslator::Bootstrap(*c.world);
  {
    engine::World::Scope s(*c.world);
    EXPECT_FALSE(ServerTextTranslator::PrewarmPending());
  }
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ClientPlayerOf(c) != nullptr; }));
  rig.Step(2);
  {
    engine::World::Scope s(*c.world);
    EXPECT_TRUE(ServerTextTranslator::PrewarmPending());
    auto* manager = LocalizationManager::Instance();
    ASSERT_NE(manager, nullptr);
    const std::string turkish = manager->Get("LOGIN_BUTTON", "");
    manager->SetLanguage(GameLanguage::English);
    EXPECT_NE(ServerTextTranslator::Translate(turkish), turkish) << "the prewarmed tables translate";
    EXPECT_FALSE(ServerTextTranslator::PrewarmPending());
  }
  engine::World::Scope s(*rig.server);
  EXPECT_FALSE(ServerTextTranslator::PrewarmPending());
}

}  // namespace
}  // namespace tdw
