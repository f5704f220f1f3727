#pragma once
// The controller of the client's login screen. The player types a user name and a
// password or picks one of up to five remembered accounts; the controller logs in at the
// website, hands name, account id and token to ClientLoginData, remembers the account when
// asked (password protected by SavedPasswordCrypto), shows the loading screen and starts
// the network client towards the game server. Client only, main thread.
//
// Every referenced object may be missing; each operation skips what is missing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/common/TidewatchApiClient.h"
#include "render/Color.h"

namespace tdw::engine {
class Preferences;
}
namespace tdw::ui {
class Button;
class InputField;
class RectTransform;
class Text;
class Toggle;
}  // namespace tdw::ui

namespace tdw {

class SimpleLoginUI : public engine::Component {
 public:
  enum class StatusColor { Neutral = 0, Error = 1, Success = 2, InProgress = 3 };

  struct SavedAccount {
    std::string u;  // user name as typed, trimmed
    std::string p;  // protected password; "" when protection failed
  };
  struct SavedAccountList {
    std::vector<SavedAccount> accounts;  // newest first, unique ignoring case
  };

  static constexpr const char* SavedAccountsKey = "SavedAccounts";
  static constexpr const char* RememberMeKey = "RememberMe";
  static constexpr const char* SavedUsernameKey = "SavedUsername";
  static constexpr const char* LegacySavedPasswordKey = "SavedPassword";
  // The prefab that builds a remembered-account row like the template.
  static constexpr const char* SavedAccountRowPrefab = "SavedAccountRow";

  engine::Handle<ui::InputField> usernameInput;
  engine::Handle<ui::InputField> passwordInput;
  engine::Handle<ui::Button> clientButton;
  engine::Handle<ui::Button> hostButton;
  engine::Handle<ui::Button> registerButton;
  std::string registerUrl;  // the website root unless set (Awake)
  engine::Handle<ui::Button> discordButton;
  std::string discordUrl;
  engine::Handle<ui::Button> youtubeButton;
  std::string youtubeUrl;
  engine::Handle<ui::Button> facebookButton;
  std::string facebookUrl;
  engine::Handle<ui::Button> instagramButton;
  std::string instagramUrl;
  engine::Handle<ui::Button> websiteButton;
  std::string websiteUrl;  // the website root unless set
  engine::Handle<ui::Button> forgotPasswordButton;
  std::string forgotPasswordUrl;  // website root + "/forgot-password" unless set
  engine::Handle<ui::Toggle> rememberMeToggle;
  engine::Handle<ui::Button> showPasswordButton;
  engine::Handle<ui::Text> showPasswordLabel;
  engine::Handle<ui::RectTransform> savedAccountsContent;
  engine::Handle<engine::GameObject> savedAccountTemplate;
  engine::Handle<engine::GameObject> savedAccountsEmptyText;
  int maxSavedAccounts = 5;
  engine::Handle<ui::Text> statusText;
  engine::Handle<TidewatchApiClient> apiClient;
  std::string serverIp;  // "host" or "host:port"; the configured game server unless set
  bool isLoggingIn = false;

  // --- operations ---
  void LoginAndConnect();
  void TogglePasswordVisibility();
  void StartHostLocalTest();
  void OpenRegisterPage();
  void OpenDiscord();
  void OpenYoutube();
  void OpenFacebook();
  void OpenInstagram();
  void OpenWebsite();
  void OpenForgotPassword();
  void SetStatus(std::string_view msg, StatusColor color = StatusColor::Neutral);

  static std::string L(std::string_view key, std::string_view turkishFallback);
  static std::string AuthErrorText(std::string_view code);
  static render::Color ColorOf(StatusColor color);

  // The remembered accounts of a preferences store ("SavedAccounts" as compact JSON).
  static SavedAccountList LoadSavedAccounts(const engine::Preferences& prefs);
  static void WriteSavedAccounts(engine::Preferences& prefs, const SavedAccountList& list);
  static std::string SavedAccountsJson(const SavedAccountList& list);
  static SavedAccountList ParseSavedAccounts(std::string_view json);
  static const SavedAccount* FindSavedAccount(const SavedAccountList& list, std::string_view username);
  // Puts {u, p} first, drops an older entry of that user (any letter case), keeps at most
  // max(1, limit) entries.
  static void Remember(SavedAccountList& list, SavedAccount account, int limit);
  static bool Forget(SavedAccountList& list, std::string_view username);

  void LoadRememberMe();
  void SaveRememberMe(std::string_view username, std::string_view password);
  void RefreshSavedAccounts();
  // After a website login whose game server never answered: the loading screen goes and
  // the status says why the form is back.
  void ShowUnreachableServer();
  bool FillFromSavedAccount(std::string_view username);
  void DeleteSavedAccount(std::string_view username);
  void RefreshLocalizedLabels();
  engine::Routine AutoReconnectRoutine();

  // The reply of the web login (public for the tests of odd answers).
  void OnLoginReply(bool ok, const std::string& message, const std::optional<AuthResponse>& response,
                    const std::string& typedUser, const std::string& typedPassword);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Open(std::string_view url, bool skipBlank);
  void SetLoginInteractable(bool on);
  bool ConnectToGameServer();
  uint64_t languageSubscription_ = 0;
};

// The game server a client connects to: "-server HOST:PORT", else the local one.
std::string GameServerAddress(const engine::World& world);
// "host:port" into its parts; a missing or bad port keeps the given one.
void SplitAddress(std::string_view address, std::string& host, uint16_t& port);
inline constexpr const char* kDefaultGameHost = "127.0.0.1";

}  // namespace tdw
