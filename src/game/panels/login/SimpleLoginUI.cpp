/*
 * Drives the login form: it checks the typed name and password, sends them through the API client
 * and, on success, fills the shared login data, starts the loading screen and connects to the game
 * server. Remembered accounts live in the preferences as one JSON list, newest first; the list
 * helpers change a copy in memory, which the caller must write back before the rows are rebuilt
 * from the preferences. A login request and an automatic reconnect both hold isLoggingIn and
 * disable the login button while they run. Button, reply and language callbacks hold a handle to
 * this screen, so they do nothing once it is gone.
 */
#include "game/panels/login/SimpleLoginUI.h"

#include <algorithm>
#include <charconv>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/World.h"
#include "game/common/WebsiteSettings.h"
#include "game/panels/login/LoginScreenSkin.h"
#include "game/common/SavedPasswordCrypto.h"
#include "game/panels/login/SceneLoader.h"
#include "game/player/ClientLoginData.h"
#include "game/player/MobileSession.h"
#include "game/player/PlayerNameRules.h"
#include "game/common/GamePort.h"
#include "game/data/LocalizationManager.h"
#include "game/shell/SystemBrowser.h"
#include "net/NetworkClient.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "render/Input.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "util/Json.h"
#include "util/Text.h"
#include "web/HttpClient.h"

namespace tdw {

std::string GameServerAddress(const engine::World& world) {
  // A blank -server value counts as absent, and the default host and port are used.
  auto v = world.args().Value("-server");
  return v && !util::IsNullOrWhiteSpace(*v) ? util::Trim(*v) : std::string(kDefaultGameHost) + ":" + std::to_string(kDefaultGamePort);
}

// "host:port" into its parts; a missing or bad port keeps the given one.
void SplitAddress(std::string_view address, std::string& host, uint16_t& port) {
  // The whole text is the host until a valid port has been read, so the early returns leave the
  // given port untouched.
  host = std::string(address);
  auto colon = address.rfind(':');
  if (colon == std::string_view::npos || address.find(':') != colon) return;  // no port (or IPv6)
  int p = 0;
  auto portText = address.substr(colon + 1);
  auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), p);
  // The end check refuses trailing characters: "localhost:8000" gives port 8000, while "80x" stops
  // at the x and "70000" fails the range.
  if (ec != std::errc() || end != portText.data() + portText.size() || p < 1 || p > 65535) return;
  host = std::string(address.substr(0, colon));
  port = static_cast<uint16_t>(p);
}

namespace {

bool ClientActive(engine::World& w) {
  auto* c = w.FindService<net::NetworkClient>();
  return c && c->active();
}

}  // namespace

// --- texts ---

std::string SimpleLoginUI::L(std::string_view key, std::string_view turkishFallback) {
  return LocalizationManager::Text(key, turkishFallback);
}

// Turns a failure code into text for the player. The comparison is exact, including case, and the
// text is looked up on each call instead of being stored.
std::string SimpleLoginUI::AuthErrorText(std::string_view code) {
  struct Row {
    const char* code;
    const char* key;
    const char* turkish;
  };
  static const Row rows[] = {
      {"WRONG_USERNAME", "LOGIN_ERR_WRONG_USERNAME", "Kullanıcı adı hatalı. (E-posta değil, kullanıcı adını gir.)"},
      {"WRONG_PASSWORD", "LOGIN_ERR_WRONG_PASSWORD", "Şifre hatalı."},
      {"EMAIL_NOT_VERIFIED", "LOGIN_ERR_EMAIL_NOT_VERIFIED", "Lütfen önce e-postana gelen bağlantıyla hesabını doğrula."},
      {"LOGIN_BLOCKED", "LOGIN_ERR_LOGIN_BLOCKED", "Çok fazla başarısız deneme. Lütfen birkaç dakika sonra tekrar dene."},
      {"TOO_MANY_REQUESTS", "LOGIN_ERR_TOO_MANY_REQUESTS", "Çok fazla istek. Lütfen biraz bekle."},
      {"REQUIRES_2FA", "LOGIN_ERR_REQUIRES_2FA",
       "Hesabında iki adımlı doğrulama açık; oyun içinden giriş şu an desteklenmiyor."},
      // Our own web client's reports beside the website's codes.
      {TidewatchApiClient::kMissingUserMessage, "LOGIN_ERR_MISSING_USER",
       "Web sitesi hesap bilgisi göndermedi. Lütfen tekrar dene."},
      {TidewatchApiClient::kUnreachableMessage, "LOGIN_ERR_WEBSITE_UNREACHABLE",
       "Web sitesine ulaşılamadı. Bağlantını kontrol edip tekrar dene."},
  };
  for (const auto& r : rows)
    if (code == r.code) return L(r.key, r.turkish);
  // An unknown code is shown as it came, so the player still sees some reason.
  return std::string(code);
}

render::Color SimpleLoginUI::ColorOf(StatusColor color) {
  switch (color) {
    case StatusColor::Error: return {1.0f, 0.35f, 0.35f, 1};
    case StatusColor::Success: return {0.45f, 0.95f, 0.45f, 1};
    case StatusColor::InProgress: return {1.0f, 0.85f, 0.35f, 1};
    default: return {1, 1, 1, 1};
  }
}

void SimpleLoginUI::SetStatus(std::string_view msg, StatusColor color) {
  auto* t = statusText.Get();
  if (!t) return;
  t->text = std::string(msg);
  t->color = ColorOf(color);
}

// --- remembered accounts ---

std::string SimpleLoginUI::SavedAccountsJson(const SavedAccountList& list) {
  nlohmann::ordered_json arr = nlohmann::ordered_json::array();
  for (const auto& a : list.accounts) arr.push_back(nlohmann::ordered_json{{"u", a.u}, {"p", a.p}});
  // Writes one compact line such as {"accounts":[{"u":"kaptan","p":"..."}]}. The replace handler
  // matters because dump throws on invalid UTF-8 by default; here the bad bytes become replacement
  // characters.
  return nlohmann::ordered_json{{"accounts", arr}}.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

SimpleLoginUI::SavedAccountList SimpleLoginUI::ParseSavedAccounts(std::string_view json) {
  SavedAccountList list;
  // Blank text, unreadable JSON and a missing or wrongly typed "accounts" member all give an empty
  // list, so a damaged preference cannot stop the screen from opening.
  if (util::IsNullOrWhiteSpace(json)) return list;
  auto doc = util::ParseJson(json);
  if (!doc) return list;
  const util::Json* arr = util::FindMember(*doc, "accounts");
  if (!arr || !arr->is_array()) return list;
  for (const auto& e : *arr) {
    // One odd entry is skipped and the rest of the list is still read.
    if (!e.is_object()) continue;
    SavedAccount a;
    a.u = util::GetOr(e, "u", std::string());
    a.p = util::GetOr(e, "p", std::string());
    list.accounts.push_back(std::move(a));
  }
  return list;
}

SimpleLoginUI::SavedAccountList SimpleLoginUI::LoadSavedAccounts(const engine::Preferences& prefs) {
  return ParseSavedAccounts(prefs.GetString(SavedAccountsKey, ""));
}

void SimpleLoginUI::WriteSavedAccounts(engine::Preferences& prefs, const SavedAccountList& list) {
  prefs.SetString(SavedAccountsKey, SavedAccountsJson(list));
}

// The result points into the given list: it is valid while that list lives and is not changed. A
// blank name finds nothing, even if an entry has an empty name.
const SimpleLoginUI::SavedAccount* SimpleLoginUI::FindSavedAccount(const SavedAccountList& list,
                                                                   std::string_view username) {
  if (util::IsNullOrWhiteSpace(username)) return nullptr;
  for (const auto& a : list.accounts)
    if (util::EqualsOrdinalIgnoreCase(a.u, username)) return &a;
  return nullptr;
}

bool SimpleLoginUI::Forget(SavedAccountList& list, std::string_view username) {
  auto before = list.accounts.size();
  // Removes all entries with this name, ignoring case; the return value tells the caller whether
  // there is anything to write back.
  std::erase_if(list.accounts, [&](const SavedAccount& a) { return util::EqualsOrdinalIgnoreCase(a.u, username); });
  return list.accounts.size() != before;
}

void SimpleLoginUI::Remember(SavedAccountList& list, SavedAccount account, int limit) {
  // Removing the name first moves a known account to the front instead of doubling it. With a
  // limit of 3, list A, B, C becomes b, A, C after remembering b, and D, A, B after remembering D.
  Forget(list, account.u);
  list.accounts.insert(list.accounts.begin(), std::move(account));
  // A limit of zero or less counts as 1, so the account just added stays. A negative number cast
  // to size_t would become huge and lift the limit.
  const size_t keep = static_cast<size_t>(std::max(1, limit));
  while (list.accounts.size() > keep) list.accounts.pop_back();
}

void SimpleLoginUI::LoadRememberMe() {
  auto& prefs = world().prefs();
  bool on = prefs.GetInt(RememberMeKey, 0) == 1;
  if (auto* t = rememberMeToggle.Get()) t->SetIsOnWithoutNotify(on);
  // An older build kept the password in clear here; it never comes back.
  prefs.DeleteKey(LegacySavedPasswordKey);
  // With the option off, the fields keep what they hold. The old key is deleted before this
  // return, so that happens in both cases.
  if (!on) return;
  std::string user = prefs.GetString(SavedUsernameKey, "");
  if (auto* f = usernameInput.Get()) f->SetTextWithoutNotify(user);
  auto list = LoadSavedAccounts(prefs);
  // The last used name may have no entry in the list; then the name alone is filled in.
  if (const auto* a = FindSavedAccount(list, user))
    if (auto* f = passwordInput.Get()) f->SetTextWithoutNotify(SavedPasswordCrypto::Decrypt(a->p));
}

void SimpleLoginUI::SaveRememberMe(std::string_view username, std::string_view password) {
  auto& prefs = world().prefs();
  auto list = LoadSavedAccounts(prefs);
  auto* toggle = rememberMeToggle.Get();
  // A missing toggle counts as switched off.
  if (toggle && toggle->isOn()) {
    prefs.SetInt(RememberMeKey, 1);
    prefs.SetString(SavedUsernameKey, username);
    Remember(list, SavedAccount{std::string(username), SavedPasswordCrypto::Encrypt(password)}, maxSavedAccounts);
  } else {
    prefs.DeleteKey(SavedUsernameKey);
    prefs.SetInt(RememberMeKey, 0);
    // Switching the option off forgets this account; the others stay in the list.
    Forget(list, username);
  }
  WriteSavedAccounts(prefs, list);
  prefs.Save();
  // The rows are read back from the preferences, so this must follow the write.
  RefreshSavedAccounts();
}

void SimpleLoginUI::RefreshSavedAccounts() {
  auto* content = savedAccountsContent.Get();
  auto* templ = savedAccountTemplate.Get();
  if (!content || !templ) return;
  auto& w = world();
  auto children = content->gameObject().children();
  // Rows go at the end of the frame: a click on one of them is still being delivered.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (*it != templ) {
      (*it)->SetActive(false);
      // Each old row is hidden first because it exists until the frame ends; otherwise it would
      // show beside the new rows.
      w.Destroy(*it);
    }

  auto list = LoadSavedAccounts(w.prefs());
  if (auto* empty = savedAccountsEmptyText.Get()) empty->SetActive(list.accounts.empty());

  for (const auto& account : list.accounts) {
    engine::GameObject* row = w.HasPrefab(SavedAccountRowPrefab) ? w.Instantiate(SavedAccountRowPrefab) : nullptr;
    // Without the prefab the remaining accounts could not get a row either, so the loop ends.
    if (!row) break;
    if (auto* rt = ui::RectTransform::Of(row)) rt->SetParent(&content->gameObject(), false);
    else row->SetParent(&content->gameObject(), false);
    row->SetName("Account_" + account.u);
    row->isTemplate = false;
    row->SetActive(true);
    if (auto* nameObj = row->FindChild("Name"))
      if (auto* t = nameObj->GetComponent<ui::Text>()) t->text = account.u;
    if (auto* letter = row->FindChild("Initial/Letter"))
      if (auto* t = letter->GetComponent<ui::Text>()) {
        // The letter is the first code point, not the first byte: "çapa" gives "Ç" and not half of
        // a two-byte character.
        auto cps = util::DecodeUtf8(account.u);
        t->text = cps.empty() ? std::string() : util::ToUpperInvariant(util::EncodeUtf8(cps.substr(0, 1)));
      }
    // The callbacks outlive the local list, so each one keeps its own copy of the name.
    const std::string user = account.u;
    auto self = engine::Handle<SimpleLoginUI>(this);
    if (auto* b = row->GetComponent<ui::Button>())
      b->onClick.AddListener([self, user] {
        if (auto* s = self.Get()) s->FillFromSavedAccount(user);
      });
    if (auto* lb = row->FindChild("LoginButton"))
      if (auto* b = lb->GetComponent<ui::Button>())
        b->onClick.AddListener([self, user] {
          // The login starts just when a password could be filled in; otherwise the player has
          // been asked to type it.
          if (auto* s = self.Get(); s && s->FillFromSavedAccount(user)) s->LoginAndConnect();
        });
    if (auto* db = row->FindChild("DeleteButton"))
      if (auto* b = db->GetComponent<ui::Button>())
        b->onClick.AddListener([self, user] {
          if (auto* s = self.Get()) s->DeleteSavedAccount(user);
        });
  }
}

// Fills the form from a remembered account. True means both fields are ready for a login; false
// means the account is unknown or its password came back empty.
bool SimpleLoginUI::FillFromSavedAccount(std::string_view username) {
  auto list = LoadSavedAccounts(world().prefs());
  const auto* a = FindSavedAccount(list, username);
  if (!a) return false;
  std::string plain = SavedPasswordCrypto::Decrypt(a->p);
  if (auto* f = usernameInput.Get()) f->SetTextWithoutNotify(a->u);
  if (auto* f = passwordInput.Get()) f->SetTextWithoutNotify(plain);
  // Switched on because a login with the toggle off would make SaveRememberMe forget the very
  // account that was picked.
  if (auto* t = rememberMeToggle.Get()) t->SetIsOn(true);
  if (!plain.empty()) return true;
  // The name stays filled in, and the focus moves to the password field for typing.
  SetStatus(L("LOGIN_SAVED_PASSWORD_MISSING", "Kayıtlı şifre okunamadı, lütfen şifreni tekrar gir."), StatusColor::Error);
  if (auto* f = passwordInput.Get()) {
    ui::EventSystem::Of(world()).SetSelectedGameObject(&f->gameObject());
    f->ActivateInputField();
  }
  return false;
}

void SimpleLoginUI::DeleteSavedAccount(std::string_view username) {
  auto& prefs = world().prefs();
  auto list = LoadSavedAccounts(prefs);
  // An unknown name changes nothing, so neither the preferences nor the rows are touched.
  if (!Forget(list, username)) return;
  WriteSavedAccounts(prefs, list);
  // The last used name is stored apart from the list; left there, LoadRememberMe could fill in the
  // deleted account's name at the next start.
  if (util::EqualsOrdinalIgnoreCase(prefs.GetString(SavedUsernameKey, ""), username)) prefs.DeleteKey(SavedUsernameKey);
  prefs.Save();
  RefreshSavedAccounts();
}

void SimpleLoginUI::RefreshLocalizedLabels() {
  if (auto* toggle = rememberMeToggle.Get())
    if (auto* label = toggle->gameObject().GetComponentInChildren<ui::Text>(true))
      label->text = L("LOGIN_REMEMBER_ME", "Beni hatırla");
  if (auto* label = showPasswordLabel.Get()) {
    auto* f = passwordInput.Get();
    // The label names what a click will do: "Göster" while the password is masked, "Gizle" while
    // it is readable. A missing field counts as masked.
    bool hidden = !f || f->contentType == ui::ContentType::Password;
    label->text = hidden ? L("LOGIN_SHOW_PASSWORD", "Göster") : L("LOGIN_HIDE_PASSWORD", "Gizle");
  }
}

void SimpleLoginUI::TogglePasswordVisibility() {
  if (auto* f = passwordInput.Get()) {
    f->contentType = f->contentType == ui::ContentType::Password ? ui::ContentType::Standard : ui::ContentType::Password;
    f->SetTextWithoutNotify(f->text());  // redraw with the new masking
  }
  // The label depends on the content type, so it is refreshed after the switch.
  RefreshLocalizedLabels();
}

// --- life cycle ---

void SimpleLoginUI::Awake() {
  // Trailing slashes are cut so that adding "/forgot-password" below gives a single slash.
  // Addresses that are already set are kept.
  const std::string site = web::TrimTrailingSlashes(WebsiteBaseUrl(world()));
  if (registerUrl.empty()) registerUrl = site;
  if (websiteUrl.empty()) websiteUrl = site;
  if (forgotPasswordUrl.empty()) forgotPasswordUrl = site + "/forgot-password";
  if (serverIp.empty()) serverIp = GameServerAddress(world());
}

void SimpleLoginUI::Start() {
  auto self = engine::Handle<SimpleLoginUI>(this);
  // Binds a button to a member function; a button that is not there is skipped.
  auto bind = [self](ui::Button* b, void (SimpleLoginUI::*op)()) {
    if (b) b->onClick.AddListener([self, op] {
        if (auto* s = self.Get()) (s->*op)();
      });
  };
  bind(clientButton.Get(), &SimpleLoginUI::LoginAndConnect);
  if (auto* h = hostButton.Get()) {
    bind(h, &SimpleLoginUI::StartHostLocalTest);
    h->gameObject().SetActive(false);
  }
  bind(registerButton.Get(), &SimpleLoginUI::OpenRegisterPage);

  // The reconnect waits a second before it connects, so the rest of Start has filled the form by
  // then.
  if (MobileSession::ConsumePendingReconnect()) StartRoutine(AutoReconnectRoutine());

  bind(discordButton.Get(), &SimpleLoginUI::OpenDiscord);
  bind(youtubeButton.Get(), &SimpleLoginUI::OpenYoutube);
  bind(facebookButton.Get(), &SimpleLoginUI::OpenFacebook);
  bind(instagramButton.Get(), &SimpleLoginUI::OpenInstagram);
  bind(websiteButton.Get(), &SimpleLoginUI::OpenWebsite);
  bind(forgotPasswordButton.Get(), &SimpleLoginUI::OpenForgotPassword);
  bind(showPasswordButton.Get(), &SimpleLoginUI::TogglePasswordVisibility);

  if (!apiClient) apiClient = world().FindObjectOfType<TidewatchApiClient>();
  LoginScreenSkin::Apply(this);
  if (auto* t = savedAccountTemplate.Get()) t->SetActive(false);

  LoadRememberMe();
  // From here the form is filled first and the message of a failed connection comes after it.
  RefreshSavedAccounts();
  ShowUnreachableServer();
  RefreshLocalizedLabels();
  if (auto* m = LocalizationManager::Instance())
    languageSubscription_ = m->OnLanguageChanged.Subscribe([self] {
      if (auto* s = self.Get()) s->RefreshLocalizedLabels();
    });
}

void SimpleLoginUI::OnDestroy() {
  // The language manager may be gone before this screen, so it is looked up again and the
  // subscription is dropped just when it still exists.
  if (languageSubscription_)
    if (auto* m = LocalizationManager::Instance()) m->OnLanguageChanged.Unsubscribe(languageSubscription_);
  languageSubscription_ = 0;
}

void SimpleLoginUI::Update() {
  // Once a client is active, Enter and Tab do nothing here, so no second login can start from the
  // keyboard.
  if (ClientActive(world())) return;
  auto& input = render::Input::Of(world());
  if (input.GetKeyDown(render::Key::Return) || input.GetKeyDown(render::Key::KeypadEnter)) {
    // Enter in a field of another form on this screen (the registration form) is that
    // form's business, not a login.
    auto* selected = ui::EventSystem::Of(world()).currentSelectedGameObject();
    // With nothing selected, or with something other than an input field, Enter still logs in.
    auto* field = selected ? selected->GetComponent<ui::InputField>() : nullptr;
    if (field && field != usernameInput.Get() && field != passwordInput.Get()) return;
    LoginAndConnect();
    return;
  }
  if (input.GetKeyDown(render::Key::Tab)) {
    auto* user = usernameInput.Get();
    auto* pass = passwordInput.Get();
    if (!user || !pass) return;
    // Tab swaps between name and password; if neither has the focus, it is left alone.
    ui::InputField* next = user->isFocused() ? pass : pass->isFocused() ? user : nullptr;
    if (!next) return;
    ui::EventSystem::Of(world()).SetSelectedGameObject(&next->gameObject());
    next->ActivateInputField();
  }
}

// --- login ---

void SimpleLoginUI::SetLoginInteractable(bool on) {
  if (auto* b = clientButton.Get()) b->interactable = on;
}

void SimpleLoginUI::LoginAndConnect() {
  // The disabled button is not enough, since Enter calls this method directly.
  if (isLoggingIn) return;
  auto* api = apiClient.Get();
  if (!api) {
    SetStatus(L("LOGIN_API_NOT_FOUND", "API Client bulunamadı."), StatusColor::Error);
    return;
  }
  // (No background video plays on this screen, so there is none to stop.)
  std::string user = usernameInput ? util::Trim(usernameInput->text()) : std::string();
  // The name is trimmed but the password is sent as typed, because spaces may belong to it. One
  // made of blanks alone is refused below.
  std::string pass = passwordInput ? passwordInput->text() : std::string();
  if (util::IsNullOrWhiteSpace(user)) {
    SetStatus(L("LOGIN_USERNAME_EMPTY", "Kullanıcı adı boş olamaz."), StatusColor::Error);
    return;
  }
  if (util::IsNullOrWhiteSpace(pass)) {
    SetStatus(L("LOGIN_PASSWORD_EMPTY", "Şifre boş olamaz."), StatusColor::Error);
    return;
  }
  // The lock is taken after the checks, so their early returns cannot leave the form locked.
  // OnLoginReply releases it.
  isLoggingIn = true;
  SetLoginInteractable(false);
  SetStatus(L("LOGIN_IN_PROGRESS", "Giriş yapılıyor..."), StatusColor::InProgress);
  // The reply gets copies of what was sent, as the fields may be edited while the request runs.
  auto self = engine::Handle<SimpleLoginUI>(this);
  // The request runs on this controller: leaving the screen drops the reply with it.
  StartRoutine(api->Login(user, pass, [self, user, pass](bool ok, const std::string& message,
                                                          const std::optional<AuthResponse>& response) {
    if (auto* s = self.Get()) s->OnLoginReply(ok, message, response, user, pass);
  }));
}

void SimpleLoginUI::OnLoginReply(bool ok, const std::string& message, const std::optional<AuthResponse>& response,
                                 const std::string& typedUser, const std::string& typedPassword) {
  // The form is unlocked before the outcome is looked at, so a failed login can be tried again.
  isLoggingIn = false;
  SetLoginInteractable(true);
  if (ok && response && response->user) {
    std::string display = response->user->username;
    if (util::IsNullOrWhiteSpace(display)) display = typedUser;
    // The cut comes after the fallback, so a typed name is held to 16 as well. Counting code
    // points keeps a multi-byte letter whole.
    display = PlayerNameRules::TruncateCodePoints(display, 16);
    if (auto* data = ClientLoginData::Instance()) {
      data->playerName = display;
      data->token = response->token;
      data->accountId = response->user->id;
    }
    // The typed name is stored, not the display name, which may be shortened; the form must be
    // refilled with what was accepted.
    SaveRememberMe(typedUser, typedPassword);
    SetStatus(L("LOGIN_SUCCESS_CONNECTING", "Giriş başarılı. Sunucuya bağlanılıyor..."), StatusColor::Success);
    if (auto* loader = SceneLoader::Instance()) loader->LoadGameScene();
    if (!ConnectToGameServer())
      SetStatus(L("LOGIN_SERVER_CONNECT_FAILED", "Oyun sunucusuna bağlanılamadı."), StatusColor::Error);
    return;
  }
  // A reply that claims success without an account is a failure with its own words.
  std::string why = ok ? std::string(TidewatchApiClient::kMissingUserMessage) : message;
  // For WRONG_PASSWORD the fallback texts join to "Giriş başarısız: Şifre hatalı."
  SetStatus(L("LOGIN_FAILED_PREFIX", "Giriş başarısız: ") + AuthErrorText(why), StatusColor::Error);
}

void SimpleLoginUI::ShowUnreachableServer() {
  auto* data = ClientLoginData::Instance();
  if (!data || !data->gameServerUnreachable) return;
  // Cleared as soon as it is read, so the message appears once and not at each later visit to the
  // login screen.
  data->gameServerUnreachable = false;
  // The loading screen would cover the message, so its run is ended first.
  if (auto* loader = SceneLoader::Instance()) loader->Cancel();
  SetStatus(L("LOGIN_SERVER_UNREACHABLE", "Oyun sunucusuna ulaşılamadı. Sunucu kapalı olabilir, biraz sonra tekrar dene."),
            StatusColor::Error);
}

bool SimpleLoginUI::ConnectToGameServer() {
  auto* manager = net::NetworkManager::Instance();
  if (!manager) {
    engine::Log::Error("[SimpleLoginUI] NetworkManager yok - sunucuya bağlanılamadı.");
    return false;
  }
  std::string host;
  // Starts from the manager's current port, which an address without a port therefore keeps.
  uint16_t port = manager->port;
  SplitAddress(serverIp, host, port);
  manager->networkAddress = host;
  manager->port = port;
  return manager->StartClient();
}

// Connects again after a lost connection without sending a new login request. The form is locked
// during the one-second wait, so the player cannot start a login beside it.
engine::Routine SimpleLoginUI::AutoReconnectRoutine() {
  isLoggingIn = true;
  SetLoginInteractable(false);
  SetStatus(L("LOGIN_RECONNECTING", "Bağlantı koptu, yeniden bağlanılıyor..."), StatusColor::InProgress);
  auto wait = engine::WaitSeconds(1);
  co_await wait;
  isLoggingIn = false;
  SetLoginInteractable(true);
  // Checked after the wait, since a client may have become active in the meantime.
  if (!ClientActive(world())) {
    if (auto* loader = SceneLoader::Instance()) loader->LoadGameScene();
    ConnectToGameServer();
  }
}

// Starts server and client together on this machine without asking the website: the typed name, or
// "Host" if it is blank, plays as account 1.
void SimpleLoginUI::StartHostLocalTest() {
  std::string name = usernameInput ? util::Trim(usernameInput->text()) : std::string();
  if (util::IsNullOrWhiteSpace(name)) name = "Host";
  if (auto* data = ClientLoginData::Instance()) {
    data->playerName = name;
    data->accountId = 1;
  }
  auto* manager = net::NetworkManager::Instance();
  if (!manager) {
    engine::Log::Error("[Host] NetworkManager yok - sahnede NetworkManager bulunmuyor.");
    return;
  }
  // Both states are read before anything is stopped, because stopping changes them. A running
  // server with a client is stopped as a host, a single one by its own call.
  const bool server = manager->server().active(), client = manager->client().active();
  if (server && client) manager->StopHost();
  else if (server) manager->StopServer();
  else if (client) manager->StopClient();
  manager->networkAddress = "localhost";
  if (!manager->StartHost()) {
    engine::Log::Error(
        "[Host] Baslatilamadi - UDP 7777 baska bir surec (veya onceki bir oyun oturumu) tarafindan kullaniliyor olabilir. "
        "StartHost");
    // Stops whatever part of the host came up before the start failed.
    manager->StopHost();
  }
}

// --- links ---

void SimpleLoginUI::Open(std::string_view url, bool skipBlank) {
  // Optional links pass skipBlank, so a button without an address does nothing.
  if (skipBlank && util::IsNullOrWhiteSpace(url)) return;
  SystemBrowser::Open(world(), url);
}

// Passed on without the blank check; Awake has already given an empty registerUrl the website's
// base address.
void SimpleLoginUI::OpenRegisterPage() { Open(registerUrl, false); }
void SimpleLoginUI::OpenDiscord() { Open(discordUrl, true); }
void SimpleLoginUI::OpenYoutube() { Open(youtubeUrl, true); }
void SimpleLoginUI::OpenFacebook() { Open(facebookUrl, true); }
void SimpleLoginUI::OpenInstagram() { Open(instagramUrl, true); }
void SimpleLoginUI::OpenWebsite() { Open(websiteUrl, true); }
void SimpleLoginUI::OpenForgotPassword() { Open(forgotPasswordUrl, true); }

}  // namespace tdw
