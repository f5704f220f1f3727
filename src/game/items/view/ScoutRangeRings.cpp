/*
 * LateUpdate drives everything from the inventory's scoutEndTime and the network time: it builds
 * the rings at the first scout, switches their root on and off, and raises the events for the
 * scout slot. Twice a second it refreshes the cannon ranges, the label texts and the slot; every
 * frame it places the rings at the ship. A radius of 0 is the common sign for "no ring", from the
 * range lookups through Place to the public radii that ScoutHpLabels reads. The cannon ranges must
 * be refreshed before labels and rings use them, because their order decides which ring shows
 * which range.
 */
#include "game/items/view/ScoutRangeRings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatRange.h"
#include "game/combat/view/SpriteFrames.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/view/WorldLabel.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/loadout/PlayerBoardingOnline.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "render/LineRenderer.h"
#include "render/Material.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"
#include "ui/Text.h"

namespace tdw {

namespace {
constexpr float kLabelInset = 0.18f;
constexpr float kBoardingLabelDrop = 0.32f;
// Rings whose radii differ by less than this have their labels stacked instead of each sitting at
// its own ring's top.
constexpr float kLabelsMergeBelow = 0.6f;
constexpr double kUiRefreshSeconds = 0.5;
// World labels sit under the head-up display's canvases.
constexpr int kWorldLabelCanvasOrder = -100;

// The tolerance grows with the values, about 0.00001 at radius 10; the tiny lower bound lets two
// zeros count as equal under the strict comparison.
bool Approximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}
}  // namespace

engine::GameObject* ScoutRangeRings::Ring::LabelObject() const {
  auto* t = label.Get();
  return t ? t->gameObject().parent() : nullptr;
}

std::string ScoutRangeRings::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::vector<std::pair<float, std::string>> ScoutRangeRings::MergeRanges(
    const std::vector<std::pair<float, std::string>>& in) {
  std::vector<std::pair<float, std::string>> out;
  for (const auto& [range, name] : in) {
    if (range <= 0.05f) continue;
    // Compares with the entry's present range, which moves with each named join: 5, 5.008 and
    // 5.016 end up as one ring of 5.016, though the first and last are more than 0.01 apart.
    auto same = std::find_if(out.begin(), out.end(), [&](const auto& e) { return std::fabs(e.first - range) <= 0.01f; });
    if (same != out.end()) {
      if (!name.empty()) *same = {range, same->second + " / " + name};
    } else {
      out.emplace_back(range, name);
    }
  }
  // Largest first, so the front entry is the main cannon ring and CannonRadius gives the widest
  // cannon range.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return out;
}

void ScoutRangeRings::Awake() {
  inventory_ = GetComponent<PlayerItemInventoryOnline>();
  harpoon_ = GetComponent<PlayerHarpoonOnline>();
  boarding_ = GetComponent<PlayerBoardingOnline>();
  // The ship's sprite supplies the ring material and the sorting layer and order.
  shipRenderer_ = gameObject().GetComponentInChildren<render::SpriteRenderer>(true);
}

double ScoutRangeRings::SecondsLeft() const {
  auto* inv = inventory_.Get();
  return inv ? SecondsLeft(inv->scoutEndTime.Value(), NetworkTimeNow()) : 0;
}

void ScoutRangeRings::LateUpdate() {
  const double left = SecondsLeft();
  const bool visible = left > 0.05;
  // Building, switching the root and hiding the slot happen only on a change of visibility, so the
  // hidden event goes out once when the time runs out.
  if (visible != shown_) {
    shown_ = visible;
    if (visible) EnsureBuilt();
    if (auto* r = root_.Get()) r->SetActive(visible);
    if (!visible) {
      slotShown_ = false;
      ViewEvent<ItemEffectSlotHidden>::Raise(world(), {"scout"});
      return;
    }
  }
  if (!shown_) return;

  const double now = world().time().unscaledTime;
  if (now >= nextUiRefresh_) {
    nextUiRefresh_ = now + kUiRefreshSeconds;
    slotShown_ = true;
    ViewEvent<ItemEffectSlotShown>::Raise(world(), {"scout", ScoutIcon(), left, 0});
    // Ranges and texts come first, since the label choice below reads both.
    RefreshCannonRanges();
    RefreshLabelTexts();
    // A single cannon range gets the general cannon text; from two on, each ring carries its
    // cannons' names, with the general text where the name is empty.
    SetLabel(cannonRing_, cannonRanges_.size() < 2 || cannonRanges_.front().second.empty() ? cannonText_
                                                                                          : cannonRanges_.front().second);
    SetLabel(harpoonRing_, harpoonText_);
    SetLabel(boardingRing_, boardingText_);
  }

  const engine::Vec3 p = transform().position();
  const engine::Vec3 center{p.x, p.y, 0};
  Place(cannonRing_, center, cannonRanges_.empty() ? 0.0f : cannonRanges_.front().first);
  // Extra ring k shows entry k + 1, as entry 0 belongs to cannonRing_. When three ranges shrink to
  // two, the second extra ring gets radius 0 and disappears.
  for (size_t k = 0; k < extraCannonRings_.size(); ++k) {
    const size_t entry = k + 1;
    if (entry < cannonRanges_.size()) {
      const auto& [range, name] = cannonRanges_[entry];
      SetLabel(extraCannonRings_[k], name.empty() ? cannonText_ : name);
      Place(extraCannonRings_[k], center, range);
    } else {
      Place(extraCannonRings_[k], center, 0);
    }
  }
  Place(harpoonRing_, center, HarpoonRange());
  auto* b = boarding_.Get();
  Place(boardingRing_, center, b ? b->boardingRange : 0.0f);

  // Harpoon and boarding rings close together: the boarding label goes under the harpoon's.
  auto* hl = harpoonRing_.line.Get();
  auto* bl = boardingRing_.line.Get();
  // Both lines must be enabled, because a hidden ring keeps the radius it was last drawn with.
  if (hl && bl && hl->enabled() && bl->enabled() && std::fabs(harpoonRing_.radius - boardingRing_.radius) < kLabelsMergeBelow) {
    auto* harpoonLabel = harpoonRing_.LabelObject();
    auto* boardingLabel = boardingRing_.LabelObject();
    if (harpoonLabel && boardingLabel) {
      // Starts from the ring's radius and not the boarding label's present position, so repeating
      // this every frame does not push the label further down. With the ship at y 0, a harpoon
      // radius of 5 and a boarding radius of 4.8, the harpoon label sits at 4.82 and the boarding
      // label goes to 4.5.
      const float y = std::max(harpoonLabel->transform().position().y, center.y + boardingRing_.radius - kLabelInset);
      boardingLabel->transform().SetPosition({center.x, y - kBoardingLabelDrop, 0});
    }
  }
}

void ScoutRangeRings::OnDestroy() {
  if (auto* r = root_.Get()) world().Destroy(r);
  if (built_ || slotShown_) ViewEvent<ItemEffectSlotHidden>::Raise(world(), {"scout"});
}

void ScoutRangeRings::RefreshCannonRanges() {
  const engine::GameObject* ship = &gameObject();
  const float flat = PlayerSkillTreeOnline::Get(*ship, SkillStat::CannonRangeFlat);
  const float factor = CombatRange::SalvoRangeMultiplier(ship);
  std::vector<std::pair<float, std::string>> raw;
  for (const CannonDefinition* def : CombatRange::AttackCannons(ship)) {
    // Tests the cannon's own range before the bonus, so a flat bonus alone gives no ring to a
    // cannon without range.
    if (!def || def->range <= 0.05f) continue;
    std::string name = def->nameKey.empty() ? def->displayName : L(def->nameKey, def->displayName);
    // The flat bonus is added before the multiplier: range 6, flat 1 and factor 1.5 give 10.5.
    raw.emplace_back((flat + def->range) * factor, std::move(name));
  }
  cannonRanges_ = MergeRanges(raw);
  // One extra ring for every range after the first; spare ones stay (placed with radius 0).
  while (cannonRanges_.size() > extraCannonRings_.size() + 1)
    extraCannonRings_.push_back(
        MakeRing("CannonRange_" + std::to_string(extraCannonRings_.size() + 2), ringBaseMat_, false));
}

// Gives 0, and so no ring, without a harpoon table or component, with nothing selected, or with an
// id the table does not hold.
float ScoutRangeRings::HarpoonRange() {
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  // The harpoon may join the ship after it started.
  if (!harpoon_) harpoon_ = GetComponent<PlayerHarpoonOnline>();
  auto* h = harpoon_.Get();
  if (!table || !h) return 0;
  const std::string& selected = h->selectedHarpoonId;
  if (selected.empty()) return 0;
  const HarpoonDefinition* def = table->Get(selected);
  if (!def) return 0;
  return h->HarpoonRange(*def);
}

void ScoutRangeRings::Place(Ring& ring, engine::Vec3 center, float radius) {
  auto* line = ring.line.Get();
  if (!line) return;
  const bool drawn = radius > 0.05f;
  // The label's canvas object is switched together with the line, and only when the state changes.
  if (line->enabled() != drawn) {
    line->SetEnabled(drawn);
    if (auto* l = ring.LabelObject()) l->SetActive(drawn);
  }
  if (!drawn) return;
  const float dx = center.x - ring.center.x, dy = center.y - ring.center.y;
  // Skips the point update when the radius is the same and the ship is less than 0.001 units from
  // the last written centre. The centre is stored only on a write, so slow drift adds up until it
  // passes the limit. A new ring starts with radius -1 and a NaN centre, which forces its first
  // write.
  if (Approximately(radius, ring.radius) && !std::isnan(ring.center.x) && dx * dx + dy * dy < 1e-6f) return;
  ring.radius = radius;
  ring.center = center;
  for (int i = 0; i < Segments; ++i) {
    // Point 0 lies to the right and point 30 of 120 at the top. The line is a loop, so the last
    // point joins the first without a repeated one.
    const double a = 2 * std::numbers::pi * i / Segments;
    line->SetPosition(i, {center.x + static_cast<float>(std::cos(a)) * radius,
                          center.y + static_cast<float>(std::sin(a)) * radius * VerticalScale, 0});
  }
  if (auto* l = ring.LabelObject()) l->transform().SetPosition({center.x, center.y + radius - kLabelInset, 0});
}

void ScoutRangeRings::EnsureBuilt() {
  if (built_) return;
  built_ = true;
  // The root must exist before the MakeRing calls, which create their objects under it.
  root_ = world().CreateObject("ScoutRangeRings");
  if (auto* sr = shipRenderer_.Get()) ringBaseMat_ = sr->material;
  cannonRing_ = MakeRing("CannonRange", ringBaseMat_, false);
  harpoonRing_ = MakeRing("HarpoonRange", ringBaseMat_, true);
  boardingRing_ = MakeRing("BoardingRange", ringBaseMat_, true);
}

ScoutRangeRings::Ring ScoutRangeRings::MakeRing(const std::string& name,
                                                const std::shared_ptr<render::Material>& baseMat, bool dashed) {
  engine::GameObject* g = world().CreateObject(name, root_.Get());
  auto* line = g->AddComponent<render::LineRenderer>();
  line->loop = true;
  line->SetPositionCount(Segments);
  line->startWidth = line->endWidth = dashed ? DashWidth : SolidWidth;
  line->startColor = line->endColor = RingColor;
  line->textureMode = dashed ? render::LineTextureMode::Tile : render::LineTextureMode::Stretch;
  // The clone lets each ring set its own texture without changing the material the ship's sprite
  // uses; a plain material serves when the ship has none.
  auto mat = baseMat ? baseMat->Clone() : std::make_shared<render::Material>();
  mat->SetTexture("_MainTex", dashed ? DashTexture() : SolidTexture());
  if (dashed) mat->SetVector("_MainTex_ST", {DashesPerUnit, 1, 0, 0});
  line->material = std::move(mat);
  if (auto* sr = shipRenderer_.Get()) {
    line->sortingLayer = sr->sortingLayer;
    // One step below the ship's sprite in the same layer, so the ship is drawn over the rings.
    line->sortingOrder = sr->sortingOrder - 1;
  }
  WorldLabelStyle style;
  style.box = {6, 0.6f};
  style.fontSize = 0.22f;
  style.color = render::Color{1, 1, 1, 0.75f};
  style.sortingOrder = kWorldLabelCanvasOrder;
  Ring r;
  r.line = line;
  r.label = MakeWorldLabel(world(), name + "_Label", g, style);
  return r;
}

// The ring names are looked up again only when the language changes, so the refresh five
// times a second builds no strings.
void ScoutRangeRings::RefreshLabelTexts() {
  const int language = LocalizationManager::LanguageNumber(world());
  // The flag makes the first call fill the texts whatever number the language has.
  if (labelTextsFilled_ && language == labelLanguage_) return;
  labelTextsFilled_ = true;
  labelLanguage_ = language;
  cannonText_ = L("SCOUT_RANGE_CANNON", "Top menzili");
  harpoonText_ = L("SCOUT_RANGE_HARPOON", "Zıpkın menzili");
  boardingText_ = L("SCOUT_RANGE_BOARDING", "Ele geçirme menzili");
}

void ScoutRangeRings::SetLabel(Ring& r, const std::string& text) {
  if (auto* t = r.label.Get(); t && t->text != text) t->text = text;
}

std::string ScoutRangeRings::LabelText(const Ring& r) const {
  auto* t = r.label.Get();
  return t ? t->text : std::string();
}

// A hidden ring counts as 0 even though its radius field still holds the last drawn value.
float ScoutRangeRings::RadiusOf(const Ring& r) {
  auto* line = r.line.Get();
  return line && line->enabled() ? r.radius : 0.0f;
}

std::shared_ptr<render::Sprite> ScoutRangeRings::ScoutIcon() const {
  const ItemDatabase* table = ItemDatabase::Instance();
  if (!table) return nullptr;
  // The first item marked as a range scout gives the slot's picture; without one the slot is
  // raised with a null icon.
  for (const auto& def : table->items)
    if (def.isRangeScoutItem) return CombatPicture(def.GetMainIcon());
  return nullptr;
}

std::shared_ptr<render::Texture> ScoutRangeRings::SolidTexture() {
  // Made once on first use and shared by the solid rings; being white, it leaves the colour to the
  // line.
  static const std::shared_ptr<render::Texture> tex = [] {
    auto t = render::Texture::Create(2, 2, render::FilterMode::Bilinear, render::WrapMode::Clamp);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) t->SetPixel32(x, y, {255, 255, 255, 255});
    t->Apply();
    return t;
  }();
  return tex;
}

std::shared_ptr<render::Texture> ScoutRangeRings::DashTexture() {
  // A dash over 9/16 of each period.
  static const std::shared_ptr<render::Texture> tex = [] {
    // Texels 0 to 8 are opaque and 9 to 15 clear. The clear ones stay white so that bilinear
    // filtering does not darken the dash ends, and the repeat wrap lets the pattern run around the
    // ring.
    auto t = render::Texture::Create(16, 2, render::FilterMode::Bilinear, render::WrapMode::Repeat);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 16; ++x) t->SetPixel32(x, y, x <= 8 ? render::Color32{255, 255, 255, 255} : render::Color32{255, 255, 255, 0});
    t->Apply();
    return t;
  }();
  return tex;
}

}  // namespace tdw
