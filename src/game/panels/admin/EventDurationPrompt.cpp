/*
 * Asks for a number of days in a modal window and hands the answer to a callback. Ask builds the
 * window under the root canvas of the asking element, over a dimmer that takes the clicks, and
 * keeps the callback on the prompt. The start button leads to Submit, which reads the field
 * through ParseDays and either repeats the question in the error colour or closes and answers.
 * Cancel drops the callback and closes. Both set one flag, so a second click before the object is
 * gone does nothing.
 */
#include "game/panels/admin/EventDurationPrompt.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/common/StyledInput.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/shell/InputBlocker.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using ui::RectTransform;

namespace {

GameObject* RootCanvasOf(GameObject* element) {
  auto* canvas = element ? element->GetComponentInParent<ui::Canvas>() : nullptr;
  if (!canvas) return nullptr;
  // A canvas without a root of its own is taken as the top one, so Ask and Find reach the same
  // object from any element below it.
  ui::Canvas* top = canvas->rootCanvas();
  return top ? top->Owner() : canvas->Owner();
}

int AskerOrder(GameObject* element) {
  auto* canvas = element ? element->GetComponentInParent<ui::Canvas>() : nullptr;
  return canvas ? canvas->effectiveSortingOrder() : 0;
}

ui::Text* MakeCentredText(GameObject* parent, const char* name, const std::shared_ptr<const ui::Font>& font, float size,
                          render::Color colour, const std::string& text) {
  ui::Text* t = MarketSkin::MakeText(name, RectTransform::Of(parent), font, size, colour, ui::TextAnchor::MiddleCenter);
  t->text = text;
  return t;
}

}  // namespace

std::string EventDurationPrompt::Lz(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

// Offsets run from the parent's centre, with y upwards: in the 200 high window the title sits at
// 62 and the buttons at -62. A null rect is ignored.
void EventDurationPrompt::Place(GameObject* rect, float x, float y, float width, float height) {
  auto* rt = rect ? RectTransform::Of(rect) : nullptr;
  if (!rt) return;
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = {x, y};
  rt->sizeDelta = {width, height};
}

// "0,5" gives 0.5, "-3" and a blank give 0, and "abc" gives none, which Submit must keep apart
// from 0 because 0 is a valid answer. A comma never groups thousands: "1,000" is read as 1.000,
// one day.
std::optional<float> EventDurationPrompt::ParseDays(std::string_view raw) {
  std::string text = util::Trim(raw);
  std::replace(text.begin(), text.end(), ',', '.');
  if (text.empty()) return 0.f;
  const auto v = util::ParseDouble(text);
  if (!v) return std::nullopt;
  return *v < 0 ? 0.f : static_cast<float>(*v);
}

EventDurationPrompt* EventDurationPrompt::Find(GameObject* element) {
  GameObject* top = RootCanvasOf(element);
  GameObject* dimmer = top ? top->FindChild(kName) : nullptr;
  return dimmer && !dimmer->Destroyed() ? dimmer->GetComponent<EventDurationPrompt>() : nullptr;
}

void EventDurationPrompt::Ask(GameObject* element, const std::string& eventName, Callback onDays) {
  GameObject* top = RootCanvasOf(element);
  // With no canvas there is nowhere to ask, so the callback gets 0 at once, the same answer as a
  // blank field.
  if (!top) {
    if (onDays) onDays(0);
    return;
  }
  engine::World& w = top->world();
  // The name is looked up again after each removal, so the removal has to take effect at once; a
  // deferred one could keep the loop finding the same object.
  for (GameObject* old = top->FindChild(kName); old; old = top->FindChild(kName)) w.DestroyImmediate(old);
  const auto font = RankingPanelSkin::FontOf(element);

  GameObject* dimmer = ui::CreateUiObject(w, kName, top);
  dimmer->layer = top->layer;
  RectTransform::Of(dimmer)->Stretch();
  // Drawn, and hit, above the window that asks, which may sort on a canvas of its own.
  auto* own = dimmer->AddComponent<ui::Canvas>();
  own->overrideSorting = true;
  // An asker that sorts at 5 gets a prompt at 6; one without a canvas counts as 0.
  own->sortingOrder = AskerOrder(element) + 1;
  dimmer->AddComponent<ui::GraphicRaycaster>();
  auto* shade = dimmer->AddComponent<ui::Image>();
  shade->color = {0, 0, 0, 0.55f};
  shade->raycastTarget = true;
  dimmer->SetAsLastSibling();
  auto* prompt = dimmer->AddComponent<EventDurationPrompt>();
  // The callback is moved in, so the prompt holds it until Submit takes it out or Cancel drops it.
  prompt->onDays_ = std::move(onDays);

  GameObject* window = ui::CreateUiObject(w, "Window", dimmer);
  Place(window, 0, 0, 380, 200);
  auto* frame = window->AddComponent<ui::Image>();
  frame->sprite = SettingsPanelSkin::FrameSprite();
  frame->type = ui::ImageType::Sliced;
  frame->raycastTarget = true;

  Place(MakeCentredText(window, "Title", font, 18, SettingsPanelSkin::Gold, eventName)->Owner(), 0, 62, 340, 28);
  ui::Text* q = MakeCentredText(window, "Question", font, 15, MarketSkin::TextColor,
                                Lz("ADMIN_EVENT_DURATION_ASK", "Kaç gün sürsün? (boş = süresiz)"));
  Place(q->Owner(), 0, 30, 340, 24);
  prompt->question = q;

  ui::InputField* field = StyledInput::Make(window, "DaysInput", {160, 32}, 6, nullptr);
  Place(field->Owner(), 0, -8, 160, 32);
  if (auto* bg = field->Owner()->GetComponent<ui::Image>()) {
    bg->sprite = MarketSkin::InputBox();
    bg->type = ui::ImageType::Sliced;
    bg->color = render::Color::White();
  }
  field->contentType = ui::ContentType::DecimalNumber;
  // The placeholder need not be a text, so the cast may give null, and the loop passes over
  // whichever part is absent.
  for (auto* t : {field->textComponent.Get(), dynamic_cast<ui::Text*>(field->placeholder.Get())}) {
    if (!t) continue;
    if (font) t->font = font;
    t->fontSize = 16;
    t->alignment = ui::TextAnchor::MiddleCenter;
  }
  if (auto* t = field->textComponent.Get()) t->color = render::Color::White();
  if (auto* ph = dynamic_cast<ui::Text*>(field->placeholder.Get())) {
    ph->text.assign(1, '7');  // (a one-letter literal trips a false -Wrestrict in GCC 12 at -O2)
    ph->color = {0.5f, 0.5f, 0.5f, 1};
  }
  AdminPanelUI::BindTyping(field);
  prompt->input = field;

  // The click listeners hold a handle, not the raw pointer, so a click after the prompt is
  // destroyed finds null and does nothing.
  engine::Handle<EventDurationPrompt> self(prompt);
  auto button = [&](const std::string& label, float x, void (EventDurationPrompt::*fn)()) {
    GameObject* go = ui::CreateUiObject(w, "Button_" + label, window);
    Place(go, x, -62, 140, 32);
    auto* img = go->AddComponent<ui::Image>();
    img->sprite = SettingsPanelSkin::PillSprite();
    img->type = ui::ImageType::Sliced;
    img->raycastTarget = true;
    auto* b = go->AddComponent<ui::Button>();
    b->targetGraphic = img;
    ui::Text* t = MakeCentredText(go, "Text", font, 16, render::Color::White(), label);
    RectTransform::Of(t->Owner())->Stretch();
    b->onClick.AddListener([self, fn] {
      if (auto* p = self.Get()) (p->*fn)();
    });
  };
  button(Lz("ADMIN_EVENT_START", "Başlat"), -80, &EventDurationPrompt::Submit);
  button(Lz("ADMIN_EVENT_CANCEL", "İptal"), 80, &EventDurationPrompt::Cancel);

  ui::EventSystem::Of(w).SetSelectedGameObject(field->Owner());
  field->ActivateInputField();
}

void EventDurationPrompt::Submit() {
  if (answered_) return;
  const auto days = ParseDays(input.Get() ? input->text() : std::string());
  // An unreadable answer leaves the flag and the callback untouched, so the player can correct the
  // field and press start again.
  if (!days) {
    if (auto* q = question.Get()) {
      q->text = Lz("ADMIN_EVENT_DURATION_BAD", "Geçerli bir gün sayısı yaz (ör. 7 ya da 0.5).");
      q->color = MarketSkin::ErrorColor;
    }
    return;
  }
  // The flag is set and the callback moved to a local before closing. The call comes last and
  // touches no member, because a callback that asks a new question may destroy this prompt at
  // once.
  answered_ = true;
  Callback cb = std::move(onDays_);
  Close();
  if (cb) cb(*days);
}

void EventDurationPrompt::Cancel() {
  if (answered_) return;
  answered_ = true;
  onDays_ = nullptr;
  Close();
}

void EventDurationPrompt::Close() {
  // The field can still have the focus when a button is pressed, so the typing state is cleared
  // here and does not outlast the prompt.
  InputBlocker::SetTypingIn(world(), false);
  if (auto* f = input.Get()) f->DeactivateInputField();
  world().Destroy(Owner());
}

}  // namespace tdw
