/*
 * Runs the item bag and, as a second instance of the same class made by copying the first, the
 * maps bag. Refresh is the centre: opening, searching, item use, bonus map changes and new icons
 * all lead to it, and it destroys the rows and builds them again from the inventory, filtered by
 * the bag's mode and the search text. The rows keep their item and inventory for clicks and texts,
 * while rowMap lets a cooldown find its row by item id. Start must have run before rows are laid
 * out, so Show and Refresh call it themselves.
 */
#include "game/panels/items/ItemPanelUI.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/ItemImageOverrides.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/BonusMapViewEvents.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/common/ServerGuard.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/panels/common/CooldownLabel.h"
#include "game/panels/common/DraggablePanel.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/common/IconAutoFit.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/ship/ShipSupportPageUI.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/common/UiCopy.h"
#include "game/shell/InputBlocker.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using ui::RectTransform;

namespace {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

int CurrentLanguageNumber(engine::World& w) {
  auto* loc = w.GetSingleton<LocalizationManager>();
  // The value -1 stands for no localization service, so a row that was written without one is
  // rewritten once the service appears.
  return loc ? static_cast<int>(loc->CurrentLanguage()) : -1;
}

// The world's maps bag.
struct MapsBagHolder {
  // Kept as a service of the world, so each world has its own maps bag, and an empty handle means
  // that it has to be made.
  engine::Handle<ItemPanelUI> bag;
};

// The object at the same place under `copyRoot` as `part`'s object under `sourceRoot`.
GameObject* Twin(GameObject* sourceRoot, GameObject* copyRoot, const GameObject* part) {
  if (!part) return nullptr;
  if (part == sourceRoot) return copyRoot;
  // The names are gathered from the part upwards and joined in reverse: "Text" inside "Row" gives
  // the path "Row/Text". The lookup goes by name alone, so it relies on siblings having different
  // names.
  std::vector<std::string> names;
  for (const GameObject* g = part; g && g != sourceRoot; g = g->parent()) names.push_back(g->name());
  std::string path;
  for (size_t i = names.size(); i-- > 0;) path += names[i] + (i ? "/" : "");
  return copyRoot->FindChild(path);
}

template <typename T>
T* TwinOf(GameObject* sourceRoot, GameObject* copyRoot, const engine::Handle<T>& h) {
  // An empty handle, a missing twin and a twin without the component all give null, which the rows
  // accept for any part.
  GameObject* g = h ? Twin(sourceRoot, copyRoot, &h->gameObject()) : nullptr;
  return g ? g->GetComponent<T>() : nullptr;
}

// A row on `copy`, a copy of the template row's object, with the parts at the template's
// places and the template's tints.
ItemPanelRow* AttachRowCopy(const ItemPanelRow& tpl, GameObject* copy) {
  GameObject* src = &tpl.gameObject();
  auto* row = copy->AddComponent<ItemPanelRow>();
  row->background = TwinOf(src, copy, tpl.background);
  row->icon = TwinOf(src, copy, tpl.icon);
  row->cooldownImage = TwinOf(src, copy, tpl.cooldownImage);
  row->nameText = TwinOf(src, copy, tpl.nameText);
  row->descriptionText = TwinOf(src, copy, tpl.descriptionText);
  row->amountText = TwinOf(src, copy, tpl.amountText);
  row->button = TwinOf(src, copy, tpl.button);
  row->normalColor = tpl.normalColor;
  row->emptyColor = tpl.emptyColor;
  // The drag source is only added here; Setup gives it its action and icon, so it has to run
  // afterwards.
  if (src->GetComponent<HotbarDragSource>()) copy->AddComponent<HotbarDragSource>();
  return row;
}

void Place(RectTransform* rt, Vec2 pos, Vec2 size) {
  if (!rt) return;
  // Anchors and pivot sit at the middle of the left edge, so a position counts rightwards from
  // that edge and up or down from the middle line.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0.5f};
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
}

}  // namespace

// --- ItemPanelRow ---

std::string ItemPanelRow::GetLocalizedName(const UsableItemDefinition* def) {
  if (!def) return {};
  // A definition without a key skips the translation and shows its display name.
  if (util::IsNullOrWhiteSpace(def->nameKey)) return def->displayName;
  return L(def->nameKey, def->displayName);
}

std::string ItemPanelRow::AmountText(int32_t amount) {
  // From one million upwards the number gives way to a sign: 999999 is still written out, 1000000
  // is not.
  const std::string n = amount >= 1000000 ? "∞" : LocalizationManager::Amount(amount);
  return util::Format(L("UI_SHOT_COUNT", "Atış: {0}"), n);
}

// The first kind that fits decides the text: map item, range scout, projectile, then speed. The
// inventory may be null; a map item then reads as having no paused run.
std::string ItemPanelRow::Description(const UsableItemDefinition& def, const PlayerItemInventoryOnline* inv) {
  const BonusMapDatabase* maps = BonusMapDatabase::Load();
  const int mapIndex = maps ? maps->IndexOfMapItem(def.itemId) : -1;
  if (mapIndex >= 0) {
    const auto* bonus = inv ? inv->GetComponent<PlayerBonusMapOnline>() : nullptr;
    const int paused = bonus ? bonus->GetPausedWave(mapIndex) : 0;
    const auto* m = maps->Get(mapIndex);
    // A run paused at wave 7 of 20 gives 7/20. With nothing paused the text starts at wave 1.
    return util::Format(L("BONUSMAP_ITEM_DESC", "Seni dalgaya ışınlar: {0}/{1}"), paused > 0 ? paused : 1,
                        m ? static_cast<int>(m->waves.size()) : 0);
  }
  if (def.isRangeScoutItem) {
    // A scout item without a positive duration is described with 180 seconds.
    const float d = def.durationSeconds > 0 ? def.durationSeconds : 180;
    return util::Format(L("ITEM_SCOUT_DESCRIPTION", "{0}s  menzil"), util::ToText(static_cast<double>(d), "0"));
  }
  if (def.isProjectileItem) {
    // The multiplier is the speed that remains, so 0.7 reads as 30 percent slower. Rounding goes
    // half to even: 0.875 gives 12.5 and then 12.
    const int p = static_cast<int>(util::RoundHalfEven((1.0 - static_cast<double>(def.slowMultiplier)) * 100.0));
    return util::Format(L("ITEM_SLOW_DESCRIPTION", "{0}s  %{1} yavaşlatma"),
                        util::ToText(static_cast<double>(def.slowDuration), "0"), p);
  }
  const int p = static_cast<int>(util::RoundHalfEven((static_cast<double>(def.speedMultiplier) - 1.0) * 100.0));
  // A speed gain that rounds to less than one percent is left out, and the duration stands alone,
  // as in "30s".
  if (p < 1) return util::ToText(static_cast<double>(def.durationSeconds), "0") + "s";
  return util::Format(L("ITEM_SPEED_DESCRIPTION", "{0}s  %{1} hız"),
                      util::ToText(static_cast<double>(def.durationSeconds), "0"), p);
}

// The buff bag's rows use this too. Most kinds are used at once, while a projectile needs a
// current target and is sent with that target's network id.
void ItemPanelRow::Activate(const UsableItemDefinition* def, PlayerItemInventoryOnline* inv) {
  if (!def || !inv) return;
  if (!def->isProjectileItem) {
    inv->CmdUseItem(def->itemId);
    return;
  }
  auto* targeting = inv->GetComponent<PlayerTargeting>();
  GameObject* target = targeting ? targeting->currentTarget.Get() : nullptr;
  if (!target) {
    // Without a target no command is sent; the player is told to pick one, provided the message
    // panel exists.
    if (auto* notice = inv->world().FindObjectOfType<RewardMessageUI>())
      notice->ShowSimple(L(HotbarPanelUI::TargetFirstKey, HotbarPanelUI::TargetFirstFallback));
    return;
  }
  if (auto* identity = target->GetComponent<net::NetworkIdentity>())
    inv->CmdUseProjectileItem(def->itemId, identity->netId());
}

void ItemPanelRow::WriteTexts() {
  // The language is noted first, so that Update does not write the same texts again in the next
  // frame.
  language_ = CurrentLanguageNumber(world());
  if (auto* t = nameText.Get()) t->text = GetLocalizedName(item);
  if (auto* t = amountText.Get()) t->text = AmountText(currentAmount);
  if (auto* t = descriptionText.Get(); t && item) t->text = Description(*item, inventory.Get());
}

void ItemPanelRow::Update() {
  // Comparing the language number in each frame lets open rows follow a language change without a
  // rebuild.
  if (language_ != CurrentLanguageNumber(world())) WriteTexts();
}

// Fills the row and sets its click, colour and drag action. An empty stack normally shows the
// empty colour and a dead button, but the row is still built, because a paused bonus map has to
// stay usable.
void ItemPanelRow::Setup(const UsableItemDefinition* def, int32_t amount, PlayerItemInventoryOnline* inv) {
  item = def;
  currentAmount = amount;
  inventory = inv;
  if (auto* i = icon.Get()) {
    IconAutoFit::ApplyNormalized(i, def && !def->icon.empty() ? render::PixelSprite::LoadPicture(def->icon) : nullptr);
    // The image is switched off when no picture was found, so that no blank box is drawn.
    i->SetEnabled(i->sprite != nullptr);
  }
  WriteTexts();
  // This must come before the button is set below: a cooldown of zero makes the button clickable,
  // which would be wrong for an empty stack.
  SetCooldown(0, 0);
  bool empty = amount < 1;
  if (def && empty) {
    // A bonus map whose run is paused stays usable with no map item left.
    const BonusMapDatabase* maps = BonusMapDatabase::Load();
    const int index = maps ? maps->IndexOfMapItem(def->itemId) : -1;
    const auto* bonus = inv ? inv->GetComponent<PlayerBonusMapOnline>() : nullptr;
    if (index >= 0 && bonus && bonus->GetPausedWave(index) > 0) empty = false;
  }
  if (auto* b = background.Get()) b->color = empty ? emptyColor : normalColor;
  if (auto* b = button.Get()) {
    // Setup may run again on the same row; without this a single click would use the item several
    // times.
    b->onClick.RemoveAllListeners();
    engine::Handle<ItemPanelRow> self = this;
    b->onClick.AddListener([self] {
      // Item and inventory are read when the click happens, so it acts on what the row holds then.
      if (ItemPanelRow* r = self.Get()) Activate(r->item, r->inventory.Get());
    });
    b->interactable = !empty;
  }
  if (auto* drag = GetComponent<HotbarDragSource>())
    drag->Configure(def && def->isToggleBuffItem ? HotbarSlot::ActionType::BuffItem : HotbarSlot::ActionType::Item,
                    def ? def->itemId : std::string(),
                    def && !def->icon.empty() ? render::PixelSprite::LoadPicture(def->icon) : nullptr);
}

void ItemPanelRow::ApplyGridLayout(Vec2 cell) {
  // In a cell 280 wide the icon covers 5 to 55 and the texts 60 to 275. The 65 taken off the width
  // is that left offset of 60 plus a margin of 5.
  const float w = cell.x;
  if (auto* i = icon.Get()) Place(RectTransform::Of(&i->gameObject()), {5, 0}, {50, 50});
  auto text = [&](ui::Text* t, Vec2 pos, float h, float size, ui::TextAnchor align) {
    if (!t) return;
    Place(RectTransform::Of(&t->gameObject()), pos, {w - 65, h});
    t->fontSize = size;
    t->alignment = align;
  };
  text(nameText.Get(), {60, 18}, 20, 15, ui::TextAnchor::MiddleLeft);
  text(descriptionText.Get(), {60, 0}, 16, 12, ui::TextAnchor::MiddleLeft);
  text(amountText.Get(), {60, -18}, 20, 14, ui::TextAnchor::MiddleRight);
}

// Takes the share of the cooldown that is left, 1 at its start and 0 at its end, and blocks the
// button while it is above zero. At zero the button is released whatever the amount, so a caller
// with an empty stack has to block it again.
void ItemPanelRow::SetCooldown(float fill, float remainingSeconds) {
  const float f = std::clamp(fill, 0.0f, 1.0f);
  if (auto* cd = cooldownImage.Get()) cd->fillAmount = f;
  if (auto* b = button.Get()) b->interactable = f <= 0;
  // The label is made at the first running cooldown and reused after that, so rows that never cool
  // down have none.
  if (f > 0 && remainingSeconds > 0 && !cooldownLabel) {
    ui::Image* over = cooldownImage ? cooldownImage.Get() : icon.Get();
    ui::Text* style = amountText ? amountText.Get() : nameText.Get();
    if (over) {
      auto* rt = RectTransform::Of(&over->gameObject());
      // The text takes 45 percent of the picture's height but at least 18: a height of 50 gives
      // 22.5, and a height of 30 stays at 18.
      cooldownLabel = CooldownLabel::Create(rt, style, std::max(18.0f, rt->rect().height * 0.45f));
    }
  }
  if (auto* t = cooldownLabel.Get()) CooldownLabel::Set(t, remainingSeconds, f > 0);
}

// --- ItemPanelUI ---

std::string ItemPanelUI::NormalizeSearch(std::string_view text) {
  if (util::IsNullOrWhiteSpace(text)) return {};
  std::string s = util::Trim(text);
  // The dotted and dotless forms are folded into a plain i before lower-casing, so "ISI", "ısı"
  // and "isi" all search as "isi".
  s = util::ReplaceAll(s, "İ", "i");
  s = util::ReplaceAll(s, "I", "i");
  s = util::ReplaceAll(s, "ı", "i");
  return util::ToLowerInvariant(s);
}

bool ItemPanelUI::IsOpen() const {
  const GameObject* r = root.Get();
  // Unlike the buff bag, this one counts as closed when it has no root.
  return r && r->activeInHierarchy();
}

void ItemPanelUI::Awake() {
  used_ = ViewEvent<ItemBagCooldownStarted>::Subscribe(world(), [this](const ItemBagCooldownStarted& e) {
    if (!IsOpen()) return;
    // The rows are rebuilt first, because StartCooldown looks up the row in the map that Refresh
    // has just filled. The event hands over a const inventory, but the bag keeps it for sending
    // commands, hence the cast.
    Refresh(const_cast<PlayerItemInventoryOnline*>(&e.inventory));
    StartCooldown(e.itemId, e.cooldownSeconds);
  });
  bonusMaps_ = ViewEvent<BonusMapStateChanged>::Subscribe(world(), [this](const BonusMapStateChanged& e) {
    // A paused run changes which maps are listed and the wave in their description, so the whole
    // list is made anew.
    if (IsOpen()) Refresh(e.bonus.GetComponent<PlayerItemInventoryOnline>());
  });
  // An icon replaced or restored by the staff shows at once in an open bag.
  icons_ = ViewEvent<ItemIconsChanged>::Subscribe(world(), [this](const ItemIconsChanged&) {
    if (IsOpen() && inventory.Get()) Refresh(inventory.Get());
  });
}

void ItemPanelUI::OnDestroy() {
  used_.Reset();
  refresh_.Reset();
  bonusMaps_.Reset();
}

void ItemPanelUI::Start() {
  // Reached from the engine, Show, Refresh and GetOrCreateMapsPanel. A second run would add
  // another close listener and shut an open bag.
  if (started_) return;
  started_ = true;
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  if (rowHeight <= 0)
    if (auto* row = rowPrefab.Get()) rowHeight = RectTransform::Of(&row->gameObject())->sizeDelta.y;
  SetUpGrid();
  Hide();
}

void ItemPanelUI::SetUpGrid() {
  // Both parts are required: the grid wraps the content, and SetUpSearch uses the background
  // without a further check.
  if (gridReady || !content || !backgroundRect) return;
  gridReady = true;
  grid = std::make_unique<InventoryGridLayout>(RectTransform::Of(&gameObject()), content.Get(), GridTopInset,
                                               GridBottomPadding, MinPanelWidth);
  // When this component is present it sizes the window and SizeBackground stays out of it. The
  // least height is one cell plus 75, which makes 135.
  if (auto* fit = GetComponent<PanelAutoSizeToContent>()) {
    fit->topInset = GridTopInset;
    fit->bottomPadding = GridBottomPadding;
    fit->minHeight = InventoryGridLayout::CellSize.y + 63 + 12;
  }
  SetUpSearch();
}

void ItemPanelUI::SetUpSearch() {
  GameObject* bg = &backgroundRect->gameObject();
  auto onChange = [this](const std::string& text) { SetSearch(text); };
  // A box already there under this name is taken over. Its listeners are replaced, so typing
  // reaches this bag, and reaches it once.
  if (GameObject* existing = bg->FindChild(SearchInputName))
    if (auto* field = existing->GetComponent<ui::InputField>()) {
      searchInput = field;
      field->onValueChanged.RemoveAllListeners();
      field->onValueChanged.AddListener(onChange);
      if (GameObject* clear = bg->FindChild("SearchClear"))
        if (auto* b = clear->GetComponent<ui::Button>()) {
          b->onClick.RemoveAllListeners();
          b->onClick.AddListener([this] {
            if (auto* f = searchInput.Get()) f->SetText("");
          });
        }
      return;
    }
  // The box borrows its text style from the template row's name; without a template it is made
  // with no style.
  const ui::Text* style = rowPrefab && rowPrefab->nameText ? rowPrefab->nameText.Get() : nullptr;
  ui::InputField* field = SocialUi::Input(style, bg, {0, 0}, {260, 26}, 24, nullptr);
  if (!field) return;
  field->gameObject().SetName(SearchInputName);
  searchInput = field;
  auto* rt = RectTransform::Of(&field->gameObject());
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
  rt->anchoredPosition = {SearchLeft, -25};
  if (auto* t = field->textComponent.Get()) t->fontSize = 14;
  if (auto* ph = dynamic_cast<ui::Text*>(field->placeholder.Get())) {
    ph->fontSize = 14;
    ph->text = SocialUi::L(PlaceholderKey, "Ara");
  }
  field->onValueChanged.AddListener(onChange);
  // The clear button is a copy of the close button, so a bag without a close button gets none.
  if (auto* close = closeButton.Get()) {
    GameObject* copy = UiCopy::Copy(&close->gameObject(), bg, "SearchClear");
    auto* crt = RectTransform::Of(copy);
    crt->anchorMin = crt->anchorMax = crt->pivot = {0, 1};
    crt->anchoredPosition = {278, -31};
    if (auto* b = copy->GetComponent<ui::Button>()) b->onClick.AddListener([this] {
        if (auto* f = searchInput.Get()) f->SetText("");
      });
  }
}

void ItemPanelUI::SetSearch(std::string_view text) {
  // The query is stored in normalised form, so a search has to normalise just the item names.
  // Without an inventory it waits for the next Refresh.
  searchQuery = NormalizeSearch(text);
  if (auto* inv = inventory.Get()) Refresh(inv);
}

void ItemPanelUI::Toggle(PlayerItemInventoryOnline* inv) {
  if (!root) return;
  if (IsOpen())
    Hide();
  else
    Show(inv);
}

void ItemPanelUI::Show(PlayerItemInventoryOnline* inv) {
  inventory = inv;
  // The first Start hides the bag, so it has to come before the root is switched on.
  Start();
  if (auto* r = root.Get()) r->SetActive(true);
  DraggablePanel::ClampToParent(RectTransform::Of(&gameObject()));
  Refresh(inv);
}

void ItemPanelUI::Hide() {
  if (auto* f = searchInput.Get()) {
    // A box that vanishes while focused would leave the game believing that the player is still
    // typing.
    if (f->isFocused()) InputBlocker::SetTypingIn(world(), false);
    // Cleared without a notification, so that closing does not rebuild the list; the query is
    // therefore emptied by hand below.
    f->SetTextWithoutNotify("");
  }
  searchQuery.clear();
  if (auto* r = root.Get()) r->SetActive(false);
}

// The template and the content must exist, which Refresh has checked. The row keeps a pointer to
// the definition, so that must outlive the row.
ItemPanelRow* ItemPanelUI::AddRow(const UsableItemDefinition& def, int32_t amount, PlayerItemInventoryOnline* inv) {
  ItemPanelRow* tpl = rowPrefab.Get();
  GameObject* src = &tpl->gameObject();
  GameObject* go = UiCopy::Copy(src, &content->gameObject(), src->name());
  go->SetActive(true);
  ItemPanelRow* row = AttachRowCopy(*tpl, go);
  row->ApplyGridLayout(InventoryGridLayout::CellSize);
  row->Setup(&def, amount, inv);
  // StartCooldown and CooldownRoutine find the row through this entry.
  rowMap[def.itemId] = row;
  return row;
}

void ItemPanelUI::Refresh(PlayerItemInventoryOnline* inv) {
  inventory = inv;
  if (!inv || !rowPrefab || !content) return;
  Start();
  // A copy of the child list is walked, because destroying children may alter the original.
  for (GameObject* child : std::vector<GameObject*>(content->gameObject().children())) {
    child->SetActive(false);
    world().Destroy(child);
  }
  rowMap.clear();
  int visible = 0, total = 0;
  const ItemDatabase* items = ItemDatabase::Instance();
  const BonusMapDatabase* maps = BonusMapDatabase::Load();
  auto matches = [&](const UsableItemDefinition& def) {
    // With a query, an item stays if its name in the current language contains the text anywhere,
    // both sides being normalised.
    return searchQuery.empty() ||
           NormalizeSearch(ItemPanelRow::GetLocalizedName(&def)).find(searchQuery) != std::string::npos;
  };
  if (mode == PanelMode::Maps && maps && items && maps->Count() > 0) {
    const auto* bonus = inv->GetComponent<PlayerBonusMapOnline>();
    // The maps bag first lists maps whose run is paused but whose item is used up, looking at no
    // more than the first four maps. Without a bonus map component the loop does not run.
    for (int i = 0; bonus && i < std::min(maps->Count(), 4); ++i) {
      const auto* m = maps->Get(i);
      // A map that still has an item is left to the loop over the stacks, which would otherwise
      // list it twice.
      if (!m || bonus->GetPausedWave(i) <= 0 || inv->GetItemAmount(m->mapItemId) >= 1) continue;
      const UsableItemDefinition* def = items->GetItem(m->mapItemId);
      if (!def) continue;
      // Counted before the search is applied; visible is counted after it.
      ++total;
      if (!matches(*def)) continue;
      AddRow(*def, 0, inv);
      ++visible;
    }
  }
  for (const auto& [id, amount] : inv->itemAmounts.items()) {
    if (amount < 1) continue;
    const UsableItemDefinition* def = items ? items->GetItem(id) : nullptr;
    // Items flagged for the buff bag are shown there and not here.
    if (!def || ItemDatabase::IsDisabled(id) || def->IsBuffPanelItem()) continue;
    if (maps && maps->IndexOfPieceItem(id) >= 0) continue;
    const bool mapItem = maps && maps->IndexOfMapItem(id) >= 0;
    // Splits the stacks between the two bags: map items go to the maps bag, the rest to the item
    // bag. Map pieces and chest keys are shown in neither.
    if ((mode == PanelMode::Maps) != mapItem) continue;
    if (ShipSupportPageUI::IsChestKey(id)) continue;
    ++total;
    if (!matches(*def)) continue;
    AddRow(*def, amount, inv);
    ++visible;
  }
  lastVisible = visible;
  lastTotal = total;
  // The height follows the rows found and the width follows the total, so the window does not grow
  // narrower while the player types.
  if (grid) grid->Apply(visible, total);
  SizeBackground(visible);
}

void ItemPanelUI::SizeBackground(int rows) {
  RectTransform* bg = backgroundRect.Get();
  if (!bg || GetComponent<PanelAutoSizeToContent>()) return;
  const float n = static_cast<float>(rows);
  bg->sizeDelta.y =
      rows == 0 ? minHeight : std::max(minHeight, topPadding + bottomPadding + n * rowHeight + (n - 1) * rowSpacing);
}

void ItemPanelUI::StartCooldown(std::string_view itemId, float seconds) {
  auto it = rowMap.find(itemId);
  // An item with no row, for example one hidden by the search, gets no countdown.
  if (it == rowMap.end() || !it->second) return;
  StartRoutine(CooldownRoutine(std::string(itemId), seconds));
}

// The id is taken by value because the routine runs on over many frames, after the caller's string
// may be gone.
engine::Routine ItemPanelUI::CooldownRoutine(std::string itemId, float seconds) {
  // A rebuild during the countdown destroys the row. The handle then finds nothing, and the loop
  // counts on without touching it.
  engine::Handle<ItemPanelRow> row;
  if (auto it = rowMap.find(itemId); it != rowMap.end()) row = it->second;
  float t = seconds;
  while (t > 0) {
    // With 4 of 10 seconds left the fill is 0.4. A duration of zero or less never enters the loop,
    // so there is no division by zero.
    if (ItemPanelRow* r = row.Get()) r->SetCooldown(t / seconds, t);
    co_await engine::NextFrame();
    t -= world().time().deltaTime;
  }
  if (ItemPanelRow* r = row.Get()) r->SetCooldown(0, 0);
  // Clearing the cooldown released the button whatever the amount; the rebuild sets it again from
  // the current stacks.
  Refresh(inventory.Get());
}

// Returns the world's maps bag, or makes it by copying the item bag's window. The copy is first
// stripped of what was built at run time, then the new component gets its fields, and Start runs
// last because it reads them.
ItemPanelUI* ItemPanelUI::GetOrCreateMapsPanel(ItemPanelUI* itemsBag) {
  if (!itemsBag) return nullptr;
  engine::World& w = itemsBag->world();
  auto& holder = w.Service<MapsBagHolder>();
  if (ItemPanelUI* existing = holder.bag.Get()) return existing;
  GameObject* src = &itemsBag->gameObject();
  GameObject* copy = UiCopy::Copy(src, src->parent(), "MapsPanel");
  // The run-time parts (rows, the scroll view, the search box) are made again by the copy:
  // its content goes back where the scroll view took it from.
  GameObject* contentTwin = itemsBag->content ? Twin(src, copy, &itemsBag->content->gameObject()) : nullptr;
  if (GameObject* twin = contentTwin) {
    // Copied rows belong to the item bag's list. They are removed at once, so that the content is
    // empty before the new bag sets up its grid.
    for (GameObject* child : std::vector<GameObject*>(twin->children())) w.DestroyImmediate(child);
    GameObject* viewport = twin->parent();
    // The content is taken out only if a viewport really sits around it; a bag that was never
    // started has none.
    if (viewport && viewport != copy && viewport->name() == "Viewport") {
      const int sibling = viewport->GetSiblingIndex();
      // The content has to leave the viewport before that is destroyed, or it would be destroyed
      // with it.
      RectTransform::Of(twin)->SetParent(viewport->parent(), false);
      twin->SetSiblingIndex(sibling);
      w.DestroyImmediate(viewport);
    }
  }
  // With the old search box and clear button gone, SetUpSearch makes new ones that report to the
  // maps bag.
  if (auto* bg = itemsBag->backgroundRect.Get())
    if (GameObject* twin = Twin(src, copy, &bg->gameObject()))
      for (const char* name : {SearchInputName, "SearchClear"})
        if (GameObject* old = twin->FindChild(name)) w.DestroyImmediate(old);
  auto* bag = copy->AddComponent<ItemPanelUI>();
  bag->mode = PanelMode::Maps;
  bag->content = contentTwin ? RectTransform::Of(contentTwin) : nullptr;
  bag->closeButton = TwinOf(src, copy, itemsBag->closeButton);
  bag->backgroundRect = TwinOf(src, copy, itemsBag->backgroundRect);
  bag->rowHeight = itemsBag->rowHeight;
  bag->rowSpacing = itemsBag->rowSpacing;
  bag->topPadding = itemsBag->topPadding;
  bag->bottomPadding = itemsBag->bottomPadding;
  bag->minHeight = itemsBag->minHeight;
  if (ItemPanelRow* tpl = itemsBag->rowPrefab.Get()) {
    // The template lives outside the content (it is never listed), so it is copied too.
    GameObject* tplTwin = Twin(src, copy, &tpl->gameObject());
    // A template outside the window has no twin in the copy, so it is copied into the new window.
    if (!tplTwin) tplTwin = UiCopy::Copy(&tpl->gameObject(), copy, tpl->gameObject().name());
    ItemPanelRow* row = AttachRowCopy(*tpl, tplTwin);
    // Switched off so that the template itself is not seen as a row; AddRow switches its copies
    // on.
    tplTwin->SetActive(false);
    bag->rowPrefab = row;
  }
  GameObject* r = itemsBag->root ? Twin(src, copy, itemsBag->root.Get()) : nullptr;
  // If the item bag has no root, or its root has no twin, the whole copied window serves as root.
  bag->root = r ? r : copy;
  // Moved 40 to the right and 40 down, so that the two windows do not cover each other exactly.
  if (auto* rt = RectTransform::Of(copy)) rt->anchoredPosition += Vec2{40, -40};
  // The copy may come from a closed bag and be switched off. It is switched on here, and Start
  // then closes it through its root.
  if (!copy->activeSelf()) copy->SetActive(true);
  bag->Start();
  // The maps bag is shorter than its rows: it scrolls up and down as well, so the last row can be
  // brought into view and clicked.
  if (bag->grid)
    if (auto* sr = bag->grid->scroll.Get()) sr->vertical = true;
  // Stored once it is complete; later calls return this same bag.
  holder.bag = bag;
  return bag;
}

}  // namespace tdw
