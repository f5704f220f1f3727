/*
 * Builds the islands page from its layout file and fills it with one entry for each owned island.
 * Build keeps the list object, the entry's layout node and the tower definitions; Refresh then
 * clears the list and calls MakeEntry per island, which builds the node, attaches the entry and
 * slot components and sets the towers. The layout's slot elements are matched to the island's tier
 * and hit point lists by index. Build must have found both the list and the entry node, or Refresh
 * logs an error and shows nothing.
 */
#include "game/panels/islands/IslandPageUI.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/CodeBuiltUi.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/islands/IslandEntryUI.h"
#include "game/panels/islands/IslandSlotUI.h"
#include "game/panels/market/MarketTree.h"
#include "render/PixelSprite.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/Text.h"

namespace tdw {

namespace {

std::shared_ptr<render::Sprite> PictureOf(const util::Json& node, std::string_view key) {
  const std::string path = util::GetOr(node, key, "");
  return path.empty() ? nullptr : render::PixelSprite::LoadPicture(path);
}

}  // namespace

IslandPageUI* IslandPageUI::Build(engine::World& world, engine::GameObject* parent) {
  auto doc = MarketTree::Load(world, LayoutFile);
  const util::Json* page = doc ? util::FindMember(*doc, "page") : nullptr;
  if (!page) {
    engine::Log::Error("[IslandPageUI] {} okunamadı", LayoutFile);
    return nullptr;
  }
  MarketTree::Named named;
  engine::GameObject* go = MarketTree::Build(world, *page, parent, named);
  if (!go) return nullptr;
  auto* ui = go->AddComponent<IslandPageUI>();
  if (auto it = named.find("IslandList"); it != named.end()) {
    ui->contentRoot = it->second;
    if (auto* column = it->second->GetComponent<ui::VerticalLayoutGroup>()) {
      column->childForceExpandWidth = false;
      column->childForceExpandHeight = false;
    }
  }
  if (auto it = named.find("Scroll View"); it != named.end()) {
    ui::Text* line = CodeBuiltUi::Label(it->second, "EmptyText", {0, 0}, {600, 60}, nullptr, 16,
                                        {0.8f, 0.75f, 0.65f, 1}, ui::TextAnchor::MiddleCenter);
    line->enableWordWrapping = true;
    // Hidden until Refresh knows whether there are islands to list.
    line->Owner()->SetActive(false);
    ui->emptyText = line;
  }
  // A copy, because the document ends with this function while MakeEntry needs the node on later
  // refreshes.
  if (const util::Json* entry = util::FindMember(*doc, "entry")) ui->entryPrefab = *entry;
  if (const util::Json* icons = util::FindMember(*doc, "tierIcons")) {
    ui->debugLeviathanSprite = PictureOf(*icons, "0");
    ui->debugHydraSprite = PictureOf(*icons, "1");
    ui->debugTitanSprite = PictureOf(*icons, "2");
  }
  auto* islands = IslandManager::Instance();
  // The definitions are taken once, when the page is built, from the registry if it has some and
  // from the resource folder otherwise.
  ui->towerDefinitions = islands && !islands->towerDataDefinitions.empty()
                             ? islands->towerDataDefinitions
                             : GuildTowerManagePanelUI::LoadTowerFolder(world);
  return ui;
}

std::shared_ptr<render::Sprite> IslandPageUI::GetTowerIcon(int32_t tier) const {
  // For tiers 0 to 2 the layout's own picture wins over the definition. If it was not given or not
  // loaded, the search below decides, and there the first definition with the tier settles the
  // matter even when its icon is empty.
  if (tier == 0 && debugLeviathanSprite) return debugLeviathanSprite;
  if (tier == 1 && debugHydraSprite) return debugHydraSprite;
  if (tier == 2 && debugTitanSprite) return debugTitanSprite;
  for (const IslandTowerDefinition& d : towerDefinitions)
    if (d.towerTier == tier) return d.towerIcon.empty() ? nullptr : render::PixelSprite::LoadPicture(d.towerIcon);
  return nullptr;
}

void IslandPageUI::Refresh(const std::vector<OwnedIslandInfo>* islands) {
  engine::GameObject* content = contentRoot.Get();
  if (!content || !entryPrefab) {
    engine::Log::Error("[IslandPageUI] contentRoot veya entryPrefab NULL!");
    return;
  }
  // Goes backwards because destroying a child shortens the list being walked.
  for (size_t i = content->children().size(); i > 0; --i) world().DestroyImmediate(content->children()[i - 1]);
  if (ui::Text* line = emptyText.Get()) {
    // A null list counts as no islands: the notice is shown and the return below leaves the list
    // empty.
    const bool none = !islands || islands->empty();
    line->Owner()->SetActive(none);
    if (none)
      line->text = LocalizationManager::Text("GUILD_ISLANDS_NONE",
                                             "Filonun henüz adası yok. Ele geçirilen adalar burada kuleleriyle listelenir.");
  }
  if (!islands) return;
  for (const OwnedIslandInfo& island : *islands) MakeEntry(island);
}

IslandEntryUI* IslandPageUI::MakeEntry(const OwnedIslandInfo& island) {
  MarketTree::Named named;
  engine::GameObject* go = MarketTree::Build(world(), *entryPrefab, contentRoot.Get(), named);
  if (!go) return nullptr;
  auto* entry = go->AddComponent<IslandEntryUI>();
  if (auto it = named.find("IslandNameText"); it != named.end()) entry->islandNameText = it->second->GetComponent<ui::Text>();
  if (auto it = named.find("CaptureDateText"); it != named.end())
    entry->captureDateText = it->second->GetComponent<ui::Text>();
  // The slot elements with their empty-slot pictures, as the layout lists them.
  const util::Json* slotRow = nullptr;
  // The built objects do not carry the emptySprite value, so it is read from the layout node.
  // slotRow points into entryPrefab, which stays unchanged during this call.
  if (const util::Json* children = util::FindMember(*entryPrefab, "children"); children && children->is_array())
    for (const util::Json& child : *children)
      if (util::GetOr(child, "name", "") == "Slots") slotRow = &child;
  if (engine::GameObject* row = go->FindChild("Slots")) {
    const util::Json* slotNodes = slotRow ? util::FindMember(*slotRow, "children") : nullptr;
    // Element i of the built row is paired with child i of the layout node, so both must keep the
    // same order. A picture missing from the layout leaves that slot's emptySlotSprite unset.
    for (size_t i = 0; i < row->children().size(); ++i) {
      engine::GameObject* element = row->children()[i];
      auto* slot = element->AddComponent<IslandSlotUI>();
      if (engine::GameObject* icon = element->FindChild("Icon")) slot->towerIcon = icon->GetComponent<ui::Image>();
      if (engine::GameObject* bar = element->FindInChildren("HpFill")) {
        if (auto* fill = bar->GetComponent<ui::Image>()) {
          // The bar has to be a horizontally filled image for a hit point fraction to show as a
          // partial length.
          fill->type = ui::ImageType::Filled;
          fill->fillMethod = ui::FillMethod::Horizontal;
          slot->hpBar = fill;
        }
      }
      if (slotNodes && slotNodes->is_array() && i < slotNodes->size()) slot->emptySlotSprite = PictureOf((*slotNodes)[i], "emptySprite");
      entry->slots.push_back(slot);
    }
  }
  entry->SetIslandName(island.mapNumber, island.mapLayer);
  entry->islandId = island.islandId;
  entry->SetCaptureDate(island.captureTimestamp);
  for (size_t i = 0; i < entry->slots.size(); ++i) {
    if (!entry->slots[i]) continue;
    entry->slots[i]->ownerEntry = entry;
    // Slot numbers start at 1 while the lists start at 0, so the first element gets number 1.
    entry->slots[i]->slotIndex = static_cast<int32_t>(i) + 1;
  }
  const size_t elements = entry->slots.size();
  // An island may allow fewer towers than the layout has elements: a limit of 3 with 5 elements
  // gives 3, and the last two are set empty below. A limit of 0 or less, or one above 5, gives 5.
  const size_t count = island.maxTowerCount > 0 && static_cast<size_t>(island.maxTowerCount) < elements
                           ? static_cast<size_t>(island.maxTowerCount)
                           : elements;
  for (size_t i = 0; i < elements; ++i) {
    IslandSlotUI* slot = entry->slots[i];
    if (!slot) continue;
    // A tower needs an index within the limit, an entry in the tier list and a tier that is not
    // negative; otherwise the slot is drawn empty.
    if (i < count && i < island.slotTiers.size() && island.slotTiers[i] >= 0) {
      // A tier without a matching percentage counts as undamaged. A value of 45 is passed on as
      // the fraction 0.45.
      const int32_t percent = i < island.slotHpPercents.size() ? island.slotHpPercents[i] : 100;
      slot->SetTower(GetTowerIcon(island.slotTiers[i]), static_cast<float>(percent) / 100.0f);
    } else {
      slot->SetEmpty();
    }
  }
  return entry;
}

// Reads the entries back from the list's children, so the result follows the last Refresh. The
// pointers go stale at the next one, which destroys those objects.
std::vector<IslandEntryUI*> IslandPageUI::Entries() const {
  std::vector<IslandEntryUI*> out;
  if (engine::GameObject* content = contentRoot.Get())
    for (engine::GameObject* child : content->children())
      if (auto* e = child->GetComponent<IslandEntryUI>()) out.push_back(e);
  return out;
}

}  // namespace tdw
