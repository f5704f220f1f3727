#pragma once
// The guild tag under a player ship, in square brackets and coloured by how the local
// player's guild stands to it: red for an enemy, green for a friend, gold otherwise (the own
// guild, and every tag while the local player has no guild). Hidden while the ship has no
// guild. Redrawn when it starts, when the ship's guild fields change and, for every label,
// when any player's friend or enemy lists change.
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"

namespace tdw::ui {
class Text;
}

namespace tdw {

class PlayerGuildOnline;

class GuildTagWorldUI : public engine::Component {
 public:
  static constexpr render::Color ColorNormal{1, 0.85f, 0, 1};
  static constexpr render::Color ColorEnemy{1, 0, 0, 1};
  static constexpr render::Color ColorFriend{0, 1, 0, 1};

  // The text that shows the tag; without it the label only shows or hides.
  engine::Handle<ui::Text> tagText;

  void Refresh();
  render::Color GetTagColor(std::string_view tag) const;
  // The colour of `tag` for a local player with that guild component (null: none).
  static render::Color TagColorFor(const PlayerGuildOnline* local, std::string_view tag);

 protected:
  void Awake() override;
  void Start() override { Refresh(); }
  void OnDestroy() override { redraw_.Reset(); }

 private:
  void Paint(const PlayerGuildOnline* local);
  ViewSubscription redraw_;
};

}  // namespace tdw
