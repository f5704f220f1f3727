// The login screen's finished look: the layout rules, the built screen and its fallbacks
// when pictures are missing, the registration form's checks and replies, and the top-ten
// list with its refresh timings, driven through pointer and key events on a 1920 x 1080
// client world. Pictures for a person to look at go to the build tree's "login-look".
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <thread>

#include "game/panels/login/LoginRig.h"
#include "game/panels/login/LoginScreenSkin.h"
#include "game/panels/login/LoginSprites.h"
#include "game/shell/SystemBrowser.h"
#include "render/Graphics.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RawImage.h"
#include "ui/Toggle.h"
#include "web/HttpClient.h"

namespace tdw {
namespace {

using Skin = LoginScreenSkin;
using render::Key;

std::filesystem::path LookDir() {
  auto d = std::filesystem::current_path() / "login-look";
  std::filesystem::create_directories(d);
  return d;
}

// The world steps twice with the renderer open before the frame is drawn. No pixels are compared:
// the test fails here only if the renderer cannot open or the picture cannot be saved.
void RenderLook(test::ClientRig& rig, int w, int h, const std::string& file) {
  engine::World::Scope scope(rig.w());
  auto* g = render::Graphics::Open(rig.w(), render::GraphicsOptions{.width = w, .height = h, .headless = true});
  ASSERT_TRUE(g);
  rig.w().Step(1.0 / 60);
  rig.w().Step(1.0 / 60);
  g->RenderFrame();
  EXPECT_TRUE(g->SaveScreenshot(LookDir() / file));
  std::printf("picture: %s\n", (LookDir() / file).string().c_str());
}

Skin* SkinOf(test::ClientRig& rig) { return rig.w().FindObjectOfType<Skin>(true); }

// Null passes through, so a failed lookup can be handed in directly; the caller still has to check
// before using the result.
ui::RectTransform* RectOf(engine::GameObject* g) { return g ? ui::RectTransform::Of(g) : nullptr; }

// A game data folder like the shipped one with the login pictures chosen by the test.
struct DataWithout {
  // Everything in the source data folder except "Login" is linked, not copied, so writing through
  // this folder would reach the source tree. "Login" is a real folder holding just the named
  // pictures: {"left_art", "background"} leaves two files in it. A name with no matching picture
  // makes copy_file throw.
  explicit DataWithout(std::initializer_list<const char*> keepLoginPictures) {
    const auto src = engine::SourceDataDir();
    for (const auto& e : std::filesystem::directory_iterator(src))
      if (e.path().filename() != "Login") std::filesystem::create_directory_symlink(e.path(), dir / e.path().filename().string());
    std::filesystem::create_directories(dir / "Login");
    for (const char* k : keepLoginPictures)
      std::filesystem::copy_file(src / "Login" / (std::string(k) + ".png"), dir / "Login" / (std::string(k) + ".png"));
  }
  // The tests declare this object before their rig, so the folder outlives the world that reads
  // from it.
  test::TempDir dir;
};

// --- rules ---

TEST(LoginScreenLayout, ArtFitSocialRowAndTermsAddress) {
  struct Fit {
    engine::Vec2 size, tex, focus;
    float zoom;
    render::Rect want;
  };
  // The picture is scaled to cover the panel, and the result is the visible part as fractions of
  // the picture. A 700 x 500 panel over a 1000 x 500 picture shows 0.7 of the width, and focus 0.5
  // starts it at 0.5 - 0.35 = 0.15. Focus 1 would start at 0.65 and run past the edge, so it is
  // held at 1 - 0.7 = 0.3. Zoom 2 halves both visible sizes to 0.35 and 0.5.
  for (const Fit& f : std::vector<Fit>{
           {{700, 500}, {1000, 500}, {0.5f, 0.5f}, 1, {0.15f, 0, 0.7f, 1}},
           {{700, 500}, {1000, 500}, {0, 0.5f}, 1, {0, 0, 0.7f, 1}},
           {{700, 500}, {1000, 500}, {1, 0.5f}, 1, {0.3f, 0, 0.7f, 1}},           // held inside on the right
           {{1000, 250}, {1000, 500}, {0.5f, 0.5f}, 1, {0, 0.25f, 1, 0.5f}},      // a wide panel crops top and bottom
           {{700, 500}, {1000, 500}, {0.5f, 0.5f}, 2, {0.325f, 0.25f, 0.35f, 0.5f}},  // zoom enlarges
       }) {
    const auto uv = Skin::ArtUv(f.size, f.tex, f.focus, f.zoom);
    EXPECT_NEAR(uv.x, f.want.x, 1e-5);
    EXPECT_NEAR(uv.y, f.want.y, 1e-5);
    EXPECT_NEAR(uv.width, f.want.width, 1e-5);
    EXPECT_NEAR(uv.height, f.want.height, 1e-5);
  }
  // The widths follow 60 + 68 * (n - 1): a button is 60 wide with a gap of 8 to the next.
  // Positions are centres measured from the middle of the row, 68 * (i - (n - 1) / 2), so the
  // first of three sits at -68 and the second at 0.
  EXPECT_EQ(Skin::SocialRowWidth(3), 196);
  EXPECT_EQ(Skin::SocialRowWidth(4), 264);
  EXPECT_EQ(Skin::SocialRowWidth(1), 60);
  EXPECT_EQ(Skin::SocialButtonX(0, 3), -68);
  EXPECT_EQ(Skin::SocialButtonX(1, 3), 0);
  EXPECT_EQ(Skin::SocialButtonX(2, 3), 68);
  // No slash, one slash or two at the end of the site address must lead to the same terms address.
  EXPECT_EQ(Skin::TermsUrlFor("https://sea.example/"), "https://sea.example/terms");
  EXPECT_EQ(Skin::TermsUrlFor("https://sea.example//"), "https://sea.example/terms");
  EXPECT_EQ(Skin::TermsUrlFor("https://sea.example"), "https://sea.example/terms");
}

TEST(LoginScreenLayout, RegistrationErrorCodesAndExperienceNumbers) {
  struct Row {
    const char* code;
    const char* text;
  };
  for (const Row& r : std::vector<Row>{
           {"USERNAME_TAKEN", "Bu kullanıcı adı alınmış."},
           {"USERNAME_EXISTS", "Bu kullanıcı adı alınmış."},
           {"EMAIL_TAKEN", "Bu mail adresiyle zaten bir hesap var."},
           {"EMAIL_EXISTS", "Bu mail adresiyle zaten bir hesap var."},
           {"INVALID_EMAIL", "Geçerli bir mail adresi gir."},
           {"TOO_MANY_REQUESTS", "Çok fazla istek. Lütfen biraz bekle."},
           {"username_taken", "Kayıt başarısız: username_taken"},  // exact, case-sensitive
           {"Register failed", "Kayıt başarısız: Register failed"},
       })
    EXPECT_EQ(Skin::RegisterErrorText(r.code), r.text) << r.code;
  // Dots separate groups of three digits whatever the language, and a minus sign stays in front
  // without counting as a digit.
  EXPECT_EQ(Skin::FormatXp(1234567), "1.234.567");
  EXPECT_EQ(Skin::FormatXp(999), "999");
  EXPECT_EQ(Skin::FormatXp(0), "0");
  EXPECT_EQ(Skin::FormatXp(-1000), "-1.000");

  // Empty text, text that is not JSON and JSON without "topExp" give no result at all, which
  // differs from a valid reply with an empty list.
  EXPECT_FALSE(Skin::ParseTopResponse(""));
  EXPECT_FALSE(Skin::ParseTopResponse("not json"));
  EXPECT_FALSE(Skin::ParseTopResponse(R"({"other":[]})"));
  // The first score is 2^53 + 1, which a double cannot hold; reading it through one would give
  // 9007199254740992. The second entry lacks a name and a score, and is kept with an empty name
  // and zero instead of spoiling the whole reply.
  auto r = Skin::ParseTopResponse(R"({"topExp":[{"rank":1,"playerName":"A","score":9007199254740993},{"rank":2}]})");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->topExp.size(), 2u);
  EXPECT_EQ(r->topExp[0].score, 9007199254740993) << "64-bit scores";
  EXPECT_EQ(r->topExp[1].playerName, "");
  EXPECT_EQ(r->topExp[1].score, 0);
}

// --- the built screen ---

class LoginLook : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no test sees another's saved accounts or
  // registrations. Both members outlive the rig, which is a local of the test body.
  test::TempDir dir;
  test::Website web;
};

TEST_F(LoginLook, TheSceneBecomesTheFinishedScreen) {
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  auto* ui = rig.ui();
  auto* skin = SkinOf(rig);
  ASSERT_TRUE(skin);
  // Applying the skin again has to return the existing one; a second build would double the panels
  // and the form.
  EXPECT_EQ(Skin::Apply(ui), skin) << "built once";
  // The scene's own card is switched off, not destroyed, which is why the lookup still finds it.
  EXPECT_FALSE(rig.Find("LoginCard")->activeSelf());
  EXPECT_FALSE(ui->showPasswordButton->gameObject().activeInHierarchy());
  EXPECT_FALSE(ui->youtubeButton->gameObject().activeInHierarchy());
  EXPECT_EQ(skin->termsUrl, web.site.BaseUrl() + "/terms");

  // The login bar at the top right, under the screen root.
  auto* user = RectOf(&ui->usernameInput->gameObject());
  EXPECT_EQ(user->parentRect(), skin->canvas.Get());
  // Anchored to the top right corner, the field sits 580 to the left of it and 46 below, so it
  // keeps its distance from that corner when the canvas changes size.
  EXPECT_EQ(user->anchorMin, (engine::Vec2{1, 1}));
  EXPECT_EQ(user->anchoredPosition, (engine::Vec2{-580, -46}));
  EXPECT_EQ(user->sizeDelta, (engine::Vec2{252, 30}));
  EXPECT_EQ(ui->usernameInput->GetComponent<ui::Image>()->sprite, LoginSprites::Field());
  EXPECT_EQ(ui->clientButton->GetComponent<ui::Image>()->sprite, LoginSprites::GreenButton());
  EXPECT_TRUE(skin->forgotLabel->underline);

  // Both art panels show their pictures, cropped to cover the panel.
  ASSERT_EQ(skin->artSlots.size(), 2u);
  for (const auto& slot : skin->artSlots) {
    // The expected crop is worked out from the panel's size after layout, so moving or resizing
    // the panels does not break this check. The 800 x 600 is the size of the art pictures, and
    // pictures of another shape would need it changed.
    const auto size = slot.img->rectTransform()->size();
    const auto want = Skin::ArtUv(size, {800, 600}, {0.5f, 0.5f}, 1);
    EXPECT_NEAR(slot.img->uvRect.width, want.width, 1e-5);
    EXPECT_NEAR(slot.img->uvRect.x, want.x, 1e-5);
  }
  // The wood repeats one texture pixel per reference pixel.
  EXPECT_NEAR(skin->woodImg->uvRect.width, 1920.0f / 512, 1e-3);
  EXPECT_NEAR(skin->woodImg->uvRect.height, 1080.0f / 1024, 1e-3);

  // Four social buttons: a row 264 wide, buttons 68 apart with their pictures.
  auto* row = RectOf(rig.Find("SocialRow"));
  // With four buttons the middle of the row falls between the second and the third, so the centres
  // are 68 * (i - 1.5): -102, -34, 34 and 102. The loop visits the buttons in their order from
  // left to right.
  EXPECT_EQ(row->sizeDelta, (engine::Vec2{264, 57}));
  std::vector<float> xs;
  for (auto* b : {ui->websiteButton.Get(), ui->discordButton.Get(), ui->facebookButton.Get(), ui->instagramButton.Get()}) {
    xs.push_back(RectOf(&b->gameObject())->anchoredPosition.x);
    EXPECT_TRUE(b->GetComponent<ui::Image>()->sprite) << b->gameObject().name();
    EXPECT_FALSE(b->gameObject().FindChild("Text")->activeSelf());
  }
  EXPECT_EQ(xs, (std::vector<float>{-102, -34, 34, 102}));

  // The remembered-account template and rows made from it carry the row look.
  EXPECT_EQ(ui->savedAccountTemplate->GetComponent<ui::Image>()->sprite, LoginSprites::GreenButton());
  // A fresh row is made from the prefab because styling the template alone would leave rows
  // created later with the old look.
  auto* made = rig.w().Instantiate(SimpleLoginUI::SavedAccountRowPrefab);
  EXPECT_EQ(made->FindChild("DeleteButton")->GetComponent<ui::Image>()->sprite, LoginSprites::DeleteDot());
  EXPECT_FALSE(made->FindChild("Initial")->activeSelf());
  rig.w().Destroy(made);

  // The language list at the top left, its opened list in the screen's colours.
  auto* dd = rig.Find("LanguageDropdown")->GetComponent<ui::Dropdown>();
  EXPECT_EQ(RectOf(&dd->gameObject())->anchoredPosition, (engine::Vec2{10, -38}));
  EXPECT_EQ(dd->listSprite, LoginSprites::ListBg());
  // Just the leading letter is compared, so a new version number does not break the test.
  EXPECT_EQ(rig.Find("VersionBar")->FindChild("Text")->GetComponent<ui::Text>()->text.substr(0, 1), "v");
}

TEST_F(LoginLook, ALongLanguageListScrollsWithTheScreensTrackAndHandle) {
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  auto* dd = rig.Find("LanguageDropdown")->GetComponent<ui::Dropdown>();
  rig.Click(&dd->gameObject());
  ASSERT_TRUE(dd->IsExpanded());
  EXPECT_FALSE(dd->listObject()->FindChild("Scrollbar")) << "eight languages fit";
  // The list is closed before options are added, and the next click opens it with all twelve.
  // Eight fit without a scrollbar, so both sides of the limit are covered.
  dd->Hide();
  dd->AddOptions({"Extra 1", "Extra 2", "Extra 3", "Extra 4"});
  rig.Step();
  rig.Click(&dd->gameObject());
  ASSERT_TRUE(dd->IsExpanded());
  auto* bar = dd->listObject()->FindChild("Scrollbar");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->GetComponent<ui::Image>()->sprite, LoginSprites::Track());
  EXPECT_EQ(bar->FindChild("Sliding Area/Handle")->GetComponent<ui::Image>()->sprite, LoginSprites::Handle());
  EXPECT_EQ(RectOf(bar)->sizeDelta.x, 16);
  // The items stop 18 short of the right edge, 2 more than the bar's width of 16.
  EXPECT_EQ(RectOf(dd->listObject()->FindChild("Viewport"))->offsetMax().x, -18) << "the items leave room for it";
  RenderLook(rig, 1920, 1080, "login-language-list.png");
}

TEST_F(LoginLook, AnotherWindowShapeRefitsTheArtAndTheWood) {
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  auto* skin = SkinOf(rig);
  // Both rectangles are copies, so they keep the old values for the comparisons after the window
  // has changed.
  const auto before = skin->artSlots[0].img->uvRect;
  const auto woodBefore = skin->woodImg->uvRect;
  auto& screen = render::Screen::Of(rig.w());
  screen.width = 1280;
  screen.height = 1024;  // taller than wide 16:9: the reference area grows in height
  rig.Step(2);
  const auto& slot = skin->artSlots[0];
  const auto size = slot.img->rectTransform()->size();
  // The slot remembers the panel size its crop was worked out for. Equality with the present size
  // shows that the crop was redone after the resize, and the checks below show that it was redone
  // correctly.
  EXPECT_EQ(slot.last, size);
  const auto want = Skin::ArtUv(size, {800, 600}, {0.5f, 0.5f}, 1);
  EXPECT_NEAR(slot.img->uvRect.width, want.width, 1e-5);
  EXPECT_NEAR(slot.img->uvRect.height, want.height, 1e-5);
  EXPECT_NE(slot.img->uvRect, before);
  const auto woodSize = skin->woodImg->rectTransform()->size();
  EXPECT_NEAR(skin->woodImg->uvRect.height, woodSize.y / 1024, 1e-4);
  EXPECT_NE(skin->woodImg->uvRect, woodBefore);
}

TEST_F(LoginLook, ALanguageChangeReTextsEveryLabelWithoutRebuilding) {
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  auto* skin = SkinOf(rig);
  // The reply has to be in before the language changes. Until then the list area shows its loading
  // text, and the check for "No rankings yet." would fail; a late reply could also disturb the
  // object count taken next.
  ASSERT_TRUE(rig.StepUntil([&] { return Skin::Cache(rig.w()).list.has_value(); })) << "the website's empty list";
  const size_t objects = rig.w().FindObjectsOfType<ui::RectTransform>(true).size();
  EXPECT_EQ(skin->regPass2Lbl->text, "Şifre Tekrar");
  {
    // LocalizationManager::Instance() is given no world, so the scope decides which world's
    // language is changed.
    engine::World::Scope scope(rig.w());
    LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  }
  struct Want {
    engine::Handle<ui::Text> label;
    const char* text;
  };
  for (const Want& w : std::vector<Want>{{skin->loginUserLbl, "User Name"},
                                         {skin->regUserLbl, "User Name"},
                                         {skin->loginPassLbl, "Password"},
                                         {skin->regPassLbl, "Password"},
                                         {skin->rememberLabelTmp, "Remember me"},
                                         {skin->regPass2Lbl, "Repeat password"},
                                         {skin->regMailLbl, "E-mail"},
                                         {skin->termsLabel, "<u>Terms of service</u>"},
                                         {skin->agreeLabel, "I accept the terms"},
                                         {skin->regButtonLabel, "Register"},
                                         {skin->accTitle, "Saved Accounts"},
                                         {skin->topEmpty, "No rankings yet."}})
    EXPECT_EQ(w.label->text, w.text);
  EXPECT_EQ(skin->topTitle->text, "Top 10 Captains  <size=70%><color=#B2ACA0>Experience</color></size>");
  // An equal count shows that the labels were changed in place. References held by the skin and
  // text already typed into the form depend on the objects staying the same.
  EXPECT_EQ(rig.w().FindObjectsOfType<ui::RectTransform>(true).size(), objects) << "nothing rebuilt";
}

TEST(LoginLookFallbacks, MissingPicturesLeaveTheSepiaBackgroundOrTheSceneLook) {
  test::TempDir dir;
  test::Website web;
  {
    // Only the left art: the right panel shows the sepia background around (0.86, 0.62).
    DataWithout data({"left_art", "background"});
    test::ClientRig rig(dir / "a", web.site.BaseUrl(), nullptr, data.dir.path());
    auto* skin = SkinOf(rig);
    ASSERT_EQ(skin->artSlots.size(), 2u);
    auto background = render::PixelSprite::LoadPicture("Login/background");
    engine::World::Scope scope(rig.w());
    const auto& right = skin->artSlots[1];
    auto bg = rig.Find("Background")->GetComponent<ui::RawImage>()->texture;
    // The test asks for the sepia version of the same background again, so this passes only if
    // Sepia gives back an equal texture for an equal source.
    EXPECT_EQ(right.img->texture, LoginSprites::Sepia(bg));
    EXPECT_EQ(right.focus, (engine::Vec2{0.86f, 0.62f}));
    EXPECT_EQ(right.zoom, 2.1f);
    // Zoom 2.1 shows at most 1 / 2.1, about 0.476, of the picture in either direction. The focus
    // lies near the right edge, so the crop may be held at that edge instead of being centred on
    // it.
    const auto want = Skin::ArtUv(right.img->rectTransform()->size(), {960, 540}, {0.86f, 0.62f}, 2.1f);
    EXPECT_NEAR(right.img->uvRect.x, want.x, 1e-5);
    EXPECT_NEAR(right.img->uvRect.height, want.height, 1e-5);
    EXPECT_NE(skin->artSlots[0].img->texture, right.img->texture) << "the left panel keeps its own art";
    RenderLook(rig, 1920, 1080, "login-sepia-right.png");
  }
  {
    // Neither art nor background: the panels keep their shades and frames; social buttons
    // and the logo keep the scene's look.
    DataWithout data({});
    test::ClientRig rig(dir / "b", web.site.BaseUrl(), nullptr, data.dir.path());
    auto* skin = SkinOf(rig);
    // A panel gets an art slot only when there is a picture to put in it, so with none the list is
    // empty and the panel has no "Art" child, while its frame is still built.
    EXPECT_TRUE(skin->artSlots.empty());
    EXPECT_TRUE(rig.Find("LeftPanel")->FindChild("Frame"));
    EXPECT_FALSE(rig.Find("LeftPanel")->FindChild("Art"));
    EXPECT_EQ(rig.ui()->discordButton->GetComponent<ui::Image>()->sprite, nullptr);
    EXPECT_EQ(rig.Find("Logo")->GetComponent<ui::Image>()->sprite, nullptr);
    RenderLook(rig, 1280, 720, "login-no-pictures.png");
  }
}

// A screen whose scene holds only three social buttons and nothing else the skin looks for.
TEST(LoginLookFallbacks, ABareSceneWithThreeSocialButtons) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  o.noGraphics = true;
  engine::World w(o);
  engine::World::Scope scope(w);
  auto* canvas = ui::CreateCanvas(w, "Canvas");
  auto* root = ui::CreateUiObject(w, "Screen", &canvas->gameObject());
  // The root stays inactive until the button references are set, so the login component starts
  // with them in place. Started earlier, the row could be laid out for fewer buttons.
  root->SetActive(false);
  auto* login = root->AddComponent<SimpleLoginUI>();
  auto* row = ui::CreateUiObject(w, "SocialRow", root);
  auto button = [&](const char* name) {
    auto* b = ui::CreateUiObject(w, name, row);
    b->AddComponent<ui::Image>();
    return b->AddComponent<ui::Button>();
  };
  login->websiteButton = button("Web");
  login->discordButton = button("Chat");
  login->instagramButton = button("Pictures");
  root->SetActive(true);
  w.Step(1.0 / 60);
  // Nothing in this test adds a skin, so finding one shows that starting the login component is
  // enough to build it.
  auto* skin = w.FindObjectOfType<Skin>();
  ASSERT_TRUE(skin);
  // facebookButton is left unset. The row shrinks from 264 to 196 and the three remaining buttons
  // close up, leaving no gap where the missing one would stand.
  EXPECT_EQ(RectOf(row)->sizeDelta, (engine::Vec2{196, 57}));
  EXPECT_EQ(RectOf(&login->websiteButton->gameObject())->anchoredPosition.x, -68);
  EXPECT_EQ(RectOf(&login->discordButton->gameObject())->anchoredPosition.x, 0);
  EXPECT_EQ(RectOf(&login->instagramButton->gameObject())->anchoredPosition.x, 68);
  EXPECT_TRUE(skin->regUser) << "the form is built on any screen";
  // One more frame runs the skin's regular update without the background, wood and panels that a
  // full scene provides.
  w.Step(1.0 / 60);
}

// --- registration ---

void FillForm(Skin* s, std::string_view user, std::string_view pass, std::string_view pass2, std::string_view mail,
              bool agree) {
  // Text is set directly instead of typed, so blanks at either end arrive exactly as a case gives
  // them, and no Enter or focus handling takes part.
  s->regUser->SetText(user);
  s->regPass->SetText(pass);
  s->regPass2->SetText(pass2);
  s->regMail->SetText(mail);
  s->agreeToggle->SetIsOn(agree);
}

TEST_F(LoginLook, RegistrationChecksItsFieldsInOrderAndShowsOnlyTheFirstFailure) {
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  auto* skin = SkinOf(rig);
  struct Case {
    const char *user, *pass, *pass2, *mail;
    bool agree;
    const char* status;  // "" when the checks pass
  };
  // The messages are listed in the order of the checks: name length, password length, matching
  // passwords, mail address, terms. A new check needs its place in this order as well as its
  // message.
  const char* kUser = "Kullanıcı adı en az 3 karakter olmalı.";
  const char* kPass = "Şifre en az 6 karakter olmalı.";
  const char* kMatch = "Şifreler eşleşmiyor.";
  const char* kMail = "Geçerli bir mail adresi gir.";
  const char* kTerms = "Kayıt olmak için sözleşmeyi onaylamalısın.";
  // Each failing row but one breaks a single rule, so its message can come from that check alone.
  // The row with "ab", "x", "y" and "bad" breaks all five and must still report the name. Names
  // and mail addresses are trimmed before they are measured, passwords are not: "  ab  " counts as
  // two characters, while six blanks pass as a password.
  for (const Case& c : std::vector<Case>{
           {"  ab  ", "secret1", "secret1", "a@b.cd", true, kUser},     // trimmed to two letters
           {"abc", "secret1", "secret1", "a@b.cd", true, ""},           // three pass
           {"ab", "x", "y", "bad", false, kUser},                       // only the first failure
           {"abc", "12345", "12345", "a@b.cd", true, kPass},
           {"abc", "      ", "      ", "a@b.cd", true, ""},              // six blanks are a password
           {"abc", "secret1", "secret2", "a@b.cd", true, kMatch},
           {"abc", "secret1", "secret1", "a@b.", true, kMail},            // 4 characters with both
           {"abc", "secret1", "secret1", " a@b. ", true, kMail},          // trimmed to 4
           {"abc", "secret1", "secret1", "a@b.c", true, ""},              // 5 pass
           {"abc", "secret1", "secret1", "ab.cdef", true, kMail},         // no "@"
           {"abc", "secret1", "secret1", "a@bcdef", true, kMail},         // no "."
           {"abc", "secret1", "secret1", "a@b.cd", false, kTerms},
       }) {
    SCOPED_TRACE(std::string(c.user) + " / " + c.mail);
    FillForm(skin, c.user, c.pass, c.pass2, c.mail, c.agree);
    // Clearing the text keeps a message left by the previous case from satisfying this one.
    skin->regStatus->text.clear();
    skin->OnRegisterClicked();
    if (*c.status) {
      EXPECT_EQ(skin->regStatus->text, c.status);
      EXPECT_EQ(skin->regStatus->color, Skin::ErrorColor);
      EXPECT_FALSE(skin->registering);
    } else {
      EXPECT_EQ(skin->regStatus->text, "Kayıt yapılıyor...");
      EXPECT_EQ(skin->regStatus->color, Skin::OkColor);
      // While a request is out, the flag is set and the button is disabled, which keeps a second
      // click from sending the form twice.
      EXPECT_TRUE(skin->registering);
      EXPECT_FALSE(skin->regButton->interactable);
      // The wait is for the end of the request and not for its success, since the cases reuse the
      // same name and the website may refuse it. The next case needs the flag cleared and the
      // button enabled again.
      ASSERT_TRUE(rig.StepUntil([&] { return !skin->registering; }));
      EXPECT_TRUE(skin->regButton->interactable);
    }
  }

  // Without a web account client nothing can be sent.
  {
    engine::World::Scope scope(rig.w());
    // The screen's reference is cleared and the object itself destroyed at once, so neither the
    // stored handle nor a new search can supply a client. The form is then valid, and the message
    // can come only from the missing client.
    rig.ui()->apiClient = {};
    rig.w().DestroyImmediate(rig.Find("ApiClient"));
  }
  FillForm(skin, "abcd", "secret1", "secret1", "a@b.cd", true);
  skin->OnRegisterClicked();
  EXPECT_EQ(skin->regStatus->text, "Sunucuya ulaşılamıyor.");
  EXPECT_FALSE(skin->registering);
}

TEST_F(LoginLook, EnterInEachRegistrationFieldMovesOnAndNeverLogsIn) {
  test::ClientRig rig(dir.path(), web.site.BaseUrl());
  auto* ui = rig.ui();
  auto* skin = SkinOf(rig);
  // The login bar holds a valid account on purpose. If Enter in the form also reached the login
  // bar, a login would start and isLoggingIn would show it; with empty fields the mistake could
  // pass unnoticed.
  ui->usernameInput->SetText("Seafarer");
  ui->passwordInput->SetText("topsail9");
  struct Step {
    ui::InputField* field;
    ui::InputField* next;  // where the focus goes
  };
  for (const Step& s : std::vector<Step>{{skin->regUser.Get(), skin->regPass.Get()},
                                         {skin->regPass.Get(), skin->regPass2.Get()},
                                         {skin->regPass2.Get(), skin->regMail.Get()},
                                         {skin->regMail.Get(), skin->regMail.Get()}}) {
    SCOPED_TRACE(s.field->gameObject().name());
    rig.Click(&s.field->gameObject());
    EXPECT_TRUE(s.field->isFocused());
    rig.Key(Key::Return);
    EXPECT_FALSE(ui->isLoggingIn) << "Enter in the form never logs in with the login bar's fields";
    EXPECT_EQ(rig.Status(), "");
    // The mail field is the last one, so its row names itself as the next. For it the test asks
    // only that it stays selected, not that it is still being edited after Enter.
    if (s.next != s.field) {
      EXPECT_TRUE(s.next->isFocused());
    }
    EXPECT_EQ(ui::EventSystem::Of(rig.w()).currentSelectedGameObject(), &s.next->gameObject());
  }
  // The login bar's own field still logs in on Enter.
  rig.Click(&ui->passwordInput->gameObject());
  // This is the counterpart to the loop: with the same two values, Enter in the right field does
  // start a login, so the fields were fit to log in all along.
  rig.Key(Key::Return);
  EXPECT_TRUE(ui->isLoggingIn);
}

TEST_F(LoginLook, TheTermsLinkOpensTheTermsPage) {
  // The extra slash makes the address end the way a user might configure it. The page opened must
  // still have a single slash before "terms".
  test::ClientRig rig(dir.path(), web.site.BaseUrl() + "/");
  std::vector<std::string> opened;
  // The handler records addresses in place of starting a browser. Comparing the whole vector also
  // proves that one click opens exactly one page.
  SystemBrowser::SetHandler(rig.w(), [&](const std::string& u) { opened.push_back(u); });
  rig.Click("TermsLink");
  EXPECT_EQ(opened, (std::vector<std::string>{web.site.BaseUrl() + "/terms"}));
}

// --- top ten ---

// A leaderboard on loopback with a reply the test sets and a count of requests.
class Leaderboard {
 public:
  Leaderboard() {
    // The handler runs on a server thread while the test changes the reply from its own, so the
    // mutex guards status and body together. The count rises before the answer is sent, so a
    // reached count does not yet mean that the client has its reply.
    server.Get("/api/leaderboard", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mu);
      ++requests;
      res.status = status;
      res.set_content(body, "application/json");
    });
    // Binding comes before the thread starts, so the port is known when the constructor returns
    // and Url() can be used. The wait that follows keeps the destructor's stop() from coming
    // before the server is running.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Leaderboard() {
    // stop() makes listen_after_bind() return, which lets the thread end. Destroying a thread that
    // has not been joined would terminate the program.
    server.stop();
    thread.join();
  }
  // A reply stays in force until the next call. The one for a client's first request has to be set
  // before the rig is built, because the screen asks as soon as it starts.
  void Reply(int s, std::string b) {
    std::lock_guard lock(mu);
    status = s;
    body = std::move(b);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mu;
  int status = 200;
  std::string body = R"({"topExp":[]})";
  std::atomic<int> requests{0};
};

// Ranks follow the order of the list and not the scores, so an unsorted list carries ranks that
// disagree with its scores, and a test can tell which of the two the screen goes by.
std::string Entries(const std::vector<std::pair<std::string, int64_t>>& list) {
  nlohmann::json arr = nlohmann::json::array();
  int rank = 1;
  for (const auto& [name, score] : list) arr.push_back({{"rank", rank++}, {"playerName", name}, {"score", score}});
  return nlohmann::json{{"topExp", arr}}.dump();
}

bool Idle(test::ClientRig& rig) { return rig.w().Service<web::HttpService>().InFlight() == 0; }

// Steps without moving the clock until the requests counted reach n and none is in flight.
bool SettleAt(test::ClientRig& rig, Leaderboard& site, int n) {
  engine::World::Scope scope(rig.w());
  // A frame length of 0.0 lets the transfer proceed while timers in the world stand still; the 60
  // seconds are a limit on the wait. More requests than n also satisfy this, so tests that need an
  // exact number compare the count themselves.
  const bool ok = test::StepUntil({&rig.w()}, [&] { return site.requests.load() >= n && Idle(rig); },
                                  std::chrono::seconds(60), 0.0);
  rig.w().Step(0.0);  // the answer reaches the waiting routine
  rig.w().Step(0.0);
  return ok;
}

// Moves the client's clock a second per frame; a request started on the way is answered
// before the clock moves on, so each one happens at the second it was due.
void AdvanceRealTime(test::ClientRig& rig, int seconds) {
  engine::World::Scope scope(rig.w());
  for (int t = 0; t < seconds; ++t) {
    rig.w().Step(1.0);
    if (Idle(rig)) continue;
    // Holding the clock here matters because a reply takes real time. If frames of one second went
    // on meanwhile, the answer would land several simulated seconds late and push back the next
    // refresh, which is timed from it.
    test::StepUntil({&rig.w()}, [&] { return Idle(rig); }, std::chrono::seconds(60), 0.0);
    rig.w().Step(0.0);
    rig.w().Step(0.0);
  }
}

TEST(LoginTopTen, TwelveEntriesShowTheTenHighestWithTheirMedalsAndNamesAsTyped) {
  test::TempDir dir;
  Leaderboard site;
  // Of these fifteen entries, twelve count: "Ghost" with 0, "Sunk" with a negative score and the
  // one without a name are dropped, though its 900 would have placed it third. The twelve are then
  // sorted by score, and "Eleventh" with 6 and "Lowest" with 5 fall off the end.
  site.Reply(200, Entries({{"Lowest", 5}, {"Ghost", 0}, {"Sunk", -40}, {"", 900}, {"Tenth", 10}, {"<b>Bold</b>", 1200},
                           {"Eighth", 30}, {"First", 5000}, {"Ninth", 20}, {"Seventh", 40}, {"Sixth", 50},
                           {"Fifth", 60}, {"Fourth", 70}, {"Third", 80}, {"Eleventh", 6}}));
  test::ClientRig rig(dir.path(), site.Url());
  auto* skin = SkinOf(rig);
  ASSERT_TRUE(SettleAt(rig, site, 1));
  rig.Step();
  const std::vector<std::string> names = {"First", "<b>Bold</b>", "Third", "Fourth", "Fifth",
                                          "Sixth", "Seventh",     "Eighth", "Ninth", "Tenth"};
  ASSERT_EQ(skin->topRows.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const auto& r = skin->topRows[i];
    EXPECT_TRUE(r.row->activeSelf());
    EXPECT_EQ(r.num->text, std::to_string(i + 1));
    EXPECT_EQ(r.name->text, names[i]);
    // The first three places have their own colours and the larger size 18; the fourth onwards
    // share the muted colour at 15.
    const render::Color want = i == 0 ? Skin::GoldNum : i == 1 ? Skin::Silver : i == 2 ? Skin::Bronze : Skin::TextMuted;
    EXPECT_EQ(r.num->color, want);
    EXPECT_EQ(r.num->fontSize, i < 3 ? 18.0f : 15.0f);
  }
  EXPECT_EQ(skin->topRows[0].score->text, "5.000");
  EXPECT_FALSE(skin->topRows[1].name->richText);
  EXPECT_EQ(skin->topRows[1].name->renderedText(), "<b>Bold</b>") << "markup in a name is shown as it stands";
  EXPECT_FALSE(skin->topEmpty->gameObject().activeSelf());
  RenderLook(rig, 1920, 1080, "login-top-ten.png");

  // An empty list.
  site.Reply(200, R"({"topExp":[]})");
  // Starting the fetch by hand avoids moving the clock ten minutes to the next refresh. It is the
  // second request the site sees, hence the count in the next line.
  skin->StartRoutine(skin->FetchTopPlayers());
  ASSERT_TRUE(SettleAt(rig, site, 2));
  rig.Step();
  // The ten rows remain in the list and are merely hidden, so a later reply can fill them again.
  for (const auto& r : skin->topRows) EXPECT_FALSE(r.row->activeSelf());
  EXPECT_TRUE(skin->topEmpty->gameObject().activeSelf());
  EXPECT_EQ(skin->topEmpty->text, "Henüz sıralama yok.");
}

TEST(LoginTopTen, RefreshesEveryTenMinutesAndRetriesSoonerWhileTheWebsiteIsDown) {
  test::TempDir dir;
  Leaderboard site;
  site.Reply(503, "");
  test::ClientRig rig(dir.path(), site.Url());
  auto* skin = SkinOf(rig);
  // Down with nothing cached: the loading text, and another try a minute later.
  ASSERT_TRUE(SettleAt(rig, site, 1));
  EXPECT_EQ(skin->topEmpty->text, "Sıralama yükleniyor...");
  // At 55 s the retry is not yet due, and 7 more bring the clock to 62, past the minute. Checking
  // on both sides leaves room for the few short frames run at the start.
  AdvanceRealTime(rig, 55);
  EXPECT_EQ(site.requests.load(), 1);
  AdvanceRealTime(rig, 7);
  ASSERT_TRUE(SettleAt(rig, site, 2));

  // Up again: the next try fills the cache; the one after waits 600 s.
  site.Reply(200, Entries({{"Anne", 300}}));
  AdvanceRealTime(rig, 61);
  ASSERT_TRUE(SettleAt(rig, site, 3));
  rig.Step();
  ASSERT_TRUE(skin->topRows[0].row->activeSelf());
  // The third request came about 120 s after the start, and the clock stood near 123. Another 590
  // s make about 593 since that success, still short of 600.
  AdvanceRealTime(rig, 590);
  EXPECT_EQ(site.requests.load(), 3);

  // Down once more with an outdated cache: asked at 600 s, then every 5 s.
  site.Reply(500, "");
  // These 8 s carry the clock to about 601 s after the last success, so the refresh falls due and
  // meets the error. At 3 s more the 5 s retry has not come yet; the next 3 s pass it, and the 5 s
  // after that bring one further try.
  AdvanceRealTime(rig, 8);
  ASSERT_TRUE(SettleAt(rig, site, 4));
  AdvanceRealTime(rig, 3);
  EXPECT_EQ(site.requests.load(), 4);
  AdvanceRealTime(rig, 3);
  ASSERT_TRUE(SettleAt(rig, site, 5));
  AdvanceRealTime(rig, 5);
  ASSERT_TRUE(SettleAt(rig, site, 6));
  EXPECT_EQ(skin->topRows[0].name->text, "Anne") << "a failed refresh keeps the list";
}

TEST(LoginTopTen, ReturningToTheLoginScreenWithinTenMinutesAsksNothing) {
  test::TempDir dir;
  Leaderboard site;
  site.Reply(200, Entries({{"Anne", 300}, {"Bert", 200}}));
  test::ClientRig rig(dir.path(), site.Url());
  ASSERT_TRUE(SettleAt(rig, site, 1));
  rig.Step();
  AdvanceRealTime(rig, 300);
  {
    engine::World::Scope scope(rig.w());
    rig.w().LoadSceneImmediate(kLoginSceneName);
  }
  rig.Step(3);
  // Loading the scene again builds a new screen, so the skin has to be looked up anew; one fetched
  // earlier would belong to the old scene.
  auto* skin = SkinOf(rig);
  ASSERT_TRUE(skin);
  EXPECT_TRUE(skin->topRows[1].row->activeSelf()) << "the cached list at once";
  EXPECT_EQ(skin->topRows[1].name->text, "Bert");
  // The ten minutes count from the reply and not from the return to the screen: 300 + 290 = 590 s
  // asks nothing, and 20 more reach 610. A timer restarted by the scene load would not ask until
  // about 900 s.
  AdvanceRealTime(rig, 290);
  EXPECT_EQ(site.requests.load(), 1);
  AdvanceRealTime(rig, 20);
  EXPECT_TRUE(SettleAt(rig, site, 2)) << "600 s after the last success";
}

}  // namespace
}  // namespace tdw
