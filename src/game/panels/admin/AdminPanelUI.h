#pragma once
// The staff's admin window: look a player up by account id and act on it, give and take
// currencies, items and buffs, punish, list the staff, set the bonus-map limit and upload item
// icons; on pages built in code, switch world events, stock and price the black and VIP markets
// and send announcements. Six pages come from data/AdminUI/AdminPanel.json; at creation the
// panel adds rows to them from copies of their own controls, builds four more pages and lays
// everything out on one grid (AdminPanelLayout). Every change is a command of the local
// player's AdminSystem; the server checks the rights again and its answers arrive as view
// events, which the panel hears while hidden too.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/market/MarketCurrencyType.h"
#include "game/market/MarketItemDefinition.h"
#include "util/Json.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Button;
class Dropdown;
class InputField;
class Text;
struct Font;
}  // namespace tdw::ui

namespace tdw {

class AdminSystem;

class AdminPanelUI : public engine::Component {
 public:
  static constexpr const char* LayoutFile = "AdminUI/AdminPanel.json";
  // Over the HUD's bars, beside the other main windows.
  static constexpr int SortingOrder = 56;

  // --- scene references (from the data file) ---
  engine::Handle<engine::GameObject> root;
  engine::Handle<engine::GameObject> playersPage, economyPage, inventoryPage, buffsPage, punishmentsPage, staffListPage;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<ui::Button> playersButton, economyButton, inventoryButton, buffsButton, punishmentsButton, viewStaffButton;
  engine::Handle<ui::Button> searchButton;
  engine::Handle<ui::InputField> searchInput;
  engine::Handle<ui::Text> playerNameText, accountIdText, guildText, levelText, eliteText, mapText, statusText;
  engine::Handle<ui::Button> teleportToPlayerButton, bringPlayerButton, invisibleOnButton, invisibleOffButton,
      respawnButton, maxLevelButton, completeAllQuestsButton, completeAllTrophiesButton;
  engine::Handle<ui::Dropdown> staffRoleDropdown;
  std::vector<std::pair<int32_t, int32_t>> staffRoles;  // account id, role: the last staff list shown
  engine::Handle<ui::Button> applyStaffRoleButton;
  engine::Handle<ui::InputField> economyAmountInput;
  engine::Handle<ui::Dropdown> economyTypeDropdown;
  engine::Handle<ui::Button> giveEconomyButton, takeEconomyButton;
  engine::Handle<ui::InputField> itemIdInput, itemAmountInput;
  engine::Handle<ui::Button> giveItemButton, takeItemButton;
  engine::Handle<ui::Dropdown> buffDropdown;
  engine::Handle<ui::InputField> buffDaysInput;
  engine::Handle<ui::Button> applyBuffButton, clearBuffsButton;
  engine::Handle<ui::InputField> punishmentReasonInput, muteMinutesInput, banMinutesInput;
  engine::Handle<ui::Button> kickButton, muteButton, unmuteButton, banButton, unbanButton;
  engine::Handle<ui::Text> onlinePlayerCountText;
  engine::Handle<engine::GameObject> staffListContent, staffRowPrefab;
  // The data file's nodes, from which the panel copies its controls (the scene's templates).
  std::shared_ptr<const util::Json> tree;

  // --- run-time state ---
  bool opening = false;
  bool created = false;
  std::shared_ptr<const ui::Font> uiFont;
  std::vector<engine::Handle<ui::Button>> menuTabs;
  std::vector<engine::Handle<ui::Text>> selectedPlayerLabels;
  engine::Handle<ui::InputField> renameInput, bonusLimitInput, itemImageKeyInput;
  engine::Handle<ui::Text> bonusLimitCurrent;
  static constexpr int32_t NothingShown = INT32_MIN;
  int32_t shownBonusLimit = NothingShown;
  // The controls added for commands no scene page sends.
  engine::Handle<ui::Button> healButton, godOnButton, godOffButton, speedButton, deleteMessagesButton, restartButton,
      cancelRestartButton, invadersOnButton, invadersOffButton, clashToggleButton, clashStatusButton;
  engine::Handle<ui::InputField> speedInput, deleteCountInput, restartSecondsInput;
  engine::Handle<ui::Dropdown> eventDurationDropdown;
  engine::Handle<ui::Button> eventDurationButton;

  // --- the code-built pages ---
  engine::Handle<engine::GameObject> eventsPage, blackMarketPage, vipMarketPage, announcePage;
  engine::Handle<ui::Button> eventsButton, blackMarketButton, vipMarketButton, announceButton;
  engine::Handle<engine::GameObject> eventsList;
  std::vector<std::string> evKeys;
  std::vector<bool> evActive;
  std::vector<float> evSecondsLeft;
  double evReceivedAt = 0, evNextTick = 0, evNextRequest = 0;
  std::vector<engine::Handle<ui::Text>> evStatusTexts;
  engine::Handle<ui::Dropdown> clashAmmoDropdown;
  engine::Handle<ui::InputField> clashNpcInput, clashPlayerInput;
  std::vector<std::string> clashAmmoIds;
  std::vector<float> clashNpc, clashPlayer;
  bool clashEnabled = false;
  engine::Handle<ui::Text> clashStatus;
  engine::Handle<ui::Text> bmStatusText, bmCountText, vipStatusText, vipCountText;
  engine::Handle<ui::InputField> bmSearchInput, vipSearchInput;
  engine::Handle<engine::GameObject> bmList, vipList;
  bool bmDirty = true, vipDirty = true;
  engine::Handle<ui::InputField> annTitleInput, annTextInput;

  // --- shared per world ---
  // The panel created last in the world, or none.
  static AdminPanelUI* Instance(engine::World& world);
  struct UploadCounters {
    int32_t itemUploadExpected = 0;
    int32_t itemUploadDone = 0;
    std::vector<std::string> itemUploadNames;
  };
  static UploadCounters& Uploads(engine::World& world);
  struct BuffOption {
    const char* id;
    const char* label;
  };
  static const std::vector<BuffOption>& AdminBuffOptions();
  // The currency code of a type-list index ("gold" for any index outside the table).
  static std::string CurrencyCode(int index);

  // Builds the window from its data file under `parent` (hidden), or none when the file is
  // missing; the creation sequence runs at once.
  static AdminPanelUI* Build(engine::World& world, engine::GameObject* parent);

  // --- operations used from outside ---
  void Toggle();
  void Show();
  void Hide();
  bool IsShown() const;
  static void SetVisible(engine::World& world, bool visible);
  void OpenPlayers();
  void OpenEconomy();
  void OpenInventory();
  void OpenBuffs();
  void OpenPunishments();
  void OpenStaffList();
  void OpenEvents();
  void OpenBlackMarket();
  void OpenVipMarket();
  void OpenAnnounce();
  void ReceiveServerSearchResult(bool found, int32_t accountId, const std::string& playerName,
                                 const std::string& guildTag, int32_t level, int32_t eliteLevel,
                                 const std::string& mapText);
  void ShowStaffList(const std::vector<int32_t>& accountIds, const std::vector<std::string>& playerNames,
                     const std::vector<int32_t>& roles);
  // The staff role of an account as this client knows it: from its ship in view, else from the
  // last staff list shown; Player otherwise.
  int32_t KnownRoleOf(int32_t accountId);
  void SetOnlineCount(int32_t count);
  static void NotifyItemImageUploaded(engine::World& world, const std::string& key);
  static std::string Lz(std::string_view key, std::string_view fallback);
  static void Toast(engine::World& world, const std::string& msg);
  void ReceiveEvents(const std::vector<std::string>& keys, const std::vector<bool>& active,
                     const std::vector<float>& secondsLeft);
  void ReceiveClashStatus(bool enabled, const std::vector<std::string>& ammoIds,
                          const std::vector<std::string>& ammoNames, const std::vector<float>& npcMults,
                          const std::vector<float>& playerMults);
  void ReceiveInvadersStatus(bool on, const std::string& shipName, int32_t day);
  void RefreshBlackMarketStatus();
  void RefreshBlackMarketItems();
  void RefreshVipMarketStatus();
  void RefreshVipMarketItems();

  // --- shared inside the panel ---
  AdminSystem* GetLocalAdminSystem() const;
  bool CanLocalAdminOpen() const;
  void SetStatus(const std::string& text);
  // True when the action may go on; else the status says why.
  bool RequireSelectedAndAdmin(AdminSystem*& admin, bool requireAdmin);
  static int64_t ReadLong(const ui::InputField* field, int64_t fallback);
  // A number typed for a 32-bit argument; none (with "Geçerli miktar yaz.") outside that range.
  std::optional<int32_t> ReadInt32(const ui::InputField* field, int32_t fallback);
  // The rule it reads by: an empty (or blank) text is the fallback; anything else must be a whole
  // number in the 32-bit range ("60dk", "1.5" or twenty digits give none).
  static std::optional<int32_t> ParseInt32Field(std::string_view text, int32_t fallback);
  std::string ReadReason() const;
  void CloseAll();
  void HighlightTab(ui::Button* active);
  static void StripLocalized(engine::GameObject* object);
  // Game keys stay quiet while the field has the keyboard.
  static void BindTyping(ui::InputField* field);
  // A copy of a data node under a new name, built under `parent`; none without the node.
  engine::GameObject* CloneNode(std::string_view sourceName, const std::string& newName, engine::GameObject* parent);
  ui::Text* CloneLabel(std::string_view sourceName, const std::string& newName, engine::GameObject* parent, float width);
  ui::Button* CloneButton(std::string_view sourceName, const std::string& newName, engine::GameObject* parent,
                          float cx, float y, void (AdminPanelUI::*handler)(), const char* captionKey,
                          const char* captionFallback);
  ui::InputField* CloneTextInput(std::string_view sourceName, const std::string& newName, engine::GameObject* parent,
                                 int limit);
  // Runs a member of this panel, if it still exists, from a control's event.
  std::function<void()> Bind(void (AdminPanelUI::*fn)());

  // --- the players page ---
  void SearchPlayerById();
  void SearchPlayer() { SearchPlayerById(); }
  void ClearPlayerInfo(const std::string& status);
  void FillPlayerInfo(const std::string& status);
  void RefreshSelectedPlayerInfo();
  void UpdateSelectedPlayerLabels();
  void TeleportToSelected();
  void BringSelected();
  void SetSelectedInvisible(bool on);
  void RespawnSelected();
  void MaxLevelSelected();
  void CompleteAllQuestsSelected();
  void CompleteAllTrophiesSelected();
  void ApplyStaffRole();
  void RenameSelected();
  void HealSelected();
  void SetOwnGod(bool on);
  void SetOwnSpeed();

  // --- economy, inventory, buffs, punishments ---
  void GiveEconomy();
  void TakeEconomy();
  void GiveCrystal();
  void SaveBonusLimit();
  void OpenItemImageFolder();
  void UploadItemImages();
  void ResetItemImage();
  void GiveItem();
  void TakeItem();
  void SendItem(bool give);
  void EnsureBuffOptions();
  void ApplyBuff();
  void ClearBuffs();
  void Kick();
  void Mute();
  void Unmute();
  void Ban();
  void Unban();
  void DeleteRecentMessages();
  void RestartServer();
  void CancelRestart();

  // --- the events page ---
  void RequestEvents();
  void RebuildEventRows();
  void UpdateEventStatusTexts();
  void StartEvent(const std::string& key);
  void StopEvent(const std::string& key);
  void AskEventDuration();
  void FillClashInputs();
  void SaveClashMultiplier();
  void SetInvadersRaid(bool on);
  void ToggleClashEvent();
  void RequestClashStatus();
  static std::string FormatLeft(double seconds);
  static std::optional<float> TryParseMult(std::string_view text);
  static bool ApproximatelyOne(float x);

  // --- the announcement page ---
  void SendAnnouncement();
  void PreviewAnnouncement();

  // The rows the panel adds to its scene pages, each made once: a second call adds nothing.
  void AddRows();

  // --- layout (AdminPanelLayout.cpp) ---
  void ApplyLayout();
  void BuildNewTabs();
  void UpdateNewTabs();

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Create();
  void AutoBindButtons();
  void EnsureRenameRow();
  void EnsureCrystalButton();
  void EnsureBonusLimitRow();
  void EnsureEventAndImageRows();
  void EnsureNpcDamageOption();
  void EnsureExtraControls();
  void BindInputBlockerToAllFields();
  void Subscribe();
  void UpdateBonusLimitLine();
  void SendEconomy(bool give, const std::string& code);
  void Open(engine::GameObject* page, ui::Button* tab);
  void LayoutMenu();
  void LayoutPlayers();
  void LayoutEconomy();
  void LayoutInventory();
  void LayoutBuffs();
  void LayoutPunishments();
  void LayoutStaff();
  void BuildEventsPage();
  void BuildMarketPage(bool vip);
  void BuildAnnouncePage();
  void RebuildMarketList(bool vip);
  AdminSystem* RequireAdmin();

  std::vector<ViewSubscription> subscriptions_;
};

}  // namespace tdw
