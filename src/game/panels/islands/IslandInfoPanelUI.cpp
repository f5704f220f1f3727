/*
 * Builds the island panel from its layout file and fills it when ShowIsland is called. ShowIsland
 * records the island, activates the root, writes the name and owner, and has RefreshDamageTable
 * rebuild the rows from the island registry. The rows are made from a layout node kept in
 * damageRowPrefab, so without that node the table is left untouched. Hide switches the root off
 * and sets the current island back to -1.
 */
#include "game/panels/islands/IslandInfoPanelUI.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/market/MarketTree.h"
#include "ui/Button.h"
#include "ui/LayoutGroup.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

// Another player's text in a label that reads markup is shown as typed.
std::string AsTyped(const ui::Text* label, std::string_view text) {
  // Escaping is done just for a label that reads markup; in a plain label the escape characters
  // would show.
  return label && label->richText ? ui::RichText::Escape(text) : std::string(text);
}

}  // namespace

IslandInfoPanelUI* IslandInfoPanelUI::Build(engine::World& world, engine::GameObject* parent) {
  auto doc = MarketTree::Load(world, LayoutFile);
  const util::Json* node = doc ? util::FindMember(*doc, "infoPanel") : nullptr;
  if (!node) {
    engine::Log::Error("[IslandInfoPanelUI] {} okunamadı", LayoutFile);
    return nullptr;
  }
  MarketTree::Named named;
  engine::GameObject* go = MarketTree::Build(world, *node, parent, named);
  if (!go) return nullptr;
  auto find = [&](const char* name) -> engine::GameObject* {
    auto it = named.find(name);
    return it != named.end() ? it->second : nullptr;
  };
  auto* panel = go->AddComponent<IslandInfoPanelUI>();
  panel->root = go;
  if (auto* t = find("IslandNameText")) panel->islandNameText = t->GetComponent<ui::Text>();
  if (auto* t = find("OwnerText")) panel->ownerText = t->GetComponent<ui::Text>();
  panel->damageContent = find("DamageContent");
  if (auto* column = panel->damageContent.Get() ? panel->damageContent->GetComponent<ui::VerticalLayoutGroup>() : nullptr) {
    // Keeps the column from stretching its rows over the spare space.
    column->childForceExpandWidth = false;
    column->childForceExpandHeight = false;
  }
  // The row node is copied out of the document, which ends with this function, while rows are
  // built long after.
  if (const util::Json* row = util::FindMember(*doc, "damageRow")) panel->damageRowPrefab = *row;
  if (auto* b = find("InfoCloseButton")) panel->closeButton = b->GetComponent<ui::Button>();
  // Awake can run inside AddComponent, before closeButton is set, so the listener is added here
  // too. If both are added, the second Hide changes nothing.
  if (auto* b = panel->closeButton.Get()) b->onClick.AddListener([panel] { panel->Hide(); });
  panel->Hide();
  return panel;
}

void IslandInfoPanelUI::Awake() {
  world().SetSingleton<IslandInfoPanelUI>(this);
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Hide(); });
  Hide();
}

void IslandInfoPanelUI::OnDestroy() { world().ClearSingleton<IslandInfoPanelUI>(this); }

void IslandInfoPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
  currentIslandId = -1;
}

void IslandInfoPanelUI::ShowIsland(int32_t islandId, std::string_view displayName) {
  currentIslandId = islandId;
  if (auto* r = root.Get()) r->SetActive(true);
  if (auto* t = islandNameText.Get()) t->text = std::string(displayName);
  if (auto* islands = IslandManager::Instance()) {
    if (auto* t = ownerText.Get())
      t->text = islands->GetOwnerGuildId(islandId) < 1 ? std::string("Sahipsiz Ada")
                                                        : "Sahip: [" + AsTyped(t, islands->GetOwnerTag(islandId)) + "]";
  }
  RefreshDamageTable(islandId);
}

std::string IslandInfoPanelUI::GuildLabel(int32_t guildId) const {
  // The player's own guild comes first, since its tag is known here even when it owns no island.
  // Next comes the tag of an island the guild owns, and last the bare number, so guild 7 without a
  // known tag gets the row label [7].
  if (auto* mine = LocalPart<PlayerGuildOnline>(world()); mine && guildId > 0 && mine->guildId.Value() == guildId &&
                                                          !mine->guildTag.Value().empty())
    return mine->guildTag.Value();
  if (auto* islands = IslandManager::Instance())
    for (const auto& [island, owner] : islands->islandOwners)
      if (owner == guildId)
        if (std::string tag = islands->GetOwnerTag(island); !tag.empty()) return tag;
  return std::to_string(guildId);
}

void IslandInfoPanelUI::RefreshDamageTable(int32_t islandId) {
  engine::GameObject* content = damageContent.Get();
  if (!content || !damageRowPrefab) return;
  // Children are destroyed from the last to the first because the list shrinks with each one;
  // counting upwards would skip rows. This comes before the registry check, so old rows go even
  // when no new ones can be made.
  for (size_t i = content->children().size(); i > 0; --i) world().DestroyImmediate(content->children()[i - 1]);
  auto* islands = IslandManager::Instance();
  if (!islands) return;
  const std::map<int32_t, int64_t> table = islands->GetDamageTable(islandId);
  if (table.empty()) return;
  std::vector<std::pair<int32_t, int64_t>> rows(table.begin(), table.end());
  // The map hands the rows over in guild id order and the stable sort keeps that order for equal
  // totals: 3 with 500, 5 with 900 and 8 with 500 become 5, 3, 8.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [guild, total] : rows) {
    MarketTree::Named named;
    engine::GameObject* row = MarketTree::Build(world(), *damageRowPrefab, content, named);
    if (!row) continue;
    // The texts are told apart by position, the guild first and the total second, so their order
    // in the row layout matters.
    std::vector<ui::Text*> texts = row->GetComponentsInChildren<ui::Text>(true);
    if (texts.size() > 0) texts[0]->text = "[" + AsTyped(texts[0], GuildLabel(guild)) + "]";
    if (texts.size() > 1) texts[1]->text = util::ToText(total, "N0", LocalizationManager::CurrentNumberCulture());
  }
}

}  // namespace tdw
