/*
 * Turns the ammunition inventory into clickable rows and sends the player's choice back to it.
 * Show and the AmmoPanelRefresh event both lead to Refresh, which compares a text signature,
 * clears the content and copies the row template for each stack it can show. Setup fills a copy
 * and binds its click, which runs through SelectAmmoAndClose to the inventory's command. Rows
 * reach panel and inventory through handles, so a click after either is gone does nothing.
 */
#include "game/panels/items/AmmoPanelUI.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/UiCopy.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using ui::RectTransform;

std::string AmmoPanelRow::GetLocalizedName(const AmmoDefinition* def) {
  return def ? LocalizationManager::NameOf(def->nameKey, def->displayName) : std::string();
}

// Works only from the stored ammo and currentAmount, because BagRow::Update also calls it after a
// language change, long after Setup.
void AmmoPanelRow::WriteTexts() {
  NoteLanguage();
  if (auto* t = nameText.Get()) t->text = ammo ? GetLocalizedName(ammo) : "-";
  if (auto* t = damageText.Get()) t->text = ammo ? DamageText(ammo->damagePerCannon) : "";
  if (auto* t = amountText.Get()) t->text = CountText(currentAmount, false);
}

void AmmoPanelRow::Setup(const AmmoDefinition* def, int32_t amount, bool selected, PlayerAmmoInventoryOnline* inv,
                         AmmoPanelUI* bag) {
  ammo = def;
  currentAmount = amount;
  inventory = inv;
  panel = bag;
  ShowIcon(def ? def->icon : std::string());
  WriteTexts();
  Tint(amount, selected);
  // Refresh destroys rows, so the listener keeps a handle and looks the row up at click time
  // instead of holding a raw pointer.
  engine::Handle<AmmoPanelRow> self = this;
  Bind(
      [self] {
        if (AmmoPanelRow* r = self.Get())
          if (AmmoPanelUI* b = r->panel.Get()) b->SelectAmmoAndClose(r->ammo, r->inventory.Get());
      },
      amount > 0);
  if (auto* drag = GetComponent<HotbarDragSource>())
    drag->Configure(HotbarSlot::ActionType::Ammo, def ? def->ammoId : std::string(),
                    def && !def->icon.empty() ? render::PixelSprite::LoadPicture(def->icon) : nullptr);
}

bool AmmoPanelUI::IsOpen() const {
  const GameObject* r = root ? root.Get() : &gameObject();
  return r->activeInHierarchy();
}

void AmmoPanelUI::Awake() {
  refresh_ = ViewEvent<AmmoPanelRefresh>::Subscribe(world(), [this](const AmmoPanelRefresh& e) {
    if (IsOpen()) Refresh(const_cast<PlayerAmmoInventoryOnline*>(&e.inventory));
  });
}

void AmmoPanelUI::Start() {
  if (started_) return;
  started_ = true;
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  if (rowHeight <= 0)
    if (auto* row = rowPrefab.Get()) rowHeight = RectTransform::Of(&row->gameObject())->sizeDelta.y;
  Hide();
}

void AmmoPanelUI::Show(PlayerAmmoInventoryOnline* inventory) {
  // Start ends in Hide. Running it here first sets started_, so a later Start by the engine
  // returns early and cannot close the bag just opened.
  Start();
  if (auto* r = root.Get()) r->SetActive(true);
  Refresh(inventory);
}

void AmmoPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
}

void AmmoPanelUI::Toggle(PlayerAmmoInventoryOnline* inventory) {
  if (!root) return;
  if (IsOpen())
    Hide();
  else
    Show(inventory);
}

void AmmoPanelUI::Refresh(PlayerAmmoInventoryOnline* inv) {
  // A rebuild during a drag would destroy the row being dragged. The signature is not stored on
  // this path, so the next refresh still sees the change.
  if (HotbarDragSource::IsDragging(world()) || !inv || !rowPrefab || !content) return;
  // With "a" selected, language 1 and stacks of 5 and 0, this gives "a|1|a=5|b=0".
  std::string signature = std::string(inv->selectedAmmoId.Value()) + "|" + std::to_string(LocalizationManager::LanguageNumber(world()));
  for (const auto& e : inv->ammoAmounts) signature += "|" + e.id + "=" + std::to_string(e.count);
  if (signature == lastSignature && !content->gameObject().children().empty()) return;
  lastSignature = signature;
  for (GameObject* child : std::vector<GameObject*>(content->gameObject().children())) {
    child->SetActive(false);
    world().Destroy(child);
  }
  ++rebuilds;
  const AmmoDatabase* table = AmmoDatabase::Instance();
  AmmoPanelRow* tpl = rowPrefab.Get();
  int rows = 0;
  for (const auto& e : inv->ammoAmounts) {
    const AmmoDefinition* def = table ? table->GetAmmo(e.id) : nullptr;
    if (e.count < 1 || !def) continue;
    GameObject* go = UiCopy::Copy(&tpl->gameObject(), &content->gameObject(), tpl->gameObject().name());
    go->SetActive(true);
    auto* row = go->AddComponent<AmmoPanelRow>();
    // The parts must be in place before Setup writes into them, and the drag source must exist by
    // then because Setup configures it.
    row->TakePartsFrom(*tpl);
    if (tpl->GetComponent<HotbarDragSource>()) go->AddComponent<HotbarDragSource>();
    row->Setup(def, e.count, inv->selectedAmmoId.Value() == def->ammoId, inv, this);
    ++rows;
  }
  if (!grid) grid = std::make_unique<InventoryGridLayout>(RectTransform::Of(&gameObject()), content.Get(), GridTopInset,
                                                          GridBottomInset, 0);
  grid->Apply(rows, rows);
  if (RectTransform* bg = backgroundRect.Get(); bg && !GetComponent<PanelAutoSizeToContent>()) {
    const float n = static_cast<float>(rows);
    // Three rows of 50 with the default spacing and padding give 24 + 150 + 8 = 182. Zero rows are
    // a separate case, since the formula would subtract one spacing.
    bg->sizeDelta.y =
        rows == 0 ? minHeight : std::max(minHeight, topPadding + bottomPadding + n * rowHeight + (n - 1) * rowSpacing);
  }
}

void AmmoPanelUI::SelectAmmoAndClose(const AmmoDefinition* def, PlayerAmmoInventoryOnline* inventory) {
  if (!def || !inventory) return;
  // Only asks for the selection; the highlight follows selectedAmmoId at a later Refresh.
  inventory->CmdSelectAmmo(def->ammoId);
  Hide();
}

}  // namespace tdw
