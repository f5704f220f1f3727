/*
 * Turns a JSON description of a window into a tree of UI objects. A document is first read and
 * checked, then its nodes are built recursively, parent before children, each node's keys deciding
 * which components its object gets. Objects are also recorded by node name in a collection shared
 * by the whole recursion, so that the caller can find them afterwards. Optional keys that are
 * absent leave the component's own value or a default given here.
 */
#include "game/panels/market/MarketTree.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/shell/LocalizedText.h"
#include "game/panels/common/StyledInput.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw::MarketTree {
namespace {

using util::Json;

// Gives a value only for an array of exactly two numbers; anything else is nullopt, which lets the
// caller keep what it had. For example [100, 28] gives (100, 28), while [100] or [100, "28"] gives
// nothing.
std::optional<engine::Vec2> Pair(const Json& node, std::string_view key) {
  const Json* v = util::FindMember(node, key);
  if (!v || !v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) return std::nullopt;
  return engine::Vec2{(*v)[0].get<float>(), (*v)[1].get<float>()};
}

// A colour as rich text writes it ("#RRGGBB", "#RRGGBBAA", a name); white for anything else.
render::Color ColourOf(const std::string& text) {
  render::Color c = render::Color::White();
  // On failure a fresh white is returned rather than c, so nothing a failed parse may have written
  // to it gets through.
  return ui::RichText::ParseColor(text, c) ? c : render::Color::White();
}

// An unknown or misspelt value falls through to middle left. Note that "top" also centres
// horizontally.
ui::TextAnchor AlignOf(const std::string& a) {
  if (a == "center") return ui::TextAnchor::MiddleCenter;
  if (a == "right") return ui::TextAnchor::MiddleRight;
  if (a == "top") return ui::TextAnchor::UpperCenter;
  return ui::TextAnchor::MiddleLeft;
}

void Place(ui::RectTransform* rt, const Json& node) {
  // The order is min x, min y, max x, max y: [0, 0, 1, 0.5] gives anchorMin (0, 0) and anchorMax
  // (1, 0.5).
  if (const Json* a = util::FindMember(node, "anchor"); a && a->is_array() && a->size() == 4) {
    rt->anchorMin = {(*a)[0].get<float>(), (*a)[1].get<float>()};
    rt->anchorMax = {(*a)[2].get<float>(), (*a)[3].get<float>()};
  }
  if (auto p = Pair(node, "pivot")) rt->pivot = *p;
  if (auto p = Pair(node, "size")) rt->sizeDelta = *p;
  if (auto p = Pair(node, "pos")) rt->anchoredPosition = *p;
  // Applied last, so whatever Stretch sets replaces the anchors, size and position given above.
  if (const Json* s = util::FindMember(node, "stretch"); s && s->is_array() && s->size() == 4)
    rt->Stretch((*s)[0].get<float>(), (*s)[1].get<float>(), (*s)[2].get<float>(), (*s)[3].get<float>());
}

ui::Text* AddText(engine::GameObject* go, const Json& t) {
  auto* text = go->AddComponent<ui::Text>();
  text->fontSize = util::GetOr<float>(t, "size", 14.f);
  text->color = ColourOf(util::GetOr(t, "color", "#E8E6DEFF"));
  text->alignment = AlignOf(util::GetOr(t, "align", "left"));
  text->enableWordWrapping = util::GetOr<bool>(t, "wrap", false);
  // Labels take no pointer hits, so a caption does not catch the clicks meant for the button it
  // lies on.
  text->raycastTarget = false;
  const std::string fallback = util::GetOr(t, "fallback", "");
  const std::string key = util::GetOr(t, "key", "");
  // Without a key the fallback is the literal text and stays the same in every language.
  text->text = key.empty() ? fallback : LocalizationManager::Text(key, fallback);
  // A keyed label follows a change of language.
  if (!key.empty()) LocalizedText::Keep(text, key, fallback);
  return text;
}

}  // namespace

// Nullopt covers three cases alike: the text could not be loaded, it does not parse, or its root
// is not an object.
std::optional<util::Json> Load(const engine::World& world, std::string_view relativePath) {
  const auto text = engine::Resources::LoadText(world, relativePath);
  if (!text) return std::nullopt;
  auto doc = util::ParseJson(*text);
  if (!doc || !doc->is_object()) return std::nullopt;
  return doc;
}

engine::GameObject* Build(engine::World& world, const util::Json& node, engine::GameObject* parent, Named& named) {
  const std::string name = util::GetOr(node, "name", "");
  // A node without a name is skipped together with all its children, since the recursion below is
  // never reached.
  if (name.empty()) return nullptr;
  engine::GameObject* go = nullptr;
  if (const Json* in = util::FindMember(node, "input"); in && in->is_object()) {
    // 100 by 28 is only the starting size; Place below overrides it when the node has its own
    // "size".
    ui::InputField* field = StyledInput::Make(parent, name, {100, 28}, util::GetOr<int>(*in, "limit", 0), nullptr);
    if (util::GetOr<bool>(*in, "integer", false)) field->contentType = ui::ContentType::IntegerNumber;
    // A hint is never rewritten: it keeps its key's text in the language shown.
    if (auto* ph = dynamic_cast<ui::Text*>(field->placeholder.Get()))
      LocalizedText::Keep(ph, util::GetOr(*in, "placeholder", ""), util::GetOr(*in, "placeholderFallback", ""));
    go = &field->gameObject();
  } else {
    go = ui::CreateUiObject(world, name, parent);
  }
  auto* rt = ui::RectTransform::Of(go);
  Place(rt, node);
  named.emplace(name, go);
  ui::Image* image = nullptr;
  if (const Json* c = util::FindMember(node, "image"); c && c->is_string()) {
    // An input's object may already carry an image, which is then recoloured instead of a second
    // one being added.
    image = go->GetComponent<ui::Image>();
    if (!image) image = go->AddComponent<ui::Image>();
    image->color = ColourOf(c->get<std::string>());
    // A plain picture lets the pointer through; only a button or a node marked "blocks" catches
    // it.
    image->raycastTarget = util::GetOr<bool>(node, "button", false) || util::GetOr<bool>(node, "blocks", false);
  }
  if (util::GetOr<bool>(node, "button", false)) {
    auto* b = go->AddComponent<ui::Button>();
    // Null when the node has no "image" string, so a button meant to tint its background needs
    // both keys.
    b->targetGraphic = image;
  }
  if (util::GetOr<bool>(node, "mask", false)) go->AddComponent<ui::RectMask2D>();
  if (util::GetOr<bool>(node, "grid", false)) go->AddComponent<ui::GridLayoutGroup>();
  if (const Json* v = util::FindMember(node, "vertical"); v && v->is_number())
    go->AddComponent<ui::VerticalLayoutGroup>()->spacing = v->get<float>();
  if (const Json* h = util::FindMember(node, "horizontal"); h && h->is_number())
    go->AddComponent<ui::HorizontalLayoutGroup>()->spacing = h->get<float>();
  if (const Json* t = util::FindMember(node, "text"); t && t->is_object()) AddText(go, *t);
  if (const Json* kids = util::FindMember(node, "children"); kids && kids->is_array())
    for (const Json& child : *kids) Build(world, child, go, named);
  if (util::GetOr<bool>(node, "fit", false)) go->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::FitMode::PreferredSize;
  // Must come after the children are built, because the content is looked up by name among them.
  // If no such child is found, the scroll rect is still added, with its content left unset.
  if (const Json* s = util::FindMember(node, "scroll"); s && s->is_string()) {
    auto* scroll = go->AddComponent<ui::ScrollRect>();
    if (engine::GameObject* content = go->FindChild(s->get<std::string>())) scroll->content = ui::RectTransform::Of(content);
    scroll->horizontal = false;
  }
  // Only an explicit false hides the node. A hidden one is still built in full, recorded by name
  // and returned, so it can be shown later.
  if (!util::GetOr<bool>(node, "active", true)) go->SetActive(false);
  return go;
}

}  // namespace tdw::MarketTree
