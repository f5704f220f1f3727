/*
 * Builds a window from a JSON layout tree, restyles it in code and fills it with ranking rows that
 * arrive as view events. InstallClientScene makes the canvas and calls Build, which fills the
 * handles; Init then runs once, from Start or from the first Show, and adds listeners, category
 * buttons, the table and the battle tabs. Opening the window, picking a category or losing the
 * selected event category leads to RequestRanking, which sends the number of `selectedType`. The
 * answers do not return through that call: the subscriptions made in Awake pass them to
 * DisplayRanking and DisplayMyRow. The order matters, because Init wires the handles it finds and
 * does not run twice, so Build must have filled them first.
 */
#include "game/panels/ranking/RankingPanelUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/ClashSword.h"
#include "game/data/LocalizationManager.h"
#include "game/events/WinterEventManager.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/market/MarketTree.h"
#include "game/panels/ranking/BattleRankListPanelUI.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/ranking/RankingRowUI.h"
#include "game/panels/ranking/RankingTable.h"
#include "game/ranking/PlayerRankingRequestOnline.h"
#include "game/shell/AudioManager.h"
#include "game/shell/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

using engine::GameObject;
using ui::RectTransform;

// The node of that name in a layout subtree, depth first.
const util::Json* NodeNamed(const util::Json& node, std::string_view name) {
  if (util::GetOr(node, "name", "") == name) return &node;
  if (const util::Json* kids = util::FindMember(node, "children"); kids && kids->is_array())
    for (const util::Json& k : *kids)
      if (const util::Json* found = NodeNamed(k, name)) return found;
  return nullptr;
}

// A name the layout lacks gives null, so Build can leave that handle empty and later code has to
// test it before use.
template <class T>
T* Part(const MarketTree::Named& named, const char* name) {
  auto it = named.find(name);
  return it == named.end() ? nullptr : it->second->GetComponent<T>();
}
GameObject* Object(const MarketTree::Named& named, const char* name) {
  auto it = named.find(name);
  return it == named.end() ? nullptr : it->second;
}

ui::Text* FirstText(GameObject* g) { return g ? g->GetComponentInChildren<ui::Text>(true) : nullptr; }

// A copy of a template node under `parent`, named `name`, active.
GameObject* Clone(engine::World& w, const util::Json* node, GameObject* parent, const std::string& name) {
  if (!node || !parent) return nullptr;
  // The node is shared and const, so the name and active flag are changed on a copy. Forcing
  // active makes the clone visible even if the template is marked inactive in the layout.
  util::Json copy = *node;
  copy["name"] = name;
  copy["active"] = true;
  // A throwaway name map: the names inside a clone do not mix with the window's own.
  MarketTree::Named named;
  return MarketTree::Build(w, copy, parent, named);
}

// The fallback row's texts: its children "RankText", "NameText" and "ScoreText".
RankingRowUI* AttachRow(GameObject* row) {
  if (!row) return nullptr;
  // Serves both the row template and its clones. A row that already carries the component keeps
  // it, and its text pointers are looked up again by name.
  auto* r = row->GetComponent<RankingRowUI>();
  if (!r) r = row->AddComponent<RankingRowUI>();
  auto text = [&](const char* n) -> ui::Text* {
    GameObject* g = row->FindChild(n);
    return g ? g->GetComponent<ui::Text>() : nullptr;
  };
  r->rankText = text("RankText");
  r->nameText = text("NameText");
  r->scoreText = text("ScoreText");
  return r;
}

}  // namespace

std::string RankingPanelUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

const RankingPanelUI::Category* RankingPanelUI::CategoryOf(RankingType type) {
  for (const Category& c : Categories)
    if (c.type == type) return &c;
  // Null for a type without a button, such as RankPoints, so the result needs a test.
  return nullptr;
}

RankingPanelUI* RankingPanelUI::Build(engine::World& world, GameObject* parent) {
  auto doc = MarketTree::Load(world, LayoutFile);
  const util::Json* windowNode = doc ? util::FindMember(*doc, "window") : nullptr;
  // A failed load and a file without a "window" member both end here with a null node, before
  // anything is added to the parent.
  if (!windowNode || !parent) {
    engine::Log::Error("[RankingPanelUI] {} okunamadı", LayoutFile);
    return nullptr;
  }
  MarketTree::Named n;
  GameObject* window = MarketTree::Build(world, *windowNode, parent, n);
  if (!window) return nullptr;
  // The component sits on the parent and not on the window it switches on and off. Hiding the
  // window therefore leaves the component's own object active, and Start and Update do not depend
  // on the window being shown.
  auto* panel = parent->AddComponent<RankingPanelUI>();
  panel->root = window;
  panel->closeButton = Part<ui::Button>(n, "RankingClose");
  panel->myRankText = Part<ui::Text>(n, "MyRankText");
  panel->rankButton = Part<ui::Button>(n, "RankPanelButton");
  panel->categoryList = Object(n, "CategoryList");
  panel->categoryButtonTemplate = Object(n, "CategoryButtonTemplate");
  panel->content = Object(n, "Content");
  panel->rowPrefab = Object(n, "RowTemplate");
  AttachRow(panel->rowPrefab.Get());
  // The template nodes are kept as own copies because `doc` is local to this call, while clones
  // are made later in BuildCategoryButtons and FillFallback.
  if (const util::Json* node = NodeNamed(*windowNode, "CategoryButtonTemplate"))
    panel->categoryButtonNode = std::make_shared<const util::Json>(*node);
  if (const util::Json* node = NodeNamed(*windowNode, "RowTemplate")) panel->rowNode = std::make_shared<const util::Json>(*node);

  // The own-rank page lies inside the window; its rankings tab leads back here.
  if (GameObject* pageGo = Object(n, "RankPage")) {
    auto* page = pageGo->AddComponent<RankPanelUI>();
    page->root = pageGo;
    auto under = [&](const char* name) -> GameObject* { return pageGo->FindChild(name); };
    auto image = [&](const char* name) -> ui::Image* {
      GameObject* g = under(name);
      return g ? g->GetComponent<ui::Image>() : nullptr;
    };
    auto text = [&](const char* name) -> ui::Text* {
      GameObject* g = under(name);
      return g ? g->GetComponent<ui::Text>() : nullptr;
    };
    page->currentRankIcon = image("CurrentRankIcon");
    page->lowerRankIcon = image("LowerRankIcon");
    page->nextRankIcon = image("NextRankIcon");
    page->currentRankText = text("CurrentRankText");
    page->lowerRankText = text("LowerRankText");
    page->nextRankText = text("NextRankText");
    page->currentPointText = text("CurrentPointText");
    page->nextRankPointText = text("NextRankPointText");
    if (GameObject* g = under("RankCloseButton")) page->closeButton = g->GetComponent<ui::Button>();
    if (GameObject* g = under("BackToRankingButton")) page->backToRankingButton = g->GetComponent<ui::Button>();
    page->rankingPanel = panel;
    panel->rankPanel = page;
    // This button lies on the own-rank page but is stored on the panel, whose Init wires it to
    // OnRankingTabClicked.
    if (GameObject* g = under("RankingPanelButton")) panel->rankingTabButton = g->GetComponent<ui::Button>();
    // Comes after the assignments above, since the page's set-up wires the buttons found here.
    page->Init();
  }
  if (!panel->showing) window->SetActive(false);
  return panel;
}

void RankingPanelUI::InstallClientScene(engine::World& world) {
  engine::World::Scope scope(world);
  // An existing panel ends the call, so calling this again for the same world adds no second
  // canvas.
  if (world.FindObjectOfType<RankingPanelUI>(true)) return;
  ui::Canvas* canvas = ui::CreateCanvas(world, "RankingCanvas", 55);
  if (auto* scaler = canvas->GetComponent<ui::CanvasScaler>()) {
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->screenMatchMode = ui::ScreenMatchMode::Expand;
  }
  canvas->UpdateRootRect();
  RankingPanelUI* panel = Build(world, &canvas->gameObject());
  if (!panel) return;
  // Owner() is the canvas object here, because Build added the component to its parent argument.
  if (auto* top = TopPanelUI::Find(world)) top->rankingPanel = panel->Owner();
}

void RankingPanelUI::Awake() {
  // Neither handler looks at whether the window is shown, so an answer that lands after Hide still
  // reaches the table.
  table_ = ViewEvent<RankingTableReceived>::Subscribe(world(), [this](const RankingTableReceived& e) {
    DisplayRanking(e.rows, e.myRank);
  });
  myRow_ = ViewEvent<RankingMyRowReceived>::Subscribe(world(), [this](const RankingMyRowReceived& e) {
    DisplayMyRow(e.name, e.score);
  });
}

// A window opened before its first frame has run the set-up already and stays open.
void RankingPanelUI::Start() {
  if (initialized) return;
  Init();
  if (!showing)
    if (auto* r = root.Get()) r->SetActive(false);
}

void RankingPanelUI::Init() {
  if (initialized) return;
  // Set before the work starts, so a nested or later call returns at once and no button gets its
  // listener twice.
  initialized = true;
  // Listeners hold a handle and not `this`; a click that comes after the panel is gone finds null
  // and does nothing.
  engine::Handle<RankingPanelUI> self(this);
  auto wire = [self](ui::Button* b, void (RankingPanelUI::*fn)()) {
    if (b) b->onClick.AddListener([self, fn] {
        if (auto* p = self.Get()) (p->*fn)();
      });
  };
  wire(closeButton.Get(), &RankingPanelUI::Hide);
  wire(rankButton.Get(), &RankingPanelUI::OpenRankPanel);
  wire(rankingTabButton.Get(), &RankingPanelUI::OnRankingTabClicked);
  // The buttons must exist before ApplySkin, which gives each one in `categoryButtons` its layout
  // height.
  BuildCategoryButtons();
  ApplySkin();
}

void RankingPanelUI::BuildCategoryButtons() {
  GameObject* list = categoryList.Get();
  GameObject* templ = categoryButtonTemplate.Get();
  // A filled `categoryButtons` means the column is already built; without this test a second call
  // would double it.
  if (!list || !templ || !categoryButtons.empty()) return;
  templ->SetActive(false);
  engine::Handle<RankingPanelUI> self(this);
  for (const Category& c : Categories) {
    GameObject* clone = Clone(world(), categoryButtonNode.get(), list, std::string("Category_") + c.name);
    auto* button = clone ? clone->GetComponent<ui::Button>() : nullptr;
    if (!button) continue;
    LocalizedText::Keep(FirstText(clone), c.key, c.fallback);
    button->onClick.RemoveAllListeners();
    const RankingType type = c.type;
    button->onClick.AddListener([self, type] {
      if (auto* p = self.Get()) p->OnCategoryClicked(type);
    });
    categoryButtons.emplace_back(type, button);
  }
  // Hides the buttons of events that are not running before the column is first coloured.
  RefreshClashCategory();
  // `table` is still empty at this point, so this pass sets the plain colours; ApplySkin repeats
  // the call once the table exists and the skin's style takes over.
  RefreshCategoryVisuals();
}

void RankingPanelUI::ApplySkin() {
  GameObject* window = root.Get();
  if (!window) return;
  auto child = [&](const char* name) -> ui::Button* {
    GameObject* g = window->FindChild(name);
    return g ? g->GetComponent<ui::Button>() : nullptr;
  };
  ui::Button* rankingTab = child("RankingPanelButton");
  ui::Button* myRankTab = child("RankPanelButton");
  // Tabs that are direct finds on the window come first. The stored handles stand in when the
  // window has none by that name.
  RankingPanelSkin::ApplyFrame(window, closeButton.Get(), rankingTab ? rankingTab : rankingTabButton.Get(),
                               myRankTab ? myRankTab : rankButton.Get(), 0);
  for (const char* old : {"HeaderText", "SkullBackground"})
    if (GameObject* g = window->FindChild(old)) g->SetActive(false);
  // From here on the table shows the rows and the player's place, so the old text and list are
  // switched off.
  if (auto* t = myRankText.Get()) t->Owner()->SetActive(false);
  if (auto* c = content.Get()) c->SetActive(false);

  if (GameObject* list = categoryList.Get()) {
    auto* rt = RectTransform::Of(list);
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    // Anchors at the parent's centre and a pivot at the column's top middle make the position
    // below that of its top edge: x runs from -482 to -312, y from 228 down to -192.
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition = {-397, 228};
    rt->sizeDelta = {170, 420};
    auto* column = list->GetComponent<ui::VerticalLayoutGroup>();
    if (!column) column = list->AddComponent<ui::VerticalLayoutGroup>();
    column->spacing = 4;
    column->childAlignment = ui::TextAnchor::UpperCenter;
    column->childControlWidth = true;
    column->childControlHeight = true;
    column->childForceExpandWidth = true;
    // Without forced expansion the buttons keep their height and close up when an event category
    // is hidden, instead of stretching over the column.
    column->childForceExpandHeight = false;
    for (auto& [type, handle] : categoryButtons) {
      ui::Button* b = handle.Get();
      if (!b) continue;
      auto* le = b->Owner()->GetComponent<ui::LayoutElement>();
      if (!le) le = b->Owner()->AddComponent<ui::LayoutElement>();
      // Twelve buttons of 31 with eleven gaps of 4 take 372 + 44 = 416, which fits the column's
      // 420 when it has no padding. Another category or a taller button would overrun it.
      le->preferredHeightValue = le->minHeightValue = 31;
      le->flexibleHeightValue = 0;
    }
  }
  table = RankingTable::Build(window, RankingPanelSkin::FontOf(window), {92, -26}, {776, 508});
  // The table was just added to the window, so the own-rank page is moved to the end of the
  // siblings again to be drawn over it.
  if (auto* page = rankPanel.Get(); page && page->root.Get()) page->root->SetAsLastSibling();
  BuildBattleRankTab();
  RefreshCategoryVisuals();
}

void RankingPanelUI::BuildBattleRankTab() {
  GameObject* window = root.Get();
  // An existing tab means this has run; the test keeps a second pair of tabs and a second list
  // from being built.
  if (!window || battleTabButton.Get()) return;
  engine::Handle<RankingPanelUI> self(this);
  auto open = [self] {
    if (auto* p = self.Get()) p->OpenBattleRankPanel();
  };
  const std::string label = L("RANK_CATEGORY_BATTLE", "Savaş Puanı");
  ui::Button* tab = BattleRankListPanelUI::MakeButton("BattleRankButton", window, label);
  RankingPanelSkin::PlaceBattleTab(tab, false);
  tab->onClick.AddListener(open);
  battleTabButton = tab;
  RankPanelUI* page = rankPanel.Get();
  if (page && page->root.Get()) {
    // The own-rank page gets a tab of its own that runs the same `open` as the one on the window.
    ui::Button* second = BattleRankListPanelUI::MakeButton("BattleRankButton", page->root.Get(), label);
    RankingPanelSkin::PlaceBattleTab(second, false);
    second->onClick.AddListener(open);
    battleTabOnRankPanel = second;
  }
  battleRankPanel = BattleRankListPanelUI::Build(this, page);
}

// Reads the window's own flag, not that of its parents; Update asks for activeInHierarchy instead.
bool RankingPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

void RankingPanelUI::Toggle() {
  if (IsShown())
    Hide();
  else
    Show();
}

void RankingPanelUI::Show() {
  // Must come before the window is activated. If Start were the first to run Init, it would switch
  // the window off again on the first frame.
  Init();
  if (auto* r = root.Get()) {
    // Raised just for the length of the SetActive call. It does not tell whether the window is
    // open; IsShown does.
    showing = true;
    r->SetActive(true);
    showing = false;
  }
  UIAudioManager::PlayOpen();
  HideBattleRankPanel();
  RefreshTabLabels();
  FindLocalRequester();
  // Has to precede the request: a selection whose event ended while the window was hidden goes
  // back to experience first. The result can be ignored because a request follows in either case.
  RefreshClashCategory();
  RequestRanking();
}

void RankingPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
  UIAudioManager::PlayClose();
}

PlayerRankingRequestOnline* RankingPanelUI::FindLocalRequester() {
  // The lookup is repeated while the handle is empty, so a local player that appears later, or
  // replaces a former one, is found at the next call.
  if (!localRequester.Get()) localRequester = LocalPart<PlayerRankingRequestOnline>(world());
  return localRequester.Get();
}

bool RankingPanelUI::ClashActive() { return ClashSword::ClientState().active; }

bool RankingPanelUI::RefreshClashCategory() {
  // Both states are stored even when no button changes, since Update compares against them to
  // notice the next change.
  lastClashActive = ClashActive();
  lastGiftActive = WinterEventManager::ClientActive();
  for (auto& [type, handle] : categoryButtons) {
    ui::Button* b = handle.Get();
    if (!b) continue;
    if (type == RankingType::GiftBox && b->Owner()->activeSelf() != lastGiftActive) b->Owner()->SetActive(lastGiftActive);
    if (type == RankingType::ClashBattlePoints && b->Owner()->activeSelf() != lastClashActive)
      b->Owner()->SetActive(lastClashActive);
  }
  // Example: GiftBox is selected and the winter event ends. Its button has just been hidden, so
  // the selection moves to ExperiencePoints and true tells Update to ask for the new table. If
  // another category is selected, nothing moves and the result is false.
  if ((selectedType == RankingType::ClashBattlePoints && !lastClashActive) ||
      (selectedType == RankingType::GiftBox && !lastGiftActive)) {
    selectedType = RankingType::ExperiencePoints;
    RefreshCategoryVisuals();
    return true;
  }
  return false;
}

void RankingPanelUI::Update() {
  GameObject* r = root.Get();
  // Nothing is compared while the window is hidden; Show catches up by calling
  // RefreshClashCategory itself.
  if (!r || !r->activeInHierarchy()) return;
  if (ClashActive() == lastClashActive && WinterEventManager::ClientActive() == lastGiftActive) return;
  // An event that starts, or one that ends without being selected, changes the buttons but sends
  // no request.
  if (RefreshClashCategory()) RequestRanking();
}

void RankingPanelUI::RefreshCategoryVisuals() {
  for (auto& [type, handle] : categoryButtons) {
    ui::Button* b = handle.Get();
    if (!b) continue;
    const bool selected = type == selectedType;
    // With a table the skin styles the button; the panel's own colour fields count only without
    // one.
    if (table.Get()) {
      RankingPanelSkin::StyleCategory(b, selected);
      continue;
    }
    if (auto* g = b->targetGraphic.Get()) g->color = selected ? categorySelectedColor : categoryNormalColor;
    if (ui::Text* t = FirstText(b->Owner())) t->color = selected ? categorySelectedTextColor : categoryNormalTextColor;
  }
}

ui::Button* RankingPanelUI::CategoryButton(RankingType type) const {
  for (const auto& [t, handle] : categoryButtons)
    if (t == type) return handle.Get();
  return nullptr;
}

void RankingPanelUI::OnCategoryClicked(RankingType type) {
  // A click on the selected category is ignored, so it neither plays a sound nor sends another
  // request.
  if (type == selectedType) return;
  selectedType = type;
  UIAudioManager::PlayClick();
  RefreshCategoryVisuals();
  RequestRanking();
}

void RankingPanelUI::RequestRanking() {
  PlayerRankingRequestOnline* requester = FindLocalRequester();
  // Tested before BeginLoading, so the table does not start loading when there is no one to send
  // the request.
  if (!requester) return;
  if (auto* t = table.Get()) t->BeginLoading();
  requester->CmdRequestRanking(static_cast<int32_t>(selectedType));
}

void RankingPanelUI::OpenRankPanel() {
  HideBattleRankPanel();
  if (auto* page = rankPanel.Get()) page->Show();
}

void RankingPanelUI::OpenBattleRankPanel() {
  UIAudioManager::PlayClick();
  if (auto* page = rankPanel.Get()) page->Hide();
  if (auto* list = battleRankPanel.Get()) list->Show();
}

void RankingPanelUI::OnRankingTabClicked() {
  if (auto* page = rankPanel.Get()) page->Hide();
  // Returning goes through the full Show, which also closes the battle list, refreshes the labels
  // and requests the table again.
  Show();
}

void RankingPanelUI::HideBattleRankPanel() {
  if (auto* list = battleRankPanel.Get()) list->Hide();
}

// Runs on each Show, so a changed language reaches the tabs at the next opening.
void RankingPanelUI::RefreshTabLabels() {
  const std::string label = L("RANK_CATEGORY_BATTLE", "Savaş Puanı");
  BattleRankListPanelUI::SetLabel(battleTabButton.Get(), label);
  BattleRankListPanelUI::SetLabel(battleTabOnRankPanel.Get(), label);
  // The rankings and own-rank tabs, on the window and on the own-rank page, in the language shown.
  const RankPanelUI* page = rankPanel.Get();
  if (page) BattleRankListPanelUI::SetLabel(page->backToRankingButton.Get(), L("RANK_BACK_TO_RANKING", "Geri"));
  // The window and the own-rank page may each have tabs under the same two names, so both are
  // searched; a missing page is skipped as null.
  for (GameObject* holder : {root.Get(), page ? page->root.Get() : nullptr})
    if (holder) {
      if (GameObject* g = holder->FindChild("RankingPanelButton"))
        BattleRankListPanelUI::SetLabel(g->GetComponent<ui::Button>(),
                                        L("AUTO_MAPS_ONLINE_CANVAS_RANKINGPANEL_RANKINGPANELBUTTON_TEXT_TMP", "Sıralama"));
      if (GameObject* g = holder->FindChild("RankPanelButton"))
        BattleRankListPanelUI::SetLabel(g->GetComponent<ui::Button>(),
                                        L("AUTO_MAPS_ONLINE_CANVAS_RANKINGPANEL_RANKPANELBUTTON_TEXT_TMP", "Rütbem"));
    }
}

void RankingPanelUI::DisplayRanking(const std::vector<RankingEntry>& entries, int32_t ownPosition) {
  if (auto* t = table.Get()) {
    t->Show(entries, ownPosition);
    return;
  }
  FillFallback(entries, ownPosition);
}

void RankingPanelUI::DisplayMyRow(std::string_view name, int64_t score) {
  // Without a table this row is dropped. The fallback shows just the player's position, which
  // comes with DisplayRanking.
  if (auto* t = table.Get()) t->ShowMine(name, score);
}

void RankingPanelUI::FillFallback(const std::vector<RankingEntry>& entries, int32_t ownPosition) {
  GameObject* list = content.Get();
  if (!list || !rowPrefab.Get()) return;
  // Walks a copy of the child list, because destroying children may change the original during the
  // loop.
  for (GameObject* child : std::vector<GameObject*>(list->children())) world().Destroy(child);
  // At most 20 rows: 50 entries give 20, 7 entries give 7, and an empty answer just clears the
  // list.
  const size_t n = std::min(entries.size(), static_cast<size_t>(MaxFallbackRows));
  for (size_t i = 0; i < n; ++i) {
    const RankingEntry& e = entries[i];
    GameObject* row = Clone(world(), rowNode.get(), list, "Row" + std::to_string(i));
    RankingRowUI* r = AttachRow(row);
    if (!r) continue;
    // A position below 1 stands for no place and marks no row as the player's own.
    const bool own = ownPosition > 0 && e.rank == ownPosition;
    r->Setup(e.rank, e.playerName, e.score, own, own ? Top20NameColor : render::Color::White());
  }
  EnsureTopLeftVerticalLayout();
  if (auto* t = myRankText.Get()) {
    t->fontStyle = ui::FontStyle::Normal;
    t->color = render::Color::White();
    // With the fallback text, position 7 reads "Sıralaman: 7", while 0 or a negative one reads
    // "Sıralaman: -".
    t->text = util::Format(L("RANK_MY_RANK", "Sıralaman: {0}"), ownPosition < 1 ? std::string("-") : std::to_string(ownPosition));
  }
}

void RankingPanelUI::EnsureTopLeftVerticalLayout() {
  GameObject* list = content.Get();
  if (!list) return;
  auto* rt = RectTransform::Of(list);
  // Pivot and anchors at the top edge keep the first row in place while the list grows downwards.
  rt->pivot.y = 1;
  rt->anchorMin.y = rt->anchorMax.y = 1;
  auto* column = list->GetComponent<ui::VerticalLayoutGroup>();
  if (!column) column = list->AddComponent<ui::VerticalLayoutGroup>();
  column->childAlignment = ui::TextAnchor::UpperLeft;
  column->childControlWidth = true;
  // Rows keep the height from their layout node; just their width follows the list.
  column->childControlHeight = false;
  column->childForceExpandWidth = true;
  column->childForceExpandHeight = false;
  // Keeps the spacing between 0 and 30: the default 2.5 passes unchanged, -4 would become 0 and 45
  // would become 30.
  column->spacing = std::clamp(rowSpacing, 0.0f, MaxRowSpacing);
  // Raises a smaller top padding to 20 and leaves a larger one alone, so repeated calls do not add
  // up.
  if (column->padding.top <= 19) column->padding.top = 20;
  auto* fitter = list->GetComponent<ui::ContentSizeFitter>();
  if (!fitter) fitter = list->AddComponent<ui::ContentSizeFitter>();
  // The list's height follows its rows: 20 rows at the default spacing add 19 × 2.5 = 47.5 for the
  // gaps to the row heights and padding.
  fitter->verticalFit = ui::FitMode::PreferredSize;
  fitter->horizontalFit = ui::FitMode::Unconstrained;
}

}  // namespace tdw
