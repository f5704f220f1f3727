/*
 * Builds the spy window from its layout file, opens and closes it, sends the typed name and shows
 * the reply. Build stores handles to the named parts, then Created restyles the window, attaches
 * the listeners and hides it. The request goes out through the local player's spy component, while
 * the answer comes back separately as a SpyResultShown event that Awake subscribes to. Show and
 * ShowResult both write their text through SetResult. The typing flag is passed on to InputBlocker
 * and has to be cleared when the panel stops updating.
 */
#include "game/panels/loadout/SpyPanelUI.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/loadout/PlayerSpyOnline.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/loadout/SpyButtonUI.h"
#include "game/panels/loadout/SpyPanelSkin.h"
#include "game/panels/maps/MinimapController.h"
#include "game/panels/market/MarketTree.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/ServerTextTranslator.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace tdw {

SpyPanelUI* SpyPanelUI::Find(engine::World& world) { return world.FindObjectOfType<SpyPanelUI>(true); }

// Returns null when the layout has no "window" node or the tree builds nothing. A missing named
// part only leaves its handle empty, which later code checks for.
SpyPanelUI* SpyPanelUI::Build(engine::World& world, engine::GameObject* parent) {
  auto doc = MarketTree::Load(world, LayoutFile);
  const util::Json* node = doc ? util::FindMember(*doc, "window") : nullptr;
  if (!node) {
    engine::Log::Error("[SpyPanelUI] {} okunamadı", LayoutFile);
    return nullptr;
  }
  MarketTree::Named named;
  engine::GameObject* go = MarketTree::Build(world, *node, parent, named);
  if (!go) return nullptr;
  auto part = [&](const char* name) -> engine::GameObject* {
    auto it = named.find(name);
    return it != named.end() ? it->second : nullptr;
  };
  if (auto* pearl = part("PearlIcon"))
    if (auto* image = pearl->GetComponent<ui::Image>()) image->sprite = MarketSkin::CurrencyIcon(MarketCurrencyType::Pearl, nullptr);
  auto* panel = go->AddComponent<SpyPanelUI>();
  panel->root = go;
  if (auto* o = part("SearchInput")) panel->searchInput = o->GetComponent<ui::InputField>();
  if (auto* o = part("SpySubmitButton")) panel->spyButton = o->GetComponent<ui::Button>();
  if (auto* o = part("SpyCloseButton")) panel->closeButton = o->GetComponent<ui::Button>();
  if (auto* o = part("ResultText")) panel->resultText = o->GetComponent<ui::Text>();
  // Comes after the handles are filled, because Created attaches no listener to a control whose
  // handle is still empty.
  panel->Created();
  return panel;
}

void SpyPanelUI::InstallClientScene(engine::World& world) {
  SpyPanelUI* panel = Find(world);
  if (!panel) {
    // A canvas of its own above the HUD's: the first canvas of the scene may be a hidden one
    // (the loading screen, the HUD editor), under which the panel would never show.
    ui::Canvas* canvas = ui::CreateCanvas(world, "SpyCanvas", CanvasOrder);
    panel = Build(world, canvas->Owner());
    if (!panel) return;
  }
  if (auto* minimap = world.FindObjectOfType<MinimapController>(true))
    SpyButtonUI::Attach(minimap->Owner()->FindChild("SpyButton"), panel);
}

void SpyPanelUI::Awake() {
  result_ = ViewEvent<SpyResultShown>::Subscribe(world(),
                                                 [this](const SpyResultShown& e) { ShowResult(e.message, e.success); });
}

void SpyPanelUI::Created() {
  SpyPanelSkin::Apply(this);
  if (auto* b = spyButton.Get()) b->onClick.AddListener([this] { RequestSpy(); });
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  if (auto* field = searchInput.Get())
    field->onSubmit.AddListener([this](const std::string&) {
      // A submit that arrives while the window is closed must not send a request, since the server
      // charges for it.
      if (IsShown()) RequestSpy();
    });
  Hide();
}

void SpyPanelUI::OnDestroy() {
  result_.Reset();
  SetTyping(false);
}

// `root` is the object that carries this component, so hiding the panel ends here. Update no
// longer runs then, and a flag left on would keep the game keys blocked.
void SpyPanelUI::OnDisable() { SetTyping(false); }

// The typing flag follows the field's focus, so game keys stay off the keyboard while the
// player types a name.
void SpyPanelUI::Update() {
  auto* field = searchInput.Get();
  SetTyping(field && field->isFocused());
}

void SpyPanelUI::SetTyping(bool typing) {
  // Update calls this each frame; stopping here when nothing changed means InputBlocker hears of
  // changes alone.
  if (typing == typing_) return;
  typing_ = typing;
  InputBlocker::SetTypingIn(world(), typing);
}

bool SpyPanelUI::IsShown() const { return root.Get() && root->activeInHierarchy(); }

void SpyPanelUI::Toggle() {
  if (IsShown())
    Hide();
  else
    Show();
}

void SpyPanelUI::Show() {
  if (auto* r = root.Get()) r->SetActive(true);
  // Clears the previous answer, which also brings the hint back. The field takes the focus last,
  // once its root is active.
  SetResult("", false);
  RefreshCost();
  if (auto* field = searchInput.Get()) field->ActivateInputField();
}

void SpyPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
}

PlayerSpyOnline* SpyPanelUI::FindLocalSpy() {
  // Looked up again for as long as the handle is empty, so a player who appears after the panel
  // was built is still found.
  if (!localSpy.Get()) localSpy = LocalPart<PlayerSpyOnline>(world());
  return localSpy.Get();
}

void SpyPanelUI::RefreshCost() {
  auto* cost = costText.Get();
  if (!cost) return;
  if (auto* spy = FindLocalSpy()) cost->text = MarketSkin::Full(spy->spyPearlCost);
}

void SpyPanelUI::RequestSpy() {
  auto* spy = FindLocalSpy();
  if (!spy) {
    ShowResult(LocalizationManager::Text("SPY_SYSTEM_NOT_FOUND", "Casus sistemi bulunamadı."), false);
    return;
  }
  spy->CmdSpyTarget(searchInput.Get() ? searchInput.Get()->text() : std::string());
}

void SpyPanelUI::ShowResult(std::string_view message, bool success) {
  const std::string shown = ServerTextTranslator::Translate(message);
  // Activates the root directly instead of calling Show, which would move the focus to the field.
  if (auto* r = root.Get()) r->SetActive(true);
  SetResult(shown, success);
}

void SpyPanelUI::SetResult(std::string_view message, bool success) {
  if (auto* t = resultText.Get()) {
    // The answer names another player: shown as typed, never read as markup.
    t->text = t->richText ? ui::RichText::Escape(message) : std::string(message);
    t->color = success ? SpyPanelSkin::SuccessColor : MarketSkin::ErrorColor;
    t->fontStyle = success ? ui::FontStyle::Bold : ui::FontStyle::Normal;
  }
  // The hint is visible just when there is no message.
  if (auto* h = hintText.Get()) h->gameObject().SetActive(message.empty());
}

}  // namespace tdw
