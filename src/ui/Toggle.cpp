/*
 * Keeps a toggle's state, its graphic and its group in step. Clicks and setters go through Set,
 * which may refuse the change, then writes the state, has the group turn the others off, updates
 * the graphic and calls the listeners. Toggle and group refer to each other through handles, which
 * are tested before use.
 */
#include "ui/Toggle.h"

#include <algorithm>

namespace tdw::ui {

void Toggle::Start() { ShowGraphic(); }

void Toggle::OnDestroy() { SetGroup(nullptr); }

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.Get()) {
    engine::Handle<Toggle> me(this);
    old->toggles_.erase(std::remove(old->toggles_.begin(), old->toggles_.end(), me), old->toggles_.end());
  }
  group_ = g;
  if (g) {
    g->toggles_.push_back(this);
    // A toggle that joins while on wins over the one already on, and no listener hears of it.
    if (isOn_) g->NotifyToggleOn(this, false);
  }
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group_.Get();
  // The last toggle on in a group that must keep one stays on.
  if (!on && g && !g->allowSwitchOff && g->isActiveAndEnabled()) {
    bool other = false;
    for (Toggle* t : g->ActiveToggles())
      if (t != this) other = true;
    if (!other) return;
  }
  isOn_ = on;
  if (on && g) g->NotifyToggleOn(this, notify);
  ShowGraphic();
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& h : toggles_)
    if (Toggle* t = h.Get(); t && t->isOn_) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool keep = allowSwitchOff;
  // Lifts the keep-one rule for the loop, or Set would refuse to turn the last toggle off.
  allowSwitchOff = true;
  for (auto& h : std::vector<engine::Handle<Toggle>>(toggles_))
    if (Toggle* t = h.Get()) t->Set(false, notify);
  allowSwitchOff = keep;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // Loops over a copy, since a listener may regroup toggles and so change the list.
  for (auto& h : std::vector<engine::Handle<Toggle>>(toggles_)) {
    Toggle* t = h.Get();
    if (!t || t == on || !t->isOn_) continue;
    t->isOn_ = false;
    t->ShowGraphic();
    if (notify) t->onValueChanged.Invoke(false);
  }
}

}  // namespace tdw::ui
