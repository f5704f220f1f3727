/*
 * Draws the depot and equipped lists of one category and turns clicks, drags and popup input into
 * inventory commands. Inventory events, a category choice, a language change and enabling the page
 * end in RefreshAll, which copies the counts into rows and has Fill bind them to slot objects.
 * Slots keep their own id, amount, side and category and pass pointer input back to the page.
 * Moves go through Send, which changes no list itself; the lists follow when an inventory event
 * arrives. A drag runs from BeginSlotDrag through UpdateSlotDrag to EndSlotDrag, with StopDrag as
 * the shared way out.
 */
#include "game/panels/ship/ShipDepotUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/CannonDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/loadout/LoadoutViewEvents.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerPirateInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "render/Input.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using ui::RectTransform;

namespace {

std::string Num(float v) { return util::ToText(v, "0.#"); }

}  // namespace

std::string ShipDepotUI::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

std::string ShipDepotUI::FormatAmount(int64_t value) { return LocalizationManager::Amount(value); }

// The indices follow the order of the options in PopulateCategoryDropdown and the values of
// DepotCategory. Any other index, such as -1, falls back to Cannons.
DepotCategory ShipDepotUI::IndexToCategory(int index) {
  if (index == 1) return DepotCategory::Sails;
  if (index == 2) return DepotCategory::Pirates;
  return DepotCategory::Cannons;
}

std::string ShipDepotUI::TooltipTitle(DepotCategory category, std::string_view id) {
  // Generic, so one lambda serves the entries of all three databases through nameKey and
  // displayName. A null entry gives an empty title, which covers both an unknown id and an absent
  // database.
  auto name = [](const auto* d) { return d ? LocalizationManager::NameOf(d->nameKey, d->displayName) : std::string(); };
  switch (category) {
    case DepotCategory::Cannons:
      return name(CannonDatabase::Instance() ? CannonDatabase::Instance()->GetCannon(id) : nullptr);
    case DepotCategory::Sails:
      return name(SailDatabase::Instance() ? SailDatabase::Instance()->GetSail(id) : nullptr);
    case DepotCategory::Pirates:
      return name(PirateDatabase::Instance() ? PirateDatabase::Instance()->GetPirate(id) : nullptr);
  }
  return {};
}

std::string ShipDepotUI::TooltipBody(DepotCategory category, std::string_view id) {
  std::vector<std::string> lines;
  // Looks up the translated pattern and puts the value in place of {0}; with the fallback text a
  // hit chance of 75 gives "İsabet oranı: %75".
  auto line = [&](const char* key, const char* fallback, const std::string& value) {
    lines.push_back(util::Format(L(key, fallback), value));
  };
  if (category == DepotCategory::Cannons) {
    const auto* db = CannonDatabase::Instance();
    const auto* c = db ? db->GetCannon(id) : nullptr;
    if (!c) return {};
    line("UI_HIT_CHANCE_LABEL", "İsabet oranı: %{0}", std::to_string(c->hitChancePercent));
    line("UI_RANGE_LABEL", "Menzil: {0}", Num(c->range));
    line("UI_RELOAD_TIME_LABEL", "Doldurma süresi: {0}s", Num(c->reloadSeconds));
    // Bonuses of 0 get no line, so a plain cannon shows just hit chance, range and reload time.
    if (c->nonHollowAmmoDamageBonus != 0)
      line("UI_NORMAL_AMMO_BONUS_LABEL", "Normal gülle hasar bonusu: +{0}", std::to_string(c->nonHollowAmmoDamageBonus));
    if (c->hollowAmmoDamageBonus != 0)
      line("UI_HOLLOW_AMMO_BONUS_LABEL", "Delici gülle hasar bonusu: +{0}", std::to_string(c->hollowAmmoDamageBonus));
    if (c->elitePointPerCannonPerSalvo != 0)
      line("UI_ELITE_POINT_PER_SALVO_LABEL", "Salvo başı elit puanı: +{0}", std::to_string(c->elitePointPerCannonPerSalvo));
    if (c->experiencePerCannonPerSalvo != 0)
      line("UI_XP_PER_SALVO_LABEL", "Salvo başı tecrübe: +{0}", std::to_string(c->experiencePerCannonPerSalvo));
  } else if (category == DepotCategory::Sails) {
    const auto* db = SailDatabase::Instance();
    const auto* s = db ? db->GetSail(id) : nullptr;
    if (!s) return {};
    line("UI_SPEED_BONUS_LABEL", "Hız bonusu: +{0}", Num(s->flatSpeedBonus));
  } else {
    const auto* db = PirateDatabase::Instance();
    const auto* p = db ? db->GetPirate(id) : nullptr;
    if (!p) return {};
    line("UI_BOARDING_POWER_LABEL", "Ele geçirme gücü: {0}", std::to_string(p->boardingPower));
  }
  std::string body;
  // The break goes in front of each line but the first, so three lines are joined by two breaks.
  // The trim that follows covers a translated pattern that ends in whitespace.
  for (size_t i = 0; i < lines.size(); ++i) body += (i ? "\n" : "") + lines[i];
  while (!body.empty() && std::isspace(static_cast<unsigned char>(body.back()))) body.pop_back();
  return body;
}

// --- slots ---

void ShipDepotSlotUI::Setup(ShipDepotUI* page, std::string_view id, int32_t count, DepotSide from, DepotCategory kind) {
  // Fill calls this on new and reused slots alike, so whatever depends on the stack has to be set
  // again here; a field left out would keep the previous item's value.
  owner = engine::Handle<ShipDepotUI>(page);
  itemId.assign(id);
  amount = count;
  side = from;
  category = kind;
  std::string picture;
  if (kind == DepotCategory::Cannons) {
    if (const auto* db = CannonDatabase::Instance(); db && db->GetCannon(id)) picture = db->GetCannon(id)->icon;
  } else if (kind == DepotCategory::Sails) {
    if (const auto* db = SailDatabase::Instance(); db && db->GetSail(id)) picture = db->GetSail(id)->icon;
  } else if (const auto* db = PirateDatabase::Instance(); db && db->GetPirate(id)) {
    picture = db->GetPirate(id)->icon;
  }
  if (auto* img = icon.Get()) {
    img->sprite = picture.empty() ? nullptr : render::PixelSprite::LoadPicture(picture);
    img->preserveAspect = true;
    // With no picture name, or when LoadPicture gives null, the image is switched off, so a reused
    // slot does not go on showing its former item.
    img->SetEnabled(img->sprite != nullptr);
  }
  if (auto* t = amountText.Get()) t->text = ShipDepotUI::FormatAmount(count);
  if (auto* tip = tooltipTrigger.Get()) tip->SetContent(ShipDepotUI::TooltipTitle(kind, id), ShipDepotUI::TooltipBody(kind, id));
}

void ShipDepotSlotUI::OnPointerClick(ui::PointerEventData& e) {
  ShipDepotUI* page = owner.Get();
  // A press that turned into a drag is not also a click; otherwise a drop could move one item on
  // top of the amount it asks for.
  if (!page || e.dragging) return;
  if (e.button == ui::InputButton::Left) {
    page->MoveOne(itemId, side, category);
  } else if (e.button == ui::InputButton::Right && render::Input::Of(world()).control()) {
    page->OpenAmountPopup(itemId, amount, side, category);
  }
}

void ShipDepotSlotUI::OnBeginDrag(ui::PointerEventData& e) {
  if (e.button != ui::InputButton::Left) return;
  if (auto* page = owner.Get()) page->BeginSlotDrag(*this, e.position);
}

void ShipDepotSlotUI::OnDrag(ui::PointerEventData& e) {
  if (e.button != ui::InputButton::Left) return;
  if (auto* page = owner.Get()) page->UpdateSlotDrag(e.position);
}

void ShipDepotSlotUI::OnEndDrag(ui::PointerEventData& e) {
  if (e.button != ui::InputButton::Left) return;
  if (auto* page = owner.Get()) page->EndSlotDrag(itemId, amount, side, category, e.position);
}

// --- the page ---

void ShipDepotUI::Awake() {
  // These three subscriptions last from Awake to OnDestroy, so a disabled page still takes in
  // inventory changes. The language subscription is narrower and lasts from OnEnable to OnDisable.
  cannons_ = ViewEvent<CannonDepotChanged>::Subscribe(world(), [this](const CannonDepotChanged& e) { Refresh(e.inventory); });
  sails_ = ViewEvent<SailDepotChanged>::Subscribe(world(),
                                                  [this](const SailDepotChanged& e) { RefreshShipInventory(e.inventory); });
  pirates_ = ViewEvent<PirateDepotChanged>::Subscribe(
      world(), [this](const PirateDepotChanged& e) { RefreshPirateInventory(e.inventory); });
  auto wire = [](engine::Handle<ui::Button>& b, std::function<void()> fn) {
    if (auto* button = b.Get()) button->onClick.AddListener(std::move(fn));
  };
  wire(minusButton, [this] { DecreaseAmount(); });
  wire(plusButton, [this] { IncreaseAmount(); });
  wire(moveButton, [this] { ConfirmAmountMove(); });
  wire(cancelButton, [this] { CloseAmountPopup(); });
  wire(autoEquipStrongestButton, [this] { AutoEquipStrongest(); });
  wire(unequipAllButton, [this] { UnequipAll(); });
  PopulateCategoryDropdown();
  // Starts with the popup hidden and no move pending, whatever state the scene left it in.
  CloseAmountPopup();
}

void ShipDepotUI::OnDestroy() {
  cannons_.Reset();
  sails_.Reset();
  pirates_.Reset();
}

void ShipDepotUI::OnEnable() {
  FindInventories();
  // The language may have changed while the depot was closed.
  PopulateCategoryDropdown();
  RefreshAll();
  // A languageSub_ of 0 means not subscribed, and the test keeps a repeated enable from adding a
  // second handler. The handler holds a Handle instead of this, so it does nothing once the page
  // is gone.
  if (auto* lm = LocalizationManager::Instance(); lm && !languageSub_) {
    engine::Handle<ShipDepotUI> self(this);
    languageSub_ = lm->OnLanguageChanged.Subscribe([self] {
      if (auto* p = self.Get()) {
        p->PopulateCategoryDropdown();
        p->RefreshAll();
      }
    });
  }
}

void ShipDepotUI::OnDisable() {
  if (auto* lm = LocalizationManager::Instance(); lm && languageSub_) lm->OnLanguageChanged.Unsubscribe(languageSub_);
  languageSub_ = 0;
  // The ghost hangs under the root canvas and not under this page, so hiding the page alone could
  // leave it on screen.
  StopDrag();
}

void ShipDepotUI::Update() {
  // A drag whose end never came (the pointer left the window, the slot was rebuilt) stops
  // once the button is no longer held.
  if (dragging && !render::Input::Of(world()).GetMouseButton(0)) StopDrag();
}

// Fills only the empty handles, so an inventory handed in by an event is kept while its handle
// resolves. Redraws and commands call this again, so a ship that was absent when the page opened
// is still found later.
void ShipDepotUI::FindInventories() {
  if (!cannonInventory.Get())
    if (auto* c = LocalPart<PlayerCannonInventoryOnline>(world())) cannonInventory = engine::Handle<PlayerCannonInventoryOnline>(c);
  if (!shipInventory.Get())
    if (auto* s = LocalPart<PlayerShipInventoryOnline>(world())) shipInventory = engine::Handle<PlayerShipInventoryOnline>(s);
  if (!pirateInventory.Get())
    if (auto* p = LocalPart<PlayerPirateInventoryOnline>(world())) pirateInventory = engine::Handle<PlayerPirateInventoryOnline>(p);
}

void ShipDepotUI::Refresh(const PlayerCannonInventoryOnline& inventory) {
  // The event carries a const reference, but Send issues commands through this handle, so it has
  // to be non-const. The redraw shows the selected category, whichever inventory reported the
  // change.
  cannonInventory = engine::Handle<PlayerCannonInventoryOnline>(const_cast<PlayerCannonInventoryOnline*>(&inventory));
  RefreshAll();
}

void ShipDepotUI::RefreshShipInventory(const PlayerShipInventoryOnline& inventory) {
  shipInventory = engine::Handle<PlayerShipInventoryOnline>(const_cast<PlayerShipInventoryOnline*>(&inventory));
  RefreshAll();
}

void ShipDepotUI::RefreshPirateInventory(const PlayerPirateInventoryOnline& inventory) {
  pirateInventory = engine::Handle<PlayerPirateInventoryOnline>(const_cast<PlayerPirateInventoryOnline*>(&inventory));
  RefreshAll();
}

void ShipDepotUI::PopulateCategoryDropdown() {
  auto* dd = categoryDropdown.Get();
  if (!dd) return;
  // Read before ClearOptions, so that the player's choice can be put back once the options are
  // rebuilt.
  const int selected = dd->value();
  // This method runs in Awake, on each enable and on each language change. Without the removal the
  // listeners would pile up and one choice would redraw the page several times. Listeners added to
  // this dropdown elsewhere go as well.
  dd->onValueChanged.RemoveAllListeners();
  dd->ClearOptions();
  dd->AddOptions({L("DEPOT_CATEGORY_CANNONS", "Toplar"), L("DEPOT_CATEGORY_SAILS", "Yelkenler"),
                  L("DEPOT_CATEGORY_PIRATES", "Korsanlar")});
  // The upper bound is the last of the three options: 5 becomes 2 and -1 becomes 0. A new category
  // has to raise it.
  dd->SetValueWithoutNotify(std::clamp(selected, 0, 2));
  dd->RefreshShownValue();
  engine::Handle<ShipDepotUI> self(this);
  dd->onValueChanged.AddListener([self](int index) {
    if (auto* p = self.Get()) p->OnCategoryChanged(index);
  });
}

void ShipDepotUI::OnCategoryChanged(int index) {
  currentCategory = IndexToCategory(index);
  RefreshAll();
}

void ShipDepotUI::SetTitles() {
  auto set = [](engine::Handle<ui::Text>& h, const std::string& s) {
    if (auto* t = h.Get()) t->text = s;
  };
  // Cannons and pirates show the equipped count over the limit, such as 12/40, while sails show
  // the count alone. Without the inventory the old titles stay.
  switch (currentCategory) {
    case DepotCategory::Cannons:
      if (auto* inv = cannonInventory.Get()) {
        set(depotTitleText, L("DEPOT_CANNONS_TITLE", "Hasar veren toplar"));
        set(equippedTitleText, util::Format(L("DEPOT_CANNONS_EQUIPPED_TITLE", "Hasar veren toplar ({0}/{1})"),
                                            inv->GetTotalEquipped(), inv->CurrentMaxEquippedCannons()));
      }
      break;
    case DepotCategory::Sails:
      if (auto* inv = shipInventory.Get()) {
        set(depotTitleText, L("DEPOT_CATEGORY_SAILS", "Yelkenler"));
        set(equippedTitleText, util::Format(L("DEPOT_SAILS_EQUIPPED_TITLE", "Yelkenler ({0})"), inv->GetTotalEquippedSails()));
      }
      break;
    case DepotCategory::Pirates:
      if (auto* inv = pirateInventory.Get()) {
        set(depotTitleText, L("DEPOT_CATEGORY_PIRATES", "Korsanlar"));
        set(equippedTitleText, util::Format(L("DEPOT_PIRATES_EQUIPPED_TITLE", "Korsanlar ({0}/{1})"),
                                            inv->GetTotalEquippedPirates(), inv->maxEquippedPirates));
      }
      break;
  }
}

// Makes the children of content match rows one to one. With five old slots and three rows, three
// are set up again and two destroyed; with two old slots and three rows, one is copied from the
// template.
void ShipDepotUI::Fill(RectTransform* content, const Rows& rows, DepotSide side, DepotCategory category) {
  if (!content) return;
  GameObject* list = &content->gameObject();
  // The slots of the last build are reused in order; the ones left over go.
  std::vector<GameObject*> kids(list->children().begin(), list->children().end());
  // Counts the entries of kids already taken or discarded. kids is a copy of the child list,
  // because SetAsLastSibling and Destroy below can alter the live one during the walk.
  size_t used = 0;
  for (const auto& [id, count] : rows) {
    GameObject* g = nullptr;
    // Children that are destroyed or have no slot component are discarded on the way to the next
    // usable one, so content must not hold other objects that are meant to last.
    while (used < kids.size() && !g) {
      GameObject* k = kids[used++];
      if (!k->Destroyed() && k->GetComponent<ShipDepotSlotUI>()) g = k;
      else world().Destroy(k);
    }
    if (!g) {
      g = UiCopy::Copy(slotTemplate.Get(), list, "DepotSlot");
      // A failed copy ends the build with the rows placed so far. kids is used up by then, so no
      // old slot is left behind.
      if (!g) return;
      // The copy is wired by its child names, Icon and AmountText. If a child is missing, its
      // handle stays empty and Setup skips that part.
      auto* slot = g->AddComponent<ShipDepotSlotUI>();
      if (GameObject* i = g->FindInChildren("Icon")) slot->icon = engine::Handle<ui::Image>(i->GetComponent<ui::Image>());
      if (GameObject* a = g->FindInChildren("AmountText")) slot->amountText = engine::Handle<ui::Text>(a->GetComponent<ui::Text>());
      auto* tip = g->GetComponent<ItemTooltipTrigger>();
      slot->tooltipTrigger = engine::Handle<ItemTooltipTrigger>(tip ? tip : g->AddComponent<ItemTooltipTrigger>());
    }
    g->SetActive(true);
    // Moving each slot to the end in turn leaves the children in row order, whatever the mix of
    // reused and new ones.
    g->SetAsLastSibling();
    g->GetComponent<ShipDepotSlotUI>()->Setup(this, id, count, side, category);
  }
  for (; used < kids.size(); ++used) world().Destroy(kids[used]);
}

void ShipDepotUI::RefreshAll() {
  FindInventories();
  // The dropdown, where assigned, is the source of the category, so the lists match the control
  // even after its value was set without notifying.
  if (auto* dd = categoryDropdown.Get()) currentCategory = IndexToCategory(dd->value());
  ++redraws;
  Rows depot, equipped;
  bool have = false;
  // Copies any of the count lists into plain id and amount rows, so Fill needs no knowledge of the
  // inventory types.
  auto rowsOf = [](const auto& counts, Rows& out) {
    for (const auto& e : counts) out.emplace_back(e.id, e.count);
  };
  switch (currentCategory) {
    case DepotCategory::Cannons:
      if (auto* inv = cannonInventory.Get()) {
        rowsOf(inv->depotCannons, depot);
        rowsOf(inv->equippedCannons, equipped);
        have = true;
      }
      break;
    case DepotCategory::Sails:
      if (auto* inv = shipInventory.Get()) {
        rowsOf(inv->depotSails, depot);
        rowsOf(inv->equippedSails, equipped);
        have = true;
      }
      break;
    case DepotCategory::Pirates:
      if (auto* inv = pirateInventory.Get()) {
        rowsOf(inv->depotPirates, depot);
        rowsOf(inv->equippedPirates, equipped);
        have = true;
      }
      break;
  }
  // With no inventory or no template both row lists are emptied, and Fill then destroys the old
  // slots instead of leaving outdated stacks to click.
  if (!have || !slotTemplate.Get()) {
    depot.clear();
    equipped.clear();
  } else {
    SetTitles();
  }
  Fill(depotContent.Get(), depot, DepotSide::Depot, currentCategory);
  Fill(equippedContent.Get(), equipped, DepotSide::Equipped, currentCategory);
  static constexpr const char* kStrongest[3][2] = {{"DEPOT_AUTOEQUIP_CANNONS", "En Güçlü Topları Kuşandır"},
                                                  {"DEPOT_AUTOEQUIP_SAILS", "En Güçlü Yelkenleri Kuşandır"},
                                                  {"DEPOT_AUTOEQUIP_PIRATES", "En Güçlü Korsanları Kuşandır"}};
  static constexpr const char* kAll[3][2] = {{"DEPOT_UNEQUIPALL_CANNONS", "Tüm Topları Depoya Al"},
                                             {"DEPOT_UNEQUIPALL_SAILS", "Tüm Yelkenleri Depoya Al"},
                                             {"DEPOT_UNEQUIPALL_PIRATES", "Tüm Korsanları Depoya Al"}};
  // The category value is the row index in both tables, so their order must stay Cannons, Sails,
  // Pirates: Pirates is 2 and picks the third row.
  const auto c = static_cast<size_t>(currentCategory);
  if (auto* t = autoEquipStrongestButtonLabel.Get()) t->text = L(kStrongest[c][0], kStrongest[c][1]);
  if (auto* t = unequipAllButtonLabel.Get()) t->text = L(kAll[c][0], kAll[c][1]);
}

// Reads the slot objects and not the inventory, so it gives what the list holds since its last
// build. A missing content gives an empty result.
ShipDepotUI::Rows ShipDepotUI::Shown(DepotSide side) const {
  Rows out;
  auto* content = (side == DepotSide::Depot ? depotContent : equippedContent).Get();
  if (!content) return out;
  for (auto* g : content->gameObject().children())
    if (!g->Destroyed())
      if (auto* s = g->GetComponent<ShipDepotSlotUI>()) out.emplace_back(s->itemId, s->amount);
  return out;
}

// Returns the first match, or null. The pointer is borrowed: the next redraw may destroy the slot
// or give it another item.
ShipDepotSlotUI* ShipDepotUI::SlotOf(std::string_view id, DepotSide side) const {
  auto* content = (side == DepotSide::Depot ? depotContent : equippedContent).Get();
  if (!content) return nullptr;
  for (auto* g : content->gameObject().children())
    if (!g->Destroyed())
      if (auto* s = g->GetComponent<ShipDepotSlotUI>(); s && s->itemId == id) return s;
  return nullptr;
}

// The one place where category and direction become a single-item command. If the category's
// inventory is not found, nothing is sent.
void ShipDepotUI::Send(DepotCategory category, bool toShip, const std::string& id, int32_t amount) {
  FindInventories();
  switch (category) {
    case DepotCategory::Cannons:
      if (auto* inv = cannonInventory.Get()) toShip ? inv->CmdEquipCannon(id, amount) : inv->CmdUnequipCannon(id, amount);
      break;
    case DepotCategory::Sails:
      if (auto* inv = shipInventory.Get()) toShip ? inv->CmdEquipSail(id, amount) : inv->CmdUnequipSail(id, amount);
      break;
    case DepotCategory::Pirates:
      if (auto* inv = pirateInventory.Get()) toShip ? inv->CmdEquipPirate(id, amount) : inv->CmdUnequipPirate(id, amount);
      break;
  }
}

void ShipDepotUI::MoveOne(std::string_view id, DepotSide side, DepotCategory category) {
  // side is where the item lies now, so Depot means it goes to the ship.
  Send(category, side == DepotSide::Depot, std::string(id), 1);
}

// The command carries no ids: which items count as strongest is not decided on this page.
void ShipDepotUI::AutoEquipStrongest() {
  FindInventories();
  switch (currentCategory) {
    case DepotCategory::Cannons:
      if (auto* inv = cannonInventory.Get()) inv->CmdAutoEquipStrongestCannons();
      break;
    case DepotCategory::Sails:
      if (auto* inv = shipInventory.Get()) inv->CmdAutoEquipStrongestSails();
      break;
    case DepotCategory::Pirates:
      if (auto* inv = pirateInventory.Get()) inv->CmdAutoEquipStrongestPirates();
      break;
  }
}

void ShipDepotUI::UnequipAll() {
  FindInventories();
  switch (currentCategory) {
    case DepotCategory::Cannons:
      if (auto* inv = cannonInventory.Get()) inv->CmdUnequipAllCannons();
      break;
    case DepotCategory::Sails:
      if (auto* inv = shipInventory.Get()) inv->CmdUnequipAllSails();
      break;
    case DepotCategory::Pirates:
      if (auto* inv = pirateInventory.Get()) inv->CmdUnequipAllPirates();
      break;
  }
}

// Returns 0 also when the inventory is unknown. The result can be negative, for example -2 with 32
// equipped and a limit of 30, and DropAmount treats that as full. Being const, it does not look
// for inventories, so the caller runs FindInventories first.
int32_t ShipDepotUI::FreeEquipSlots(DepotCategory category) const {
  switch (category) {
    case DepotCategory::Cannons:
      if (auto* inv = cannonInventory.Get()) return inv->CurrentMaxEquippedCannons() - inv->GetTotalEquipped();
      break;
    case DepotCategory::Sails:
      if (auto* inv = shipInventory.Get()) return inv->maxEquippedSails - inv->GetTotalEquippedSails();
      break;
    case DepotCategory::Pirates:
      if (auto* inv = pirateInventory.Get()) return inv->maxEquippedPirates - inv->GetTotalEquippedPirates();
      break;
  }
  return 0;
}

// --- the amount popup ---

bool ShipDepotUI::PopupOpen() const {
  auto* p = amountPopup.Get();
  // An empty pendingId means no move is waiting, so a visible popup alone does not count as open.
  return p && p->activeSelf() && !pendingId.empty();
}

void ShipDepotUI::OpenAmountPopup(std::string_view id, int32_t maxAmount, DepotSide side, DepotCategory category) {
  pendingId.assign(id);
  // Kept at 1 or more because GetPopupAmount clamps to 1..pendingMaxAmount, and std::clamp needs a
  // lower bound that does not exceed the upper one.
  pendingMaxAmount = std::max(maxAmount, 1);
  pendingSide = side;
  currentCategory = category;
  if (auto* p = amountPopup.Get()) {
    p->SetActive(true);
    p->SetAsLastSibling();
  }
  if (auto* t = amountPopupTitleText.Get()) t->text = L("SHIP_DEPOT_MOVE_TITLE", "TAŞIMA");
  // Starts at the full amount, so confirming at once moves all that is offered.
  if (auto* in = amountInput.Get()) in->SetTextWithoutNotify(std::to_string(pendingMaxAmount));
  RefreshPopupCounter();
}

int32_t ShipDepotUI::GetPopupAmount() const {
  auto* in = amountInput.Get();
  if (!in) return 1;
  // With a maximum of 40, "250" gives 40, "0" gives 1, and text that does not parse gives 1 as
  // well.
  const int32_t v = util::ParseInt(util::Trim(in->text())).value_or(1);
  return std::clamp(v, 1, pendingMaxAmount);
}

void ShipDepotUI::RefreshPopupCounter() {
  if (auto* t = amountPopupInfoText.Get()) t->text = util::Format("{0}/{1}", GetPopupAmount(), pendingMaxAmount);
}

void ShipDepotUI::DecreaseAmount() {
  // Steps from the clamped amount and not from the raw text: with a maximum of 40, a typed 250
  // counts as 40 and becomes 39.
  if (auto* in = amountInput.Get()) in->SetTextWithoutNotify(std::to_string(std::max(GetPopupAmount() - 1, 1)));
  RefreshPopupCounter();
}

void ShipDepotUI::IncreaseAmount() {
  if (auto* in = amountInput.Get())
    in->SetTextWithoutNotify(std::to_string(std::min(GetPopupAmount() + 1, pendingMaxAmount)));
  RefreshPopupCounter();
}

void ShipDepotUI::ConfirmAmountMove() {
  // The send has to come before CloseAmountPopup, which clears pendingId and resets the maximum
  // that GetPopupAmount clamps to.
  if (!pendingId.empty()) Send(currentCategory, pendingSide == DepotSide::Depot, pendingId, GetPopupAmount());
  CloseAmountPopup();
}

void ShipDepotUI::CloseAmountPopup() {
  pendingId.clear();
  pendingMaxAmount = 1;
  if (auto* p = amountPopup.Get()) p->SetActive(false);
}

// --- drag and drop ---

RectTransform* ShipDepotUI::DropZone(DepotSide side) const {
  RectTransform* content = (side == DepotSide::Depot ? depotContent : equippedContent).Get();
  if (!content) return nullptr;
  // The scroll area is preferred because the content's own rectangle can be shorter than the
  // visible list or scrolled partly out of it. Without a ScrollRect the content itself is the
  // zone.
  if (auto* scroll = content->gameObject().GetComponentInParent<ui::ScrollRect>())
    return RectTransform::Of(scroll->Owner());
  return content;
}

void ShipDepotUI::EnsureDragParts() {
  ui::Canvas* canvas = gameObject().GetComponentInParent<ui::Canvas>();
  if (!canvas) return;
  // Goes up to the root canvas so that the ghost can move over the whole interface and be drawn
  // above its other children.
  if (canvas->rootCanvas()) canvas = canvas->rootCanvas();
  if (!dragGhost.Get()) {
    GameObject* g = ui::CreateUiObject(world(), "DepotDragGhost", canvas->Owner());
    RectTransform::Of(g)->sizeDelta = {64, 64};
    auto* img = g->AddComponent<ui::Image>();
    img->preserveAspect = true;
    img->color = {1, 1, 1, 0.85f};
    // The ghost follows the pointer, so as a raycast target it would get in the way of what lies
    // beneath it.
    img->raycastTarget = false;
    g->SetActive(false);
    dragGhost = engine::Handle<ui::Image>(img);
  }
  auto overlay = [&](engine::Handle<ui::Image>& h, DepotSide side) {
    // Each highlight is built once and reused; if its handle no longer resolves, the next drag
    // builds a new one.
    if (h.Get()) return;
    RectTransform* zone = DropZone(side);
    if (!zone) return;
    GameObject* g = ui::CreateUiObject(world(), "DropHighlight", &zone->gameObject());
    RectTransform::Of(g)->Stretch();
    auto* img = g->AddComponent<ui::Image>();
    img->color = DropZoneIdle;
    img->raycastTarget = false;
    g->SetActive(false);
    h = engine::Handle<ui::Image>(img);
  };
  overlay(depotHighlight, DepotSide::Depot);
  overlay(equippedHighlight, DepotSide::Equipped);
}

void ShipDepotUI::BeginSlotDrag(const ShipDepotSlotUI& slot, Vec2 screenPoint) {
  // Without a canvas dragging stays false, so the drag and end calls that follow do nothing.
  if (!gameObject().GetComponentInParent<ui::Canvas>()) return;
  EnsureDragParts();
  if (auto* ghost = dragGhost.Get()) {
    ghost->sprite = slot.icon.Get() ? slot.icon.Get()->sprite : nullptr;
    ghost->Owner()->SetAsLastSibling();
    ghost->Owner()->SetActive(true);
  }
  dragFromSide = slot.side;
  // Must be set before UpdateSlotDrag, which returns at once when no drag is running. That call
  // puts the ghost under the pointer straight away instead of at its last position.
  dragging = true;
  UpdateSlotDrag(screenPoint);
}

void ShipDepotUI::UpdateSlotDrag(Vec2 screenPoint) {
  if (!dragging) return;
  if (auto* ghost = dragGhost.Get()) {
    // The ghost is placed relative to its parent, so the screen point is first converted to the
    // parent's local space. If that fails, the ghost stays where it was.
    auto* parent = RectTransform::Of(ghost->Owner()->parent());
    if (auto p = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, screenPoint, nullptr))
      RectTransform::Of(ghost->Owner())->anchoredPosition = *p;
  }
  // Only the opposite side can take the drop. Its highlight shows for the whole drag and goes from
  // alpha 0.06 to 0.2 while the pointer is inside the zone.
  const DepotSide target = dragFromSide == DepotSide::Depot ? DepotSide::Equipped : DepotSide::Depot;
  auto* source = (dragFromSide == DepotSide::Depot ? depotHighlight : equippedHighlight).Get();
  auto* over = (target == DepotSide::Depot ? depotHighlight : equippedHighlight).Get();
  if (source) source->Owner()->SetActive(false);
  if (over) {
    over->Owner()->SetAsLastSibling();
    over->Owner()->SetActive(true);
    RectTransform* zone = DropZone(target);
    const bool inside = zone && ui::RectTransformUtility::RectangleContainsScreenPoint(zone, screenPoint, nullptr);
    over->color = inside ? DropZoneHover : DropZoneIdle;
  }
}

void ShipDepotUI::StopDrag() {
  dragging = false;
  // Empty handles are skipped, so this may run with no drag active and before EnsureDragParts has
  // built anything.
  for (auto* h : {&dragGhost, &depotHighlight, &equippedHighlight})
    if (auto* img = h->Get()) img->Owner()->SetActive(false);
}

void ShipDepotUI::EndSlotDrag(std::string_view id, int32_t amount, DepotSide side, DepotCategory category, Vec2 screenPoint) {
  // Already false if StopDrag ended the drag from OnDisable or Update; the drop is then ignored.
  if (!dragging) return;
  StopDrag();
  RectTransform* zone = DropZone(side == DepotSide::Depot ? DepotSide::Equipped : DepotSide::Depot);
  // A release outside the opposite list moves nothing, and that includes a drop back onto the list
  // the stack came from.
  if (!zone || !ui::RectTransformUtility::RectangleContainsScreenPoint(zone, screenPoint, nullptr)) return;
  int32_t n = amount;
  if (side == DepotSide::Depot) {
    FindInventories();
    // With a limit of 40 and 28 equipped, 12 places are free, so a stack of 30 gives 12. Towards
    // the depot no limit applies and n stays the whole stack.
    n = DropAmount(amount, FreeEquipSlots(category));
    if (n < 1) {
      if (auto* notice = world().FindObjectOfType<RewardMessageUI>(true))
        notice->ShowSimple(L("DEPOT_SHIP_FULL", "Gemide boş yer yok."));
      return;
    }
  }
  // A single item goes at once, and from two up the popup asks, with n as its maximum. A stack of
  // 5 with one free place therefore moves one without asking.
  if (n < 2) MoveOne(id, side, category);
  else OpenAmountPopup(id, n, side, category);
}

}  // namespace tdw
