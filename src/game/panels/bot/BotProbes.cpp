// The bot's in-loop probes and the movement and crowd probes it puts on its ship.
#include "game/panels/bot/BotProbes.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/CrowdMoveProbe.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/panels/bot/MoveObserveProbe.h"
#include "game/panels/bot/MoveTestProbe.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/panels/world_icons/RankIconWorldUI.h"
#include "game/ranking/PlayerRankOnline.h"
#include "net/NetworkIdentity.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Text.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace BotProbes {

namespace {
// The event rows are split by commas, so a comma inside free text would shift the columns after
// it: "a,b" becomes "a;b".
std::string NoCommas(std::string s) {
  std::replace(s.begin(), s.end(), ',', ';');
  return s;
}
const char* Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

// Level 7 with ids q1 and q2 and one row "Hunt", "Lv 3" gives "quest_panel,lvl7,active=q1 q2
// rows=[Hunt | Lv 3] ", with the space after the last bracket kept. Only the ids and the row texts
// can bring in commas, so only they are cleaned.
std::string QuestPanelRow(int level, std::span<const std::string> activeIds, std::span<const QuestRowText> rows) {
  std::string ids;
  for (const auto& id : activeIds) {
    if (!ids.empty()) ids += ' ';
    ids += id;
  }
  std::string rowText;
  for (const auto& r : rows) fmt::format_to(std::back_inserter(rowText), "[{} | {}] ", r.name, r.level);
  return fmt::format("quest_panel,lvl{},active={} rows={}", level, NoCommas(std::move(ids)), NoCommas(std::move(rowText)));
}

std::string RankProbeRow(int rankId, const RankIconState& icon) {
  return fmt::format("rank_probe,{},icon_obj={} enabled={} sprite={} active={}", rankId, Bool(icon.exists),
                     Bool(icon.rendererEnabled), icon.sprite, Bool(icon.active));
}

std::string ClientSpeedRow(double secondsSinceStart, double measured, float formula, float flat, float speedMul,
                           float timed) {
  return fmt::format("clientspeed,{:.1f},{:.3f},formula={:.3f} flat={} speedMul={} timed={}", secondsSinceStart,
                     measured, formula, util::ToText(flat), util::ToText(speedMul), util::ToText(timed));
}

}  // namespace BotProbes

using Bot = LoadTestMode::Bot;

namespace {
// A missing child and a child without a text component both give "?"; a text that is there but
// empty stays empty.
std::string ChildText(engine::GameObject& row, std::string_view child) {
  engine::GameObject* c = row.FindChild(child);
  auto* text = c ? c->GetComponent<ui::Text>() : nullptr;
  return text ? text->text : "?";
}
}  // namespace

// Writes the active quest ids beside the texts the window shows, so that the two can be compared
// in one row. Without the panel or the level component nothing is written; without the quest
// component the row has an empty id list.
void Bot::QuestPanelProbe(net::NetworkIdentity& me) {
  auto* panel = world().FindObjectOfType<QuestPanelUI>(true);
  auto* level = me.Owner()->GetComponent<PlayerLevelOnline>();
  if (!panel || !level) return;
  // The window is refreshed before its rows are read, because it may be closed and its list out of
  // date.
  panel->Refresh();
  std::vector<BotProbes::QuestRowText> rows;
  for (const auto& handle : panel->listRows) {
    engine::GameObject* row = handle.Get();
    if (!row) continue;
    rows.push_back({ChildText(*row, "QuestName"), ChildText(*row, "LevelText")});
  }
  std::vector<std::string> ids;
  if (auto* quests = me.Owner()->GetComponent<PlayerQuestOnline>()) ids = quests->GetActiveQuestIds(99);
  ev.Line(BotProbes::QuestPanelRow(level->currentLevel, ids, rows));
}

// A row is written in every case. Parts that are missing keep the defaults of RankIconState: an
// icon without a renderer, for example, reads icon_obj=True enabled=False sprite=none.
void Bot::RankProbe(net::NetworkIdentity& me) {
  engine::GameObject& ship = *me.Owner();
  auto* rank = ship.GetComponent<PlayerRankOnline>();
  BotProbes::RankIconState icon;
  if (auto* ui = ship.GetComponentInChildren<RankIconWorldUI>(true)) {
    icon.exists = true;
    icon.active = ui->gameObject().activeInHierarchy();
    if (auto* r = ui->iconRenderer.Get()) {
      icon.rendererEnabled = r->enabled();
      if (r->sprite) icon.sprite = r->sprite->name;
    }
  }
  ev.Line(BotProbes::RankProbeRow(rank ? rank->rankId.Value() : -1, icon));
}

// Meant to be called again and again with a rising `now` on the same clock as t0. It adds up the
// distance between calls, so a curved course counts in full and a ship that returns to its
// starting point still shows its speed.
void Bot::SpeedSample(net::NetworkIdentity& me, float now) {
  engine::GameObject& ship = *me.Owner();
  const auto p3 = ship.transform().position();
  const engine::Vec2 p{p3.x, p3.y};
  // A negative start marks that no sample has begun. Setting the previous position here makes the
  // first distance 0 instead of a jump from an old position.
  if (sampleStart < 0) {
    sampleStart = now;
    samplePrev = p;
    sampleDist = 0;
  }
  sampleDist += engine::Vec2::Distance(p, samplePrev);
  samplePrev = p;
  const float span = now - sampleStart;
  // The sample ends on the first call at or past half a second, and the distance is divided by the
  // real span: 3.0 units in 0.6 s give 5.0, where dividing by 0.5 would give 6.0.
  if (span < 0.5f) return;
  // Without a ShipMovement the row shows neutral values: 0 for the formula and the flat bonus, 1
  // for the multipliers.
  auto* mover = ship.GetComponent<ShipMovement>();
  ev.Line(BotProbes::ClientSpeedRow(now - t0, sampleDist / span, mover ? mover->GetCurrentMoveSpeed() : 0.0f,
                                    mover ? mover->flatSpeedBonus.Value() : 0.0f,
                                    mover ? mover->speedMultiplier.Value() : 1.0f,
                                    mover ? mover->timedBuffSpeedMultiplier.Value() : 1.0f));
  // samplePrev already holds this position, so the next sample continues from here without losing
  // any distance.
  sampleStart = now;
  sampleDist = 0;
}

void Bot::CrowdProbe(net::NetworkIdentity& me, int radius) {
  engine::GameObject& ship = *me.Owner();
  // A ship carries one crowd probe at a time; while it is there, a second call is ignored and its
  // radius is not taken over.
  if (ship.GetComponent<CrowdMoveProbe>()) return;
  ship.AddComponent<CrowdMoveProbe>()->radius = static_cast<float>(radius);
}

void Bot::MoveObserveProbe(net::NetworkIdentity& me, int seconds) {
  engine::GameObject& ship = *me.Owner();
  // Inside this method the bare name means the method itself, so the component class needs its
  // full ::tdw:: name here and below.
  if (ship.GetComponent<::tdw::MoveObserveProbe>()) return;
  ship.AddComponent<::tdw::MoveObserveProbe>()->Init(LoadTestMode::LogDir(), botIndex, static_cast<float>(seconds));
}

void Bot::MoveTestProbe(net::NetworkIdentity& me, int delaySeconds) {
  engine::GameObject& ship = *me.Owner();
  // A probe already on the ship keeps its first delay, and a later call changes nothing.
  if (ship.GetComponent<::tdw::MoveTestProbe>()) return;
  ship.AddComponent<::tdw::MoveTestProbe>()->Init(LoadTestMode::LogDir(), botIndex, static_cast<float>(delaySeconds));
}

}  // namespace tdw
