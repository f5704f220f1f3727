// The key table, the lookup order, the saved language and the language-changed event.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "support/LocalizationTable.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using test::Entry;

// Tests the language manager's lookups, saved setting and change event, then the parsing of its
// table and the boot with the shipped one. The tests on this fixture share one temporary folder
// between the worlds they open, so a second world finds what the first one saved, as after a
// restart. googletest builds a new fixture for each test, so no saved language passes from one
// test to the next. The tests outside the fixture set up their own worlds or call the parser
// directly.
class LocalizationTest : public ::testing::Test {
 protected:
  // Gives the same paths on every call, which is what lets a later world in the test read the
  // earlier one's preferences.
  engine::WorldOptions Options() {
    engine::WorldOptions o;
    o.persistentDataPath = dir.path() / "save";
    o.dataPath = dir.path() / "data";
    return o;
  }
  // The client's manager booted over a texts table holding `entries`.
  LocalizationManager* Make(engine::World& w, const std::vector<LocalizationEntry>& entries) {
    return test::BootLocalization(w, entries);
  }
  // A member of the fixture, so it outlives the worlds declared in the test bodies, which may
  // still use the folder as they close.
  test::TempDir dir;
};

TEST_F(LocalizationTest, LookupOrderIsLanguageThenTurkishThenFallbackThenKey) {
  engine::World w(Options());
  // Entry takes the key, the Turkish text and the English text; the last may be left out. Two
  // spaces count as blank just as "" does, which is why ONLY_TR has no usable English.
  auto* m = Make(w, {Entry("SETTINGS", "Ayarlar", "Settings"), Entry("ONLY_TR", "Sadece", "  "),
                     Entry("BLANK", " ", ""), Entry("DUP", "eski"), Entry("DUP", "yeni"),
                     Entry("PADDED", " boşluklu ", " padded ")});
  struct Case {
    GameLanguage lang;
    const char* key;
    const char* fallback;
    const char* want;
  };
  const Case cases[] = {
      {GameLanguage::English, "", "Ayarlar", ""},          // blank keys give "" whatever the fallback
      {GameLanguage::English, "   ", "Ayarlar", ""},
      {GameLanguage::English, "SETTINGS", "x", "Settings"},
      {GameLanguage::English, "ONLY_TR", "x", "Sadece"},   // blank English falls to Turkish
      {GameLanguage::English, "BLANK", "yedek", "yedek"},  // both blank: the fallback
      {GameLanguage::English, "BLANK", " ", "BLANK"},      // ... or the key
      {GameLanguage::English, "NOPE", "yedek", "yedek"},
      {GameLanguage::English, "NOPE", "", "NOPE"},
      {GameLanguage::English, "settings", "x", "x"},       // exact, case-sensitive, no trimming
      {GameLanguage::English, " SETTINGS", "x", "x"},
      {GameLanguage::English, "DUP", "", "yeni"},          // the later entry wins
      {GameLanguage::English, "PADDED", "", " padded "},   // returned untrimmed
      {GameLanguage::Turkish, "SETTINGS", "x", "Ayarlar"},
      {GameLanguage::German, "SETTINGS", "x", "Ayarlar"},  // no German text: Turkish
  };
  engine::World::Scope scope(w);
  for (const auto& c : cases) {
    // Set anew for each row, so the rows do not depend on their order.
    m->SetLanguage(c.lang);
    EXPECT_EQ(m->Get(c.key, c.fallback), c.want) << c.key << " in " << static_cast<int>(c.lang);
  }
}

TEST_F(LocalizationTest, SetLanguageSavesAtOnceRaisesEveryTimeAndSurvivesARestart) {
  {
    // Lives in its own block so that it is gone before the second world opens. The language can
    // then reach that world only through the saved preferences.
    engine::World w(Options());
    auto* m = Make(w, {Entry("HELLO", "Merhaba", "Hello")});
    EXPECT_EQ(m->CurrentLanguage(), GameLanguage::Turkish);
    std::vector<std::string> order;
    // The handler looks up a text while the event is being raised. Getting "Hello" shows that the
    // new language is already in force when handlers run. The returned id is what Unsubscribe
    // needs later.
    uint64_t a = m->OnLanguageChanged.Subscribe([&] { order.push_back("a:" + m->Get("HELLO", "")); });
    m->OnLanguageChanged.Subscribe([&] { order.push_back("b"); });
    engine::World::Scope scope(w);
    m->SetLanguage(GameLanguage::English);
    m->SetLanguage(GameLanguage::English);  // unchanged language: still saved and raised
    // Two calls times two handlers give four entries, in the order of subscription.
    EXPECT_EQ(order, (std::vector<std::string>{"a:Hello", "b", "a:Hello", "b"}));
    m->OnLanguageChanged.Unsubscribe(a);
    m->SetLanguage(GameLanguage::Romanian);
    // With the first handler removed, the change to Romanian adds a single "b": 4 + 1 = 5.
    EXPECT_EQ(order.size(), 5u);
    EXPECT_FALSE(w.prefs().Dirty());  // written to disk already
  }
  engine::World again(Options());
  // The table is empty on purpose, since the language comes from the preferences and not from the
  // texts.
  auto* m = Make(again, {});
  EXPECT_EQ(m->CurrentLanguage(), GameLanguage::Romanian);
}

TEST_F(LocalizationTest, SavedLanguageOutsideTheEightFallsBackToTheDefault) {
  // -1 and 8 lie just outside the valid numbers at either end, and 1000 far outside. The French
  // row guards the other side: code that always fell back to Turkish would pass the first three
  // rows and fail there.
  const std::pair<int, GameLanguage> cases[] = {{-1, GameLanguage::Turkish},
                                                {8, GameLanguage::Turkish},
                                                {1000, GameLanguage::Turkish},
                                                {static_cast<int>(GameLanguage::French), GameLanguage::French}};
  for (const auto& [saved, want] : cases) {
    engine::World w(Options());
    // Written before the boot, so the manager meets the value as it would after a restart. It also
    // replaces whatever an earlier round of the loop left in the shared folder.
    w.prefs().SetInt(LocalizationManager::PrefsKey, saved);
    auto* m = Make(w, {});
    engine::World::Scope scope(w);
    EXPECT_EQ(m->CurrentLanguage(), want) << saved;
    // An empty table: every lookup gives its fallback, or the key.
    EXPECT_EQ(m->Get("ANY", "yedek"), "yedek");
    EXPECT_EQ(m->Get("ANY", ""), "ANY");
  }
}

TEST_F(LocalizationTest, OneManagerPerWorldAndHandlersMayUnsubscribeWhileRaised) {
  engine::World w(Options());
  auto* first = Make(w, {});
  auto* second = Make(w, {Entry("HELLO", "Merhaba", "Hello")});  // a second boot keeps the first
  engine::World::Scope scope(w);
  // The world takes a step before the checks, so they hold for a running world and not only right
  // after the two boots.
  w.Step(0.016);
  EXPECT_EQ(LocalizationManager::Instance(), first);
  EXPECT_EQ(second, first);
  EXPECT_EQ(w.FindObjectsOfType<LocalizationManager>().size(), 1u);
  EXPECT_EQ(first->Get("HELLO", "x"), "x");  // the first table stands

  // A handler that removes a later one: the later one does not run in that raise.
  int later = 0;
  // Declared ahead of both handlers and captured by reference, because the id exists only after
  // the second Subscribe. The remover must be subscribed first: it has to run before the handler
  // it removes, or that one would already have counted.
  uint64_t laterId = 0;
  first->OnLanguageChanged.Subscribe([&] { first->OnLanguageChanged.Unsubscribe(laterId); });
  laterId = first->OnLanguageChanged.Subscribe([&] { ++later; });
  first->SetLanguage(GameLanguage::English);
  EXPECT_EQ(later, 0);

  // The static Text follows the same rule as Get: a blank key gives "" even when there is a
  // fallback.
  EXPECT_EQ(LocalizationManager::Text("", "yedek"), "");
  // A world where no manager was booted. Its scope covers the earlier one, so Text finds no
  // manager although the first world still has one.
  engine::World none(Options());
  engine::World::Scope noneScope(none);
  EXPECT_EQ(LocalizationManager::Text("LOGIN_BUTTON", "Giriş Yap"), "Giriş Yap");  // no manager: the fallback
}

TEST(LocalizationDatabase, BadEntriesAreReportedWithFileAndKey) {
  std::vector<std::string> problems;
  // The positions are 0 for A, 1 without a key, 2 for B, 3 for C, 4 for the number 7 and 5 for the
  // second A. Those without a key or without an object are dropped, which leaves 6 - 2 = 4. A
  // misspelt member, a wrong type or a repeated key is reported, but the entry stays. Unlike a
  // loadout table, this one is still returned when it has faults.
  auto db = LocalizationDatabase::Parse(
      R"({"entries":[{"key":"A","turkish":"a","english":"A"},{"turkish":"no key"},{"key":"B","turksh":"b"},
          {"key":"C","english":5},7,{"key":"A","turkish":"again"}]})",
      "t.json", problems);
  ASSERT_TRUE(db);
  EXPECT_EQ(db->entries.size(), 4u);  // A, B, C and the second A
  // Compared as a set, so the order in which the problems are found is free.
  std::set<std::string> got(problems.begin(), problems.end());
  EXPECT_EQ(got, (std::set<std::string>{"t.json: entries[1] has no key", "t.json: key B: unknown member \"turksh\"",
                                        "t.json: key C: \"english\" is not a text",
                                        "t.json: entries[4] is not an object", "t.json: key A appears twice"}));
  // Cleared so that the count below covers just the next three texts: a root that is no object,
  // entries that are no array, and broken JSON. Each yields no table and one problem.
  problems.clear();
  EXPECT_FALSE(LocalizationDatabase::Parse("[1,2]", "t.json", problems));
  EXPECT_FALSE(LocalizationDatabase::Parse("{\"entries\":{}}", "t.json", problems));
  EXPECT_FALSE(LocalizationDatabase::Parse("{broken", "t.json", problems));
  EXPECT_EQ(problems.size(), 3u);
}

// Every text key the front door uses is in the shipped table with its Turkish text; the
// table itself reads without a problem.
TEST(LocalizationDatabase, ShippedTableIsCleanAndHoldsTheFrontDoorsKeys) {
  engine::World w;
  std::vector<std::string> problems;
  auto db = LocalizationDatabase::Load(w, problems);
  ASSERT_TRUE(db);
  // googletest evaluates the streamed part only when the check fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  std::map<std::string, std::string> turkish;
  for (const auto& e : db->entries) turkish[e.key] = e.turkish;

  // The keys of the login screen and the loading screen, with their Turkish texts.
  const std::pair<const char*, const char*> partKeys[] = {
      {"LOGIN_API_NOT_FOUND", "API Client bulunamadı."},
      {"LOGIN_USERNAME_EMPTY", "Kullanıcı adı boş olamaz."},
      {"LOGIN_PASSWORD_EMPTY", "Şifre boş olamaz."},
      {"LOGIN_IN_PROGRESS", "Giriş yapılıyor..."},
      {"LOGIN_SUCCESS_CONNECTING", "Giriş başarılı. Sunucuya bağlanılıyor..."},
      {"LOGIN_FAILED_PREFIX", "Giriş başarısız: "},
      {"LOGIN_ERR_WRONG_USERNAME", "Kullanıcı adı hatalı. (E-posta değil, kullanıcı adını gir.)"},
      {"LOGIN_ERR_WRONG_PASSWORD", "Şifre hatalı."},
      {"LOGIN_ERR_EMAIL_NOT_VERIFIED", "Lütfen önce e-postana gelen bağlantıyla hesabını doğrula."},
      {"LOGIN_ERR_LOGIN_BLOCKED", "Çok fazla başarısız deneme. Lütfen birkaç dakika sonra tekrar dene."},
      {"LOGIN_ERR_TOO_MANY_REQUESTS", "Çok fazla istek. Lütfen biraz bekle."},
      {"LOGIN_ERR_REQUIRES_2FA", "Hesabında iki adımlı doğrulama açık; oyun içinden giriş şu an desteklenmiyor."},
      {"LOGIN_SAVED_PASSWORD_MISSING", "Kayıtlı şifre okunamadı, lütfen şifreni tekrar gir."},
      {"LOGIN_REMEMBER_ME", "Beni hatırla"},
      {"LOGIN_SHOW_PASSWORD", "Göster"},
      {"LOGIN_HIDE_PASSWORD", "Gizle"},
      {"LOGIN_RECONNECTING", "Bağlantı koptu, yeniden bağlanılıyor..."},
      {"LOADING_CONNECTING", "sunucuya bağlanılıyor..."},
      {"LOADING_SETTING_SAIL", "denize açılıyorsun..."},
  };
  // operator[] gives "" for a key that is not there, so a missing entry fails the comparison just
  // as a wrong text does.
  for (const auto& [key, tr] : partKeys) EXPECT_EQ(turkish[key], tr) << key;
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(turkish["TIP_" + std::to_string(i)].empty());

  // And every L("KEY", "Türkçe") written in the shell and panel code has its entry.
  std::regex call(R"re(\bL\(\s*"([A-Z0-9_]+)"\s*,\s*"((?:[^"\\]|\\.)*)")re");
  auto src = tdw::engine::SourceDataDir().parent_path() / "src" / "game";
  for (const char* area : {"shell", "panels"}) {
    // Looks at the files directly in each folder; directory_iterator does not go down into
    // subfolders.
    for (const auto& f : std::filesystem::directory_iterator(src / area)) {
      if (f.path().extension() != ".cpp") continue;
      std::ifstream in(f.path());
      // Reads the whole file into one string, since a search line by line would miss a call that
      // is split over lines. The {} is the end-of-stream iterator.
      std::string text((std::istreambuf_iterator<char>(in)), {});
      // The iterator refers to text and call without copying them, so both must live as long as
      // the loop; a temporary string would not do.
      for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        std::string key = (*it)[1];
        // Only the presence of the key is checked here. The Turkish text in the call is not
        // compared with the table.
        EXPECT_TRUE(turkish.count(key)) << key << " (" << f.path().filename() << ") is not in the table";
      }
    }
  }
}

TEST(LocalizationManagerBoot, BootCreatesOneKeptManagerWithTheShippedTable) {
  test::TempDir dir;
  // Sets the save folder but no data path, so the boot reads the shipped table and no saved
  // language from elsewhere can change the result.
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  engine::World w(o);
  w.RegisterScene("Other", [](engine::World& ww) { ww.CreateObject("Thing"); });
  EXPECT_TRUE(LocalizationManager::Boot(w));
  EXPECT_TRUE(LocalizationManager::Boot(w));  // a second boot keeps the first
  engine::World::Scope scope(w);
  // Changes the scene between the boots and the checks: the manager must outlive it, and still be
  // the only one.
  w.LoadSceneImmediate("Other");
  auto* m = LocalizationManager::Instance();
  ASSERT_TRUE(m);
  EXPECT_EQ(w.FindObjectsOfType<LocalizationManager>().size(), 1u);
  EXPECT_EQ(m->Get("LOADING_CONNECTING", "x"), "sunucuya bağlanılıyor...");
  m->SetLanguage(GameLanguage::English);
  EXPECT_EQ(m->Get("LOADING_CONNECTING", "x"), "connecting to the server...");
  m->SetLanguage(GameLanguage::Italian);  // no Italian text yet: Turkish
  EXPECT_EQ(m->Get("LOADING_CONNECTING", "x"), "sunucuya bağlanılıyor...");
}

TEST(LocalizationManagerBoot, ABrokenTableIsReportedAndBootSaysSo) {
  test::TempDir data;
  // The entry has a key, but its Turkish text is a number, so nothing usable is left to show for
  // X.
  test::WriteText(data / "localization/LocalizationDatabase.json", R"({"entries":[{"key":"X","turkish":1}]})");
  engine::WorldOptions o;
  o.dataPath = data.path();
  engine::World w(o);
  w.EnableLogCapture(true);
  EXPECT_FALSE(LocalizationManager::Boot(w));
  EXPECT_TRUE(w.LogContains("localization/LocalizationDatabase.json: key X: \"turkish\" is not a text"));
  engine::World::Scope scope(w);
  // A failed boot still leaves a manager in the world, so lookups go on working and give their
  // fallback. Callers learn of the fault from Boot's result and the log, not from a missing
  // instance.
  ASSERT_TRUE(LocalizationManager::Instance());
  EXPECT_EQ(LocalizationManager::Instance()->Get("X", "yedek"), "yedek");
}

}  // namespace
}  // namespace tdw
