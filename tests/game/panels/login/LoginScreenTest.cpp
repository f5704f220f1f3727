// The login screen driven through pointer and key events: logging in, remembered
// accounts, error texts, language changes and the typing flag.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <thread>

#include "game/panels/login/LoginRig.h"
#include "game/common/SavedPasswordCrypto.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/SystemBrowser.h"
#include "net/NetworkClient.h"
#include "render/Graphics.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Dropdown.h"
#include "ui/Toggle.h"

namespace tdw {
namespace {

using render::Key;
using Saved = SimpleLoginUI::SavedAccountList;

// Where the pictures for a person to look at go.
std::filesystem::path PictureDir() {
  auto d = std::filesystem::temp_directory_path() / "tidewatch-frontdoor";
  std::filesystem::create_directories(d);
  return d;
}

// The ASSERT inside leaves only this helper, so when no headless graphics can be opened the
// calling test is marked failed but still runs on to its other checks.
void Render(test::ClientRig& rig, const std::string& file) {
  engine::World::Scope scope(rig.w());
  auto* g = render::Graphics::Open(rig.w(), render::GraphicsOptions{.width = 1920, .height = 1080, .headless = true});
  ASSERT_TRUE(g);
  // The world moves on by one frame of a sixtieth of a second here, so taking a picture also
  // advances whatever timers and fades the test has running.
  rig.w().Step(1.0 / 60);
  g->RenderFrame();
  EXPECT_TRUE(g->SaveScreenshot(PictureDir() / file));
  std::printf("picture: %s\n", (PictureDir() / file).string().c_str());
}

// Each test gets a fresh fixture and with it an empty folder and its own website. The folder is
// what outlives a rig: a second ClientRig on the same dir.path() plays the part of a restarted
// game.
class LoginScreenTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::Website web;
};

TEST_F(LoginScreenTest, TypingAndEnterLogsInRemembersTheAccountAndShowsTheLoadingScreen) {
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  Render(rig, "login-screen.png");
  auto* ui = rig.ui();
  ASSERT_TRUE(ui);
  EXPECT_FALSE(ui->hostButton->gameObject().activeSelf()) << "the local test host stays hidden";
  EXPECT_TRUE(rig.Find("EmptyText")->activeSelf());

  rig.Click("RememberMeToggle");
  EXPECT_TRUE(ui->rememberMeToggle->isOn());
  rig.Click("UsernameInput");
  EXPECT_TRUE(InputBlocker::IsTypingIn(rig.w())) << "a focused field keeps game keys quiet";
  // The spaces around the name are typed on purpose. The login data, the prefs and the row's name
  // are all expected to hold "Seafarer" without them.
  rig.Type("  Seafarer ");
  rig.Key(Key::Tab);
  EXPECT_TRUE(ui->passwordInput->isFocused());
  rig.Type("topsail9");
  EXPECT_EQ(ui->passwordInput->displayText(), "********");
  rig.Key(Key::Return);
  // Checked before StepUntil, while the login is still under way; both the message and the
  // disabled button belong to that phase only.
  EXPECT_EQ(rig.Status(), "Giriş yapılıyor...");
  EXPECT_FALSE(ui->clientButton->interactable);

  // The answer arrives over HTTP, so the test steps the world until isLoggingIn drops instead of
  // counting frames.
  ASSERT_TRUE(rig.StepUntil([&] { return !ui->isLoggingIn; }));
  EXPECT_EQ(rig.Status(), "Giriş başarılı. Sunucuya bağlanılıyor...");
  auto* data = ClientLoginData::Instance();
  engine::World::Scope scope(rig.w());
  data = ClientLoginData::Instance();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->playerName, "Seafarer");
  EXPECT_EQ(data->accountId, web.account->account.id);
  EXPECT_FALSE(data->token.empty());

  // Remembered: the trimmed name, the password only in its protected form.
  auto& prefs = rig.w().prefs();
  EXPECT_EQ(prefs.GetInt(SimpleLoginUI::RememberMeKey), 1);
  EXPECT_EQ(prefs.GetString(SimpleLoginUI::SavedUsernameKey), "Seafarer");
  // The raw stored string is searched, not just the parsed entry, so a password or token written
  // in clear under any field of the JSON would be found.
  std::string stored = prefs.GetString(SimpleLoginUI::SavedAccountsKey);
  EXPECT_EQ(stored.find("topsail9"), std::string::npos);
  EXPECT_EQ(stored.find(data->token), std::string::npos);
  Saved list = SimpleLoginUI::ParseSavedAccounts(stored);
  ASSERT_EQ(list.accounts.size(), 1u);
  EXPECT_EQ(list.accounts[0].u, "Seafarer");
  // The stored form has to be reversible, because the next start fills the password field from it.
  EXPECT_EQ(SavedPasswordCrypto::Decrypt(list.accounts[0].p), "topsail9");
  EXPECT_FALSE(prefs.Dirty()) << "written to disk";
  // A row is named "Account_" plus the user name, which is how the tests find it. It has to appear
  // in the running screen, without a restart.
  auto* row = rig.Find("Account_Seafarer");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->FindChild("Name")->GetComponent<ui::Text>()->text, "Seafarer");
  EXPECT_EQ(row->FindChild("Initial/Letter")->GetComponent<ui::Text>()->text, "S");
  EXPECT_FALSE(rig.Find("EmptyText")->activeSelf());

  // The loading screen covers the way to the server, and the client is on its way.
  auto* loading = rig.Find("LoadingScreen");
  ASSERT_TRUE(loading && loading->activeSelf());
  EXPECT_EQ(rig.TextOf("BottomText")->text, "sunucuya bağlanılıyor...");
  EXPECT_EQ(loading->GetComponent<ui::CanvasGroup>()->alpha, 1.0f);
  EXPECT_TRUE(net::NetworkClient::For(rig.w()).active());
  EXPECT_EQ(net::NetworkManager::Instance()->networkAddress, "server");
  rig.Step(30);
  Render(rig, "loading-screen.png");
}

TEST_F(LoginScreenTest, RememberedAccountsRoundTripAcrossARestartAndCanBeDeleted) {
  {
    test::ClientRig rig(dir.path(), web.site.BaseUrl());
    rig.Click("RememberMeToggle");
    rig.Click("UsernameInput");
    rig.Type("Seafarer");
    rig.Click("PasswordInput");
    rig.Type("topsail9");
    rig.Click(rig.LoginButton());
    // Waiting for the row as well as for the end of the login matters, since the next block reads
    // the list that this login stored.
    ASSERT_TRUE(rig.StepUntil([&] { return !rig.ui()->isLoggingIn && rig.Find("Account_Seafarer"); }));
  }
  // A legacy clear-text password and a tampered second account.
  {
    // A bare world on the same folder reaches the saved prefs with no login screen running. The
    // first rig is gone by now, and Save must run before this world ends so that the next rig
    // reads the edited values.
    engine::WorldOptions o;
    o.persistentDataPath = dir.path();
    engine::World w(o);
    auto list = SimpleLoginUI::LoadSavedAccounts(w.prefs());
    // Appended directly instead of through Remember, so the entry lands behind Seafarer and the
    // saved user name stays as it was. Its password is text that cannot be decrypted.
    list.accounts.push_back({"Tampered", "AAAAbroken=="});
    SimpleLoginUI::WriteSavedAccounts(w.prefs(), list);
    w.prefs().SetString(SimpleLoginUI::LegacySavedPasswordKey, "plain!");
    w.prefs().Save();
  }
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  auto* ui = rig.ui();
  // The legacy key is dropped at the start and its value is not used: the password field below
  // holds "topsail9" from the account list, not "plain!".
  EXPECT_FALSE(rig.w().prefs().HasKey(SimpleLoginUI::LegacySavedPasswordKey));
  EXPECT_EQ(ui->usernameInput->text(), "Seafarer");
  EXPECT_EQ(ui->passwordInput->text(), "topsail9");
  EXPECT_TRUE(ui->rememberMeToggle->isOn());

  // Picking the tampered account asks for the password again, without a crash.
  ui->usernameInput->SetText("");
  rig.Click(rig.Find("Account_Tampered")->FindChild("LoginButton"));
  EXPECT_EQ(ui->usernameInput->text(), "Tampered");
  EXPECT_EQ(ui->passwordInput->text(), "");
  EXPECT_EQ(rig.Status(), "Kayıtlı şifre okunamadı, lütfen şifreni tekrar gir.");
  EXPECT_TRUE(ui->passwordInput->isFocused());
  EXPECT_FALSE(ui->isLoggingIn) << "no login without a password";

  // Deleting the account named in SavedUsername removes that name too.
  rig.Click(rig.Find("Account_Seafarer")->FindChild("DeleteButton"));
  rig.Step();
  EXPECT_EQ(rig.Find("Account_Seafarer"), nullptr);
  EXPECT_TRUE(rig.Find("Account_Tampered"));
  EXPECT_FALSE(rig.w().prefs().HasKey(SimpleLoginUI::SavedUsernameKey));
  EXPECT_EQ(rig.w().prefs().GetInt(SimpleLoginUI::RememberMeKey), 1);
}

TEST(RememberedAccounts, NewestFirstAtMostFiveUniqueIgnoringCase) {
  Saved list;
  // With a limit of 5 the sixth name pushes out the oldest: "six" goes to the front and "one"
  // drops off the end.
  for (const char* u : {"one", "two", "three", "four", "five", "six"}) SimpleLoginUI::Remember(list, {u, "p"}, 5);
  std::vector<std::string> names;
  for (auto& a : list.accounts) names.push_back(a.u);
  EXPECT_EQ(names, (std::vector<std::string>{"six", "five", "four", "three", "two"}));
  // "FOUR" matches "four", so the old entry is replaced and moved to the front in its new
  // spelling. The order becomes FOUR, six, five, three, two, and the count stays at 5.
  SimpleLoginUI::Remember(list, {"FOUR", "q"}, 5);
  EXPECT_EQ(list.accounts.size(), 5u);
  EXPECT_EQ(list.accounts[0].u, "FOUR");
  // The result points into the list itself, so callers must not hold on to it while the list
  // changes.
  EXPECT_EQ(SimpleLoginUI::FindSavedAccount(list, "four"), &list.accounts[0]);
  EXPECT_EQ(SimpleLoginUI::FindSavedAccount(list, "  "), nullptr);
  // The limit of 0 counts as 1: "solo" goes in and the five older entries drop out.
  SimpleLoginUI::Remember(list, {"solo", "p"}, 0);
  EXPECT_EQ(list.accounts.size(), 1u) << "a limit below 1 keeps one";

  // The whole string is compared, so u before p and the lack of spaces are part of the format. An
  // empty password is written as "" and not left out.
  EXPECT_EQ(SimpleLoginUI::SavedAccountsJson({{{"a", "x"}, {"b", ""}}}),
            R"({"accounts":[{"u":"a","p":"x"},{"u":"b","p":""}]})");
  // These cover text that is not JSON as well as valid JSON of the wrong shape: an array at the
  // top, a number for accounts, and no accounts at all. Each must give an empty list and not an
  // exception.
  for (const char* bad : {"", "   ", "not json", "[1]", R"({"accounts":5})", R"({"other":[]})"})
    EXPECT_TRUE(SimpleLoginUI::ParseSavedAccounts(bad).accounts.empty()) << bad;
}

// A website that answers every login with the error code given as the user name.
struct ErrorSite {
  ErrorSite() {
    server.Post("/api/login", [](const httplib::Request& req, httplib::Response& res) {
      // With exceptions turned off, a malformed body gives a discarded value that is not an
      // object, so the user name becomes empty and nothing is thrown in the server's thread.
      auto body = nlohmann::json::parse(req.body, nullptr, false);
      std::string user = body.is_object() ? body.value("username", "") : "";
      // The one case answered with a success status: a token comes back but no account, and the
      // client still has to treat the login as failed.
      if (user == "NOUSER") {
        res.set_content(R"({"token":"abc"})", "application/json");
        return;
      }
      res.status = 401;
      res.set_content(nlohmann::json{{"error", user}}.dump(), "application/json");
    });
    // The port is chosen before the thread starts, so Url() is valid as soon as the constructor
    // returns. listen_after_bind blocks while the server runs, hence the thread of its own.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
  }
  ~ErrorSite() {
    // stop has to come first, as it makes listen_after_bind return; join alone would wait forever.
    server.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
  httplib::Server server;
  int port = 0;
  std::thread thread;
};

TEST(LoginErrors, EveryCodeShowsItsMessageAndNothingIsKept) {
  test::TempDir dir;
  ErrorSite site;
  test::ClientRig rig(dir.path(), site.Url());
  auto* ui = rig.ui();
  // A code with no text of its own is shown as it came, which is what Something_New checks. NOUSER
  // is never sent back as a code; it selects the answer with a token only.
  const std::pair<const char*, const char*> cases[] = {
      {"WRONG_USERNAME", "Kullanıcı adı hatalı. (E-posta değil, kullanıcı adını gir.)"},
      {"WRONG_PASSWORD", "Şifre hatalı."},
      {"EMAIL_NOT_VERIFIED", "Lütfen önce e-postana gelen bağlantıyla hesabını doğrula."},
      {"LOGIN_BLOCKED", "Çok fazla başarısız deneme. Lütfen birkaç dakika sonra tekrar dene."},
      {"TOO_MANY_REQUESTS", "Çok fazla istek. Lütfen biraz bekle."},
      {"REQUIRES_2FA", "Hesabında iki adımlı doğrulama açık; oyun içinden giriş şu an desteklenmiyor."},
      {"Something_New", "Something_New"},
      {"NOUSER", "Web sitesi hesap bilgisi göndermedi. Lütfen tekrar dene."},
  };
  // Remember me is switched on for all the cases; otherwise the later check that no accounts were
  // saved would prove nothing.
  rig.Click("RememberMeToggle");
  for (const auto& [code, text] : cases) {
    ui->usernameInput->SetText(code);
    ui->passwordInput->SetText("pw");
    rig.Click(rig.LoginButton());
    ASSERT_TRUE(rig.StepUntil([&] { return !ui->isLoggingIn; })) << code;
    EXPECT_EQ(rig.Status(), std::string("Giriş başarısız: ") + text) << code;
    EXPECT_EQ(ui->statusText->color, SimpleLoginUI::ColorOf(SimpleLoginUI::StatusColor::Error));
    // The same rig serves every case, so the next round's click depends on the button being usable
    // again.
    EXPECT_TRUE(ui->clientButton->interactable);
  }
  engine::World::Scope scope(rig.w());
  // The NOUSER answer did deliver the token "abc", so this shows that a token arriving without an
  // account is not stored.
  EXPECT_FALSE(rig.w().prefs().HasKey(TidewatchApiClient::TokenKey)) << "no token without an account";
  EXPECT_FALSE(rig.w().prefs().HasKey(SimpleLoginUI::SavedAccountsKey)) << "failed logins remember nothing";
  EXPECT_EQ(ClientLoginData::Instance()->accountId, 0);
  EXPECT_FALSE(net::NetworkClient::For(rig.w()).active());

  // Blank fields never reach the website; a password's own spaces are kept.
  ui->usernameInput->SetText("   ");
  rig.Click(rig.LoginButton());
  EXPECT_EQ(rig.Status(), "Kullanıcı adı boş olamaz.");
  // Had a request gone out with this name, the site's answer would have led to the text "Şifre
  // hatalı.". The different message expected below shows that the blank password was stopped
  // before that.
  ui->usernameInput->SetText("WRONG_PASSWORD");
  ui->passwordInput->SetText("   ");
  rig.Key(Key::KeypadEnter);
  EXPECT_EQ(rig.Status(), "Şifre boş olamaz.");
  EXPECT_FALSE(ui->isLoggingIn);
}

TEST(LoginErrors, AWebsiteThatIsDownGivesAClearMessageSoon) {
  test::TempDir dir;
  // Nothing listens on port 1 of the loopback interface.
  test::ClientRig rig(dir.path(), "http://127.0.0.1:1");
  auto* ui = rig.ui();
  ui->usernameInput->SetText("someone");
  ui->passwordInput->SetText("pw");
  // Measured in real time and not in world steps, since the limit is about how long a player sits
  // waiting.
  auto start = std::chrono::steady_clock::now();
  rig.Click(rig.LoginButton());
  ASSERT_TRUE(rig.StepUntil([&] { return !ui->isLoggingIn; }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(rig.Status(), "Giriş başarısız: Web sitesine ulaşılamadı. Bağlantını kontrol edip tekrar dene.");
}

// The website accepts the login but no game server listens: the player is back on the
// login screen with a status that says so, not on an empty form.
TEST_F(LoginScreenTest, AGameServerThatIsNotRunningIsReportedOnTheLoginScreen) {
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  auto* ui = rig.ui();
  ASSERT_TRUE(ui);
  ui->usernameInput->SetText("Seafarer");
  ui->passwordInput->SetText("topsail9");
  rig.Click(rig.LoginButton());
  const std::string unreachable = "Oyun sunucusuna ulaşılamadı. Sunucu kapalı olabilir, biraz sonra tekrar dene.";
  // The login screen may be replaced on the way to the server and back, so each poll asks the rig
  // for the current one, which can be null in between. The ui pointer from above must not be used
  // from here on.
  ASSERT_TRUE(rig.StepUntil([&] {
    auto* now = rig.ui();
    return now && now->statusText->text == unreachable;
  })) << (rig.ui() ? rig.Status() : std::string("no login screen"));
  EXPECT_FALSE(net::NetworkClient::For(rig.w()).active());
  // The loading screen fades away over the status.
  EXPECT_TRUE(rig.StepUntil([&] {
    auto* loading = rig.Find("LoadingScreen");
    return !loading || !loading->activeSelf();
  }));
  EXPECT_EQ(rig.Status(), unreachable) << "the status stays";
}

TEST_F(LoginScreenTest, EnterInAnotherFormsFieldDoesNotLogIn) {
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  auto* ui = rig.ui();
  ui->usernameInput->SetText("Seafarer");
  ui->passwordInput->SetText("topsail9");
  // A field of the registration form on the same screen.
  engine::GameObject* other;
  {
    engine::World::Scope scope(rig.w());
    // Created as a child of the login screen's own object, so merely belonging to that screen is
    // not enough for a field to submit the login.
    other = ui::CreateUiObject(rig.w(), "RegisterEmailInput", &ui->gameObject());
    // The size of 200 by 30 gives the pointer click below something to land on.
    ui::RectTransform::Of(other)->Place({0.1f, 0.5f}, {0, 0}, {200, 30});
    auto* img = other->AddComponent<ui::Image>();
    auto* text = ui::CreateUiObject(rig.w(), "Text", other)->AddComponent<ui::Text>();
    auto* f = other->AddComponent<ui::InputField>();
    f->targetGraphic = img;
    f->textComponent = text;
  }
  // Name and password are already filled in, so the focused field is all that keeps Return from
  // starting a login.
  rig.Click(other);
  rig.Key(Key::Return);
  EXPECT_FALSE(ui->isLoggingIn);
  EXPECT_EQ(rig.Status(), "");
  // In the login's own field Enter logs in.
  rig.Click("PasswordInput");
  rig.Key(Key::Return);
  EXPECT_TRUE(ui->isLoggingIn);
}

TEST_F(LoginScreenTest, ChangingTheLanguageRelabelsAtOnceAndSurvivesARestart) {
  {
    test::ClientRig rig(dir.path(), web.site.BaseUrl());
    EXPECT_EQ(rig.LoginButton()->FindChild("Text")->GetComponent<ui::Text>()->text, "Giriş Yap");
    EXPECT_EQ(rig.Find("LanguageDropdown")->FindChild("Label")->GetComponent<ui::Text>()->text, "Türkçe");
    rig.Click("LanguageDropdown");
    auto* dd = rig.Find("LanguageDropdown")->GetComponent<ui::Dropdown>();
    ASSERT_TRUE(dd->IsExpanded());
    // Items of the opened list are named by index and text, so "Item 1: English" is the entry that
    // makes value() return 1. The list is looked up only after the check that it is expanded.
    auto* english = dd->listObject()->FindInChildren("Item 1: English");
    ASSERT_TRUE(english) << "the opened list names its items";
    rig.Click(english);
    EXPECT_EQ(dd->value(), 1);
    // No restart comes between the click and these checks: labels that are already on the screen
    // must change their text in place.
    EXPECT_EQ(rig.LoginButton()->FindChild("Text")->GetComponent<ui::Text>()->text, "Log In");
    EXPECT_EQ(rig.TextOf("UserLabel")->text, "User Name");
    EXPECT_EQ(rig.ui()->showPasswordLabel->text, "Show");
    EXPECT_EQ(rig.Find("RememberMeToggle")->FindChild("LabelTMP")->GetComponent<ui::Text>()->text, "Remember me");
    // The finished screen hides the show-password button; the controller still re-texts it.
    {
      engine::World::Scope scope(rig.w());
      // One call switches both the label and the field: the label goes from "Show" to "Hide" in
      // the newly chosen language, and the field goes from masked to plain text.
      rig.ui()->TogglePasswordVisibility();
    }
    EXPECT_EQ(rig.ui()->showPasswordLabel->text, "Hide");
    EXPECT_EQ(rig.ui()->passwordInput->contentType, ui::ContentType::Standard);
  }
  // The first rig ended with its block, so the language can only come from what was saved in the
  // shared folder.
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  EXPECT_EQ(rig.LoginButton()->FindChild("Text")->GetComponent<ui::Text>()->text, "Log In");
  EXPECT_EQ(rig.Find("LanguageDropdown")->GetComponent<ui::Dropdown>()->value(), 1);
}

TEST_F(LoginScreenTest, LinksOpenTheWebsitesPagesAndBlankOnesNothing) {
  test::ClientRig rig(dir.path(), web.site.BaseUrl() + "/");
  std::vector<std::string> opened;
  // The handler records each address in the order of the clicks, so the test can compare the whole
  // sequence at the end.
  SystemBrowser::SetHandler(rig.w(), [&](const std::string& u) { opened.push_back(u); });
  rig.Click("ForgotPasswordButton");
  rig.Click("WebsiteButton");
  rig.Click("DiscordButton");  // no address: nothing
  rig.Click("TermsLink");  // the registration banner's, with the trailing "/" dropped
  EXPECT_FALSE(rig.ui()->registerButton->gameObject().activeInHierarchy()) << "the banner replaces the register page link";
  const std::string root = web.site.BaseUrl();
  // Four clicks give three addresses, as the Discord button adds none. The rig was given its base
  // address with a trailing "/", yet the root appears without it and "/terms" follows a single
  // slash.
  EXPECT_EQ(opened, (std::vector<std::string>{root + "/forgot-password", root, root + "/terms"}));
}

}  // namespace
}  // namespace tdw
