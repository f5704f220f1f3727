/*
 * Lists the harpoon table as rows and sends the player's choice to the harpoon component. Opening
 * the panel rebuilds the rows: the old ones are destroyed, and each table entry with an id becomes
 * a copy of the template, filled with the player's count and marked if it is the selected one. A
 * row's click comes back to OnRowClicked, which sends the selection command, rebuilds and closes.
 * Until the local player, the table, the template and the content are all there, a refresh leaves
 * the list as it is.
 */
#include "game/panels/items/HarpoonPanelUI.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/common/UiCopy.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using ui::RectTransform;

std::string HarpoonRowUI::GetLocalizedName(const HarpoonDefinition* def) {
  return def ? LocalizationManager::NameOf(def->nameKey, def->displayName) : std::string();
}

void HarpoonRowUI::WriteTexts() {
  NoteLanguage();
  if (auto* t = nameText.Get()) t->text = GetLocalizedName(currentDef);
  if (auto* t = damageText.Get()) t->text = currentDef ? DamageText(currentDef->damage) : "";
  if (auto* t = amountText.Get()) t->text = CountText(currentCount, false);
}

// The row and its click both keep the pointer to the definition, so the table's entries must stay
// where they are for as long as the rows live.
void HarpoonRowUI::Set(const HarpoonDefinition* def, int32_t count, bool selected,
                       std::function<void(const HarpoonDefinition*)> onClick) {
  currentDef = def;
  currentCount = count;
  ShowIcon(def ? def->icon : std::string());
  WriteTexts();
  Tint(count, selected);
  // A row with no harpoons left, or without a callback, gets an empty handler. The button's state
  // follows the count alone.
  const bool clickable = count > 0 && onClick;
  Bind(clickable ? std::function<void()>([onClick, def] { onClick(def); }) : std::function<void()>(), count > 0);
  if (auto* drag = GetComponent<HotbarDragSource>())
    drag->Configure(HotbarSlot::ActionType::Harpoon, def ? def->harpoonId : std::string(),
                    def && !def->icon.empty() ? render::PixelSprite::LoadPicture(def->icon) : nullptr);
}

void HarpoonPanelUI::Start() {
  if (auto* b = openButton.Get()) b->onClick.AddListener([this] { TogglePanel(); });
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { ClosePanel(); });
  ClosePanel();
}

// This can run before the local player exists; Refresh then returns without touching the rows.
void HarpoonPanelUI::OnEnable() { Refresh(); }

void HarpoonPanelUI::TogglePanel() {
  GameObject* root = panelRoot.Get();
  if (!root) return;
  // The root's own flag is flipped whatever its parents' state, and the rows are rebuilt only on
  // opening.
  const bool open = !root->activeSelf();
  root->SetActive(open);
  if (open) Refresh();
}

void HarpoonPanelUI::ClosePanel() {
  if (auto* root = panelRoot.Get()) root->SetActive(false);
}

// The component is looked up on the player only while the handle is empty, and then kept.
// OnRowClicked therefore checks that it still belongs to the local player.
PlayerHarpoonOnline* HarpoonPanelUI::LocalHarpoon() {
  if (!harpoon) {
    auto* local = net::NetworkClient::For(world()).localPlayer();
    if (GameObject* player = local ? local->Owner() : nullptr) harpoon = player->GetComponent<PlayerHarpoonOnline>();
  }
  return harpoon.Get();
}

void HarpoonPanelUI::Refresh() {
  PlayerHarpoonOnline* h = LocalHarpoon();
  const HarpoonDatabase* table = HarpoonDatabase::Instance();
  if (!h || !table || !rowPrefab || !rowContent) return;
  // A row may already be gone with its parent, so each handle is tested before its object is
  // destroyed.
  for (auto& r : rows)
    if (HarpoonRowUI* row = r.Get()) {
      row->gameObject().SetActive(false);
      world().Destroy(&row->gameObject());
    }
  rows.clear();
  HarpoonRowUI* tpl = rowPrefab.Get();
  for (const HarpoonDefinition& def : table->harpoons) {
    // An entry without an id could be neither counted nor selected. Entries the player has none of
    // are still listed, with a button that cannot be clicked.
    if (def.harpoonId.empty()) continue;
    GameObject* go = UiCopy::Copy(&tpl->gameObject(), &rowContent->gameObject(), tpl->gameObject().name());
    go->SetActive(true);
    auto* row = go->AddComponent<HarpoonRowUI>();
    row->TakePartsFrom(*tpl);
    if (tpl->GetComponent<HotbarDragSource>()) go->AddComponent<HotbarDragSource>();
    row->Set(&def, h->GetCount(def.harpoonId), h->selectedHarpoonId.Value() == def.harpoonId,
             [this](const HarpoonDefinition* d) { OnRowClicked(d); });
    rows.emplace_back(row);
  }
  // Built at the first complete refresh and reused. Without a panel root, this component's own
  // object is the window that gets resized.
  if (!grid)
    grid = std::make_unique<InventoryGridLayout>(RectTransform::Of(panelRoot ? panelRoot.Get() : &gameObject()),
                                                 rowContent.Get(), GridTopInset, GridBottomInset, 0);
  const int n = static_cast<int>(rows.size());
  // Nothing is filtered out, so both counts are equal: ten harpoons give two columns of up to
  // eight rows.
  grid->Apply(n, n);
}

void HarpoonPanelUI::OnRowClicked(const HarpoonDefinition* def) {
  PlayerHarpoonOnline* h = harpoon.Get();
  auto* local = net::NetworkClient::For(world()).localPlayer();
  if (def && h && local && &h->gameObject() == local->Owner()) h->CmdSelectHarpoon(def->harpoonId);
  // The rebuild shows the selection the component holds at this moment. A value that changes later
  // is picked up at the next opening, which refreshes again.
  Refresh();
  ClosePanel();
}

}  // namespace tdw
