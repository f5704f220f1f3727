// The invite window test for a new account: whether the window opens by itself and ever stands
// open with the login-bonus window, a friend's code typed in lower case and confirmed, the
// friends and tiers filling, two tier claims, the three share buttons (recorded, never sent out
// of the process) and one picture in English.
#include <algorithm>
#include <cctype>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotLanguage.h"
#include "game/panels/bot/BotPanelSteps.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/data/LocalizationManager.h"
#include "game/invite/InviteCodes.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "util/CompositeFormat.h"

namespace tdw {

using Bot = LoadTestMode::Bot;
namespace steps = BotPanelSteps;

namespace {

std::string B(bool v) { return v ? "True" : "False"; }

// The panel's instance can exist while the window is hidden, so the test asks whether its root is
// active in the hierarchy.
bool LoginBonusShown() {
  auto* bonus = LoginBonusPanelUI::Instance();
  return bonus && steps::ActiveInHierarchy(bonus->root.Get());
}

}  // namespace

// Runs as a new player would: wait for the data, watch the window open, enter a code, claim,
// share. Nearly every step is followed by a wait during which the player or the window may
// disappear, so both are held by handles and checked again before use. A vanished object ends the
// routine without a "done" row.
engine::Routine Bot::InviteUi(net::NetworkIdentity& me, std::string) {
  const auto E = this->E("invite_ui_");
  // Shares stay inside the process for the rest of it: no browser, no system clipboard.
  InvitePanelUI::State(world()).testNoOpenUrl = true;
  const engine::Handle<PlayerInviteOnline> invite(me.GetComponent<PlayerInviteOnline>());
  const engine::Handle<PlayerWalletOnline> wallet(me.GetComponent<PlayerWalletOnline>());
  // Waits up to two minutes for the invite component, its loaded data and the window together.
  // After a timeout a missing window ends the test, while late data merely shows up in the rows.
  double deadline = steps::Now() + 120;
  while (steps::Now() < deadline && !(invite.Get() && invite->loaded.Value() && InvitePanelUI::Instance()))
    co_await engine::WaitSeconds(0.5);
  engine::Handle<InvitePanelUI> window(InvitePanelUI::Instance());
  if (!window.Get()) {
    E("error", "no InvitePanelUI");
    co_return;
  }
  {
    auto* button = world().Find("InviteButton");
    E("button", button ? "found active=" + B(button->activeInHierarchy()) : std::string("missing"));
  }
  double since = steps::Now();
  bool sawBonus = false, bothOpen = false;
  // Gives the window 40 seconds to open by itself. The login-bonus window is left standing for 1.5
  // seconds and then hidden, each time it appears, so that it does not keep the invite window
  // waiting.
  while (window.Get() && !window->IsOpen() && steps::Now() - since < 40) {
    if (LoginBonusShown()) {
      // One picture however often the login-bonus window comes back; each time it is hidden.
      if (!sawBonus) {
        sawBonus = true;
        co_await Shot("invite_1a_login_bonus_first.png");
      }
      co_await engine::WaitSeconds(1.5);
      steps::HideLoginBonus();
      co_await engine::WaitSeconds(0.25);
    } else {
      co_await engine::WaitSeconds(0.25);
    }
  }
  // Keeps watching for three seconds, twelve looks a quarter second apart, because the login-bonus
  // window may appear after the invite window has opened. One sighting of both is enough to set
  // the flag for good.
  for (int i = 0; i < 12; ++i) {
    if (window.Get() && window->IsOpen() && LoginBonusShown()) bothOpen = true;
    co_await engine::WaitSeconds(0.25);
  }
  if (!window.Get()) co_return;
  E("auto_open", B(window->IsOpen()) + " after " + util::Format("{0:0.0}", steps::Now() - since) +
                     "s; login bonus shown first=" + B(sawBonus) + " both open at once=" + B(bothOpen) +
                     " canEnter=" + B(invite.Get() && invite->CanEnterCode()) +
                     " code=" + (invite.Get() ? invite->myCode.Value() : std::string()));
  steps::HideLoginBonus();
  // Opened by hand if it did not open by itself, so the remaining steps run either way; the row
  // above has already recorded which it was.
  if (!window->IsOpen()) window->Open();
  co_await engine::WaitSeconds(0.8);
  co_await Shot("invite_1_new_account.png");
  if (!window.Get()) co_return;

  // The friend's code in lower case: the window accepts either case.
  std::string code = InviteCodes::Encode(LoadTestMode::BotAccountBase + LoadTestMode::IntArg("-inviteold", 1066));
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (auto* input = window->codeInput.Get()) input->SetText(code);
  co_await engine::WaitSeconds(0.3);
  if (!window.Get()) co_return;
  if (auto* confirm = steps::ButtonOn(window->gameObject().FindChild("InviteWindow/EnterCode/Confirm")))
    confirm->onClick.Invoke();
  else
    E("missing", "Confirm button");
  // A name in invitedByName is the sign that the code was taken. A refusal leaves it empty, so the
  // loop runs out after ten seconds and the row shows no name.
  since = steps::Now();
  while (steps::Now() - since < 10 && invite.Get() && invite->invitedByName.Value().empty()) co_await engine::WaitSeconds(0.25);
  co_await engine::WaitSeconds(1);
  if (!invite.Get()) co_return;
  E("entered", "invitedBy=" + invite->invitedByName.Value() + " canEnter=" + B(invite->CanEnterCode()));
  co_await Shot("invite_2_code_entered.png");

  // Goes on as soon as five friends qualify, or after 20 seconds with fewer; the row states the
  // number reached.
  since = steps::Now();
  while (steps::Now() - since < 20 && invite.Get() && invite->qualifiedCount.Value() < 5) co_await engine::WaitSeconds(0.25);
  co_await engine::WaitSeconds(0.8);
  if (!invite.Get()) co_return;
  E("friends", "qualified=" + std::to_string(invite->qualifiedCount.Value()) + " pending=" +
                   std::to_string(invite->pendingCount.Value()) + " rows=" + std::to_string(invite->friends.size()));
  co_await Shot("invite_3_friends_tiers.png");

  // Read before the first claim, so the difference covers both tiers: 200 pearls before and 260
  // after print as "pearl +60".
  const int64_t pearlsBefore = wallet.Get() ? wallet->pearl.Value() : 0;
  for (int tier : {0, 1}) {
    if (!window.Get()) co_return;
    // The path is built from the tier number, as in "InviteWindow/Tier0/Claim", and looked up in
    // each round because a claim may redraw the rows.
    auto* claim = steps::ButtonOn(window->gameObject().FindChild("InviteWindow/Tier" + std::to_string(tier) + "/Claim"));
    // A button that cannot be pressed is reported with its tier and the test carries on, so one
    // unmet tier does not hide the rest.
    if (steps::Interactable(claim)) claim->onClick.Invoke();
    else E("not_claimable", tier);
    // Leaves time for one claim to be answered before the next is sent or the mask is read.
    co_await engine::WaitSeconds(1.2);
  }
  if (!invite.Get()) co_return;
  E("claimed", "mask=" + std::to_string(invite->claimedMask.Value()) +
                   " pearl +" + std::to_string((wallet.Get() ? wallet->pearl.Value() : 0) - pearlsBefore));
  co_await Shot("invite_4_claimed.png");

  for (std::string_view name : {"Copy", "WhatsApp", "Facebook"}) {
    if (!window.Get()) co_return;
    if (auto* share = steps::ButtonOn(window->gameObject().FindChild("InviteWindow/CodeBox/" + std::string(name))))
      share->onClick.Invoke();
    co_await engine::WaitSeconds(0.3);
    // Read straight after each press: the second and third buttons are both read from
    // lastShareUrl, so a later press replaces the earlier address.
    const auto& shared = InvitePanelUI::State(world());
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    E("share_" + key, name == "Copy" ? shared.lastCopied : shared.lastShareUrl);
  }

  if (auto* loc = LocalizationManager::Instance()) {
    // Must be read before the switch. With no stored choice Players falls back to the shown
    // language, which would by then be English.
    const GameLanguage players = BotLanguage::Players(*loc);
    BotLanguage::Switch(*loc, GameLanguage::English);
    co_await engine::WaitSeconds(0.5);
    if (window.Get()) window->Refresh();
    co_await engine::WaitSeconds(0.5);
    co_await Shot("invite_5_english.png");
    // The manager is fetched again after the waits, and the shown language goes back to the
    // player's own.
    if ((loc = LocalizationManager::Instance())) BotLanguage::Switch(*loc, players);
  }
  if (window.Get()) window->Close();
  co_await engine::WaitSeconds(0.5);
  // Taken after the window has closed, so the picture shows the screen without it.
  co_await Shot("invite_0_topbar.png");
  E("done", true);
}

}  // namespace tdw
