/*
 * Builds interface objects in code, starting from Rect, which creates a centred rectangle under a
 * parent and gives null without one. Img and Text add a graphic to such a rectangle, and
 * MakeButton, CloseButton and Input combine them, passing the null on. TopBarButton instead copies
 * a button that is already in the top bar. FindHost supplies the canvas and the text whose font
 * the other calls take as their style, so a panel usually calls it first. Inputs also get a small
 * component that reports typing to InputBlocker.
 */
#include "game/panels/common/SocialUi.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/hud/TopBarLayout.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/LocalizedText.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/Shadow.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using ui::RectTransform;

namespace {

// Holds the typing flag while its input has the keyboard, so hotkeys and click-to-move stay
// quiet; lets it go when the keyboard leaves, the field loses the focus while it stays
// selected (Escape), or the input goes away.
class TypingWhileSelected : public engine::Component, public ui::ISelectHandler, public ui::IDeselectHandler {
 public:
  void OnSelect(ui::BaseEventData&) override {
    held_ = true;
    InputBlocker::SetTypingIn(world(), true);
  }
  void OnDeselect(ui::BaseEventData&) override { Release(); }

 protected:
  // Losing focus while still selected brings no OnDeselect, so the field is checked each frame,
  // but only while the flag is held.
  void LateUpdate() override {
    if (!held_) return;
    auto* field = GetComponent<ui::InputField>();
    if (!field || !field->isFocused()) Release();
  }
  void OnDisable() override { Release(); }
  void OnDestroy() override { Release(); }

 private:
  // Several events can end the same hold, for example a disable followed by a destroy; held_ lets
  // only the first clear the flag. It also keeps an input that never had the keyboard from
  // clearing the flag while another one is typing.
  void Release() {
    if (!held_) return;
    held_ = false;
    InputBlocker::SetTypingIn(world(), false);
  }
  bool held_ = false;
};

}  // namespace

void SocialUi::HoldTypingWhileSelected(ui::InputField* field) {
  // The lookup makes repeated calls on one field harmless: the component is added once.
  if (field && !field->Owner()->GetComponent<TypingWhileSelected>()) field->Owner()->AddComponent<TypingWhileSelected>();
}

std::string SocialUi::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

RectTransform* SocialUi::Rect(const std::string& name, GameObject* parent, Vec2 position, Vec2 size) {
  if (!parent) return nullptr;
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  auto* rt = RectTransform::Of(go);
  rt->SetParent(parent, false);
  rt->pivot = rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

// Components are added without looking for existing ones, so pass a rectangle that has no image
// yet.
ui::Image* SocialUi::Img(RectTransform* rect, render::Color color, bool outline) {
  if (!rect) return nullptr;
  auto* img = rect->gameObject().AddComponent<ui::Image>();
  img->color = color;
  if (outline) {
    auto* o = rect->gameObject().AddComponent<ui::Outline>();
    o->effectColor = OutlineColor;
    o->effectDistance = OutlineOffset;
  }
  return img;
}

ui::Text* SocialUi::Text(const ui::Text* style, const std::string& name, GameObject* parent, Vec2 position, Vec2 size,
                         float fontSize, render::Color color, ui::TextAnchor alignment) {
  RectTransform* rt = Rect(name, parent, position, size);
  if (!rt) return nullptr;
  auto* t = rt->gameObject().AddComponent<ui::Text>();
  // Only the font is taken from the style text; its size, colour and alignment are not.
  if (style) t->font = style->font;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  // Lets the pointer through to the button or input that the text lies on.
  t->raycastTarget = false;
  t->richText = true;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Ellipsis;
  t->text = "";
  return t;
}

// `label` is written only when the button is built, so the caller should set its pointer to null
// first, as CloseButton does. The caption itself is left to the caller.
ui::Button* SocialUi::MakeButton(const ui::Text* style, GameObject* parent, const std::string& name, Vec2 position,
                                 Vec2 size, render::Color color, ui::Text** label, Click onClick) {
  RectTransform* rt = Rect(name, parent, position, size);
  if (!rt) return nullptr;
  ui::Image* img = Img(rt, color, true);
  auto* b = rt->gameObject().AddComponent<ui::Button>();
  b->targetGraphic = img;
  b->colors.highlightedColor = HighlightTint;
  b->colors.disabledColor = DisabledTint;
  if (onClick) b->onClick.AddListener(std::move(onClick));
  // The label is as large as the button. A height of 30 gives 15 points, a height of 29 gives 13.
  ui::Text* t = Text(style, "Label", &rt->gameObject(), {0, 0}, size, size.y >= 30 ? 15.0f : 13.0f, Cream,
                     ui::TextAnchor::MiddleCenter);
  if (label) *label = t;
  return b;
}

ui::Button* SocialUi::CloseButton(const ui::Text* style, GameObject* parent, Vec2 position, Click onClick) {
  ui::Text* label = nullptr;
  ui::Button* b = MakeButton(style, parent, "Close", position, {30, 30}, CloseColor, &label, std::move(onClick));
  if (label) {
    label->text = "X";
    // Replaces the 15 points that MakeButton chose for a height of 30.
    label->fontSize = 18;
  }
  return b;
}

ui::InputField* SocialUi::Input(const ui::Text* style, GameObject* parent, Vec2 position, Vec2 size,
                                int characterLimit, Click onSubmit) {
  RectTransform* rt = Rect("Input", parent, position, size);
  if (!rt) return nullptr;
  GameObject* go = &rt->gameObject();
  ui::Image* box = Img(rt, InputBox, true);
  // Leaves 8 units at each side and 3 above and below: an input of 200 x 36 gets an area of 184 x
  // 30. The mask clips text that runs past it. These sizes are worked out once and do not follow a
  // later resize of the input.
  RectTransform* area = Rect("Text Area", go, {0, 0}, {size.x - 16, size.y - 6});
  area->gameObject().AddComponent<ui::RectMask2D>();
  GameObject* a = &area->gameObject();
  ui::Text* placeholder = Text(style, "Placeholder", a, {0, 0}, area->sizeDelta, 17, PlaceholderColor,
                               ui::TextAnchor::MiddleLeft);
  placeholder->fontStyle = ui::FontStyle::Italic;
  ui::Text* text = Text(style, "Text", a, {0, 0}, area->sizeDelta, 18, Cream, ui::TextAnchor::MiddleLeft);
  auto* f = go->AddComponent<ui::InputField>();
  f->targetGraphic = box;
  f->textComponent = text;
  f->placeholder = placeholder;
  f->characterLimit = characterLimit;
  f->lineType = ui::LineType::SingleLine;
  HoldTypingWhileSelected(f);
  // The submitted string is dropped because Click takes no arguments.
  if (onSubmit) f->onSubmit.AddListener([onSubmit = std::move(onSubmit)](const std::string&) { onSubmit(); });
  return f;
}

ui::Button* SocialUi::TopBarButton(TopPanelUI* top, const std::string& name, const std::string& iconPath,
                                   const std::string& tipTitle, const std::string& tipBody, Click onClick) {
  // The trophy button is the template, so nothing can be built without it.
  ui::Button* trophy = top ? top->trophyButton.Get() : nullptr;
  if (!trophy) return nullptr;
  GameObject* bar = top->ButtonBar();
  if (!bar) return nullptr;
  engine::World& w = bar->world();
  // A rebuilt panel replaces its button rather than adding a second one.
  if (GameObject* old = bar->FindChild(name)) {
    // Detaching takes the old button out of the bar at once, so neither the copy nor the layout
    // meets it, whenever the destruction takes effect. `name` must not be that of the trophy
    // button itself, which is still needed as the source below.
    old->SetParent(nullptr, false);
    w.Destroy(old);
  }
  GameObject* go = UiCopy::Copy(trophy->Owner(), bar, name);
  if (!go) return nullptr;
  // The copy is shown even if the trophy button is hidden at the moment.
  go->SetActive(true);
  auto* b = go->GetComponent<ui::Button>();
  if (b) {
    // Clears listeners on the copy so that a click runs only the action given here.
    b->onClick.RemoveAllListeners();
    if (onClick) b->onClick.AddListener(std::move(onClick));
  }
  TopBarLayout::SetButtonIcon(go, render::PixelSprite::LoadPicture(iconPath));
  // The trophy's own label would come back on a change of language.
  for (auto* loc : go->GetComponentsInChildren<LocalizedText>(true)) w.Destroy(loc);
  auto* tip = go->GetComponent<ItemTooltipTrigger>();
  // A tooltip trigger that came with the copy is reused, and its content replaced.
  if (!tip) tip = go->AddComponent<ItemTooltipTrigger>();
  tip->SetContent(tipTitle, tipBody);
  // Runs last, when the new button is in the bar with its icon.
  TopBarLayout::Ensure(top);
  return b;
}

SocialUi::Host SocialUi::FindHost(engine::World& world) {
  Host h;
  h.top = TopPanelUI::Find(world);
  if (!h.top) return h;
  // Climbs from the panel's own object and stops at the nearest canvas. Canvas and style can each
  // stay null even when the top panel exists, so check them separately.
  for (GameObject* at = h.top->Owner(); at && !h.canvas; at = at->parent()) h.canvas = at->GetComponent<ui::Canvas>();
  h.style = h.top->Owner()->GetComponentInChildren<ui::Text>(true);
  return h;
}

GameObject* SocialUi::FullScreenHost(ui::Canvas* canvas, const std::string& name) {
  if (!canvas) return nullptr;
  ui::Canvas* root = canvas->rootCanvas();
  // Hanging the object on the root canvas keeps it from being confined to the area of a nested
  // one; without a root, the given canvas serves.
  GameObject* parent = root ? root->Owner() : canvas->Owner();
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  auto* rt = RectTransform::Of(go);
  rt->SetParent(parent, false);
  rt->Stretch();
  return go;
}

int SocialUi::MyAccountId(engine::World& world) {
  auto* profile = LocalPart<PlayerShipProfileOnline>(world);
  // 0 stands for an unknown account, so rule it out before comparing the result with another id.
  return profile ? profile->accountId.Value() : 0;
}

}  // namespace tdw
