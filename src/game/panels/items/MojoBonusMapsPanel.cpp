/*
 * Lays the bonus-map section over the cauldron window and keeps its numbers current. Build is
 * called from MojoPanelUI::Start, resizes the window's reward grid and creates the rows and legend
 * texts, keeping handles to them; Refresh then only rewrites content through those handles.
 * Refresh is driven by the timer in Update while the window is visible, and by MojoPanelUI after a
 * reward tile was added or raised. A row keeps its map index, because maps without a piece item
 * get no row and positions in rows can differ from indexes in the database.
 */
#include "game/panels/items/MojoBonusMapsPanel.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/BonusMapPrizes.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/shell/LocalizedText.h"
#include "game/items/MojoRewardDefinition.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/items/MojoPanelUI.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Shadow.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/Rounding.h"

namespace tdw {

namespace {

using render::Color;

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

constexpr Color kRowBack{0.07f, 0.045f, 0.025f, 0.86f};
constexpr Color kRowEdge{0.55f, 0.4f, 0.2f, 0.55f};
constexpr Color kNameColor{1, 0.93f, 0.72f, 1};
constexpr Color kLineColor{0.86f, 0.8f, 0.66f, 1};
constexpr Color kHelpBack{0.32f, 0.22f, 0.1f, 0.95f};
constexpr Color kHelpEdge{0.85f, 0.66f, 0.3f, 0.9f};
constexpr Color kHelpMark{1, 0.85f, 0.45f, 1};
constexpr Color kChancesHeader{0.92f, 0.75f, 0.52f, 1};
constexpr Color kChanceLine{0.95f, 0.9f, 0.8f, 1};
constexpr Color kRewardsBack{0.04f, 0.03f, 0.02f, 0.7f};

struct Group {
  const char* key;
  const char* fallback;
  const char* prefix;
};
// The order has to match the shares that LegendShares returns, because Refresh prints share g
// behind group g. Build places text g in the same order: top left, top right, bottom left, bottom
// right. The prefix is rich text, so the coloured square needs the richText flag that NewText
// sets.
constexpr std::array<Group, 4> kGroups{{
    {"BONUSMAP_CHANCE_AMMO", "Elit Cephane", "<color=#ff6a5a>■</color> "},
    {"BONUSMAP_CHANCE_ACTION", "Aksiyon İtemleri", "<color=#5ab4ff>■</color> "},
    {"BONUSMAP_CHANCE_PIECES", "Harita Parçaları", "<color=#e8c070>■</color> "},
    {"BONUSMAP_CHANCE_OTHER", "Diğerleri", "<color=#bbbbbb>■</color> "},
}};

ui::Text* FirstText(engine::GameObject* root) {
  if (!root) return nullptr;
  auto texts = root->GetComponentsInChildren<ui::Text>(true);
  return texts.empty() ? nullptr : texts.front();
}

// The maps line's parts on one line; where that is wider than its box at the line's own
// size, the last part goes onto a line of its own, so that no part is cut or broken.
std::string MapsLineText(ui::Text& line, const std::vector<std::string>& parts, float width) {
  const auto join = [&](size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i ? "   " : "") + parts[i];
    return out;
  };
  // Parts are joined with three spaces. "Harita: 2", "(dalga 3/10 bekliyor)" and "Bugün: 1/3" stay
  // together up to the given width; beyond it "Bugün: 1/3" moves below the other two. A single
  // part is returned as it is, since there is nothing to move down.
  std::string one = join(parts.size());
  if (parts.size() < 2 || line.GetPreferredValues(one).x <= width) return one;
  return join(parts.size() - 1) + "\n" + parts.back();
}

}  // namespace

// Positions count from the parent's centre with y upwards, so a positive y lies in the upper half.
engine::GameObject* MojoBonusMapsPanel::NewRect(const std::string& name, engine::GameObject* parent,
                                                engine::Vec2 centre, engine::Vec2 size) {
  engine::GameObject* g = ui::CreateUiObject(world(), name, parent);
  ui::RectTransform::Of(g)->Place({0.5f, 0.5f}, centre, size);
  return g;
}

ui::Text* MojoBonusMapsPanel::NewText(const std::string& name, engine::GameObject* parent, engine::Vec2 centre,
                                      engine::Vec2 size, float fontSize, Color color, ui::TextAnchor alignment,
                                      std::string_view text) {
  auto* t = NewRect(name, parent, centre, size)->AddComponent<ui::Text>();
  t->font = font_;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  // Keeps the text out of pointer hits, so that the "?" does not lie between the pointer and the
  // help image under it.
  t->raycastTarget = false;
  t->richText = true;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Ellipsis;
  t->text = std::string(text);
  return t;
}

void MojoBonusMapsPanel::Build(MojoPanelUI& panel) {
  if (built) return;
  engine::GameObject* root = panel.panelRoot.Get();
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  if (!root || !db || db->Count() == 0) return;
  mojo = &panel;
  // Set only once the window and a filled table are there; from here on a second call returns at
  // once and cannot double the rows.
  built = true;
  // Borrowed from a text already in the window. This has to come before the first NewText call,
  // which hands the font to its label.
  if (auto* count = panel.mojoCountText.Get()) font_ = count->font;
  else if (auto* first = FirstText(root)) font_ = first->font;

  // The window's sub-title names the section.
  if (auto* bar = root->FindChild("SubBar"))
    if (auto* title = FirstText(bar)) {
      LocalizedText::Keep(title, "BONUSMAP_PANEL_TITLE", "Bonus Haritalar");
      title->fontSize = 18;
    }

  // The reward grid moves into the left half with smaller cells.
  if (auto* container = panel.rewardContainer.Get())
    if (auto* scroll = container->gameObject().GetComponentInParent<ui::ScrollRect>()) {
      auto* srt = scroll->GetComponent<ui::RectTransform>();
      srt->Place({0.5f, 0.5f}, RewardsCenter, RewardsSize);
      // BuildMojoPanel makes this box with a top-left pivot. RewardsCenter is a centre, so the
      // pivot has to be the middle, or the box would hang to the right of and below that point.
      srt->pivot = {0.5f, 0.5f};
      if (auto* back = scroll->GetComponent<ui::Image>()) back->color = kRewardsBack;
      if (auto* grid = container->GetComponent<ui::GridLayoutGroup>()) {
        grid->cellSize = {52, 64};
        grid->spacing = {8, 4};
        grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
        // Seven cells of 52 with six gaps of 8 take 412 units, which fits the 420 the container
        // gets below.
        grid->constraintCount = 7;
      }
      // Only the width changes; the height stays what the window gave it.
      container->sizeDelta = {RewardsSize.x - 20, container->sizeDelta.y};
      container->anchoredPosition = {8, -4};
    }

  // MaxMaps caps the list even when the database holds more maps.
  for (int i = 0; i < std::min(db->Count(), PlayerBonusMapOnline::MaxMaps); ++i) {
    const BonusMapDatabase::MapDef* def = db->Get(i);
    if (!def || def->pieceItemId.empty()) continue;
    // The slot follows i, not the number of rows made, so a skipped map leaves its place empty.
    // With a height of 78 and a gap of 4, row 0 is centred at 252 - 39 = 213 and row 1 at 213 - 82
    // = 131.
    const float y = ListTopCenter.y - RowHeight / 2 - (RowHeight + RowGap) * static_cast<float>(i);
    engine::GameObject* row = NewRect("BonusMapRow_" + def->id, root, {ListTopCenter.x, y}, {RowWidth, RowHeight});
    auto* back = row->AddComponent<ui::Image>();
    back->color = kRowBack;
    back->raycastTarget = false;
    row->AddComponent<ui::Outline>()->effectColor = kRowEdge;
    Row r;
    r.index = i;
    auto* icon = NewRect("Icon", row, {-180, 0}, {66, 66})->AddComponent<ui::Image>();
    icon->sprite = render::PixelSprite::LoadPicture(def->mapIcon);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    r.icon = icon;
    r.name = NewText("Name", row, {10, 22}, {250, 24}, 19, kNameColor, ui::TextAnchor::MiddleLeft);
    r.pieces = NewText("Pieces", row, {10, -1}, {250, 20}, 15, kLineColor, ui::TextAnchor::MiddleLeft);
    r.maps = NewText("Maps", row, MapsLineCenter, MapsLineBox, MapsLineSize, kLineColor, ui::TextAnchor::MiddleLeft);
    // Overrides the single-line setting from NewText, because Refresh may put two lines into this
    // box; auto-sizing then shrinks them as far as the minimum size allows.
    r.maps->enableWordWrapping = true;
    r.maps->enableAutoSizing = true;
    r.maps->fontSizeMin = MapsLineMinSize;
    r.maps->fontSizeMax = MapsLineSize;
    engine::GameObject* help = NewRect("Help", row, {190, 8}, {34, 34});
    // The row's back and icon are switched off for the pointer, but this image is not, as the
    // tooltip trigger sits on the same object.
    auto* helpBack = help->AddComponent<ui::Image>();
    helpBack->color = kHelpBack;
    help->AddComponent<ui::Outline>()->effectColor = kHelpEdge;
    NewText("Q", help, {0, 0}, {34, 34}, 22, kHelpMark, ui::TextAnchor::MiddleCenter, "?");
    r.help = help->AddComponent<ItemTooltipTrigger>();
    rows.push_back(r);
  }

  LocalizedText::Keep(NewText("ChancesHeader", root, {ChancesCenter.x, ChancesCenter.y + 44}, {440, 22}, 14,
                      kChancesHeader,
                              ui::TextAnchor::MiddleCenter, {}),
                      "BONUSMAP_CHANCES_TITLE", "Kazandan çıkma şansı");
  for (int n = 0; n < 4; ++n) {
    // Even n go left and odd n right, and the first two form the upper line: the centres lie at x
    // 135 and 355, and at y -191 and -219.
    const float x = ChancesCenter.x + (n % 2 == 0 ? -110.0f : 110.0f);
    const float y = ChancesCenter.y + (n < 2 ? 14.0f : -14.0f);
    chanceTexts.emplace_back(NewText("Chance" + std::to_string(n), root, {x, y}, {210, 24}, 14, kChanceLine,
                                     ui::TextAnchor::MiddleCenter));
  }
  Refresh();
}

void MojoBonusMapsPanel::Refresh() {
  // Counts calls, including those that return early below.
  ++refreshCount;
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  if (!db) return;
  const PlayerItemInventoryOnline* items = nullptr;
  const PlayerBonusMapOnline* bonus = nullptr;
  // Without a local player both pointers stay null: the rows then show 0 pieces and 0 maps and
  // leave out the paused and daily parts.
  if (auto* id = net::NetworkClient::For(world()).localPlayer()) {
    items = id->GetComponent<PlayerItemInventoryOnline>();
    bonus = id->GetComponent<PlayerBonusMapOnline>();
  }
  for (Row& r : rows) {
    const BonusMapDatabase::MapDef* def = db->Get(r.index);
    if (!def) continue;
    const std::string name = PlayerBonusMapOnline::MapName(r.index);
    if (auto* t = r.name.Get()) t->text = name;
    if (auto* h = r.help.Get()) h->SetContent(name, HelpText(r.index));
    const int pieces = items ? items->GetItemAmount(def->pieceItemId) : 0;
    const int maps = items ? items->GetItemAmount(def->mapItemId) : 0;
    if (auto* t = r.pieces.Get())
      t->text = util::Format(L("BONUSMAP_PANEL_PIECES", "Harita Parçaları: {0}/{1}"), pieces, def->piecesRequired);
    std::vector<std::string> parts{util::Format(L("BONUSMAP_PANEL_MAPS", "Harita: {0}"), maps)};
    const int paused = bonus ? bonus->GetPausedWave(r.index) : 0;
    // Anything below wave 1 is taken as no paused run, and the part is left out.
    if (paused >= 1)
      parts.push_back(util::Format(L("BONUSMAP_PANEL_PAUSED", "(dalga {0}/{1} bekliyor)"), paused,
                                   static_cast<int>(def->waves.size())));
    // A limit of 0 or less drops the part, so no count "of 0" is shown.
    if (bonus && bonus->dailyLimit.Value() > 0)
      parts.push_back(util::Format(L("BONUSMAP_PANEL_TODAY", "Bugün: {0}/{1}"), bonus->GetRunsToday(r.index),
                                   bonus->dailyLimit.Value()));
    if (auto* t = r.maps.Get()) t->text = MapsLineText(*t, parts, MapsLineBox.x);
  }

  // The legend: the cauldron's own reward table, else the installed one.
  std::shared_ptr<const MojoRewardDefinition> table = mojo.Alive() ? mojo->rewardTable : nullptr;
  // The installed table steps in when the window is gone or has no table of its own.
  if (!table)
    if (const MojoCauldronTable* installed = MojoCauldronTable::Instance()) table = installed->rewardTable;
  // Four texts are indexed below, so fewer must stop here. An early return leaves the legend as it
  // last stood.
  if (!table || table->rewards.empty() || chanceTexts.size() < 4) return;
  // The predicate tells map pieces from other loot: an item counts as a piece when the database
  // finds a map for it.
  const auto shares = bonus_prizes::LegendShares(
      *table, [db](std::string_view item) { return db->IndexOfPieceItem(item) >= 0; });
  if (!shares) return;
  for (size_t g = 0; g < 4; ++g)
    if (auto* t = chanceTexts[g].Get())
      t->text = std::string(kGroups[g].prefix) + L(kGroups[g].key, kGroups[g].fallback) + " " +
                std::to_string((*shares)[g]) + "%";
}

std::string MojoBonusMapsPanel::HelpText(int mapIndex) {
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  const BonusMapDatabase::MapDef* def = db ? db->Get(mapIndex) : nullptr;
  if (!def) return {};
  using PT = BonusMapDatabase::PrizeType;
  // Each prize brings its own leading line break, so the list starts on the line under the closing
  // words of the help text, and a map without prizes adds nothing there.
  std::string prizes;
  for (const auto& p : def->prizes) {
    std::string text;
    switch (p.type) {
      case PT::HullHp:
        text = util::Format(L("BONUSMAP_PRIZE_HULL", "Gövde +{0} Can ({1} gün)"),
                            PlayerBonusMapOnline::GroupThousands(util::RoundToLong(static_cast<double>(p.value))), p.days);
        break;
      case PT::Damage:
        text = util::Format(L("BONUSMAP_PRIZE_DMG", "%{0} ekstra hasar ({1} gün)"), bonus_prizes::Percent(p.value),
                            p.days);
        break;
      case PT::CrystalBlessing:
        text = util::Format(L("BONUSMAP_PRIZE_CRYSTAL", "Kristal Nimeti ({0} gün)"), p.days);
        break;
      case PT::SpecialSkin: text = util::Format(L("BONUSMAP_PRIZE_SKIN", "Özel tasarım: {0}"), ""); break;
    }
    prizes += "\n• %" + bonus_prizes::Percent(p.chancePercent) + " " + text;
  }
  return util::Format(L("BONUSMAP_HELP", "{0}: Mojo kazanından {1} parça topla → 1 harita. Haritayı Eşya panelinden "
                                         "kullan, {2} dalga NPC'yi batır. Bitirince: {3}"),
                      PlayerBonusMapOnline::MapName(mapIndex), def->piecesRequired,
                      static_cast<int>(def->waves.size()), prizes);
}

// Applied to the tile template and again to each copy. The icon hangs from the top edge and the
// count stands on the bottom edge: 46 + 16 = 62 units, within the cell height of 64. A missing
// child or component is passed over.
void MojoBonusMapsPanel::FitRewardRow(engine::GameObject* tile) {
  if (!tile) return;
  if (auto* icon = tile->FindChild("ItemIcon"))
    if (auto* rt = icon->GetComponent<ui::RectTransform>()) {
      rt->Place({0.5f, 1}, {0, 0}, {IconSize, IconSize});
      // The pivot has to match the anchor; with a centred pivot half the icon would stick out
      // above the cell.
      rt->pivot = {0.5f, 1};
    }
  if (auto* count = tile->FindChild("ItemCount")) {
    if (auto* rt = count->GetComponent<ui::RectTransform>()) {
      rt->Place({0.5f, 0}, {0, 0}, {CountWidth, CountHeight});
      rt->pivot = {0.5f, 0};
    }
    if (auto* t = count->GetComponent<ui::Text>()) {
      t->fontSize = CountFontSize;
      t->alignment = ui::TextAnchor::MiddleCenter;
      t->enableWordWrapping = false;
    }
  }
}

void MojoBonusMapsPanel::Update() {
  if (!built || !mojo.Alive()) return;
  engine::GameObject* root = mojo->panelRoot.Get();
  // activeInHierarchy also covers a hidden parent, so no refresh is spent on a window that cannot
  // be seen.
  if (!root || !root->activeInHierarchy()) return;
  // Unscaled time keeps the pace when the game's time scale changes. nextRefresh_ stands still
  // while the window is hidden, so after a longer pause the first visible update refreshes at
  // once.
  const double now = world().time().unscaledTime;
  if (now < nextRefresh_) return;
  nextRefresh_ = now + RefreshSeconds;
  Refresh();
}

}  // namespace tdw
