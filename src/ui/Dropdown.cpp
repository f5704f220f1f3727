/*
 * Keeps a selected index in range and, while open, shows the options in a popup under the root
 * canvas. Show builds two objects there: a blocker over the whole canvas and, sorted above it, a
 * scrolling list with a button per option. Choosing an option sets the value and hides the popup,
 * while pressing the blocker only hides it. Hide also runs when the dropdown is disabled or
 * destroyed, because the popup's listeners hold a plain pointer to it.
 */
#include "ui/Dropdown.h"

#include <algorithm>

#include "engine/World.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Mask.h"
#include "ui/ScrollRect.h"

namespace tdw::ui {

namespace {
// The list's own order; the blocker takes one less, so it stays behind the list.
constexpr int kListSortingOrder = 30000;
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Goes back to the first index without invoking onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
  // With 3 options, 7 becomes 2 and -1 becomes 0; an empty list gives 0.
  v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  // Compared after clamping, so an out-of-range request that lands on the current value notifies
  // nobody.
  bool changed = v != value_;
  value_ = v;
  RefreshShownValue();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  // With no options even index 0 is out of range, which leaves the caption blank and its image
  // disabled.
  const OptionData* o = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
  if (Text* t = captionText.Get()) t->text = o ? o->text : "";
  if (Image* i = captionImage.Get()) {
    i->sprite = o ? o->image : nullptr;
    i->SetEnabled(i->sprite != nullptr);
  }
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  if (IsExpanded()) Hide();
  else Show();
}

void Dropdown::Show() {
  if (IsExpanded() || !IsInteractable() || !isActiveAndEnabled()) return;
  Canvas* own = gameObject().GetComponentInParent<Canvas>();
  if (!own) return;
  // The outermost canvas rather than the nearest, so the blocker covers more than a nested panel.
  engine::GameObject* root = &own->rootCanvas()->gameObject();
  engine::World& w = world();

  // Blocker: catches a press anywhere else and closes the list.
  auto* blocker = CreateUiObject(w, "Blocker", root);
  RectTransform::Of(blocker)->Stretch();
  auto* bc = blocker->AddComponent<Canvas>();
  bc->overrideSorting = true;
  bc->sortingOrder = kListSortingOrder - 1;
  blocker->AddComponent<GraphicRaycaster>();
  blocker->AddComponent<Image>()->color = render::Color::Clear();
  blocker->AddComponent<Button>()->onClick.AddListener([this] { Hide(); });
  blocker_ = blocker;

  // The list: under the dropdown, as wide as it, placed on screen and moved to the root.
  int n = static_cast<int>(options.size());
  // An empty dropdown still gets a list one row tall; the inner max keeps the upper bound from
  // falling below 1.
  int visible = std::clamp(n, 1, std::max(1, maxVisibleItems));
  auto* list = CreateUiObject(w, "Dropdown List", Owner());
  auto* lrt = RectTransform::Of(list);
  lrt->anchorMin = {0, 0};
  lrt->anchorMax = {1, 0};
  lrt->pivot = {0.5f, 1};
  lrt->anchoredPosition = {0, -2};
  // Hangs 2 units below the dropdown's bottom edge at its full width. The extra 4 units are the
  // viewport's margins: 5 rows of 20 make 104.
  lrt->sizeDelta = {0, visible * itemHeight + 4};
  // The anchors above are relative to the dropdown, so the move to the root must come after them.
  lrt->SetParent(root, true);
  auto* lc = list->AddComponent<Canvas>();
  lc->overrideSorting = true;
  lc->sortingOrder = kListSortingOrder;
  list->AddComponent<GraphicRaycaster>();
  auto* bg = list->AddComponent<Image>();
  bg->sprite = listSprite;
  bg->type = listSprite && !listSprite->border().IsZero() ? ImageType::Sliced : ImageType::Simple;
  bg->color = listColor;
  list_ = list;

  auto* viewport = CreateUiObject(w, "Viewport", list);
  RectTransform::Of(viewport)->Stretch(2, 2, 2, 2);
  viewport->AddComponent<RectMask2D>();
  viewport->AddComponent<Image>()->color = render::Color::Clear();
  auto* content = CreateUiObject(w, "Content", viewport);
  auto* crt = RectTransform::Of(content);
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  // Tall enough for every option and pinned to the viewport's top; the scroll rect slides it
  // behind the mask.
  crt->sizeDelta = {0, n * itemHeight};
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->viewport = RectTransform::Of(viewport);
  scroll->content = crt;
  scroll->horizontal = false;
  scroll->movementType = MovementType::Clamped;
  if (scrollbarTrackSprite && n > visible) {
    // Stretches the viewport again with a wider right margin, so the rows do not run under the
    // bar.
    RectTransform::Of(viewport)->Stretch(2, 2, 2 + scrollbarWidth, 2);
    auto* bar = CreateUiObject(w, "Scrollbar", list);
    auto* brt = RectTransform::Of(bar);
    brt->anchorMin = {1, 0};
    brt->anchorMax = {1, 1};
    brt->pivot = {1, 0.5f};
    brt->anchoredPosition = {-2, 0};
    brt->sizeDelta = {scrollbarWidth, -4};
    auto* track = bar->AddComponent<Image>();
    track->sprite = scrollbarTrackSprite;
    track->type = scrollbarTrackSprite->border().IsZero() ? ImageType::Simple : ImageType::Sliced;
    auto* area = CreateUiObject(w, "Sliding Area", bar);
    RectTransform::Of(area)->Stretch();
    auto* handle = CreateUiObject(w, "Handle", area);
    auto* hrt = RectTransform::Of(handle);
    hrt->anchorMin = {0, 0};
    hrt->anchorMax = {1, 1};
    hrt->sizeDelta = {0, 0};
    auto* knob = handle->AddComponent<Image>();
    knob->sprite = scrollbarHandleSprite;
    knob->type = scrollbarHandleSprite && !scrollbarHandleSprite->border().IsZero() ? ImageType::Sliced : ImageType::Simple;
    auto* sb = bar->AddComponent<Scrollbar>();
    sb->handleRect = hrt;
    sb->direction = SliderDirection::BottomToTop;
    sb->targetGraphic = knob;
    // The handle shows the visible share: 5 of 20 rows give 0.25.
    sb->size = static_cast<float>(visible) / static_cast<float>(n);
    scroll->verticalScrollbar = sb;
  }

  for (int i = 0; i < n; ++i) {
    auto* item = CreateUiObject(w, "Item " + std::to_string(i) + ": " + options[static_cast<size_t>(i)].text, content);
    auto* irt = RectTransform::Of(item);
    irt->anchorMin = {0, 1};
    irt->anchorMax = {1, 1};
    irt->pivot = {0.5f, 1};
    // Rows run downwards from the content's top edge: at height 20, row 3 sits at -60.
    irt->anchoredPosition = {0, -i * itemHeight};
    irt->sizeDelta = {0, itemHeight};
    auto* img = item->AddComponent<Image>();
    img->color = i == value_ ? itemHighlightColor : itemColor;
    auto* b = item->AddComponent<Button>();
    b->colors.highlightedColor = render::Color(1, 1, 1, 1);
    // The index is captured by value because the loop variable is gone by the time of the click.
    b->onClick.AddListener([this, i] {
      SetValue(i);
      Hide();
    });
    auto* label = CreateUiObject(w, "Item Label", item);
    RectTransform::Of(label)->Stretch(10, 0, 10, 0);
    auto* t = label->AddComponent<Text>();
    t->text = options[static_cast<size_t>(i)].text;
    t->font = font;
    t->fontSize = itemFontSize;
    t->color = itemTextColor;
    t->alignment = TextAnchor::MiddleLeft;
    t->enableWordWrapping = false;
    t->overflow = TextOverflow::Ellipsis;
    t->raycastTarget = false;
  }
  // Show the chosen item.
  if (n > visible) scroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(value_) / static_cast<float>(n - 1));
}

void Dropdown::Hide() {
  if (engine::GameObject* l = list_.Get()) world().Destroy(l);
  if (engine::GameObject* b = blocker_.Get()) world().Destroy(b);
  // Emptied handles let the next Show build a new popup and make a repeated Hide do nothing.
  list_.Reset();
  blocker_.Reset();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The popup hangs under the root canvas, not under the dropdown, so it has to be removed
  // explicitly.
  Hide();
}

void Dropdown::OnDestroy() { Hide(); }

}  // namespace tdw::ui
