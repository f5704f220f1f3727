#pragma once
// The world icons of a ship's ranks beside its name. RankIconWorldUI shows the daily rank
// tier's picture: it retries for a while after start until the rank is known, then stops its
// per-frame work; the rank's change hook and the icon-set switch still redraw it.
// BattleRankWorldIconUI shows the battle rank's picture, hidden while the ship is sunk and, for
// other players, while the ship is invisible; on the normal path it acts only when that hidden
// state changes.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/maps/view/SelfShownRenderers.h"
#include "game/common/ViewEvent.h"

namespace tdw::render {
class SpriteRenderer;
}
namespace tdw::ui {
class Text;
}

namespace tdw {

class NameplateLayout;
class PlayerBattleRankOnline;
class PlayerItemInventoryOnline;
class PlayerRankOnline;
class PlayerStatsOnline;

class RankIconWorldUI : public engine::Component, public SelfShownRenderers {
 public:
  static constexpr double StartupRetrySeconds = 60;
  engine::Handle<render::SpriteRenderer> iconRenderer;
  engine::Handle<PlayerRankOnline> rank;
  double startTime = 0;
  double nextRetry = 0;
  bool resolved = false;
  int refreshes = 0;

  void Refresh();
  // The icon shows by the rank alone; a ship back in view redraws it.
  void CollectSelfShownRenderers(std::vector<render::SpriteRenderer*>& out) const override;
  void ShowSelfShownAgain() override { Refresh(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  ViewSubscription iconSet_;
  ViewSubscription rankChanged_;
};

class BattleRankWorldIconUI : public engine::Component, public SelfShownRenderers {
 public:
  static constexpr double StartupRetrySeconds = 60;
  engine::Handle<render::SpriteRenderer> iconRenderer;
  engine::Handle<ui::Text> nameText;
  float gap = 0.15f;
  engine::Handle<PlayerBattleRankOnline> battleRank;
  engine::Handle<PlayerItemInventoryOnline> inventory;
  engine::Handle<PlayerStatsOnline> stats;
  double startTime = 0;
  double nextRetry = 0;
  bool resolved = false;
  int32_t lastHideState = -1;
  bool layoutChecked = false;
  bool managedByLayout = false;
  int refreshes = 0;

  void Refresh();
  void UpdatePosition();
  // Hidden while sunk or, on another player's ship, invisible; a ship back in view redraws it.
  void CollectSelfShownRenderers(std::vector<render::SpriteRenderer*>& out) const override;
  void ShowSelfShownAgain() override { Refresh(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void FindParts();
  bool IsLocalShip() const;
  ViewSubscription battleRankChanged_;
};

}  // namespace tdw
