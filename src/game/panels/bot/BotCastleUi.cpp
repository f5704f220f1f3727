// The castle panel test: the top bar's castle button, the first castle's details, two slot
// purchases, two skill purchases and an activation through the panel's own buttons, the state
// the server then reports, another castle's details and one picture in English.
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotLanguage.h"
#include "game/panels/bot/BotPanelSteps.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/castles/CastlePanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "ui/Button.h"

namespace tdw {

using Bot = LoadTestMode::Bot;
namespace steps = BotPanelSteps;

// Panel, wallet and castle are held as handles and looked at again after each wait, because they
// can vanish while the routine is suspended. A panel lost before the language step ends the
// routine without a "done" line; from that step on it is merely skipped.
engine::Routine Bot::CastleUi(net::NetworkIdentity& me, std::string) {
  const auto E = this->E("castle_ui_");
  const engine::Handle<PlayerWalletOnline> wallet(me.GetComponent<PlayerWalletOnline>());
  const engine::Handle<PlayerCastleOnline> castle(me.GetComponent<PlayerCastleOnline>());
  // The wait may also end by timeout, after about 240 polls of half a second. Only the panel is
  // checked afterwards, so the test can go on with a wallet that is missing or still short of
  // pearls, and the "state" line then shows it.
  const double deadline = steps::Now() + 120;
  while (steps::Now() < deadline &&
         !(wallet.Get() && wallet->pearl.Value() >= 1'000'000 && CastlePanelUI::Instance()))
    co_await engine::WaitSeconds(0.5);
  co_await engine::WaitSeconds(2);

  steps::HideLoginBonus();
  engine::Handle<CastlePanelUI> panel(CastlePanelUI::Instance());
  if (!panel.Get()) {
    E("error", "no CastlePanelUI");
    co_return;
  }
  engine::Handle<engine::GameObject> button(world().Find("CastleButton"));
  E("button", button.Get() ? "found active=" + ReportValue(button->activeInHierarchy()).text : std::string("missing"));
  co_await Shot("castle_0_topbar.png");

  // The real button is preferred, so that its own click path is exercised; a missing or hidden
  // button falls back to opening the panel directly.
  if (steps::ActiveInHierarchy(button.Get())) ClickUi(button.Get());
  else panel->Open();
  co_await engine::WaitSeconds(1);
  if (!panel.Get()) co_return;
  // Catches a click that did not open the panel, so that the following steps still have a window
  // to work on.
  if (!panel->IsOpen()) panel->Open();
  co_await engine::WaitSeconds(0.5);
  co_await Shot("castle_1_open.png");

  if (!panel.Get()) co_return;
  panel->OpenDetails(0, 0);
  co_await engine::WaitSeconds(0.8);
  co_await Shot("castle_2_details_fore.png");

  // Order matters: the slot presses come first, then the skill presses, and the activation last.
  // Each path is searched for again before its press, so a row rebuilt after a purchase would
  // still be found.
  static constexpr std::string_view kPresses[] = {
      "CastleWindow/Details/SlotRow0/BuySlot", "CastleWindow/Details/SlotRow0/BuySlot",
      "CastleWindow/Details/SkillRow2/BuySkill", "CastleWindow/Details/SkillRow2/BuySkill",
      "CastleWindow/Details/SkillRow2/Activate"};
  for (std::string_view path : kPresses) {
    auto* target = panel.Get() ? panel->gameObject().FindChild(path) : nullptr;
    // A missing object ends the whole test, while a button that exists but cannot be pressed is
    // only logged and the remaining presses go on.
    if (!target) {
      E("missing", path);
      co_return;
    }
    // Invoked, not clicked: a press after the first made the button dead is reported, not lost.
    if (auto* b = steps::ButtonOn(target); steps::Interactable(b)) b->onClick.Invoke();
    else E("not_clickable", path);
    co_await engine::WaitSeconds(1.2);
  }

  // The fallbacks look like real values: lvl=0, skill=-1 and pearls=0 are also what a vanished
  // castle or wallet gives.
  E("state", "slot0 lvl=" + std::to_string(castle.Get() ? castle->GetSlotLevel(0) : 0) +
                 " skill=" + std::to_string(castle.Get() ? castle->GetSlotSkill(0) : -1) +
                 " pearls=" + std::to_string(wallet.Get() ? wallet->pearl.Value() : 0));
  co_await Shot("castle_3_after_buy.png");

  if (!panel.Get()) co_return;
  panel->OpenDetails(2, 6);
  co_await engine::WaitSeconds(0.8);
  co_await Shot("castle_4_details_aft.png");

  if (!panel.Get()) co_return;
  panel->Close();
  auto* loc = LocalizationManager::Instance();
  if (!loc) {
    E("done", true);
    co_return;
  }
  // Read before the switch, since afterwards the language to go back to could no longer be told.
  const GameLanguage players = BotLanguage::Players(*loc);
  BotLanguage::Switch(*loc, GameLanguage::English);
  co_await engine::WaitSeconds(0.5);
  if (panel.Get()) {
    // The panel was closed before the switch and is opened only now, so the picture shows it as it
    // opens under English.
    panel->Open();
    panel->OpenDetails(0, 0);
  }
  co_await engine::WaitSeconds(0.8);
  co_await Shot("castle_5_english.png");
  // The manager is fetched anew because the earlier pointer is not guarded by a handle across the
  // waits.
  if ((loc = LocalizationManager::Instance())) BotLanguage::Switch(*loc, players);
  if (panel.Get()) panel->Close();
  E("done", true);
}

}  // namespace tdw
