/*
 * Creates the cauldron window in code and runs it: the counts, the quantity choice, the use button
 * and the grid of loot tiles. BuildMojoPanel puts the component on a host object and the visible
 * window in a child, so events are still handled while the window is hidden. A click on use only
 * sends a command; loot appears when a MojoRewardsShown event arrives, whose lines go through
 * ShowRewards to SpawnRewardRow, where equal labels can add up in one tile. localMojoCount is fed
 * by the MojoShown event and by polling the local wallet, and RefreshUI turns it into the shown
 * texts.
 */
#include "game/panels/items/MojoPanelUI.h"

#include <charconv>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/shell/LocalizedText.h"
#include "game/items/MojoDataOnline.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/items/MojoBonusMapsPanel.h"
#include "game/panels/common/UiCopy.h"
#include "game/player/PlayerViewEvents.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/AudioManager.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/ScrollRect.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Plain decimal digits as a 64-bit number; none for anything else.
std::optional<int64_t> Digits(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // Checked first because from_chars would accept a leading minus.
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number beyond 64 bits makes from_chars report an error, so it counts as unreadable instead
  // of wrapping.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string Without(std::string_view s, std::string_view marks) {
  std::string out;
  for (char c : s)
    if (marks.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

}  // namespace

// --- rules ---

std::optional<MojoPanelUI::Count> MojoPanelUI::ReadCount(std::string_view text) {
  // The kind tells SpawnRewardRow how to write a total back: "x1.500" gives kind 0 and 1500,
  // "12.500" or "12,500" gives kind 1 and 12500, "3 gün" gives kind 2 and 3. Text of no such form
  // gives nothing.
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  // When the rest is not a number the code falls through, but the leading letter makes the later
  // forms fail as well.
  if (text.front() == 'x')
    if (auto v = Digits(Without(text.substr(1), "."))) return Count{0, *v};
  // Only the part before the first blank must be digits, without separators: "1.500 gün" fails
  // here and, because of its blank and letters, below too.
  if (size_t blank = text.find(' '); blank != std::string_view::npos)
    if (auto v = Digits(text.substr(0, blank))) return Count{2, *v};
  if (auto v = Digits(Without(text, ".,"))) return Count{1, *v};
  return std::nullopt;
}

// Turns the dropdown's index into a number of uses. An index outside 1 to 3 counts as a single
// use, which also covers the first choice.
int MojoPanelUI::QuantityFor(int choice) {
  switch (choice) {
    case 1: return 5;
    case 2: return 25;
    case 3: return 100;
    default: return 1;
  }
}

// --- life cycle ---

void MojoPanelUI::Awake() {
  // The handlers capture this, so OnDestroy has to drop both subscriptions. Subscribing here
  // rather than in Open lets counts and rewards arrive while the window is closed.
  mojo_ = ViewEvent<MojoShown>::Subscribe(world(), [this](const MojoShown& e) { SetMojoCount(e.mojo); });
  rewards_ = ViewEvent<MojoRewardsShown>::Subscribe(world(), [this](const MojoRewardsShown& e) { ShowRewards(e.lines); });
}

void MojoPanelUI::OnDestroy() {
  mojo_.Reset();
  rewards_.Reset();
}

void MojoPanelUI::Start() {
  if (auto* b = useMojoButton.Get()) b->onClick.AddListener([this] { UseMojo(); });
  if (auto* b = clearListButton.Get()) b->onClick.AddListener([this] { ClearRewardRows(); });
  if (auto* b = closeButton.Get()) b->onClick.AddListener([this] { Close(); });
  // Open may have been called before Start; without the check the window would be hidden again
  // right after it was opened.
  if (auto* root = panelRoot.Get(); root && !opening) root->SetActive(false);
  // The cost depends on the chosen quantity, so a new choice has to rewrite it.
  if (auto* d = quantityDropdown.Get()) d->onValueChanged.AddListener([this](int) { RefreshUI(); });
  // A section already on the object is reused, so Start does not add a second one.
  auto* section = GetComponent<MojoBonusMapsPanel>();
  if (!section) section = gameObject().AddComponent<MojoBonusMapsPanel>();
  bonusMapsPanel = section;
  // panelRoot, mojoCountText and rewardContainer have to be set by now, since the section takes
  // its parent, its font and the grid from them.
  section->Build(*this);
}

void MojoPanelUI::Update() {
  if (!IsOpen()) return;
  // A wallet change that comes without a MojoShown event is picked up here; the texts are
  // rewritten only when the value differs.
  if (auto* wallet = LocalWallet(); wallet && wallet->mojo.Value() != localMojoCount) {
    localMojoCount = wallet->mojo.Value();
    RefreshUI();
  }
}

// Null while there is no local player or its object has no wallet, so callers have to check.
PlayerWalletOnline* MojoPanelUI::LocalWallet() const {
  auto* id = net::NetworkClient::For(world()).localPlayer();
  return id ? id->Owner()->GetComponent<PlayerWalletOnline>() : nullptr;
}

// --- window ---

void MojoPanelUI::SetMojoCount(int count) {
  localMojoCount = count;
  RefreshUI();
}

// Looks at the window object's own switch, not at its parents.
bool MojoPanelUI::IsOpen() const {
  auto* root = panelRoot.Get();
  return root && root->activeSelf();
}

void MojoPanelUI::Toggle() {
  if (IsOpen()) Close();
  else Open();
}

void MojoPanelUI::Open() {
  auto* root = panelRoot.Get();
  if (!root) return;
  // Set before activation and not reset here, so a Start that runs later leaves the window open.
  opening = true;
  root->SetActive(true);
  UIAudioManager::PlayOpen();
  RefreshUI();
}

void MojoPanelUI::Close() {
  auto* root = panelRoot.Get();
  if (!root) return;
  // Only the window is hidden; the loot tiles and their running totals stay for the next opening.
  root->SetActive(false);
  UIAudioManager::PlayClose();
}

// Without a dropdown the quantity is one use.
int MojoPanelUI::Quantity() const {
  auto* d = quantityDropdown.Get();
  return d ? QuantityFor(d->value()) : 1;
}

void MojoPanelUI::UseMojo() {
  auto* wallet = LocalWallet();
  if (!wallet) {
    engine::Log::Warning("[MojoPanel] Wallet bulunamadi!");
    return;
  }
  // Sends the number of uses but not the price shown, and changes no count here; the texts follow
  // once the wallet or an event brings new values.
  wallet->CmdUseMojoKazan(Quantity());
}

void MojoPanelUI::RefreshUI() {
  if (auto* t = mojoCountText.Get()) t->text = std::to_string(localMojoCount);
  if (auto* wallet = LocalWallet(); wallet && pearlCountText.Alive())
    pearlCountText->text = MojoGroupedAmount(wallet->pearl.Value());
  if (auto* t = costText.Get()) {
    const int qty = Quantity();
    // Pearls are shown as the cost only when the mojo held does not cover the chosen uses, and
    // then for the full quantity. At a price of 10, 3 mojo and 5 uses show 50, while 5 mojo and 5
    // uses show 0. Widening qty first makes the product 64 bits wide.
    const int64_t cost = localMojoCount < qty ? int64_t{qty} * pearlCostPerUse : 0;
    // Grouped like the pearl count beside it.
    t->text = util::Format(L("MOJO_COST_LABEL", "Maliyet: {0} Inci"), MojoGroupedAmount(cost));
  }
}

// --- tiles ---

void MojoPanelUI::SpawnRewardRow(const std::string& label, const std::string& icon, const std::string& countText) {
  auto* tpl = rewardRowPrefab.Get();
  auto* container = rewardContainer.Get();
  if (!tpl || !container) return;
  const auto count = ReadCount(countText);
  if (count) {
    // A tile is raised only if it still exists and its kind is the same, since a number of pieces
    // and a number of days cannot share a total. "x3" followed by "x4" for one label leaves a
    // single tile that reads "x7".
    if (auto it = earned.find(label);
        it != earned.end() && it->second.row.Alive() && it->second.kind == count->kind) {
      EarnedRow& e = it->second;
      e.total += count->value;
      if (auto* t = e.count.Get()) {
        switch (e.kind) {
          case 1: t->text = MojoGroupedAmount(e.total); break;
          case 0: t->text = "x" + MojoGroupedAmount(e.total); break;
          default: {
            const std::string_view trimmed = Trim(countText);
            // The tail is kept from the first blank on, blank included: a total of 3 raised by "2
            // gün" becomes "5" + " gün". The blank is sure to be there, because ReadCount gave
            // kind 2 for this text.
            t->text = std::to_string(e.total) + std::string(trimmed.substr(trimmed.find(' ')));
          }
        }
      }
      // Brings the piece and map counts up to date without waiting for the section's timer.
      if (auto* s = bonusMapsPanel.Get()) s->Refresh();
      return;
    }
  }
  // Reached for a new label, an unreadable count, a changed kind or a tile that no longer exists.
  engine::GameObject* tile = UiCopy::Copy(tpl, &container->gameObject(), "Reward_" + label);
  if (!tile) return;
  tile->SetActive(true);
  // Recorded for ClearRewardRows, which must also find tiles that have no entry in earned.
  spawnedRows.emplace_back(tile);
  MojoBonusMapsPanel::FitRewardRow(tile);
  if (auto* iconObj = tile->FindChild("ItemIcon"); iconObj && !icon.empty())
    if (auto* img = iconObj->GetComponent<ui::Image>()) {
      img->sprite = render::PixelSprite::LoadPicture(icon);
      // The template's icon is fully transparent, so the colour has to be set for the picture to
      // show. With an empty icon name it stays hidden.
      img->color = render::Color::White();
    }
  ui::Text* countLabel = nullptr;
  if (auto* countObj = tile->FindChild("ItemCount")) {
    countLabel = countObj->GetComponent<ui::Text>();
    if (countLabel) {
      // Without a value the label stands in, so the tile still says what it is.
      countLabel->text = countText.empty() ? label : countText;
      // A count arrives in plain digits ("x1500"); it reads grouped, as the running totals do.
      if (count && count->kind == 0) countLabel->text = "x" + MojoGroupedAmount(count->value);
    }
  }
  // Replaces an earlier entry for the label, so later amounts go to the newest tile. An unreadable
  // count is not entered, and the next such line gets a tile of its own.
  if (count && countLabel) earned[label] = EarnedRow{tile, countLabel, count->value, count->kind};
  if (auto* s = bonusMapsPanel.Get()) s->Refresh();
}

void MojoPanelUI::ClearRewardRows() {
  // A handle whose tile is already gone gives null and is skipped.
  for (auto& h : spawnedRows)
    if (auto* g = h.Get()) world().Destroy(g);
  spawnedRows.clear();
  // The totals go with the tiles, so the next reward of a label starts from its own amount.
  earned.clear();
}

void MojoPanelUI::ShowRewards(const std::vector<std::string>& lines) {
  std::string log = "Aruba Kazani acildi!";
  for (const auto& line : lines) {
    if (line.empty()) continue;
    // "Name|x50" splits into "Name" and "x50". Only the first bar counts, and a line without one
    // is all name with an empty value.
    const size_t bar = line.find('|');
    const std::string name = line.substr(0, bar);
    const std::string value = bar == std::string::npos ? std::string() : line.substr(bar + 1);
    std::string icon;
    // A name the table does not know leaves icon empty, and its new tile shows no picture.
    if (rewardTable)
      if (const auto* entry = rewardTable->FindByName(name)) icon = entry->GetIcon();
    SpawnRewardRow(name, icon, value);
    log += "\n  + " + name + " " + value;
  }
  // An empty value on the last line leaves a blank at the end, which Trim takes off. The heading
  // is logged even when there were no lines.
  if (auto* book = LogbookPanelUI::Instance()) book->AddLog(Trim(log));
  RefreshUI();
}

// --- the window ---

namespace {

using engine::GameObject;
using render::Color;
using ui::RectTransform;

// Wide enough for the reward grid on the left and the bonus-map section on the right.
constexpr float kWinW = 960, kWinH = 560;
constexpr Color kWindow = Color::FromBytes(28, 22, 16, 255);  // opaque: the sea and the HUD never show through
constexpr Color kButton = Color::FromBytes(92, 66, 34, 255);
constexpr Color kTile = Color::FromBytes(46, 36, 26, 255);

RectTransform* Rect(engine::World& w, const std::string& name, GameObject* parent) {
  return RectTransform::Of(ui::CreateUiObject(w, name, parent));
}

// At the parent's top-left corner: x right, y down to the element's top-left.
RectTransform* TopLeft(RectTransform* r, float x, float y, float width, float height) {
  // Anchor and pivot share the top-left corner, and y is negated below because the UI axis points
  // up: a y of 54 becomes -54.
  r->anchorMin = r->anchorMax = {0, 1};
  r->pivot = {0, 1};
  r->anchoredPosition = {x, -y};
  r->sizeDelta = {width, height};
  return r;
}

ui::Text* Label(engine::World& w, const std::string& name, GameObject* parent, const std::string& text, float size,
                Color colour, ui::TextAnchor align = ui::TextAnchor::MiddleLeft) {
  auto* t = MarketSkin::MakeText(name, RectTransform::Of(parent), nullptr, size, colour, align);
  (void)w;
  t->text = text;
  return t;
}

ui::Button* Button(engine::World& w, const std::string& name, GameObject* parent, const std::string& text, float x,
                   float y, float width, float height) {
  auto* rt = TopLeft(Rect(w, name, parent), x, y, width, height);
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->sprite = MarketSkin::Panel();
  img->type = ui::ImageType::Sliced;
  img->color = kButton;
  auto* b = rt->gameObject().AddComponent<ui::Button>();
  b->targetGraphic = img;
  auto* t = Label(w, "Text", &rt->gameObject(), text, 15, MarketSkin::TextColor, ui::TextAnchor::MiddleCenter);
  // Stretched over the whole button, so the centred text sits in its middle.
  RectTransform::Of(&t->gameObject())->Stretch();
  return b;
}

}  // namespace

MojoPanelUI* BuildMojoPanel(engine::World& w, GameObject* hud) {
  engine::World::Scope scope(w);
  if (!hud) return nullptr;
  // Keeps one panel per world: a second call returns the first panel and does not use its hud.
  if (auto* existing = w.FindObjectOfType<MojoPanelUI>(true)) return existing;
  const MojoCauldronTable* table = MojoCauldronTable::Ensure(w);

  auto* host = Rect(w, MojoPanelUI::kObjectName, hud);
  host->Stretch();
  auto* panel = host->gameObject().AddComponent<MojoPanelUI>();
  // Without a table the panel keeps its own default price and gets no reward table, so its tiles
  // come without pictures.
  if (table) {
    panel->pearlCostPerUse = table->pearlCostPerUse;
    panel->rewardTable = table->rewardTable;
  }

  auto* root = Rect(w, "MojoWindow", &host->gameObject());
  root->Place({0.5f, 0.5f}, {0, 0}, {kWinW, kWinH});
  auto* bg = root->gameObject().AddComponent<ui::Image>();
  bg->sprite = MarketSkin::Panel();
  bg->type = ui::ImageType::Sliced;
  bg->color = kWindow;
  panel->panelRoot = &root->gameObject();
  GameObject* r = &root->gameObject();

  const std::string title = table && table->rewardTable ? table->rewardTable->cauldronName : "Aruba Kazanı";
  ui::Text* titleText = Label(w, "Title", r, title, 22, MarketSkin::GoldText);
  TopLeft(RectTransform::Of(&titleText->gameObject()), 20, 12, 400, 30);
  // The cauldron's own name stays as its table writes it; the default one is the top bar's word.
  if (title == MojoRewardDefinition{}.cauldronName) LocalizedText::Keep(titleText, "TOPBAR_MOJO", title);
  panel->closeButton = Button(w, "CloseButton", r, "X", kWinW - 34, 4, 28, 24);
  // The right half's heading (the bonus-map section names it).
  auto* subBar = TopLeft(Rect(w, "SubBar", r), kWinW / 2 + 20, 2, kWinW / 2 - 60, 26);
  RectTransform::Of(&Label(w, "Text", &subBar->gameObject(), "", 18, MarketSkin::GoldText,
                           ui::TextAnchor::MiddleCenter)->gameObject())->Stretch();

  TopLeft(RectTransform::Of(&Label(w, "MojoLabel", r, L("MOJO_LABEL", "Mojo"), 16, MarketSkin::MutedColor)->gameObject()),
          20, 54, 60, 26);
  panel->mojoCountText = Label(w, "MojoCount", r, "0", 18, MarketSkin::TextColor);
  TopLeft(RectTransform::Of(&panel->mojoCountText->gameObject()), 80, 54, 120, 26);
  ui::Text* pearlLabel = Label(w, "PearlLabel", r, {}, 16, MarketSkin::MutedColor);
  LocalizedText::Keep(pearlLabel, "MOJO_PEARL_LABEL", "İnci");
  TopLeft(RectTransform::Of(&pearlLabel->gameObject()),
          220, 54, 60, 26);
  panel->pearlCountText = Label(w, "PearlCount", r, "0", 18, MarketSkin::TextColor);
  TopLeft(RectTransform::Of(&panel->pearlCountText->gameObject()), 280, 54, 160, 26);

  // The number of uses: four choices.
  auto* dd = TopLeft(Rect(w, "QuantityDropdown", r), 20, 256, 150, 32);
  auto* ddImg = dd->gameObject().AddComponent<ui::Image>();
  ddImg->sprite = MarketSkin::InputBox();
  ddImg->type = ui::ImageType::Sliced;
  auto* caption = Label(w, "Label", &dd->gameObject(), "", 15, MarketSkin::TextColor);
  RectTransform::Of(&caption->gameObject())->Stretch(10, 0, 10, 0);
  auto* dropdown = dd->gameObject().AddComponent<ui::Dropdown>();
  dropdown->targetGraphic = ddImg;
  dropdown->captionText = caption;
  std::vector<std::string> choices;
  // The order must match QuantityFor, which turns the chosen index back into the number of uses.
  for (int uses : {1, 5, 25, 100}) choices.push_back(util::Format(L("MOJO_USE_COUNT", "{0} Kullanım"), std::to_string(uses)));
  dropdown->AddOptions(choices);
  panel->quantityDropdown = dropdown;

  panel->costText = Label(w, "CostText", r, "", 16, MarketSkin::GoldText);
  TopLeft(RectTransform::Of(&panel->costText->gameObject()), 186, 256, 200, 32);
  // Created without a caption; the Keep calls below supply the words for both buttons.
  panel->useMojoButton = Button(w, "UseMojoButton", r, {}, 20, 298, 200, 36);
  panel->clearListButton = Button(w, "ClearListButton", r, {}, 236, 298, 170, 36);
  LocalizedText::Keep(panel->useMojoButton.Get(), "MOJO_USE_BUTTON", "Kazanı Kaynat");
  LocalizedText::Keep(panel->clearListButton.Get(), "MOJO_CLEAR_BUTTON", "Listeyi Temizle");

  // The reward grid in a scrolled, clipped box between the counts and the controls, and the
  // template of one tile.
  auto* scrollBox = TopLeft(Rect(w, "RewardScroll", r), 10, 87, 440, 150);
  auto* scrollBack = scrollBox->gameObject().AddComponent<ui::Image>();
  scrollBack->sprite = MarketSkin::Panel();
  scrollBack->type = ui::ImageType::Sliced;
  scrollBack->color = kTile;
  scrollBox->gameObject().AddComponent<ui::RectMask2D>();
  auto* scroll = scrollBox->gameObject().AddComponent<ui::ScrollRect>();
  // At 600 units the container is taller than its 150-unit box, which leaves room to scroll; the
  // mask cuts off what lies outside.
  auto* grid = TopLeft(Rect(w, "RewardContainer", &scrollBox->gameObject()), 8, 4, 420, 600);
  auto* layout = grid->gameObject().AddComponent<ui::GridLayoutGroup>();
  // A starting size only: the bonus-map section sets smaller cells when it is built.
  layout->cellSize = {76, 74};
  layout->spacing = {8, 8};
  scroll->content = grid;
  scroll->horizontal = false;
  panel->rewardContainer = grid;

  // The template hangs under the window rather than the grid, so the layout group gives it no
  // cell. The names of its two children matter, because FitRewardRow and SpawnRewardRow look them
  // up.
  auto* tpl = TopLeft(Rect(w, "RewardRow", r), 0, 0, 76, 74);
  auto* tileBg = tpl->gameObject().AddComponent<ui::Image>();
  tileBg->sprite = MarketSkin::ImageFrame();
  tileBg->type = ui::ImageType::Sliced;
  tileBg->color = kTile;
  auto* icon = Rect(w, "ItemIcon", &tpl->gameObject());
  auto* iconImg = icon->gameObject().AddComponent<ui::Image>();
  iconImg->preserveAspect = true;
  iconImg->raycastTarget = false;
  iconImg->color = Color{1, 1, 1, 0};  // hidden until a tile gets its picture
  auto* count = Label(w, "ItemCount", &tpl->gameObject(), "", 13, MarketSkin::TextColor, ui::TextAnchor::MiddleCenter);
  (void)count;
  MojoBonusMapsPanel::FitRewardRow(&tpl->gameObject());
  // Kept inactive so that it is not seen itself; SpawnRewardRow switches the copies on.
  tpl->gameObject().SetActive(false);
  panel->rewardRowPrefab = &tpl->gameObject();
  // Fills the count and cost texts for a start. It has to follow the assignments above, because a
  // label without a handle is passed over.
  panel->RefreshUI();
  return panel;
}

}  // namespace tdw
