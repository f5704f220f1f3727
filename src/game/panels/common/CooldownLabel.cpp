/*
 * Makes countdown texts and keeps them current: Create lays an empty text over its parent, and
 * Set, which can be called repeatedly, fills it through Format. The set of outlined ids belongs to
 * the world, so all labels of one world share it.
 */
#include "game/panels/common/CooldownLabel.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

// Rounding up keeps a running countdown from showing 0: 0.1 gives "1", and 59.2 becomes 60 and so
// "1:00". Zero, negative and NaN input gives "0".
std::string CooldownLabel::Format(float seconds) {
  const double up = std::ceil(static_cast<double>(seconds));
  const int64_t s = up > 0 ? static_cast<int64_t>(up) : 0;
  if (s < 60) return std::to_string(s);
  if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
  return fmt::format("{}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

ui::Text* CooldownLabel::Create(ui::RectTransform* parent, const ui::Text* style, float fontSize) {
  if (!parent) return nullptr;
  engine::World& w = parent->gameObject().world();
  engine::GameObject* go = w.CreateObject("CooldownText");
  auto* rt = ui::RectTransform::Ensure(go);
  rt->SetParent(&parent->gameObject(), false);
  // Anchors at opposite corners with no offset or extra size make the text cover the parent and
  // follow its size.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {0, 0};
  go->SetAsLastSibling();
  auto* t = go->AddComponent<ui::Text>();
  if (style) t->font = style->font;
  t->fontSize = std::max(10.0f, fontSize);
  t->enableAutoSizing = false;
  t->fontStyle = ui::FontStyle::Bold;
  t->color = TextColor;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Overflow;
  t->text.clear();
  return t;
}

void CooldownLabel::Set(ui::Text* text, float remainingSeconds, bool show) {
  if (!text) return;
  std::string next = remainingSeconds > 0 && show ? Format(remainingSeconds) : std::string();
  if (next != text->text) text->text = std::move(next);
  // The outline waits until the text is filled and visible; returning before the insert leaves the
  // id free for a later call.
  if (text->text.empty() || !text->gameObject().activeInHierarchy()) return;
  auto& outlined = text->gameObject().world().Service<Outlined>().ids;
  if (!outlined.insert(text->InstanceId()).second) return;
  try {
    text->outlineShare = OutlineWidth;
    text->outlineColor = render::Color{0, 0, 0, 1};
  } catch (const std::exception&) {
    // The text stays without outline; it keeps its place in the set.
  }
}

}  // namespace tdw
