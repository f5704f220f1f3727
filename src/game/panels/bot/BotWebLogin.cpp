// The web login of a bot started with "-botcreds FILE": its account from the file, the
// website's login, then the game server as the login screen would connect. The password only
// goes to the website: rows and log lines name the account alone.
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/panels/bot/BotAccounts.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/common/TidewatchApiClient.h"
#include "game/panels/login/SceneLoader.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerNameRules.h"
#include "util/Text.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

engine::Routine Bot::RealAccountLogin(std::string path) {
  std::optional<BotAccount> account;
  if (auto text = engine::ReadFileText(path)) {
    account = BotAccountFor(*text, botIndex);
  } else {
    ev.Line("login_error,0,FileNotFoundException");
  }
  if (!account) {
    ev.Line(fmt::format("login_error,0,no line {} in the account file", botIndex));
    world().RequestQuit(ExitLoginFailed);
    co_return;
  }
  auto* api = world().FindObjectOfType<TidewatchApiClient>(true);
  if (!api) {
    ev.Line("login_error,0,TidewatchApiClient not found");
    world().RequestQuit(ExitLoginFailed);
    co_return;
  }
  bool done = false, ok = false;
  std::string error;
  const std::string fileName = account->name;
  co_await api->Login(account->name, account->password,
                      [&](bool success, const std::string& message, const std::optional<AuthResponse>& response) {
                        done = true;
                        if (success && response && response->user) {
                          ok = true;
                          if (auto* login = ClientLoginData::Instance()) {
                            std::string shown = response->user->username;
                            if (util::IsNullOrWhiteSpace(shown)) shown = fileName;
                            // Cut on code points, never inside a UTF-8 sequence.
                            login->playerName = PlayerNameRules::TruncateCodePoints(shown, 16);
                            login->token = response->token;
                            login->accountId = response->user->id;
                          }
                        } else {
                          ok = false;
                          error = message;
                        }
                      });
  account->password.clear();
  if (done && ok) {
    ev.Line("login_ok,0," + BotRows::ValueText(ReportValue(fileName)));
    if (auto* loader = SceneLoader::Instance()) loader->LoadGameScene();
    StartClientConnection();
    co_return;
  }
  ev.Line("login_failed,0," + BotRows::ValueText(ReportValue(error)));
  world().RequestQuit(ExitLoginFailed);
}

}  // namespace tdw
