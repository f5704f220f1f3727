#pragma once
// The test bot of a client process started with "-bot N": the ordinary client world (login
// screen, game scene, panels) with this component on the hidden "[LoadTest]" object. It logs
// in with its test token (or a web account from "-botcreds"), reconnects, writes its run log
// (a row a second) and its event log, and runs the one mode its command line names: the
// random play loop that loads a "-loadtest" server, one interface test, one probe or one
// director. It plays only through the client's own components, as a player's client would.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "game/panels/bot/BotRows.h"
#include "game/common/ViewEvent.h"
#include "game/data/GameLanguage.h"
#include "game/load_test/ReportWriter.h"
#include "game/load_test/LoadTestMode.h"

namespace tdw::net {
class NetworkIdentity;
class NetworkManager;
}  // namespace tdw::net

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
struct PointerEventData;
enum class InputButton;
}  // namespace tdw::ui

namespace tdw {

class NpcIdentityOnline;
class GuildTowerManagePanelUI;
class ItemPanelUI;
class ItemPanelRow;
struct LocalizationEntry;
class TrophyShelfSlotUI;
class TrophyListRowUI;
class GuildPanelUI;
class PlayerGuildOnline;
class PlayerTrophyOnline;
class PlayerStatsOnline;
class PlayerWalletOnline;
namespace BotTestRules {
struct RowsDescription;
}

class LoadTestMode::Bot : public engine::Component {
 public:
  static constexpr std::string_view TestGuildName = "ZZ Guild Test";
  static constexpr std::string_view TestGuildTag = "ZZT";
  static constexpr std::string_view RunLogHeader =
      "t_s,connected,rtt_ms,fps,map,x,y,attacking,npcs_visible,nearest_npc,equipped_cannons";
  static constexpr std::string_view EventLogHeader = "event,ms_since_connect_call,value_ms";
  static constexpr uint64_t SeedFactor = 7919;
  static constexpr float ReconnectAfterRunSeconds = 20;
  static constexpr float ReconnectEverySeconds = 3;
  static constexpr float StaffGrantAfterSeconds = 30;
  static constexpr float ChaseRange = 12;
  static constexpr engine::Vec2 ChaseOffset{1.5f, 1.0f};
  static constexpr int StaffGrantAmount = 999999;
  // Exit codes of a bot that ends itself: a finished run, a login that could not be made.
  static constexpr int ExitDone = 0;
  static constexpr int ExitLoginFailed = 3;

  int botIndex = 0;

  // --- logs and randomness ---
  // Both UTF-8 with a byte-order mark, overwritten at start, flushed after every line.
  ReportWriter w;   // the run log
  ReportWriter ev;  // the event log: every test writes its rows here
  engine::Random rng;
  float t0 = 0;
  float nextLog = 0;
  float nextAction = 0;
  float nextConnectTry = 0;
  bool connectStarted = false;
  double connectCalledAt = -1;
  double connectedAt = -1;
  double firstRttAt = -1;
  float probeEnd = -1;
  bool popupHooked = false;
  bool triedStaffCommand = false;
  float questProbeAt = 0;
  bool guildUiDone = false;
  float sampleStart = -1, sampleDist = 0;
  engine::Vec2 samplePrev{};
  float idleQuitAt = -1;

  // --- once-flags: a test or director started (never reset) ---
  bool guildTestStarted = false, coinTestStarted = false, towerPanelStarted = false, i18nStarted = false,
       uiScaleStarted = false, v35Started = false, topBarStarted = false, inviteUiStarted = false,
       ultrawideStarted = false, castleUiStarted = false, mojoUiStarted = false, bmUiStarted = false,
       dmUiStarted = false, lbStarted = false, helpStarted = false, freedomUiStarted = false,
       inputModeTestStarted = false, trophyTestStarted = false, trophyDemoStarted = false,
       islandWarStarted = false, showcaseStarted = false, clashDemoStarted = false;

  // The log files' names for a bot: "bot_007.csv" and "bot_007_events.csv".
  static std::string RunLogName(int bot);
  static std::string EventLogName(int bot);
  // The run-log row of a state ("{0:F0},{1},{2:F1},...", invariant); `map` empty without a
  // location, nearest -1 without a ship in sight.
  struct RunRow {
    double seconds = 0;
    bool connected = false;
    double rttMs = 0;
    double fps = 0;
    std::string_view map;
    engine::Vec2 position{};
    bool attacking = false;
    int npcsVisible = 0;
    double nearestNpc = -1;
    int equippedCannons = 0;
  };
  static void FormatRunRow(fmt::memory_buffer& out, const RunRow& row);

  // --- the frame step and its parts (public for the tests that drive a part alone) ---
  // Steps 3 to 10 of a frame with `me` the local player (none before it exists): the probes,
  // the mode chain, the run-log row.
  void FrameStep(net::NetworkIdentity* me, float now);
  // The mode chain for this frame with `me` the local player (none: nothing happens).
  void RunModeChain(net::NetworkIdentity* me, float now);
  // One random action of the play loop.
  void Act(net::NetworkIdentity& me, float now);
  // The id of a market offer drawn from the normal and then the VIP table (price above 0), or
  // none.
  std::optional<std::string> PickMarketItem();
  // Wraps the network manager's transport in the latency simulator (once).
  void WrapLatencySimulation(int milliseconds);
  engine::Routine RealAccountLogin(std::string path);

  // --- the interface test toolkit (rows, screenshots, pointer clicks, finders) ---
  // Three-column rows of the guild and trophy tests: "guild_" / "trophy_" + key + ",0," + value.
  void G(std::string_view key, const ReportValue& value) { EventRow3("guild_", key, BotRows::ValueText(value)); }
  void K(std::string_view key, const ReportValue& value) { EventRow3("trophy_", key, BotRows::ValueText(value)); }
  // A two-column row writer with a test's prefix (the tests' local `E`).
  BotRows::Writer E(std::string_view prefix, bool lineFeedsToBlanks = false) {
    return BotRows::Writer(ev, prefix, lineFeedsToBlanks);
  }
  void EventRow3(std::string_view prefix, std::string_view key, std::string_view value);
  // Waits until this frame is drawn, then writes it as PNG under `name` in the output folder.
  engine::Routine Shot(std::string name);
  // The same picture written to `path` (the directors' shots).
  static engine::Routine ShotTo(engine::World& world, std::filesystem::path path);
  // The event-log writer (tests of the tests read the files instead).
  void EventLine(std::string_view line) { ev.Line(line); }

  // Shared finders and clickers of the interface tests.
  static bool ClickUi(engine::GameObject* target);
  static ui::PointerEventData Ped(ui::InputButton button);
  static TrophyShelfSlotUI* SlotUi(std::string_view shelfId, int index);
  static TrophyListRowUI* RowUi(std::string_view trophyId);
  static std::string LastRewardMessage();
  static bool TalismanChannelVisible();
  // The guild window's search rows described as the guild test writes them.
  static BotTestRules::RowsDescription DescribeRows(GuildPanelUI& panel);
  // Clears the window's search rows, searches `keyword` and waits (up to 8 s) for the answer.
  engine::Routine Search(engine::Handle<PlayerGuildOnline> guild, engine::Handle<GuildPanelUI> panel,
                         std::string keyword);
  // The trophy test's one-line state of the player's trophies, wallet and hit points.
  static std::string State(const PlayerTrophyOnline& trophy, const PlayerStatsOnline& stats,
                           const PlayerWalletOnline& wallet);
  // The trophy test's actions through the trophy room's own views.
  engine::Routine ClickSlotUpgrade(std::string shelfId, int slotIndex, std::string tag);
  engine::Routine DragToSlot(std::string trophyId, std::string shelfId, int slotIndex);
  engine::Routine ClickTrophyUpgrade(std::string trophyId, std::string tag);

  // --- rules of the feature panel tests, apart from their routines ---
  // The language test's bulk pass over a table in one language (the language shown now).
  struct I18nBulkResult {
    int templatesOk = 0, mismatches = 0, plainOk = 0, plainTotal = 0;
    std::vector<std::string> samples;  // at most six, in the order found
  };
  static I18nBulkResult I18nBulkPass(const std::vector<LocalizationEntry>& entries, GameLanguage language);
  // The mojo test's dump of an object tree: one line per object down to this depth.
  static constexpr int MojoDumpDepth = 6;
  static void MojoDump(engine::GameObject& object, int depth, std::string& out);
  // The tower panel test's text of one pass: hit points, repair cost and the repair button.
  static std::string TowerPanelText(const GuildTowerManagePanelUI& panel);
  // The bonus map test's bag rows (active rows with a name and a description, in child order)
  // and the one it clicks: the last whose description holds "/" and the map's wave count.
  struct BagRow {
    ItemPanelRow* row = nullptr;
    std::string name, description, amount;  // amount empty when the row has no amount text
  };
  static std::vector<BagRow> BagRows(const ItemPanelUI& bag);
  static const BagRow* GreenMapRow(const std::vector<BagRow>& rows, int waveCount);
  // The chase observation of a computer ship, one position a frame.
  struct ChaseMotion {
    explicit ChaseMotion(engine::Vec2 start) : last(start) {}
    void Step(engine::Vec2 position);
    std::string Row() const;
    int frames = 0, stillFrames = 0, backwardSteps = 0;
    engine::Vec2 last, lastStep{};
  };
  // The "-npcjump" measurement: per-frame moves of the computer ships.
  struct NpcJumps {
    void Sample(float distance);
    std::string Row() const;
    int samples = 0, jumpFrames = 0;
    float maxJump = 0, sumJump = 0;
    std::string speedNote;
  };

  // --- the modes (each started once by the mode chain; a later build fills them in) ---
  engine::Routine GuildTest(net::NetworkIdentity& me, std::string step);
  engine::Routine BuyAllTest(net::NetworkIdentity& me, std::string arg);
  engine::Routine TowerPanelUiTest(net::NetworkIdentity& me, std::string arg);
  engine::Routine CoinBuyTest(net::NetworkIdentity& me, std::string arg);
  engine::Routine I18nTest(net::NetworkIdentity& me, std::string arg);
  engine::Routine UiScaleTest(net::NetworkIdentity& me, std::string arg);
  engine::Routine V35Client(net::NetworkIdentity& me, std::string arg);
  engine::Routine TopBarDump(net::NetworkIdentity& me, std::string arg);
  engine::Routine InviteUi(net::NetworkIdentity& me, std::string arg);
  engine::Routine UltrawideTest(net::NetworkIdentity& me, std::string arg);
  engine::Routine CastleUi(net::NetworkIdentity& me, std::string arg);
  engine::Routine MojoUi(net::NetworkIdentity& me, std::string arg);
  engine::Routine BonusMapUi(net::NetworkIdentity& me, std::string arg);
  engine::Routine DailyMissionsUi(net::NetworkIdentity& me, std::string arg);
  engine::Routine LoginBonusUi(net::NetworkIdentity& me, std::string arg);
  engine::Routine HelpCallBot(net::NetworkIdentity& me, std::string role);
  engine::Routine FreedomUi(net::NetworkIdentity& me, std::string arg);
  engine::Routine InputModeTest(net::NetworkIdentity& me, std::string arg);
  engine::Routine TrophyTest(net::NetworkIdentity& me, std::string step);
  // Directors: each adds its component to the bot's object and calls its Begin with `me`.
  engine::Routine TrophyDemo(net::NetworkIdentity& me, std::string arg);
  engine::Routine IslandWar(net::NetworkIdentity& me, std::string arg);
  engine::Routine Showcase(net::NetworkIdentity& me, std::string arg);
  engine::Routine ClashDemo(net::NetworkIdentity& me, std::string arg);
  // In-loop probes of the mode chain and the frame step.
  void GuildNameUiProbe(net::NetworkIdentity& me);
  void RankProbe(net::NetworkIdentity& me);
  void QuestPanelProbe(net::NetworkIdentity& me);
  void SpeedSample(net::NetworkIdentity& me, float now);
  // The movement and crowd probes on the player's object (each added once).
  void CrowdProbe(net::NetworkIdentity& me, int radius);
  void MoveObserveProbe(net::NetworkIdentity& me, int seconds);
  void MoveTestProbe(net::NetworkIdentity& me, int delaySeconds);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class Mode : uint8_t { None, Test, Director, Passive, GuildNameProbe, RankProbe, QuestProbe, Idle, Play };
  struct ModeEntry;
  static const std::vector<ModeEntry>& ModeTable();
  void ChooseMode();

  // Frame-step parts.
  bool ConnectionStep(float now);  // false: the frame ends (probe mode, a login started)
  void StartTestTokenLogin();
  void StartClientConnection();
  void ProbeStep(float now);
  void ConnectionEvents();
  void WriteRunRow(net::NetworkIdentity* me, float now);
  void HookPopups();
  net::NetworkManager* Manager() const;

  const ModeEntry* mode_ = nullptr;
  // Scratch kept across frames, so that a frame without a row or an action allocates nothing.
  std::vector<NpcIdentityOnline*> npcs_;
  fmt::memory_buffer row_;
  std::string mapText_;
  ViewSubscription popupShown_;
  bool idleArmed_ = false;
  bool webLogin_ = false;  // "-botcreds" with a value: the web login, never a reconnect
};

}  // namespace tdw
