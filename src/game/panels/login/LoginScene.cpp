/*
 * Builds the plain login screen in code, along with the camera and HUD canvas that the game scene
 * starts from. Small helpers make rects, labels, buttons and fields, and BuildLoginScene puts them
 * together under an inactive root, storing each control in SimpleLoginUI as it goes and activating
 * the root at the end. Object names matter here: LoginScreenSkin later finds parts such as
 * "LoginCard", "SavedAccountsCard" and "SocialRow" by name. One function makes the saved-account
 * row both for the template in the list and for the registered prefab, so the two keep the same
 * children.
 */
#include "game/panels/login/LoginScene.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/TidewatchApiClient.h"
#include "game/panels/login/LoginScreenSkin.h"
#include "game/panels/login/LoginScreenshotCarousel.h"
#include "game/panels/login/LoginSprites.h"
#include "game/panels/login/SceneLoader.h"
#include "game/panels/login/SimpleLoginUI.h"
#include "render/PixelSprite.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/SceneAudio.h"
#include "render/Camera.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;

// The optional fourth byte is the alpha: kCard at 235 of 255 is about 92% opaque, so the
// background shows faintly through the card.
const Color kSea = Color::FromBytes(25, 62, 96);
const Color kCard = Color::FromBytes(20, 30, 40, 235);
const Color kField = Color::FromBytes(245, 242, 235);
const Color kInk = Color::FromBytes(30, 30, 30);
const Color kLight = Color::FromBytes(240, 236, 226);
const Color kButton = Color::FromBytes(70, 140, 70);

// Makes an object placed by an offset from an anchor point of its parent, with y pointing up. The
// anchor {0.5, 1} with position {0, -40}, as the title uses it, means 40 below the middle of the
// parent's top edge.
GameObject* Rect(engine::World& w, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  auto* go = ui::CreateUiObject(w, name, parent);
  ui::RectTransform::Of(go)->Place(anchor, pos, size);
  return go;
}

// A text that fills its parent, unlike KeyedLabel, which has its own position and size. It is not
// a raycast target, so a click on the words reaches the button or field behind them.
ui::Text* Label(engine::World& w, const char* name, GameObject* parent, float size, Color color,
                ui::TextAnchor align = ui::TextAnchor::MiddleLeft) {
  auto* go = ui::CreateUiObject(w, name, parent);
  ui::RectTransform::Of(go)->Stretch();
  auto* t = go->AddComponent<ui::Text>();
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

// A label positioned in its parent, taking its text from a key.
ui::Text* KeyedLabel(engine::World& w, const char* name, GameObject* parent, Vec2 pos, Vec2 size, const char* key,
                     const char* turkish, float fontSize = 16) {
  auto* go = Rect(w, name, parent, {0.5f, 0.5f}, pos, size);
  auto* t = go->AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->color = kLight;
  t->alignment = ui::TextAnchor::MiddleLeft;
  t->raycastTarget = false;
  // The Turkish words are used twice: as the text the label starts with, and as the fallback that
  // LocalizedText holds for the key.
  t->text = turkish;
  auto* lt = go->AddComponent<LocalizedText>();
  lt->key = key;
  lt->turkishFallback = turkish;
  return t;
}

// A coloured box with a centred label. A null `key` leaves out LocalizedText, so the label keeps
// the given words in each language, as "Discord" and "Host (test)" do.
ui::Button* TextButton(engine::World& w, const char* name, GameObject* parent, Vec2 pos, Vec2 size, Color bg,
                       const char* key, const char* turkish, float fontSize = 16) {
  auto* go = Rect(w, name, parent, {0.5f, 0.5f}, pos, size);
  auto* img = go->AddComponent<ui::Image>();
  img->color = bg;
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = img;
  auto* t = Label(w, "Text", go, fontSize, kLight, ui::TextAnchor::MiddleCenter);
  t->text = turkish;
  if (key) {
    auto* lt = t->gameObject().AddComponent<LocalizedText>();
    lt->key = key;
    lt->turkishFallback = turkish;
  }
  return b;
}

// Makes an input box with a "Text Area" child that holds both the typed text and the placeholder.
// Keep that nesting: LoginScreenSkin::StyleField takes the parent of the text as the viewport to
// inset. A password field differs in its content type and its limit, 128 characters instead of 64.
ui::InputField* Field(engine::World& w, const char* name, GameObject* parent, Vec2 pos, bool password) {
  auto* go = Rect(w, name, parent, {0.5f, 0.5f}, pos, {360, 36});
  auto* img = go->AddComponent<ui::Image>();
  img->color = kField;
  auto* area = ui::CreateUiObject(w, "Text Area", go);
  // Insets of 10 at the sides and 2 above and below leave 340 x 32 of the 360 x 36 box.
  ui::RectTransform::Of(area)->Stretch(10, 2, 10, 2);
  auto* text = Label(w, "Text", area, 18, kInk);
  text->enableWordWrapping = false;
  // Typed characters have to appear as they are: with markup on, a name containing "<b>" would
  // change the look of the text instead of showing those three characters.
  text->richText = false;
  auto* ph = Label(w, "Placeholder", area, 18, kInk.WithAlpha(0.35f));
  ph->enableWordWrapping = false;
  auto* f = go->AddComponent<ui::InputField>();
  f->targetGraphic = img;
  f->textComponent = text;
  f->placeholder = ph;
  f->characterLimit = password ? 128 : 64;
  if (password) f->contentType = ui::ContentType::Password;
  return f;
}

// A remembered-account row: the template under the list and each row made from it.
GameObject* BuildSavedAccountRow(engine::World& w) {
  // Made without a parent. BuildLoginScene hangs the template under the list, while the prefab
  // function returns its row for the caller to place.
  auto* row = ui::CreateUiObject(w, "SavedAccountTemplate", nullptr);
  ui::RectTransform::Of(row)->sizeDelta = {236, 29};
  // The list's layout group controls the height of its children, so the row states its height
  // here. Preferred and minimum are both 29, which keeps a long list from squeezing the rows.
  auto* le = row->AddComponent<ui::LayoutElement>();
  le->preferredHeightValue = 29;
  le->minHeightValue = 29;
  auto* img = row->AddComponent<ui::Image>();
  img->color = kButton;
  row->AddComponent<ui::Button>()->targetGraphic = img;

  auto* initial = Rect(w, "Initial", row, {0, 0.5f}, {14, 0}, {22, 22});
  initial->AddComponent<ui::Image>()->color = Color::FromBytes(40, 80, 40);
  Label(w, "Letter", initial, 14, kLight, ui::TextAnchor::MiddleCenter);

  // The middle of the row is a button of its own, inset 28 at both ends to leave room for the 22
  // wide initial and the 20 wide delete button.
  auto* login = ui::CreateUiObject(w, "LoginButton", row);
  ui::RectTransform::Of(login)->Stretch(28, 0, 28, 0);
  auto* loginImg = login->AddComponent<ui::Image>();
  // Transparent, yet needed: the button takes its clicks through this graphic, and the green of
  // the row shows through it.
  loginImg->color = Color::Clear();
  login->AddComponent<ui::Button>()->targetGraphic = loginImg;

  // Created after the login button, so the name is drawn over it. Label turns raycasts off, so a
  // click on the name still logs in.
  auto* name = Label(w, "Name", row, 15, kLight, ui::TextAnchor::MiddleCenter);
  ui::RectTransform::Of(&name->gameObject())->Stretch(28, 0, 28, 0);
  name->enableWordWrapping = false;
  name->overflow = ui::TextOverflow::Ellipsis;
  name->richText = false;  // player names are shown as typed, never as markup

  auto* del = Rect(w, "DeleteButton", row, {1, 0.5f}, {-14, 0}, {20, 20});
  auto* delImg = del->AddComponent<ui::Image>();
  delImg->color = Color::FromBytes(150, 50, 40);
  del->AddComponent<ui::Button>()->targetGraphic = delImg;
  Label(w, "Text", del, 14, kLight, ui::TextAnchor::MiddleCenter)->text = "×";
  return row;
}

}  // namespace

// Rows take the screen's finished look when the skin has restyled the template.
void InstallLoginTemplates(engine::World& world) {
  world.RegisterPrefab(SimpleLoginUI::SavedAccountRowPrefab, [](engine::World& w) {
    auto* row = BuildSavedAccountRow(w);
    // Without a skin in the world the row keeps its plain look. StyleAccountRow also leaves the
    // row alone until the skin has styled the accounts card.
    if (auto* skin = w.FindObjectOfType<LoginScreenSkin>(true)) skin->StyleAccountRow(row);
    return row;
  });
}

namespace {

// The screenshot carousel at the lower right, across from the top-ten list.
void BuildCarousel(engine::World& w, GameObject* root) {
  // Pictures that fail to load are left out, so the list holds between zero and four sprites, in
  // the order of their numbers.
  std::vector<std::shared_ptr<render::Sprite>> shots;
  for (int i = 1; i <= 4; ++i)
    if (auto s = render::PixelSprite::LoadPicture("Login/screenshot_" + std::to_string(i))) shots.push_back(std::move(s));
  auto* frame = ui::CreateUiObject(w, "Screenshots", root);
  auto* frt = ui::RectTransform::Of(frame);
  // Anchored to the right edge at 45% of the height, with the pivot in the frame's top right
  // corner. On a 1920 x 1080 canvas that corner lies at x 1820, y 452 (486 - 34) from the bottom
  // left, so the frame covers x 1300 to 1820 and y 126 to 452.
  frt->anchorMin = frt->anchorMax = {1, 0.45f};
  frt->pivot = {1, 1};
  frt->anchoredPosition = {-100, -34};
  frt->sizeDelta = {520, 326};
  auto* frameImg = frame->AddComponent<ui::Image>();
  frameImg->sprite = LoginSprites::Bar();
  frameImg->type = ui::ImageType::Sliced;
  frameImg->raycastTarget = false;
  auto* view = ui::CreateUiObject(w, "Picture", frame);
  // Leaves a rim of 10, so a picture has 500 x 306 to fit into. It keeps its aspect ratio there
  // and isn't stretched to fill the area.
  ui::RectTransform::Of(view)->Stretch(10, 10, 10, 10);
  auto* img = view->AddComponent<ui::Image>();
  img->preserveAspect = true;
  img->raycastTarget = false;
  // An image without a sprite draws as a plain box, which is how the login card gets its surface.
  // With no pictures that box has to be invisible. The test comes before the list is moved into
  // the carousel below.
  if (shots.empty()) img->color = Color::Clear();
  auto arrowButton = [&](const char* name, float x, const char* label) {
    // The sign of `x` chooses the side: 24 anchors the button to the left edge of the frame, 24
    // inwards, and -24 does the same at the right edge.
    auto* go = Rect(w, name, frame, {x > 0 ? 0.0f : 1.0f, 0.5f}, {x, 0}, {34, 56});
    auto* bi = go->AddComponent<ui::Image>();
    bi->sprite = LoginSprites::Plate();
    bi->type = ui::ImageType::Sliced;
    auto* b = go->AddComponent<ui::Button>();
    b->targetGraphic = bi;
    auto* t = Label(w, "Text", go, 30, Color::FromBytes(224, 166, 66), ui::TextAnchor::MiddleCenter);
    t->text = label;
    t->fontStyle = ui::FontStyle::Bold;
    return b;
  };
  auto* carousel = frame->AddComponent<LoginScreenshotCarousel>();
  carousel->screenshots = std::move(shots);
  carousel->displayImage = img;
  carousel->leftButton = arrowButton("PreviousButton", 24, "‹");
  carousel->rightButton = arrowButton("NextButton", -24, "›");
  carousel->autoAdvance = true;
  carousel->autoAdvanceSeconds = 6;
  carousel->fadeDuration = 0.4f;
}

}  // namespace

// Makes the camera and the HUD canvas just where they don't exist yet, so calling it again for the
// same world adds no second one.
void BuildGameSceneBase(engine::World& w) {
  engine::World::Scope scope(w);
  if (!render::Camera::Main(w)) w.CreateObject("Main Camera")->AddComponent<render::Camera>()->backgroundColor = kSea;
  if (!w.Find(kGameHudName)) {
    auto* canvas = ui::CreateCanvas(w, kGameHudName);
    if (auto* scaler = canvas->gameObject().GetComponent<ui::CanvasScaler>()) {
      scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
      scaler->referenceResolution = {1920, 1080};
      scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
    }
  }
}

render::Camera* GameSceneCamera(engine::World& w) { return render::Camera::Main(w); }

engine::GameObject* GameSceneHud(engine::World& w) { return w.Find(kGameHudName); }

// Creates the scene loader, API client and audio first, then the camera, the canvas and the screen
// itself. The order of creation under one parent is also the drawing order, so the background
// comes before the cards that lie on it.
void BuildLoginScene(engine::World& w) {
  engine::World::Scope scope(w);
  EnsureSceneLoader(w);
  w.CreateObject("ApiClient")->AddComponent<TidewatchApiClient>();
  BuildSceneAudio(w);
  if (!render::Camera::Main(w)) {
    auto* cam = w.CreateObject("Main Camera")->AddComponent<render::Camera>();
    cam->backgroundColor = kSea;
  }

  auto* canvas = ui::CreateCanvas(w, "LoginCanvas");
  if (auto* scaler = canvas->gameObject().GetComponent<ui::CanvasScaler>()) {
    // Layout numbers below are in units of a 1920 x 1080 canvas. Expand enlarges the canvas along
    // one axis instead of cutting it: a 1024 x 768 window is scaled by 1024 / 1920 = 0.533, which
    // gives a canvas of 1920 x 1440.
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
  }
  auto* root = ui::CreateUiObject(w, "LoginScreen", &canvas->gameObject());
  ui::RectTransform::Of(root)->Stretch();
  root->SetActive(false);  // the controller wakes with its fields in place
  auto* login = root->AddComponent<SimpleLoginUI>();

  auto* bg = ui::CreateUiObject(w, "Background", root);
  ui::RectTransform::Of(bg)->Stretch();
  auto* bgImg = bg->AddComponent<ui::RawImage>();
  bgImg->raycastTarget = false;
  // Falls back to a flat sea colour when the picture is missing. The skin finds this object by
  // name and reads its texture, from which it makes the side panels if their own pictures are
  // absent.
  if (auto picture = render::PixelSprite::LoadPicture("Login/background")) bgImg->texture = picture->texture();
  else bgImg->color = kSea;

  // The login card.
  auto* card = Rect(w, "LoginCard", root, {0.5f, 0.5f}, {-150, 0}, {520, 560});
  // When the skin is applied, it moves the login fields and buttons out of this card and then
  // hides it. A new widget put in the card disappears with it unless the skin moves that widget
  // too.
  card->AddComponent<ui::Image>()->color = kCard;
  auto* title = Rect(w, "Title", card, {0.5f, 1}, {0, -40}, {480, 50});
  auto* titleText = title->AddComponent<ui::Text>();
  titleText->text = "Tidewatch";
  titleText->fontSize = 34;
  titleText->fontStyle = ui::FontStyle::Bold;
  titleText->color = Color::FromBytes(224, 166, 66);
  titleText->alignment = ui::TextAnchor::MiddleCenter;
  titleText->raycastTarget = false;

  KeyedLabel(w, "UsernameLabel", card, {0, 185}, {360, 24}, "LOGIN_USERNAME", "Kullanıcı Adı");
  login->usernameInput = Field(w, "UsernameInput", card, {0, 155}, false);
  KeyedLabel(w, "PasswordLabel", card, {0, 115}, {360, 24}, "LOGIN_PASSWORD", "Şifre");
  login->passwordInput = Field(w, "PasswordInput", card, {-40, 85}, true);
  // Field makes boxes 360 wide. Cut to 280 and centred at -40, this one runs from -180 to 100, and
  // the 72 wide show button at 140 runs from 104 to 176. The pair thus lines up with the username
  // field, which starts at -180 and ends at 180.
  ui::RectTransform::Of(&login->passwordInput->gameObject())->sizeDelta = {280, 36};
  auto* show = TextButton(w, "ShowPasswordButton", card, {140, 85}, {72, 36}, Color::FromBytes(60, 70, 80), nullptr,
                          "Göster", 14);
  login->showPasswordButton = show;
  // Depends on TextButton naming its label "Text"; the result is used without a null test, so the
  // two names must change together.
  login->showPasswordLabel = show->gameObject().FindChild("Text")->GetComponent<ui::Text>();

  auto* rememberObj = Rect(w, "RememberMeToggle", card, {0.5f, 0.5f}, {0, 40}, {360, 26});
  rememberObj->AddComponent<ui::Image>()->color = Color::Clear();  // the whole line takes the click
  auto* box = Rect(w, "Background", rememberObj, {0, 0.5f}, {11, 0}, {20, 20});
  auto* boxImg = box->AddComponent<ui::Image>();
  boxImg->color = kField;
  auto* check = Rect(w, "Checkmark", box, {0.5f, 0.5f}, {0, 0}, {12, 12});
  auto* checkImg = check->AddComponent<ui::Image>();
  checkImg->color = kButton;
  auto* rememberLabel = Label(w, "Label", rememberObj, 16, kLight);
  ui::RectTransform::Of(&rememberLabel->gameObject())->Stretch(30, 0, 0, 0);
  rememberLabel->text = "Beni hatırla";
  auto* remember = rememberObj->AddComponent<ui::Toggle>();
  // The box is the part that gets the hover and press tints, while the check mark is the graphic
  // that appears when the toggle is on.
  remember->targetGraphic = boxImg;
  remember->graphic = checkImg;
  login->rememberMeToggle = remember;

  login->clientButton = TextButton(w, "LoginButton", card, {0, -10}, {360, 44}, kButton, "LOGIN_BUTTON", "Giriş Yap", 20);
  // The button needs this holder. LoginScreenSkin::BuildLoginBar moves and resizes the parent of
  // the button; if the button sat directly in the card, the skin would take the whole card for the
  // holder and shrink it to 252 x 22.
  auto* forgot = Rect(w, "ForgotPassword", card, {0.5f, 0.5f}, {-90, -60}, {180, 28});
  login->forgotPasswordButton = TextButton(w, "ForgotPasswordButton", forgot, {}, {180, 28}, Color::Clear(),
                                           "LOGIN_FORGOT_PASSWORD", "Şifremi Unuttum", 14);
  login->registerButton =
      TextButton(w, "RegisterButton", card, {90, -60}, {180, 28}, Color::Clear(), "LOGIN_REGISTER", "Kayıt Ol", 14);
  login->hostButton = TextButton(w, "HostButton", card, {0, -100}, {200, 28}, Color::FromBytes(60, 70, 80), nullptr,
                                 "Host (test)", 14);
  auto* status = Rect(w, "StatusText", card, {0.5f, 0}, {0, 70}, {460, 90});
  auto* statusText = status->AddComponent<ui::Text>();
  statusText->fontSize = 16;
  statusText->alignment = ui::TextAnchor::UpperCenter;
  statusText->richText = false;  // website texts are shown as they come
  statusText->raycastTarget = false;
  login->statusText = statusText;

  // The remembered accounts.
  auto* saved = Rect(w, "SavedAccountsCard", root, {0.5f, 0.5f}, {300, 130}, {260, 300});
  auto* border = ui::CreateUiObject(w, "Border", saved);
  // Reaches 2 beyond the 260 x 300 card on each side. Inner is created afterwards and covers the
  // middle, which leaves a gold rim 2 wide.
  ui::RectTransform::Of(border)->Stretch(-2, -2, -2, -2);
  border->AddComponent<ui::Image>()->color = Color::FromBytes(224, 166, 66);
  auto* inner = ui::CreateUiObject(w, "Inner", saved);
  ui::RectTransform::Of(inner)->Stretch();
  inner->AddComponent<ui::Image>()->color = kCard;
  auto* header = Rect(w, "Header", inner, {0.5f, 1}, {0, -16}, {240, 26});
  auto* headerText = header->AddComponent<ui::Text>();
  headerText->fontSize = 17;
  headerText->color = Color::FromBytes(222, 146, 44);
  headerText->alignment = ui::TextAnchor::MiddleCenter;
  headerText->raycastTarget = false;
  headerText->text = "Kayıtlı Hesaplar";
  auto* headerKey = header->AddComponent<LocalizedText>();
  headerKey->key = "LOGIN_SAVED_ACCOUNTS_TITLE";
  headerKey->turkishFallback = "Kayıtlı Hesaplar";
  auto* sep = Rect(w, "Separator", inner, {0.5f, 1}, {0, -32}, {230, 2});
  sep->AddComponent<ui::Image>()->color = Color::FromBytes(224, 166, 66, 160);
  auto* viewport = ui::CreateUiObject(w, "Viewport", inner);
  // The insets leave 236 x 250 of the card; 236 is also the width of a saved-account row.
  ui::RectTransform::Of(viewport)->Stretch(12, 10, 12, 40);
  auto* content = ui::CreateUiObject(w, "Content", viewport);
  ui::RectTransform::Of(content)->Stretch();
  auto* column = content->AddComponent<ui::VerticalLayoutGroup>();
  column->spacing = 7;
  // The column sets the size of its rows but doesn't spread them over spare height. Three rows
  // take 3 * 29 + 2 * 7 = 101 and the rest stays empty.
  column->childControlHeight = true;
  column->childControlWidth = true;
  column->childForceExpandHeight = false;
  login->savedAccountsContent = ui::RectTransform::Of(content);
  // Comes from the same function as the prefab's rows, so the names StyleAccountRow looks up
  // ("LoginButton", "Name", "DeleteButton") exist in the template and in later rows alike.
  auto* templ = BuildSavedAccountRow(w);
  ui::RectTransform::Of(templ)->SetParent(content, false);
  templ->isTemplate = true;
  login->savedAccountTemplate = templ;
  auto* empty = KeyedLabel(w, "EmptyText", inner, {0, 60}, {220, 40}, "LOGIN_SAVED_ACCOUNTS_EMPTY",
                           "Kayıtlı hesap yok.", 14);
  empty->alignment = ui::TextAnchor::MiddleCenter;
  // Stores the whole object, not its text component, so that the controller can switch the line on
  // and off.
  login->savedAccountsEmptyText = &empty->gameObject();

  // Links to the website and the game's social pages.
  auto* social = Rect(w, "SocialRow", root, {0.5f, 0}, {0, 50}, {640, 40});
  auto* row = social->AddComponent<ui::HorizontalLayoutGroup>();
  // The buttons below pass an empty position because this group arranges them. Five at 120 with
  // four gaps of 8 take 632, which fits the row's 640.
  row->spacing = 8;
  row->childControlWidth = true;
  row->childControlHeight = true;
  const Color linkBg = Color::FromBytes(40, 55, 70);
  login->websiteButton = TextButton(w, "WebsiteButton", social, {}, {120, 40}, linkBg, nullptr, "Web");
  login->discordButton = TextButton(w, "DiscordButton", social, {}, {120, 40}, linkBg, nullptr, "Discord");
  login->youtubeButton = TextButton(w, "YoutubeButton", social, {}, {120, 40}, linkBg, nullptr, "YouTube");
  login->facebookButton = TextButton(w, "FacebookButton", social, {}, {120, 40}, linkBg, nullptr, "Facebook");
  login->instagramButton = TextButton(w, "InstagramButton", social, {}, {120, 40}, linkBg, nullptr, "Instagram");

  // The language choice, top left.
  auto* langObj = Rect(w, "LanguageDropdown", root, {0, 1}, {130, -30}, {230, 30});
  auto* langImg = langObj->AddComponent<ui::Image>();
  langImg->color = Color::FromBytes(40, 55, 70);
  auto* caption = Label(w, "Label", langObj, 15, kLight);
  ui::RectTransform::Of(&caption->gameObject())->Stretch(10, 0, 10, 0);
  auto* dropdown = langObj->AddComponent<ui::Dropdown>();
  dropdown->targetGraphic = langImg;
  dropdown->captionText = caption;
  langObj->AddComponent<LanguageDropdownUI>()->dropdown = dropdown;
  // Keep the name "Arrow": the skin reuses a child called that and makes a new one if it finds
  // none.
  auto* arrow = Rect(w, "Arrow", langObj, {1, 0.5f}, {-14, 0}, {16, 12});
  auto* arrowImg = arrow->AddComponent<ui::Image>();
  arrowImg->sprite = LoginSprites::Arrow();
  arrowImg->raycastTarget = false;

  BuildCarousel(w, root);

  // Stays at the end, so that the carousel and the language dropdown, like the controller, become
  // active with their fields already set.
  root->SetActive(true);
}

}  // namespace tdw
