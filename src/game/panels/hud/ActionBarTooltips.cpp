#include "game/panels/hud/ActionBarTooltips.h"

#include <string_view>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/TooltipUI.h"
#include "ui/Button.h"

namespace tdw {

const std::array<ActionBarTooltips::Entry, 10>& ActionBarTooltips::Entries() {
  static const std::array<Entry, 10> entries{{
      {"AttackButton", "ACTIONBAR_TIP_ATTACK_TITLE", "Saldır", "ACTIONBAR_TIP_ATTACK_BODY",
       "Seçili hedefe toplarınla saldırmaya başla."},
      {"StopAttackButton", "ACTIONBAR_TIP_STOP_TITLE", "Saldırıyı Durdur", "ACTIONBAR_TIP_STOP_BODY",
       "Top atışını ve zıpkını durdur."},
      {"BoardButton", "ACTIONBAR_TIP_BOARD_TITLE", "Bordalama", "ACTIONBAR_TIP_BOARD_BODY",
       "Yanındaki gemiye çıkarma yap."},
      {"CannonballPanelButton", "ACTIONBAR_TIP_AMMO_TITLE", "Cephane", "ACTIONBAR_TIP_AMMO_BODY",
       "Cephane çantasını aç ve atılacak gülleyi seç."},
      {"HarpoonPanelButton", "ACTIONBAR_TIP_HARPOON_TITLE", "Zıpkınlar", "ACTIONBAR_TIP_HARPOON_BODY",
       "Zıpkın çantasını aç; deniz canavarları zıpkınla avlanır."},
      {"ItemPanelButton", "ACTIONBAR_TIP_ITEMS_TITLE", "Eşyalar", "ACTIONBAR_TIP_ITEMS_BODY", "Eşya çantasını aç."},
      {"BuffPanelButton", "ACTIONBAR_TIP_BUFFS_TITLE", "Güçlendirmeler", "ACTIONBAR_TIP_BUFFS_BODY",
       "Güçlendirme çantasını aç."},
      {"MapsPanelButton", "ACTIONBAR_TIP_MAPS_TITLE", "Haritalar", "ACTIONBAR_TIP_MAPS_BODY",
       "Harita çantasını aç."},
      {"RepairButton", "ACTIONBAR_TIP_REPAIR_TITLE", "Tamir", "ACTIONBAR_TIP_REPAIR_BODY",
       "Gemini tamir etmeye başla; savaşta tamir olmaz."},
      {"CenterShipButton", "ACTIONBAR_TIP_CENTER_TITLE", "Gemiye Dön", "ACTIONBAR_TIP_CENTER_BODY",
       "Kamerayı yeniden gemine getir."},
  }};
  return entries;
}

namespace {

// The object of that name under `root` that carries the button (the attack button stands in a
// group of the same name).
engine::GameObject* ButtonNamed(engine::GameObject& root, std::string_view name) {
  for (auto* b : root.GetComponentsInChildren<ui::Button>(true))
    if (b->gameObject().name() == name) return &b->gameObject();
  return nullptr;
}

}  // namespace

void ActionBarTooltips::Attach(engine::GameObject& bar, engine::GameObject* extra) {
  triggers_.clear();
  for (const Entry& e : Entries()) {
    engine::GameObject* go = ButtonNamed(bar, e.button);
    if (!go && extra && extra->name() == e.button) go = extra;
    if (!go) continue;
    // A trigger copied along with a button and already on its way out is not reused.
    auto* trigger = go->GetComponent<ItemTooltipTrigger>();
    if (!trigger || trigger->Destroyed()) trigger = go->AddComponent<ItemTooltipTrigger>();
    triggers_.emplace_back(&e, trigger);
  }
  Refresh();
}

void ActionBarTooltips::Refresh() {
  language_ = LocalizationManager::LanguageNumber(world());
  for (auto& [e, handle] : triggers_)
    if (auto* t = handle.Get())
      t->SetContent(LocalizationManager::Text(e->titleKey, e->titleFallback),
                    LocalizationManager::Text(e->bodyKey, e->bodyFallback));
}

void ActionBarTooltips::Update() {
  if (LocalizationManager::LanguageNumber(world()) != language_) Refresh();
}

}  // namespace tdw
