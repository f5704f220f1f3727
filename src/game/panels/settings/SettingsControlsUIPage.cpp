// The keyboard page: rows, rebinding, refusal of a key in use, defaults, the Boarding row.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/settings/SettingsControlsUI.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/shell/ClickToMoveHandler.h"
#include "game/shell/LocalizedText.h"
#include "render/Input.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

using render::Key;

// The Boarding row has to exist before the two passes over rows. LoadAll writes the key names into
// the rows, and the loop gives each button a listener bound to its row index, so a row added later
// would get neither. The listeners hold a handle and look the page up at the moment of the click,
// not through a raw pointer.
void SettingsControlsUI::Start() {
  EnsureBoardingRow();
  LoadAll();
  engine::Handle<SettingsControlsUI> self(this);
  for (size_t i = 0; i < rows.size(); ++i)
    if (auto* b = rows[i].button.Get())
      b->onClick.AddListener([self, i] {
        if (auto* p = self.Get()) p->StartWaitingKey(static_cast<int>(i));
      });
  if (auto* b = defaultButton.Get())
    b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->ResetDefaults();
    });
  if (auto* b = okButton.Get())
    b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->ClosePanel();
    });
}

void SettingsControlsUI::ShowKey(const KeyBindRow& row, const std::string& text) {
  if (auto* t = row.buttonText.Get()) t->text = text;
}

void SettingsControlsUI::LoadAll() {
  for (const KeyBindRow& row : rows) ShowKey(row, KeyToDisplay(GetSavedKey(row.actionId, row.defaultKey)));
}

void SettingsControlsUI::StartWaitingKey(int row) {
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  // A waitingRow of zero or more is what marks a wait in progress; Update returns at once while it
  // is negative.
  waitingRow = row;
  skipNextFrame = true;
  if (auto* es = ui::EventSystem::Current()) es->SetSelectedGameObject(nullptr);
  ShowKey(rows[static_cast<size_t>(row)], "...");
}

void SettingsControlsUI::Update() {
  if (waitingRow < 0) return;
  auto* es = ui::EventSystem::Current();
  // The selection is cleared on each frame of the wait, so that a key press meant for the binding
  // does not also act on a selected control.
  if (es && es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr);
  if (skipNextFrame) {
    skipNextFrame = false;  // the press that started the wait is never the new key
    return;
  }
  auto& input = render::Input::Of(world());
  // The first key in AllKeys order that went down this frame wins; others pressed in the same
  // frame are ignored because the method returns.
  for (Key k : render::AllKeys()) {
    if (!input.GetKeyDown(k)) continue;
    const int row = waitingRow;
    // The wait ends before SetKey runs, so one press settles it either way. After a refusal the
    // player has to click the row again.
    waitingRow = -1;
    SetKey(row, k);
    return;
  }
}

// Nothing is stored until both checks have passed. A refusal puts the saved key back in place of
// the "..." and leaves the preferences as they were.
void SettingsControlsUI::SetKey(int index, Key key) {
  if (index < 0 || index >= static_cast<int>(rows.size())) return;
  KeyBindRow& row = rows[static_cast<size_t>(index)];
  auto refuse = [&](std::string_view textKey, std::string_view fallback) {
    ShowKey(row, KeyToDisplay(GetSavedKey(row.actionId, row.defaultKey)));
    const std::string message = util::Format(LocalizationManager::Text(textKey, fallback), KeyToDisplay(key));
    engine::Log::Warning("{}", message);
    if (auto* notice = world().FindObjectOfType<RewardMessageUI>(true)) notice->ShowSimple(message);
  };
  // A click of a button the sea sails with would also sail the ship, and sailing ends a repair
  // at once: such a binding could never work.
  const int mouse = static_cast<int>(key) - static_cast<int>(Key::Mouse0);
  // The subtraction counts mouse buttons from Mouse0, which gives 0. The range test stands first,
  // so SailsWithButton is asked only about mouse keys.
  if (key >= Key::Mouse0 && key <= Key::Mouse6 && ClickToMoveHandler::SailsWithButton(mouse))
    return refuse("SETTINGS_KEY_SAILS_SHIP", "Bu tuş ({0}) gemiyi yürütür; başka bir tuş seç.");
  for (size_t i = 0; i < rows.size(); ++i) {
    // The row's own key is skipped, so pressing the key it already has is accepted and stored
    // again.
    if (static_cast<int>(i) == index || GetSavedKey(rows[i].actionId, rows[i].defaultKey) != key) continue;
    return refuse("SETTINGS_KEY_IN_USE", "Bu tuş ({0}) zaten başka bir işlemde kullanılıyor!");
  }
  auto& prefs = world().prefs();
  prefs.SetString(GetKeyName(row.actionId), KeyToDisplay(key));
  (void)prefs.Save();
  // This comes after the new value is in the preferences, so that a later lookup cannot be
  // answered from a key read before the change.
  ClearKeyCache();
  ShowKey(row, KeyToDisplay(key));
}

// The stored entries are deleted, not overwritten with the defaults. No check for a key in use
// runs here, so the rows' defaultKey values must differ from each other.
void SettingsControlsUI::ResetDefaults() {
  auto& prefs = world().prefs();
  for (const KeyBindRow& row : rows) {
    prefs.DeleteKey(GetKeyName(row.actionId));
    ShowKey(row, KeyToDisplay(row.defaultKey));
  }
  (void)prefs.Save();
  ClearKeyCache();
}

void SettingsControlsUI::ClosePanel() {
  if (auto* p = settingsPanel.Get()) p->Hide();
}

// The row is made from a copy of the MapChange row. Without that row or its button nothing is
// added, and a second call finds BoardingActionId and stops.
void SettingsControlsUI::EnsureBoardingRow() {
  if (rows.empty()) return;
  for (const KeyBindRow& r : rows)
    if (r.actionId == BoardingActionId) return;
  const KeyBindRow* mapChange = nullptr;
  for (const KeyBindRow& r : rows)
    if (r.actionId == "MapChange") mapChange = &r;
  if (!mapChange || !mapChange->button) return;
  engine::GameObject* rowObj = mapChange->button->gameObject().parent();
  if (!rowObj || !ui::RectTransform::Of(rowObj)) return;
  engine::GameObject* copy = UiCopy::Copy(rowObj, rowObj->parent(), "BoardingRow");
  if (!copy) return;
  auto* src = ui::RectTransform::Of(rowObj);
  auto* dst = ui::RectTransform::Of(copy);
  // The copy sits 38 units below its model: a row at y -40 gives one at -78.
  dst->anchoredPosition = {src->anchoredPosition.x, src->anchoredPosition.y - 38};
  for (auto* loc : copy->GetComponentsInChildren<LocalizedText>(true)) {
    // A label under a button shows the key, not the action's name, so it is passed over; the first
    // other label gets the new text.
    if (loc->gameObject().GetComponentInParent<ui::Button>()) continue;
    loc->key = "SETTINGS_KEY_BOARDING";
    loc->turkishFallback = "Ele Geçir";
    loc->Refresh();
    break;
  }
  auto* button = copy->GetComponentInChildren<ui::Button>(true);
  // A copy without a button cannot be rebound, so it is removed before anything reaches rows.
  if (!button) {
    world().Destroy(copy);
    return;
  }
  // Start adds the listener for the new row's own index later; none from the copy may remain
  // beside it.
  button->onClick.RemoveAllListeners();
  if (auto* parent = rowObj->parent() ? ui::RectTransform::Of(rowObj->parent()) : nullptr)
    if (parent->sizeDelta.y < 88) parent->sizeDelta = {parent->sizeDelta.x, 88};
  KeyBindRow boarding;
  boarding.actionId = BoardingActionId;
  boarding.defaultKey = BoardingDefaultKey;
  boarding.button = button;
  boarding.buttonText = button->gameObject().GetComponentInChildren<ui::Text>(true);
  // Appending at the end leaves the indices of the existing rows unchanged.
  rows.push_back(std::move(boarding));
}

}  // namespace tdw
