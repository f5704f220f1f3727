/*
 * Copies an interface tree in three passes. CopyTree first builds the objects switched off, copies
 * the components it knows and notes in CopyMaps which copy stands for which original. Copy then
 * links the controls to their parts, which has to wait because a part may be created after the
 * control that uses it. Last, the active states are set from the deepest objects up, so nothing
 * wakes half linked.
 */
#include "game/panels/common/UiCopy.h"

#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/common/TooltipUI.h"
#include "game/shell/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutElement.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace tdw {
namespace {

// Carries over what images and texts share, including the enabled flag, so a graphic disabled on
// the original stays disabled on the copy.
void CopyGraphic(const ui::Graphic& from, ui::Graphic& to) {
  to.color = from.color;
  to.tint = from.tint;
  to.raycastTarget = from.raycastTarget;
  to.SetEnabled(from.enabled());
}

// Pairs of original and copy, filled by CopyTree and used by Copy for a single call. The maps
// answer which copy belongs to a given part; the lists are walked to link each control. The
// pointers own nothing.
struct CopyMaps {
  std::unordered_map<const ui::Graphic*, ui::Graphic*> graphics;
  std::unordered_map<const ui::RectTransform*, ui::RectTransform*> rects;
  std::vector<std::pair<const ui::Selectable*, ui::Selectable*>> selectables;
  std::vector<std::pair<const ui::Toggle*, ui::Toggle*>> toggles;
  std::vector<std::pair<const ui::Slider*, ui::Slider*>> sliders;
};

// The target graphic is not set here, because its copy may not exist yet; the recorded pair lets
// Copy link it later.
void CopySelectable(const ui::Selectable& s, ui::Selectable& d, CopyMaps& maps) {
  d.interactable = s.interactable;
  d.transition = s.transition;
  d.colors = s.colors;
  maps.selectables.emplace_back(&s, &d);
}

// Works depth first, parent before children, and returns an object that is still inactive. Only
// the top object takes the given name; those below keep their source's names.
engine::GameObject* CopyTree(const engine::GameObject* src, engine::GameObject* parent, const std::string& name,
                             CopyMaps& maps) {
  auto& graphics = maps.graphics;
  engine::World& w = src->world();
  engine::GameObject* dst = w.CreateObject(name, parent);
  dst->SetActive(false);  // wakes once, complete
  dst->layer = src->layer;
  dst->transform().localPosition = src->transform().localPosition;
  dst->transform().localEulerAngles = src->transform().localEulerAngles;
  dst->transform().localScale = src->transform().localScale;
  if (auto* s = ui::RectTransform::Of(src)) {
    auto* d = ui::RectTransform::Ensure(dst);
    d->anchorMin = s->anchorMin;
    d->anchorMax = s->anchorMax;
    d->anchoredPosition = s->anchoredPosition;
    d->sizeDelta = s->sizeDelta;
    d->pivot = s->pivot;
    maps.rects[s] = d;
  }
  if (auto* s = src->GetComponent<ui::Image>()) {
    auto* d = dst->AddComponent<ui::Image>();
    CopyGraphic(*s, *d);
    d->sprite = s->sprite;
    d->type = s->type;
    d->preserveAspect = s->preserveAspect;
    d->fillCenter = s->fillCenter;
    d->fillMethod = s->fillMethod;
    d->fillAmount = s->fillAmount;
    d->fillClockwise = s->fillClockwise;
    d->fillOrigin = s->fillOrigin;
    d->pixelsPerUnitMultiplier = s->pixelsPerUnitMultiplier;
    graphics[s] = d;
  }
  if (auto* s = src->GetComponent<ui::Text>()) {
    auto* d = dst->AddComponent<ui::Text>();
    CopyGraphic(*s, *d);
    d->text = s->text;
    d->font = s->font;
    d->fontSize = s->fontSize;
    d->fontStyle = s->fontStyle;
    d->underline = s->underline;
    d->alignment = s->alignment;
    d->enableWordWrapping = s->enableWordWrapping;
    d->overflow = s->overflow;
    d->enableAutoSizing = s->enableAutoSizing;
    d->fontSizeMin = s->fontSizeMin;
    d->fontSizeMax = s->fontSizeMax;
    d->richText = s->richText;
    d->lineSpacing = s->lineSpacing;
    d->characterSpacing = s->characterSpacing;
    d->outlineWidth = s->outlineWidth;
    d->outlineColor = s->outlineColor;
    d->margin = s->margin;
    graphics[s] = d;
  }
  if (auto* s = src->GetComponent<ui::Button>()) CopySelectable(*s, *dst->AddComponent<ui::Button>(), maps);
  // Toggles and sliders keep their state and parts, not their listeners or toggle group.
  if (auto* s = src->GetComponent<ui::Toggle>()) {
    auto* d = dst->AddComponent<ui::Toggle>();
    // A toggle is entered twice: here for its target graphic, and in maps.toggles for the graphic
    // that shows its state. Sliders do the same with their fill and handle.
    CopySelectable(*s, *d, maps);
    d->SetIsOnWithoutNotify(s->isOn());
    maps.toggles.emplace_back(s, d);
  }
  if (auto* s = src->GetComponent<ui::Slider>()) {
    auto* d = dst->AddComponent<ui::Slider>();
    CopySelectable(*s, *d, maps);
    // Direction, limits and whole-number mode come before the value, so the value is set against
    // the slider's own range and not the default one.
    d->direction = s->direction;
    d->minValue = s->minValue;
    d->maxValue = s->maxValue;
    d->wholeNumbers = s->wholeNumbers;
    d->SetValueWithoutNotify(s->value());
    maps.sliders.emplace_back(s, d);
  }
  if (auto* s = src->GetComponent<LocalizedText>()) {
    auto* d = dst->AddComponent<LocalizedText>();
    d->key = s->key;
    d->turkishFallback = s->turkishFallback;
  }
  if (auto* s = src->GetComponent<ItemTooltipTrigger>()) dst->AddComponent<ItemTooltipTrigger>()->SetContent(s->title, s->body);
  if (auto* s = src->GetComponent<ui::LayoutElement>()) {
    auto* d = dst->AddComponent<ui::LayoutElement>();
    d->ignore = s->ignore;
    d->minWidthValue = s->minWidthValue;
    d->minHeightValue = s->minHeightValue;
    d->preferredWidthValue = s->preferredWidthValue;
    d->preferredHeightValue = s->preferredHeightValue;
    d->flexibleWidthValue = s->flexibleWidthValue;
    d->flexibleHeightValue = s->flexibleHeightValue;
    d->priority = s->priority;
  }
  // Children are created in source order, which Copy relies on when it pairs the two trees by
  // index.
  for (auto* child : src->children()) CopyTree(child, dst, child->name(), maps);
  return dst;
}

}  // namespace

engine::GameObject* UiCopy::Copy(engine::GameObject* source, engine::GameObject* parent, const std::string& name) {
  if (!source) return nullptr;
  if (!parent) parent = source->parent();
  CopyMaps maps;
  engine::GameObject* copy = CopyTree(source, parent, name, maps);
  // A copied control drives the copies of its parts (or the same outside ones).
  auto graphic = [&](ui::Graphic* g) -> ui::Graphic* {
    auto it = maps.graphics.find(g);
    return it != maps.graphics.end() ? it->second : g;
  };
  auto rect = [&](ui::RectTransform* r) -> ui::RectTransform* {
    auto it = maps.rects.find(r);
    return it != maps.rects.end() ? it->second : r;
  };
  for (auto& [s, d] : maps.selectables) d->targetGraphic = graphic(s->targetGraphic.Get());
  for (auto& [s, d] : maps.toggles) {
    d->graphic = graphic(s->graphic.Get());
    // Set again now that the graphic is linked; during CopyTree the toggle had none to show its
    // state on. The quiet setter keeps this from counting as a user's change.
    d->SetIsOnWithoutNotify(s->isOn());
  }
  for (auto& [s, d] : maps.sliders) {
    d->fillRect = rect(s->fillRect.Get());
    d->handleRect = rect(s->handleRect.Get());
    // Repeated for the same reason: the fill and handle rectangles are only known from here on.
    d->SetValueWithoutNotify(s->value());
  }
  // Active states last, children first, so each object wakes with its whole subtree.
  std::vector<std::pair<const engine::GameObject*, engine::GameObject*>> pairs;
  // An explicit stack lists each parent before its children. For A holding B holding C, pairs is
  // A, B, C, and the reverse walk below sets C, B, then A.
  std::vector<std::pair<const engine::GameObject*, engine::GameObject*>> stack{{source, copy}};
  while (!stack.empty()) {
    auto p = stack.back();
    stack.pop_back();
    pairs.push_back(p);
    // Testing both sizes stops at the shorter child list, should the two ever differ.
    for (size_t i = 0; i < p.first->children().size() && i < p.second->children().size(); ++i)
      stack.emplace_back(p.first->children()[i], p.second->children()[i]);
  }
  // Uses each object's own flag, so an object that is off only because its parent is off becomes
  // active again when the copied parent does.
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) it->second->SetActive(it->first->activeSelf());
  return copy;
}

}  // namespace tdw
