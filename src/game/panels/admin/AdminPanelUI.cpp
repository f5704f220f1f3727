// The admin window's frame: building it from data, its creation sequence, opening and closing,
// the page tabs, the players page with the search and the selection, the guards and the status
// line, and the typing flag of its fields.
#include "game/panels/admin/AdminPanelUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/panels/admin/AdminPanelLayout.h"
#include "game/panels/admin/AdminSelectedPlayer.h"
#include "game/panels/admin/StaffRowUI.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/market/MarketTree.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/shell/LocalizedText.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using util::Json;

namespace {

// The panel created last in a world.
struct AdminPanelInstance {
  // One record per world, kept by the world's service lookup, so panels in different worlds do not
  // replace each other.
  engine::Handle<AdminPanelUI> panel;
};

// Depth-first, the node itself before its children, so the first match in document order wins. The
// result points into the given tree and is valid only as long as that tree.
const Json* FindNode(const Json& node, std::string_view name) {
  if (util::GetOr(node, "name", "") == name) return &node;
  if (const Json* kids = util::FindMember(node, "children"); kids && kids->is_array())
    for (const Json& child : *kids)
      if (const Json* hit = FindNode(child, name)) return hit;
  return nullptr;
}

// What the data tree leaves to the window: its drop-down lists, and the localised-label
// component on every keyed label (as a scene carries it), which the restyling strips again.
void CompleteTree(const Json& node, const MarketTree::Named& named) {
  // Walks the same data the objects were built from and finds each object by name. A node without
  // an object is passed over, but its children are still visited.
  const std::string name = util::GetOr(node, "name", "");
  auto it = named.find(name);
  GameObject* go = it == named.end() ? nullptr : it->second;
  if (go) {
    if (const Json* t = util::FindMember(node, "text"); t && t->is_object() && !util::GetOr(*t, "key", "").empty()) {
      auto* lt = go->AddComponent<LocalizedText>();
      lt->key = util::GetOr(*t, "key", "");
      lt->turkishFallback = util::GetOr(*t, "fallback", "");
    }
    if (const Json* d = util::FindMember(node, "dropdown"); d && d->is_object()) {
      auto* list = go->AddComponent<ui::Dropdown>();
      list->targetGraphic = go->GetComponent<ui::Image>();
      if (GameObject* label = go->FindChild("Label")) list->captionText = label->GetComponent<ui::Text>();
      std::vector<std::string> options;
      // Entries that are not strings are skipped and take up no position: "a", 5, "b" gives two
      // options, with "b" at index 1. Code that reads the selected index counts these resulting
      // positions.
      if (const Json* o = util::FindMember(*d, "options"); o && o->is_array())
        for (const Json& s : *o)
          if (s.is_string()) options.push_back(s.get<std::string>());
      list->AddOptions(options);
      // Comes after the options are in, so the caption shows the current choice.
      list->RefreshShownValue();
    }
  }
  if (const Json* kids = util::FindMember(node, "children"); kids && kids->is_array())
    for (const Json& child : *kids) CompleteTree(child, named);
}

// Null both when the name is absent and when the object lacks the component, so a layout without
// some control leaves an empty handle instead of failing.
template <typename T> T* Part(const MarketTree::Named& n, const char* name) {
  auto it = n.find(name);
  return it == n.end() ? nullptr : it->second->GetComponent<T>();
}
GameObject* Object(const MarketTree::Named& n, const char* name) {
  auto it = n.find(name);
  return it == n.end() ? nullptr : it->second;
}
bool Visible(const engine::Handle<GameObject>& page) { return page.Get() && page->activeInHierarchy(); }

// Used on the template and on each row built from it. An existing component is reused, and a label
// the row does not have leaves its pointer null.
StaffRowUI* AttachStaffRow(GameObject* row) {
  if (!row) return nullptr;
  auto* r = row->GetComponent<StaffRowUI>();
  if (!r) r = row->AddComponent<StaffRowUI>();
  auto text = [&](const char* n) -> ui::Text* {
    GameObject* g = row->FindChild(n);
    return g ? g->GetComponent<ui::Text>() : nullptr;
  };
  r->playerNameText = text("NameText");
  r->accountIdText = text("IdText");
  r->roleText = text("RoleText");
  return r;
}

}  // namespace

// --- shared per world ---

AdminPanelUI* AdminPanelUI::Instance(engine::World& world) { return world.Service<AdminPanelInstance>().panel.Get(); }

AdminPanelUI::UploadCounters& AdminPanelUI::Uploads(engine::World& world) { return world.Service<UploadCounters>(); }

// Built on first use and kept for the life of the program, so callers may hold on to the
// reference.
const std::vector<AdminPanelUI::BuffOption>& AdminPanelUI::AdminBuffOptions() {
  static const std::vector<BuffOption> options = {
      {"crystal_blessing", "Kristal Nimeti"},   {"repairman_john", "Tamirci John"},
      {"fuse_boy", "Sigortalı Çocuk"},          {"gun_loader", "Top Doldurucu"},
      {"mojo_deck", "Mojo Güverte"},            {"gunner_support", "Topçu"},
      {"xp_boost", "XP Takviyesi"},             {"elite_boost", "Elit Takviyesi"},
      {"map_hull_0", "Yeşil Har. Can"},         {"map_dmg_0", "Yeşil Har. Hasar"},
      {"map_hull_1", "Kırmızı Har. Can"},       {"map_dmg_1", "Kırmızı Har. Hasar"},
      {"map_hull_2", "Mavi Har. Can"},          {"map_dmg_2", "Mavi Har. Hasar"},
      {"map_all", "Tüm Harita Ödülü"},          {"polished_muzzles", "Cilalı Tüfek Ağzı"},
      {"barricaded_deck", "Barikatlı Güverte"}, {"fog_wall", "Sis Duvarı"},
  };
  return options;
}

// The position in the table is the index: 3 gives "elite", while -1 or 8 falls back to "gold".
// Inserting a code in the middle shifts those after it, and the bound of 8 must follow the table's
// length.
std::string AdminPanelUI::CurrencyCode(int index) {
  static constexpr const char* codes[] = {"gold", "pearl", "xp", "elite", "coin", "bp", "npcdamage", "crystal"};
  return index >= 0 && index < 8 ? codes[index] : "gold";
}

std::string AdminPanelUI::Lz(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

// Looks among inactive objects as well. With no message display in the world the text is dropped.
void AdminPanelUI::Toast(engine::World& world, const std::string& msg) {
  if (auto* notices = world.FindObjectOfType<RewardMessageUI>(true)) notices->ShowSimple(msg);
}

// --- building ---

AdminPanelUI* AdminPanelUI::Build(engine::World& world, GameObject* parent) {
  // Nothing is created until both the layout's window node and a parent are known, so this failure
  // leaves no half-built window behind.
  auto doc = MarketTree::Load(world, LayoutFile);
  const Json* windowNode = doc ? util::FindMember(*doc, "window") : nullptr;
  if (!windowNode || !parent) {
    engine::Log::Error("[AdminPanelUI] {} okunamadı", LayoutFile);
    return nullptr;
  }
  MarketTree::Named n;
  GameObject* window = MarketTree::Build(world, *windowNode, parent, n);
  if (!window) return nullptr;
  // Must come before the lookups below: the drop-down components are added here, and Part would
  // find none for the role, economy and buff lists otherwise.
  CompleteTree(*windowNode, n);
  auto* p = window->AddComponent<AdminPanelUI>();
  // The panel keeps its own copy of the window node, because CloneNode and ShowStaffList build
  // further objects from it long after the loaded document is out of scope.
  p->tree = std::make_shared<const Json>(*windowNode);
  // From here on a name missing in the layout simply leaves its handle empty. The methods that use
  // these handles test them first.
  p->playersPage = Object(n, "PlayersPage");
  p->economyPage = Object(n, "EconomyPage");
  p->inventoryPage = Object(n, "InventoryPage");
  p->buffsPage = Object(n, "BuffsPage");
  p->punishmentsPage = Object(n, "PunishmentsPage");
  p->staffListPage = Object(n, "StaffListPage");
  p->closeButton = Part<ui::Button>(n, "CloseButton");
  p->playersButton = Part<ui::Button>(n, "PlayersButton");
  p->economyButton = Part<ui::Button>(n, "EconomyButton");
  p->inventoryButton = Part<ui::Button>(n, "InventoryButton");
  p->buffsButton = Part<ui::Button>(n, "BuffsButton");
  p->punishmentsButton = Part<ui::Button>(n, "PunishmentsButton");
  p->viewStaffButton = Part<ui::Button>(n, "ViewStaffButton");
  p->searchButton = Part<ui::Button>(n, "SearchButton");
  p->searchInput = Part<ui::InputField>(n, "SearchInput");
  p->playerNameText = Part<ui::Text>(n, "PlayerNameText");
  p->accountIdText = Part<ui::Text>(n, "AccountIdText");
  p->guildText = Part<ui::Text>(n, "GuildText");
  p->levelText = Part<ui::Text>(n, "LevelText");
  p->eliteText = Part<ui::Text>(n, "EliteText");
  p->mapText = Part<ui::Text>(n, "MapText");
  p->statusText = Part<ui::Text>(n, "StatusText");
  p->teleportToPlayerButton = Part<ui::Button>(n, "TeleportToPlayerButton");
  p->bringPlayerButton = Part<ui::Button>(n, "BringPlayerButton");
  p->invisibleOnButton = Part<ui::Button>(n, "InvisibleOnButton");
  p->invisibleOffButton = Part<ui::Button>(n, "InvisibleOffButton");
  p->respawnButton = Part<ui::Button>(n, "RespawnButton");
  p->maxLevelButton = Part<ui::Button>(n, "MaxLevelButton");
  p->completeAllQuestsButton = Part<ui::Button>(n, "CompleteAllQuestsButton");
  p->completeAllTrophiesButton = Part<ui::Button>(n, "CompleteAllTrophiesButton");
  p->staffRoleDropdown = Part<ui::Dropdown>(n, "StaffRoleDropdown");
  p->applyStaffRoleButton = Part<ui::Button>(n, "ApplyStaffRoleButton");
  p->economyAmountInput = Part<ui::InputField>(n, "EconomyAmountInput");
  p->economyTypeDropdown = Part<ui::Dropdown>(n, "EconomyTypeDropdown");
  p->giveEconomyButton = Part<ui::Button>(n, "GiveEconomyButton");
  p->takeEconomyButton = Part<ui::Button>(n, "TakeEconomyButton");
  p->itemIdInput = Part<ui::InputField>(n, "ItemIdInput");
  p->itemAmountInput = Part<ui::InputField>(n, "ItemAmountInput");
  p->giveItemButton = Part<ui::Button>(n, "GiveItemButton");
  p->takeItemButton = Part<ui::Button>(n, "TakeItemButton");
  p->buffDropdown = Part<ui::Dropdown>(n, "BuffDropdown");
  p->buffDaysInput = Part<ui::InputField>(n, "BuffDaysInput");
  p->applyBuffButton = Part<ui::Button>(n, "ApplyBuffButton");
  p->clearBuffsButton = Part<ui::Button>(n, "ClearBuffsButton");
  p->punishmentReasonInput = Part<ui::InputField>(n, "PunishmentReasonInput");
  p->muteMinutesInput = Part<ui::InputField>(n, "MuteMinutesInput");
  p->banMinutesInput = Part<ui::InputField>(n, "BanMinutesInput");
  p->kickButton = Part<ui::Button>(n, "KickButton");
  p->muteButton = Part<ui::Button>(n, "MuteButton");
  p->unmuteButton = Part<ui::Button>(n, "UnmuteButton");
  p->banButton = Part<ui::Button>(n, "BanButton");
  p->unbanButton = Part<ui::Button>(n, "UnbanButton");
  p->onlinePlayerCountText = Part<ui::Text>(n, "OnlinePlayerCountText");
  if (GameObject* view = Object(n, "Scroll View")) p->staffListContent = view->FindChild("Content");
  // The template object supplies the name by which ShowStaffList finds the row's data node; the
  // rows themselves are built from that data.
  p->staffRowPrefab = Object(n, "StaffRowTemplate");
  AttachStaffRow(p->staffRowPrefab.Get());
  // Comes last, because it wires and arranges the controls stored in the handles above.
  p->Create();
  return p;
}

// Turns a method without arguments into a callback that looks the panel up at each call, so a
// click or submit arriving after its destruction is ignored. Methods that take an argument need a
// lambda of their own.
std::function<void()> AdminPanelUI::Bind(void (AdminPanelUI::*fn)()) {
  engine::Handle<AdminPanelUI> self(this);
  return [self, fn] {
    if (auto* p = self.Get()) (p->*fn)();
  };
}

// Runs once, guarded by the created flag. The order matters: the data's buttons are wired, then
// rows and new tabs are added, then everything is laid out, and only then is the typing flag bound
// to the fields, so that added ones are included.
void AdminPanelUI::Create() {
  if (created) return;
  created = true;
  // The latest panel takes the place of any earlier one; OnDestroy allows for that.
  world().Service<AdminPanelInstance>().panel = this;
  AdminSelectedPlayer::Ensure(world());
  if (!root.Get()) root = Owner();
  Subscribe();
  AutoBindButtons();
  AddRows();
  BuildNewTabs();
  ApplyLayout();
  BindInputBlockerToAllFields();
  ClearPlayerInfo("ID yazarak oyuncu ara.");
  // Show raises the opening flag around activating the window. Should creation run inside that
  // activation, hiding the window here would undo the opening.
  if (!opening)
    if (auto* r = root.Get()) r->SetActive(false);
}

// These calls add controls the layout data does not hold. The rename row and the extra controls
// first look for their own objects, so running them again adds nothing twice.
void AdminPanelUI::AddRows() {
  EnsureBonusLimitRow();
  EnsureEventAndImageRows();
  EnsureNpcDamageOption();
  EnsureCrystalButton();
  EnsureRenameRow();
  EnsureExtraControls();
}

// Connects the panel to the answers from the server: the commands sent elsewhere in this class
// return nothing, and their results arrive through these events. The lambdas hold a bare this,
// which is valid only because OnDestroy clears the subscriptions.
void AdminPanelUI::Subscribe() {
  engine::World& w = world();
  subscriptions_.push_back(ViewEvent<AdminSearchResultShown>::Subscribe(w, [this](const AdminSearchResultShown& e) {
    ReceiveServerSearchResult(e.found, e.accountId, e.playerName, e.guildTag, e.level, e.eliteLevel, e.mapText);
  }));
  subscriptions_.push_back(ViewEvent<AdminStaffListShown>::Subscribe(
      w, [this](const AdminStaffListShown& e) { ShowStaffList(e.accountIds, e.names, e.roles); }));
  subscriptions_.push_back(
      ViewEvent<AdminOnlineCountShown>::Subscribe(w, [this](const AdminOnlineCountShown& e) { SetOnlineCount(e.count); }));
  subscriptions_.push_back(
      ViewEvent<BlackMarketOpenShown>::Subscribe(w, [this](const BlackMarketOpenShown&) { RefreshBlackMarketStatus(); }));
  // Either market's event may arrive while its page is hidden; the rebuild then only marks the
  // list as out of date.
  subscriptions_.push_back(
      ViewEvent<BlackMarketItemsShown>::Subscribe(w, [this](const BlackMarketItemsShown&) { RefreshBlackMarketItems(); }));
  subscriptions_.push_back(
      ViewEvent<VipMarketItemsShown>::Subscribe(w, [this](const VipMarketItemsShown&) { RefreshVipMarketItems(); }));
}

void AdminPanelUI::OnDestroy() {
  // Ends the event callbacks first, since they point straight at this object.
  subscriptions_.clear();
  auto& inst = world().Service<AdminPanelInstance>();
  // A newer panel may already be registered, and destroying the old one must not remove it.
  if (inst.panel.Get() == this) inst.panel = nullptr;
}

void AdminPanelUI::AutoBindButtons() {
  // Buttons the layout does not have are skipped.
  auto wire = [this](ui::Button* b, void (AdminPanelUI::*fn)()) {
    if (b) b->onClick.AddListener(Bind(fn));
  };
  wire(closeButton.Get(), &AdminPanelUI::Hide);
  wire(playersButton.Get(), &AdminPanelUI::OpenPlayers);
  wire(economyButton.Get(), &AdminPanelUI::OpenEconomy);
  wire(inventoryButton.Get(), &AdminPanelUI::OpenInventory);
  wire(buffsButton.Get(), &AdminPanelUI::OpenBuffs);
  wire(punishmentsButton.Get(), &AdminPanelUI::OpenPunishments);
  wire(searchButton.Get(), &AdminPanelUI::SearchPlayerById);
  if (auto* f = searchInput.Get()) {
    auto search = Bind(&AdminPanelUI::SearchPlayerById);
    // Submitting the field does the same as the search button.
    f->onSubmit.AddListener([search](const std::string&) { search(); });
  }
  wire(teleportToPlayerButton.Get(), &AdminPanelUI::TeleportToSelected);
  wire(bringPlayerButton.Get(), &AdminPanelUI::BringSelected);
  wire(respawnButton.Get(), &AdminPanelUI::RespawnSelected);
  wire(maxLevelButton.Get(), &AdminPanelUI::MaxLevelSelected);
  wire(completeAllQuestsButton.Get(), &AdminPanelUI::CompleteAllQuestsSelected);
  wire(completeAllTrophiesButton.Get(), &AdminPanelUI::CompleteAllTrophiesSelected);
  // These two pass a bool, which Bind cannot carry, so they check the handle themselves.
  engine::Handle<AdminPanelUI> self(this);
  if (auto* b = invisibleOnButton.Get()) b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->SetSelectedInvisible(true);
    });
  if (auto* b = invisibleOffButton.Get()) b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->SetSelectedInvisible(false);
    });
  wire(applyStaffRoleButton.Get(), &AdminPanelUI::ApplyStaffRole);
  wire(giveEconomyButton.Get(), &AdminPanelUI::GiveEconomy);
  wire(takeEconomyButton.Get(), &AdminPanelUI::TakeEconomy);
  wire(giveItemButton.Get(), &AdminPanelUI::GiveItem);
  wire(takeItemButton.Get(), &AdminPanelUI::TakeItem);
  wire(applyBuffButton.Get(), &AdminPanelUI::ApplyBuff);
  EnsureBuffOptions();
  wire(clearBuffsButton.Get(), &AdminPanelUI::ClearBuffs);
  wire(kickButton.Get(), &AdminPanelUI::Kick);
  wire(muteButton.Get(), &AdminPanelUI::Mute);
  wire(unmuteButton.Get(), &AdminPanelUI::Unmute);
  wire(banButton.Get(), &AdminPanelUI::Ban);
  wire(unbanButton.Get(), &AdminPanelUI::Unban);
  // The staff button doubles as a tab: OpenStaffList highlights it like the others.
  wire(viewStaffButton.Get(), &AdminPanelUI::OpenStaffList);
}

// --- copies of the data's controls ---

void AdminPanelUI::StripLocalized(GameObject* object) {
  if (!object) return;
  for (auto* lt : object->GetComponentsInChildren<LocalizedText>(true)) {
    // Switched off first, so the component is already inactive should its destruction take effect
    // only later.
    lt->SetEnabled(false);
    object->world().Destroy(lt);
  }
}

// Builds a new control from the layout data, not from the live object, so typed text, listeners
// and restyling of the source are not carried over. Returns null without a tree, a parent or a
// node of that name, and callers must check.
GameObject* AdminPanelUI::CloneNode(std::string_view sourceName, const std::string& newName, GameObject* parent) {
  const Json* node = tree && parent ? FindNode(*tree, sourceName) : nullptr;
  if (!node) return nullptr;
  // The stored tree is shared and const, so name and active state are changed on a copy. Active is
  // forced on, because the source node may describe a hidden control.
  Json copy = *node;
  copy["name"] = newName;
  copy["active"] = true;
  MarketTree::Named named;
  GameObject* go = MarketTree::Build(world(), copy, parent, named);
  if (!go) return nullptr;
  CompleteTree(copy, named);
  // Otherwise the copy would keep the source's text key and show its caption. Callers set their
  // own text afterwards.
  StripLocalized(go);
  return go;
}

ui::Text* AdminPanelUI::CloneLabel(std::string_view sourceName, const std::string& newName, GameObject* parent, float width) {
  GameObject* go = CloneNode(sourceName, newName, parent);
  if (!go) return nullptr;
  if (auto* rt = ui::RectTransform::Of(go)) rt->sizeDelta = {width, 30};
  ui::Text* t = AdminLayout::FirstText(go, true);
  if (t) t->alignment = ui::TextAnchor::MiddleLeft;
  return t;
}

// With a null handler the button comes back placed and captioned but does nothing; the caller then
// adds its own listener, as the two god-mode buttons do.
ui::Button* AdminPanelUI::CloneButton(std::string_view sourceName, const std::string& newName, GameObject* parent,
                                      float cx, float y, void (AdminPanelUI::*handler)(), const char* captionKey,
                                      const char* captionFallback) {
  GameObject* go = CloneNode(sourceName, newName, parent);
  auto* b = go ? go->GetComponent<ui::Button>() : nullptr;
  if (!b) return nullptr;
  AdminLayout::Place(go, cx, y, AdminLayout::FieldW, AdminLayout::FieldH);
  b->onClick.RemoveAllListeners();
  if (handler) b->onClick.AddListener(Bind(handler));
  AdminLayout::KeepButtonText(b, captionKey, captionFallback);
  return b;
}

// Returns an empty field for free text, whatever the source field accepted. Callers that want
// digits only must set the content type after this call, since it is reset to Standard here.
ui::InputField* AdminPanelUI::CloneTextInput(std::string_view sourceName, const std::string& newName, GameObject* parent,
                                             int limit) {
  GameObject* go = CloneNode(sourceName, newName, parent);
  auto* f = go ? go->GetComponent<ui::InputField>() : nullptr;
  if (!f) return nullptr;
  f->contentType = ui::ContentType::Standard;
  f->characterLimit = limit;
  // Emptied without raising a change event.
  f->SetTextWithoutNotify("");
  BindTyping(f);
  AdminLayout::StyleInput(*this, f);
  return f;
}

// Fields cloned during Create pass through here twice, once in CloneTextInput and once in
// BindInputBlockerToAllFields.
void AdminPanelUI::BindTyping(ui::InputField* field) {
  SocialUi::HoldTypingWhileSelected(field);
}

void AdminPanelUI::BindInputBlockerToAllFields() {
  // Includes inactive objects, because at this point the fields on hidden pages need the binding
  // as much as the visible ones.
  for (auto* f : Owner()->GetComponentsInChildren<ui::InputField>(true)) BindTyping(f);
}

void AdminPanelUI::EnsureRenameRow() {
  GameObject* page = playersPage.Get();
  // The search field and button are required because copies are made from them. "RenameInput" is
  // the mark that the row already exists.
  if (!page || !searchInput.Get() || !searchButton.Get() || page->FindChild("RenameInput")) return;
  if (page->FindChild("PlayerNameLabel")) {
    if (ui::Text* t = CloneLabel("PlayerNameLabel", "RenameLabel", page, AdminLayout::FieldW)) {
      LocalizedText::Keep(t, "ADMIN_RENAME_LABEL", "Yeni isim");
      t->alignment = ui::TextAnchor::MiddleCenter;
    }
  }
  // The limit of 32 is only a cap on typing; RenameSelected checks the name itself.
  if (ui::InputField* f = CloneTextInput("SearchInput", "RenameInput", page, 32)) {
    renameInput = f;
    if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get())) LocalizedText::Keep(ph, "ADMIN_RENAME_PLACEHOLDER",
                                                                                      "3-16 karakter");
    auto rename = Bind(&AdminPanelUI::RenameSelected);
    f->onSubmit.AddListener([rename](const std::string&) { rename(); });
  }
  // The teleport button is the preferred pattern, with the search button standing in when the
  // layout has none.
  const char* source = teleportToPlayerButton.Get() ? "TeleportToPlayerButton" : "SearchButton";
  CloneButton(source, "RenameButton", page, AdminLayout::ColB, 20, &AdminPanelUI::RenameSelected,
              "ADMIN_RENAME_BUTTON", "İsmi Değiştir");
}

// Controls for the staff commands no scene page sends, on free rows of the fitting pages.
void AdminPanelUI::EnsureExtraControls() {
  using namespace AdminLayout;
  // "HealButton" stands for the whole group on this page: if it exists, none of the controls below
  // are added again. The other two pages have their own marks in the same way.
  if (GameObject* page = playersPage.Get(); page && !page->FindChild("HealButton")) {
    const char* source = teleportToPlayerButton.Get() ? "TeleportToPlayerButton" : "SearchButton";
    healButton = CloneButton(source, "HealButton", page, ColB, -100, &AdminPanelUI::HealSelected, "ADMIN_BTN_HEAL",
                             "Tamir Et");
    CloneLabel("PlayerNameLabel", "OwnShipLabel", page, LabelW);
    engine::Handle<AdminPanelUI> self(this);
    // No handler is passed because SetOwnGod takes a bool; the listener added next supplies it.
    godOnButton = CloneButton(source, "GodOnButton", page, ColA, -180, nullptr, "ADMIN_BTN_GOD_ON", "Ölümsüz");
    if (auto* b = godOnButton.Get()) b->onClick.AddListener([self] {
        if (auto* p = self.Get()) p->SetOwnGod(true);
      });
    godOffButton = CloneButton(source, "GodOffButton", page, ColA, -180, nullptr, "ADMIN_BTN_GOD_OFF", "Ölümlü");
    if (auto* b = godOffButton.Get()) b->onClick.AddListener([self] {
        if (auto* p = self.Get()) p->SetOwnGod(false);
      });
    // Stays a free-text field so that a decimal comma or point can be typed; SetOwnSpeed does the
    // parsing.
    if (ui::InputField* f = CloneTextInput("SearchInput", "SpeedInput", page, 5)) {
      speedInput = f;
      if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get())) LocalizedText::Keep(ph, "ADMIN_SPEED_PLACEHOLDER",
                                                                                        "hız x (1 = normal)");
    }
    speedButton = CloneButton(source, "SpeedButton", page, ColB, -220, &AdminPanelUI::SetOwnSpeed, "ADMIN_BTN_SPEED",
                              "Hızı Uygula");
  }
  if (GameObject* page = punishmentsPage.Get(); page && !page->FindChild("DeleteMessagesButton")) {
    CloneLabel("ReasonLabel", "DeleteMessagesLabel", page, LabelW);
    // Two characters cap the count at 99.
    if (ui::InputField* f = CloneTextInput("MuteMinutesInput", "DeleteCountInput", page, 2)) {
      deleteCountInput = f;
      // Set after the clone, which always leaves the type at Standard.
      f->contentType = ui::ContentType::IntegerNumber;
      if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get())) LocalizedText::Keep(ph, "ADMIN_DELETE_COUNT_PH",
                                                                                        "adet (boş = 10)");
    }
    deleteMessagesButton = CloneButton("KickButton", "DeleteMessagesButton", page, ColB, Row(6),
                                       &AdminPanelUI::DeleteRecentMessages, "ADMIN_BTN_DELETE_MESSAGES", "Mesajlarını Sil");
  }
  if (GameObject* page = staffListPage.Get(); page && !page->FindChild("RestartButton")) {
    CloneLabel("MuteMinutesLabel", "RestartLabel", page, LabelW);
    // Five characters allow up to 99999 seconds, a little under 28 hours.
    if (ui::InputField* f = CloneTextInput("MuteMinutesInput", "RestartSecondsInput", page, 5)) {
      restartSecondsInput = f;
      f->contentType = ui::ContentType::IntegerNumber;
      if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get())) LocalizedText::Keep(ph, "ADMIN_RESTART_PH",
                                                                                        "saniye (boş = 60)");
    }
    restartButton = CloneButton("KickButton", "RestartButton", page, ColB, -264, &AdminPanelUI::RestartServer,
                                "ADMIN_BTN_RESTART", "Yeniden Başlat");
    cancelRestartButton = CloneButton("KickButton", "CancelRestartButton", page, ColC, -264,
                                      &AdminPanelUI::CancelRestart, "ADMIN_BTN_CANCEL_RESTART", "Başlatmayı İptal Et");
  }
}

// --- opening and closing ---

AdminSystem* AdminPanelUI::GetLocalAdminSystem() const {
  // The network client's own player is the quick route. If it has no AdminSystem, all of them are
  // scanned, inactive ones included, for the one marked as local. Null means there is none yet,
  // and callers must expect that.
  if (auto* id = net::NetworkClient::For(world()).localPlayer())
    if (auto* a = id->Owner()->GetComponent<AdminSystem>()) return a;
  for (auto* a : world().FindObjectsOfType<AdminSystem>(true))
    if (a->isLocalPlayer()) return a;
  return nullptr;
}

// Opening needs the admin role. Moderator rights are enough for some actions inside, but not for
// this check.
bool AdminPanelUI::CanLocalAdminOpen() const {
  const AdminSystem* a = GetLocalAdminSystem();
  return a && a->IsAdmin();
}

bool AdminPanelUI::IsShown() const { return root.Get() && root->activeInHierarchy(); }

void AdminPanelUI::Show() {
  if (!CanLocalAdminOpen() || !root.Get()) return;
  // Tells Create not to hide the window if it runs during the activation on the next line. It is
  // lowered right after, so it covers nothing else.
  opening = true;
  root->SetActive(true);
  opening = false;
  // The window always starts on the players page, whichever tab was open when it was closed.
  OpenPlayers();
  if (auto* f = searchInput.Get()) {
    ui::EventSystem::Of(world()).SetSelectedGameObject(f->Owner());
    f->ActivateInputField();
  }
  // Asked again at each opening; the number arrives later through SetOnlineCount.
  if (auto* a = GetLocalAdminSystem()) a->CmdRequestOnlineCount();
}

void AdminPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
}

void AdminPanelUI::Toggle() {
  if (!root.Get()) return;
  // Looks at the window's own flag, not at IsShown: under a hidden parent a window that is
  // switched on gets switched off here.
  if (root->activeSelf()) Hide();
  else Show();
}

void AdminPanelUI::SetVisible(engine::World& world, bool visible) {
  auto* p = Instance(world);
  if (!p) return;
  if (visible) p->Show();
  else p->Hide();
}

// Every page must be listed here. One left out would stay visible beneath the next page opened.
void AdminPanelUI::CloseAll() {
  for (auto* page : {playersPage.Get(), economyPage.Get(), inventoryPage.Get(), buffsPage.Get(), punishmentsPage.Get(),
                     staffListPage.Get(), eventsPage.Get(), blackMarketPage.Get(), vipMarketPage.Get(), announcePage.Get()})
    if (page) page->SetActive(false);
}

// A null button clears the highlight from all tabs.
void AdminPanelUI::HighlightTab(ui::Button* active) {
  for (auto& tab : menuTabs)
    if (auto* b = tab.Get()) RankingPanelSkin::StyleCategory(b, active && b == active);
}

// The one way to change pages: closing all of them first keeps at most one visible. A null page
// leaves none open.
void AdminPanelUI::Open(GameObject* page, ui::Button* tab) {
  CloseAll();
  if (page) page->SetActive(true);
  HighlightTab(tab);
}

void AdminPanelUI::OpenPlayers() {
  Open(playersPage.Get(), playersButton.Get());
  RefreshSelectedPlayerInfo();
}
void AdminPanelUI::OpenEconomy() {
  Open(economyPage.Get(), economyButton.Get());
  RefreshSelectedPlayerInfo();
}
void AdminPanelUI::OpenInventory() {
  Open(inventoryPage.Get(), inventoryButton.Get());
  RefreshSelectedPlayerInfo();
}
void AdminPanelUI::OpenBuffs() {
  Open(buffsPage.Get(), buffsButton.Get());
  RefreshSelectedPlayerInfo();
}
void AdminPanelUI::OpenPunishments() {
  Open(punishmentsPage.Get(), punishmentsButton.Get());
  RefreshSelectedPlayerInfo();
}
void AdminPanelUI::OpenStaffList() {
  Open(staffListPage.Get(), viewStaffButton.Get());
  // The page opens in any case, but the list is requested only with moderator rights. The rows
  // appear when the answer reaches ShowStaffList.
  if (auto* a = GetLocalAdminSystem(); a && a->IsModerator()) a->CmdAdminListStaff();
}

// --- search and selection ---

void AdminPanelUI::SearchPlayerById() {
  auto* field = searchInput.Get();
  if (!field) return;
  auto& selection = AdminSelectedPlayer::Ensure(world());
  // Surrounding spaces are allowed, so " 12 " finds 12, while "abc", "0" and "-5" are refused.
  const auto id = util::ParseInt(util::Trim(field->text()));
  if (!id || *id <= 0) {
    selection.Clear();
    ClearPlayerInfo("Geçerli bir Account ID yaz.");
    return;
  }
  AdminSystem* admin = GetLocalAdminSystem();
  if (!admin || !admin->IsModerator()) {
    selection.Clear();
    ClearPlayerInfo("Moderator/Admin yetkisi gerekli.");
    return;
  }
  ClearPlayerInfo("Sunucuda oyuncu aranıyor...");
  admin->CmdAdminSearchPlayer(*id);
}

void AdminPanelUI::ReceiveServerSearchResult(bool found, int32_t accountId, const std::string& playerName,
                                             const std::string& guildTag, int32_t level, int32_t eliteLevel,
                                             const std::string& mapText) {
  auto& selection = AdminSelectedPlayer::Ensure(world());
  if (found) {
    // The selection is stored first, because both calls below read it back instead of using the
    // arguments.
    selection.SetPlayerData(accountId, playerName, guildTag, level, eliteLevel, mapText);
    UpdateSelectedPlayerLabels();
    FillPlayerInfo("Oyuncu seçildi.");
  } else {
    selection.Clear();
    UpdateSelectedPlayerLabels();
    ClearPlayerInfo("Oyuncu online değil veya bulunamadı.");
  }
}

// Resets only what is displayed. Dropping the selection itself is left to the caller.
void AdminPanelUI::ClearPlayerInfo(const std::string& status) {
  for (auto* t : {playerNameText.Get(), accountIdText.Get(), guildText.Get(), levelText.Get(), eliteText.Get(), mapText.Get()})
    if (t) t->text = "-";
  if (auto* t = statusText.Get()) t->text = status;
}

// Shows the stored selection. Blank texts and numbers below 1 become "-", so an elite level of 0
// appears as a dash.
void AdminPanelUI::FillPlayerInfo(const std::string& status) {
  const auto& s = AdminSelectedPlayer::Ensure(world());
  auto text = [](const std::string& v) { return util::Trim(v).empty() ? std::string("-") : v; };
  auto number = [](int32_t v) { return v < 1 ? std::string("-") : std::to_string(v); };
  if (auto* t = playerNameText.Get()) t->text = text(s.SelectedPlayerName);
  if (auto* t = accountIdText.Get()) t->text = number(s.SelectedAccountId);
  if (auto* t = guildText.Get()) t->text = text(s.SelectedGuildTag);
  if (auto* t = levelText.Get()) t->text = number(s.SelectedLevel);
  if (auto* t = eliteText.Get()) t->text = number(s.SelectedEliteLevel);
  if (auto* t = mapText.Get()) t->text = text(s.SelectedMapText);
  if (auto* t = statusText.Get()) t->text = status;
  // The role list starts at the selected player's own role.
  if (ui::Dropdown* roles = staffRoleDropdown.Get(); roles && s.HasPlayer())
    roles->SetValueWithoutNotify(KnownRoleOf(s.SelectedAccountId));
}

// A player present in this world answers with the live role. Otherwise the last staff list
// received is searched, so an absent staff member is known only after that list has been opened.
// Anyone found in neither counts as 0.
int32_t AdminPanelUI::KnownRoleOf(int32_t accountId) {
  if (accountId < 1) return 0;
  for (auto* profile : world().FindObjectsOfType<PlayerShipProfileOnline>())
    if (profile->accountId.Value() == accountId)
      if (auto* admin = profile->Owner()->GetComponent<AdminSystem>()) return static_cast<int32_t>(admin->role.Value());
  for (const auto& [id, role] : staffRoles)
    if (id == accountId) return role;
  return 0;
}

// The labels are updated even with nobody selected, since they then carry the hint to pick a
// player. The info fields are left alone in that case, so the message of the last search survives
// a change of tab.
void AdminPanelUI::RefreshSelectedPlayerInfo() {
  UpdateSelectedPlayerLabels();
  if (AdminSelectedPlayer::Ensure(world()).HasPlayer()) FillPlayerInfo("Oyuncu seçili.");
}

void AdminPanelUI::UpdateSelectedPlayerLabels() {
  const auto& s = AdminSelectedPlayer::Ensure(world());
  const std::string line =
      s.HasPlayer() ? util::Format(Lz("ADMIN_SELECTED_PLAYER", "Seçili oyuncu: <color=#FFD66E>{0}</color> (ID {1})"),
                                   s.SelectedPlayerName, s.SelectedAccountId)
                    : "<color=#FF7864>" + Lz("ADMIN_NO_PLAYER", "Önce Oyuncular sekmesinden oyuncu seç") + "</color>";
  // The same line goes to each label registered for it, so the pages agree on who is selected.
  for (auto& l : selectedPlayerLabels)
    if (auto* t = l.Get()) t->text = line;
}

// --- guards and status ---

void AdminPanelUI::SetStatus(const std::string& text) {
  // The status line belongs to the players page. On other pages the text is also shown as a toast,
  // but not while the window is closed.
  if (auto* t = statusText.Get()) t->text = text;
  if (IsShown() && !Visible(playersPage)) Toast(world(), text);
}

// Guard for actions on the selected player: selection, local AdminSystem and role are checked in
// that order, and the first failure sets the status. The out pointer is cleared at the start and
// set only on success, so it must not be used after false.
bool AdminPanelUI::RequireSelectedAndAdmin(AdminSystem*& admin, bool requireAdmin) {
  admin = nullptr;
  if (!AdminSelectedPlayer::Ensure(world()).HasPlayer()) {
    SetStatus("Önce oyuncu seç.");
    return false;
  }
  AdminSystem* a = GetLocalAdminSystem();
  if (!a) {
    SetStatus("AdminSystem bulunamadı.");
    return false;
  }
  if (requireAdmin && !a->IsAdmin()) {
    SetStatus("Admin yetkisi gerekli.");
    return false;
  }
  // With requireAdmin false, moderator rights are enough.
  if (!requireAdmin && !a->IsModerator()) {
    SetStatus("Moderator yetkisi gerekli.");
    return false;
  }
  admin = a;
  return true;
}

// For actions that need no selected player. A null result has already been reported, so callers
// just return.
AdminSystem* AdminPanelUI::RequireAdmin() {
  AdminSystem* a = GetLocalAdminSystem();
  if (a && a->IsAdmin()) return a;
  SetStatus(Lz("ADMIN_NEED_ADMIN", "Admin yetkisi gerekli."));
  return nullptr;
}

// Text that is no number silently becomes the fallback here; ReadInt32 refuses it instead.
int64_t AdminPanelUI::ReadLong(const ui::InputField* field, int64_t fallback) {
  if (!field) return fallback;
  const auto v = util::ParseLong(util::Trim(field->text()));
  return v ? *v : fallback;
}

// Three outcomes: empty text gives the fallback, a number in range gives itself, and anything else
// gives nullopt. With fallback 60, "" yields 60, "5" yields 5, and both "abc" and "3000000000" are
// refused.
std::optional<int32_t> AdminPanelUI::ParseInt32Field(std::string_view text, int32_t fallback) {
  // A typed text that is no number is refused rather than read as the default: a ban of 0
  // minutes has no end.
  const std::string trimmed = util::Trim(text);
  if (trimmed.empty()) return fallback;
  const std::optional<int64_t> v = util::ParseLong(trimmed);
  // The range is checked on the 64-bit value, so an oversized number is refused and not wrapped by
  // the cast.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<int32_t> AdminPanelUI::ReadInt32(const ui::InputField* field, int32_t fallback) {
  // A missing field counts as an empty one and gives the fallback.
  const auto v = ParseInt32Field(field ? field->text() : std::string(), fallback);
  // The refusal is reported here, so a caller that gets nullopt only has to stop.
  if (!v) SetStatus("Geçerli miktar yaz.");
  return v;
}

std::string AdminPanelUI::ReadReason() const {
  return punishmentReasonInput.Get() ? util::Trim(punishmentReasonInput->text()) : std::string();
}

// --- the players page ---

namespace {
// Meaningful only after RequireSelectedAndAdmin has succeeded, which ensures that a player is
// selected.
int32_t Target(engine::World& w) { return AdminSelectedPlayer::Ensure(w).SelectedAccountId; }
}  // namespace

void AdminPanelUI::TeleportToSelected() {
  // The pattern of this whole group: the guard fills the pointer declared in the condition, or
  // reports why not, and the command goes out only when it passes.
  if (AdminSystem* a; RequireSelectedAndAdmin(a, true)) a->CmdAdminTeleportToPlayer(Target(world()));
}
void AdminPanelUI::BringSelected() {
  if (AdminSystem* a; RequireSelectedAndAdmin(a, true)) a->CmdAdminBringPlayer(Target(world()));
}
void AdminPanelUI::SetSelectedInvisible(bool on) {
  if (AdminSystem* a; RequireSelectedAndAdmin(a, true)) a->CmdAdminSetInvisible(Target(world()), on);
}
void AdminPanelUI::RespawnSelected() {
  if (AdminSystem* a; RequireSelectedAndAdmin(a, true)) a->CmdAdminRespawn(Target(world()));
}
void AdminPanelUI::MaxLevelSelected() {
  if (AdminSystem* a; RequireSelectedAndAdmin(a, true)) a->CmdAdminMaxLevel(Target(world()));
}
void AdminPanelUI::CompleteAllQuestsSelected() {
  if (AdminSystem* a; RequireSelectedAndAdmin(a, true)) a->CmdAdminCompleteAllQuests(Target(world()));
}
void AdminPanelUI::CompleteAllTrophiesSelected() {
  if (AdminSystem* a; RequireSelectedAndAdmin(a, true)) a->CmdAdminCompleteAllTrophies(Target(world()));
}
void AdminPanelUI::HealSelected() {
  if (AdminSystem* a; RequireSelectedAndAdmin(a, true)) a->CmdAdminHealFull(Target(world()));
}
void AdminPanelUI::ApplyStaffRole() {
  AdminSystem* a;
  if (!RequireSelectedAndAdmin(a, true)) return;
  // The list position is sent as the role number, so the order of the options must follow the
  // numbers of the roles. Without the list the role sent is 0.
  const int role = staffRoleDropdown.Get() ? staffRoleDropdown->value() : 0;
  a->CmdAdminSetStaffRole(Target(world()), role);
}

void AdminPanelUI::RenameSelected() {
  AdminSystem* a;
  if (!RequireSelectedAndAdmin(a, true)) return;
  // A missing field gives an empty name, which goes through the same validity check as a typed
  // one.
  const std::string name = renameInput.Get() ? util::Trim(renameInput->text()) : std::string();
  if (!PlayerShipProfileOnline::NormalizePlayerName(name)) {
    SetStatus(Lz("ADMIN_RENAME_INVALID",
                 "Geçersiz isim: 3-16 karakter; < > | : ; , \" \\ ` ve [ADMIN]/[MOD] kullanılamaz."));
    return;
  }
  const int32_t target = Target(world());
  // The search after the rename brings the player's data back through ReceiveServerSearchResult,
  // which updates the stored selection and the labels. The order matters, as a search sent first
  // could return the old name.
  a->CmdAdminRenamePlayer(target, name);
  a->CmdAdminSearchPlayer(target);
  if (auto* f = renameInput.Get()) f->SetText("");
}

// The admin's own ship: no selection needed.
void AdminPanelUI::SetOwnGod(bool on) {
  if (AdminSystem* a = RequireAdmin()) a->CmdAdminSetSelfGod(on);
}

void AdminPanelUI::SetOwnSpeed() {
  AdminSystem* a = RequireAdmin();
  if (!a) return;
  std::string text = speedInput.Get() ? util::Trim(speedInput->text()) : std::string();
  // A decimal comma is accepted as well, so "1,5" is read as 1.5.
  std::replace(text.begin(), text.end(), ',', '.');
  // An empty field means normal speed, 1, which makes clearing it and pressing the button the
  // quick way back.
  const auto v = text.empty() ? std::optional<float>(1.f) : util::ParseFloat(text);
  if (!v || !(*v > 0) || *v > 10) {
    SetStatus(Lz("ADMIN_SPEED_BAD", "Hız 0.25 ile 10 arasında olmalı."));
    return;
  }
  a->CmdAdminSetSelfSpeed(*v);
}

// --- per frame ---

void AdminPanelUI::LateUpdate() {
  UpdateNewTabs();
  // The limit line is followed only while the economy page is visible; on reopening, the next
  // frame catches up with any change.
  if (Visible(economyPage) && bonusLimitCurrent.Get()) UpdateBonusLimitLine();
}

// Polls the value each frame but writes the text only when it differs from shownBonusLimit, the
// last value drawn. A limit of 5 is written once and then left alone until it changes.
void AdminPanelUI::UpdateBonusLimitLine() {
  ui::Text* line = bonusLimitCurrent.Get();
  PlayerBonusMapOnline* maps = nullptr;
  if (auto* id = net::NetworkClient::For(world()).localPlayer()) maps = id->Owner()->GetComponent<PlayerBonusMapOnline>();
  if (!maps) {
    // Without the local player's bonus data the line is blanked once. The -1 remembers that, and
    // makes any limit from 0 up count as a change when the data returns.
    if (shownBonusLimit != -1) {
      shownBonusLimit = -1;
      line->text.clear();
    }
    return;
  }
  const int32_t limit = maps->dailyLimit;
  if (limit == shownBonusLimit) return;
  shownBonusLimit = limit;
  // A negative limit shows nothing, 0 reads as unlimited, and a positive number is the daily count
  // per map.
  if (limit < 0) line->text.clear();
  else if (limit == 0) line->text = Lz("ADMIN_BONUSMAP_LIMIT_NOW_OFF", "Şu an: sınırsız");
  else line->text = util::Format(Lz("ADMIN_BONUSMAP_LIMIT_NOW", "Şu an: her haritadan günde {0}"), limit);
}

// --- the staff list ---

void AdminPanelUI::ShowStaffList(const std::vector<int32_t>& accountIds, const std::vector<std::string>& playerNames,
                                 const std::vector<int32_t>& roles) {
  // The roles are stored before the early return below, because KnownRoleOf needs them even when
  // the rows cannot be built.
  staffRoles.clear();
  // Stops at the shorter of the two lists, so an account without a role gets no entry here, though
  // it still gets a row.
  for (size_t i = 0; i < accountIds.size() && i < roles.size(); ++i) staffRoles.emplace_back(accountIds[i], roles[i]);
  GameObject* content = staffListContent.Get();
  // The template object only provides the name; the pattern for the rows is the data node found
  // under it.
  const Json* node = tree ? FindNode(*tree, staffRowPrefab.Get() ? staffRowPrefab->name() : "") : nullptr;
  if (!content || !staffRowPrefab.Get() || !node) return;
  const auto kids = content->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) world().DestroyImmediate(*it);
  auto row = [&](int32_t id, const std::string& name, const std::string& role) {
    Json copy = *node;
    // The template's own data may be inactive, and its rows must show regardless.
    copy["active"] = true;
    MarketTree::Named named;
    if (StaffRowUI* r = AttachStaffRow(MarketTree::Build(world(), copy, content, named))) r->Setup(id, name, role);
  };
  // An empty list still gets one row, with id 0 and a message, so it cannot be mistaken for a list
  // that has not loaded.
  if (accountIds.empty()) {
    row(0, "Kayıtlı yetkili yok.", "");
    return;
  }
  for (size_t i = 0; i < accountIds.size(); ++i) {
    // The three lists may differ in length: a missing role counts as 0 and a missing name stays
    // empty. Roles 0 to 2 are shown by name, any other by its number, so 5 appears as "5".
    const int32_t r = i < roles.size() ? roles[i] : 0;
    const std::string role = r >= 0 && r <= 2 ? AdminSystem::RoleName(static_cast<StaffRole>(r)) : std::to_string(r);
    row(accountIds[i], i < playerNames.size() ? playerNames[i] : std::string(), role);
  }
}

void AdminPanelUI::SetOnlineCount(int32_t count) {
  if (auto* t = onlinePlayerCountText.Get()) t->text = util::Format("Aktif Oyuncu: {0}", count);
}

void AdminPanelUI::NotifyItemImageUploaded(engine::World& world, const std::string&) {
  auto& u = Uploads(world);
  // Counts finished uploads per world. With three expected, the first two pass silently and the
  // third raises the toast.
  ++u.itemUploadDone;
  if (u.itemUploadDone >= u.itemUploadExpected)
    Toast(world, util::Format(Lz("ADMIN_ITEMIMG_DONE", "{0} görsel yüklendi — tüm oyunculara gönderildi."), u.itemUploadDone));
}

}  // namespace tdw
