/*
 * Keeps one record per world of a chosen player's details, found by searching the world's objects
 * and created on first demand. Setting or clearing it replaces every field together, so details of
 * two players never mix.
 */
#include "game/panels/admin/AdminSelectedPlayer.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "util/Text.h"

namespace tdw {

AdminSelectedPlayer* AdminSelectedPlayer::Instance(engine::World& world) {
  // A destroyed owner can still turn up in the search; skipping it lets Ensure build a fresh
  // record.
  for (auto* s : world.FindObjectsOfType<AdminSelectedPlayer>(true))
    if (!s->Owner()->Destroyed()) return s;
  return nullptr;
}

AdminSelectedPlayer& AdminSelectedPlayer::Ensure(engine::World& world) {
  if (auto* s = Instance(world)) return *s;
  engine::GameObject* go = world.CreateObject(kObjectName);
  world.DontDestroyOnLoad(go);
  return *go->AddComponent<AdminSelectedPlayer>();
}

// A second record gives way to the first.
void AdminSelectedPlayer::Awake() {
  for (auto* s : world().FindObjectsOfType<AdminSelectedPlayer>(true))
    if (s != this && !s->Owner()->Destroyed()) {
      // Takes the whole owner object, not just this component.
      world().Destroy(Owner());
      return;
    }
}

void AdminSelectedPlayer::SetPlayerData(int32_t accountId, const std::string& playerName, const std::string& guildTag,
                                        int32_t level, int32_t eliteLevel, const std::string& mapText) {
  // Dropped first, or the previous player's reference would stay beside the new account id.
  SelectedPlayer = nullptr;
  SelectedAccountId = accountId;
  // Blank text such as "  " becomes "-", but " Ada " is stored untrimmed.
  SelectedPlayerName = util::Trim(playerName).empty() ? "-" : playerName;
  SelectedGuildTag = util::Trim(guildTag).empty() ? "" : guildTag;
  SelectedLevel = level;
  SelectedEliteLevel = eliteLevel;
  SelectedMapText = util::Trim(mapText).empty() ? "-" : mapText;
}

void AdminSelectedPlayer::Clear() {
  SelectedPlayer = nullptr;
  SelectedAccountId = 0;
  // Cleared names are empty, not "-".
  SelectedPlayerName.clear();
  SelectedGuildTag.clear();
  SelectedLevel = 0;
  SelectedEliteLevel = 0;
  SelectedMapText.clear();
}

}  // namespace tdw
