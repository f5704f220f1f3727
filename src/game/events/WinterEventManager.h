#pragma once
// The winter event. Its switch and run as the state file "winter/winter_state.txt" keeps
// them, each account's winter record with its puzzle pieces and its cookies (the event's
// currency, which the market spends and refunds, and with which it sells the pieces), the
// gift notice delivery the login calls, and what the client's panels read: whether the event
// runs and the local player's record as the server last sent it. Without the event there are
// no notices and no cookies.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "game/common/GameMessages.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncVar.h"

namespace tdw {

struct QuestDefinition;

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

  // Server: the start of the event in ticks (100 ns since 0001-01-01 UTC); below 1 never started.
  int64_t startTicksUtc = 0;
  // Coins a puzzle piece costs when its offer gives no price.
  int64_t piecePriceCoin = 10;

  // The first manager of the current world (inactive ones included), or null.
  static WinterEventManager* Instance();
  // The gift list of the asker's level bracket (positions from 1) and the asker's own gift
  // score; the gift boxes come with the winter event's gifts, so far the list is empty and
  // every score 0.
  std::vector<RankingEntry> ServerGetGiftTop(engine::GameObject& asker) const {
    (void)asker;
    return {};
  }
  int64_t ServerGetGiftScoreOf(engine::GameObject& asker) const {
    (void)asker;
    return 0;
  }
  // The world's manager, made once; the server spawns it.
  static WinterEventManager* EnsureSceneObject(engine::World& world);
  // The key's localised text, or the Turkish fallback.
  static std::string L(std::string_view key, std::string_view fallback);
  // While the event runs: "w", the run id, "d" and the day; else "".
  static std::string QuestRunKey();
  // A winter quest (raid event "winter", any case) of today's list while the event runs.
  static bool IsQuestOpen(const QuestDefinition& quest);

  static void ServerDeliverGiftNotices(engine::GameObject* player, int accountId);

  // The names of the event's ships (the snowman, each phase's small ship and admiral), as
  // the scene sets them.
  std::vector<std::string> shipNames;
  // Whether a ship name, without regard to case, is one of the event's ships.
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
  // Takes cookies while the event runs: false (and nothing taken) when too few are held.
  bool ServerSpendCookies(const engine::GameObject* player, int64_t amount);
  // Gives cookies back, also while the event is off.
  void ServerRefundCookies(const engine::GameObject* player, int64_t amount);
  // The market's sale of the piece its id names ("winter_puzzle_" and 1 to 4), for coins;
  // the text for the buyer.
  std::string ServerBuyPiece(const engine::GameObject* player, const std::string& marketItemId, int64_t price);

  // A manager exists in the current world and its event is on.
  static bool ClientActive();
  // The current world's last received state of the local player; null until one arrived.
  static const PlayerState* ClientState();
  // Keeps (or, with nothing, forgets) the state the server sent to this client.
  static void SetClientState(std::optional<PlayerState> state);

  TDW_TARGET_RPC(TargetState)(net::NetworkConnection* target, std::string text);
  // A client asks for its record; the sender's current record comes back with TargetState.
  // Senders without a player object or an account get nothing.
  TDW_COMMAND_ANY_SENDER(CmdRequestState)();

 protected:
  // Managers keep themselves in a list of their world from their Awake to their end, so that
  // asking for one (every frame, from the snowfall) reads that list, not every component.
  void Awake() override;
  void OnDestroy() override;
  // Reads the state file: whether the event runs and since when.
  void OnStartServer() override;

 private:
  std::string StatePath() const;
  static net::NetworkConnection* ConnectionOf(const engine::GameObject* player);
};

}  // namespace tdw
