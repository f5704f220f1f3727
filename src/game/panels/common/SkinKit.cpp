/*
 * Restyles existing windows and adds pieces to them with the sprites of MarketSkin and
 * SettingsPanelSkin. The building routines make or take over an object, set its rectangle through
 * Place, Fill or Anchor, and send localised titles through KeyLabel, which files them in the
 * caller's SkinLabels. Once subscribed, SkinLabels rewrites those texts when the language changes.
 * Its font must be set before building, because KeyLabel reads it at that moment and a refresh
 * changes text only.
 */
#include "game/panels/common/SkinKit.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace tdw {

using render::Color;

// ---- labels ----

void SkinLabels::Add(ui::Text* text, std::string key, std::string fallback) {
  // A null text is neither set nor remembered. Adding the same text twice keeps two entries and
  // the later one wins on a refresh, so call Remove before giving a label a new key.
  if (!text) return;
  // Looked up before the next statement moves the key and fallback away.
  text->text = SkinKit::L(key, fallback);
  entries.push_back({engine::Handle<ui::Text>(text), std::move(key), std::move(fallback)});
}

void SkinLabels::Remove(const ui::Text* text) {
  std::erase_if(entries, [text](const Entry& e) { return e.text.Get() == text; });
}

// The handle is tested first because Owner() needs a live text. An object marked destroyed counts
// as gone even while its handle still resolves.
void SkinLabels::Prune() {
  std::erase_if(entries, [](const Entry& e) { return !e.text.Get() || e.text->Owner()->Destroyed(); });
}

// Pruning first is what makes the unchecked access in the loop valid.
void SkinLabels::Refresh() {
  Prune();
  for (Entry& e : entries) e.text->text = SkinKit::L(e.key, e.fallback);
}

// Without a manager nothing is stored, so a later call tries again.
void SkinLabels::SubscribeOnce(engine::World& world) {
  if (subscription_) return;
  // Entered before Instance() so that the manager is looked up for this world.
  engine::World::Scope scope(world);
  auto* m = LocalizationManager::Instance();
  if (!m) return;
  manager_ = m;
  // The callback holds a bare `this`: the object must keep its address while subscribed, and must
  // call Unsubscribe if it dies before the manager.
  subscription_ = m->OnLanguageChanged.Subscribe([this] { Refresh(); });
}

// A manager that is already gone is skipped through its handle. Both fields are reset either way,
// which lets SubscribeOnce work again.
void SkinLabels::Unsubscribe() {
  if (auto* m = manager_.Get(); m && subscription_) m->OnLanguageChanged.Unsubscribe(subscription_);
  subscription_ = 0;
  manager_ = {};
}

// ---- placing ----

std::string SkinKit::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

ui::RectTransform* SkinKit::RectOf(const engine::GameObject* go) { return go ? ui::RectTransform::Of(go) : nullptr; }

namespace {
// Scale applies on top of sizeDelta: a leftover scale of 2 on a reused object would draw a width
// of 100 as 200.
void Unscaled(ui::RectTransform* r) {
  auto& tr = r->gameObject().transform();
  tr.localScale = {1, 1, 1};
  tr.localEulerAngles = {0, 0, 0};
}
}  // namespace

void SkinKit::Place(ui::RectTransform* r, engine::Vec2 position, engine::Vec2 size) {
  if (!r) return;
  r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = position;
  r->sizeDelta = size;
  Unscaled(r);
}

// Edges are measured from the parent's centre with y upwards, so yTop must be the larger. For x0 =
// -480, x1 = -100, yTop = 200 and yBottom = -200 the centre is (-290, 0) and the size 380 x 400.
void SkinKit::PlaceRect(ui::RectTransform* r, float x0, float x1, float yTop, float yBottom) {
  Place(r, {(x0 + x1) / 2, (yTop + yBottom) / 2}, {x1 - x0, yTop - yBottom});
}

void SkinKit::Fill(ui::RectTransform* r, float inset) {
  if (!r) return;
  r->pivot = {0.5f, 0.5f};
  r->Stretch(inset, inset, inset, inset);
  Unscaled(r);
}

// With the pivot on the anchor, the position runs between matching points: anchor (1, 1) and
// position (-10, -10) put the top right corner 10 units in from the parent's top right corner on
// both axes.
void SkinKit::Anchor(ui::RectTransform* r, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
  if (!r) return;
  r->anchorMin = r->anchorMax = r->pivot = anchor;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  Unscaled(r);
}

// ---- building ----

ui::Image* SkinKit::Box(engine::GameObject* parent, const std::string& name, float x0, float x1, float yTop,
                        float yBottom, SkinLabels& labels, std::string_view key, std::string_view fallback) {
  if (!parent) return nullptr;
  // A box the window already has under that name is taken over rather than doubled.
  ui::Image* box = nullptr;
  if (engine::GameObject* own = parent->FindChild(name)) {
    // The object found may have no image yet. Its look is set by hand here, since MakeImage is
    // called only for a new box.
    box = own->GetComponent<ui::Image>();
    if (!box) box = own->AddComponent<ui::Image>();
    box->sprite = MarketSkin::Panel();
    box->color = Color::White();
    box->raycastTarget = false;
  } else {
    box = MarketSkin::MakeImage(name, RectOf(parent), MarketSkin::Panel());
  }
  box->type = ui::ImageType::Sliced;
  PlaceRect(RectOf(box->Owner()), x0, x1, yTop, yBottom);
  ui::Image* bar = MarketSkin::MakeImage("Header", RectOf(box->Owner()), SettingsPanelSkin::BarSprite());
  bar->type = ui::ImageType::Sliced;
  auto* br = RectOf(bar->Owner());
  // Anchored to both top corners, the bar follows the box's width. The offsets leave 1 unit at the
  // left, right and top and put the lower edge 32 below the box's top, so the bar is 31 high.
  br->anchorMin = {0, 1};
  br->anchorMax = {1, 1};
  br->pivot = {0.5f, 1};
  br->SetOffsetMin({1, -32});
  br->SetOffsetMax({-1, -1});
  KeyLabel(bar->Owner(), "Title", labels, key, fallback, 15, HeadText, ui::TextAnchor::MiddleCenter);
  return box;
}

// The label fills its parent; to have it elsewhere, place the returned text afterwards.
ui::Text* SkinKit::KeyLabel(engine::GameObject* parent, const std::string& name, SkinLabels& labels,
                            std::string_view key, std::string_view fallback, float size, Color colour,
                            ui::TextAnchor alignment) {
  if (!parent) return nullptr;
  ui::Text* t = MarketSkin::MakeText(name, RectOf(parent), labels.font, size, colour, alignment);
  Fill(RectOf(t->Owner()));
  labels.Add(t, std::string(key), std::string(fallback));
  return t;
}

ui::Image* SkinKit::Plate(engine::GameObject* parent, const std::string& name, Color colour) {
  if (!parent) return nullptr;
  ui::Image* img = MarketSkin::MakeImage(name, RectOf(parent), nullptr);
  img->color = colour;
  return img;
}

void SkinKit::StyleText(ui::Text* t, const std::shared_ptr<const ui::Font>& font, float size, Color colour,
                        ui::TextAnchor alignment) {
  if (!t) return;
  if (font) t->font = font;
  MarketSkin::Style(t, size, colour, alignment);
  t->SetEnabled(true);
}

void SkinKit::RowText(ui::Text* t, const std::shared_ptr<const ui::Font>& font, float size, Color colour,
                      ui::TextAnchor alignment) {
  if (!t) return;
  StyleText(t, font, size, colour, alignment);
  // Set after StyleText so that a bold or italic style already on the text does not survive.
  t->fontStyle = ui::FontStyle::Normal;
}

void SkinKit::SetTints(ui::Button* b, const Tints& g) {
  if (!b) return;
  auto grey = [](float v) { return Color{v, v, v, 1}; };
  b->colors.normalColor = grey(g.normal);
  b->colors.highlightedColor = grey(g.highlighted);
  b->colors.pressedColor = grey(g.pressed);
  b->colors.selectedColor = grey(g.selected);
  // Zero is a valid grey (black), so only a negative value keeps the button's own disabled colour.
  if (g.disabled >= 0) b->colors.disabledColor = grey(g.disabled);
  b->colors.colorMultiplier = g.multiplier;
}

void SkinKit::PillLook(ui::Button* b, const std::shared_ptr<const ui::Font>& font, float size, float minSize,
                       const Tints& tints) {
  if (!b) return;
  auto* img = b->GetComponent<ui::Image>();
  // A button without an image keeps its target graphic and still gets the tints and text style.
  if (img) {
    img->sprite = SettingsPanelSkin::PillSprite();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
    img->preserveAspect = false;
    b->targetGraphic = img;
  }
  SetTints(b, tints);
  // Inactive texts are included, so a label shown later already has the look. The colour is forced
  // to white, so TextColour has to follow this call, not precede it.
  for (ui::Text* t : b->Owner()->GetComponentsInChildren<ui::Text>(true)) {
    if (font) t->font = font;
    t->color = Color::White();
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->enableAutoSizing = true;
    t->fontSizeMin = minSize;
    t->fontSizeMax = size;
    t->fontSize = size;
    t->fontStyle = ui::FontStyle::Normal;
  }
}

void SkinKit::TextColour(ui::Button* b, Color colour) {
  if (!b) return;
  for (ui::Text* t : b->Owner()->GetComponentsInChildren<ui::Text>(true)) t->color = colour;
}

void SkinKit::StyleInput(ui::InputField* f, const std::shared_ptr<const ui::Font>& font) {
  if (!f) return;
  if (auto* img = f->GetComponent<ui::Image>()) {
    img->sprite = MarketSkin::InputBox();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
  }
  // Null when there is no placeholder or it is not a Text; then no child matches it and all of
  // them get the brighter 0.88.
  const auto* placeholder = dynamic_cast<const ui::Text*>(f->placeholder.Get());
  for (ui::Text* t : f->Owner()->GetComponentsInChildren<ui::Text>(true)) {
    if (font) t->font = font;
    t->enableAutoSizing = false;
    t->fontSize = 15;
    const float grey = t == placeholder ? 0.5f : 0.88f;
    t->color = {grey, grey, grey, 1};
    t->alignment = ui::TextAnchor::MiddleLeft;
    if (auto* r = RectOf(t->Owner())) {
      r->Stretch(10, 4, 10, 4);
    }
  }
  f->colors.disabledColor = {0.6f, 0.6f, 0.6f, 1};
}

void SkinKit::StyleScrollbar(ui::Scrollbar* bar) {
  if (!bar) return;
  if (auto* img = bar->GetComponent<ui::Image>()) {
    img->sprite = MarketSkin::InputBox();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
  }
  if (auto* r = RectOf(bar->Owner())) r->SetSizeWithCurrentAnchors(ui::Axis::Horizontal, 12);
  if (auto* handle = bar->handleRect.Get())
    if (auto* img = handle->GetComponent<ui::Image>()) {
      img->sprite = SettingsPanelSkin::PillSprite();
      img->type = ui::ImageType::Sliced;
      img->color = ScrollHandle;
    }
  auto& c = bar->colors;
  c.normalColor = Color::White();
  c.highlightedColor = {1.15f, 1.15f, 1.15f, 1};
  c.pressedColor = {0.8f, 0.8f, 0.8f, 1};
  c.selectedColor = Color::White();
}

bool SkinKit::FontLacks(ui::Text* t, char32_t cp) {
  if (!t) return false;
  auto& fonts = ui::FontLibrary::Of(t->Owner()->world());
  const bool bold = t->fontStyle == ui::FontStyle::Bold || t->fontStyle == ui::FontStyle::BoldItalic;
  // The size is cut to a whole number, so 15.9 asks for the face at 15.
  TTF_Font* face = fonts.Get(t->fontOrDefault(), bold, false, static_cast<int>(t->fontSize));
  return face && !ui::FontLibrary::HasGlyph(face, cp);
}

void SkinKit::SetText(ui::Text* t, std::string_view s) {
  if (t && t->text != s) t->text.assign(s);
}

// Only direct children are switched off; what lies below them disappears with them and keeps its
// own active flag.
void SkinKit::HideChildren(engine::GameObject* go) {
  if (!go) return;
  for (engine::GameObject* c : go->children()) c->SetActive(false);
}

void SkinKit::StyleClose(ui::Button* b, const std::shared_ptr<const ui::Font>& font) {
  if (!b) return;
  if (auto* img = b->GetComponent<ui::Image>()) {
    img->sprite = SettingsPanelSkin::CircleSprite();
    img->type = ui::ImageType::Simple;
    img->color = Color::White();
    img->preserveAspect = true;
  }
  // Must come before the "X" is made, or the new label would be hidden along with the old
  // children.
  HideChildren(b->Owner());
  ui::Text* x = MarketSkin::MakeText("X", RectOf(b->Owner()), font, 16, SettingsPanelSkin::Gold,
                                     ui::TextAnchor::MiddleCenter);
  x->fontStyle = ui::FontStyle::Bold;
  x->text = "X";
  Fill(RectOf(x->Owner()));
  b->Owner()->SetAsLastSibling();
}

ui::Image* SkinKit::Frame(engine::GameObject* root) {
  if (!root) return nullptr;
  ui::Image* f = MarketSkin::MakeImage("SkinFrame", RectOf(root), SettingsPanelSkin::FrameSprite());
  f->type = ui::ImageType::Sliced;
  // Clicks that miss the window's controls stop here instead of reaching what lies behind. As
  // first sibling the frame is under the controls and does not cover them.
  f->raycastTarget = true;
  Fill(RectOf(f->Owner()));
  f->Owner()->SetAsFirstSibling();
  return f;
}

ui::Image* SkinKit::Ornament(engine::GameObject* root, const std::string& name, engine::Vec2 anchor,
                             engine::Vec2 position) {
  if (!root) return nullptr;
  ui::Image* o = MarketSkin::MakeImage(name, RectOf(root), SettingsPanelSkin::DiamondSprite());
  o->preserveAspect = true;
  Anchor(RectOf(o->Owner()), anchor, position, {30, 30});
  return o;
}

ui::Image* SkinKit::HeaderLine(engine::GameObject* root, float y) {
  ui::Image* line = Plate(root, "HeaderLine", HeaderLineColor);
  // Plate gives null for a missing root. The line spans x from -480 to 480 whatever the root's
  // width.
  if (line) Place(RectOf(line->Owner()), {0, y}, {960, 1});
  return line;
}

void SkinKit::Reparent(engine::GameObject* go, engine::GameObject* parent) {
  if (!go || !parent || go->parent() == parent) return;
  // Passing false keeps the layout numbers, so the object takes the same spot relative to its new
  // parent and may move on screen. An object without a rectangle stays where it is.
  if (auto* r = RectOf(go)) r->SetParent(parent, false);
}

}  // namespace tdw
