/*
 * Each LateUpdate reads the drawn radii of the ScoutRangeRings on the same ship and puts hit-point
 * labels on the targets within the widest one. Rescan gathers the candidates at intervals, and Add
 * stores each one's component, bar and texts, from which LabelPosition finds a free spot. Labels
 * are taken by running index, so a label belongs to a place in the current list and not to one
 * target. pool_ and poolHp_ must grow together, since one index serves both.
 */
#include "game/items/view/ScoutHpLabels.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/HitPoints.h"
#include "game/common/TowerHitPoints.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/view/ScoutRangeRings.h"
#include "game/maps/view/WorldLabel.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/view/PlayerHpBarView.h"
#include "render/SpriteRenderer.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

namespace {
constexpr float kNoBarDrop = 0.6f;
constexpr float kTextBand = 0.6f;
// One above the order of the ring labels in ScoutRangeRings (-100), and still below zero.
constexpr int kWorldLabelCanvasOrder = -99;
}  // namespace

std::string ScoutHpLabels::Trim(float value, std::string_view pattern) {
  const int decimals = pattern == "0" ? 0 : pattern == "0.#" ? 1 : 2;
  const float scale = decimals == 0 ? 1.0f : decimals == 1 ? 10.0f : 100.0f;
  // Flooring at the wanted decimal keeps the format call from rounding up: 12.345 with "0.#"
  // becomes floor(123.45) / 10 = 12.3.
  const float cut = std::floor(value * scale) / scale;
  std::string s = fmt::format("{:.{}f}", cut, decimals);
  // Whole numbers skip the stripping, or "120" would shrink to "12"; with decimals, "1.0" becomes
  // "1".
  if (decimals > 0) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

// Each step picks the decimals that leave about three digits: 12345 gives "12.3K", 999999 gives
// "999K" and 1995000 gives "1.99M".
std::string ScoutHpLabels::FormatHp(int hp) {
  const float v = static_cast<float>(hp);
  if (hp <= 999) return std::to_string(hp);
  if (hp <= 99'999) return Trim(v / 1000.0f, "0.#") + "K";
  if (hp <= 999'999) return Trim(v / 1000.0f, "0") + "K";
  if (hp <= 9'999'999) return Trim(v / 1'000'000.0f, "0.##") + "M";
  if (hp <= 99'999'999) return Trim(v / 1'000'000.0f, "0.#") + "M";
  return Trim(v / 1'000'000.0f, "0") + "M";
}

// A null component or one without HitPoints fails the cast and gives false; hp is written only
// when the result is true.
bool ScoutHpLabels::TryGetHp(const engine::Component* comp, int& hp) {
  auto* points = dynamic_cast<const HitPoints*>(comp);
  if (!points || points->HpDead()) return false;
  // Only a player ship carries the invisibility of the items.
  if (points->HpKind() == HitPointKind::PlayerShip)
    if (auto* inv = comp->GetComponent<PlayerItemInventoryOnline>(); inv && inv->invisibleActive) return false;
  hp = std::max(points->EffectiveRemainingHp(), 0);
  return true;
}

void ScoutHpLabels::Awake() { rings_ = GetComponent<ScoutRangeRings>(); }

void ScoutHpLabels::LateUpdate() {
  auto* rings = rings_.Get();
  // Hidden rings report radius 0, so this is the widest ring drawn, and 0 when none is.
  const float a = rings ? std::max({rings->CannonRadius(), rings->HarpoonRadius(), rings->BoardingRadius()}) : 0.0f;
  if (!rings || !rings->IsShowing() || a <= 0.05f) {
    if (auto* r = root_.Get(); r && r->activeSelf()) r->SetActive(false);
    shown_ = 0;
    return;
  }
  if (!root_) root_ = world().CreateObject("ScoutHpLabels");
  if (!root_->activeSelf()) root_->SetActive(true);

  const double now = world().time().unscaledTime;
  // nextScan_ starts at 0, so the first showing scans at once; unscaled time keeps the interval
  // independent of the game's time scale.
  if (now >= nextScan_) {
    nextScan_ = now + RescanInterval;
    Rescan();
  }

  const engine::Vec3 ship = transform().position();
  int index = 0;
  for (size_t k = 0; k < scanned_; ++k) {
    const Target& t = targets_[k];
    engine::Component* comp = t.comp.Get();
    // Between two rescans a target can be destroyed or switched off, so each handle is checked
    // again every frame.
    if (!comp || !comp->gameObject().activeInHierarchy()) continue;
    int hp = 0;
    if (!TryGetHp(comp, hp)) continue;
    const engine::Vec3 p = comp->transform().position();
    if (engine::Vec2::Distance({p.x, p.y}, {ship.x, ship.y}) > a) continue;
    ui::Text* label = GetLabel(index);
    // The comparison is per label, not per target: if a label passes from one ship with 850 to
    // another with 850, its text is still right and stays.
    if (poolHp_[static_cast<size_t>(index)] != hp) {
      poolHp_[static_cast<size_t>(index)] = hp;
      label->text = "HP: " + FormatHp(hp);
    }
    // The label's parent is the canvas object, so that is what gets moved, and also what is
    // switched on and off.
    label->gameObject().parent()->transform().SetPosition(LabelPosition(t, p));
    ++index;
  }
  shown_ = index;
  // Labels past the last one used belong to targets that left the range or died; they are hidden
  // and kept for reuse.
  for (size_t i = static_cast<size_t>(index); i < pool_.size(); ++i)
    if (auto* l = pool_[i].Get(); l && l->gameObject().parent()->activeSelf()) l->gameObject().parent()->SetActive(false);
}

void ScoutHpLabels::OnDestroy() {
  if (auto* r = root_.Get()) world().Destroy(r);
}

void ScoutHpLabels::Rescan() {
  // The scene's order is stable, so most entries find themselves at the same index and keep
  // their bar and texts.
  scanned_ = 0;
  world().FindObjectsOfType(scanPlayers_);
  world().FindObjectsOfType(scanNpcs_);
  world().FindObjectsOfType(scanMonsters_);
  world().FindObjectsOfType(scanTowers_);
  for (auto* p : scanPlayers_)
    if (&p->gameObject() != &gameObject()) Add(p);
  for (auto* n : scanNpcs_) Add(n);
  for (auto* m : scanMonsters_) Add(m);
  for (auto* t : scanTowers_) Add(t);
  // Cuts off the entries left over from a longer earlier scan.
  targets_.resize(scanned_);
}

void ScoutHpLabels::Add(engine::Component* comp) {
  // An unchanged entry keeps the bar and texts found when it was filled. If one target drops out,
  // the later ones move up an index and are filled again.
  if (scanned_ < targets_.size() && targets_[scanned_].comp.Get() == comp) {
    ++scanned_;
    return;
  }
  if (scanned_ == targets_.size()) targets_.emplace_back();
  Target& t = targets_[scanned_++];
  t.comp = comp;
  t.hpBar = FindHpBar(comp);
  t.texts.clear();
  for (ui::Text* text : comp->gameObject().GetComponentsInChildren<ui::Text>(true)) t.texts.emplace_back(text);
}

// Inactive children are searched too, but the background itself must be switched on. Without one,
// players and monsters fall back to their fill sprite, and other targets get null, which
// LabelPosition answers with a fixed drop.
render::SpriteRenderer* ScoutHpLabels::FindHpBar(engine::Component* comp) {
  for (auto* sr : comp->gameObject().GetComponentsInChildren<render::SpriteRenderer>(true))
    if (sr->gameObject().name() == "HpBarBackground" && sr->gameObject().activeSelf()) return sr;
  if (dynamic_cast<PlayerStatsOnline*>(comp)) {
    auto* bar = comp->GetComponent<PlayerHpBarView>();
    return bar ? bar->fillRenderer.Get() : nullptr;
  }
  if (auto* m = dynamic_cast<MonsterIdentityOnline*>(comp)) return m->hpBarFillRenderer.Get();
  return nullptr;
}

ui::Text* ScoutHpLabels::GetLabel(int index) {
  while (pool_.size() <= static_cast<size_t>(index)) {
    WorldLabelStyle style;
    style.box = {4, 0.4f};
    style.fontSize = 0.2f;
    style.pivot = {0.5f, 1};
    style.alignment = ui::TextAnchor::UpperCenter;
    style.bold = true;
    style.outlineWidth = 0.02f;
    style.outlineColor = render::Color{0, 0, 0, 200.0f / 255.0f};
    style.sortingOrder = kWorldLabelCanvasOrder;
    pool_.emplace_back(MakeWorldLabel(world(), "HpLabel", root_.Get(), style));
    // Hit points reach here clamped to 0 or more, so INT_MIN cannot match and a new label gets its
    // text on first use.
    poolHp_.push_back(INT_MIN);
  }
  ui::Text* label = pool_[static_cast<size_t>(index)].Get();
  if (auto* g = label->gameObject().parent(); !g->activeSelf()) g->SetActive(true);
  return label;
}

ui::Text* ScoutHpLabels::Label(int i) const {
  return i >= 0 && i < shown_ && static_cast<size_t>(i) < pool_.size() ? pool_[static_cast<size_t>(i)].Get() : nullptr;
}

engine::Vec3 ScoutHpLabels::LabelPosition(const Target& t, engine::Vec3 p) const {
  auto* bar = t.hpBar.Get();
  if (!bar || !bar->gameObject().activeInHierarchy()) return {p.x, p.y - kNoBarDrop, 0};
  const render::Rect b = bar->WorldBounds();
  const float x = b.x + b.width * 0.5f;
  const float barBottom = b.yMin();
  // The label's pivot is its top centre, so y is its upper edge and it reaches down to y -
  // LabelHeight.
  float y = barBottom - LabelGap;
  // A name or tag under the bar pushes the label below it.
  for (const auto& h : t.texts) {
    ui::Text* text = h.Get();
    if (!text || !text->isActiveAndEnabled() || text->text.empty()) continue;
    auto* rt = ui::RectTransform::Of(&text->gameObject());
    if (!rt) continue;
    engine::Vec3 c[4];
    rt->GetWorldCorners(c);
    const float top = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    const float bottom = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    const float left = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    const float right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    if (top - bottom <= 0) continue;
    // Counts a text that reaches below the bar, overlaps the label's height and crosses the band
    // around the bar's centre. With the bar's bottom at 1.0 the label spans 0.96 to 0.74; a name
    // from 0.95 to 0.75 moves its top to 0.71.
    if (top > y - LabelHeight && bottom < barBottom && right > x - kTextBand && left < x + kTextBand)
      y = std::min(y, bottom - LabelGap);
  }
  return {x, y, 0};
}

}  // namespace tdw
