#pragma once
// The guild window. So far it opens and closes from the top bar's button and keeps what the
// server's guild answers bring (member and application lists, the description, the log,
// search results with the pending application, owned islands and the refresh requests), for
// the window's pages to show. It also puts guild mates' help calls into the chat's guild
// channel, and makes the help button beside the minimap.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/GameMessages.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

class GuildPanelUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> root;

  // What arrived last.
  std::vector<GuildMemberSnapshot> members, applications;
  std::string description;
  std::vector<GuildLogSnapshot> logs;
  std::vector<GuildSearchResult> searchResults;
  int32_t pendingGuildId = 0;
  bool lastApplicationSuccess = false;
  std::vector<OwnedIslandInfo> ownedIslands;
  int refreshes = 0;
  int bankRefreshes = 0;

  // Makes the window (hidden) under the HUD canvas and hands it to the top bar; once per
  // scene.
  static void InstallClientScene(engine::World& world);
  static GuildPanelUI* Find(engine::World& world);
  // The guild help button beside the minimap, made once the minimap panel exists (the local
  // player's guild component asks for it when it starts).
  static void EnsureHelpButton(engine::World& world);

  // Shows the window, or hides it when shown; nothing without its root.
  void Toggle();
  bool IsShown() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ViewSubscription memberList_, description_, logs_, search_, application_, islands_, refresh_, bank_, help_;
};

}  // namespace tdw
