/*
 * Keeps labels and the two language pickers in step with the language manager. A label listens to
 * the manager's change signal while it is enabled and looks its key up again on each signal. The
 * pickers hand a choice to SetLanguage; the button row moves its highlights on the same signal,
 * while the drop-down reads the current language once, at its start. Callbacks capture handles and
 * check them on each call, so they never touch a component whose handle no longer resolves.
 */
#include "game/shell/LocalizedText.h"

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "render/Color.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

// --- label ---

void LocalizedText::Awake() { label_ = GetComponent<ui::Text>(); }

void LocalizedText::OnEnable() {
  // Language changes are not heard while the label is disabled, so the text is looked up again
  // here.
  Refresh();
  Subscribe();
}

void LocalizedText::Start() {
  // The manager may have come after this label was enabled.
  if (subscribed()) return;
  Subscribe();
  Refresh();
}

void LocalizedText::OnDisable() { Unsubscribe(); }

void LocalizedText::OnDestroy() { Unsubscribe(); }

void LocalizedText::Subscribe() {
  auto* m = LocalizationManager::Instance();
  // OnEnable and Start both come here; the check keeps the label from registering twice.
  if (subscribed() || !m) return;
  auto self = engine::Handle<LocalizedText>(this);
  subscription_ = m->OnLanguageChanged.Subscribe([self] {
    if (auto* s = self.Get()) s->Refresh();
  });
}

void LocalizedText::Unsubscribe() {
  if (subscribed())
    if (auto* m = LocalizationManager::Instance()) m->OnLanguageChanged.Unsubscribe(subscription_);
  // Zeroed even when the manager is gone, so OnDestroy after OnDisable has nothing left to undo.
  subscription_ = 0;
}

LocalizedText* LocalizedText::Keep(ui::Text* label, std::string key, std::string turkish) {
  if (!label) return nullptr;
  auto* l = label->Owner()->GetComponent<LocalizedText>();
  if (!l || l->Destroyed()) l = label->Owner()->AddComponent<LocalizedText>();
  l->key = std::move(key);
  l->turkishFallback = std::move(turkish);
  // The fallback goes in first because Refresh leaves the label untouched without a manager or
  // with a blank key.
  label->text = l->turkishFallback;
  l->Refresh();
  return l;
}

LocalizedText* LocalizedText::Keep(ui::Button* button, std::string key, std::string turkish) {
  if (!button) return nullptr;
  return Keep(button->Owner()->GetComponentInChildren<ui::Text>(true), std::move(key), std::move(turkish));
}

void LocalizedText::Refresh() {
  if (!label_) label_ = GetComponent<ui::Text>();
  auto* m = LocalizationManager::Instance();
  auto* label = label_.Get();
  if (!m || !label || util::IsNullOrWhiteSpace(key)) return;
  std::string text = m->Get(key, turkishFallback);
  if (text == key && util::IsNullOrWhiteSpace(turkishFallback)) return;  // keep the scene's text
  label->text = std::move(text);
}

// --- drop-down list ---

void LanguageDropdownUI::Start() {
  auto* d = dropdown.Get();
  if (!d) return;
  d->ClearOptions();
  for (size_t i = 0; i < Order.size(); ++i)
    d->options.push_back({std::string(DisplayNames[i]), i < flags.size() ? flags[i] : nullptr});
  if (auto* m = LocalizationManager::Instance()) {
    // A current language that is not in Order leaves entry 0 selected.
    int selected = 0;
    for (size_t i = 0; i < Order.size(); ++i)
      if (Order[i] == m->CurrentLanguage()) selected = static_cast<int>(i);
    // Set without notifying and before the listener is added, so filling the list does not count
    // as a choice.
    d->SetValueWithoutNotify(selected);
  }
  d->RefreshShownValue();
  auto self = engine::Handle<LanguageDropdownUI>(this);
  d->onValueChanged.AddListener([self](int index) {
    if (auto* s = self.Get()) s->OnDropdownChanged(index);
  });
}

void LanguageDropdownUI::OnDropdownChanged(int index) {
  auto* m = LocalizationManager::Instance();
  // The index is a position in Order, which holds because Start adds the options in that order.
  if (!m || index < 0 || index >= static_cast<int>(Order.size())) return;
  m->SetLanguage(Order[static_cast<size_t>(index)]);
}

// --- buttons ---

void LanguageSelectionUI::Start() {
  auto self = engine::Handle<LanguageSelectionUI>(this);
  for (auto& e : languageButtons)
    if (auto* b = e.button.Get()) {
      // Copied, so the callback does not depend on an entry that a change to languageButtons could
      // move.
      GameLanguage lang = e.language;
      b->onClick.AddListener([self, lang] {
        if (auto* s = self.Get()) s->SelectLanguage(lang);
      });
    }
  RefreshHighlights();
  if (auto* m = LocalizationManager::Instance())
    subscription_ = m->OnLanguageChanged.Subscribe([self] {
      if (auto* s = self.Get()) s->RefreshHighlights();
    });
}

void LanguageSelectionUI::OnDestroy() {
  if (subscription_)
    if (auto* m = LocalizationManager::Instance()) m->OnLanguageChanged.Unsubscribe(subscription_);
  subscription_ = 0;
}

void LanguageSelectionUI::RefreshHighlights() {
  auto* m = LocalizationManager::Instance();
  if (!m) return;
  for (auto& e : languageButtons)
    if (auto* h = e.selectedHighlight.Get()) h->SetActive(e.language == m->CurrentLanguage());
}

void LanguageSelectionUI::SelectLanguage(GameLanguage language) {
  if (auto* m = LocalizationManager::Instance()) m->SetLanguage(language);
}

}  // namespace tdw
