#pragma once
// The player the admin window works on, kept across scene loads on an object of its own:
// filled from search replies, cleared when a search finds nothing; the player actions need it.
#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class PlayerShipProfileOnline;

class AdminSelectedPlayer : public engine::Component {
 public:
  static constexpr const char* kObjectName = "AdminSelectedPlayer";

  engine::Handle<PlayerShipProfileOnline> SelectedPlayer;
  int32_t SelectedAccountId = 0;
  std::string SelectedPlayerName;
  std::string SelectedGuildTag;
  int32_t SelectedLevel = 0;
  int32_t SelectedEliteLevel = 0;
  std::string SelectedMapText;

  // The world's record, or none before its first Ensure.
  static AdminSelectedPlayer* Instance(engine::World& world);
  // The record, made (kept across scene loads) when missing.
  static AdminSelectedPlayer& Ensure(engine::World& world);

  // A blank name or map text is kept as "-", a blank guild tag as empty.
  void SetPlayerData(int32_t accountId, const std::string& playerName, const std::string& guildTag, int32_t level,
                     int32_t eliteLevel, const std::string& mapText);
  void Clear();
  bool HasPlayer() const { return SelectedAccountId > 0; }

 protected:
  void Awake() override;
};

}  // namespace tdw
