// The login screen's registration form: the banner in the middle of the screen, its checks
// and the request to the website. Part of LoginScreenSkin (same builders and palette).
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/TidewatchApiClient.h"
#include "game/panels/login/LoginScreenSkin.h"
#include "game/panels/login/LoginSprites.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/login/SimpleLoginUI.h"
#include "game/shell/SystemBrowser.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "util/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;
using ui::TextAnchor;

// A null component gives a null rect, so the placing calls can take a builder's result directly.
template <typename T> RectTransform* RectOf(const T* c) { return c ? RectTransform::Of(&c->gameObject()) : nullptr; }

}  // namespace

// Builds the label without words and returns it, so the caller keeps it and fills in the text
// later. It is 19 high, and the form puts the matching field 20 below, as with label 274 and field
// 294.
ui::Text* LoginScreenSkin::FieldLabel(RectTransform* parent, float y, float w) {
  auto* t = NewText("Label", parent, 16, LabelGold, TextAnchor::LowerLeft);
  t->fontStyle = ui::FontStyle::Bold;
  PlaceTop(RectOf(t), 0, y, w, 19);
  return t;
}

// Builds from the outside in. The sliced image takes the clicks and carries the InputField, the
// inset area clips, and placeholder and text fill that area. The InputField is wired last, once
// the parts it points to exist.
ui::InputField* LoginScreenSkin::MakeField(RectTransform* parent, const std::string& name, float y, float w,
                                           bool password) {
  auto* img = NewImage(name, parent, LoginSprites::Field());
  img->type = ui::ImageType::Sliced;
  img->raycastTarget = true;
  PlaceTop(RectOf(img), 0, y, w, 30);
  auto* area = NewRect("Text Area", RectOf(img));
  Stretch(area, 9, 2);
  area->gameObject().AddComponent<ui::RectMask2D>();
  // The placeholder has alpha 0, so an empty field shows nothing; the words that name the field
  // stand in the label above it.
  auto* ph = NewText("Placeholder", area, 15, Color(1, 1, 1, 0), TextAnchor::MiddleLeft);
  Stretch(RectOf(ph), 0, 0);
  auto* text = NewText("Text", area, 15, TextWhite, TextAnchor::MiddleLeft);
  Stretch(RectOf(text), 0, 0);
  // What the user types must appear as typed, even when it looks like markup.
  text->richText = false;
  // A long entry runs on past the area instead of wrapping, and the RectMask2D above cuts off what
  // sticks out.
  text->overflow = ui::TextOverflow::Overflow;
  auto* f = img->gameObject().AddComponent<ui::InputField>();
  f->targetGraphic = img;
  f->textComponent = text;
  f->placeholder = ph;
  f->caretColor = TextWhite;
  f->selectionColor = Color(0.85f, 0.65f, 0.25f, 0.35f);
  f->contentType = password ? ui::ContentType::Password : ui::ContentType::Standard;
  f->lineType = ui::LineType::SingleLine;
  // This is the form's only upper bound on length: OnRegisterClicked tests minimums, not maximums.
  f->characterLimit = 64;
  // (A focused field already counts as typing for the game's hot keys: InputBlocker.)
  return f;
}

// Positions are measured down from the banner's top. Each label and field pair takes 58 units
// (labels at 274, 332, 390 and 448), so adding a pair means moving everything below it. The ui
// handle must already be set, because the end of the method goes through it.
void LoginScreenSkin::BuildRegistrationForm() {
  auto* root = canvas.Get();
  auto* shadow = NewImage("BannerShadow", root, LoginSprites::Plate());
  shadow->type = ui::ImageType::Sliced;
  Place(RectOf(shadow), {0.5f, 1}, {0, 10}, {440, 740});
  auto* banner = NewImage("RegisterBanner", root, LoginSprites::Banner());
  banner->raycastTarget = true;  // clicks on the cloth stay on it
  Place(RectOf(banner), {0.5f, 1}, {0, 0}, {BannerW, BannerH});
  auto* b = RectOf(banner);

  auto* logo = NewImage("Logo", b, nullptr);
  PlaceTop(RectOf(logo), 0, 12, 262, 252);
  logo->preserveAspect = true;
  logo->sprite = render::PixelSprite::LoadPicture("Login/logo");  // a whole-texture sprite, pivot at the centre
  // An image without a sprite would show as a plain rectangle, so a missing logo is made
  // transparent instead.
  if (!logo->sprite) logo->color = Color::Clear();

  regUserLbl = FieldLabel(b, 274, 262);
  regUser = MakeField(b, "RegUsername", 294, 262, false);
  regPassLbl = FieldLabel(b, 332, 262);
  regPass = MakeField(b, "RegPassword", 352, 262, true);
  regPass2Lbl = FieldLabel(b, 390, 262);
  regPass2 = MakeField(b, "RegPassword2", 410, 262, true);
  regMailLbl = FieldLabel(b, 448, 262);
  regMail = MakeField(b, "RegMail", 468, 262, false);
  // MakeField knows only password and standard fields, so the mail type is set afterwards.
  regMail->contentType = ui::ContentType::EmailAddress;

  // The terms toggle: a transparent line that takes the click, a box and a label.
  auto* agree = NewRect("AgreeToggle", b);
  PlaceTop(agree, 0, 510, 262, 22);
  auto* agreeImg = agree->gameObject().AddComponent<ui::Image>();
  agreeImg->color = Color::Clear();
  auto* toggle = agree->gameObject().AddComponent<ui::Toggle>();
  toggle->targetGraphic = agreeImg;
  auto* box = NewImage("Box", agree, MarketSkin::CheckOff());
  Place(RectOf(box), {0, 0.5f}, {0, 0}, {17, 17});
  auto* check = NewImage("Check", RectOf(box), MarketSkin::CheckOn());
  Stretch(RectOf(check), 0, 0);
  check->SetEnabled(false);  // hidden while the toggle is off (the toggle shows it)
  toggle->graphic = check;
  // The box starts unticked and no listener is told. OnRegisterClicked reads isOn itself, so the
  // user has to tick it before anything is sent.
  toggle->SetIsOnWithoutNotify(false);
  auto* al = NewText("Label", agree, 14, TextWhite, TextAnchor::MiddleLeft);
  Stretch(RectOf(al), 0, 0);
  // Leaves room for the box: 17 units wide, then a gap of 7 before the words.
  RectOf(al)->SetOffsetMin({24, 0});
  agreeToggle = toggle;
  agreeLabel = al;

  auto* regImg = NewImage("RegisterButton", b, LoginSprites::GreenButton());
  regImg->type = ui::ImageType::Sliced;
  regImg->raycastTarget = true;
  PlaceTop(RectOf(regImg), 0, 542, 268, 34);
  auto* rb = regImg->gameObject().AddComponent<ui::Button>();
  rb->targetGraphic = regImg;
  SetGreenColors(rb);
  // The listeners below hold this handle instead of a bare this and resolve it on each event, so
  // an event that arrives after the screen is gone does nothing.
  auto self = engine::Handle<LoginScreenSkin>(this);
  rb->onClick.AddListener([self] {
    if (auto* s = self.Get()) s->OnRegisterClicked();
  });
  auto* rbl = NewText("Label", RectOf(regImg), 17, Color::White(), TextAnchor::MiddleCenter);
  rbl->fontStyle = ui::FontStyle::Bold;
  Stretch(RectOf(rbl), 8, 0);
  regButton = rb;
  regButtonLabel = rbl;

  auto* terms = NewText("TermsLink", b, 14, LinkOrange, TextAnchor::MiddleCenter);
  terms->raycastTarget = true;
  PlaceTop(RectOf(terms), 0, 588, 262, 20);
  auto* tb = terms->gameObject().AddComponent<ui::Button>();
  tb->targetGraphic = terms;
  tb->colors.highlightedColor = {1.2f, 1.2f, 1.2f, 1};
  tb->colors.colorMultiplier = 1.3f;
  tb->onClick.AddListener([self] {
    auto* s = self.Get();
    // The address is read at the click, not when the form is built, so it may be set later. While
    // it is empty a click does nothing.
    if (s && !s->termsUrl.empty()) SystemBrowser::Open(s->world(), s->termsUrl);
  });
  termsLabel = terms;

  auto* status = NewText("RegStatus", b, 13, TextMuted, TextAnchor::UpperCenter);
  status->enableWordWrapping = true;
  status->richText = false;  // website codes are shown as they come
  PlaceTop(RectOf(status), 0, 614, 282, 40);
  regStatus = status;

  // The login panel's own register button is hidden, not destroyed, as this form does its work.
  if (auto* old = ui->registerButton.Get()) old->gameObject().SetActive(false);

  // Enter moves on: user name -> password -> repeated password -> mail.
  auto chain = [self](engine::Handle<ui::InputField> from, engine::Handle<ui::InputField> to) {
    if (auto* f = from.Get())
      f->onSubmit.AddListener([self, to](const std::string&) {
        // The target is a handle too; if that field is gone, FocusNext receives null and returns.
        if (auto* s = self.Get()) s->FocusNext(to.Get());
      });
  };
  chain(regUser, regPass);
  chain(regPass, regPass2);
  // The mail field gets no listener here, so Enter in it does not send the form; that takes a
  // click on the button.
  chain(regPass2, regMail);
}

// Selects the object first and then opens the field for typing, so the user can go on without a
// click. Null is accepted and ignored.
void LoginScreenSkin::FocusNext(ui::InputField* next) {
  if (!next) return;
  ui::EventSystem::Of(world()).SetSelectedGameObject(&next->gameObject());
  next->ActivateInputField();
}

// --- register ---

TidewatchApiClient* LoginScreenSkin::WebClient() const {
  // The client the login panel already uses comes first; the search through the world is the
  // fallback. The result can still be null, so callers check it.
  if (auto* login = ui.Get())
    if (auto* c = login->apiClient.Get()) return c;
  return world().FindObjectOfType<TidewatchApiClient>();
}

// One line serves progress, success and errors, and each message replaces the last. The ok flag
// only picks the colour, which is why the "sending" text passes true as well.
void LoginScreenSkin::RegStatus(std::string_view msg, bool ok) {
  auto* t = regStatus.Get();
  if (!t) return;
  t->text = std::string(msg);
  t->color = ok ? OkColor : ErrorColor;
}

// Turns a code from the website into a sentence for the user. Some cases have two spellings that
// share a text. An unknown code is appended as it came, so it stays visible in the status line.
std::string LoginScreenSkin::RegisterErrorText(std::string_view code) {
  if (code == "USERNAME_TAKEN" || code == "USERNAME_EXISTS") return L("REG_ERR_USERNAME_TAKEN", "Bu kullanıcı adı alınmış.");
  if (code == "EMAIL_TAKEN" || code == "EMAIL_EXISTS")
    return L("REG_ERR_EMAIL_TAKEN", "Bu mail adresiyle zaten bir hesap var.");
  if (code == "INVALID_EMAIL") return L("REG_ERR_MAIL", "Geçerli bir mail adresi gir.");
  if (code == "TOO_MANY_REQUESTS") return L("LOGIN_ERR_TOO_MANY_REQUESTS", "Çok fazla istek. Lütfen biraz bekle.");
  return L("REG_ERR_FAILED", "Kayıt başarısız: ") + std::string(code);
}

// The checks follow the form from top to bottom and stop at the first failure, so one message
// shows at a time and nothing is sent until all pass. Clicks during a running request are dropped.
void LoginScreenSkin::OnRegisterClicked() {
  if (registering) return;
  const std::string user = regUser ? util::Trim(regUser->text()) : std::string();
  // Passwords are taken exactly as typed, while user name and mail lose their outer spaces.
  const std::string pass = regPass ? regPass->text() : std::string();
  const std::string pass2 = regPass2 ? regPass2->text() : std::string();
  const std::string mail = regMail ? util::Trim(regMail->text()) : std::string();
  // Lengths count UTF-16 units, not bytes: "şah" is 4 bytes in UTF-8 but 3 units, so it passes.
  if (util::Utf16Length(user) < 3) return RegStatus(L("REG_ERR_USERNAME", "Kullanıcı adı en az 3 karakter olmalı."), false);
  if (util::Utf16Length(pass) < 6) return RegStatus(L("REG_ERR_PASSWORD", "Şifre en az 6 karakter olmalı."), false);
  if (pass2 != pass) return RegStatus(L("REG_ERR_PASSWORD_MATCH", "Şifreler eşleşmiyor."), false);
  if (util::Utf16Length(mail) <= 4 || mail.find('@') == std::string::npos || mail.find('.') == std::string::npos)
    return RegStatus(L("REG_ERR_MAIL", "Geçerli bir mail adresi gir."), false);
  if (!agreeToggle || !agreeToggle->isOn())
    return RegStatus(L("REG_ERR_TERMS", "Kayıt olmak için sözleşmeyi onaylamalısın."), false);
  auto* api = WebClient();
  if (!api) return RegStatus(L("REG_ERR_SERVER", "Sunucuya ulaşılamıyor."), false);

  // The flag and the button are set before the request starts, so that a reply, however quick,
  // finds them set and can undo them.
  registering = true;
  if (auto* b = regButton.Get()) b->interactable = false;
  RegStatus(L("REG_SENDING", "Kayıt yapılıyor..."), true);
  auto self = engine::Handle<LoginScreenSkin>(this);
  // The request runs on the web client's object; the password lives only in the request.
  api->StartRoutine(api->Register(mail, user, pass,
                                  [self, user](bool ok, const std::string& message, const std::optional<AuthResponse>&) {
                                    // The user name is a copy from the time of the click, so later
                                    // typing in the field does not change what the reply handler
                                    // receives.
                                    if (auto* s = self.Get()) s->OnRegisterReply(ok, message, user);
                                  }));
}

// Unlocks the form before looking at the result, so a failed attempt can be repeated at once with
// all entries kept. On success the name goes to the login field and both passwords are emptied.
void LoginScreenSkin::OnRegisterReply(bool ok, const std::string& message, const std::string& user) {
  registering = false;
  if (auto* b = regButton.Get()) b->interactable = true;
  if (!ok) return RegStatus(RegisterErrorText(message), false);
  RegStatus(L("REG_OK", "Kayıt başarılı! Mailine gelen bağlantıyla hesabını doğrula, sonra giriş yap."), true);
  if (auto* login = ui.Get())
    if (auto* f = login->usernameInput.Get()) f->SetText(user);
  if (auto* f = regPass.Get()) f->SetTextWithoutNotify("");
  if (auto* f = regPass2.Get()) f->SetTextWithoutNotify("");
}

}  // namespace tdw
