/*
 * Shows a pointer-following panel about one trophy: its name, progress, effects and unlock
 * requirements. RequestShow collects the definition and the local player's counts and level, and
 * ShowImmediate writes the texts, rebuilds the requirement rows and sets isVisible. While that
 * flag is set, Update places the panel beside the pointer again on each call; HideImmediate clears
 * it. Hiding works through the canvas group and leaves the object active. The placement arithmetic
 * is kept apart from the widgets and depends only on its arguments.
 */
#include "game/panels/trophy_room/TrophyInfoPanelUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "game/trophy_room/TrophyText.h"
#include "render/Input.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;

std::string N0(int v) { return util::ToText(static_cast<int64_t>(v), "N0", LocalizationManager::CurrentNumberCulture()); }

}  // namespace

// ---- requirement row ----

void TrophyRequirementRowUI::Setup(const std::string& text, int current, int required) {
  // At least 1, so the division for the bar is never by zero. A count of 7 for a need of 5 is
  // shown as 5/5 and green.
  const int need = std::max(required, 1);
  const int shown = std::min(current, need);
  const bool reached = current >= need;
  const std::string safe = ui::RichText::Escape(text);
  auto green = [reached](const std::string& s) { return reached ? "<color=#9BE08C>" + s + "</color>" : s; };
  ui::Text* l = label.Get();
  // A row without a bar or a count label puts everything into the one label, such as "Text
  // (3/5)".
  if (!barFill.Get() || !countText.Get()) {
    if (l) l->text = green(util::Format("{0}  ({1}/{2})", safe, N0(shown), N0(need)));
    return;
  }
  if (l) l->text = green(safe);
  countText->text = N0(shown) + "/" + N0(need);
  // A negative count leaves the bar empty, though the text still shows the number itself.
  barFill->fillAmount = static_cast<float>(std::max(shown, 0)) / static_cast<float>(need);
}

// ---- placement ----

TrophyInfoPanelUI::Placement TrophyInfoPanelUI::Place(Vec2 pointer, Vec2 offset, Vec2 size, Vec2 canvasMin, Vec2 canvasMax) {
  // The sign of the offset is dropped: the free space decides the side, and the offset only sets
  // the distance.
  const Vec2 gap{std::max(MinGap, std::fabs(offset.x)), std::max(MinGap, std::fabs(offset.y))};
  // Right of and above the pointer is preferred, and each axis flips on its own. With the canvas
  // ending at x = 960, the pointer at 800, a gap of 20 and a width of 300, the right side would
  // need 1120. The panel goes left, with pivot 1 at 780, and covers 480 to 780.
  const bool right = canvasMax.x >= pointer.x + gap.x + size.x;
  const bool above = canvasMax.y >= pointer.y + gap.y + size.y;
  Placement p;
  p.pivot = {right ? 0.0f : 1.0f, above ? 0.0f : 1.0f};
  p.position = {right ? pointer.x + gap.x : pointer.x - gap.x, above ? pointer.y + gap.y : pointer.y - gap.y};
  // Needed when neither side has room; the panel may then cover the pointer.
  p.position = ClampToCanvas(p.position, size, p.pivot, canvasMin, canvasMax);
  return p;
}

Vec2 TrophyInfoPanelUI::ClampToCanvas(Vec2 pos, Vec2 size, Vec2 pivot, Vec2 lo, Vec2 hi) {
  // A panel larger than the canvas makes the lower limit exceed the upper one, which std::clamp
  // does not allow. The lower limit then wins, lining up the left or bottom edge.
  auto limit = [](float v, float a, float b) { return a > b ? a : std::clamp(v, a, b); };
  // The limits apply to the pivot point, not to an edge: with x from -960 to 960, a width of 300
  // and pivot 1, the position may run from -660 to 960.
  return {limit(pos.x, lo.x + size.x * pivot.x, hi.x - size.x * (1 - pivot.x)),
          limit(pos.y, lo.y + size.y * pivot.y, hi.y - size.y * (1 - pivot.y))};
}

// ---- texts ----

std::string TrophyInfoPanelUI::Description(const TrophyDefinition* def, int level) {
  if (!def) return {};
  const int levels = def->MaxLevel();
  if (levels < 1) return ui::RichText::Escape(TrophyText::Description(def));
  auto effect = [def](int index) { return ui::RichText::Escape(TrophyText::Effect(def, index)); };
  if (level > 0) {
    // Caps a level beyond the table so that the index stays valid. Effects count from 0: at level
    // 2 of 5, index 1 is the current effect and index 2 the next.
    const int current = std::min(level, levels);
    std::string text = "<color=#E8C872>" + TrophyText::L("TROPHY_INFO_CURRENT", "Şu an") + ":</color> " + effect(current - 1);
    text += "\n<color=#A7B0B8>";
    if (current < levels) text += TrophyText::L("TROPHY_INFO_NEXT", "Sonraki seviye") + ": " + effect(current);
    else text += TrophyText::L("TROPHY_INFO_MAX_LEVEL", "Maksimum seviyede");
    return text + "</color>";
  }
  std::string text = "<color=#E8C872>" + TrophyText::L("TROPHY_INFO_REWARD", "Ödül") + ":</color> " + effect(0);
  // With a single level the first reward is also the highest, so the second line is left out.
  if (levels >= 2)
    text += "\n<color=#A7B0B8>" + util::Format(TrophyText::L("TROPHY_INFO_MAX", "Maks. (Sv.{0})"), levels) + ": " +
            effect(levels - 1) + "</color>";
  return text;
}

// ---- the panel ----

TrophyInfoPanelUI* TrophyInfoPanelUI::Find(engine::World& world) {
  if (auto* p = world.GetSingleton<TrophyInfoPanelUI>()) return p;
  auto* p = world.FindObjectOfType<TrophyInfoPanelUI>(true);
  if (p) world.SetSingleton<TrophyInfoPanelUI>(p);
  return p;
}

void TrophyInfoPanelUI::Awake() {
  world().SetSingleton<TrophyInfoPanelUI>(this);
  if (!panelRect.Get()) panelRect = ui::RectTransform::Of(Owner());
  if (auto* canvas = Owner()->GetComponentInParent<ui::Canvas>()) canvasRect = ui::RectTransform::Of(canvas->Owner());
  if (auto* d = descriptionText.Get()) {
    d->enableAutoSizing = true;
    d->fontSizeMin = 8;
    // Long descriptions shrink from the laid-out size down to 8; the floor of 10 keeps the maximum
    // above that minimum.
    d->fontSizeMax = std::max(d->fontSize, 10.0f);
    d->richText = true;
  }
  HideImmediate();
}

void TrophyInfoPanelUI::HideImmediate() {
  isVisible = false;
  if (auto* g = canvasGroup.Get()) {
    g->alpha = 0;
    g->blocksRaycasts = false;
    g->interactable = false;
  }
}

void TrophyInfoPanelUI::RequestShow(const std::string& trophyId) {
  const TrophyDatabase* db = world().GetSingleton<TrophyDatabase>();
  const TrophyDefinition* def = db ? db->GetTrophy(trophyId) : nullptr;
  if (!def) return;
  const PlayerTrophyOnline* local = LocalTrophyOf(world());
  // Without a local player the counts are empty and the level is 0, so the trophy appears locked
  // with no progress.
  const std::vector<int> counts = local ? local->GetRequirementProgress(def) : std::vector<int>{};
  const int level = local ? local->GetTrophyLevel(trophyId) : 0;
  // Comes before showing: if activation is what first runs Awake, its HideImmediate would
  // otherwise undo the display.
  if (!Owner()->activeSelf()) Owner()->SetActive(true);
  ShowImmediate(def, counts, level);
}

void TrophyInfoPanelUI::ShowImmediate(const TrophyDefinition* def, const std::vector<int>& counts, int level) {
  if (!def) return;
  const bool unlocked = level > 0;
  if (auto* t = titleText.Get()) {
    const std::string name = ui::RichText::Escape(TrophyText::Name(def));
    t->text = unlocked ? util::Format("{0}  {1} / {2}", name, level, def->MaxLevel()) : name;
  }
  const float fraction = TrophyRoomPanelUI::ProgressFraction(def, counts);
  // Once unlocked the bar is full whatever the counts say.
  if (auto* f = progressBarFill.Get()) f->fillAmount = unlocked ? 1.0f : fraction;
  // The percentage is rounded down, so a fraction of 0.996 reads 99 and 100 does not appear early.
  if (auto* t = progressText.Get())
    t->text = unlocked ? TrophyText::L("TROPHY_INFO_COMPLETED", "Tamamlandı")
                       : util::Format(TrophyText::L("TROPHY_PERCENT", "%{0}"), static_cast<int>(std::floor(fraction * 100)));
  if (auto* t = descriptionText.Get()) t->text = Description(def, level);
  ui::RectTransform* content = requirementListContent.Get();
  TrophyRequirementRowUI* templ = requirementRowTemplate.Get();
  if (content && templ) {
    // Old rows are removed at once, so they never stand beside the new ones. The loop runs over a
    // copy of the child list because the removal may change it.
    for (GameObject* c : std::vector<GameObject*>(content->Owner()->children()))
      if (c != templ->Owner()) world().DestroyImmediate(c);
    for (size_t i = 0; i < def->unlockRequirements.size(); ++i) {
      GameObject* go = UiCopy::Copy(templ->Owner(), content->Owner(), "Requirement" + std::to_string(i));
      if (!go) continue;
      go->SetActive(true);
      auto* row = go->AddComponent<TrophyRequirementRowUI>();
      if (GameObject* c = go->FindChild("Label")) row->label = c->GetComponent<ui::Text>();
      if (GameObject* c = go->FindChild("Count")) row->countText = c->GetComponent<ui::Text>();
      // A missing child leaves its handle empty, and Setup then falls back to the single-label
      // form.
      if (GameObject* c = go->FindChild("Bar/Fill")) row->barFill = c->GetComponent<ui::Image>();
      const TrophyRequirement& req = def->unlockRequirements[i];
      // Counts match requirements by position; a requirement without a count is shown as 0.
      row->Setup(TrophyText::Requirement(&req), i < counts.size() ? counts[i] : 0, req.requiredCount);
    }
  }
  isVisible = true;
  if (auto* g = canvasGroup.Get()) {
    g->alpha = 1;
    // Stays off even while visible: a panel this close to the pointer could otherwise take the
    // hover from the item beneath it.
    g->blocksRaycasts = false;
    g->interactable = false;
  }
  if (GameObject* o = Owner()) o->SetAsLastSibling();
  // Placed at once, so the panel does not first appear at its previous spot.
  UpdatePosition();
}

void TrophyInfoPanelUI::Update() {
  if (isVisible) UpdatePosition();
}

void TrophyInfoPanelUI::UpdatePosition() {
  ui::RectTransform* panel = panelRect.Get();
  ui::RectTransform* canvas = canvasRect.Get();
  if (!panel || !canvas) return;
  const Vec2 mouse = render::Input::Of(world()).mousePosition();
  auto* c = canvas->Owner()->GetComponent<ui::Canvas>();
  // An overlay canvas is drawn without a camera, so the conversion gets null for it.
  render::Camera* camera = c && c->renderMode != ui::RenderMode::ScreenSpaceOverlay ? c->worldCamera.Get() : nullptr;
  auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas, mouse, camera);
  // If the pointer cannot be mapped onto the canvas, the panel keeps its last position.
  if (!local) return;
  const render::Rect r = canvas->rect();
  const Placement p = Place(*local, cursorOffset, panel->sizeDelta, {r.x, r.y}, {r.x + r.width, r.y + r.height});
  // The local point is measured from the canvas's pivot and the anchored position from the
  // parent's centre. The two agree for a panel directly under a canvas whose pivot is its centre.
  panel->anchorMin = panel->anchorMax = {0.5f, 0.5f};
  panel->pivot = p.pivot;
  panel->anchoredPosition = p.position;
}

// Pulls the panel back inside from where it stands, keeping its pivot and ignoring the pointer.
void TrophyInfoPanelUI::ClampToCanvas() {
  ui::RectTransform* panel = panelRect.Get();
  ui::RectTransform* canvas = canvasRect.Get();
  if (!panel || !canvas) return;
  const render::Rect r = canvas->rect();
  panel->anchoredPosition =
      ClampToCanvas(panel->anchoredPosition, panel->sizeDelta, panel->pivot, {r.x, r.y}, {r.x + r.width, r.y + r.height});
}

}  // namespace tdw
