#pragma once
// What one scripted player has seen of the sea, read off the wire as a client reads it: the
// ships and monsters in its interest with their places and hit points, its own ship's hit
// points, gold and attack, every shot's visual message, the damage pop-up calls and the
// reward notices. Keeps everything; meant for short scripted runs, not for the swarm.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "botclient/BotClient.h"
#include "botclient/GameProtocol.h"
#include "engine/Math.h"
#include "game/common/GameMessages.h"

namespace tdw::bot {

class SeaView : public BotListener {
 public:
  struct Object {
    std::string prefab;
    const TemplateInfo* info = nullptr;  // null: a template the bot does not know
    engine::Vec2 position;
    int hp = -1;  // -1: not told
    int maxHp = 0;
    std::string name;        // an island tower's shown name ("" for others)
    bool destroyed = false;  // removed by the server (sunk, died)
    bool hidden = false;     // out of this client's interest
    bool visible() const { return !destroyed && !hidden; }
  };
  struct Popup {
    uint32_t netId = 0;  // the object the call came from
    engine::Vec3 at{};
    int damage = 0;
    double time = 0;
  };
  struct Reward {
    std::string name;
    int64_t gold = 0;
  };
  // The code window's answer to a redeem command.
  struct RedeemAnswer {
    bool success = false;
    std::string message;
  };

  // The rankings window's answers: the table with the own place, then the own row.
  struct RankingAnswer {
    std::vector<RankingEntry> rows;
    int32_t myRank = 0;
    std::string myName;
    int64_t myScore = 0;
    bool hasMyRow = false;
  };

  SeaView(const GameProtocol& protocol, const BotClient& client) : protocol_(protocol), client_(client) {}

  const std::map<uint32_t, Object>& objects() const { return objects_; }
  const Object* Find(uint32_t netId) const;
  // The visible object of that kind nearest to the own ship; 0 when none.
  uint32_t Nearest(ObjectKind kind) const;
  int Count(ObjectKind kind) const;
  const Object* OwnShip() const { return Find(client_.shipNetId()); }

  const std::vector<CombatFxMessage>& shots() const { return shots_; }
  const std::vector<Popup>& popups() const { return popups_; }
  const std::vector<Reward>& rewards() const { return rewards_; }
  const std::vector<RedeemAnswer>& redeemAnswers() const { return redeemAnswers_; }
  const std::vector<RankingAnswer>& rankingAnswers() const { return rankingAnswers_; }
  // The island owners of the last world-map answer (island ids and tags, in step).
  struct WorldMapOwners {
    std::vector<int32_t> islandIds;
    std::vector<std::string> tags;
  };
  const std::optional<WorldMapOwners>& worldMapOwners() const { return worldMapOwners_; }
  std::optional<int64_t> gold() const { return gold_; }
  // Every gold value the own wallet was told, in order: a reward is a step between two of
  // them, whatever else the voyage picked up before or after it.
  const std::vector<int64_t>& goldSeen() const { return goldSeen_; }
  std::optional<int64_t> pearl() const { return pearl_; }
  bool autoAttacking() const { return autoAttacking_; }
  uint32_t autoTarget() const { return autoTarget_; }
  // How many messages did not read as their type says.
  int unreadable() const { return unreadable_; }
  // Forgets what was seen (a new connection starts with an empty sea).
  void Clear();

  void OnSpawn(const net::msg::Spawn& m, double now) override;
  void OnState(const net::msg::EntityState& m, double now) override;
  void OnGone(uint32_t netId, bool destroyed, double now) override;
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override;
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override;

 private:
  void Apply(uint32_t netId, std::span<const uint8_t> payload, bool full);

  const GameProtocol& protocol_;
  const BotClient& client_;
  std::map<uint32_t, Object> objects_;
  std::vector<CombatFxMessage> shots_;
  std::vector<Popup> popups_;
  std::vector<Reward> rewards_;
  std::vector<RedeemAnswer> redeemAnswers_;
  std::vector<RankingAnswer> rankingAnswers_;
  std::optional<WorldMapOwners> worldMapOwners_;
  std::optional<int64_t> gold_;
  std::vector<int64_t> goldSeen_;
  std::optional<int64_t> pearl_;
  bool autoAttacking_ = false;
  uint32_t autoTarget_ = 0;
  int unreadable_ = 0;
};

}  // namespace tdw::bot
