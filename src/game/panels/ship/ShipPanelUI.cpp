#include "game/panels/ship/ShipPanelUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/ship/ShipDepotUI.h"
#include "game/panels/ship/ShipPanelSkin.h"
#include "game/panels/ship/ShipSupportPageUI.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "game/shell/AudioManager.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/NumberFormat.h"

namespace tdw {

using engine::GameObject;

namespace {

template <typename T>
T* LocalPart(engine::World& w) {
  auto* lp = net::NetworkClient::For(w).localPlayer();
  return lp ? lp->Owner()->GetComponent<T>() : nullptr;
}

}  // namespace

std::string ShipPanelUI::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

std::string ShipPanelUI::FormatNumber(int64_t value) {
  std::string s = util::ToText(value, "N0");
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

void ShipPanelUI::Awake() {
  details_ = ViewEvent<LocalShipDetailsChanged>::Subscribe(world(), [this](const LocalShipDetailsChanged&) { Refresh(); });
}

void ShipPanelUI::Start() {
  started_ = true;
  auto wire = [](engine::Handle<ui::Button>& b, std::function<void()> fn) {
    if (auto* button = b.Get()) button->onClick.AddListener(std::move(fn));
  };
  wire(closeButton, [this] { Hide(); });
  wire(generalTabButton, [this] { ShowGeneralPage(); });
  wire(depotTabButton, [this] { ShowDepotPage(); });
  wire(supportTabButton, [this] { ShowSupportPage(); });
  wire(changeDesignButton, [this] { ShowDesignPage(); });
  wire(closeDesignPageButton, [this] { HideDesignPage(); });
  SetupShipsTab();
  ShipPanelSkin::Apply(this, shipsTabButton.Get());
  if (!opening_) Hide();
}

void ShipPanelUI::SetupShipsTab() {
  if (auto* b = changeDesignButton.Get()) b->Owner()->SetActive(false);
  if (auto* d = skinCategoryDropdown.Get()) d->Owner()->SetActive(false);
  ui::Button* general = generalTabButton.Get();
  if (!general || shipsTabButton.Get()) return;
  GameObject* copy = UiCopy::Copy(general->Owner(), general->Owner()->parent(), "Tab_Ships");
  if (!copy) return;
  copy->SetSiblingIndex(general->Owner()->GetSiblingIndex() + 1);
  auto* tab = copy->GetComponent<ui::Button>();
  tab->onClick.RemoveAllListeners();
  tab->onClick.AddListener([this] { ShowDesignPage(); });
  shipsTabButton = engine::Handle<ui::Button>(tab);
  auto labels = copy->GetComponentsInChildren<ui::Text>(true);
  if (!labels.empty()) {
    shipsTabText = engine::Handle<ui::Text>(labels.front());
    labels.front()->text = L("UI_TAB_SHIPS", "Gemiler");
  }
  // The row again in the order general, ships, depot, support (the theme lays it out anew).
  std::vector<ui::Button*> row;
  for (ui::Button* b : {general, tab, depotTabButton.Get(), supportTabButton.Get()})
    if (b) row.push_back(b);
  auto* gr = ui::RectTransform::Of(general->Owner());
  float spacing = 178;
  if (auto* depot = depotTabButton.Get())
    spacing = std::max(gr->sizeDelta.x + 6, std::abs(ui::RectTransform::Of(depot->Owner())->anchoredPosition.x -
                                                     gr->anchoredPosition.x));
  float mean = 0;
  int n = 0;
  for (ui::Button* b : {general, depotTabButton.Get(), supportTabButton.Get()})
    if (b) {
      mean += ui::RectTransform::Of(b->Owner())->anchoredPosition.x;
      ++n;
    }
  mean /= static_cast<float>(std::max(n, 1));
  const float y = gr->anchoredPosition.y;
  float x = mean - spacing * static_cast<float>(row.size() - 1) / 2;
  for (ui::Button* b : row) {
    ui::RectTransform::Of(b->Owner())->anchoredPosition = {x, y};
    x += spacing;
  }
}

bool ShipPanelUI::IsShown() const {
  auto* r = root.Get();
  return r && r->activeInHierarchy();
}

void ShipPanelUI::Toggle() {
  if (!root.Get()) return;
  if (root.Get()->activeSelf()) Hide();
  else Show();
}

void ShipPanelUI::Show() {
  opening_ = true;
  if (auto* r = root.Get()) r->SetActive(true);
  opening_ = false;
  UIAudioManager::PlayOpen();
  ShowGeneralPage();
}

void ShipPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
  UIAudioManager::PlayClose();
}

void ShipPanelUI::HideAllPages() {
  for (auto* h : {&generalPage, &depotPage, &supportPage, &designPage})
    if (auto* p = h->Get()) p->SetActive(false);
}

GameObject* ShipPanelUI::ShownPage() const {
  for (auto* h : {&generalPage, &depotPage, &supportPage, &designPage})
    if (auto* p = h->Get(); p && p->activeSelf()) return p;
  return nullptr;
}

void ShipPanelUI::ShowGeneralPage() {
  HideAllPages();
  if (auto* p = generalPage.Get()) p->SetActive(true);
  ShipPanelSkin::SetActiveTab(this, shipsTabButton.Get(), generalTabButton.Get());
  Refresh();
}

void ShipPanelUI::ShowDepotPage() {
  HideAllPages();
  GameObject* page = depotPage.Get();
  if (page) page->SetActive(true);
  ShipPanelSkin::SetActiveTab(this, shipsTabButton.Get(), depotTabButton.Get());
  if (!page) return;
  if (auto* depot = page->GetComponent<ShipDepotUI>())
    if (auto* cannons = LocalPart<PlayerCannonInventoryOnline>(world())) depot->Refresh(*cannons);
}

void ShipPanelUI::ShowSupportPage() {
  HideAllPages();
  GameObject* page = supportPage.Get();
  if (page) page->SetActive(true);
  ShipPanelSkin::SetActiveTab(this, shipsTabButton.Get(), supportTabButton.Get());
  if (page)
    if (auto* support = page->GetComponent<ShipSupportPageUI>()) support->Refresh();
}

void ShipPanelUI::ShowDesignPage() {
  HideAllPages();
  if (auto* p = designPage.Get()) p->SetActive(true);
  ShipPanelSkin::SetActiveTab(this, shipsTabButton.Get(), shipsTabButton.Get());
  if (auto* d = skinCategoryDropdown.Get()) d->Owner()->SetActive(false);
  Refresh();
}

void ShipPanelUI::Refresh() {
  ++refreshCount;
  if (auto* stats = LocalPart<PlayerStatsOnline>(world())) RefreshEliteBar(*stats);
  // The sailed design's name and picture.
  if (auto* skins = LocalPart<PlayerShipSkinOnline>(world())) {
    const ShipSkinDefinition* def = skins->GetSelectedSkin();
    if (auto* t = shipDesignNameText.Get()) t->text = def ? def->skinName : L("UI_SHIP_DESIGN_DEFAULT", "Gemi tasarımı");
    if (auto* img = shipPreviewImage.Get(); img && def) {
      img->sprite = ShipSkinPictures::Of(world(), *def).UiSprite();
      img->preserveAspect = true;
    }
  }
  if (auto* img = shipPreviewImage.Get()) img->SetEnabled(img->sprite != nullptr);
  if (auto* t = shipsTabText.Get()) t->text = L("UI_TAB_SHIPS", "Gemiler");
  ShipPanelSkin::RefreshLabels();
}

void ShipPanelUI::RefreshEliteBar(const PlayerStatsOnline& stats) {
  const int level = stats.eliteLevel;
  const int top = PlayerStatsOnline::MaxEliteLevel;
  const int64_t points = stats.elitePoint;
  const int a = PlayerStatsOnline::GetRequiredPointForLevel(level);
  const int b = PlayerStatsOnline::GetRequiredPointForLevel(std::clamp(level + 1, 1, top));
  float progress = 1;
  if (level < top)
    progress = a == b ? 0.0f : std::clamp(static_cast<float>(points - a) / static_cast<float>(b - a), 0.0f, 1.0f);
  if (auto* fill = eliteBarFill.Get()) fill->fillAmount = std::max(progress, 0.0f);
  if (auto* t = eliteBarText.Get())
    t->text = level < top ? FormatNumber(points) + " / " + FormatNumber(b) + " EP" : FormatNumber(points) + " EP";
  ShipPanelSkin::SetEliteStars(this, level, progress);
}

}  // namespace tdw
