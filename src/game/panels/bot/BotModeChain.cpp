// The bot's mode chain: the one mode its command line names, tried in a fixed order each frame
// once the player object exists. The first entry whose switch is given wins; a test or director
// starts once (its once-flag), later frames take the same entry and do nothing more.
#include <array>
#include <limits>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/panels/bot/ClashDemoDirector.h"
#include "game/panels/bot/IslandWarDirector.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/bot/TrophyDemoDirector.h"
#include "game/panels/hud/TopBarLayout.h"
#include "net/NetworkIdentity.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

struct Bot::ModeEntry {
  std::array<std::string_view, 4> switches;
  Mode mode;
  bool Bot::*onceFlag = nullptr;
  engine::Routine (Bot::*start)(net::NetworkIdentity&, std::string) = nullptr;
  // The switch's value handed to the routine, with its default; none when it takes none.
  std::string_view valueDefault;
  bool takesValue = false;
};

const std::vector<Bot::ModeEntry>& Bot::ModeTable() {
  using M = Mode;
  static const std::vector<ModeEntry> table = {
      {{"-guildtest"}, M::Test, &Bot::guildTestStarted, &Bot::GuildTest, "", true},
      // The two purchase tests share one once-flag: given together, only the first runs.
      {{"-buyalltest"}, M::Test, &Bot::coinTestStarted, &Bot::BuyAllTest},
      {{"-towerpanelui"}, M::Test, &Bot::towerPanelStarted, &Bot::TowerPanelUiTest},
      {{"-coinbuytest"}, M::Test, &Bot::coinTestStarted, &Bot::CoinBuyTest},
      {{"-i18ntest"}, M::Test, &Bot::i18nStarted, &Bot::I18nTest},
      {{"-uiscaletest"}, M::Test, &Bot::uiScaleStarted, &Bot::UiScaleTest},
      {{"-v35client"}, M::Test, &Bot::v35Started, &Bot::V35Client},
      {{"-topbardump"}, M::Test, &Bot::topBarStarted, &Bot::TopBarDump},
      {{"-inviteui"}, M::Test, &Bot::inviteUiStarted, &Bot::InviteUi},
      {{"-ultrawidetest"}, M::Test, &Bot::ultrawideStarted, &Bot::UltrawideTest},
      {{"-castleui"}, M::Test, &Bot::castleUiStarted, &Bot::CastleUi},
      {{"-mojoui"}, M::Test, &Bot::mojoUiStarted, &Bot::MojoUi},
      {{"-bonusmapui"}, M::Test, &Bot::bmUiStarted, &Bot::BonusMapUi},
      {{"-dailyui"}, M::Test, &Bot::dmUiStarted, &Bot::DailyMissionsUi},
      {{"-loginbonusui"}, M::Test, &Bot::lbStarted, &Bot::LoginBonusUi},
      {{"-helpcall"}, M::Test, &Bot::helpStarted, &Bot::HelpCallBot, "watch", true},
      {{"-freedomui"}, M::Test, &Bot::freedomUiStarted, &Bot::FreedomUi},
      {{"-inputmodetest"}, M::Test, &Bot::inputModeTestStarted, &Bot::InputModeTest},
      {{"-guildnameui"}, M::GuildNameProbe},
      {{"-rankprobe"}, M::RankProbe},
      {{"-questtest"}, M::QuestProbe},
      {{"-trophydemo"}, M::Director, &Bot::trophyDemoStarted, &Bot::TrophyDemo},
      {{"-islandwar"}, M::Director, &Bot::islandWarStarted, &Bot::IslandWar},
      {{"-showcase", "-showcasedump"}, M::Director, &Bot::showcaseStarted, &Bot::Showcase},
      // Server-driven scenarios: the bot stays connected and passive.
      {{"-showcaseidle", "-levelruntest", "-dailyalltest", "-champglittertest"}, M::Passive},
      // Runs that move, arm and aim the bot's ship themselves: its own sailing and chasing
      // would undo their orders and disturb what they measure.
      {{"-towerrepairtest", "-towerregentest", "-speedtest", "-skintest"}, M::Passive},
      {{"-castletest", "-pveiptest", "-dmgredtest", "-bpadmintest"}, M::Passive},
      {{"-bpfarmtest", "-bprewardtest", "-dmgsharetest", "-freedomtest"}, M::Passive},
      {{"-bonusmaptest", "-ammotaketest", "-marduktest"}, M::Passive},
      {{"-clashdemo"}, M::Director, &Bot::clashDemoStarted, &Bot::ClashDemo},
      {{"-idletest"}, M::Idle},
      {{"-trophytest"}, M::Test, &Bot::trophyTestStarted, &Bot::TrophyTest, "", true},
  };
  return table;
}

void Bot::ChooseMode() {
  // The command line is fixed for the process: the first entry whose switch is given is the
  // entry every frame would take.
  static const ModeEntry play{{}, Mode::Play};
  mode_ = &play;
  for (const auto& entry : ModeTable())
    for (std::string_view s : entry.switches)
      if (!s.empty() && LoadTestMode::HasArg(s)) {
        mode_ = &entry;
        return;
      }
}

void Bot::RunModeChain(net::NetworkIdentity* me, float now) {
  if (!me || !mode_) return;
  const ModeEntry& entry = *mode_;
  switch (entry.mode) {
    case Mode::Test:
    case Mode::Director:
      if (entry.switches[0] == "-topbardump" && LoadTestMode::HasArg("-topbarold")) TopBarLayout::SetDisabledForTest(true);
      if (this->*entry.onceFlag) return;
      this->*entry.onceFlag = true;
      StartRoutine((this->*entry.start)(
          *me, entry.takesValue ? LoadTestMode::StrArg(entry.switches[0], entry.valueDefault) : std::string()));
      return;
    case Mode::GuildNameProbe:
      if (!guildUiDone && now - t0 >= 60) {
        guildUiDone = true;
        GuildNameUiProbe(*me);
      }
      return;
    case Mode::RankProbe:
    case Mode::QuestProbe:
      if (now >= questProbeAt) {
        questProbeAt = now + 2;
        if (entry.mode == Mode::RankProbe) RankProbe(*me);
        else QuestPanelProbe(*me);
      }
      return;
    case Mode::Passive:
    case Mode::None:
      return;
    case Mode::Idle:
      if (!idleArmed_) {
        idleArmed_ = true;
        idleQuitAt = now + static_cast<float>(LoadTestMode::IntArg("-idleseconds", 20));
      } else if (now > idleQuitAt) {
        idleQuitAt = std::numeric_limits<float>::max();
        world().RequestQuit(ExitDone);
      }
      return;
    case Mode::Play:
      if (now >= nextAction) Act(*me, now);
      return;
  }
}

engine::Routine Bot::Showcase(net::NetworkIdentity& me, std::string) {
  auto* director = GetComponent<ShowcaseDirector>();
  if (!director) director = gameObject().AddComponent<ShowcaseDirector>();
  director->Begin(&me);
  co_return;
}

engine::Routine Bot::ClashDemo(net::NetworkIdentity& me, std::string) {
  auto* director = GetComponent<ClashDemoDirector>();
  if (!director) director = gameObject().AddComponent<ClashDemoDirector>();
  director->Begin(&me);
  co_return;
}

engine::Routine Bot::TrophyDemo(net::NetworkIdentity& me, std::string) {
  auto* director = GetComponent<TrophyDemoDirector>();
  if (!director) director = gameObject().AddComponent<TrophyDemoDirector>();
  director->Begin(&me);
  co_return;
}

engine::Routine Bot::IslandWar(net::NetworkIdentity& me, std::string) {
  auto* director = GetComponent<IslandWarDirector>();
  if (!director) director = gameObject().AddComponent<IslandWarDirector>();
  director->Begin(&me);
  co_return;
}

}  // namespace tdw
