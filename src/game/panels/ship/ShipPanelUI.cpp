/*
 * Runs the local player's ship window: it switches between four pages, hiding all of them before
 * one is shown, and fills their texts, pictures and design cards. View events and tab clicks lead
 * to Refresh, which reads the local ship's components anew, while clicks on save or on a design
 * send commands to those components. Cards for newly won designs go through a pending flag and a
 * waiting list that Update works off. Start has to make the ships tab before the skin is applied.
 * The subscriptions of Awake last until OnDestroy, those of OnEnable only until OnDisable.
 */
#include "game/panels/ship/ShipPanelUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/LevelViewEvents.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/SkinViewEvents.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "game/market/PlayerRedeemOnline.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/market/RedeemPanelUI.h"
#include "game/panels/ship/ShipDepotUI.h"
#include "game/panels/ship/ShipPanelSkin.h"
#include "game/panels/ship/ShipSkinButtonUI.h"
#include "game/panels/ship/ShipSupportPageUI.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "game/shell/AudioManager.h"
#include "game/shell/InputBlocker.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/DateFormat.h"
#include "util/NumberFormat.h"

namespace tdw {

using engine::GameObject;

std::string ShipPanelUI::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

std::string ShipPanelUI::FormatNumber(int64_t value) { return LocalizationManager::Amount(value); }

// Only a hit is cached: while no profile exists, each call searches the world again, so callers
// must take null as a normal answer.
PlayerShipProfileOnline* ShipPanelUI::FindLocalProfile() const {
  if (auto* cached = localProfile.Get()) return cached;
  auto* found = LocalPart<PlayerShipProfileOnline>(world());
  if (found) localProfile = engine::Handle<PlayerShipProfileOnline>(found);
  return found;
}
PlayerShipSkinOnline* ShipPanelUI::LocalSkins() const { return LocalPart<PlayerShipSkinOnline>(world()); }

void ShipPanelUI::Awake() {
  // A hidden window still takes the refreshes of the local ship's hooks.
  details_ = ViewEvent<LocalShipDetailsChanged>::Subscribe(world(), [this](const LocalShipDetailsChanged&) { Refresh(); });
  // The event's numbers go straight to the two rows without a full Refresh; the next Refresh
  // overwrites them with what PlayerLevelOnline holds.
  level_ = ViewEvent<LevelInfoShown>::Subscribe(
      world(), [this](const LevelInfoShown& e) { SetLevelInfo(e.level, e.questXp, e.required); });
  // RefreshDesignPage comes first because it decides whether the page is visible at all; an id is
  // queued only when a rebuild is pending. An id of 0 or less queues nothing, so Update does one
  // plain rebuild if no other design is awaited.
  designWon_ = ViewEvent<DesignPageRefresh>::Subscribe(world(), [this](const DesignPageRefresh& e) {
    RefreshDesignPage();
    if (designRebuildPending_ && e.skinId > 0) designsAwaited_.push_back(e.skinId);
  });
}

void ShipPanelUI::OnEnable() {
  selected_ = ViewEvent<SelectedSkinChanged>::Subscribe(world(), [this](const SelectedSkinChanged&) {
    if (auto* skins = LocalSkins()) MarkCardsInUse(skins->selectedSkinId);
  });
  // The zero check on languageSub_ prevents a second subscription, which would run Refresh twice
  // per language change and lose the first id.
  if (auto* lm = LocalizationManager::Instance(); lm && !languageSub_)
    languageSub_ = lm->OnLanguageChanged.Subscribe([this] { Refresh(); });
}

void ShipPanelUI::OnDisable() {
  selected_.Reset();
  if (auto* lm = LocalizationManager::Instance(); lm && languageSub_) lm->OnLanguageChanged.Unsubscribe(languageSub_);
  languageSub_ = 0;
  pickingImage_ = false;
}

void ShipPanelUI::OnDestroy() {
  details_.Reset();
  level_.Reset();
  designWon_.Reset();
  // Update is what normally lifts the typing block, and it no longer runs after this; a window
  // destroyed with the name field focused has to lift it here.
  if (nameFocused_) InputBlocker::SetTypingIn(world(), false);
}

void ShipPanelUI::Update() {
  // The server's call about a won design can arrive frames before the synchronised list it
  // changed first: the cards are rebuilt as the list comes to hold each design awaited.
  if (designRebuildPending_) {
    auto* page = designPage.Get();
    auto* skins = LocalSkins();
    // Dropping the wait loses nothing once the page is closed, since ShowDesignPage builds the
    // cards afresh on each opening.
    if (!IsShown() || !page || !page->activeSelf() || !skins) {
      designRebuildPending_ = false;
      designsAwaited_.clear();
    } else {
      // The count is taken before the erase to tell whether something arrived. With 7 and 9
      // awaited and 7 now in the list, one id is left, 1 < 2, so the cards are rebuilt and the
      // wait goes on for 9. A frame in which nothing arrives compares 2 with 2 and builds nothing.
      const size_t awaited = designsAwaited_.size();
      std::erase_if(designsAwaited_, [skins](int32_t id) { return skins->HasSpecialSkin(id); });
      if (designsAwaited_.empty() || designsAwaited_.size() < awaited) BuildSkinButtons();
      designRebuildPending_ = !designsAwaited_.empty();
    }
  }
  // Typing in the name field keeps the game's hotkeys off the keyboard.
  auto* field = usernameInput.Get();
  const bool focused = field && field->isFocused();
  // The blocker is told only when the focus changes, not every frame.
  if (focused != nameFocused_) {
    nameFocused_ = focused;
    InputBlocker::SetTypingIn(world(), focused);
  }
}

void ShipPanelUI::Start() {
  started_ = true;
  // A handle that is not set is passed over, so a scene lacking one of these buttons still starts.
  auto wire = [](engine::Handle<ui::Button>& b, std::function<void()> fn) {
    if (auto* button = b.Get()) button->onClick.AddListener(std::move(fn));
  };
  wire(closeButton, [this] { Hide(); });
  wire(generalTabButton, [this] { ShowGeneralPage(); });
  wire(depotTabButton, [this] { ShowDepotPage(); });
  wire(supportTabButton, [this] { ShowSupportPage(); });
  wire(changeDesignButton, [this] { ShowDesignPage(); });
  wire(closeDesignPageButton, [this] { HideDesignPage(); });
  wire(saveButton, [this] { SaveProfile(); });
  wire(selectImageButton, [this] { SelectProfileImage(); });
  wire(redeemCodeButton, [this] { OpenRedeemPanel(); });
  if (auto* content = skinContent.Get()) ScrollListFix::Ensure(content, 50);
  if (auto* img = profileImage.Get()) defaultProfileSprite_ = img->sprite;
  // The order matters: the skin is handed shipsTabButton, which stays null until SetupShipsTab has
  // made the copy.
  SetupShipsTab();
  ShipPanelSkin::Apply(this, shipsTabButton.Get());
  for (size_t i = 0; i < skinButtons.size(); ++i) {
    const auto id = static_cast<int32_t>(i + 1);
    wire(skinButtons[i], [this, id] { SelectSkin(id); });
  }
  if (auto* field = usernameInput.Get()) {
    field->lineType = ui::LineType::SingleLine;
    field->contentType = ui::ContentType::Standard;
    field->onValidateInput = nullptr;
    field->characterLimit = 32;
  }
  // Show sets opening_ around its SetActive call. A Start that runs inside that activation must
  // not hide the window the player has just opened; any other Start leaves it closed.
  if (!opening_) Hide();
}

// Makes the ships tab by copying the general tab, then spreads the whole row anew around its old
// middle. Without a general tab, or when the ships tab already exists, only the design button and
// the category dropdown are hidden.
void ShipPanelUI::SetupShipsTab() {
  if (auto* b = changeDesignButton.Get()) b->Owner()->SetActive(false);
  if (auto* d = skinCategoryDropdown.Get()) d->Owner()->SetActive(false);
  ui::Button* general = generalTabButton.Get();
  if (!general || shipsTabButton.Get()) return;
  GameObject* copy = UiCopy::Copy(general->Owner(), general->Owner()->parent(), "Tab_Ships");
  if (!copy) return;
  copy->SetSiblingIndex(general->Owner()->GetSiblingIndex() + 1);
  auto* tab = copy->GetComponent<ui::Button>();
  // Cleared before the new listener is added, so that the copy opens the design page and nothing
  // else.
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
  // The spacing follows the authored distance between the general and depot tabs, but is never
  // less than a tab's width plus 6. With a width of 150 and the tabs at -200 and 0 it is max(156,
  // 200) = 200. Without a depot tab it stays at 178.
  auto* gr = ui::RectTransform::Of(general->Owner());
  float spacing = 178;
  if (auto* depot = depotTabButton.Get())
    spacing = std::max(gr->sizeDelta.x + 6, std::abs(ui::RectTransform::Of(depot->Owner())->anchoredPosition.x -
                                                     gr->anchoredPosition.x));
  // The middle is taken from the authored tabs alone; the copy would pull it to one side. Tabs at
  // -200, 0 and 200 give a mean of 0, and four tabs spaced 200 apart then start at 0 - 200 * 3 / 2
  // = -300 and end at 300.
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

// Asks for the whole hierarchy, so the window counts as hidden under an inactive parent; Toggle
// goes by the root's own flag instead.
bool ShipPanelUI::IsShown() const {
  auto* r = root.Get();
  return r && r->activeInHierarchy();
}

void ShipPanelUI::Toggle() {
  if (!root.Get()) return;
  if (root.Get()->activeSelf()) Hide();
  else Show();
}

// Opens on the general page whichever page was last in view, because ShowGeneralPage hides the
// others. The root is activated first, with opening_ set just for that call.
void ShipPanelUI::Show() {
  opening_ = true;
  if (auto* r = root.Get()) r->SetActive(true);
  opening_ = false;
  UIAudioManager::PlayOpen();
  ShowGeneralPage();
  LoadSavedProfileImage();
}

void ShipPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
  UIAudioManager::PlayClose();
}

void ShipPanelUI::HideAllPages() {
  for (auto* h : {&generalPage, &depotPage, &supportPage, &designPage})
    if (auto* p = h->Get()) p->SetActive(false);
}

// Looks at each page's own flag, so a page left active is still returned while the window itself
// is hidden.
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
  // The tab is already marked at this point, so a missing page leaves the window empty under an
  // active depot tab.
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

// The ships tab is passed twice, once as the extra tab the skin has to style and once as the
// active one. The cards are rebuilt on every opening, which also picks up designs won while the
// page was closed.
void ShipPanelUI::ShowDesignPage() {
  HideAllPages();
  if (auto* p = designPage.Get()) p->SetActive(true);
  ShipPanelSkin::SetActiveTab(this, shipsTabButton.Get(), shipsTabButton.Get());
  if (auto* d = skinCategoryDropdown.Get()) d->Owner()->SetActive(false);
  Refresh();
  BuildSkinButtons();
}

std::string ShipPanelUI::XpRow(int32_t xp, int32_t required) const {
  // A requirement below 1 stands for the highest level: 1500 XP shows as "XP: 1.500 / MAX", and
  // with a requirement of 4000 as "XP: 1.500 / 4.000".
  if (required < 1) return util::Format(L("UI_XP_MAX_LABEL", "XP: {0} / MAX"), FormatNumber(xp));
  return util::Format(L("UI_XP_LABEL", "XP: {0} / {1}"), FormatNumber(xp), FormatNumber(required));
}

void ShipPanelUI::SetLevelInfo(int32_t level, int32_t currentXp, int32_t requiredXp) {
  if (auto* t = levelText.Get()) t->text = util::Format(L("UI_LEVEL_LABEL", "Seviye: {0}"), level);
  if (auto* t = xpText.Get()) t->text = XpRow(currentXp, requiredXp);
}

// Reads everything anew from the ship's components and may be called at any time, hidden or not.
// Without a local profile it returns early and the old texts stay, labels included. Missing
// components show "-" in their rows.
void ShipPanelUI::Refresh() {
  ++refreshCount;
  PlayerShipProfileOnline* profile = FindLocalProfile();
  if (!profile) return;
  GameObject* ship = profile->Owner();
  auto* field = usernameInput.Get();
  // While the player types, neither the text nor the interactable state of the field is touched; a
  // refresh set off by some other event would otherwise wipe a half-written name.
  const bool typing = field && field->isFocused();
  if (field && !typing) field->SetTextWithoutNotify(profile->playerName.Value());
  if (auto* t = userIdText.Get()) t->text = util::Format(L("UI_USER_ID_LABEL", "Kullanıcı ID: {0}"), profile->accountId.Value());
  const bool mayRename = profile->IsNameChangeCooldownOver();
  if (field && !typing) field->interactable = mayRename;
  if (auto* b = saveButton.Get()) {
    b->interactable = mayRename;
    // The time left while renaming waits, else the button's own word in the language shown.
    auto labels = b->Owner()->GetComponentsInChildren<ui::Text>(true);
    // Whole hours and the remaining minutes: 135 minutes left gives 135 / 60 = 2 and 135 % 60 =
    // 15, shown as "2s 15dk".
    const int m = mayRename ? 0 : profile->GetRemainingCooldownMinutes();
    if (!labels.empty())
      labels.front()->text = mayRename ? L("SHIP_PANEL_SAVE_NAME", "Kaydet")
                                       : util::Format(L("SHIP_PANEL_NAME_COOLDOWN_TIME", "{0}s {1}dk"), m / 60, m % 60);
  }
  if (auto* t = registerDateText.Get())
    t->text = util::Format(L("UI_REGISTER_DATE_LABEL", "Kayıt süresi: {0}"), profile->registerDateText.Value());
  if (auto* t = premiumDateText.Get()) {
    // The dash stays unless premium is active, so an expired date is not shown. The stored value
    // is in Unix seconds.
    std::string end = "-";
    if (auto* premium = ship->GetComponent<PlayerPremiumOnline>(); premium && premium->IsPremium())
      end = util::FormatLocal(std::chrono::system_clock::time_point(std::chrono::seconds(premium->premiumExpireUnix.Value())),
                              "dd.MM.yyyy");
    t->text = util::Format(L("UI_PREMIUM_LABEL", "Premium: {0}"), end);
  }
  auto* level = ship->GetComponent<PlayerLevelOnline>();
  auto* stats = ship->GetComponent<PlayerStatsOnline>();
  if (auto* t = levelText.Get())
    t->text = util::Format(L("UI_LEVEL_LABEL", "Seviye: {0}"), level ? std::to_string(level->currentLevel.Value()) : "-");
  // With a level component the row shows quest XP toward the next level; without one it falls back
  // to the total kept in PlayerStatsOnline under a different label.
  if (auto* t = xpText.Get()) {
    if (level) t->text = XpRow(level->questXp, level->GetRequiredXpForCurrentLevel());
    else t->text = util::Format(L("UI_TP_LABEL", "TP: {0}"), stats ? FormatNumber(stats->currentXp.Value()) : "-");
  }
  if (auto* t = epText.Get())
    t->text = util::Format(L("UI_EP_LABEL", "EP: {0}"), stats ? FormatNumber(stats->elitePoint.Value()) : "-");
  if (auto* t = battlePointText.Get()) t->text = BattlePointRow(ship->GetComponent<PlayerRankingStatsOnline>(), BattleRankDatabase::Instance());
  if (auto* t = fleetText.Get()) {
    auto* guild = ship->GetComponent<PlayerGuildOnline>();
    t->text = util::Format(L("UI_FLEET_LABEL", "Filo: {0}"), guild && guild->guildId > 0 ? guild->guildName.Value() : "-");
  }
  if (stats) RefreshEliteBar(*stats);
  // The sailed design's name and picture.
  if (auto* skins = ship->GetComponent<PlayerShipSkinOnline>()) {
    // Without a definition the name falls back to the general wording, while the picture keeps
    // whatever sprite it had.
    const ShipSkinDefinition* def = skins->GetSelectedSkin();
    if (auto* t = shipDesignNameText.Get()) t->text = def ? ShipSkinDatabase::ShownName(*def) : L("UI_SHIP_DESIGN_DEFAULT", "Gemi tasarımı");
    if (auto* img = shipPreviewImage.Get(); img && def) {
      img->sprite = ShipSkinPictures::Loaded(world(), *def).UiSprite();
      img->preserveAspect = true;
    }
  }
  // Outside the block above on purpose of coverage: a ship without a skin component also gets its
  // preview switched off when no sprite is set.
  if (auto* img = shipPreviewImage.Get()) img->SetEnabled(img->sprite != nullptr);
  RefreshSkinButtonImages();
  // This tab's label is written in code, so a language change reaches it only through here.
  if (auto* t = shipsTabText.Get()) t->text = L("UI_TAB_SHIPS", "Gemiler");
  ShipPanelSkin::RefreshLabels();
}

std::string ShipPanelUI::BattlePointRow(const PlayerRankingStatsOnline* ranking, const BattleRankDatabase* ranks) {
  if (!ranking) return util::Format(L("UI_BP_LABEL", "BP: {0}"), "-");
  const int64_t bp = ranking->battlePoint;
  if (!ranks) return util::Format(L("UI_BP_LABEL", "BP: {0}"), FormatNumber(bp));
  // The target is the next rank's requirement: 3200 points with the next rank at 5000 shows "BP:
  // 3.200 / 5.000". When there is no next rank, the current rank's own requirement is used, so the
  // first number may exceed the second. A target below 1 is left out of the row.
  const BattleRankDefinition* rank = ranks->GetNextRank(bp);
  if (!rank) rank = ranks->GetRankByPoint(bp);
  const int64_t target = rank ? rank->requiredBattlePoint : bp;
  if (target < 1) return util::Format(L("UI_BP_LABEL", "BP: {0}"), FormatNumber(bp));
  return util::Format(L("UI_BP_REQUIRED_LABEL", "BP: {0} / {1}"), FormatNumber(bp), FormatNumber(target));
}

void ShipPanelUI::RefreshSkinButtonImages() {
  auto* skins = LocalSkins();
  if (!skins) return;
  for (size_t i = 0; i < skinButtonImages.size(); ++i) {
    auto* img = skinButtonImages[i].Get();
    // Ids start at 1 while the list starts at 0. A picture whose id has no definition is left as
    // it was.
    const ShipSkinDefinition* def = img ? skins->GetSkinById(static_cast<int32_t>(i + 1)) : nullptr;
    if (!def) continue;
    img->sprite = ShipSkinPictures::Loaded(world(), *def).UiSprite();
    img->preserveAspect = true;
    img->SetEnabled(img->sprite != nullptr);
  }
}

// --- actions ---

void ShipPanelUI::SaveProfile() {
  // Sends the text as typed and changes nothing locally; the next Refresh outside typing puts the
  // profile's playerName back into the field.
  auto* profile = FindLocalProfile();
  auto* field = usernameInput.Get();
  if (profile && field) profile->CmdChangePlayerName(field->text());
}

// Shows a design at once, ahead of the server's answer. A later Refresh redraws the name and
// picture from the design the skin component reports as selected.
void ShipPanelUI::ShowSelectedDesign(const ShipSkinDefinition* def) {
  if (!def) return;
  if (auto* t = shipDesignNameText.Get()) t->text = ShipSkinDatabase::ShownName(*def);
  if (auto* img = shipPreviewImage.Get()) {
    img->sprite = ShipSkinPictures::Loaded(world(), *def).UiSprite();
    img->preserveAspect = true;
    img->SetEnabled(img->sprite != nullptr);
  }
}

// Previews the design, sends the command and marks the cards, in that order and without waiting
// for a reply. An id with no definition skips the elite check and the preview, but is still sent
// and marked.
void ShipPanelUI::SelectSkin(int32_t designId) {
  auto* profile = FindLocalProfile();
  auto* skins = LocalSkins();
  if (!profile || !skins) return;
  const ShipSkinDefinition* def = skins->GetSkinById(designId);
  if (def) {
    // Special designs are held to their elite field too; ownership is the server's check.
    auto* stats = profile->Owner()->GetComponent<PlayerStatsOnline>();
    // Returns before anything is shown or sent: elite level 3 against a design that needs 5 leaves
    // the window unchanged. Without a stats component this check is passed over.
    if (stats && stats->eliteLevel < def->requiredEliteLevel) return;
    ShowSelectedDesign(def);
  }
  skins->CmdSelectSkin(designId);
  MarkCardsInUse(designId);
}

void ShipPanelUI::OpenRedeemPanel() {
  auto* redeem = LocalPart<PlayerRedeemOnline>(world());
  if (auto* window = world().FindObjectOfType<RedeemPanelUI>(true); window && redeem) window->Open(redeem);
}

// --- design page ---

int ShipPanelUI::GridColumnCount() const {
  auto* content = skinContent.Get();
  auto* grid = content ? content->gameObject().GetComponent<ui::GridLayoutGroup>() : nullptr;
  // Assumed column count when the container has no grid.
  if (!grid) return 5;
  if (grid->constraint == ui::GridLayoutGroup::Constraint::FixedColumnCount) return std::max(1, grid->constraintCount);
  // One spacing is added because a row of n cells has only n - 1 gaps. A width of 900, padding of
  // 20, spacing of 16 and cells of 160 give (900 - 20 + 16) / 176 = 5.09, so 5 columns. The lower
  // limits prevent a division by zero and a count of 0, which BuildSkinButtons would use as a
  // divisor.
  const float width = content->rect().width - grid->padding.horizontal() + grid->spacing.x;
  return std::max(1, static_cast<int>(std::floor(width / std::max(1.0f, grid->spacing.x + grid->cellSize.x))));
}

// Replaces all cards: ordinary designs first in list order, then the special ones the player owns,
// starting on a row of their own.
void ShipPanelUI::BuildSkinButtons() {
  auto* content = skinContent.Get();
  auto* tmpl = cardTemplate.Get();
  if (!content || !tmpl) return;
  ++buildCount;
  GameObject* parent = &content->gameObject();
  // The loop walks a copy of the child list, since destroying a child changes the original. The
  // old cards go before the data checks, so a missing profile or an empty design list leaves the
  // grid empty rather than outdated.
  for (GameObject* child : std::vector<GameObject*>(parent->children())) world().DestroyImmediate(child);
  auto* profile = FindLocalProfile();
  auto* skins = LocalSkins();
  if (!profile || !skins || skins->skins.empty()) return;
  auto* stats = profile->Owner()->GetComponent<PlayerStatsOnline>();
  const int32_t elite = stats ? stats->eliteLevel.Value() : 1;
  // Has to come before GridColumnCount is asked, because that count depends on the cell size set
  // here.
  if (auto* grid = parent->GetComponent<ui::GridLayoutGroup>()) {
    grid->cellSize = {ShipSkinButtonUI::CardW, ShipSkinButtonUI::CardH()};
    grid->spacing.y = 16;
    // Raises only a small top padding; one of 8 or more set in the scene is kept.
    if (grid->padding.top <= 7) grid->padding.top = 8;
  }
  int n = 0;
  for (const auto& def : skins->skins) {
    if (!def || def->skinCategory == ShipSkinCategory::Special) continue;
    if (auto* card = ShipSkinButtonUI::CopyOf(*tmpl, parent, "Skin_" + std::to_string(def->skinId)))
      card->Setup(this, *def, elite, false);
    ++n;
  }
  std::vector<const ShipSkinDefinition*> specials;
  for (const auto& def : skins->skins)
    if (def && def->skinCategory == ShipSkinCategory::Special && skins->HasSpecialSkin(def->skinId)) specials.push_back(def.get());
  if (specials.empty()) return;
  // Empty objects fill up the last ordinary row. With 13 cards in 5 columns, 13 % 5 = 3, so 5 - 3
  // = 2 spacers follow and the special designs begin the fourth row. A full last row needs none.
  const int c = GridColumnCount();
  if (n % c != 0)
    for (int i = 0; i < c - n % c; ++i) ui::CreateUiObject(world(), "RowSpacer", parent);
  for (const ShipSkinDefinition* def : specials)
    if (auto* card = ShipSkinButtonUI::CopyOf(*tmpl, parent, "Skin_" + std::to_string(def->skinId)))
      card->Setup(this, *def, elite, true);
}

// Only raises the flag; the cards are built in Update, so several calls within one frame cost a
// single rebuild. While the page is out of view the call does nothing.
void ShipPanelUI::RefreshDesignPage() {
  auto* page = designPage.Get();
  if (IsShown() && page && page->activeSelf()) designRebuildPending_ = true;
}

void ShipPanelUI::MarkCardsInUse(int32_t designId) {
  auto* content = skinContent.Get();
  if (!content) return;
  for (auto* card : content->gameObject().GetComponentsInChildren<ShipSkinButtonUI>(true)) card->SetInUse(designId);
}

// The bar measures progress within the current level, whereas the text shows total points. With
// level 3 starting at 1000 and level 4 at 3000, 1500 points give (1500 - 1000) / 2000 = 0.25,
// beside the text "1.500 / 3.000 EP".
void ShipPanelUI::RefreshEliteBar(const PlayerStatsOnline& stats) {
  const int level = stats.eliteLevel;
  const int top = PlayerStatsOnline::MaxEliteLevel;
  const int64_t points = stats.elitePoint;
  const int a = PlayerStatsOnline::GetRequiredPointForLevel(level);
  // The clamp keeps the lookup at the top level when there is no level after it.
  const int b = PlayerStatsOnline::GetRequiredPointForLevel(std::clamp(level + 1, 1, top));
  // At the top level the bar is full and the text drops its target. Below it, equal requirements
  // would divide by zero and so count as no progress, and points under the level's own requirement
  // are clamped to 0.
  float progress = 1;
  if (level < top)
    progress = a == b ? 0.0f : std::clamp(static_cast<float>(points - a) / static_cast<float>(b - a), 0.0f, 1.0f);
  if (auto* fill = eliteBarFill.Get()) fill->fillAmount = std::max(progress, 0.0f);
  if (auto* t = eliteBarText.Get())
    t->text = level < top ? FormatNumber(points) + " / " + FormatNumber(b) + " EP" : FormatNumber(points) + " EP";
  ShipPanelSkin::SetEliteStars(this, level, progress);
}

}  // namespace tdw
