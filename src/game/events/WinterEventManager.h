#pragma once
// The winter event. Its switch and run as the state file "winter/winter_state.txt" keeps
// them, each account's winter record with its puzzle pieces and its cookies (the event's
// currency, which the market spends and refunds, and with which it sells the pieces), the
// gift notice delivery the login calls, and what the client's panels read: whether the event
// runs and the local player's record as the server last sent it. Without the event there are
// no notices and no cookies.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "game/common/GameMessages.h"
#include "game/events/MapPopulation.h"
#include "util/DateFormat.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

class ValueTransaction;

struct GlitterDefinition;
struct QuestDefinition;
class ChestOnline;
class GlitterPickupOnline;
class MonsterIdentityOnline;
class NpcIdentityOnline;
namespace net {
class NetworkIdentity;
}
namespace render {
class Sprite;
}

// The day's winter quests: the candidates (raid event "winter"), sorted by id and shuffled by
// a seed of the day and the run, one per first goal type before any repeat, `perDay` of them.
// `winterNpcToday` false drops the quests that damage "@winter" ships.
std::vector<std::string> PickWinterQuests(const std::vector<const QuestDefinition*>& quests, int day, int64_t runId,
                                          int perDay, bool winterNpcToday);

class WinterEventManager : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(WinterEventManager);

 public:
  static constexpr const char* kObjectName = "WinterEventManager";
  static constexpr const char* EventKey = "winter";
  static constexpr const char* PuzzleMarketPrefix = "winter_puzzle_";
  static constexpr int PieceCount = 4;
  static constexpr int PieceChest = 0, PieceSnowman = 1, PieceLogin = 2, PieceQuests = 3, PieceGift = 3;
  static constexpr int CalendarDays = 14;
  static constexpr const char* SaveKey = "Winter_Event";
  static constexpr const char* SaveDir = "winter";
  static constexpr const char* StateFile = "winter_state.txt";
  static constexpr const char* GiftFile = "gift_round.txt";
  static constexpr const char* ChestId = "winter_chest";
  static constexpr const char* AnyWinterNpcTarget = "@winter";
  static constexpr int GiftBracketCount = 3;
  static constexpr const char* GiftNoticeKey = "Winter_GiftNotice";
  static constexpr const char* kTuningFile = "events/winter.json";
  static constexpr int SpawnBudgetPerTick = 20;
  static constexpr float FloePad = 6, ShipPad = 8;

  // One phase of the event: its small ships and the admiral their kills raise.
  struct PhaseNpcs {
    std::string label;
    std::string miniShipPrefab;
    int miniShipsPerMap = 5;
    float miniShipRespawnSeconds = 30;
    std::string admiralPrefab;
    int killsForAdmiral = 50;
  };

  // One account's record of one run of the event; its text is stored under "Winter_Event"
  // and sent to its owner.
  struct PlayerState {
    int64_t run = 0;      // the run the record belongs to
    int pieces = 0;       // bit n: puzzle piece n owned
    int loginMask = 0;    // bit d: calendar day d opened
    int loginCount = 0;   // calendar days opened
    int questCount = 0;   // winter quests completed in the run
    bool claimed = false; // the puzzle reward was taken
    int64_t cookies = 0;  // the event's currency
    int trades = 0;       // pieces bought with cookies

    bool Has(int piece) const { return piece >= 0 && piece < 31 && (pieces >> piece & 1) != 0; }
    int PieceTotal() const;
    bool DayOpened(int day) const { return day >= 0 && day < 31 && (loginMask >> day & 1) != 0; }
    // The fields in order joined with "|"; `claimed` as 1 or 0.
    std::string Serialize() const;
    // As far as parts exist; a part that does not parse reads 0, "" reads an empty record.
    static PlayerState Parse(std::string_view text);
    bool operator==(const PlayerState&) const = default;
  };

  // Synchronised, in this order.
  SyncVar<bool> eventActive{this, false};
  SyncVar<int64_t> runId{this, 0};  // the current run: its start in ticks
  SyncVar<int32_t> currentDay{this, 0};
  SyncVar<int32_t> currentPhase{this, 0};
  SyncVar<std::string> todaysQuestIds{this, ""};  // ";"-separated; "" while stopped
  SyncVar<uint32_t> giftHolder0{this, 0}, giftHolder1{this, 0}, giftHolder2{this, 0};  // net ids of the carriers
  SyncVar<int64_t> giftRoundEndUnix{this, 0};

  // ---- tuning (scene data, events/winter.json) ----
  int daysPerPhase = 5;
  std::vector<PhaseNpcs> phases{{"1. Faz"}, {"2. Faz"}, {"3. Faz"}};
  int mapNumberFrom = 1, mapNumberTo = 8;
  int mapLayerFrom = 1, mapLayerTo = 2;
  std::string iceFloePrefab;
  int iceFloesPerMap = 10;
  float iceFloeRespawnSeconds = 60;
  std::string snowmanPrefab;
  int snowmanPhase = 2;
  int snowmanCount = 3;
  int snowmanIntervalHours = 1;
  int skipMinutesBeforeDailyRestart = 10;
  bool announce = true;
  std::string chestPrefab;
  int questsPerDay = 2;
  int cookiesPerHit = 0;
  std::string bigCookieNpcName = "Evil Snowman";
  int cookiesBigNpc = 1000;
  int cookiesOtherNpc = 400;
  int cookiesIceFloe = 10;
  float iceFloeCookieChance = 0.02f;
  int cookiesChest = 20;
  float chestCookieChance = 0.02f;
  int cookiesGlitter = 2;
  float glitterCookieChance = 0.02f;

  // ---- the gift round's file, "winter/gift_round.txt" ----
  struct GiftScore {
    int bracket = 0;
    int accountId = 0;
    int64_t score = 0;
    std::string name;
    bool operator==(const GiftScore&) const = default;
  };
  // The round the scores belong to (none: the smallest 64-bit value) and the scores.
  int64_t giftRound = INT64_MIN;
  std::vector<GiftScore> giftScores;
  // The round's line, then one "bracket;account;score;name" line per score (line breaks in a
  // name become spaces), each ending with a line feed.
  static std::string GiftRoundText(int64_t round, const std::vector<GiftScore>& scores);
  // Empties both, then reads what the text holds: nothing past a first line that is no number,
  // and only score lines of a bracket 0..2, an account above 0 and a score.
  static void ParseGiftRound(std::string_view text, int64_t& round, std::vector<GiftScore>& scores);
  // The file (or its backup when it is missing) into giftRound and giftScores.
  void ReadGiftRound();

  // ---- server state of the spawns and the cookies ----
  double nextCheck = 0;
  int lastQuestDay = -1;
  int lastPhaseSpawned = -1;
  MapPopulation<engine::Handle<MonsterIdentityOnline>> floes;
  MapPopulation<engine::Handle<NpcIdentityOnline>> miniShips;
  std::map<MapId, int> killCounts;
  std::map<MapId, engine::Handle<NpcIdentityOnline>> admirals;
  std::set<engine::Handle<NpcIdentityOnline>> miniSet;
  std::vector<engine::Handle<NpcIdentityOnline>> snowmen;
  int64_t lastSnowSlot = INT64_MIN;
  struct PendingCookies {
    engine::Handle<engine::GameObject> player;
    int64_t amount = 0;
  };
  std::map<int, PendingCookies> pendingCookies;
  double nextCookieFlush = 0;
  // Per winter ship: each attacker's damage to it.
  std::map<engine::Handle<NpcIdentityOnline>, std::map<engine::Handle<engine::GameObject>, int64_t>> npcDamage;

  // Server: the start of the event in ticks (100 ns since 0001-01-01 UTC); below 1 never started.
  int64_t startTicksUtc = 0;
  // Coins a puzzle piece costs when its offer gives no price.
  int64_t piecePriceCoin = 10;

  // The first manager of the current world (inactive ones included), or null.
  static WinterEventManager* Instance();
  // The gift list of the asker's level bracket (positions from 1; empty while the event is off)
  // and the asker's own score in the bracket of its level.
  std::vector<RankingEntry> ServerGetGiftTop(engine::GameObject& asker) const;
  int64_t ServerGetGiftScoreOf(engine::GameObject& asker) const;
  // The world's manager, made once and tuned from the event data; the server spawns it.
  static WinterEventManager* EnsureSceneObject(engine::World& world);
  // Reads the tuning file into the manager; false (each fault logged) when it is broken.
  bool ApplyTuning(std::string_view text);

  // ---- the switch, the day and the phase (server) ----
  void ServerSetActive(bool on);
  // Whole game days since 2000-01-01, a day beginning at the daily restart time.
  static int64_t DayNumber(util::SysTime utc, int restartHourUtc, int restartMinuteUtc);
  int DayIndexAt(util::SysTime now) const;
  // The phase of an event day: day / daysPerPhase (1 below 2), within the phase list.
  static int PhaseOfDay(int day, int daysPerPhase, int phaseCount);
  void UpdateDayAndPhase(util::SysTime now);
  // One main tick: day and phase, the spawns, the cookie flush (the frame's tick runs it once a second).
  void ServerTick();
  void SetSpawners(bool on);
  void RemoveAll();
  std::string StateText() const;

  // ---- spawns ----
  MapBlock Block() const { return {mapNumberFrom, mapNumberTo, mapLayerFrom, mapLayerTo}; }
  std::vector<MapId> Maps() const { return Block().Maps(); }
  const PhaseNpcs* CurrentPhaseDef() const;
  void TickIceFloes();
  void TickMiniShips();
  void TickSnowmen(util::SysTime now);
  void RemovePhaseShips();
  void RemoveSnowmen();
  bool IsCloseToDailyRestart(util::SysTime now) const;
  void OnNpcDied(NpcIdentityOnline& ship, engine::GameObject* killer, bool forRestart);
  NpcIdentityOnline* SpawnShip(const std::string& prefab, MapId map, engine::Vec3 at);
  void DespawnShip(NpcIdentityOnline* ship);
  // The NPC name a ship of the template carries, or "".
  static std::string NpcNameOf(const std::string& prefab);

  // ---- cookies (server) ----
  void AddCookies(const engine::GameObject* player, int64_t amount, bool notify);
  void FlushAllCookies();
  void Message(const engine::GameObject* player, const std::string& text);
  void OnNpcDamaged(NpcIdentityOnline& ship, engine::GameObject* attacker, int32_t hpBefore);
  void OnMonsterKilled(MonsterIdentityOnline& monster, engine::GameObject* killer,
                       const std::vector<engine::GameObject*>& dealers);
  void OnChestOpened(ChestOnline& chest, net::NetworkIdentity& opener, const std::string& chestId);
  void OnGlitterCollected(GlitterPickupOnline& glitter, net::NetworkIdentity& collector);
  // A sinking pool shared by damage: max(1, pool x damage / total, half to even) for each dealer.
  static std::vector<int64_t> SharePool(int64_t pool, const std::vector<int64_t>& damage);

  // ---- quests (server) ----
  void PickQuests(int day);
  // The key's localised text, or the Turkish fallback.
  static std::string L(std::string_view key, std::string_view fallback);
  // While the event runs: "w", the run id, "d" and the day; else "".
  static std::string QuestRunKey();
  // A winter quest (raid event "winter", any case) of today's list while the event runs.
  static bool IsQuestOpen(const QuestDefinition& quest);

  static void ServerDeliverGiftNotices(engine::GameObject* player, int accountId);

  // Whether a ship name, without regard to case, is one of the event's ships (the snowman's and
  // each phase's small ship's and admiral's, from their templates).
  static bool IsWinterNpcName(std::string_view name);
  // Counts one completed winter quest for the player (server only; none without a manager).
  static void ServerOnQuestCompleted(const engine::Component* player);

  // ---- the accounts' records (server) ----
  // The account id on the player's profile, 0 without one.
  static int AccountOf(const engine::GameObject* player);
  // The account's record of the current run; a record of an earlier run reads as a fresh one.
  PlayerState LoadPlayer(int accountId);
  void SavePlayer(int accountId, const PlayerState& state);
  // The record's text to the player's client, when it has one.
  void SendState(const engine::GameObject* player, const PlayerState& state);
  // A claim's answer (a message when not empty, then the record) once the transaction holding
  // it is on disk.
  void TellOnDurable(ValueTransaction& tx, const engine::GameObject* player, PlayerState state, std::string message);
  // Takes cookies while the event runs: false (and nothing taken) when too few are held.
  bool ServerSpendCookies(const engine::GameObject* player, int64_t amount);
  // Gives cookies back, also while the event is off.
  void ServerRefundCookies(const engine::GameObject* player, int64_t amount);
  // The market's sale of the piece its id names ("winter_puzzle_" and 1 to 4), for coins;
  // the text for the buyer.
  std::string ServerBuyPiece(const engine::GameObject* player, const std::string& marketItemId, int64_t price);

  // ---- puzzle pieces, cookie trades, the puzzle's design (WinterPuzzle.cpp) ----
  float chestPieceChance = 0.01f;  // per winter chest opened
  int64_t tradeBasePrice = 2000;   // cookies of the first trade
  int64_t tradePriceStep = 1000;   // and more for each trade made
  int puzzleRewardSkinId = 0;      // the design the whole puzzle earns; below 1 none yet
  // Connection id to the unscaled time of its last winter command let through.
  std::map<int, double> lastCmd;
  static constexpr double CommandIntervalSeconds = 0.4;

  // Cookies the next trade costs: base + step x trades made (fewer than none count as none).
  int64_t TradePrice(const PlayerState& state) const;
  // `preferred` when it is missing, else the lowest missing piece, else -1.
  static int MissingPieceFor(const PlayerState& state, int preferred);
  // Sets the piece on the account's record of the run and saves it, also while the event is
  // off; the record afterwards, or none when the piece was owned (or no piece, no account).
  // Tells nobody: the caller says what the player hears.
  std::optional<PlayerState> ServerGrantPiece(int accountId, int piece);
  // A piece won in play while the event runs: granted with `why`, the piece count and the
  // record told to the player; nothing for an owned piece.
  void ServerGivePiece(const engine::GameObject* player, int piece, const std::string& why);
  // The calendar, trade and claim commands share one 0.4-s window per connection.
  bool Throttled(const net::NetworkConnection& connection);
  TDW_COMMAND_ANY_SENDER(CmdTradePiece)(int32_t piece);
  TDW_COMMAND_ANY_SENDER(CmdClaimPuzzle)();

  // ---- the login calendar (WinterCalendar.cpp) ----
  enum class RewardType { Pearl = 0, Gold = 1, Item = 2, Ammo = 3 };
  // One box of the calendar.
  struct Reward {
    RewardType type = RewardType::Pearl;
    std::string id;       // the item or ammunition
    int64_t amount = 1;   // below 1 pays nothing
    std::string icon;     // picture under data/ for the client's window
  };
  std::vector<Reward> calendarRewards;  // day d's box at index d; days past the list pay nothing
  int loginOpensForPiece = 10;          // boxes opened that earn the login piece
  // Pays the reward and gives its text; "-" for none.
  std::string GiveReward(const engine::GameObject* player, const Reward* reward);
  // The reward's shown name: the item's localised name, the currency's, or the id.
  static std::string RewardName(const Reward* reward);
  // The calendar day's box, on that event day only.
  TDW_COMMAND_ANY_SENDER(CmdOpenCalendarDay)(int32_t day);
  // Reads the fields above from the tuning text into `errors`.
  void ApplyPuzzleTuning(std::string_view text, std::vector<std::string>& errors);

  // A manager exists in the current world and its event is on.
  static bool ClientActive();
  // The current world's last received state of the local player; null until one arrived.
  static const PlayerState* ClientState();
  // Keeps (or, with nothing, forgets) the state the server sent to this client.
  static void SetClientState(std::optional<PlayerState> state);

  // ---- the client's half: the local player's standing, the notices and looks ----
  // Raised in the client's world for the panels: the record or the gift standing changed, and
  // the gift standing changed (a new standing raises ClientGiftChanged first).
  struct ClientStateChanged {};
  struct ClientGiftChanged {};
  // The local player's gift standing as the server last sent it, 0 each until then: the
  // score, the place in its bracket (0 = not ranked) and the bracket (0 to 2). Kept per world
  // and not reset when the event ends.
  static int64_t ClientGiftScore();
  static int ClientGiftRank();
  static int ClientGiftBracket();
  // "WINTER_GIFT_SCORE" with the score in dotted thousands.
  static std::string ClientGiftScoreText();
  // The carrier's gift notice of a kind: 0 picked up (arg = points a minute), 2 left the
  // maps (arg = the bracket), any other lost.
  static std::string GiftText(int kind, int arg);
  // The award of a notice "rank:bracket:piece given:pieces", or nothing for fewer than four
  // parts; parts that do not parse read 0 and the bracket is limited to 0 to 2.
  static std::optional<std::string> GiftWonText(std::string_view notice);
  // What the gift calls do on a client: keep the standing and tell the panels; show a gift
  // notice; show an award and log it once (the points over a carrier are the views').
  void ClientGiftInfo(int64_t score, int rank, int bracket);
  void ClientGiftText(int kind, int arg);
  void ClientGiftWon(std::string_view notice);
  // The winter window's calls of the four commands, from the local client: ask for the
  // record and gift standing (the window opens, the market refreshes its cookie balance), open
  // a calendar day's box, trade cookies for a piece (0 to 3), claim the puzzle's design.
  // Nothing without a manager or a connection; the server checks the rest.
  static void ClientRequestState();
  static void ClientOpenCalendarDay(int day);
  static void ClientTradePiece(int piece);
  static void ClientClaimPuzzle();

  TDW_TARGET_RPC(TargetState)(net::NetworkConnection* target, std::string text);
  TDW_TARGET_RPC(TargetMessage)(net::NetworkConnection* target, std::string text);
  TDW_CLIENT_RPC(RpcAnnounce)(std::string message);
  // A client asks for its record; the sender's current record comes back with TargetState.
  // Senders without a player object or an account get nothing.
  TDW_COMMAND_ANY_SENDER(CmdRequestState)();


  // ---- gift boxes: carrying and scoring (server, WinterGift.cpp) ----
  // Level brackets: levels up to 5, up to 10, above; the same bounds are the grid map numbers
  // (layers 1 and 2) on which the bracket's box lies.
  struct GiftBracket {
    int lower, upper;
  };
  static constexpr GiftBracket GiftBrackets[GiftBracketCount] = {{1, 5}, {6, 10}, {11, 15}};
  // Bracket of a level: up to 5 -> 0, up to 10 -> 1, any higher level -> 2.
  static int GiftBracketOfLevel(int level);
  // The player's current level, 1 without a level component.
  static int LevelOfPlayer(const engine::GameObject* player);
  // The bounds of a bracket number, numbers outside 0..2 read as bracket 2 (0 below 0).
  static GiftBracket GiftBracketBounds(int bracket);

  static constexpr const char* kGiftPrefabName = "WinterGiftBox";
  // The gift box's template: the glitter pick-up under its own name, spawnable on both sides.
  static void InstallGiftTemplate(engine::World& world);
  std::string giftGlitterPrefab;                          // the gift box on the sea
  std::shared_ptr<const GlitterDefinition> giftGlitterDef;  // given to every box
  std::vector<std::string> giftBoxFrames;                 // pictures of the carrier's gift-box look
  std::vector<std::shared_ptr<render::Sprite>> giftBoxSprites;  // their frames on a client's scene
  float giftBoxFps = 5;
  int giftPointsPerMinute = 90;
  int giftTopCount = 10;  // winners per bracket and round

  engine::Handle<GlitterPickupOnline> giftOnMap[GiftBracketCount];
  engine::Handle<engine::GameObject> giftHolders[GiftBracketCount];
  int giftHolderAcc[GiftBracketCount] = {};   // 0: nobody carries the box
  double giftHoldStart[GiftBracketCount] = {};  // unscaled seconds of the pick-up
  int giftMinutesPaid[GiftBracketCount] = {};
  double nextGiftTick = 0;

  uint32_t GiftHolderNetId(int bracket) const;
  void SetGiftHolderSync(int bracket, uint32_t netId);
  // The pick-up gate: any glitter but a gift box passes; a box only while the event runs, for a
  // player with an account who carries no box and whose level bracket is the box's.
  bool GiftCanCollect(GlitterPickupOnline& glitter, net::NetworkIdentity& player);
  // True when the glitter was a gift box (the collector, if any, now carries it).
  bool GiftOnGlitterCollected(GlitterPickupOnline& glitter, net::NetworkIdentity* collector);
  void SpawnGift(int bracket);
  // The first free lattice node within 6 rings of the point's node, else the point.
  static engine::Vec2 GiftSnapToFreeNode(engine::Vec2 point);
  // kind: 1 lost, 2 left the bracket's maps (the carrier's notice).
  void DropGift(int bracket, engine::GameObject* oldHolder, int textKind);
  void PayPartialMinute(int bracket, engine::GameObject* holder);
  void AddGiftScore(int bracket, engine::GameObject* holder, int points);
  static bool GiftHolderOutOfBracket(int bracket, const engine::GameObject* holder);
  bool IsHoldingGift(const engine::GameObject* player) const;
  int GiftBracketOfGlitter(const GlitterPickupOnline* glitter) const;
  void GiftRemoveAll();
  // The round step and then the holding step, every 0.5 s (the round step also while off).
  void GiftTick();
  void GiftHoldStep();

  // ---- gift rounds: results, awards and notices (server, WinterGift.cpp) ----
  // Hours of the daily restart after midnight UTC, 0 without a restart time.
  double RestartOffsetHours() const;
  // floor((hours since 2000-01-01 UTC - offset) / 12), and the end of such a round.
  static int64_t GiftRoundAt(util::SysTime utc, double restartOffsetHours);
  static util::SysTime GiftRoundEndUtc(int64_t round, double restartOffsetHours);
  // "rank:bracket:1 or 0:pieces owned".
  static std::string GiftNoticeText(int rank, int bracket, bool pieceGiven, int pieces);
  void GiftOnStartServer();
  void GiftOnStopServer();
  void GiftRoundStep(util::SysTime now);
  // The bracket's scores of 1 or more of accounts that are not staff, best first, the lower
  // account first at equal scores.
  std::vector<GiftScore> GiftSorted(int bracket) const;
  void FinalizeGiftRound(int64_t round);
  void AwardGiftPiece(int accountId, int rank, int bracket);
  // The player of the first connection whose player has the account, or null.
  static engine::GameObject* FindOnlinePlayer(int accountId);
  // Sends the player its score, place (0: not listed) and bracket.
  void GiftSendInfo(const engine::GameObject* player);
  void ServerForceEndGiftRound();
  // Writes the round and its scores through the atomic writer; a failure is logged.
  void WriteGiftRound();
  GiftScore* FindGiftScore(int bracket, int accountId);

  TDW_TARGET_RPC(TargetGiftInfo)(net::NetworkConnection* target, int64_t score, int32_t rank, int32_t bracket);
  // kind 0 picked up (arg: points a minute), 1 lost, 2 left the maps (arg: the bracket).
  TDW_TARGET_RPC(TargetGiftText)(net::NetworkConnection* target, int32_t kind, int32_t arg);
  TDW_TARGET_RPC(TargetGiftWon)(net::NetworkConnection* target, std::string notice);
  TDW_CLIENT_RPC(RpcGiftPoints)(uint32_t holderNetId, int32_t points);

 protected:
  // Managers keep themselves in a list of their world from their Awake to their end, so that
  // asking for one (every frame, from the snowfall) reads that list, not every component.
  void Awake() override;
  void OnDestroy() override;
  // Reads the state file: whether the event runs and since when.
  void OnStartServer() override;
  void OnStopServer() override;
  void Update() override;

 private:
  void WriteState();
  void SpawnAdmiral(const PhaseNpcs& phase, MapId map, engine::Vec3 wreck);
  std::string StatePath() const;
  static net::NetworkConnection* ConnectionOf(const engine::GameObject* player);

  std::set<std::string> winterNpcNames_;  // lower case
  bool namesBuilt_ = false;
  int diedSub_ = 0, damagedSub_ = 0, killedSub_ = 0;
  uint64_t chestSub_ = 0, glitterSub_ = 0;
};

}  // namespace tdw
