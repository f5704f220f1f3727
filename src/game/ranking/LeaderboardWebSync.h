#pragma once
// Publishes the top lists to the game's website: every 300 s of frame time one JSON document
// with the number of connected clients, the top 10 by experience, elite points and battle
// points, and the top 10 guilds. It authenticates with the API key of a file on the server
// machine ("-apikeyfile PATH", default "game_api_key.txt" in the application data folder) and
// stays off without one. The key travels inside the body, where the website expects it; neither
// the key nor the body is ever logged.
//
// The push goes only to an https address (certificate checked by the web layer) or over plain
// http to a loopback address, so the key never crosses a network in the clear; any other
// address switches the push off with one error.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/ranking/RankingTypes.h"

namespace tdw {

struct LeaderboardUpdatePayload {
  std::string apiKey;
  int32_t onlineCount = 0;
  std::vector<RankingEntry> xp;
  std::vector<RankingEntry> elite;
  std::vector<RankingEntry> battle;
  std::vector<GuildRankingEntry> fleets;

  // Compact JSON, fields in this order, UTF-8.
  std::string ToJson() const;
};

class LeaderboardWebSync : public engine::Component, public engine::WorldSingleton<LeaderboardWebSync> {
 public:
  static constexpr const char* kObjectName = "LeaderboardWebSync";
  static constexpr const char* kPath = "/api/game/leaderboard-update";
  static constexpr const char* kApiKeyFileSwitch = "-apikeyfile";
  static constexpr const char* kDefaultApiKeyFile = "game_api_key.txt";

  std::string webApiUrl;
  float syncIntervalSeconds = 300;
  int32_t topCount = 10;
  std::string apiKeyFilePath;
  std::string apiKey;
  float timer = 0;
  // Pushes started and finished (tests and the console read them).
  int pushesStarted = 0;
  int pushesFinished = 0;

  static LeaderboardWebSync* EnsureSceneObject(engine::World& world);
  // The key file the settings name: "-apikeyfile PATH", else the default in the data folder.
  static std::string ApiKeyFileSetting(const engine::World& world);
  // An https address, or an http one whose host is a loopback address.
  static bool IsAllowedAddress(std::string_view url);

  LeaderboardUpdatePayload BuildPayload();
  engine::Routine SyncTopLists();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Reads the key file and arms the first push, once, where a server runs.
  void ServerStartUp();
  bool started_ = false;
};

}  // namespace tdw
